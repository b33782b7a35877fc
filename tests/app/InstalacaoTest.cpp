// The programs as the package installs them (`usr/bin/` with the package's mark), run as child
// processes with a fresh HOME: the user's folder is prepared, a self-update survives the restart,
// and a package installed afterwards takes over.
#include "ArquivosDownload.h"
#include "app/ReiniciaPrograma.h"
#include "common/AssinaturaPacote.h"
#include "common/PastaSistema.h"
#include "common/SessaoSistema.h"
#include "common/TCriptografa.h"
#include "server/DadosConexao.h"
#include "support/PacoteZip.h"
#include "support/PastaTemporaria.h"
#include "support/Processo.h"
#include "sync/AtualizaAplicacao.h"

#include "../server/ServidorDeTeste.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace sisrep::test {
namespace {

class ProgressoMudo : public Progresso {};

/// Links (or copies) a built program into the installed tree.
void Instala(const std::string& programa, const fs::path& destino) {
    std::error_code erro;
    fs::create_hard_link(programa, destino, erro);
    if (erro)
        fs::copy_file(programa, destino);
}

class InstalacaoTest : public ::testing::Test {
public:
    InstalacaoTest() {
        fs::create_directories(raiz.Caminho() / "usr/bin");
        fs::create_directories(raiz.Caminho() / "usr/share/sisrep");
        std::ofstream(raiz.Arquivo("usr/share/sisrep/pasta-do-usuario")) << "pacote\n";
        Instala(SISREP_PROGRAMA, raiz.Caminho() / "usr/bin/sisrep");
        Instala(SISREP_CLI, raiz.Caminho() / "usr/bin/sisrep-cli");
        DadosConexao dados = DadosConexaoPadrao();
        dados.hostA = dados.hostB = CriptografaTexto("10.0.0.5");
        GravaDadosConexao(etc.Pasta(), dados);
        servidor.Http().ServeArquivos(arquivos);
    }

    ResultadoProcesso Executa(const std::string& programa, const std::vector<std::string>& argumentos) {
        return ExecutaProcesso(raiz.Arquivo("usr/bin/" + programa), argumentos,
                               {{"HOME", home.Pasta()},
                                {"XDG_DATA_HOME", std::nullopt},
                                {"SISREP_PASTA", std::nullopt},
                                {"SISREP_PROVISIONAMENTO", etc.Pasta()},
                                {"DISPLAY", std::nullopt},
                                {"WAYLAND_DISPLAY", std::nullopt},
                                {"QT_QPA_PLATFORM", std::nullopt}});
    }

    /// The self-update as the installed sisrep-cli would run it, from a package zipped without Unix
    /// permissions whose programs say who they are.
    void AtualizaPeloPrograma() {
        const std::string copia = "#!/bin/sh\necho \"copia $SISREP_PASTA $*\"\n";
        CriaPacoteZip(downloads.Arquivo(kPacoteAtualizacaoPadrao),
                      {{"sisrep", copia, false, false, true}, {"sisrep-cli", copia, false, false, true}});
        std::ofstream(downloads.Arquivo(std::string(kPacoteAtualizacaoPadrao) + ".sig"))
            << AssinaArquivo(downloads.Arquivo(kPacoteAtualizacaoPadrao), chaves.secreta);
        ParametrosAtualizacaoAplicacao p;
        DefineLocalAtualizacao(p, raiz.Arquivo("usr/bin/sisrep-cli"), pasta);
        p.enderecos.atualizacao = p.enderecos.atualizacaoAlternativa =
            "http://127.0.0.1:" + std::to_string(servidor.Porta()) + "/downloads/";
        p.enderecos.pacoteAtualizacao = kPacoteAtualizacaoPadrao;
        p.enderecos.chavePublica = chaves.publica;
        ProgressoMudo progresso;
        ASSERT_EQ(AtualizaAplicacao(p, progresso).MensagemErro, "");
    }

    PastaTemporaria raiz;
    PastaTemporaria home;
    PastaTemporaria etc;
    PastaTemporaria downloads;
    std::string pasta = home.Pasta() + ".local/share/sisrep/";
    servidor::ArquivosDownload arquivos{downloads.Pasta()};
    ServidorDeTeste servidor{10};
    ParChavesAssinatura chaves = GeraParChavesAssinatura();
};

TEST_F(InstalacaoTest, PrimeiroInicioAtualizacaoQueSobreviveEPacoteNovoQueAssume) {
    const auto primeiro = Executa("sisrep-cli", {"pedidos"});
    ASSERT_EQ(primeiro.codigo, 0) << primeiro.erro;
    EXPECT_TRUE(fs::is_regular_file(pasta + "DADOS.FRM"));
    EXPECT_EQ(DescriptografaTexto(LeDadosConexao(pasta).hostA), "10.0.0.5");

    // Updated by the program: the next start of either program runs the user's copy.
    AtualizaPeloPrograma();
    EXPECT_EQ(Executa("sisrep-cli", {"pedidos", "--status", "Aberto"}).saida,
              "copia " + pasta + " pedidos --status Aberto\n");
    const auto janela = Executa("sisrep", {});
    EXPECT_EQ(janela.saida, "copia " + pasta + " \n") << janela.erro;
    EXPECT_TRUE(fs::exists(raiz.Arquivo("usr/bin/sisrep-cli")));

    // The copy went over another version of the package than the one installed now: the package's
    // own program runs, and the copy stays where it is.
    std::ofstream(pasta + kArquivoVersaoPacote, std::ios::trunc) << "1.01.020\n";
    const auto pacoteNovo = Executa("sisrep-cli", {"pedidos"});
    EXPECT_EQ(pacoteNovo.codigo, 0) << pacoteNovo.erro;
    EXPECT_EQ(pacoteNovo.saida, primeiro.saida);
    EXPECT_TRUE(fs::exists(pasta + "sisrep-cli"));
}

TEST_F(InstalacaoTest, ProvisionamentoInvalidoParaOInicioComOCaminho) {
    std::ofstream(etc.Arquivo("ServicoCep.ini")) << "[ServicoCep]\nEndereco = http://cep\n";
    const auto resultado = Executa("sisrep-cli", {"pedidos"});
    EXPECT_EQ(resultado.codigo, 1);
    EXPECT_EQ(resultado.erro, "Erro: Arquivo " + etc.Pasta() +
                                  "ServicoCep.ini inválido: o valor Endereco da seção [ServicoCep] não pôde "
                                  "ser decifrado (grave o arquivo com sisrep-cli configurar).\n");
    EXPECT_FALSE(fs::exists(pasta + "Conexao.ini"));
    EXPECT_FALSE(fs::exists(pasta + "DADOS.FRM"));

    // Commands that need no folder do not prepare one.
    EXPECT_EQ(Executa("sisrep-cli", {"validar", "cpf", "111.444.777-35"}).codigo, 0);
    EXPECT_EQ(Executa("sisrep-cli", {"--versao"}).saida, std::string("sisrep-cli ") + kVersaoSistema + "\n");
    EXPECT_EQ(Executa("sisrep", {"--versao"}).saida, std::string("sisrep ") + kVersaoSistema + "\n");
}

} // namespace
} // namespace sisrep::test
