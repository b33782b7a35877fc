/*
 * Reprices the stored items of one order. One query reads each item with its product, the
 * customer's negotiated price and the tax columns, and every row is checked before anything is
 * written. Each item is then recomputed by RecalculaItemPedido and updated, and items left without
 * a unit price are deleted. AtualizaItensPedido wraps all of this in a savepoint.
 */
#include "orders/AtualizaItensPedido.h"

#include "common/Erro.h"
#include "common/Formatacao.h"
#include "orders/CarregaContextoPedido.h"
#include "orders/LeitorProdutoPedido.h"
#include "orders/PontoSalvamento.h"
#include "orders/RecalculaItemPedido.h"

#include <cmath>
#include <vector>

namespace sisrep {

namespace {

// Item columns come first under ITEM_ names so that the product's columns keep their own names.
const std::string& SqlItens() {
    // Built once on first use, because it appends the fiscal columns and joins that
    // LeitorProdutoPedido supplies. The product joined is the lowest IDPRODUTO with the item's
    // code, so duplicated product codes still give one row per item. A negotiated value for this
    // customer takes the place of P.PROMOCAO, and 0 stands when both are null.
    static const std::string sql =
        "SELECT I.IDITENSPEDIDO AS ITEM_ID, I.CODIGOPRODUTO AS ITEM_CODIGO, I.QUANTIDADE AS ITEM_QUANTIDADE,"
        " I.NUMEROITEM AS ITEM_NUMERO,"
        " I.DESCONTO01 AS ITEM_D01, I.DESCONTO02 AS ITEM_D02, I.DESCONTO03 AS ITEM_D03, I.DESCONTO04 AS "
        "ITEM_D04,"
        " I.DESCONTO05 AS ITEM_D05, I.DESCONTO06 AS ITEM_D06, I.DESCONTO07 AS ITEM_D07,"
        " I.DESCONTO11 AS ITEM_D11, I.DESCONTO12 AS ITEM_D12, I.DESCONTO13 AS ITEM_D13, I.DESCONTO14 AS "
        "ITEM_D14,"
        " I.DESCONTO15 AS ITEM_D15, I.DESCONTO16 AS ITEM_D16, I.DESCONTO17 AS ITEM_D17,"
        " (P.IDPRODUTO IS NOT NULL) AS ITEM_TEM_PRODUTO,"
        " P.CODIGO, P.DESCRICAO, P.APLICACAO, COALESCE(P.PRECO,0) AS PRECO,"
        " COALESCE((SELECT N.VALOR FROM TB_NEGOCIADO N WHERE N.PRODUTO = P.CODIGO AND N.CLIENTE = :CLIENTE"
        " LIMIT 1), P.PROMOCAO, 0) AS PROMOCAO,"
        " P.DESCONTO01, P.DESCONTO02, P.DESCONTO03, P.DESCONTO04, P.DESCONTO05, P.DESCONTO06, P.DESCONTO07,"
        " P.DESCONTOMX01, P.DESCONTOMX02, P.DESCONTOMX03, P.DESCONTOMX04, P.DESCONTOMX05, P.DESCONTOMX06,"
        " P.DESCONTOMX07, P.DESCONTOCLIENTE, P.DESCONTOMANGA, P.IDTABELA, P.IDPROMOCAO, P.DESCONTOAVULSO,"
        " P.DESCONTO_GRUPO, P.PESO, P.DESCONTOAV, P.ADICIONAL_ESTADO, P.EMBALAGEM, P.LIBERADO, P.ORIGEM,"
        " P.CALCULA_ST, P.IPI, P.BASEICMS, P.BASEICMSFIS" +
        LeitorProdutoPedido::ColunasFiscais() +
        " FROM TB_ITENS_PEDIDO I"
        " LEFT JOIN TB_PRODUTO P ON P.IDPRODUTO = (SELECT MIN(Z.IDPRODUTO) FROM TB_PRODUTO Z"
        " WHERE Z.CODIGO = I.CODIGOPRODUTO)" +
        LeitorProdutoPedido::JuncoesFiscais("P") + " WHERE (I.IDPEDIDO = :IDPEDIDO) ORDER BY I.IDITENSPEDIDO";
    return sql;
}

// Placeholders are positional, 38 in all: ten values, DESCONTO01 to DESCONTO20, IPI, ST, IDTABELA,
// IDPROMOCAO, three more reals and the item id last. The binding code below must follow exactly
// this order.
const char* const kSqlAtualizaItem =
    "UPDATE TB_ITENS_PEDIDO SET VALORUNITARIO = ?, VALORUNITARIO_NF = ?, VALORUNITARIO_OS = ?, VALORLIQUIDO "
    "= ?,"
    " QUANTIDADENF = ?, VALORNF = ?, QUANTIDADEOS = ?, VALOROS = ?, DESPESAOS = ?, DESPESANF = ?,"
    " DESCONTO01 = ?, DESCONTO02 = ?, DESCONTO03 = ?, DESCONTO04 = ?, DESCONTO05 = ?, DESCONTO06 = ?,"
    " DESCONTO07 = ?, DESCONTO08 = ?, DESCONTO09 = ?, DESCONTO10 = ?, DESCONTO11 = ?, DESCONTO12 = ?,"
    " DESCONTO13 = ?, DESCONTO14 = ?, DESCONTO15 = ?, DESCONTO16 = ?, DESCONTO17 = ?, DESCONTO18 = ?,"
    " DESCONTO19 = ?, DESCONTO20 = ?, IPI = ?, ST = ?, IDTABELA = ?, IDPROMOCAO = ?, DESCONTOAVULSO = ?,"
    " PROMOCAOPEDIDO = ?, TABELAPEDIDO = ? WHERE (IDITENSPEDIDO = ?)";

// Keeps each item paired with its product, so nothing from the query is needed after the read loop
// ends.
struct LinhaItem {
    ItemPedido item;
    DadosProdutoPedido produto;
};

} // namespace

std::string NumeroPedidoSeisDigitos(std::int64_t idPedido) {
    return CodigoClienteSeisDigitos(idPedido);
}

std::string MensagemItemNaoRecalculavel(std::int64_t idPedido, const ItemNaoRecalculavel& item) {
    // A NaN or infinite quantity is shown as "inválida" instead of being formatted.
    const std::string quantidade = std::isfinite(item.QUANTIDADE) ? FormataBR(item.QUANTIDADE) : "inválida";
    return "Pedido " + NumeroPedidoSeisDigitos(idPedido) + ": o item " + item.CODIGOPRODUTO +
           " tem quantidade inválida (" + quantidade + ") e não pode ser recalculado.";
}

std::optional<ItemNaoRecalculavel> RecalculaItensPedido(Conexao& conexao, std::int64_t idPedido,
                                                        const ParametrosPrecificacao& parametros,
                                                        const std::optional<std::array<double, 7>>& padrao,
                                                        Progresso* progresso) {
    // The loaded order supplies the customer code and state bound into the query, and the pricing
    // context used for every item.
    const auto pedido = CarregaContextoPedido(conexao, idPedido, parametros);
    if (!pedido)
        throw ErroSisrep("Pedido não localizado.");

    // Everything is read before anything is written, so an order that cannot be priced stays as it was.
    std::vector<LinhaItem> linhas;
    {
        Comando consulta = conexao.Prepara(SqlItens());
        // The customer code is padded to six digits (101 becomes "000101") for the TB_NEGOCIADO
        // lookup. The state is bound for the appended fiscal joins.
        consulta.Texto(":CLIENTE", CodigoClienteSeisDigitos(pedido->CodigoCliente))
            .Texto(":ESTADO", pedido->Contexto.Perfil.UFCliente)
            .Inteiro(":IDPEDIDO", idPedido);
        const LeitorProdutoPedido leitor(consulta);
        while (consulta.Proxima()) {
            LinhaItem linha;
            ItemPedido& item = linha.item;
            // Column indexes follow the ITEM_ aliases: 0 id, 1 code, 2 quantity, 3 item number,
            // 4–10 discounts 01–07, 11–17 discounts 11–17, and 18 the product-exists flag.
            item.IDITENSPEDIDO = consulta.InteiroColuna(0);
            item.IDPEDIDO = idPedido;
            item.CODIGOPRODUTO = consulta.TextoColuna(1);
            // A null quantity reads as 0, so it is reported as not positive by the check below.
            item.QUANTIDADE = consulta.Nula(2) ? 0 : consulta.RealColuna(2);
            item.NUMEROITEM = consulta.InteiroColuna(3);
            // Stored discounts 01–07 go to slots 0–6 and 11–17 to slots 10–16. Slots 7–9 are not
            // read here.
            for (int i = 0; i < 7; ++i) {
                item.DESCONTO[static_cast<std::size_t>(i)] = consulta.RealColuna(4 + i);
                item.DESCONTO[static_cast<std::size_t>(10 + i)] = consulta.RealColuna(11 + i);
            }
            // Returning here, before any UPDATE has run, leaves every item of the order as it was.
            if (!QuantidadeRecalculavel(item.QUANTIDADE))
                return ItemNaoRecalculavel{item.CODIGOPRODUTO, item.QUANTIDADE};
            // Column 18 is the boolean P.IDPRODUTO IS NOT NULL from the LEFT JOIN.
            if (consulta.InteiroColuna(18) != 0)
                linha.produto = leitor.Le(consulta);
            else
                linha.produto.CODIGO = item.CODIGOPRODUTO; // no product, no price: dropped below
            linhas.push_back(std::move(linha));
        }
    }

    Comando atualiza = conexao.Prepara(kSqlAtualizaItem);
    const auto total = static_cast<long long>(linhas.size());
    long long posicao = 0;
    for (const LinhaItem& linha : linhas) {
        // When `padrao` is set it replaces the item's seven discounts. The order context is the
        // same for every item.
        const ItemPedido novo = RecalculaItemPedido(linha.item, linha.produto, pedido->Contexto, padrao);
        // `i` counts the positional parameters from 1 and must end at 38 on the item id.
        int i = 1;
        for (const double valor : {novo.VALORUNITARIO, novo.VALORUNITARIO_NF, novo.VALORUNITARIO_OS,
                                   novo.VALORLIQUIDO, novo.QUANTIDADENF, novo.VALORNF, novo.QUANTIDADEOS,
                                   novo.VALOROS, novo.DESPESAOS, novo.DESPESANF})
            atualiza.Real(i++, valor);
        for (const double d : novo.DESCONTO)
            atualiza.Real(i++, d);
        for (const double valor : {novo.IPI, novo.ST})
            atualiza.Real(i++, valor);
        atualiza.Inteiro(i++, novo.IDTABELA);
        atualiza.Inteiro(i++, novo.IDPROMOCAO);
        for (const double valor : {novo.DESCONTOAVULSO, novo.PROMOCAOPEDIDO, novo.TABELAPEDIDO})
            atualiza.Real(i++, valor);
        atualiza.Inteiro(i++, novo.IDITENSPEDIDO);
        atualiza.Executa();
        // After the third of ten updates the gauge reads 3 of 10. No call is made without a
        // progress object.
        if (progresso)
            progresso->Gauge(++posicao, total);
    }

    // Runs after all the updates, so it sees the new prices. It removes every item of the order
    // whose unit price is null or 0, including items that were already zero before this run.
    Comando remove = conexao.Prepara(
        "DELETE FROM TB_ITENS_PEDIDO WHERE (IDPEDIDO = :IDPEDIDO) AND (COALESCE(VALORUNITARIO,0) = 0)");
    remove.Inteiro(":IDPEDIDO", idPedido);
    remove.Executa();
    return std::nullopt;
}

void AtualizaItensPedido(Conexao& conexao, std::int64_t idPedido, const ParametrosPrecificacao& parametros,
                         const std::optional<std::array<double, 7>>& padrao, Progresso* progresso) {
    // Confirma is reached only when nothing threw. An unpriceable item is turned into a throw, so
    // the savepoint is left unconfirmed.
    PontoSalvamento ponto(conexao);
    if (const auto invalido = RecalculaItensPedido(conexao, idPedido, parametros, padrao, progresso))
        throw ErroSisrep(MensagemItemNaoRecalculavel(idPedido, *invalido));
    ponto.Confirma();
}

} // namespace sisrep
