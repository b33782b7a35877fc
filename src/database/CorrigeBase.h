#pragma once

#include "common/TResultado.h"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace sisrep {

class Progresso;

/// @brief Where the repair finds the SQLite shell and how long each of its phases may take.
struct OpcoesCorrigeBase {
    /// The shell program; empty: `SISREP_SQLITE3` when set, else "sqlite3" from PATH.
    std::string shell;
    /// Phase 1: reading the damaged file's schema version.
    std::chrono::milliseconds limiteVerificacao{std::chrono::minutes(2)};
    /// Phase 2: dumping the damaged file and loading the dump into a new one, together.
    std::chrono::milliseconds limiteReconstrucao{std::chrono::hours(1)};
};

inline constexpr std::string_view kFalhaVersaoBase =
    "Falha na manutenção: Não foi possível verificar a versão da base de dados.";
inline constexpr std::string_view kPrefixoFalhaManutencao = "Falha na manutenção: ";
inline constexpr std::string_view kPrefixoFalhaManutencaoBanco = "Falha na manutenção do banco de dados: ";
inline constexpr std::string_view kSucessoManutencao =
    "Manutenção do banco de dados efetuada com sucesso. O sistema será reiniciado.";

/// Rebuilds `pasta` + "DADOS.FRM" after a failed compaction: the readable tables, indexes,
/// triggers and rows are dumped with the SQLite shell and loaded into a new DADOS.FRM, which gets
/// the damaged file's `user_version`; the damaged file is kept as DADOS.FRM.BAK (an older one is
/// replaced). When the version cannot be read the file is left where it was. Only DADOS.FRM and
/// DADOS.FRM.BAK remain afterwards. Progress lines go to `progresso`; a failure comes back as
/// `Resultado` false with the Portuguese reason in `Mensagem`.
TResultado CorrigeBase(const std::string& pasta, Progresso* progresso = nullptr,
                       const OpcoesCorrigeBase& opcoes = {});

/// The text the repair window shows at the end: the success text, or
/// "Falha na manutenção do banco de dados: " + the reason.
std::string MensagemFinalCorrigeBase(const TResultado& resultado);

/// The schema version in the shell's database report: the first line beginning "user version",
/// from its 14th character on (at most 50), trimmed. Empty when there is no such line.
std::optional<std::string> VersaoDoRelatorio(std::string_view relatorio);

} // namespace sisrep
