#include "database/TdmDataModule.h"

#include "common/Erro.h"
#include "database/ErroBanco.h"
#include "database/EsquemaBase.h"
#include "database/PassosMigracao.h"

#include <filesystem>
#include <optional>
#include <system_error>

namespace sisrep {

namespace {

int RastreiaComando(unsigned tipo, void* contexto, void* /*comando*/, void* texto) {
    if (tipo == SQLITE_TRACE_STMT && texto) {
        const auto* rastreio = static_cast<const std::function<void(std::string_view)>*>(contexto);
        if (*rastreio)
            (*rastreio)(static_cast<const char*>(texto));
    }
    return 0;
}

struct FalhaCompactacao {
    bool danificada = false;
    std::string mensagem; ///< what the representative reads
    std::string texto;    ///< SQLite's words, for the log
};

bool Danificada(int codigo) {
    return (codigo & 0xFF) == SQLITE_CORRUPT || (codigo & 0xFF) == SQLITE_NOTADB;
}

/// Why a sound file was not compacted, in the representative's words.
std::string MotivoCompactacao(const ErroBanco& erro) {
    if (erro.Disco())
        return erro.what();
    const int primario = erro.codigo() & 0xFF;
    if (primario == SQLITE_BUSY || primario == SQLITE_LOCKED)
        return "A base de dados está em uso por outro programa.";
    return "Erro informado pelo SQLite: " + std::string(erro.what());
}

/// What `PRAGMA quick_check` says of the file: true when it is sound, false when damaged, nothing
/// when the check itself could not run (the file locked, the disk failing).
std::optional<bool> ArquivoIntegro(const std::string& caminho, std::string& texto) {
    try {
        Conexao verificacao(caminho);
        Comando consulta = verificacao.Prepara("PRAGMA quick_check");
        const bool integro = consulta.Proxima() && consulta.TextoColuna(0) == "ok";
        if (!integro)
            texto = consulta.TextoColuna(0);
        return integro;
    } catch (const ErroBanco& erro) {
        texto = erro.detalhe().empty() ? erro.what() : erro.what() + std::string(" [") + erro.detalhe() + "]";
        if (Danificada(erro.codigo()))
            return false;
        return std::nullopt;
    }
}

/// Compacts the file; nothing when it went well. A failure means damage only when SQLite says so or
/// the quick check finds it: a full disk, a lock or an I/O error leave a sound file uncompacted.
std::optional<FalhaCompactacao> Compacta(const std::string& caminho) {
    FalhaCompactacao falha;
    try {
        Conexao compactacao(caminho);
        compactacao.Executa("VACUUM");
        return std::nullopt;
    } catch (const ErroBanco& erro) {
        falha.mensagem = MotivoCompactacao(erro);
        falha.texto = erro.Disco() ? erro.detalhe() : erro.what();
        if (Danificada(erro.codigo())) {
            falha.danificada = true;
            return falha;
        }
    } catch (const std::exception& erro) {
        falha.mensagem = erro.what();
        falha.texto = erro.what();
    }
    std::string textoVerificacao;
    const auto integro = ArquivoIntegro(caminho, textoVerificacao);
    if (integro == false) {
        falha.danificada = true;
        falha.texto += "; quick_check: " + textoVerificacao;
    }
    return falha;
}

} // namespace

TdmDataModule::TdmDataModule(std::string pasta, TextosConsultas textos)
    : m_pasta(std::move(pasta)), m_textos(std::move(textos)) {}

TdmDataModule::~TdmDataModule() = default;

std::string TdmDataModule::CaminhoBanco() const {
    return m_pasta + std::string(kArquivoBanco);
}

Conexao& TdmDataModule::FDConnection() {
    if (!m_conexao)
        throw ErroSisrep("A base de dados não está aberta.");
    return *m_conexao;
}

void TdmDataModule::DefineRastreio(std::function<void(std::string_view)> rastreio) {
    m_rastreio = std::move(rastreio);
    LigaRastreio();
}

void TdmDataModule::LigaRastreio() {
    if (!m_conexao)
        return;
    if (m_rastreio)
        sqlite3_trace_v2(m_conexao->Handle(), SQLITE_TRACE_STMT, RastreiaComando, &m_rastreio);
    else
        sqlite3_trace_v2(m_conexao->Handle(), 0, nullptr, nullptr);
}

ResultadoCriacaoModulo TdmDataModule::Cria() {
    ResultadoCriacaoModulo resultado;
    if (m_conexao)
        resultado.avisos.emplace_back(kMensagemBaseAtiva);

    const std::string caminho = CaminhoBanco();
    std::error_code erroArquivo;
    if (!std::filesystem::is_regular_file(caminho, erroArquivo))
        throw ErroSisrep(std::string(kMensagemBaseAusente), caminho);

    PreparaTextosConsultas(m_textos);

    // Compaction on a connection of its own: VACUUM needs one without an open transaction.
    m_conexao.reset();
    if (const auto falha = Compacta(caminho)) {
        if (falha->danificada) {
            resultado.situacao = SituacaoModulo::CompactacaoFalhou;
            resultado.erroCompactacao = falha->texto;
            return resultado;
        }
        resultado.avisoCompactacao = std::string(kAvisoCompactacao) + falha->mensagem;
        resultado.erroCompactacao = falha->texto;
    }

    const Informa informa = [&resultado](const std::string& mensagem) {
        resultado.avisos.push_back(mensagem);
    };
    try {
        m_conexao = std::make_unique<Conexao>(caminho);
        LigaRastreio();
        const int versao = m_conexao->VersaoEsquema();
        resultado.versaoAnterior = versao;
        // Each step commits with its version: a failure leaves the file at the last whole step.
        resultado.versaoFinal = AplicaPassos(*m_conexao, versao, informa);
    } catch (const std::exception& erro) {
        std::string detalhe;
        if (const auto* erroBanco = dynamic_cast<const ErroBanco*>(&erro))
            detalhe = erroBanco->detalhe();
        if (m_conexao) {
            try {
                CancelaTransacao(*m_conexao);
            } catch (const std::exception&) {
                // The connection is dropped below, which rolls back whatever is still open.
            }
        }
        m_conexao.reset();
        throw ErroSisrep(std::string(kMensagemErroComunicacao) + erro.what(), detalhe);
    }
    return resultado;
}

} // namespace sisrep
