#include "ServidorDemo.h"

#include "EsquemaServidor.h"
#include "GeradorDemo.h"
#include "ImagensDemo.h"

#include <string>

namespace sisrep::monkey {

namespace {

// Small enough that the store, the pictures and the first synchronisation take seconds under the
// sanitizers; large enough for every screen to show lists that scroll.
constexpr int kProdutos = 400;
constexpr int kClientes = 80;
constexpr int kProdutosComImagem = 40;
constexpr int kImagensPorPacote = 20;

} // namespace

ServidorDemo::ServidorDemo(const std::filesystem::path& pasta, int portaSmtp)
    : m_banco((pasta / "servidor.db").string(), true) {
    m_banco.Executa(servidor::EsquemaServidorSql());
    servidor::OpcoesDemo opcoes;
    opcoes.produtos = kProdutos;
    opcoes.clientes = kClientes;
    servidor::GeradorDemo(m_banco, opcoes).Gera();
    // Every synchronisation copies the company's e-mail settings to the program: the sink's port
    // travels with them, so that a run started from the side bar keeps the mail on this machine.
    m_banco.Prepara("UPDATE EMPRESA SET CT_SMTP = '127.0.0.1', CT_NUMPORTASMTPREP = ?")
        .Texto(1, std::to_string(portaSmtp))
        .Executa();
    const std::string downloads = (pasta / "downloads").string();
    servidor::GeraImagensDemo(m_banco, downloads, kProdutosComImagem, kImagensPorPacote);

    m_metodos = std::make_unique<servidor::MetodosTSM>(m_banco);
    m_arquivos = std::make_unique<servidor::ArquivosDownload>(downloads);
    m_servidor = std::make_unique<servidor::ServidorAplicacao>(
        *m_metodos, std::string(kUsuarioPadraoServidor), std::string(kSenhaPadraoServidor));
    m_servidor->ServeArquivos(*m_arquivos);
    m_linha = std::make_unique<servidor::ServidorEmLinha>(*m_servidor);
}

DadosConexao ServidorDemo::Dados() const {
    return m_linha->Dados(std::string(kUsuarioPadraoServidor), std::string(kSenhaPadraoServidor));
}

} // namespace sisrep::monkey
