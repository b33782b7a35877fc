#pragma once

#include "app/Provisionamento.h"

#include <string>
#include <vector>

namespace sisrep {

/// @brief What the first start of an installed program does to the user's program folder.
struct PreparoPasta {
    /// The folder was created now.
    bool pastaCriada = false;
    /// The provisioning files written now, separated by ", " (empty: none).
    std::string provisionamento;
    /// DADOS.FRM was installed and migrated now.
    bool baseInstalada = false;
};

/// Prepares the program folder `pasta` (ending in "/") of an installed program: creates it (with its
/// parents) when missing, brings in the distributor's provisioning of `provisionamento`
/// (AplicaProvisionamento) and, when `instalaBase` and DADOS.FRM is absent, installs it and applies
/// every migration step. Idempotent. Throws ErroSisrep with the Portuguese message: a folder that
/// cannot be created names itself and says why; a bad provisioning file names its path.
PreparoPasta PreparaPastaSistema(const std::string& pasta, const std::string& provisionamento,
                                 bool instalaBase = true);

/// The start of a program installed by the package (`executavel`), before anything else: the
/// program folder `pasta` prepared from kPastaProvisionamento (or the folder `SISREP_PROVISIONAMENTO`
/// names); then, when a self-update left there
/// a copy of this program over this package version (CopiaDoUsuario), that copy replaces this
/// process with the same `argumentos`. Returns when this program goes on (a copy that cannot be
/// started is reported on stderr and this one runs); a preparation that fails throws its ErroSisrep.
void IniciaProgramaInstalado(const std::string& executavel, const std::string& pasta,
                             const std::vector<std::string>& argumentos, bool instalaBase = true);

} // namespace sisrep
