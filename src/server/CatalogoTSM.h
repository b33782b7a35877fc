#pragma once

#include "server/MetodoServidor.h"

#include <string_view>
#include <vector>

namespace sisrep {

/// Every method of the server class `TSM` that this client calls, with its exact parameter list;
/// the proxy builds its calls from it and the reference server reads its arguments with it.
const std::vector<MetodoServidor>& CatalogoTSM();

/// The method of that name (without class or quotes), or nullptr.
const MetodoServidor* ProcuraMetodoTSM(std::string_view nome);

} // namespace sisrep
