// sisrep-servidor: the reference application server, so that the whole system runs on one machine.
#include "EsquemaServidor.h"
#include "GeradorDemo.h"
#include "MetodosTSM.h"
#include "OpcoesArquivosServidor.h"
#include "ServidorAplicacao.h"
#include "common/Erro.h"
#include "database/Conexao.h"
#include "server/DadosConexao.h"

#include <fmt/format.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <thread>

namespace {

using namespace sisrep;
using namespace sisrep::servidor;

constexpr const char* kUso =
    "Uso: sisrep-servidor [--porta N] [--host ENDERECO] [--dados PASTA | --banco ARQUIVO]\n"
    "                     [--usuario U] [--senha S] [--gerar-demo] [--produtos N] [--clientes N]\n"
    "                     [--semente N] [--versao V] [--falhar METODO] [--derrubar METODO]\n"
    "       sisrep-servidor --help\n";

/// The options explained, with the defaults the server really uses.
std::string TextoAjuda() {
    const OpcoesDemo demo;
    return fmt::format(
        "{}"
        "Servidor de aplicação de referência: atende os métodos do programa sobre um banco SQLite próprio.\n"
        "Opções:\n"
        "  --porta N          porta (padrão {}; 0 pede uma livre ao sistema)\n"
        "  --host ENDERECO    endereço em que escuta (padrão 127.0.0.1)\n"
        "  --dados PASTA      o banco é PASTA/servidor.db (a pasta é criada)\n"
        "  --banco ARQUIVO    o arquivo do banco (padrão servidor.db)\n"
        "  --usuario U        usuário do servidor (padrão {})\n"
        "  --senha S          senha do servidor (padrão {})\n"
        "  --gerar-demo       substitui os dados pelos de demonstração antes de servir\n"
        "  --produtos N       produtos dos dados de demonstração (padrão {})\n"
        "  --clientes N       clientes dos dados de demonstração (padrão {})\n"
        "  --semente N        semente dos dados de demonstração (padrão {})\n"
        "  --versao V         versão do programa anunciada aos clientes (padrão {})\n"
        "  --falhar METODO    o método responde com erro 500 (repetível)\n"
        "  --derrubar METODO  o método derruba a conexão no meio da resposta (repetível)\n"
        "  --help, -h         mostra esta ajuda e termina\n"
        "Termina com SIGTERM ou SIGINT. Código de saída: 0 normal, 1 falha, 2 uso incorreto.\n",
        kUso, kPortaPadraoServidor, kUsuarioPadraoServidor, kSenhaPadraoServidor, demo.produtos,
        demo.clientes, demo.semente, demo.versao);
}

struct Opcoes {
    int porta = kPortaPadraoServidor;
    std::string host = "127.0.0.1";
    std::string banco = "servidor.db";
    std::string usuario{kUsuarioPadraoServidor};
    std::string senha{kSenhaPadraoServidor};
    bool gerarDemo = false;
    OpcoesDemo demo;
    std::string versao;
    std::vector<std::pair<std::string, TipoFalha>> falhas;
    bool ajuda = false;
};

int Inteiro(std::string_view texto, const char* opcao) {
    try {
        std::size_t fim = 0;
        const int valor = std::stoi(std::string(texto), &fim);
        if (fim == texto.size() && valor >= 0)
            return valor;
    } catch (const std::exception&) {
    }
    throw std::invalid_argument(fmt::format("valor inválido para {}: {}", opcao, texto));
}

Opcoes LeOpcoes(int argc, char** argv) {
    Opcoes opcoes;
    for (int i = 1; i < argc; ++i) {
        const std::string_view opcao = argv[i];
        const auto valor = [&]() -> std::string_view {
            if (i + 1 >= argc)
                throw std::invalid_argument(fmt::format("{} precisa de um valor", opcao));
            return argv[++i];
        };
        if (opcao == "--help" || opcao == "-h")
            opcoes.ajuda = true;
        else if (opcao == "--porta")
            opcoes.porta = Inteiro(valor(), "--porta");
        else if (opcao == "--host")
            opcoes.host = valor();
        else if (opcao == "--dados")
            opcoes.banco = (std::filesystem::path(valor()) / "servidor.db").string();
        else if (opcao == "--banco")
            opcoes.banco = valor();
        else if (opcao == "--usuario")
            opcoes.usuario = valor();
        else if (opcao == "--senha")
            opcoes.senha = valor();
        else if (opcao == "--gerar-demo")
            opcoes.gerarDemo = true;
        else if (opcao == "--produtos")
            opcoes.demo.produtos = Inteiro(valor(), "--produtos");
        else if (opcao == "--clientes")
            opcoes.demo.clientes = Inteiro(valor(), "--clientes");
        else if (opcao == "--semente")
            opcoes.demo.semente = static_cast<std::uint64_t>(Inteiro(valor(), "--semente"));
        else if (opcao == "--versao")
            opcoes.versao = valor();
        else if (opcao == "--falhar")
            opcoes.falhas.emplace_back(valor(), TipoFalha::Erro500);
        else if (opcao == "--derrubar")
            opcoes.falhas.emplace_back(valor(), TipoFalha::QuedaNaResposta);
        else
            throw std::invalid_argument(fmt::format("opção desconhecida: {}", opcao));
    }
    if (!opcoes.versao.empty())
        opcoes.demo.versao = opcoes.versao;
    return opcoes;
}

} // namespace

int main(int argc, char** argv) {
    Opcoes opcoes;
    OpcoesArquivos arquivos;
    try {
        arquivos = ExtraiOpcoesArquivos(argc, argv);
        opcoes = LeOpcoes(argc, argv);
    } catch (const std::exception& erro) {
        std::fputs(fmt::format("Erro: {}\n{}", erro.what(), kUso).c_str(), stderr);
        return 2;
    }
    if (opcoes.ajuda) {
        std::fputs(TextoAjuda().c_str(), stdout);
        std::fputs(AjudaArquivos().c_str(), stdout);
        return 0;
    }
    if (arquivos.SoChaves())
        return ExecutaChaves(arquivos);
    // SIGTERM and SIGINT are taken by one thread that stops the server cleanly.
    sigset_t sinais;
    sigemptyset(&sinais);
    sigaddset(&sinais, SIGTERM);
    sigaddset(&sinais, SIGINT);
    pthread_sigmask(SIG_BLOCK, &sinais, nullptr);
    try {
        const auto pasta = std::filesystem::path(opcoes.banco).parent_path();
        if (!pasta.empty())
            std::filesystem::create_directories(pasta);
        Conexao banco(opcoes.banco, true);
        banco.Executa(EsquemaServidorSql());
        if (opcoes.gerarDemo || banco.ConsultaInteiro("SELECT COUNT(*) FROM EMPRESA") == 0) {
            std::fputs(fmt::format("Gerando dados de demonstração ({} produtos, semente {})...\n",
                                   opcoes.demo.produtos, opcoes.demo.semente)
                           .c_str(),
                       stdout);
            std::fflush(stdout);
            GeradorDemo(banco, opcoes.demo).Gera();
            arquivos.gerarImagens = true;
        }
        const std::string downloads = PastaDownloads(arquivos, opcoes.banco);
        if (arquivos.gerarImagens)
            GeraImagensServidor(banco, downloads, argv[0]);
        if (!opcoes.versao.empty()) {
            auto versao = banco.Prepara("UPDATE EMPRESA SET VERSAO = ?");
            versao.Texto(1, opcoes.versao).Executa();
        }
        MetodosTSM metodos(banco);
        ServidorAplicacao servidor(metodos, opcoes.usuario, opcoes.senha);
        ArquivosDownload arquivosDownload(downloads);
        servidor.ServeArquivos(arquivosDownload);
        for (const auto& [metodo, tipo] : opcoes.falhas)
            servidor.DefineFalha(metodo, tipo);
        const int porta = servidor.Liga(opcoes.host, opcoes.porta);
        if (porta < 0) {
            std::fputs(
                fmt::format("Erro: não foi possível usar a porta {} em {}.\n", opcoes.porta, opcoes.host)
                    .c_str(),
                stderr);
            return 1;
        }
        std::fputs(fmt::format("sisrep-servidor servindo em http://{}:{}/\n", opcoes.host, porta).c_str(),
                   stdout);
        std::fflush(stdout);
        std::thread vigia([&] {
            int sinal = 0;
            sigwait(&sinais, &sinal);
            servidor.Para();
        });
        servidor.Escuta();
        // Ended by the server itself: wake the watcher so that it can be joined.
        pthread_kill(vigia.native_handle(), SIGTERM);
        vigia.join();
        std::fputs("sisrep-servidor encerrado.\n", stdout);
        return 0;
    } catch (const ErroSisrep& erro) {
        std::fputs(fmt::format("Erro: {}\n{}\n", erro.what(), erro.detalhe()).c_str(), stderr);
        return 1;
    } catch (const std::exception& erro) {
        std::fputs(fmt::format("Erro: {}\n", erro.what()).c_str(), stderr);
        return 1;
    }
}
