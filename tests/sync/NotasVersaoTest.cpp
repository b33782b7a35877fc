/*
 * Checks two things: MontaHistorico turns version notes into typed paragraphs, repeating a date,
 * version or title header only when it changes. LeNotasVersao and MarcaNotasLidas read the
 * TB_VERSOES table and mark its rows as read.
 */
#include "sync/NotasVersao.h"
#include "database/Conexao.h"
#include "support/PastaTemporaria.h"

#include <gtest/gtest.h>

namespace sisrep {
namespace {

using Tipo = ParagrafoHistorico::Tipo;

TEST(NotasVersao, CabecalhosSoQuandoMudam) {
    const std::vector<NotaVersao> notas = {
        {3, "1.01.021", "01/01/2019", "Nova funcionalidade", "Ranking."},
        {2, "1.01.021", "01/01/2019", "Nova funcionalidade", "Imposto."},
        {1, "1.01.021", "30/06/2017", "Correção", "Busca."},
    };
    const auto paragrafos = MontaHistorico(notas);
    // Notes 3 and 2 share date, version and title, so one header set covers both texts. Note 1
    // changes the date and title but keeps the version, so two empty paragraphs, a Data and a
    // Titulo come before its text, with no Versao.
    const std::vector<std::pair<Tipo, std::string>> esperado = {
        {Tipo::Data, "01/01/2019"}, {Tipo::Versao, "Versão: 1.01.021"}, {Tipo::Titulo, "Nova funcionalidade"},
        {Tipo::Texto, "Ranking."},  {Tipo::Texto, "Imposto."},          {Tipo::Vazio, ""},
        {Tipo::Vazio, ""},          {Tipo::Data, "30/06/2017"},         {Tipo::Titulo, "Correção"},
        {Tipo::Texto, "Busca."},
    };
    ASSERT_EQ(paragrafos.size(), esperado.size());
    for (std::size_t i = 0; i < esperado.size(); ++i) {
        EXPECT_EQ(paragrafos[i].tipo, esperado[i].first) << i;
        EXPECT_EQ(paragrafos[i].texto, esperado[i].second) << i;
    }
}

TEST(NotasVersao, LeNaoLidasEMarcaComoLidas) {
    test::PastaTemporaria pasta;
    Conexao conexao(pasta.Arquivo("DADOS.FRM"), true);
    conexao.Executa(
        "CREATE TABLE TB_VERSOES (ID INTEGER PRIMARY KEY AUTOINCREMENT, VERSAO VARCHAR(10), DATA "
        "VARCHAR(10), TITULO VARCHAR(100), HISTORICO TEXT, LIDA VARCHAR(1) DEFAULT 'N');"
        "INSERT INTO TB_VERSOES (VERSAO, DATA, TITULO, HISTORICO) VALUES ('1', '01/01/2019', 'A', 'x');"
        "INSERT INTO TB_VERSOES (VERSAO, DATA, TITULO, HISTORICO, LIDA) VALUES ('1', '02/01/2019', "
        "'B', 'y', 'S');");
    // Only the first row keeps the default LIDA 'N', so only it counts as unread. The second row
    // was inserted with 'S'.
    EXPECT_EQ(LeNotasVersao(conexao, true).size(), 1u);
    const auto todas = LeNotasVersao(conexao, false);
    ASSERT_EQ(todas.size(), 2u);
    // "B" was inserted second and has the later date, and it must come first.
    EXPECT_EQ(todas.front().TITULO, "B") << "mais nova primeiro";
    MarcaNotasLidas(conexao);
    // After marking, no row reads as unread.
    EXPECT_TRUE(LeNotasVersao(conexao, true).empty());
}

} // namespace
} // namespace sisrep
