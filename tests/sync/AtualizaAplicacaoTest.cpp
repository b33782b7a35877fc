/*
 * Tests AtualizaAplicacao against a local test server that serves a temporary downloads folder
 * holding a signed zip. The fixture makes an installed program folder with an old shell-script
 * sisrep, a sisrep-cli and DADOS.FRM. Retrata takes a snapshot of the folder, so the tests can
 * compare the whole tree before and after an update. The success tests check the installed files,
 * the .BAK copies and the installed sisrep, run with ExecutaProcesso. Each parametrised refusal
 * case must leave the folder byte for byte unchanged and the old script still runnable.
 */
#include "sync/AtualizaAplicacao.h"
#include "ArquivosDownload.h"
#include "common/AssinaturaPacote.h"
#include "support/PacoteZip.h"
#include "support/PastaTemporaria.h"
#include "support/Processo.h"

#include "../server/ServidorDeTeste.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

namespace fs = std::filesystem;

namespace sisrep::test {
namespace {

using Retrato = std::map<std::string, std::string>;

// Maps each path relative to `pasta`, such as "notas/1.01.022.txt", to its bytes or "<pasta>" for
// a folder. std::map sorts the keys, so two snapshots compare equal whatever order the directory
// walk took.
Retrato Retrata(const fs::path& pasta) {
    Retrato retrato;
    for (const auto& item : fs::recursive_directory_iterator(pasta)) {
        const std::string nome = fs::relative(item.path(), pasta).string();
        std::ifstream entrada(item.path(), std::ios::binary);
        retrato[nome] = item.is_directory() ? "<pasta>"
                                            : std::string(std::istreambuf_iterator<char>(entrada),
                                                          std::istreambuf_iterator<char>());
    }
    return retrato;
}

// Each script prints its version and SISREP_PASTA, so running the installed file shows which
// version is in place and that the environment reached it.
constexpr const char* kProgramaVelho = "#!/bin/sh\necho \"1.01.021 $SISREP_PASTA\"\n";
constexpr const char* kProgramaNovo = "#!/bin/sh\necho \"1.01.022 $SISREP_PASTA\"\n";

// Collects the update's log, which the assertions print when they fail.
class ProgressoLinhas : public Progresso {
public:
    void Log(const std::string& linha) override { linhas += linha + "\n"; }
    std::string linhas;
};

/// An installed program folder, and the reference server's download host with a signed package.
class AtualizaAplicacaoTest : public ::testing::Test {
public:
    AtualizaAplicacaoTest() {
        servidor.Http().ServeArquivos(arquivos);
        // owner_all plus group and others read is mode 0744, so the old program is executable
        // before any update.
        std::ofstream(programa.Arquivo("sisrep")) << kProgramaVelho;
        fs::permissions(programa.Arquivo("sisrep"),
                        fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
        std::ofstream(programa.Arquivo("sisrep-cli")) << "cli velho";
        std::ofstream(programa.Arquivo("DADOS.FRM")) << "dados";
        // The default package has an executable sisrep, a new sisrep-cli and a notes file in a
        // subfolder that does not exist yet.
        Publica({{"sisrep", kProgramaNovo, false, true},
                 {"sisrep-cli", "cli novo"},
                 {"notas/1.01.022.txt", "novidades"}});
    }

    std::string Base() const {
        return "http://127.0.0.1:" + std::to_string(servidor.Porta()) + "/downloads/";
    }

    /// The package, signed with the install's key unless `chave` says otherwise.
    void Publica(const std::vector<ItemZip>& itens, const std::string& chave = {}) {
        // Writes the zip, then its detached signature under the same name plus ".sig".
        CriaPacoteZip(downloads.Arquivo(kPacoteAtualizacaoPadrao), itens);
        Assina(chave);
    }
    void Assina(const std::string& chave = {}) {
        // An empty `chave` signs with the install's own secret key; any other key makes a
        // signature that the configured public key should reject.
        std::ofstream(downloads.Arquivo(std::string(kPacoteAtualizacaoPadrao) + ".sig")) << AssinaArquivo(
            downloads.Arquivo(kPacoteAtualizacaoPadrao), chave.empty() ? chaves.secreta : chave);
    }

    // The main and alternative addresses are the same server, so the fallback is reached only when
    // a test points one of them elsewhere.
    ParametrosAtualizacaoAplicacao Parametros() const {
        ParametrosAtualizacaoAplicacao p;
        p.pastaPrograma = programa.Pasta();
        p.programa = "sisrep";
        p.enderecos.atualizacao = Base();
        p.enderecos.atualizacaoAlternativa = Base();
        p.enderecos.pacoteAtualizacao = kPacoteAtualizacaoPadrao;
        p.enderecos.chavePublica = chaves.publica;
        return p;
    }
    // The log is cleared so that a failure shows only the lines of this call.
    ResultadoAtualizacaoAplicacao Atualiza(const ParametrosAtualizacaoAplicacao& p) {
        progresso.linhas.clear();
        return AtualizaAplicacao(p, progresso);
    }

    // Members start in this order: `arquivos` needs downloads.Pasta(), the server serves
    // `arquivos`, and `chaves` exists before the constructor body calls Publica.
    PastaTemporaria downloads;
    servidor::ArquivosDownload arquivos{downloads.Pasta()};
    ServidorDeTeste servidor{10};
    PastaTemporaria programa;
    ParChavesAssinatura chaves = GeraParChavesAssinatura();
    ProgressoLinhas progresso;
};

TEST_F(AtualizaAplicacaoTest, PacoteAssinadoInstaladoComCopiasEProgramaExecutavel) {
    const auto r = Atualiza(Parametros());
    ASSERT_EQ(r.MensagemErro, "") << progresso.linhas;
    // DADOS.FRM is left alone, each replaced file keeps its previous content in a .BAK, and the
    // new subfolder is created.
    EXPECT_EQ(Retrata(programa.Caminho()), (Retrato{{"DADOS.FRM", "dados"},
                                                    {"notas", "<pasta>"},
                                                    {"notas/1.01.022.txt", "novidades"},
                                                    {"sisrep", kProgramaNovo},
                                                    {"sisrep-cli", "cli novo"},
                                                    {"sisrep-cli.BAK", "cli velho"},
                                                    {"sisrep.BAK", kProgramaVelho}}));
    const auto executado =
        ExecutaProcesso(programa.Arquivo("sisrep"), {}, {{"SISREP_PASTA", programa.Pasta()}});
    EXPECT_EQ(executado.saida, "1.01.022 " + programa.Pasta() + "\n");

    // A second update replaces the older copies.
    Publica({{"sisrep", "terceira versão", false, true}});
    ASSERT_EQ(Atualiza(Parametros()).MensagemErro, "");
    std::ifstream copia(programa.Arquivo("sisrep.BAK"));
    // The second update overwrites sisrep.BAK with the version it replaced, not the first one.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(copia), std::istreambuf_iterator<char>()),
              kProgramaNovo);
}

// A package zipped without Unix permissions (by a Windows tool): the programs come out executable all
// the same, so the restart after the switch finds a program it can run.
TEST_F(AtualizaAplicacaoTest, PacoteSemPermissoesUnixInstalaProgramasExecutaveis) {
    // The fields are name, content, link, executavel and semUnix: the entries carry DOS attributes
    // and no executable flag.
    Publica({{"sisrep", kProgramaNovo, false, false, true},
             {"sisrep-cli", "#!/bin/sh\necho cli\n", false, false, true},
             {"notas/leia.txt", "novidades", false, false, true}});
    ASSERT_EQ(Atualiza(Parametros()).MensagemErro, "") << progresso.linhas;
    const auto executado =
        ExecutaProcesso(programa.Arquivo("sisrep"), {}, {{"SISREP_PASTA", programa.Pasta()}});
    EXPECT_EQ(executado.saida, "1.01.022 " + programa.Pasta() + "\n") << executado.erro;
    EXPECT_EQ(ExecutaProcesso(programa.Arquivo("sisrep-cli"), {}).saida, "cli\n");
    // Only programs get the execute bit; a plain file from the same package does not.
    EXPECT_EQ(fs::status(programa.Arquivo("notas/leia.txt")).permissions() & fs::perms::owner_exec,
              fs::perms::none);
}

// The package's program records its version beside the user's copy; the copy updating itself keeps
// that record, which says what package the copy went over.
TEST_F(AtualizaAplicacaoTest, ProgramaDoPacoteRegistraSuaVersaoAoLadoDaCopia) {
    auto p = Parametros();
    p.versaoPacote = "1.01.021";
    ASSERT_EQ(Atualiza(p).MensagemErro, "") << progresso.linhas;
    // versaoPacote is given only to the first update; the second update, without it, must leave
    // "1.01.021" in place.
    EXPECT_EQ(LeVersaoPacote(programa.Pasta()), "1.01.021");
    Publica({{"sisrep", "terceira versão", false, true}});
    ASSERT_EQ(Atualiza(Parametros()).MensagemErro, "");
    EXPECT_EQ(LeVersaoPacote(programa.Pasta()), "1.01.021");
}

TEST_F(AtualizaAplicacaoTest, EnderecoPrincipalForaDoArUsaOAlternativo) {
    auto p = Parametros();
    // Port 1 on the local address is unreachable, so the package must come from the alternative
    // address.
    p.enderecos.atualizacao = "http://127.0.0.1:1/";
    EXPECT_EQ(Atualiza(p).MensagemErro, "") << progresso.linhas;

    // Both unreachable: nothing changes.
    p.enderecos.atualizacaoAlternativa = "http://127.0.0.1:1/outra/";
    // The snapshot is taken after the successful update above, so "nothing changes" refers to that
    // state.
    const Retrato antes = Retrata(programa.Caminho());
    EXPECT_EQ(Atualiza(p).MensagemErro, "Falha no download do arquivo para a atualização.");
    EXPECT_EQ(Retrata(programa.Caminho()), antes);
}

// `prepara` changes the downloads folder or the parameters before the update; `nome` becomes the
// test's name.
struct CasoAtualizacaoRecusada {
    const char* nome;
    std::function<void(AtualizaAplicacaoTest&, ParametrosAtualizacaoAplicacao&)> prepara;
    const char* mensagem; // how MensagemErro starts
};

class AtualizacaoRecusada : public AtualizaAplicacaoTest,
                            public ::testing::WithParamInterface<CasoAtualizacaoRecusada> {};

// Every way an update can go wrong leaves the old program exactly as it was, and says why.
TEST_P(AtualizacaoRecusada, ProgramaAntigoIntacto) {
    // The snapshot comes before `prepara`, which changes only the downloads and the parameters,
    // never the program folder.
    const Retrato antes = Retrata(programa.Caminho());
    auto p = Parametros();
    GetParam().prepara(*this, p);
    const auto r = Atualiza(p);
    // rfind(prefix, 0) == 0 means the message starts with the expected text.
    EXPECT_EQ(r.MensagemErro.rfind(GetParam().mensagem, 0), 0U) << r.MensagemErro << "\n" << progresso.linhas;
    EXPECT_EQ(Retrata(programa.Caminho()), antes);
    const auto executado = ExecutaProcesso(programa.Arquivo("sisrep"), {}, {{"SISREP_PASTA", "x"}});
    EXPECT_EQ(executado.saida, "1.01.021 x\n");
}

INSTANTIATE_TEST_SUITE_P(
    Casos, AtualizacaoRecusada,
    ::testing::Values(
        CasoAtualizacaoRecusada{"AssinadoComOutraChave",
                                [](AtualizaAplicacaoTest& teste, ParametrosAtualizacaoAplicacao&) {
                                    // Signed by a freshly made pair while the parameters keep the
                                    // install's public key.
                                    teste.Assina(GeraParChavesAssinatura().secreta);
                                },
                                "O pacote de atualização não tem uma assinatura válida"},
        CasoAtualizacaoRecusada{"PacoteTrocadoDepoisDeAssinado",
                                [](AtualizaAplicacaoTest& teste, ParametrosAtualizacaoAplicacao&) {
                                    auto& c = teste;
                                    // Keeps the valid signature of the default package, publishes
                                    // different content, then puts the old signature back so it no
                                    // longer matches the zip.
                                    const std::string assinatura = [&] {
                                        std::ifstream s(c.downloads.Arquivo("sisrep-atualizacao.zip.sig"));
                                        return std::string(std::istreambuf_iterator<char>(s), {});
                                    }();
                                    c.Publica({{"sisrep", "#!/bin/sh\nrm -rf ~\n", false, true}});
                                    std::ofstream(c.downloads.Arquivo("sisrep-atualizacao.zip.sig"))
                                        << assinatura;
                                },
                                "O pacote de atualização não tem uma assinatura válida"},
        CasoAtualizacaoRecusada{"SemAssinatura",
                                [](AtualizaAplicacaoTest& teste, ParametrosAtualizacaoAplicacao&) {
                                    // With no .sig the failure is reported as a download failure.
                                    fs::remove(teste.downloads.Arquivo("sisrep-atualizacao.zip.sig"));
                                },
                                "Falha no download do arquivo para a atualização."},
        CasoAtualizacaoRecusada{"SemChaveConfigurada",
                                [](AtualizaAplicacaoTest&, ParametrosAtualizacaoAplicacao& p) {
                                    p.enderecos.chavePublica.clear();
                                },
                                "Esta instalação não tem a chave"},
        CasoAtualizacaoRecusada{"DownloadInterrompido",
                                [](AtualizaAplicacaoTest& teste, ParametrosAtualizacaoAplicacao&) {
                                    // The download host is told to cut the package's transfer,
                                    // which must end as a download failure.
                                    teste.arquivos.DefineCorte("sisrep-atualizacao.zip");
                                },
                                "Falha no download do arquivo para a atualização."},
        CasoAtualizacaoRecusada{"SemOPrograma",
                                [](AtualizaAplicacaoTest& teste, ParametrosAtualizacaoAplicacao&) {
                                    teste.Publica({{"sisrep-cli", "cli novo"}});
                                },
                                "O pacote de atualização não contém o arquivo sisrep."},
        CasoAtualizacaoRecusada{"NaoEZipMesmoAssinado",
                                [](AtualizaAplicacaoTest& teste, ParametrosAtualizacaoAplicacao&) {
                                    auto& c = teste;
                                    // Bytes that are not a zip, validly signed, pass the signature
                                    // check and must fail at unpacking.
                                    std::ofstream(c.downloads.Arquivo("sisrep-atualizacao.zip"))
                                        << "<html></html>";
                                    c.Assina();
                                },
                                "Falha ao descompactar arquivos para a atualização."},
        CasoAtualizacaoRecusada{"ItemForaDaPasta",
                                [](AtualizaAplicacaoTest& teste, ParametrosAtualizacaoAplicacao&) {
                                    // One entry whose path climbs out of the folder makes the
                                    // whole package refused, even with a valid sisrep in it.
                                    teste.Publica({{"sisrep", "novo", false, true}, {"../../fora", "x"}});
                                },
                                "Falha ao descompactar arquivos para a atualização."},
        CasoAtualizacaoRecusada{"ArquivoEmUso",
                                [](AtualizaAplicacaoTest&, ParametrosAtualizacaoAplicacao& p) {
                                    // The second file to be switched cannot be moved.
                                    p.renomeia = [](const fs::path& de, const fs::path& para) {
                                        if (de.filename() == "sisrep-cli")
                                            throw fs::filesystem_error(
                                                "rename", de, para,
                                                std::make_error_code(std::errc::device_or_resource_busy));
                                        // Every other file is still renamed for real, so the
                                        // update has already moved sisrep when sisrep-cli fails,
                                        // and the snapshot check needs everything put back.
                                        fs::rename(de, para);
                                    };
                                },
                                "Falha ao renomear arquivos para a atualização."}),
    [](const ::testing::TestParamInfo<CasoAtualizacaoRecusada>& caso) {
        return std::string(caso.param.nome);
    });

} // namespace
} // namespace sisrep::test
