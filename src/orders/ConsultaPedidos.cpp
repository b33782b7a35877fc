/*
 * Searches the local orders. A filter becomes a SQL condition, and the list query adds each
 * order's carrier name and a single customer row. The rows are then read in blocks, and each row
 * becomes a display line before it reaches the caller. ConsultaPedidos gathers every block into
 * one vector, while ConsultaPedidosEmBlocos streams the blocks and can be interrupted through
 * progresso while it runs. LinhaTotalPedidos totals whatever was read.
 */
#include "orders/ConsultaPedidos.h"

#include "common/Erro.h"
#include "common/FiltrosSql.h"
#include "common/Formatacao.h"
#include "common/Textos.h"
#include "database/InterrupcaoConsulta.h"
#include "database/LeituraEmBlocos.h"
#include "orders/GravaPedido.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace sisrep {

namespace {

std::string CodigoSeisDigitos(const std::string& codigo) {
    const std::string digitos = ExtraiDigitos(codigo);
    // An empty digit string gives "000000", and "123" gives "000123", which matches the stored
    // six-digit form.
    return fmt::format("{:06}", digitos.empty() ? 0LL : std::stoll(digitos));
}

LinhaPedido LePedido(const Comando& consulta) {
    LinhaPedido l;
    int i = 0;
    // Reads the 19 columns strictly by position, so this sequence must match the SELECT in
    // ConsultaPedidosEmBlocos.
    l.IDPEDIDO = consulta.InteiroColuna(i++);
    l.STATUS_PEDIDO = consulta.TextoColuna(i++);
    l.CODIGOCLIENTE = consulta.TextoColuna(i++);
    l.DATAPEDIDO = consulta.TextoColuna(i++);
    l.VALOR = consulta.RealColuna(i++);
    l.VALORFRETE = consulta.RealColuna(i++);
    l.DATA_ALTERACAO = consulta.TextoColuna(i++);
    l.DATA_ENVIO = consulta.TextoColuna(i++);
    l.EMAIL_ENVIADO = consulta.TextoColuna(i++);
    l.CODIGOTRANSPORTADORA = consulta.RealColuna(i++);
    l.NOMETRANSPORTADORA = consulta.TextoColuna(i++);
    l.NUMERO = static_cast<std::int64_t>(std::llround(consulta.RealColuna(i++)));
    l.COTACAO = consulta.TextoColuna(i++);
    l.COMPLEMENTO = consulta.TextoColuna(i++);
    l.RAZAO_NOVO_CLIENTE = consulta.TextoColuna(i++);
    l.EMAIL_NOVO_CLIENTE = consulta.TextoColuna(i++);
    l.RAZAO = consulta.TextoColuna(i++);
    l.VENDEDOR = consulta.TextoColuna(i++);
    l.EMAIL = consulta.TextoColuna(i++);
    // A customer code of "0" marks a customer typed on the order, so the name comes from the
    // order's own RAZAO. Otherwise the joined customer name is used, which is empty when no row
    // matched.
    l.Cliente =
        Apara(l.CODIGOCLIENTE) == "0" ? "000000-" + l.RAZAO_NOVO_CLIENTE : l.CODIGOCLIENTE + "-" + l.RAZAO;
    // No carrier: the column stays empty rather than "00000-".
    l.Transportadora =
        l.CODIGOTRANSPORTADORA > 0 || !Apara(l.NOMETRANSPORTADORA).empty()
            ? fmt::format("{:05}-{}", static_cast<long long>(std::llround(l.CODIGOTRANSPORTADORA)),
                          l.NOMETRANSPORTADORA)
            : std::string();
    return l;
}

} // namespace

std::string CondicaoPedidos(const FiltroPedidos& f) {
    std::vector<std::string> partes;
    if (!f.Status.empty())
        partes.push_back("(TB_PEDIDO.STATUS_PEDIDO = " + TextoSql(f.Status) + ")");
    if (f.IdPedido > 0)
        partes.push_back(fmt::format("(TB_PEDIDO.IDPEDIDO = {})", f.IdPedido));
    if (!Apara(f.Cliente).empty())
        partes.push_back("(TB_PEDIDO.CODIGOCLIENTE = " + TextoSql(CodigoSeisDigitos(f.Cliente)) + ")");
    // With only one date no date condition is used, as the screen always did.
    if (!Apara(f.DataInicial).empty() && !Apara(f.DataFinal).empty()) {
        // An empty FormataData result is an unreadable date and raises an error before any SQL is
        // built.
        const std::string inicial = FormataData(Apara(f.DataInicial));
        if (inicial.empty())
            throw ErroSisrep("Data inicial inválida.");
        const std::string final = FormataData(Apara(f.DataFinal));
        if (final.empty())
            throw ErroSisrep("Data final inválida.");
        partes.push_back("(TB_PEDIDO.DATABUSCA BETWEEN " + TextoSql(DataBusca(inicial)) + " AND " +
                         TextoSql(DataBusca(final)) + ")");
    }
    // The always-true first condition lets every filter part be appended with " AND ". With no
    // filter, every order is listed.
    std::string condicao = "   (TB_PEDIDO.IDPEDIDO IS NOT NULL)";
    for (const auto& parte : partes)
        condicao += " AND " + parte;
    return condicao;
}

std::vector<LinhaPedido> ConsultaPedidos(Conexao& conexao, const FiltroPedidos& filtro) {
    std::vector<LinhaPedido> linhas;
    // Uses a fresh Progresso and the default block sizes. Each block is moved onto the end, so the
    // newest-first order is kept.
    ConsultaPedidosEmBlocos(
        conexao, filtro,
        [&linhas](std::vector<LinhaPedido> bloco) {
            linhas.insert(linhas.end(), std::make_move_iterator(bloco.begin()),
                          std::make_move_iterator(bloco.end()));
        },
        Progresso());
    return linhas;
}

std::size_t ConsultaPedidosEmBlocos(Conexao& conexao, const FiltroPedidos& filtro,
                                    const AoReceberPedidos& aoReceber, const Progresso& progresso,
                                    std::size_t primeiroBloco, std::size_t bloco) {
    // Kept alive until LeEmBlocos returns, so it covers the whole read.
    const InterrupcaoConsulta interrupcao(conexao, progresso);
    // The customer join takes the lowest ROWID among TB_CLIENTE rows with the order's code. A
    // repeated customer code therefore cannot repeat an order, and an order without a customer row
    // still appears with empty customer columns.
    const std::string sql =
        "SELECT TB_PEDIDO.IDPEDIDO, TB_PEDIDO.STATUS_PEDIDO, TB_PEDIDO.CODIGOCLIENTE,\n"
        " TB_PEDIDO.DATAPEDIDO, TB_PEDIDO.VALOR, TB_PEDIDO.VALORFRETE, TB_PEDIDO.DATA_ALTERACAO,\n"
        " TB_PEDIDO.DATA_ENVIO, TB_PEDIDO.EMAIL_ENVIADO, TB_PEDIDO.CODIGOTRANSPORTADORA,\n"
        " (SELECT T.RAZAO FROM TB_TRANSPORTADORA T WHERE T.CODIGO = "
        "TB_PEDIDO.CODIGOTRANSPORTADORA LIMIT 1) AS NOMETRANSPORTADORA,\n"
        " TB_PEDIDO.NUMERO, TB_PEDIDO.COTACAO, TB_PEDIDO.COMPLEMENTO,\n"
        " TB_PEDIDO.RAZAO AS RAZAO_NOVO_CLIENTE, TB_PEDIDO.EMAIL AS EMAIL_NOVO_CLIENTE,\n"
        " C.RAZAO, C.VENDEDOR, C.EMAIL\n"
        "FROM TB_PEDIDO\n"
        "LEFT JOIN TB_CLIENTE C ON C.ROWID = (SELECT MIN(C2.ROWID) FROM TB_CLIENTE C2 WHERE "
        "C2.CODIGO = TB_PEDIDO.CODIGOCLIENTE)\n"
        "WHERE\n" +
        CondicaoPedidos(filtro) + "\nORDER BY TB_PEDIDO.IDPEDIDO DESC";
    Comando consulta = conexao.Prepara(sql);
    return LeEmBlocos(consulta, LePedido, aoReceber, primeiroBloco, bloco);
}

// Sums VALOR only, so freight is left out: orders of 100 and 50.5 total 150.5 over 2 pedidos.
std::string LinhaTotalPedidos(const std::vector<LinhaPedido>& pedidos) {
    if (pedidos.empty())
        return {};
    double total = 0;
    for (const auto& p : pedidos)
        total += p.VALOR;
    return "Total: R$ " + FormataBR(total) + " - " + std::to_string(pedidos.size()) +
           (pedidos.size() == 1 ? " pedido" : " pedidos");
}

} // namespace sisrep
