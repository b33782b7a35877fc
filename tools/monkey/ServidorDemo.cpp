#include "ServidorDemo.h"

#include "EsquemaServidor.h"
#include "GeradorDemo.h"
#include "ImagensDemo.h"
#include "common/TCriptografa.h"

#include <chrono>
#include <stdexcept>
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
    m_porta = m_servidor->Liga("127.0.0.1", 0);
    if (m_porta <= 0)
        throw std::runtime_error("o servidor de referência não obteve uma porta");
    m_linha = std::thread([this] { m_servidor->Escuta(); });
    // Para only stops a server that already listens.
    for (int i = 0; i < 500 && !m_servidor->Rodando(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

ServidorDemo::~ServidorDemo() {
    m_servidor->Para();
    m_linha.join();
}

DadosConexao ServidorDemo::Dados() const {
    DadosConexao dados;
    dados.hostA = dados.hostB = CriptografaTexto("127.0.0.1");
    dados.portaA = dados.portaB = CriptografaTexto(std::to_string(m_porta));
    dados.usuario = CriptografaTexto(kUsuarioPadraoServidor);
    dados.senha = CriptografaTexto(kSenhaPadraoServidor);
    return dados;
}

} // namespace sisrep::monkey
