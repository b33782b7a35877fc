#pragma once

#include "database/Conexao.h"
#include "database/TextosConsultas.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sisrep {

inline constexpr std::string_view kMensagemBaseAusente =
    "Não foi possível localizar a base de dados. Favor entrar em contato com o suporte.";
inline constexpr std::string_view kMensagemErroComunicacao =
    "Ocorreu o seguinte erro ao tentar comunicar com o banco de dados: ";
inline constexpr std::string_view kAvisoCompactacao =
    "A base de dados não foi compactada nesta abertura; o sistema continua normalmente. ";
inline constexpr std::string_view kMensagemBaseAtiva =
    "A base de dados está ativa. Feche antes de rodar a versão de distribuição.";

/// How module creation ended when it did not throw.
enum class SituacaoModulo {
    Pronto,           ///< compacted, opened and at the current version; the connection is open
    CompactacaoFalhou ///< the file is damaged: the caller opens the repair; nothing else was done
};

/// @brief What module creation reports back to the shell or the command line.
struct ResultadoCriacaoModulo {
    SituacaoModulo situacao = SituacaoModulo::Pronto;
    /// SQLite's text when the compaction failed (for the log).
    std::string erroCompactacao;
    /// When a sound file could not be compacted (a full disk, a lock, an I/O error): the warning to
    /// show; the module went on and is ready.
    std::string avisoCompactacao;
    /// `PRAGMA user_version` before and after the steps (equal when nothing ran).
    int versaoAnterior = 0;
    int versaoFinal = 0;
    /// Information messages to show the user (AlteraTamanhoCampos, a connection already open).
    std::vector<std::string> avisos;
};

/// @brief The local database module: owns the connection to `<pasta>DADOS.FRM` that the screens
/// share, and the start-up routine that compacts the file and brings it to the current schema.
///
/// `Cria` throws ErroSisrep with the Portuguese message when DADOS.FRM is missing
/// (kMensagemBaseAusente) or when opening the file or a migration step fails
/// (kMensagemErroComunicacao + SQLite's text, after a rollback). A compaction failure is not an
/// exception: when SQLite reports damage (SQLITE_CORRUPT, SQLITE_NOTADB) or `PRAGMA quick_check`
/// finds it, it comes back as SituacaoModulo::CompactacaoFalhou so that the caller opens the repair;
/// any other failure is skipped with `avisoCompactacao` and the module goes on.
class TdmDataModule {
public:
    /// `pasta` is the program folder, ending in "/"; `textos` are the shared query texts to adjust.
    explicit TdmDataModule(std::string pasta, TextosConsultas textos = {});
    ~TdmDataModule();
    TdmDataModule(const TdmDataModule&) = delete;
    TdmDataModule& operator=(const TdmDataModule&) = delete;

    ResultadoCriacaoModulo Cria();

    /// The open connection; throws ErroSisrep when `Cria` has not succeeded.
    Conexao& FDConnection();
    bool Conectado() const { return m_conexao != nullptr; }
    std::string CaminhoBanco() const;
    const TextosConsultas& Consultas() const { return m_textos; }

    /// Receives every SQL statement the module's connection runs from then on (support diagnostics).
    void DefineRastreio(std::function<void(std::string_view)> rastreio);

private:
    void LigaRastreio();

    std::string m_pasta;
    TextosConsultas m_textos;
    std::unique_ptr<Conexao> m_conexao;
    std::function<void(std::string_view)> m_rastreio;
};

} // namespace sisrep
