#pragma once

#include "common/SessaoSistema.h"
#include "database/TdmDataModule.h"
#include "server/DadosConexao.h"

#include <filesystem>
#include <memory>
#include <string>

namespace sisrep::monkey {

/// Installs DADOS.FRM in the program folder `pasta` as `sisrep-cli banco instalar` does, then runs the
/// program's own start on it (compaction, migrations, the search indexes). The module is open.
std::unique_ptr<TdmDataModule> InstalaBanco(const std::string& pasta);

/// The first start's synchronisation: Conexao.ini pointing at `dados`, the demo user (DEMO / 12345)
/// with an empty stamp, one run. The run's session; throws when the run failed.
TSessaoSistema SincronizaDemo(Conexao& local, const std::string& pasta, const DadosConexao& dados);

/// What start-up adds to the session around the login: identity and folders, the company's flags and
/// the user row. True when start-up would open the synchronisation by itself.
bool CompletaSessao(TSessaoSistema& sessao, Conexao& conexao, const std::string& pasta);

/// Files for the open dialogs in `pasta`: import lists of real product codes, an empty file, and
/// one that is no list at all.
void EscreveArquivosEntrada(Conexao& conexao, const std::filesystem::path& pasta);

/// What `PRAGMA integrity_check` says of the database file `arquivo` ("ok" when it is whole).
std::string IntegridadeBanco(const std::string& arquivo);

} // namespace sisrep::monkey
