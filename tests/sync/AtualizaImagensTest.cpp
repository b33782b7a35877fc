/*
 * Tests the image refresh routine against a local reference server. The fixture serves a temporary
 * download folder over HTTP and gives a program folder holding a copy of the current database. It
 * also empties the server's IMAGENS list, so each test lists only the packages it publishes. Each
 * test writes zip packages, runs AtualizaImagens through Atualiza with fresh local and REST
 * connections, then checks the result counters, the names recorded in TB_ARQUIVO_IMAGENS, the
 * files left in the Imagens folder and the requests counted per package. Hostile packages run as a
 * parameterized suite, and the last test drives the command-line program as a child process.
 */
#include "sync/AtualizaImagens.h"
#include "ArquivosDownload.h"
#include "database/Conexao.h"
#include "server/ConexaoRest.h"
#include "server/EnderecosDownload.h"
#include "support/BancoAtual.h"
#include "support/PacoteZip.h"
#include "support/PastaTemporaria.h"
#include "support/Processo.h"

#include "../server/ServidorDeTeste.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace sisrep::test {
namespace {

using servidor::TipoFalha;

// Reads the file as raw bytes. When the file cannot be opened, the stream's buffer yields
// end-of-file at once, so the result is an empty string rather than an exception.
std::string Le(const fs::path& caminho) {
    std::ifstream arquivo(caminho, std::ios::binary);
    return {std::istreambuf_iterator<char>(arquivo), std::istreambuf_iterator<char>()};
}

/// Every file under `pasta`, relative, sorted (hidden leftovers included).
std::vector<std::string> Arquivos(const fs::path& pasta) {
    // Directories are listed too, as entries of their own ("Imagens" in the program-folder check).
    // Sorting makes the comparisons independent of the order in which the filesystem returns
    // entries.
    std::vector<std::string> nomes;
    // A missing folder gives an empty list; without this check, recursive_directory_iterator would
    // throw on a path that does not exist.
    if (fs::exists(pasta))
        for (const auto& item : fs::recursive_directory_iterator(pasta))
            nomes.push_back(fs::relative(item.path(), pasta).string());
    std::sort(nomes.begin(), nomes.end());
    return nomes;
}

// Progress sink that keeps every log line, newline-terminated, in one string, so a failing
// expectation can print the whole log and tests can search it for a message.
class ProgressoLinhas : public Progresso {
public:
    void Log(const std::string& linha) override { linhas += linha + "\n"; }
    std::string linhas;
};

/// The reference server with a download folder, and a program folder with the current database.
class AtualizaImagensTest : public ::testing::Test {
protected:
    // The order matters: the download folder is served first, then the database is copied into the
    // program folder, and finally the server's IMAGENS rows are deleted so that only the test's
    // own listings exist.
    AtualizaImagensTest() {
        servidor.Http().ServeArquivos(arquivos);
        CopiaBancoAtual(programa.Pasta());
        servidor.Banco().Executa("DELETE FROM IMAGENS");
    }

    // Session image folder; Atualiza passes it with a trailing "/" as PastaImagens.
    fs::path Imagens() const { return programa.Caminho() / "Imagens"; }

    /// A package in the download folder, listed by the server when `listar`.
    void Publica(const std::string& nome, const std::vector<ItemZip>& itens, bool listar = true) {
        // The zip is always written to the host. Passing listar=false leaves it unlisted, which
        // the tests use for the advertising package: the routine still requests it by name on
        // every run.
        CriaPacoteZip(downloads.Arquivo(nome), itens);
        if (listar)
            Lista(nome);
    }
    // Each call inserts one more IMAGENS row with a fixed ALTERACAO. Calling it twice for one name
    // makes the server list that name twice.
    void Lista(const std::string& nome) {
        servidor.Banco()
            .Prepara("INSERT INTO IMAGENS (NOME_ARQUIVO, ALTERACAO) VALUES (?, '2028-02-28 10:00:00')")
            .Texto(1, nome)
            .Executa();
    }

    ResultadoAtualizaImagens Atualiza(
        bool todos = false, std::function<bool()> conectado = [] { return true; }, DadosConexao dados = {}) {
        ParametrosAtualizaImagens p;
        // An empty hostA marks the default DadosConexao, so the fixture server is used; a test
        // passes its own data only to point at an unreachable port.
        p.dados = dados.hostA.empty() ? servidor.Dados() : dados;
        p.sessao.CodigoVendedor = 123;
        p.sessao.PastaImagens = Imagens().string() + "/";
        p.enderecoImagens = "http://127.0.0.1:" + std::to_string(servidor.Porta()) + "/downloads/";
        p.todos = todos;
        p.conectadoInternet = std::move(conectado);
        Conexao local(programa.Arquivo("DADOS.FRM"));
        ConexaoRest rest;
        rest.DefineTempos(5000, 20000);
        // The log is cleared before every run, so progresso.linhas holds only the lines of the run
        // being checked.
        progresso.linhas.clear();
        // The local connection opened above lives only for this call, so no statement of it stays
        // open between runs.
        return AtualizaImagens(local, rest, p, progresso);
    }

    // Names recorded locally, ordered by NOME, so they compare directly with sorted vectors in the
    // tests.
    std::vector<std::string> Registrados() {
        Conexao local(programa.Arquivo("DADOS.FRM"));
        std::vector<std::string> nomes;
        auto consulta = local.Prepara("SELECT NOME FROM TB_ARQUIVO_IMAGENS ORDER BY NOME");
        while (consulta.Proxima())
            nomes.push_back(consulta.TextoColuna(0));
        return nomes;
    }

    // The download folder outlives the server that serves it.
    PastaTemporaria downloads;
    // Built from downloads.Pasta(), so it must be declared after downloads. Members are
    // constructed in declaration order and destroyed in reverse.
    servidor::ArquivosDownload arquivos{downloads.Pasta()};
    ServidorDeTeste servidor;
    PastaTemporaria programa;
    ProgressoLinhas progresso;
};

TEST_F(AtualizaImagensTest, InstalaERegistraOsPacotesEDepoisNaoBaixaNadaDeNovo) {
    // The advertising package is not listed; it holds two frames, each a picture plus its links
    // file.
    Publica(kPacotePropaganda,
            {{"fundo_principal.jpg", "quadro 0"},
             {"links.ini", "[IMAGEM1]\r\nTIPO=LINK\r\n"},
             {"fundo_principal1.jpg", "quadro 1"},
             {"links1.ini", "[IMAGEM1]\r\n"}},
            false);
    // A picture name with a space and parentheses must land under that exact name with its own
    // content.
    Publica("imagens_001.zip", {{"100001.jpg", "foto 1"}, {"100001 (1).jpg", "foto 1b"}});
    Publica("imagens_002.zip", {{"100002.jpg", "foto 2"}});

    const auto r = Atualiza();
    EXPECT_EQ(r.mensagem, "") << progresso.linhas;
    EXPECT_TRUE(r.propagandaInstalada);
    EXPECT_EQ(r.servidorPreferido, 1);
    // Only listed packages count: 2, since the advertising package is not listed.
    EXPECT_EQ(r.pacotesListados, 2);
    EXPECT_EQ(r.pacotesInstalados, 2);
    EXPECT_EQ(Registrados(), (std::vector<std::string>{"imagens_001.zip", "imagens_002.zip"}));
    // Only the pictures stay: no package, no download or check leftovers.
    EXPECT_EQ(Arquivos(Imagens()),
              (std::vector<std::string>{"100001 (1).jpg", "100001.jpg", "100002.jpg", "fundo_principal.jpg",
                                        "fundo_principal1.jpg", "links.ini", "links1.ini"}));
    EXPECT_EQ(Le(Imagens() / "100001 (1).jpg"), "foto 1b");

    // Request count before the second run, so the next check measures only what that run asks for.
    const int pedidos = arquivos.TotalPedidos();
    const auto segunda = Atualiza();
    EXPECT_EQ(segunda.mensagem, "");
    EXPECT_EQ(segunda.pacotesInstalados, 0);
    // Only the advertising package is asked for again.
    EXPECT_EQ(arquivos.TotalPedidos(), pedidos + 1);
    // A recorded package is not requested again by a normal refresh.
    EXPECT_EQ(arquivos.Pedidos("imagens_001.zip"), 1);
    EXPECT_EQ(arquivos.Pedidos(kPacotePropaganda), 2);

    // "Baixar todos arquivos de imagens": everything again, each recorded once.
    fs::remove(Imagens() / "100002.jpg");
    const auto todos = Atualiza(true);
    EXPECT_EQ(todos.pacotesInstalados, 2);
    EXPECT_EQ(arquivos.Pedidos("imagens_002.zip"), 2);
    EXPECT_TRUE(fs::exists(Imagens() / "100002.jpg"));
    EXPECT_EQ(Registrados(), (std::vector<std::string>{"imagens_001.zip", "imagens_002.zip"}));
}

// More packages than one transaction records, one of them listed twice by the server.
TEST_F(AtualizaImagensTest, MuitosPacotesRegistradosUmaVezCada) {
    std::vector<std::string> esperados;
    // The names run from lote_101 to lote_125. All have three digits, so push order equals the
    // ORDER BY NOME order that Registrados returns.
    for (int i = 1; i <= 25; ++i) {
        const std::string nome = "lote_" + std::to_string(100 + i) + ".zip";
        Publica(nome, {{std::to_string(i) + ".jpg", "foto"}});
        esperados.push_back(nome);
    }
    // lote_103 listed a second time: 26 listings, yet it is installed and requested once.
    Lista("lote_103.zip");
    const auto r = Atualiza();
    EXPECT_EQ(r.mensagem, "");
    EXPECT_EQ(r.pacotesListados, 26);
    EXPECT_EQ(r.pacotesInstalados, 25);
    EXPECT_EQ(arquivos.Pedidos("lote_103.zip"), 1);
    EXPECT_EQ(Registrados(), esperados);
}

TEST_F(AtualizaImagensTest, PropagandaNovaTiraQuadrosAntigosEAPacoteRuimNaoMexe) {
    // An old slideshow of three frames, 0 to 2, each with its picture and links file.
    Publica(kPacotePropaganda,
            {{"fundo_principal.jpg", "velho 0"},
             {"links.ini", "velho"},
             {"fundo_principal1.jpg", "velho 1"},
             {"links1.ini", "velho"},
             {"fundo_principal2.jpg", "velho 2"},
             {"links2.ini", "velho"}},
            false);
    // ASSERT, because the later steps compare against this installed slideshow.
    ASSERT_TRUE(Atualiza().propagandaInstalada);

    // A truncated package: nothing of the slideshow changes.
    const std::string completo = Le(downloads.Caminho() / kPacotePropaganda);
    Publica(kPacotePropaganda, {{"fundo_principal.jpg", "novo 0"}, {"links.ini", "novo"}}, false);
    const std::string novo = Le(downloads.Caminho() / kPacotePropaganda);
    // The new package is cut to half its bytes (a 400-byte zip keeps its first 200), so it cannot
    // be read as a whole.
    std::ofstream(downloads.Arquivo(kPacotePropaganda), std::ios::binary | std::ios::trunc)
        << novo.substr(0, novo.size() / 2);
    EXPECT_FALSE(Atualiza().propagandaInstalada);
    // The third frame and the first links file keep their old contents after the failed install.
    EXPECT_EQ(Le(Imagens() / "fundo_principal2.jpg"), "velho 2");
    EXPECT_EQ(Le(Imagens() / "links.ini"), "velho");

    // The new package holds one frame: the numbered frames and areas of the old one go.
    std::ofstream(downloads.Arquivo(kPacotePropaganda), std::ios::binary | std::ios::trunc) << novo;
    EXPECT_TRUE(Atualiza().propagandaInstalada);
    // Only frame 0 remains, so fundo_principal1/2 and links1/2 were removed when the new package
    // installed.
    EXPECT_EQ(Arquivos(Imagens()), (std::vector<std::string>{"fundo_principal.jpg", "links.ini"}));
    EXPECT_EQ(Le(Imagens() / "fundo_principal.jpg"), "novo 0");

    // No package on the host: the slideshow stays and the refresh goes on.
    fs::remove(downloads.Arquivo(kPacotePropaganda));
    Publica("imagens_001.zip", {{"100001.jpg", "foto"}});
    // A missing advertising package sets no message and does not stop the listed packages from
    // installing.
    const auto semPropaganda = Atualiza();
    EXPECT_EQ(semPropaganda.mensagem, "");
    EXPECT_FALSE(semPropaganda.propagandaInstalada);
    EXPECT_EQ(semPropaganda.pacotesInstalados, 1);
    EXPECT_EQ(Le(Imagens() / "fundo_principal.jpg"), "novo 0");
}

// One hostile case. `nome` becomes the test-name suffix, and `cria` writes whatever the host
// should hold.
struct CasoPacoteHostil {
    const char* nome;
    std::string pacote; // the name the server lists
    std::function<void(const PastaTemporaria&, servidor::ArquivosDownload&)> cria; // writes it for the host
};

class PacotesHostis : public AtualizaImagensTest, public ::testing::WithParamInterface<CasoPacoteHostil> {};

// Each case lists its package next to a good one, so the test also proves that one refused package
// does not stop the others.
TEST_P(PacotesHostis, RecusadoSemRegistroNemArquivoForaDaPasta) {
    const CasoPacoteHostil& caso = GetParam();
    caso.cria(downloads, arquivos);
    Lista(caso.pacote);
    Publica("imagens_bom.zip", {{"100001.jpg", "foto"}});

    const auto r = Atualiza();
    // A refused package is counted in pacotesComFalha, not reported through mensagem.
    EXPECT_EQ(r.mensagem, "") << "a package that fails is no message";
    EXPECT_EQ(r.pacotesComFalha, 1) << progresso.linhas;
    EXPECT_EQ(r.pacotesInstalados, 1);
    EXPECT_EQ(Registrados(), std::vector<std::string>{"imagens_bom.zip"});
    // Even harmless entries of a refused package (ok.jpg in the first case) are absent, so a
    // package is refused as a whole.
    EXPECT_EQ(Arquivos(Imagens()), std::vector<std::string>{"100001.jpg"});
    // Nothing beside the program folder's own files.
    EXPECT_EQ(Arquivos(programa.Caminho()),
              (std::vector<std::string>{"DADOS.FRM", "Imagens", "Imagens/100001.jpg"}));
    // The parent of the program folder is where the ".." entries would land.
    EXPECT_FALSE(fs::exists(programa.Caminho().parent_path() / "fora.jpg"));
    // A name that is not a plain file name is refused before anything is asked of the host.
    if (std::string(caso.pacote).find('/') != std::string::npos) {
        EXPECT_NE(progresso.linhas.find("pacote de imagens com nome inválido"), std::string::npos);
        // Two requests: the advertising package (requested though absent) and imagens_bom.zip. The
        // hostile name is never asked for.
        EXPECT_EQ(arquivos.TotalPedidos(), 2) << "only the advertising and the good package";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Casos, PacotesHostis,
    ::testing::Values(
        CasoPacoteHostil{
            "ItemComPontoPonto", "hostil.zip",
            [](const PastaTemporaria& d, servidor::ArquivosDownload&) {
                // An entry whose path climbs two folders up from the extraction folder.
                CriaPacoteZip(d.Arquivo("hostil.zip"), {{"ok.jpg", "x"}, {"../../fora.jpg", "malicioso"}});
            }},
        CasoPacoteHostil{"ItemAbsoluto", "hostil.zip",
                         [](const PastaTemporaria& d, servidor::ArquivosDownload&) {
                             // An entry with an absolute path.
                             CriaPacoteZip(d.Arquivo("hostil.zip"), {{"/tmp/fora.jpg", "malicioso"}});
                         }},
        CasoPacoteHostil{"LinkSimbolico", "hostil.zip",
                         [](const PastaTemporaria& d, servidor::ArquivosDownload&) {
                             CriaPacoteZip(d.Arquivo("hostil.zip"), {{"fundo.jpg", "/etc", true}});
                         }},
        CasoPacoteHostil{
            "BombaZip", "hostil.zip",
            [](const PastaTemporaria& d, servidor::ArquivosDownload&) {
                // 8 << 20 = 8,388,608 zero bytes in one entry.
                CriaPacoteZip(d.Arquivo("hostil.zip"), {{"bomba.jpg", std::string(8 << 20, '\0')}});
            }},
        CasoPacoteHostil{"Truncado", "hostil.zip",
                         [](const PastaTemporaria& d, servidor::ArquivosDownload&) {
                             // A 5000-byte entry, after which the package file is cut to its first
                             // 300 bytes.
                             CriaPacoteZip(d.Arquivo("hostil.zip"), {{"a.jpg", std::string(5000, 'a')}});
                             fs::resize_file(d.Arquivo("hostil.zip"), 300);
                         }},
        CasoPacoteHostil{"NaoEZip", "hostil.zip",
                         [](const PastaTemporaria& d, servidor::ArquivosDownload&) {
                             // Plain HTML text saved under the package name instead of a zip.
                             std::ofstream(d.Arquivo("hostil.zip")) << "<html>Página não encontrada</html>";
                         }},
        CasoPacoteHostil{"NomeComPontoPonto", "../fora.jpg",
                         [](const PastaTemporaria& d, servidor::ArquivosDownload&) {
                             // The host holds only qualquer.zip, so a refusal of "../fora.jpg"
                             // rests on the listed name alone.
                             CriaPacoteZip(d.Arquivo("qualquer.zip"), {{"a.jpg", "x"}});
                         }},
        CasoPacoteHostil{"NomeComBarra", "sub/pacote.zip",
                         [](const PastaTemporaria& d, servidor::ArquivosDownload&) {
                             fs::create_directories(d.Caminho() / "sub");
                             // The package really exists under sub/, so a request for it would
                             // succeed; the refusal must come from the name check.
                             CriaPacoteZip(d.Arquivo("sub/pacote.zip"), {{"a.jpg", "x"}});
                         }},
        CasoPacoteHostil{"DownloadInterrompido", "cortado.zip",
                         [](const PastaTemporaria& d, servidor::ArquivosDownload& a) {
                             CriaPacoteZip(d.Arquivo("cortado.zip"), {{"a.jpg", std::string(300000, 'a')}});
                             // DefineCorte is applied to this 300000-byte package, and the case
                             // expects its download to fail.
                             a.DefineCorte("cortado.zip");
                         }}),
    [](const ::testing::TestParamInfo<CasoPacoteHostil>& caso) { return std::string(caso.param.nome); });

TEST_F(AtualizaImagensTest, FalhasDaConexaoEDoServidor) {
    Publica("imagens_001.zip", {{"100001.jpg", "1"}});
    Publica("imagens_002.zip", {{"100002.jpg", "2"}});

    auto foraDoAr = servidor.Dados();
    // Both ports are set to "1" in the form CriptografaTexto produces, the same form Dados holds
    // them in, so neither server answers.
    foraDoAr.portaA = foraDoAr.portaB = CriptografaTexto("1");
    const auto semServidor = Atualiza(
        false, [] { return true; }, foraDoAr);
    EXPECT_EQ(semServidor.mensagem, "Falha na conexão ao servidor. Tente novamente");
    EXPECT_TRUE(Registrados().empty());

    // The Internet drops after the first package: what was installed stays recorded.
    const auto semInternet = Atualiza(false, [] { return false; });
    EXPECT_EQ(semInternet.mensagem, "Falha na conexão com a internet.");
    EXPECT_EQ(Registrados(), std::vector<std::string>{"imagens_001.zip"});

    // An HTTP 500 on the listing call sets falhaAtualizacao and a message with the fixed prefix
    // followed by the server's text.
    servidor.Http().DefineFalha("AtualizaImagensJSON", TipoFalha::Erro500);
    const auto erro = Atualiza();
    EXPECT_TRUE(erro.falhaAtualizacao);
    // rfind with position 0 returns 0 only when the message starts with the prefix.
    EXPECT_EQ(erro.mensagem.rfind("Erro na importação das imagens", 0), 0U) << erro.mensagem;
    EXPECT_NE(erro.mensagem.find("Falha simulada em AtualizaImagensJSON."), std::string::npos)
        << erro.mensagem;
}

TEST_F(AtualizaImagensTest, LinhaDeComandoInstalaEDizOQueFez) {
    Publica("imagens_001.zip", {{"100001.jpg", "1"}});
    {
        Conexao local(programa.Arquivo("DADOS.FRM"));
        local.Executa("DELETE FROM TB_USUARIO");
        // User 123 matches the seller code used by the fixture server's data.
        local.Executa("INSERT INTO TB_USUARIO (CODIGO, NOME, LOGIN) VALUES (123, 'DEMO', 'DEMO')");
    }
    const std::string porta = std::to_string(servidor.Porta());
    // `configurar` stores the fixture server's host, port and credentials in the program folder so
    // that the `imagens` command can reach it.
    ASSERT_EQ(ExecutaProcesso(SISREP_CLI, {"--pasta", programa.Pasta(), "configurar", "--host-a", "127.0.0.1",
                                           "--porta-a", porta, "--usuario", ServidorDeTeste::kUsuario,
                                           "--senha", ServidorDeTeste::kSenha})
                  .codigo,
              0);
    // SISREP_OFFLINE=0 lets the command go online; with 1 (last check) it exits with code 1.
    const AmbienteProcesso online{{"SISREP_OFFLINE", "0"}};
    auto r = ExecutaProcesso(SISREP_CLI, {"--pasta", programa.Pasta(), "imagens"}, online);
    EXPECT_EQ(r.codigo, 0) << r.saida << r.erro;
    EXPECT_NE(r.saida.find("Pacote imagens_001.zip instalado."), std::string::npos) << r.saida;
    // The command prints one line per installed package and a summary of listed, installed and
    // failed counts.
    EXPECT_NE(r.saida.find("1 pacote(s) listado(s), 1 instalado(s), 0 com falha"), std::string::npos)
        << r.saida;
    EXPECT_TRUE(fs::exists(Imagens() / "100001.jpg"));

    r = ExecutaProcesso(SISREP_CLI, {"--pasta", programa.Pasta(), "imagens", "--todas"}, online);
    EXPECT_EQ(r.codigo, 0) << r.erro;
    // --todas fetches the recorded package again, the second request for it.
    EXPECT_EQ(arquivos.Pedidos("imagens_001.zip"), 2);

    servidor.Http().DefineFalha("AtualizaImagensJSON", TipoFalha::Erro500);
    r = ExecutaProcesso(SISREP_CLI, {"--pasta", programa.Pasta(), "imagens"}, online);
    // A server failure exits with code 1, and the error message goes to stderr.
    EXPECT_EQ(r.codigo, 1);
    EXPECT_NE(r.erro.find("Erro na atualização das imagens: Erro na importação das imagens"),
              std::string::npos)
        << r.erro;
    // The unknown option --tudo exits with code 2, which is kept apart from the failure code 1.
    EXPECT_EQ(ExecutaProcesso(SISREP_CLI, {"--pasta", programa.Pasta(), "imagens", "--tudo"}, online).codigo,
              2);
    EXPECT_EQ(ExecutaProcesso(SISREP_CLI, {"--pasta", programa.Pasta(), "imagens"}, {{"SISREP_OFFLINE", "1"}})
                  .codigo,
              1);
}

} // namespace
} // namespace sisrep::test
