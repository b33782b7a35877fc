/*
 * Checks that PreparaPastaSistema builds a user's system folder from a provisioning folder. On the
 * first start it creates the folder, copies the connection, CEP and key settings, and installs the
 * DADOS.FRM database. Later starts keep the user's own edits, while a changed key file still
 * reaches Conexao.ini. The fixture writes a full provisioning into one temporary folder and points
 * the user folder into another, so every test starts with the user folder absent. A parameterised
 * suite spoils one provisioning file per case and expects an ErroSisrep that names that file and
 * the reason, with nothing copied; separate tests cover CopiaDoUsuario and DefineLocalAtualizacao.
 */
#include "app/PreparaPastaSistema.h"
#include "app/Provisionamento.h"
#include "app/ReiniciaPrograma.h"
#include "common/AssinaturaPacote.h"
#include "common/Erro.h"
#include "common/SessaoSistema.h"
#include "common/TCriptografa.h"
#include "customers/ServicoCep.h"
#include "database/Conexao.h"
#include "database/PassosMigracao.h"
#include "server/DadosConexao.h"
#include "server/EnderecosDownload.h"
#include "support/PastaTemporaria.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

namespace fs = std::filesystem;

namespace sisrep::test {
namespace {

// Lists only the direct entries of a folder by name, without recursing; directory_iterator throws
// if the folder does not exist, so callers need it to have been created.
std::set<std::string> Nomes(const fs::path& pasta) {
    std::set<std::string> nomes;
    for (const auto& item : fs::directory_iterator(pasta))
        nomes.insert(item.path().filename().string());
    return nomes;
}

/// A distributor's provisioning as `sisrep-cli configurar` writes it, and a user's folder not yet made.
class PreparaPastaSistemaTest : public ::testing::Test {
public:
    // Writes every provisioning file into etc: the encrypted server data, the download addresses
    // (whose public key is a fresh one, not chave), the CEP settings, and the key file holding
    // chave.
    PreparaPastaSistemaTest() {
        DadosConexao dados;
        // The invalid cases find these lines again by encrypting the same text, which relies on
        // CriptografaTexto giving the same output for the same input.
        dados.hostA = dados.hostB = CriptografaTexto("10.0.0.5");
        dados.portaA = dados.portaB = CriptografaTexto("8080");
        dados.usuario = CriptografaTexto("rep");
        dados.senha = CriptografaTexto("segredo");
        GravaDadosConexao(etc.Pasta(), dados);
        EnderecosDownload enderecos;
        // This key differs from chave, so the checks after the first start show which of the two
        // ends up in the user's folder.
        enderecos.chavePublica = GeraParChavesAssinatura().publica;
        GravaEnderecosDownload(etc.Pasta(), enderecos);
        GravaConfiguracaoCep(etc.Pasta(), {"http://cep.exemplo/ws", "http://cliente.exemplo/"});
        // chave is already set here because members are initialised in declaration order before
        // the constructor body runs.
        std::ofstream(etc.Arquivo(kProvisionamentoChave)) << chave << "\n";
    }

    PastaTemporaria etc;
    PastaTemporaria home;
    // Pasta() is joined directly, so it must end in a separator; the user folder sits three levels
    // below home, so its parents have to be created as well.
    std::string pasta = home.Pasta() + ".local/share/sisrep/";
    std::string chave = GeraParChavesAssinatura().publica;
};

TEST_F(PreparaPastaSistemaTest, PrimeiroInicioCriaAPastaCopiaOProvisionamentoEInstalaABase) {
    const PreparoPasta preparo = PreparaPastaSistema(pasta, etc.Pasta());
    EXPECT_TRUE(preparo.pastaCriada);
    EXPECT_TRUE(preparo.baseInstalada);
    // The report names the copied files and says the key went into Conexao.ini, which is why
    // atualizacao.pub does not appear in the folder listing below.
    EXPECT_EQ(preparo.provisionamento, "Conexao.ini, ServicoCep.ini, atualizacao.pub (em Conexao.ini)");
    EXPECT_EQ(Nomes(pasta), (std::set<std::string>{"Conexao.ini", "DADOS.FRM", "ServicoCep.ini"}));
    EXPECT_EQ(DescriptografaTexto(LeDadosConexao(pasta).hostA), "10.0.0.5");
    EXPECT_EQ(LeEnderecosDownload(pasta).chavePublica, chave) << "the key file wins over Conexao.ini's";
    EXPECT_EQ(LeConfiguracaoCep(pasta).Endereco, "http://cep.exemplo/ws");
    // The installed base already reports the current schema version when opened.
    Conexao conexao(pasta + "DADOS.FRM");
    EXPECT_EQ(conexao.VersaoEsquema(), kVersaoAtual);

    // Later starts change nothing, and the user's own settings stay theirs.
    DadosConexao proprios = LeDadosConexao(pasta);
    proprios.hostA = CriptografaTexto("192.168.0.9");
    GravaDadosConexao(pasta, proprios);
    // A second call on an existing folder with unchanged provisioning creates nothing, installs
    // nothing, reports nothing, and keeps the host the user wrote.
    const PreparoPasta depois = PreparaPastaSistema(pasta, etc.Pasta());
    EXPECT_FALSE(depois.pastaCriada);
    EXPECT_FALSE(depois.baseInstalada);
    EXPECT_EQ(depois.provisionamento, "");
    EXPECT_EQ(DescriptografaTexto(LeDadosConexao(pasta).hostA), "192.168.0.9");

    // A new key from the distributor reaches the user's Conexao.ini; the rest of it stays.
    const std::string novaChave = GeraParChavesAssinatura().publica;
    // The new key is written without the trailing newline the fixture used.
    std::ofstream(etc.Arquivo(kProvisionamentoChave)) << novaChave;
    // Only the changed key is reported; the other provisioning files are untouched and are not
    // copied again.
    EXPECT_EQ(PreparaPastaSistema(pasta, etc.Pasta()).provisionamento, "atualizacao.pub (em Conexao.ini)");
    EXPECT_EQ(LeEnderecosDownload(pasta).chavePublica, novaChave);
    EXPECT_EQ(DescriptografaTexto(LeDadosConexao(pasta).hostA), "192.168.0.9");
    EXPECT_EQ(Nomes(pasta), (std::set<std::string>{"Conexao.ini", "DADOS.FRM", "ServicoCep.ini"}));
}

TEST_F(PreparaPastaSistemaTest, SemProvisionamentoSoAPastaEABase) {
    PastaTemporaria vazia;
    const PreparoPasta preparo = PreparaPastaSistema(pasta, vazia.Pasta());
    EXPECT_EQ(preparo.provisionamento, "");
    EXPECT_EQ(Nomes(pasta), (std::set<std::string>{"DADOS.FRM"}));
    // With false as the third argument, a fresh folder is made without the base, so no DADOS.FRM
    // appears in it.
    EXPECT_FALSE(PreparaPastaSistema(pasta + "outra/", vazia.Pasta(), false).baseInstalada);
    EXPECT_FALSE(fs::exists(pasta + "outra/DADOS.FRM"));
}

// One way to spoil the provisioning. nome becomes the test name suffix, arquivo is the file the
// error must name, estraga edits the etc folder, and motivo is the expected reason text.
struct CasoProvisionamentoInvalido {
    const char* nome;
    const char* arquivo;
    std::function<void(const std::string& etc)> estraga;
    const char* motivo;
};

class ProvisionamentoInvalido : public PreparaPastaSistemaTest,
                                public ::testing::WithParamInterface<CasoProvisionamentoInvalido> {};

// A bad file is named with its path and why; nothing at all is copied, not even the good files.
TEST_P(ProvisionamentoInvalido, DizOArquivoENadaECopiado) {
    // The provisioning is spoiled before the first call, so the user folder does not exist yet.
    GetParam().estraga(etc.Pasta());
    try {
        PreparaPastaSistema(pasta, etc.Pasta());
        // Reaching this line means the spoiled provisioning was accepted.
        FAIL() << "aceito";
    } catch (const ErroSisrep& erro) {
        // Expected form: "Arquivo " + the file's full path in etc + " inválido: " + the case's
        // reason.
        EXPECT_EQ(std::string(erro.what()),
                  "Arquivo " + etc.Pasta() + GetParam().arquivo + " inválido: " + GetParam().motivo);
    }
    // Nomes throws on a missing folder, so this also requires the failed call to leave the folder
    // created and empty. The streamed first name is only built when the check fails, that is, when
    // the set has an entry.
    EXPECT_TRUE(Nomes(pasta).empty()) << *Nomes(pasta).begin();
}

// Replaces the first occurrence of de with para in a text file. ASSERT_NE returns only from this
// helper, so the test goes on with the file unchanged and a fatal failure recorded.
void Substitui(const std::string& arquivo, const std::string& de, const std::string& para) {
    std::ifstream entrada(arquivo);
    std::string texto{std::istreambuf_iterator<char>(entrada), std::istreambuf_iterator<char>()};
    const auto posicao = texto.find(de);
    ASSERT_NE(posicao, std::string::npos) << de;
    texto.replace(posicao, de.size(), para);
    // trunc rewrites the whole file with the edited text.
    std::ofstream(arquivo, std::ios::trunc) << texto;
}

// Each case's nome becomes its test name, so the names must be unique and use only letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(
    Casos, ProvisionamentoInvalido,
    ::testing::Values(
        CasoProvisionamentoInvalido{"ValorEmClaro", "Conexao.ini",
                                    [](const std::string& etc) {
                                        // The encrypted HostA value becomes plain text, which
                                        // cannot be deciphered.
                                        Substitui(etc + "Conexao.ini",
                                                  "HostA = " + CriptografaTexto("10.0.0.5"),
                                                  "HostA = 10.0.0.5");
                                    },
                                    "o valor HostA da seção [Servidor] não pôde ser decifrado (grave o "
                                    "arquivo com sisrep-cli configurar)."},
        CasoProvisionamentoInvalido{"FaltaUsuario", "Conexao.ini",
                                    [](const std::string& etc) {
                                        // The empty replacement drops the Usuario key together
                                        // with its value.
                                        Substitui(etc + "Conexao.ini", "Usuario = " + CriptografaTexto("rep"),
                                                  "");
                                    },
                                    "Arquivo Conexao.ini incompleto: falta o valor Usuario."},
        CasoProvisionamentoInvalido{"PortaQueNaoEPorta", "Conexao.ini",
                                    [](const std::string& etc) {
                                        // The value is still encrypted, so it deciphers, but to
                                        // text that is not a number from 1 to 65535.
                                        Substitui(etc + "Conexao.ini", "PortaA = " + CriptografaTexto("8080"),
                                                  "PortaA = " + CriptografaTexto("80a"));
                                    },
                                    "o valor PortaA não é uma porta (1 a 65535)."},
        CasoProvisionamentoInvalido{"PastaNoLugarDoArquivo", "Conexao.ini",
                                    [](const std::string& etc) {
                                        // A folder now has the file's name, so the check fails on
                                        // the kind of entry rather than on its contents.
                                        fs::remove(etc + "Conexao.ini");
                                        fs::create_directory(etc + "Conexao.ini");
                                    },
                                    "não é um arquivo."},
        CasoProvisionamentoInvalido{
            "CepCortado", "ServicoCep.ini",
            [](const std::string& etc) { Substitui(etc + "ServicoCep.ini", "Endereco = ", "Endereco = 4"); },
            "o valor Endereco da seção [ServicoCep] não pôde ser decifrado (grave "
            "o arquivo com sisrep-cli configurar)."},
        CasoProvisionamentoInvalido{"ChaveQueNaoEChave", "atualizacao.pub",
                                    [](const std::string& etc) {
                                        // Three characters in place of the 64 hexadecimal digits
                                        // the reason asks for.
                                        std::ofstream(etc + "atualizacao.pub", std::ios::trunc) << "abc\n";
                                    },
                                    "não contém uma chave pública (64 dígitos hexadecimais)."}),
    [](const auto& caso) { return std::string(caso.param.nome); });

TEST_F(PreparaPastaSistemaTest, PastaQueNaoPodeSerCriadaDizOndeEPorque) {
    // A plain file named .local under home sits exactly where the first folder to be created must
    // go.
    std::ofstream(home.Arquivo(".local")) << "um arquivo no caminho";
    try {
        PreparaPastaSistema(pasta, etc.Pasta());
        FAIL() << "criada";
    } catch (const ErroSisrep& erro) {
        EXPECT_EQ(std::string(erro.what()), "Não foi possível criar a pasta do sistema " + pasta +
                                                ": há um arquivo com esse nome no caminho.");
    }
}

// CopiaDoUsuario returns the program's path only when the file exists, has an execute bit, and the
// package version record matches the version passed in; every other row expects an empty string.
TEST(CopiaDoUsuario, SoACopiaInstaladaSobreEstaVersaoDoPacote) {
    struct Caso {
        const char* nome;
        bool copia;
        bool executavel;
        const char* versaoPacote; // nullptr: no record
        bool escolhida;
    };
    const Caso casos[] = {
        {"atualizada sobre esta versão", true, true, kVersaoSistema, true},
        {"sem cópia", false, false, kVersaoSistema, false},
        {"pacote mais novo instalado depois", true, true, "1.01.020", false},
        {"sem registro", true, true, nullptr, false},
        {"sem o bit de execução", true, false, kVersaoSistema, false},
    };
    for (const Caso& caso : casos) {
        PastaTemporaria pasta;
        if (caso.copia) {
            // ofstream creates the file with mode 0666 minus the umask, which has no execute bit,
            // so only the executavel rows get one.
            std::ofstream(pasta.Arquivo("sisrep")) << "#!/bin/sh\n";
            if (caso.executavel)
                fs::permissions(pasta.Arquivo("sisrep"), fs::perms::owner_all);
        }
        if (caso.versaoPacote)
            std::ofstream(pasta.Arquivo(kArquivoVersaoPacote)) << caso.versaoPacote << "\n";
        // nome labels the failing row in the output.
        EXPECT_EQ(CopiaDoUsuario(pasta.Pasta(), "sisrep", kVersaoSistema),
                  caso.escolhida ? pasta.Arquivo("sisrep") : "")
            << caso.nome;
    }
}

TEST(LocalAtualizacao, OPacoteAtualizaACopiaDoUsuarioOCompiladoASuaPasta) {
    PastaTemporaria raiz;
    // Fake root with usr/bin and usr/share/sisrep; the marker file under share is what the
    // installed layout has and the build layout lacks.
    fs::create_directories(raiz.Caminho() / "usr/bin");
    fs::create_directories(raiz.Caminho() / "usr/share/sisrep");
    std::ofstream(raiz.Arquivo("usr/share/sisrep/pasta-do-usuario")) << "pacote\n";

    ParametrosAtualizacaoAplicacao instalado;
    // The user folder is given without a trailing slash and comes back with one; programa is the
    // executable's file name.
    DefineLocalAtualizacao(instalado, raiz.Arquivo("usr/bin/sisrep"), "/home/r/.local/share/sisrep");
    EXPECT_EQ(instalado.pastaPrograma, "/home/r/.local/share/sisrep/");
    EXPECT_EQ(instalado.programa, "sisrep");
    EXPECT_EQ(instalado.versaoPacote, kVersaoSistema);

    ParametrosAtualizacaoAplicacao compilado;
    // Under build/bin there is no share/sisrep marker, so the executable's own folder is used, the
    // given user folder is ignored, and no package version is set.
    DefineLocalAtualizacao(compilado, raiz.Arquivo("build/bin/sisrep"), "/demo/programa/");
    EXPECT_EQ(compilado.pastaPrograma, raiz.Pasta() + "build/bin/");
    EXPECT_EQ(compilado.versaoPacote, "");
}

} // namespace
} // namespace sisrep::test
