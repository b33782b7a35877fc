// sisrep-servidor: the reference application server, so that the whole system runs on one machine.
#include "ArquivosDownload.h"
#include "CertificadosTls.h"
#include "ChavesAtualizacao.h"
#include "ComunicacaoServidor.h"
#include "EsquemaServidor.h"
#include "GeradorDemo.h"
#include "ImagensDemo.h"
#include "MetodosTSM.h"
#include "ServidorAplicacao.h"
#include "common/Erro.h"
#include "database/Conexao.h"
#include "server/DadosConexao.h"

#include <QGuiApplication>
#include <fmt/format.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string_view>
#include <thread>

namespace {

using namespace sisrep;
using namespace sisrep::servidor;

// Printed after any parse error and placed at the head of the help text.
constexpr const char* kUso =
    "Uso: sisrep-servidor [--porta N] [--host ENDERECO] [--dados PASTA | --banco ARQUIVO]\n"
    "                     [--usuario U] [--senha S] [--gerar-demo] [--produtos N] [--clientes N]\n"
    "                     [--semente N] [--versao V] [--falhar METODO] [--derrubar METODO]\n"
    "                     [--resposta-automatica S|N] [--sem-respostas-guardadas]\n"
    "                     [--downloads PASTA] [--gerar-imagens]\n"
    "                     [--certificado ARQUIVO --chave-privada ARQUIVO]\n"
    "       sisrep-servidor --gerar-certificados PASTA [--host ENDERECO]\n"
    "       sisrep-servidor --gerar-chaves PREFIXO\n"
    "       sisrep-servidor --assinar PACOTE --chave ARQUIVO\n"
    "       sisrep-servidor --help\n";

/// The options explained, with the defaults the server really uses.
std::string TextoAjuda() {
    // A default OpcoesDemo, so the help shows the same product, client, seed and version defaults
    // the generator starts from.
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
        "  --resposta-automatica S|N\n"
        "                     a central de vendas confirma sozinha cada mensagem recebida (S) ou só\n"
        "                     responde pelo POST /admin/resposta (N, o padrão); fica gravado\n"
        "  --sem-respostas-guardadas\n"
        "                     calcula de novo toda resposta; sem esta opção, as respostas grandes da\n"
        "                     atualização são guardadas e repetidas enquanto o banco e a data não mudam\n"
        "  --downloads PASTA  arquivos servidos em /downloads/ (padrão: a pasta downloads junto do banco)\n"
        "  --gerar-imagens    refaz as imagens de demonstração (geradas também com os dados de "
        "demonstração)\n"
        "  --certificado ARQUIVO    atende só HTTPS (TLS 1.2 ou mais recente) com este certificado (PEM,\n"
        "                     seguido dos intermediários)\n"
        "  --chave-privada ARQUIVO  a chave privada (PEM) do certificado\n"
        "  --gerar-certificados PASTA\n"
        "                     grava em PASTA uma autoridade de demonstração (autoridade.pem, a copiar como\n"
        "                     certificados.pem na pasta do programa) e um certificado do servidor para "
        "--host\n"
        "                     e localhost (servidor.pem, servidor.chave), e termina\n"
        "  --gerar-chaves PREFIXO   grava o par de chaves das atualizações (PREFIXO.pub, PREFIXO.chave) e "
        "termina\n"
        "  --assinar PACOTE   grava PACOTE.sig, a assinatura do pacote de atualização, e termina\n"
        "  --chave ARQUIVO    a chave secreta usada por --assinar\n"
        "  --help, -h         mostra esta ajuda e termina\n"
        "Termina com SIGTERM ou SIGINT. Código de saída: 0 normal, 1 falha, 2 uso incorreto.\n",
        kUso, kPortaPadraoServidor, kUsuarioPadraoServidor, kSenhaPadraoServidor, demo.produtos,
        demo.clientes, demo.semente, demo.versao);
}

// The parsed command line. A field left at its default means the option was not given; LeOpcoes
// fills downloads when it stays empty.
struct Opcoes {
    int porta = kPortaPadraoServidor;
    std::string host = "127.0.0.1";
    std::string banco = "servidor.db";
    std::string usuario{kUsuarioPadraoServidor};
    std::string senha{kSenhaPadraoServidor};
    bool gerarDemo = false;
    OpcoesDemo demo;
    std::string versao;
    // Filled in command-line order by --falhar and --derrubar; main passes each pair to
    // DefineFalha in that order.
    std::vector<std::pair<std::string, TipoFalha>> falhas;
    // Empty when --resposta-automatica is absent, so the setting already stored in the database is
    // left as it is.
    std::optional<bool> respostaAutomatica;
    bool guardaRespostas = true;
    bool ajuda = false;
    std::string downloads;
    bool gerarImagens = false;
    std::string gerarChaves;
    std::string assinar;
    std::string chave;
    std::string certificado;
    std::string chavePrivada;
    std::string gerarCertificados;
};

// Accepts only text that stoi reads to its last character with a non-negative result: "12" gives
// 12; "12a" stops at 2 of 3 characters and "-1" is negative, so both are rejected.
int Inteiro(std::string_view texto, const char* opcao) {
    try {
        std::size_t fim = 0;
        // stoi throws when no digits start the text or the value overflows int. The catch below
        // turns that into the same message as the other rejections.
        const int valor = std::stoi(std::string(texto), &fim);
        if (fim == texto.size() && valor >= 0)
            return valor;
    } catch (const std::exception&) {
    }
    throw std::invalid_argument(fmt::format("valor inválido para {}: {}", opcao, texto));
}

// Single-valued options keep the last value given; --dados and --banco both set banco, so the
// later one wins. Any problem is thrown as invalid_argument, which main turns into exit code 2.
Opcoes LeOpcoes(int argc, char** argv) {
    Opcoes opcoes;
    for (int i = 1; i < argc; ++i) {
        const std::string_view opcao = argv[i];
        // Takes the next argument by advancing i, so the loop does not read it again as an option.
        // It throws when the option is the last argument.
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
        else if (opcao == "--sem-respostas-guardadas")
            opcoes.guardaRespostas = false;
        else if (opcao == "--resposta-automatica") {
            const std::string_view sn = valor();
            // Only exactly "S" or "N" is accepted; "s" or "sim" is rejected.
            if (sn != "S" && sn != "N")
                throw std::invalid_argument(fmt::format("valor inválido para --resposta-automatica: {}", sn));
            opcoes.respostaAutomatica = sn == "S";
        } else if (opcao == "--downloads")
            opcoes.downloads = valor();
        else if (opcao == "--gerar-imagens")
            opcoes.gerarImagens = true;
        else if (opcao == "--gerar-chaves")
            opcoes.gerarChaves = valor();
        else if (opcao == "--assinar")
            opcoes.assinar = valor();
        else if (opcao == "--chave")
            opcoes.chave = valor();
        else if (opcao == "--certificado")
            opcoes.certificado = valor();
        else if (opcao == "--chave-privada")
            opcoes.chavePrivada = valor();
        else if (opcao == "--gerar-certificados")
            opcoes.gerarCertificados = valor();
        else
            throw std::invalid_argument(fmt::format("opção desconhecida: {}", opcao));
    }
    // The announced version also goes into the demo options, so freshly generated data and the
    // later UPDATE of EMPRESA carry the same version.
    if (!opcoes.versao.empty())
        opcoes.demo.versao = opcoes.versao;
    // These checks run after the loop, so the order of --assinar and --chave, or of --certificado
    // and --chave-privada, does not matter.
    if (!opcoes.assinar.empty() && opcoes.chave.empty())
        throw std::invalid_argument("--assinar precisa de --chave");
    // Either both TLS files are given or neither; main relies on this when it builds ArquivosTls
    // from the two fields.
    if (opcoes.certificado.empty() != opcoes.chavePrivada.empty())
        throw std::invalid_argument("--certificado e --chave-privada vão juntos");
    // The default sits next to the database: --dados /srv/x gives /srv/x/servidor.db and
    // /srv/x/downloads. The default "servidor.db" has an empty parent, so the result is
    // "downloads" in the working directory.
    if (opcoes.downloads.empty())
        opcoes.downloads = (std::filesystem::path(opcoes.banco).parent_path() / "downloads").string();
    return opcoes;
}

// The key pair or the signature of an update package; nothing is served.
int ExecutaChaves(const Opcoes& opcoes) {
    // With both --gerar-chaves and --assinar, the pair is written first and then the package is
    // signed. Only ErroSisrep is caught here.
    try {
        if (!opcoes.gerarChaves.empty()) {
            // The returned public key is shown so that it can be given to the clients that check
            // the signatures.
            const std::string publica = GravaParChaves(opcoes.gerarChaves);
            std::fputs(
                fmt::format("Chaves gravadas em {0}.pub e {0}.chave (guarde a secreta fora do servidor).\n"
                            "Chave pública: {1}\n",
                            opcoes.gerarChaves, publica)
                    .c_str(),
                stdout);
        }
        // AssinaPacote's result is printed as the place the signature was written.
        if (!opcoes.assinar.empty())
            std::fputs(fmt::format("Assinatura gravada em {}.\n", AssinaPacote(opcoes.assinar, opcoes.chave))
                           .c_str(),
                       stdout);
        return 0;
    } catch (const ErroSisrep& erro) {
        std::fputs(fmt::format("Erro: {}\n", erro.what()).c_str(), stderr);
        return 1;
    }
}

// The demo's authority and a server certificate signed by it; nothing is served.
int GeraCertificados(const Opcoes& opcoes) {
    try {
        std::vector<std::string> nomes{opcoes.host};
        if (opcoes.host != "localhost")
            nomes.push_back("localhost");
        GravaCertificadosDemo(opcoes.gerarCertificados, nomes);
        std::fputs(fmt::format("Certificados gravados em {0}: autoridade.pem (copie como certificados.pem na "
                               "pasta do programa), servidor.pem e servidor.chave.\n",
                               opcoes.gerarCertificados)
                       .c_str(),
                   stdout);
        return 0;
    } catch (const ErroSisrep& erro) {
        std::fputs(fmt::format("Erro: {}\n", erro.what()).c_str(), stderr);
        return 1;
    }
}

// The demo pictures are drawn with text: Qt needs its application object, without a display.
void GeraImagens(Conexao& banco, const std::string& pasta, char* programa) {
    // A platform the user set is kept; otherwise offscreen lets Qt draw without a display.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // QGuiApplication keeps a reference to the argument count and the vector. Both live in this
    // scope, which outlasts qt, and the vector ends with a null pointer.
    int argumentos = 1;
    char* vetor[] = {programa, nullptr};
    QGuiApplication qt(argumentos, vetor);
    std::fputs(fmt::format("Gerando imagens de demonstração em {}...\n", pasta).c_str(), stdout);
    std::fflush(stdout);
    // Runs while qt is alive, so the Qt drawing calls have their application object.
    const ResumoImagensDemo resumo = GeraImagensDemo(banco, pasta);
    std::fputs(fmt::format("{} imagens em {} pacotes, mais o pacote de propaganda.\n", resumo.imagens,
                           resumo.pacotes)
                   .c_str(),
               stdout);
}

} // namespace

// Parses the options, then runs one of the modes that end at once (help, keys and signature,
// certificates). Otherwise it prepares the database and serves until SIGTERM or SIGINT. Exit
// codes: 0 normal, 1 failure, 2 bad usage.
int main(int argc, char** argv) {
    Opcoes opcoes;
    try {
        // Any exception here, including those Inteiro throws, means bad usage: the message and
        // kUso go to stderr.
        opcoes = LeOpcoes(argc, argv);
    } catch (const std::exception& erro) {
        std::fputs(fmt::format("Erro: {}\n{}", erro.what(), kUso).c_str(), stderr);
        return 2;
    }
    // Help wins over every other mode, even with other options present.
    if (opcoes.ajuda) {
        std::fputs(TextoAjuda().c_str(), stdout);
        return 0;
    }
    // The key modes are checked before the certificate mode; neither one opens the database.
    if (!opcoes.gerarChaves.empty() || !opcoes.assinar.empty())
        return ExecutaChaves(opcoes);
    if (!opcoes.gerarCertificados.empty())
        return GeraCertificados(opcoes);
    // SIGTERM and SIGINT are taken by one thread that stops the server cleanly.
    sigset_t sinais;
    sigemptyset(&sinais);
    sigaddset(&sinais, SIGTERM);
    sigaddset(&sinais, SIGINT);
    // The mask is set before any thread starts, so every later thread inherits it. SIGTERM and
    // SIGINT then stay pending until the watcher's sigwait takes them, instead of ending the
    // process.
    pthread_sigmask(SIG_BLOCK, &sinais, nullptr);
    try {
        // Empty when the database is a bare file name, which would need no folder.
        const auto pasta = std::filesystem::path(opcoes.banco).parent_path();
        if (!pasta.empty())
            std::filesystem::create_directories(pasta);
        Conexao banco(opcoes.banco, true);
        // The schema runs before the COUNT below, which reads EMPRESA.
        banco.Executa(EsquemaServidorSql());
        // Demo data is generated when asked, or when EMPRESA has no rows, as in a database just
        // created.
        if (opcoes.gerarDemo || banco.ConsultaInteiro("SELECT COUNT(*) FROM EMPRESA") == 0) {
            std::fputs(fmt::format("Gerando dados de demonstração ({} produtos, semente {})...\n",
                                   opcoes.demo.produtos, opcoes.demo.semente)
                           .c_str(),
                       stdout);
            std::fflush(stdout);
            GeradorDemo(banco, opcoes.demo).Gera();
            // New data needs matching pictures, so the images are redrawn even without
            // --gerar-imagens.
            opcoes.gerarImagens = true;
        }
        if (opcoes.gerarImagens)
            GeraImagens(banco, opcoes.downloads, argv[0]);
        // This also applies to an existing database that was not regenerated, so --versao alone
        // changes the announced version.
        if (!opcoes.versao.empty()) {
            auto versao = banco.Prepara("UPDATE EMPRESA SET VERSAO = ?");
            versao.Texto(1, opcoes.versao).Executa();
        }
        // Written only when the option was given, so the stored choice lasts across restarts.
        if (opcoes.respostaAutomatica)
            DefineRespostaAutomatica(banco, *opcoes.respostaAutomatica);
        MetodosTSM metodos(banco);
        // Built in every case but passed only with a certificate; LeOpcoes has already made sure
        // the key comes with it.
        const ArquivosTls tls{opcoes.certificado, opcoes.chavePrivada};
        ServidorAplicacao servidor(metodos, opcoes.usuario, opcoes.senha,
                                   opcoes.certificado.empty() ? nullptr : &tls);
        ArquivosDownload arquivos(opcoes.downloads);
        servidor.ServeArquivos(arquivos);
        // The failures and the cache setting are set before Liga, so they hold from the first
        // request.
        for (const auto& [metodo, tipo] : opcoes.falhas)
            servidor.DefineFalha(metodo, tipo);
        servidor.GuardaRespostas(opcoes.guardaRespostas);
        // Returns the port actually bound, which is the one printed below when --porta 0 lets the
        // system choose.
        const int porta = servidor.Liga(opcoes.host, opcoes.porta);
        // A negative port means the bind failed; the message names the requested port, not the
        // result.
        if (porta < 0) {
            std::fputs(
                fmt::format("Erro: não foi possível usar a porta {} em {}.\n", opcoes.porta, opcoes.host)
                    .c_str(),
                stderr);
            return 1;
        }
        std::fputs(fmt::format("sisrep-servidor servindo em {}://{}:{}/\n",
                               servidor.Seguro() ? "https" : "http", opcoes.host, porta)
                       .c_str(),
                   stdout);
        std::fflush(stdout);
        // Waits for SIGTERM or SIGINT; either one makes it call Para, so Escuta returns on the
        // main thread.
        std::thread vigia([&] {
            int sinal = 0;
            sigwait(&sinais, &sinal);
            servidor.Para();
        });
        // Blocks on the main thread until Para is called, either by the watcher or by the server
        // itself.
        servidor.Escuta();
        // Ended by the server itself: wake the watcher so that it can be joined.
        pthread_kill(vigia.native_handle(), SIGTERM);
        // After a signal, the watcher has already returned. Otherwise the SIGTERM sent just above
        // is blocked in that thread, so it ends the watcher's sigwait instead of ending the
        // process.
        vigia.join();
        std::fputs("sisrep-servidor encerrado.\n", stdout);
        return 0;
    } catch (const ErroSisrep& erro) {
        // ErroSisrep carries a detail, printed on its own line under the message.
        std::fputs(fmt::format("Erro: {}\n{}\n", erro.what(), erro.detalhe()).c_str(), stderr);
        return 1;
    } catch (const std::exception& erro) {
        std::fputs(fmt::format("Erro: {}\n", erro.what()).c_str(), stderr);
        return 1;
    }
}
