#include "analytics/RankingVendas.h"

#include "analytics/TotaisClientes.h"
#include "common/FiltrosSql.h"
#include "common/Formatacao.h"
#include "common/Textos.h"
#include "database/Conexao.h"

#include <sqlite3.h>

#include <string_view>

namespace sisrep {

namespace {

// One clause per line, the condition 5th from the end, as the rankings' statements always were.
std::string Consulta(const std::string& colunas, const std::string& grupo, const std::string& condicao) {
    return "SELECT\n" + colunas + "\nFROM\nTB_VENDAS\nWHERE\n" + condicao + "\nGROUP BY\n" + grupo +
           "\nORDER BY\nSUM(VALOR) DESC";
}

} // namespace

std::string Posicao(std::size_t linha) {
    return std::to_string(linha + 1) + "º";
}

std::string CondicaoRankingClientes(const std::string& vendedor, const std::string& clausulaPeriodo) {
    const std::string base = Apara(vendedor).empty() ? " (TB_VENDAS.CLIENTE IS NOT NULL)"
                                                     : "   (TB_VENDAS.VENDEDOR = " + TextoSql(vendedor) + ")";
    return base + clausulaPeriodo;
}

std::string CondicaoRankingVendedores(const std::string& clausulaPeriodo) {
    return " (TB_VENDAS.VENDEDOR IS NOT NULL)" + clausulaPeriodo;
}

std::vector<LinhaRankingCliente> RankingClientes(Conexao& conexao, const std::string& condicao) {
    // Summed here rather than by GROUP BY: without an index on CLIENTE the engine sorts every sales row
    // first, which took twice as long on 600 000 rows. The same rows, sums and order come out.
    Comando consulta = conexao.Prepara("SELECT\nCLIENTE, VALOR\nFROM\nTB_VENDAS\nWHERE\n" + condicao);
    TotaisClientes totais;
    sqlite3_stmt* comando = consulta.Handle();
    while (consulta.Proxima()) {
        // Read in place: the totals keep their own copy.
        const auto* texto = reinterpret_cast<const char*>(sqlite3_column_text(comando, 0));
        totais.Soma(
            std::string_view(texto ? texto : "", static_cast<std::size_t>(sqlite3_column_bytes(comando, 0))),
            sqlite3_column_double(comando, 1));
    }
    return totais.Ranking();
}

std::vector<LinhaRankingVendedor> RankingVendedores(Conexao& conexao, const std::string& condicao) {
    Comando consulta = conexao.Prepara(
        Consulta("VENDEDOR, SUM(VALOR) AS TOTAL, COUNT(*) AS PEDIDOS, COUNT(DISTINCT CLIENTE) AS CLIENTES",
                 "VENDEDOR", condicao));
    std::vector<LinhaRankingVendedor> linhas;
    while (consulta.Proxima())
        linhas.push_back({consulta.TextoColuna(0), consulta.RealColuna(1), consulta.InteiroColuna(2),
                          consulta.InteiroColuna(3)});
    return linhas;
}

namespace {

std::string Contagem(std::int64_t quantidade, const char* singular, const char* plural) {
    return std::to_string(quantidade) + " " + (quantidade == 1 ? singular : plural);
}

} // namespace

std::string LinhaTotalRankingClientes(const std::vector<LinhaRankingCliente>& linhas) {
    if (linhas.empty())
        return {};
    double total = 0;
    std::int64_t pedidos = 0;
    for (const auto& l : linhas) {
        total += l.TOTAL;
        pedidos += l.PEDIDOS;
    }
    return "Total: R$ " + FormataBR(total) + " - " + Contagem(pedidos, "pedido", "pedidos");
}

std::string LinhaTotalRankingVendedores(const std::vector<LinhaRankingVendedor>& linhas) {
    if (linhas.empty())
        return {};
    double total = 0;
    std::int64_t pedidos = 0, clientes = 0;
    for (const auto& l : linhas) {
        total += l.TOTAL;
        pedidos += l.PEDIDOS;
        clientes += l.CLIENTES;
    }
    // The same words as every other total of orders: singular for one, plural otherwise.
    return "Total: R$ " + FormataBR(total) + " - " + Contagem(pedidos, "pedido", "pedidos") + " - " +
           Contagem(clientes, "cliente", "clientes");
}

} // namespace sisrep
