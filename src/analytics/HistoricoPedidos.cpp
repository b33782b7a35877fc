/*
 * Builds the WHERE condition for the order history from the seller, customer and period filters,
 * runs the history query, and formats the result's total line. CondicaoHistorico checks the period
 * and throws ErroSisrep while the statement text is still being built, so a bad range fails before
 * anything is prepared. Dates are compared as yyyy-mm-dd text made from the stored dd/mm/yyyy
 * column, and the same expression also orders the rows.
 */
#include "analytics/HistoricoPedidos.h"

#include "analytics/CadastrosAnalise.h"
#include "analytics/PeriodoVendas.h"
#include "common/Erro.h"
#include "common/FiltrosSql.h"
#include "common/Formatacao.h"
#include "common/Textos.h"
#include "database/Conexao.h"

namespace sisrep {

namespace {

// The stored "dd/mm/yyyy" text read as a date, so that periods and the order cross months and years.
constexpr const char* kDataHistorico = "DATE((SUBSTR(TB_HISTORICO_PEDIDOS.DATA_HISTORICO,7,4)||'-'||SUBSTR("
                                       "TB_HISTORICO_PEDIDOS.DATA_HISTORICO,4,2)"
                                       "||'-'||SUBSTR(TB_HISTORICO_PEDIDOS.DATA_HISTORICO,1,2)))";

// Turns "yyyymmdd" into "yyyy-mm-dd" so it compares with the DATE() text of kDataHistorico; for
// example, 20270901 gives 2027-09-01. It expects eight characters, which is what a non-empty
// DataOrdenavel result has.
std::string DataIso(const std::string& ordenavel) {
    return ordenavel.substr(0, 4) + "-" + ordenavel.substr(4, 2) + "-" + ordenavel.substr(6, 2);
}

} // namespace

std::string CondicaoHistorico(const FiltroHistorico& f) {
    // Without a seller the clause still needs a first term for the ANDs below to follow, so it
    // keeps every row whose NUMERO is not null.
    std::string condicao = Apara(f.Vendedor).empty()
                               ? " (NUMERO IS NOT NULL)"
                               : "   (TB_HISTORICO_PEDIDOS.VENDEDOR = " + TextoSql(f.Vendedor) + ")";
    // An empty normalised code means there is no customer filter.
    const std::string cliente = CodigoClienteSeisDigitos(f.Cliente);
    if (!cliente.empty())
        condicao += " AND (TB_HISTORICO_PEDIDOS.CODIGOCLIENTE = " + TextoSql(cliente) + ")";
    // The period applies only when both fields contain a digit; one filled field alone is ignored.
    // Unlike ClausulaPeriodoVendas, there is no bound taken from the sales table.
    if (DataPreenchida(f.DataInicial) && DataPreenchida(f.DataFinal)) {
        const std::string inicio = DataOrdenavel(f.DataInicial);
        if (inicio.empty())
            throw ErroSisrep("Data inicial inválida.");
        const std::string fim = DataOrdenavel(f.DataFinal);
        if (fim.empty())
            throw ErroSisrep("Data final inválida.");
        // Both values are "yyyymmdd", so comparing the text orders them as dates.
        if (inicio > fim)
            throw ErroSisrep("Data inicial maior que a data final.");
        // BETWEEN includes both ends; for example, 01/09/2027 to 30/09/2027 becomes BETWEEN
        // '2027-09-01' AND '2027-09-30'.
        condicao += std::string(" AND (") + kDataHistorico + " BETWEEN " + TextoSql(DataIso(inicio)) +
                    " AND " + TextoSql(DataIso(fim)) + ")";
    }
    return condicao;
}

std::vector<LinhaHistorico> ConsultaHistorico(Conexao& conexao, const FiltroHistorico& filtro) {
    // The condition is built before Prepara runs, so a period error never reaches the connection.
    // Ordering by the converted date and then by NUMERO gives orders on the same day a fixed
    // order.
    Comando consulta = conexao.Prepara(
        "SELECT NUMERO AS Pedido, DATA_HISTORICO AS Data, FATURADO AS Faturado, TB_HISTORICO_PEDIDOS.VALOR "
        "AS "
        "Valor, STATUS_HISTORICO AS Status, CODIGOCLIENTE AS Codigo_Cliente, TB_CLIENTE.RAZAO AS "
        "Nome_Cliente\n"
        // One customer row per code: two customers sharing a code must not list (and add) an order twice.
        "FROM TB_HISTORICO_PEDIDOS INNER JOIN TB_CLIENTE ON TB_CLIENTE.ROWID = (SELECT MIN(C2.ROWID) FROM "
        "TB_CLIENTE C2 WHERE C2.CODIGO = TB_HISTORICO_PEDIDOS.CODIGOCLIENTE)\n"
        "WHERE\n" +
        CondicaoHistorico(filtro) + "\nORDER BY " + kDataHistorico + ", NUMERO");
    std::vector<LinhaHistorico> linhas;
    // The column indexes follow the SELECT list; reordering that list means changing these reads.
    while (consulta.Proxima()) {
        LinhaHistorico l;
        l.Pedido = consulta.TextoColuna(0);
        l.Data = consulta.TextoColuna(1);
        l.Faturado = consulta.TextoColuna(2);
        l.Valor = consulta.RealColuna(3);
        l.Status = consulta.TextoColuna(4);
        l.Codigo_Cliente = consulta.TextoColuna(5);
        l.Nome_Cliente = consulta.TextoColuna(6);
        linhas.push_back(std::move(l));
    }
    return linhas;
}

// No rows give an empty string rather than a zero total. For example, values 100.5 and 50 give
// "Total: R$ " + FormataBR(150.5) + " - 2 pedidos".
std::string LinhaTotalHistorico(const std::vector<LinhaHistorico>& linhas) {
    if (linhas.empty())
        return {};
    double total = 0;
    for (const auto& l : linhas)
        total += l.Valor;
    return "Total: R$ " + FormataBR(total) + " - " + std::to_string(linhas.size()) +
           (linhas.size() == 1 ? " pedido" : " pedidos");
}

} // namespace sisrep
