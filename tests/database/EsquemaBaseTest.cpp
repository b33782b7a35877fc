/*
 * Checks installing and updating the schema through the command-line program and through
 * InstalaBaseDados. The finished schema is compared with the version-81 fixture using
 * DescreveBanco and LeDescricao. The version-1 base is checked for table counts, product columns,
 * its single index, and refusal to overwrite. A damaged file must be left untouched, and the error
 * must point to the repair command.
 */
#include "database/EsquemaBase.h"

#include "DescricaoEsquema.h"
#include "common/Erro.h"
#include "database/Conexao.h"
#include "support/PastaTemporaria.h"
#include "support/Processo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace sisrep {
namespace {

using test::PastaTemporaria;

// Exit code and captured standard output and error of one CLI run. codigo starts at -1.
struct SaidaCli {
    int codigo = -1;
    std::string saida;
    std::string erro;
};

// Every call gets "--pasta" with the temporary folder placed first, so the CLI works on that
// folder's DADOS.FRM.
SaidaCli ExecutaCli(const PastaTemporaria& pasta, const std::vector<std::string>& argumentos) {
    std::vector<std::string> linha{"--pasta", pasta.Pasta()};
    linha.insert(linha.end(), argumentos.begin(), argumentos.end());
    const auto resultado = test::ExecutaProcesso(SISREP_CLI, linha);
    return {resultado.codigo, resultado.saida, resultado.erro};
}

TEST(EsquemaBaseTest, InstalarEAtualizarPelaLinhaDeComandoDeixamOEsquemaDaReferencia) {
    PastaTemporaria pasta;
    const SaidaCli instalar = ExecutaCli(pasta, {"banco", "instalar"});
    ASSERT_EQ(instalar.codigo, 0) << instalar.erro;

    // A second install must fail with exit code 1 and the "already exists" message instead of
    // replacing the file.
    const SaidaCli deNovo = ExecutaCli(pasta, {"banco", "instalar"});
    EXPECT_EQ(deNovo.codigo, 1);
    EXPECT_NE(deNovo.erro.find("A base de dados já existe"), std::string::npos) << deNovo.erro;

    const SaidaCli atualizar = ExecutaCli(pasta, {"banco", "atualizar"});
    ASSERT_EQ(atualizar.codigo, 0) << atualizar.erro;
    EXPECT_EQ(atualizar.saida, "Versão do banco de dados: 81\n");

    Conexao conexao(pasta.Arquivo("DADOS.FRM"));
    EXPECT_EQ(conexao.VersaoEsquema(), 81);
    const auto obtido = test::DescreveBanco(conexao);
    const auto esperado = test::LeDescricao(std::string(SISREP_FIXTURES) + "/esquema/esquema-81.txt");

    // Table names are compared as lists first, so a missing or extra table shows as one diff.
    // Columns are then compared only for tables present on both sides.
    std::vector<std::string> tabelasObtidas, tabelasEsperadas;
    for (const auto& [nome, colunas] : obtido.tabelas)
        tabelasObtidas.push_back(nome);
    for (const auto& [nome, colunas] : esperado.tabelas)
        tabelasEsperadas.push_back(nome);
    EXPECT_EQ(tabelasObtidas, tabelasEsperadas);
    for (const auto& [nome, colunas] : esperado.tabelas) {
        const auto achada = obtido.tabelas.find(nome);
        if (achada != obtido.tabelas.end()) {
            EXPECT_EQ(achada->second, colunas) << "colunas de " << nome;
        }
    }
    EXPECT_EQ(obtido.autoincremento, esperado.autoincremento);
    EXPECT_EQ(obtido.indices, esperado.indices);
    EXPECT_EQ(obtido.gatilhos, esperado.gatilhos);
}

TEST(EsquemaBaseTest, BaseInstaladaTemSoAsTabelasBaseNaVersao1ENaoESubstituida) {
    PastaTemporaria pasta;
    const std::string caminho = InstalaBaseDados(pasta.Pasta());
    EXPECT_EQ(caminho, pasta.Arquivo("DADOS.FRM"));
    {
        Conexao conexao(caminho);
        EXPECT_EQ(conexao.VersaoEsquema(), 1);
        const auto esquema = test::DescreveBanco(conexao);
        // Version 1 has 29 tables and no TB_VERSOES. TB_PRODUTO has 42 columns, and index 1 is its
        // second column, CODIGO.
        EXPECT_EQ(esquema.tabelas.size(), 29u);
        EXPECT_EQ(esquema.tabelas.count("TB_VERSOES"), 0u);
        EXPECT_EQ(esquema.tabelas.at("TB_PRODUTO").size(), 42u);
        EXPECT_EQ(esquema.tabelas.at("TB_PRODUTO")[1], "CODIGO VARCHAR(15)");
        EXPECT_EQ(esquema.indices, (std::set<std::string>{"IDX_TB_PRODUTO_CODIGO TB_PRODUTO CODIGO"}));
        // This row lets the test check below that the failed reinstall kept the existing data.
        conexao.Executa("INSERT INTO TB_CLIENTE (CODIGO, RAZAO) VALUES ('1', 'Cliente já cadastrado')");
    }
    try {
        InstalaBaseDados(pasta.Pasta());
        ADD_FAILURE() << "a segunda instalação deveria falhar";
    } catch (const ErroSisrep& erro) {
        EXPECT_NE(std::string(erro.what()).find("já existe"), std::string::npos);
    }
    Conexao conexao(caminho);
    EXPECT_EQ(conexao.ConsultaInteiro("SELECT COUNT(*) FROM TB_CLIENTE"), 1);
    // Nothing but the database itself is left in the folder.
    std::vector<std::string> arquivos;
    // Only DADOS.FRM may remain in the folder, so no side files are left behind after install.
    for (const auto& entrada : std::filesystem::directory_iterator(pasta.Caminho()))
        arquivos.push_back(entrada.path().filename().string());
    EXPECT_EQ(arquivos, std::vector<std::string>{"DADOS.FRM"});
}

TEST(EsquemaBaseTest, AtualizarComBaseDanificadaMandaRepararPelaLinhaDeComando) {
    PastaTemporaria pasta;
    {
        std::ofstream arquivo(pasta.Arquivo("DADOS.FRM"), std::ios::binary);
        // 8192 bytes of 'x' is not a valid SQLite file.
        arquivo << std::string(8192, 'x');
    }
    const SaidaCli atualizar = ExecutaCli(pasta, {"banco", "atualizar"});
    EXPECT_EQ(atualizar.codigo, 1);
    EXPECT_NE(atualizar.erro.find("sisrep-cli banco reparar"), std::string::npos) << atualizar.erro;
    // The unchanged size of 8192 shows the update did not rewrite or recreate the damaged file.
    EXPECT_EQ(std::filesystem::file_size(pasta.Arquivo("DADOS.FRM")), 8192u);
}

} // namespace
} // namespace sisrep
