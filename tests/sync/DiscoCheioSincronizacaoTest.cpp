/*
 * Runs a whole synchronization on a disk that fills up partway and checks what it leaves behind. A
 * first run with room records the tables after a whole run and how much the file grows. A copy of
 * the file taken before that run is then placed on a size-limited disk and partly filled. The run
 * there must fail with the Portuguese message, keep the stamp, leave a sound file and leave every
 * received table either as before or as after a whole run. Once the disk is emptied, a new run
 * must succeed and match the reference.
 */
#include "SincronizacaoDeTeste.h"
#include "support/DiscoLimitado.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace sisrep {
namespace {

namespace fs = std::filesystem;

using FotoTabelas = std::map<std::string, std::vector<std::string>>;

// Takes a snapshot of each received table, passing three columns to test::Conteudo.
FotoTabelas FotoDe(Conexao& banco) {
    FotoTabelas foto;
    for (const auto& tabela : test::TabelasRecebidas())
        foto[tabela] =
            test::Conteudo(banco, tabela, {"CONTADOR", "TEM_ESTOQUE_PADRAO", "TEM_ESTOQUE_FILIAL"});
    return foto;
}

class DiscoCheioSincronizacaoTest : public test::SincronizacaoTeste {};

// A run on a folder whose disk fills up: the step that meets the full disk says so in Portuguese and
// rolls back, every table is as before the run or as after a whole one, the stamp stays, the file is
// sound, and the next run with room completes.
TEST_F(DiscoCheioSincronizacaoTest, FalhaEmPortuguesSemEstragarNadaEAProximaCompleta) {
    // The file is copied before any run, so the limited disk starts from the same content.
    const std::string copiaAntes = pasta.Arquivo("antes.FRM");
    fs::copy_file(pasta.Arquivo("DADOS.FRM"), copiaAntes);
    const auto tamanhoAntes = fs::file_size(copiaAntes);
    const FotoTabelas antes = Foto();

    // What a whole run leaves, and how much the file grows with it.
    const auto referencia = Executa();
    ASSERT_TRUE(referencia.sucesso) << progresso.Texto();
    const FotoTabelas depois = Foto();
    const auto crescimento = fs::file_size(pasta.Arquivo("DADOS.FRM")) - tamanhoAntes;
    // The growth must be at least 64 KiB, or filling the disk would prove nothing.
    ASSERT_GT(crescimento, 64u * 1024) << "a carga precisa ocupar o disco para o teste valer";

    // With a growth of 1 MiB, for example, the disk allows the starting size plus 4 MiB, and half
    // a MiB is then filled.
    test::DiscoLimitado disco(tamanhoAntes + 4 * crescimento);
    const std::string caminho = disco.Arquivo("DADOS.FRM");
    fs::copy_file(copiaAntes, caminho);
    disco.Enche(crescimento / 2);

    auto parametros = Parametros();
    parametros.caminhoBanco = caminho;
    progresso = test::ProgressoGravado();
    const auto cheio = AtualizaTabelasSistema(parametros, progresso);
    EXPECT_TRUE(cheio.falhaAtualizacao);
    EXPECT_FALSE(cheio.sucesso);
    EXPECT_TRUE(progresso.Contem("Espaço em disco insuficiente na pasta " + disco.Pasta() +
                                 ": libere espaço e tente novamente."))
        << progresso.Texto();
    EXPECT_TRUE(progresso.Contem("Detalhe: SQLite: database or disk is full")) << progresso.Texto();
    // The raw SQLite text may only appear in the detail line, never in the main message.
    for (const auto& linha : progresso.linhas) {
        if (linha.find("disk is full") != std::string::npos) {
            EXPECT_TRUE(linha.starts_with("Detalhe: ")) << "o texto do SQLite só no detalhe: " << linha;
        }
    }

    {
        Conexao banco(caminho);
        // Exactly one TB_USUARIO row still has an empty stamp, so the failed run did not advance
        // it.
        EXPECT_EQ(banco.ConsultaInteiro(
                      "SELECT COUNT(*) FROM TB_USUARIO WHERE ATUALIZACAO IS NULL OR ATUALIZACAO = ''"),
                  1)
            << "o carimbo não anda";
        auto integridade = banco.Prepara("PRAGMA integrity_check");
        ASSERT_TRUE(integridade.Proxima());
        EXPECT_EQ(integridade.TextoColuna(0), "ok");
        const FotoTabelas agora = FotoDe(banco);
        std::size_t novas = 0;
        for (const auto& [tabela, linhas] : agora) {
            EXPECT_TRUE(linhas == antes.at(tabela) || linhas == depois.at(tabela))
                << tabela << " ficou pela metade";
            // Counts the tables that ended as after a whole run. If every table had done so, the
            // disk would never have filled.
            novas += linhas == depois.at(tabela) && linhas != antes.at(tabela);
        }
        EXPECT_LT(novas, agora.size()) << "alguma tabela devia ter ficado como antes";
    }

    // The same parameters run again on the same file, now with room, and the tables must match the
    // reference run.
    disco.Esvazia();
    progresso = test::ProgressoGravado();
    const auto comEspaco = AtualizaTabelasSistema(parametros, progresso);
    EXPECT_TRUE(comEspaco.sucesso) << progresso.Texto();
    Conexao banco(caminho);
    EXPECT_EQ(banco.ConsultaInteiro("SELECT COUNT(*) FROM TB_USUARIO WHERE ATUALIZACAO <> ''"), 1);
    EXPECT_EQ(test::SincronizacaoTeste::Diferencas(FotoDe(banco), depois), "");
}

} // namespace
} // namespace sisrep
