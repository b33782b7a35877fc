/*
 * Tests for TdmDataModule::Cria, which opens DADOS.FRM in a folder, compacts it, migrates its
 * schema version step by step up to 81 and leaves the connection open for FDConnection. Each test
 * builds a database at a chosen version with CriaBaseNaVersao and sometimes adds a marker user
 * row. It then runs Cria and checks the returned result: situacao, the versions before and after,
 * warnings and compaction messages. Some tests trace the SQL Cria sends through DefineRastreio.
 * Others reopen the file afterwards to check which migration steps stayed committed and that the
 * data survived.
 */
#include "database/TdmDataModule.h"

#include "BaseDeTeste.h"
#include "DescricaoEsquema.h"
#include "common/Erro.h"
#include "common/Sistema.h"
#include "database/PassosMigracao.h"
#include "support/BancoAtual.h"
#include "support/DiscoLimitado.h"
#include "support/PastaTemporaria.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <filesystem>
#include <fstream>

namespace sisrep {
namespace {

using test::CriaBaseNaVersao;
using test::PastaTemporaria;
using test::TextoConsulta;

// Timestamp stored in TB_USUARIO.ATUALIZACAO: it stays untouched when no step runs (the 81/90
// test) and reads back empty after steps 79 to 81 (the 78 test).
constexpr const char* kCarimbo = "01/02/2024 10:00:00";

// Inserts user 7 'Vendedor' with kCarimbo as a marker row whose survival the tests check after
// compaction, migration or a failed step.
void GravaUsuario(Conexao& conexao) {
    conexao.Executa(
        std::string("INSERT INTO TB_USUARIO (CODIGO, NOME, ATUALIZACAO) VALUES (7, 'Vendedor', '") +
        kCarimbo + "')");
}

// Substring search over the traced SQL: true as soon as one command contains trecho, false for an
// empty list.
bool Contem(const std::vector<std::string>& comandos, std::string_view trecho) {
    for (const auto& comando : comandos)
        if (comando.find(trecho) != std::string::npos)
            return true;
    return false;
}

// With no database file, Cria throws rather than returning a result, and it creates neither the
// file nor a connection.
TEST(TdmDataModuleTest, SemDadosFrmFalhaComAMensagemDeSuporteSemCriarArquivo) {
    PastaTemporaria pasta;
    TdmDataModule modulo(pasta.Pasta());
    try {
        modulo.Cria();
        ADD_FAILURE() << "deveria falhar sem DADOS.FRM";
    } catch (const ErroSisrep& erro) {
        EXPECT_STREQ(erro.what(),
                     "Não foi possível localizar a base de dados. Favor entrar em contato com o suporte.");
    }
    EXPECT_FALSE(std::filesystem::exists(pasta.Arquivo("DADOS.FRM")));
    EXPECT_FALSE(modulo.Conectado());
}

TEST(TdmDataModuleTest, CompactacaoQueFalhaPedeReparoSemMexerNoArquivo) {
    PastaTemporaria pasta;
    // 4096 bytes of one repeated byte, so the file exists but the compaction reports it as not a
    // database.
    const std::string lixo(4096, '\x5a');
    {
        std::ofstream arquivo(pasta.Arquivo("DADOS.FRM"), std::ios::binary);
        arquivo << lixo;
    }
    TdmDataModule modulo(pasta.Pasta());
    // A failed compaction comes back as a result, not an exception: situacao CompactacaoFalhou,
    // with the SQLite message in erroCompactacao.
    const auto resultado = modulo.Cria();
    EXPECT_EQ(resultado.situacao, SituacaoModulo::CompactacaoFalhou);
    EXPECT_NE(resultado.erroCompactacao.find("not a database"), std::string::npos)
        << resultado.erroCompactacao;
    EXPECT_FALSE(modulo.Conectado());
    // FDConnection throws while the module is not connected.
    EXPECT_THROW(modulo.FDConnection(), ErroSisrep);
    // The file must read back byte for byte: a failed compaction triggers no repair and no
    // rewrite.
    std::ifstream arquivo(pasta.Arquivo("DADOS.FRM"), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(arquivo), {}), lixo);
}

// Reads the whole file as raw bytes so that a before/after comparison shows any rewrite.
std::string LeArquivo(const std::string& caminho) {
    std::ifstream arquivo(caminho, std::ios::binary);
    return {std::istreambuf_iterator<char>(arquivo), {}};
}

// VACUUM writes a whole second copy: on a disk without that room it fails, and a sound file must not
// be taken for a damaged one. The module opens it as it is and says why it was not compacted.
TEST(TdmDataModuleTest, CompactacaoSemEspacoSoAvisaEAbreABase) {
    // A folder that holds at most 24 × 1024 × 1024 = 25165824 bytes.
    test::DiscoLimitado disco(24 * 1024 * 1024);
    const std::string caminho = test::CopiaBancoAtual(disco.Pasta());
    {
        // Free pages give VACUUM something to do, and its copy something to fill.
        Conexao conexao(caminho);
        Transacao transacao(conexao);
        conexao.Executa("CREATE TABLE TB_TEMPORARIA (TEXTO TEXT)");
        auto insere = conexao.Prepara("INSERT INTO TB_TEMPORARIA VALUES (?)");
        // 400 rows of 4000 bytes, about 1.6 MB, which the DELETE then turns into free pages inside
        // the file.
        for (int i = 0; i < 400; ++i)
            insere.Texto(1, std::string(4000, 'x')).Executa();
        conexao.Executa("DELETE FROM TB_TEMPORARIA");
        GravaUsuario(conexao);
        transacao.Confirma();
    }
    const std::string antes = LeArquivo(caminho);
    // VACUUM's rollback journal, beside the file, has no room to hold the pages it rewrites.
    disco.Enche(64 * 1024);
    TdmDataModule modulo(disco.Pasta());
    const auto resultado = modulo.Cria();

    EXPECT_EQ(resultado.situacao, SituacaoModulo::Pronto);
    // The warning names the folder that lacks space, and Cria still ends as Pronto.
    EXPECT_EQ(resultado.avisoCompactacao,
              "A base de dados não foi compactada nesta abertura; o sistema continua normalmente. "
              "Espaço em disco insuficiente na pasta " +
                  disco.Pasta() + ": libere espaço e tente novamente.");
    EXPECT_NE(resultado.erroCompactacao.find("database or disk is full"), std::string::npos)
        << resultado.erroCompactacao;
    ASSERT_TRUE(modulo.Conectado());
    EXPECT_EQ(modulo.FDConnection().ConsultaInteiro("SELECT COUNT(*) FROM TB_USUARIO WHERE CODIGO = 7"), 1);
    EXPECT_EQ(LeArquivo(caminho), antes) << "nada reparado nem reescrito";
    // No DADOS.FRM.BAK copy is made when compaction only warns.
    EXPECT_FALSE(std::filesystem::exists(disco.Arquivo("DADOS.FRM.BAK")));

    // The command line goes on as the program does: a warning, and the version (another process: only
    // on a real small disk).
    if (!disco.Montado())
        return;
    // Runs the real command-line program on the same full disk; success means exit code 0, the
    // warning on stderr and version 81 on stdout.
    const auto comando = ExecutaPrograma({SISREP_CLI, "--pasta", disco.Pasta(), "banco", "atualizar"});
    EXPECT_EQ(comando.codigoSaida, 0) << comando.Erros;
    EXPECT_NE(comando.Erros.find("Aviso: A base de dados não foi compactada nesta abertura"),
              std::string::npos)
        << comando.Erros;
    EXPECT_NE(comando.Saida.find("Versão do banco de dados: 81"), std::string::npos) << comando.Saida;
}

// The full migration from 1 to 81 yields no warnings and no transaction left open on the
// connection.
TEST(TdmDataModuleTest, DaVersao1ChegaA81EDeixaAConexaoAberta) {
    PastaTemporaria pasta;
    CriaBaseNaVersao(pasta.Arquivo("DADOS.FRM"), 1);
    TdmDataModule modulo(pasta.Pasta());
    const auto resultado = modulo.Cria();
    EXPECT_EQ(resultado.situacao, SituacaoModulo::Pronto);
    EXPECT_EQ(resultado.versaoAnterior, 1);
    EXPECT_EQ(resultado.versaoFinal, 81);
    EXPECT_TRUE(resultado.avisos.empty());
    ASSERT_TRUE(modulo.Conectado());
    EXPECT_FALSE(modulo.FDConnection().EmTransacao());
    EXPECT_EQ(modulo.FDConnection().VersaoEsquema(), 81);
}

// A file at the current version, or one written by a newer program, is only compacted and opened.
TEST(TdmDataModuleTest, VersaoAtualOuMaiorNaoRodaPassoNemGravaVersao) {
    // 81 is the current version and 90 is newer than any step; both must stay as they are.
    for (const int versao : {81, 90}) {
        SCOPED_TRACE(versao);
        PastaTemporaria pasta;
        // The schema is built at 81, and only the stored version number is then overwritten with
        // versao.
        CriaBaseNaVersao(pasta.Arquivo("DADOS.FRM"), 81);
        {
            Conexao conexao(pasta.Arquivo("DADOS.FRM"));
            GravaUsuario(conexao);
            conexao.GravaVersaoEsquema(versao);
        }
        TdmDataModule modulo(pasta.Pasta());
        std::vector<std::string> comandos;
        modulo.DefineRastreio([&comandos](std::string_view sql) { comandos.emplace_back(sql); });
        const auto resultado = modulo.Cria();
        EXPECT_EQ(resultado.versaoAnterior, versao);
        EXPECT_EQ(resultado.versaoFinal, versao);
        // The only traced statements allowed are the transaction around the check and the reading
        // of user_version: no migration SQL and no version write.
        for (const auto& comando : comandos)
            EXPECT_TRUE(comando == "BEGIN" || comando == "COMMIT" || comando == "PRAGMA user_version")
                << comando;
        EXPECT_EQ(TextoConsulta(modulo.FDConnection(), "SELECT ATUALIZACAO FROM TB_USUARIO"), kCarimbo);
        EXPECT_EQ(modulo.FDConnection().VersaoEsquema(), versao);
    }
}

// Clients include a duplicated code 500, and orders include one with no client (200), one with
// neither a client nor a name (300) and one not in 'Aberto' status (4).
TEST(TdmDataModuleTest, DaVersao78RodaSo79A81EEnfileiraOsPedidosAbertos) {
    PastaTemporaria pasta;
    CriaBaseNaVersao(pasta.Arquivo("DADOS.FRM"), 78);
    {
        Conexao conexao(pasta.Arquivo("DADOS.FRM"));
        GravaUsuario(conexao);
        conexao.Executa(R"(
            INSERT INTO TB_CLIENTE (CODIGO, RAZAO) VALUES ('100', 'Auto Peças Silva Ltda');
            INSERT INTO TB_CLIENTE (CODIGO, RAZAO) VALUES ('500', 'Primeiro cadastro');
            INSERT INTO TB_CLIENTE (CODIGO, RAZAO) VALUES ('500', 'Cadastro repetido');
            INSERT INTO TB_PEDIDO (IDPEDIDO, CODIGOCLIENTE, VALOR, STATUS_PEDIDO, RAZAO)
                VALUES (1, '100', 250.5, 'Aberto', 'Nome no pedido');
            INSERT INTO TB_PEDIDO (IDPEDIDO, CODIGOCLIENTE, VALOR, STATUS_PEDIDO, RAZAO)
                VALUES (2, '200', 80, 'Aberto', 'Oficina do Zé');
            INSERT INTO TB_PEDIDO (IDPEDIDO, CODIGOCLIENTE, VALOR, STATUS_PEDIDO) VALUES (3, '300', 10, 'Aberto');
            INSERT INTO TB_PEDIDO (IDPEDIDO, CODIGOCLIENTE, VALOR, STATUS_PEDIDO) VALUES (4, '100', 99, 'Transmitido');
            INSERT INTO TB_PEDIDO (IDPEDIDO, CODIGOCLIENTE, VALOR, STATUS_PEDIDO) VALUES (5, '500', 5, 'Aberto');
        )");
    }
    TdmDataModule modulo(pasta.Pasta());
    std::vector<std::string> comandos;
    modulo.DefineRastreio([&comandos](std::string_view sql) { comandos.emplace_back(sql); });
    const auto resultado = modulo.Cria();
    EXPECT_EQ(resultado.versaoAnterior, 78);
    EXPECT_EQ(resultado.versaoFinal, 81);

    // Steps up to 78 add columns; none of them may run again.
    EXPECT_FALSE(Contem(comandos, "ALTER TABLE"));
    EXPECT_TRUE(Contem(comandos, "CREATE TABLE TB_PEDIDOSABERTO"));
    EXPECT_TRUE(Contem(comandos, "PRAGMA user_version = 81"));

    Conexao& conexao = modulo.FDConnection();
    Comando fila =
        conexao.Prepara("SELECT IDPEDIDO, CODIGOCLIENTE, VALORPEDIDO, NOMECLIENTE, IDINTERNO, ENVIADO, "
                        "TIPOATUALIZACAO FROM TB_PEDIDOSABERTO ORDER BY IDPEDIDO");
    std::vector<std::string> linhas;
    while (fila.Proxima())
        linhas.push_back(fmt::format("{}|{}|{}|{}|{}|{}|{}", fila.InteiroColuna(0), fila.TextoColuna(1),
                                     fila.RealColuna(2), fila.TextoColuna(3), fila.InteiroColuna(4),
                                     fila.TextoColuna(5), fila.TextoColuna(6)));
    // Only 'Aberto' orders are queued, so 4 is missing. The client's RAZAO takes precedence over
    // the order's (order 1), and the order's name fills in when no client exists (order 2). With
    // neither, the name is empty (order 3), and for the duplicated code the first registered
    // client wins (order 5). Every row starts with IDINTERNO 0, ENVIADO 'N' and TIPOATUALIZACAO
    // 'A'.
    EXPECT_EQ(linhas, (std::vector<std::string>{
                          "1|100|250.5|Auto Peças Silva Ltda|0|N|A",
                          "2|200|80|Oficina do Zé|0|N|A",
                          "3|300|10||0|N|A",
                          "5|500|5|Primeiro cadastro|0|N|A",
                      }));
    // Three triggers exist in the schema once the migration to 81 is done.
    EXPECT_EQ(conexao.ConsultaInteiro("SELECT COUNT(*) FROM sqlite_master WHERE type = 'trigger'"), 3);
    EXPECT_EQ(TextoConsulta(conexao, "SELECT ATUALIZACAO FROM TB_USUARIO"), "");
}

// Starting at 45, steps 46 to 49 commit and step 50 fails on the column planted below.
TEST(TdmDataModuleTest, PassoQueFalhaDesfazSoOPassoEOInicioSeguinteCompleta) {
    PastaTemporaria pasta;
    const std::string caminho = pasta.Arquivo("DADOS.FRM");
    CriaBaseNaVersao(caminho, 45);
    {
        Conexao conexao(caminho);
        GravaUsuario(conexao);
        // Step 50 adds this column; finding it already there makes the step fail.
        conexao.Executa("ALTER TABLE TB_CLIENTE ADD NUMERO_TABELA INTEGER");
    }
    TdmDataModule modulo(pasta.Pasta());
    try {
        modulo.Cria();
        ADD_FAILURE() << "o passo 50 deveria falhar";
    } catch (const ErroSisrep& erro) {
        // The message carries SQLite's error text, and detalhe() holds the exact statement that
        // failed.
        EXPECT_STREQ(erro.what(),
                     "Ocorreu o seguinte erro ao tentar comunicar com o banco de dados: duplicate "
                     "column name: NUMERO_TABELA");
        EXPECT_EQ(erro.detalhe(), "ALTER TABLE TB_CLIENTE ADD NUMERO_TABELA INTEGER");
    }
    EXPECT_FALSE(modulo.Conectado());
    Conexao conexao(caminho);
    // Version 49 shows that each step commits on its own: the rollback reaches only step 50.
    EXPECT_EQ(conexao.VersaoEsquema(), 49) << "os passos inteiros antes da falha ficam";
    // TB_PRAZOSCLIENTE was created by one of the committed steps 46 to 49 and is kept.
    EXPECT_EQ(conexao.ConsultaInteiro("SELECT COUNT(*) FROM sqlite_master WHERE name = 'TB_PRAZOSCLIENTE'"),
              1);
    EXPECT_EQ(TextoConsulta(conexao, "SELECT NOME FROM TB_USUARIO"), "Vendedor");
}

// A fault at any point of a step, even after its last statement, takes back the whole step and its
// version; the file opens with its data and the next start completes the migration.
TEST(TdmDataModuleTest, FalhaEmQualquerPassoDeixaAVersaoAnteriorEONovoInicioCompleta) {
    // Each listed step is made to fail by a callback that AplicaPassos receives and calls with the
    // step number; it throws only when atual equals passo.
    for (const int passo : {2, 38, 39, 40, 50, 79, 81}) {
        SCOPED_TRACE(passo);
        PastaTemporaria pasta;
        const std::string caminho = pasta.Arquivo("DADOS.FRM");
        CriaBaseNaVersao(caminho, passo - 1);
        test::DescricaoEsquema antes;
        {
            Conexao conexao(caminho);
            GravaUsuario(conexao);
            conexao.Executa("INSERT INTO TB_PRODUTO (CODIGO, DESCRICAO) VALUES ('100001', 'FILTRO DE AR')");
            // Snapshot of the schema before the failing step, compared with the reopened file
            // below.
            antes = test::DescreveBanco(conexao);
            EXPECT_THROW(AplicaPassos(conexao, passo - 1, {}, kVersaoAtual,
                                      [passo](int atual) {
                                          if (atual == passo)
                                              throw ErroSisrep("falha injetada");
                                      }),
                         ErroSisrep);
        }
        {
            Conexao conexao(caminho);
            // Stored version, schema and data all read as they did before the failed step.
            EXPECT_EQ(conexao.VersaoEsquema(), passo - 1);
            EXPECT_EQ(test::DescreveBanco(conexao), antes);
            // No table or other object whose name ends in 'old' may remain after the rollback.
            EXPECT_EQ(conexao.ConsultaInteiro("SELECT COUNT(*) FROM sqlite_master WHERE name LIKE '%old'"),
                      0);
        }
        TdmDataModule modulo(pasta.Pasta());
        // A fresh module on the same file then completes every step up to kVersaoAtual and keeps
        // the product and user rows.
        EXPECT_EQ(modulo.Cria().versaoFinal, kVersaoAtual);
        EXPECT_EQ(
            TextoConsulta(modulo.FDConnection(), "SELECT DESCRICAO FROM TB_PRODUTO WHERE CODIGO = '100001'"),
            "FILTRO DE AR");
        EXPECT_EQ(TextoConsulta(modulo.FDConnection(), "SELECT NOME FROM TB_USUARIO"), "Vendedor");
    }
}

// From version 0, Cria stops at 80, and only a later Cria runs step 81.
TEST(TdmDataModuleTest, DaVersao0ParaEm80EONoInicioSeguinteRoda81) {
    PastaTemporaria pasta;
    CriaBaseNaVersao(pasta.Arquivo("DADOS.FRM"), 0);
    {
        TdmDataModule modulo(pasta.Pasta());
        const auto resultado = modulo.Cria();
        EXPECT_EQ(resultado.versaoAnterior, 0);
        EXPECT_EQ(resultado.versaoFinal, 80);
        Conexao& conexao = modulo.FDConnection();
        EXPECT_EQ(conexao.VersaoEsquema(), 80);
        // A row written at version 80 shows that step 81 rebuilds TB_PRAZOSCLIENTE when it runs.
        conexao.Executa("INSERT INTO TB_PRAZOSCLIENTE (CLIENTE, PRAZO, PADRAO) VALUES ('100', 30, 'S')");
    }
    TdmDataModule modulo(pasta.Pasta());
    const auto resultado = modulo.Cria();
    EXPECT_EQ(resultado.versaoFinal, 81);
    // Step 81 ran once more: it re-creates the customers' payment terms empty.
    EXPECT_EQ(modulo.FDConnection().ConsultaInteiro("SELECT COUNT(*) FROM TB_PRAZOSCLIENTE"), 0);
    EXPECT_EQ(modulo.FDConnection().VersaoEsquema(), 81);
}

// Query texts passed to the constructor are rewritten during Cria and read back through
// Consultas().
TEST(TdmDataModuleTest, PreparaOsTextosDasConsultasNaCriacao) {
    PastaTemporaria pasta;
    CriaBaseNaVersao(pasta.Arquivo("DADOS.FRM"), 81);
    TextosConsultas textos;
    textos.qrProdutos.selecao = "SELECT CODIGO,";
    textos.qrProdutos.preco = "  PRECO,";
    textos.qrProdutos.juncoes = "FROM TB_PRODUTO";
    textos.qrProdutos.condicao = "(1=1)";
    TdmDataModule modulo(pasta.Pasta(), textos);
    modulo.Cria();
    const TextosConsultas& preparados = modulo.Consultas();
    // The price line given is replaced by kLinhaPromocaoNegociada while the condition is kept.
    // qrSimilar is derived with the same price line and its own condition and order.
    EXPECT_EQ(preparados.qrProdutos.preco, kLinhaPromocaoNegociada);
    EXPECT_EQ(preparados.qrProdutos.condicao, "(1=1)");
    EXPECT_EQ(preparados.qrSimilar.preco, kLinhaPromocaoNegociada);
    EXPECT_EQ(preparados.qrSimilar.condicao, kCondicaoSimilar);
    EXPECT_EQ(preparados.qrSimilar.ordem, kOrdemSimilar);
}

} // namespace
} // namespace sisrep
