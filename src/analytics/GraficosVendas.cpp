/*
 * Builds WHERE conditions and reads chart data from TB_VENDAS. It produces monthly series for a
 * customer or a seller, and seller totals folded into a pie of the largest sellers plus one slice
 * for the rest. Conditions are SQL text: the builders here quote their values with TextoSql, and
 * the queries paste them after WHERE.
 */
#include "analytics/GraficosVendas.h"

#include "common/FiltrosSql.h"
#include "common/Formatacao.h"
#include "common/Textos.h"
#include "common/Utf8.h"
#include "database/Conexao.h"

namespace sisrep {

namespace {

// Grouped by the month of the year too: a table that held more than twelve months would otherwise
// add two Januaries into one bar.
SerieMensal Serie(Conexao& conexao, const std::string& coluna, const std::string& condicao) {
    // `condicao` goes into the text unbound, so it must be a complete SQL expression; ordering by
    // each group's earliest DATA_BUSCA puts the oldest month first.
    Comando consulta = conexao.Prepara(
        "SELECT\n" + coluna + ", MESNOME, COALESCE(SUM(VALOR),0) AS TOTAL\nFROM\n" + "TB_VENDAS\nWHERE\n" +
        condicao + "\nGROUP BY " + coluna + ", MESNOME, SUBSTR(DATA_BUSCA,1,6)\nORDER BY MIN(DATA_BUSCA)");
    SerieMensal serie;
    while (consulta.Proxima()) {
        // When a LIKE condition matches several CLIENTE texts, each gets its own rows, and the
        // title is taken from the oldest month's row.
        if (serie.Meses.empty())
            serie.Titulo = consulta.TextoColuna(0);
        serie.Meses.push_back({consulta.TextoColuna(1), consulta.RealColuna(2)});
    }
    return serie;
}

} // namespace

std::string CondicaoGraficoClienteCodigo(const std::string& codigo) {
    // The trailing % makes this a prefix match: "123" also matches a CLIENTE starting with "1234".
    return "(CLIENTE LIKE " + TextoSql(Apara(codigo) + "%") + ")";
}

std::string CondicaoGraficoCliente(const std::string& cliente) {
    return "(CLIENTE = " + TextoSql(Apara(cliente)) + ")";
}

std::string CondicaoGraficoVendedor(const std::string& vendedor) {
    return "(VENDEDOR = " + TextoSql(Apara(vendedor)) + ")";
}

SerieMensal SerieMensalCliente(Conexao& conexao, const std::string& condicao) {
    return Serie(conexao, "CLIENTE", condicao);
}

SerieMensal SerieMensalVendedor(Conexao& conexao, const std::string& condicao) {
    return Serie(conexao, "VENDEDOR", condicao);
}

std::string CondicaoParticipacaoVendedores(const std::string& clausulaPeriodo) {
    // The period clause is appended with nothing in between, so it must start with its own
    // operator.
    return "  (VENDEDOR IS NOT NULL)" + clausulaPeriodo;
}

std::vector<FatiaVendedor> TotaisVendedores(Conexao& conexao, const std::string& condicao) {
    Comando consulta =
        conexao.Prepara("SELECT\nVENDEDOR, SUM(VALOR) AS TOTAL, COUNT(*) AS PEDIDOS\nFROM\nTB_VENDAS\n"
                        "WHERE\n" +
                        condicao + "\nGROUP BY VENDEDOR\nORDER BY 2 DESC");
    std::vector<FatiaVendedor> totais;
    while (consulta.Proxima())
        totais.push_back({consulta.TextoColuna(0), consulta.RealColuna(1), consulta.InteiroColuna(2)});
    return totais;
}

ParticipacaoVendedores AgrupaParticipacao(const std::vector<FatiaVendedor>& totais) {
    ParticipacaoVendedores p;
    double outros = 0;
    std::size_t quantosOutros = 0;
    for (std::size_t i = 0; i < totais.size(); ++i) {
        const FatiaVendedor& linha = totais[i];
        p.TotalGeral += linha.TOTAL;
        // Example: 30 sellers give 25 slices plus "99999-OUTROS: 5 VENDEDORES", which holds the
        // other five totals with PEDIDOS 0.
        if (i < kFatiasVendedores) {
            p.Fatias.push_back({CortaCaracteres(linha.VENDEDOR, 30), linha.TOTAL, linha.PEDIDOS});
        } else {
            outros += linha.TOTAL;
            ++quantosOutros;
        }
    }
    if (outros > 0)
        p.Fatias.push_back({"99999-OUTROS: " + std::to_string(quantosOutros) + " VENDEDORES", outros, 0});
    return p;
}

std::string RodapeParticipacao(double totalGeral) {
    return "Total geral: R$ " + FormataBR(totalGeral);
}

} // namespace sisrep
