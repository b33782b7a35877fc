/*
 * Checks one entry-panel product and turns it into a TB_ITENS_PEDIDO row. The checks run in a
 * fixed order, so the user sees only the first failing message. The price is calculated twice:
 * first on the typed quantity for the price and discount checks, then on the quantity rounded to
 * the sales multiple, which is what gets stored. The discount columns are then set from the typed
 * values, the calculator's cash and state discounts, and the context's sleeve discount.
 */
#include "orders/MontaItemPedido.h"

#include "common/ArredondaMultiplo.h"
#include "common/Textos.h"
#include "orders/CalculaPrecoProduto.h"
#include "orders/CodigoFaturamento.h"
#include "orders/DescontosMaximos.h"
#include "orders/ErroItemPedido.h"

#include <cmath>

namespace sisrep {

ItemPedido MontaItemPedido(const EntradaItemPedido& entrada, const ContextoPedido& contexto) {
    using Campo = ErroItemPedido::Campo;
    const DadosProdutoPedido& produto = entrada.Produto;
    if (!ValidaCodigoFaturamento(contexto.CodFat))
        throw ErroItemPedido("Código de faturamento inválido.", Campo::CodigoFaturamento);
    const std::string codigo = Apara(produto.CODIGO);
    if (codigo.empty() || Apara(produto.DESCRICAO).empty())
        throw ErroItemPedido("Código de produto inválido.", Campo::CodigoProduto);
    // The net value divides by the quantity: nothing but a positive number may be stored.
    if (!std::isfinite(entrada.Quantidade) || !(entrada.Quantidade > 0))
        throw ErroItemPedido("Quantidade de peças de produto inválida.", Campo::Quantidade);
    if (entrada.Quantidade > kQuantidadeMaximaItem)
        throw ErroItemPedido(kMensagemQuantidadeMaxima, Campo::Quantidade);

    TDadosItemPedido calculadora;
    CalculaPrecoProduto(calculadora, produto, contexto, entrada.Quantidade, entrada.Descontos);
    if (PrecoLiquidoExibido(calculadora, contexto) == 0)
        throw ErroItemPedido("Produto com preço zerado.", Campo::Nenhum);
    if (produto.LIBERADO == "N")
        throw ErroItemPedido("Produto não liberado.", Campo::Nenhum);
    const auto maximos = DescontosMaximosProduto(produto);
    if (!ValidaDescontoMaximo({entrada.Descontos.begin(), entrada.Descontos.end()},
                              {maximos.begin(), maximos.end()}))
        throw ErroItemPedido("Desconto máximo maior que o permitido.", Campo::Nenhum);

    // Rounds with two decimals to a multiple of EMBALAGEM. Rounding can lift a quantity just under
    // the limit above it, which is why the limit is checked again.
    const double quantidade = ArredondaMultiplo(2, produto.EMBALAGEM, entrada.Quantidade);
    if (quantidade > kQuantidadeMaximaItem)
        throw ErroItemPedido(kMensagemQuantidadeMaxima, Campo::Quantidade);
    // Recalculates so that the stored prices follow the rounded quantity, not the typed one.
    CalculaPrecoProduto(calculadora, produto, contexto, quantidade, entrada.Descontos);

    ItemPedido item;
    item.IDPEDIDO = entrada.IDPEDIDO;
    item.CODIGOPRODUTO = codigo;
    item.NUMEROITEM = entrada.NUMEROITEM;
    PreencheValoresItem(item, calculadora, produto, contexto);

    // Without "Aplicar Promoção" the product counts as having no promotional price at all.
    const double promocao = contexto.AplicarPromocao ? produto.PROMOCAO : 0;
    const bool descontosValem = promocao == 0 || contexto.DescontoPromocao;
    for (std::size_t i = 0; i < 7; ++i) {
        const double d = entrada.Descontos[i];
        // A negative value is kept even when discounts do not apply. For example, with a promotion
        // of 5 and DescontoPromocao off, a typed 10 is stored as 0 and a typed -2 stays -2. The OS
        // copy always equals the NF value.
        item.DESCONTO[i] = descontosValem || d < 0 ? d : 0;
        item.DESCONTO[10 + i] = item.DESCONTO[i];
    }
    item.DESCONTO[7] = item.DESCONTO[17] = calculadora.DescontoAvista();
    // The sleeve discount needs both discounts to apply and the product to be flagged "S";
    // otherwise it is stored as 0.
    item.DESCONTO[8] = item.DESCONTO[18] =
        descontosValem && produto.DESCONTOMANGA == "S" ? contexto.DescontoManga : 0;
    item.DESCONTO[9] = item.DESCONTO[19] = calculadora.DescontoAdicionalUF();
    // Stores 0 when promotions are off, the same value the descontosValem test used.
    item.PROMOCAOPEDIDO = promocao;
    return item;
}

} // namespace sisrep
