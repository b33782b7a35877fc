#include "analytics/RankingVendas.h"

#include "common/FiltrosSql.h"
#include "common/Formatacao.h"
#include "common/Textos.h"
#include "database/Conexao.h"

#include <sqlite3.h>

#include <algorithm>
#include <functional>
#include <string_view>
#include <unordered_map>

namespace sisrep {

namespace {

// One clause per line, the condition 5th from the end, as the rankings' statements always were.
std::string Consulta(const std::string& colunas, const std::string& grupo, const std::string& condicao) {
    return "SELECT\n" + colunas + "\nFROM\nTB_VENDAS\nWHERE\n" + condicao + "\nGROUP BY\n" + grupo +
           "\nORDER BY\nSUM(VALOR) DESC";
}

struct HashTexto {
    using is_transparent = void;
    std::size_t operator()(std::string_view texto) const { return std::hash<std::string_view>{}(texto); }
};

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
    std::vector<LinhaRankingCliente> linhas;
    std::unordered_map<std::string, std::size_t, HashTexto, std::equal_to<>> posicoes;
    sqlite3_stmt* comando = consulta.Handle();
    while (consulta.Proxima()) {
        // The text read in place: one copy per customer, not one per sale.
        const auto* texto = reinterpret_cast<const char*>(sqlite3_column_text(comando, 0));
        const std::string_view cliente(texto ? texto : "",
                                       static_cast<std::size_t>(sqlite3_column_bytes(comando, 0)));
        auto achado = posicoes.find(cliente);
        if (achado == posicoes.end()) {
            achado = posicoes.emplace(std::string(cliente), linhas.size()).first;
            linhas.push_back({achado->first, 0, 0});
        }
        LinhaRankingCliente& linha = linhas[achado->second];
        linha.TOTAL += sqlite3_column_double(comando, 1);
        ++linha.PEDIDOS;
    }
    std::sort(linhas.begin(), linhas.end(), [](const LinhaRankingCliente& a, const LinhaRankingCliente& b) {
        return a.TOTAL != b.TOTAL ? a.TOTAL > b.TOTAL : a.CLIENTE < b.CLIENTE;
    });
    return linhas;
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

std::string LinhaTotalRankingClientes(const std::vector<LinhaRankingCliente>& linhas) {
    if (linhas.empty())
        return {};
    double total = 0;
    std::int64_t pedidos = 0;
    for (const auto& l : linhas) {
        total += l.TOTAL;
        pedidos += l.PEDIDOS;
    }
    return "Total: R$ " + FormataBR(total) + " - " + std::to_string(pedidos) +
           (pedidos == 1 ? " pedido" : " pedidos");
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
    return "Total: R$ " + FormataBR(total) + " - " + std::to_string(pedidos) + " pedido(s) - " +
           std::to_string(clientes) + " cliente(s)";
}

} // namespace sisrep
