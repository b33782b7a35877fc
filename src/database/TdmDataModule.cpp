#include "database/TdmDataModule.h"

#include "common/Erro.h"
#include "database/ErroBanco.h"
#include "database/EsquemaBase.h"
#include "database/PassosMigracao.h"

#include <filesystem>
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

    // Compaction on a connection of its own: VACUUM needs one without an open transaction. Any
    // failure here points at a damaged file, which is the repair's business, not an error to show.
    m_conexao.reset();
    try {
        Conexao compactacao(caminho);
        compactacao.Executa("VACUUM");
    } catch (const std::exception& erro) {
        resultado.situacao = SituacaoModulo::CompactacaoFalhou;
        resultado.erroCompactacao = erro.what();
        return resultado;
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
