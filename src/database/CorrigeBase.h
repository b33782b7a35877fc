#pragma once

#include "common/TResultado.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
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
    /// Bytes free for new files in a folder; empty: what the file system says.
    std::function<std::uintmax_t(const std::string& pasta)> espacoLivre;
    /// How many damaged files are kept (DADOS.FRM.BAK, DADOS.FRM.BAK.1, …); with all of them taken
    /// the repair refuses rather than throw one away.
    int copiasGuardadas = 3;
};

inline constexpr std::string_view kFalhaVersaoBase =
    "Falha na manutenção: Não foi possível verificar a versão da base de dados.";
inline constexpr std::string_view kPrefixoFalhaManutencao = "Falha na manutenção: ";
inline constexpr std::string_view kPrefixoFalhaManutencaoBanco = "Falha na manutenção do banco de dados: ";
inline constexpr std::string_view kSucessoManutencao =
    "Manutenção do banco de dados efetuada com sucesso. O sistema será reiniciado.";

/// Rebuilds `pasta` + "DADOS.FRM" when it is damaged: the readable tables, indexes, triggers and rows
/// are dumped with the SQLite shell (REPAIR.DAT) and loaded into a new file under a temporary name
/// (DADOS.FRM.NOVO), which gets the damaged file's `user_version` and is checked (integrity, every
/// table of the damaged file's schema, the version, each table's rows against the dump). Only then is
/// the damaged file kept as DADOS.FRM.BAK (the earlier ones move to DADOS.FRM.BAK.1, … up to
/// `copiasGuardadas`) and the new one takes its name. The repair refuses before it starts when the
/// folder lacks room for the dump and a second copy, saying how much is needed. Any failure leaves
/// DADOS.FRM and the earlier copies as they were and removes the working files. Progress lines go to
/// `progresso`; a failure comes back as `Resultado` false with the Portuguese reason in `Mensagem`.
TResultado CorrigeBase(const std::string& pasta, Progresso* progresso = nullptr,
                       const OpcoesCorrigeBase& opcoes = {});

/// The text the repair window shows at the end: the success text, or
/// "Falha na manutenção do banco de dados: " + the reason.
std::string MensagemFinalCorrigeBase(const TResultado& resultado);

/// Rows of each table that the INSERT statements of an SQL dump add, read as it streams by (the
/// names as the dump writes them, without quotes).
std::map<std::string, std::uint64_t> ContaLinhasDump(const std::string& caminho);

/// The schema version in the shell's database report: the first line beginning "user version",
/// from its 14th character on (at most 50), trimmed. Empty when there is no such line.
std::optional<std::string> VersaoDoRelatorio(std::string_view relatorio);

} // namespace sisrep
