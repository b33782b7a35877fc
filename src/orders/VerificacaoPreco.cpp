/*
 * Builds the price check lines for one product by running the shared price calculator on altered
 * copies of the product and context: table price, promotional price, desired price and the minimum
 * allowed net. It also gives the discount equivalent to a desired price, the minimum-price
 * message, the customer's last purchase and the list of cash tiers.
 */
#include "orders/VerificacaoPreco.h"

#include "common/Arredondamento.h"
#include "common/Formatacao.h"
#include "orders/CalculaPrecoProduto.h"
#include "orders/TDadosItemPedido.h"

namespace sisrep {

namespace {

// Net and with-taxes values of one calculator run, without and with the cash tier.
PrecoVerificado Precos(double bruto, const DadosProdutoPedido& produto, const ContextoPedido& contexto,
                       const std::array<double, 7>& descontos, double descontoAVista) {
    // One calculator object is reused, and the second run overwrites the first, so each result is
    // read right after its run; Bruto is the value passed in, not recomputed.
    PrecoVerificado p;
    p.Bruto = bruto;
    ContextoPedido semAVista = contexto;
    semAVista.DescontoAvista = 0;
    TDadosItemPedido calculadora;
    CalculaPrecoProduto(calculadora, produto, semAVista, 1, descontos);
    p.Liquido = calculadora.VlrLiq();
    p.ComImposto = PrecoLiquidoComImpostos(calculadora, produto, semAVista);
    ContextoPedido comAVista = contexto;
    comAVista.DescontoAvista = descontoAVista;
    CalculaPrecoProduto(calculadora, produto, comAVista, 1, descontos);
    p.LiquidoAVista = calculadora.VlrLiq();
    p.AVistaComImposto = PrecoLiquidoComImpostos(calculadora, produto, comAVista);
    return p;
}

} // namespace

VerificacaoPreco CalculaVerificacaoPreco(const DadosProdutoPedido& produto, const ContextoPedido& contexto,
                                         const std::array<double, 7>& descontos, double descontoAVista,
                                         double desejado) {
    ContextoPedido c = contexto;
    c.CodFat = "10000";
    c.Acrescimo = 0;
    VerificacaoPreco v;

    DadosProdutoPedido tabela = produto;
    // PROMOCAO is cleared so that the table line is priced from PRECO even for a product on
    // promotion.
    tabela.PROMOCAO = 0;
    v.Tabela = Precos(produto.PRECO, tabela, c, descontos, descontoAVista);
    // Without a positive promotional price, or with promotions off, Promocao stays all 0.
    if (produto.PROMOCAO > 0 && c.AplicarPromocao)
        v.Promocao = Precos(produto.PROMOCAO, produto, c, descontos, descontoAVista);

    // The product's five maximum discounts fill the first five slots and the last two stay 0; the
    // typed discounts and the cash tier play no part in Minimo.
    std::array<double, 7> maximos{};
    for (std::size_t i = 0; i < 5; ++i)
        maximos[i] = produto.DESCONTOMX[i];
    ContextoPedido semAVista = c;
    semAVista.DescontoAvista = 0;
    TDadosItemPedido calculadora;
    CalculaPrecoProduto(calculadora, produto, semAVista, 1, maximos);
    v.Minimo = calculadora.VlrLiq();

    if (desejado > 0) {
        // The desired price is already the net: only the cash tier and the taxes apply to it.
        DadosProdutoPedido desejo = produto;
        desejo.PRECO = desejado;
        desejo.PROMOCAO = 0;
        ContextoPedido semAdicional = c;
        semAdicional.AdicionalUF = false;
        semAdicional.AdicionalEstado = 0;
        v.Desejado = Precos(desejado, desejo, semAdicional, {}, descontoAVista);
    }
    return v;
}

double DescontoEquivalente(double desejado, const DadosProdutoPedido& produto, bool aplicarPromocao) {
    const double base = produto.PROMOCAO > 0 && aplicarPromocao ? produto.PROMOCAO : produto.PRECO;
    // The negated test also returns 0 for a NaN base.
    if (!(base > 0))
        return 0;
    // With desejado 90 and a base of 100 this gives 10; a desired price above the base, such as
    // 110, gives −10.
    return (1 - desejado / base) * 100;
}

std::string MensagemPrecoMinimo(double minimo) {
    return "Preço solicitado menor do que o valor mínimo: R$ " + FormataBR(minimo, 4) + ".";
}

std::optional<UltimaVenda> UltimaVendaCliente(Conexao& conexao, const std::string& cliente,
                                              const std::string& produto) {
    Comando consulta = conexao.Prepara(
        "SELECT COALESCE(VALOR,0), COALESCE(QUANTIDADE,0), DATA_VENDA, PEDIDO FROM TB_ULTIMASVENDAS"
        " WHERE (CLIENTE = :CLIENTE) AND (PRODUTO = :PRODUTO) ORDER BY DATA_BUSCA DESC LIMIT 1");
    consulta.Texto(":CLIENTE", cliente).Texto(":PRODUTO", produto);
    if (!consulta.Proxima())
        return std::nullopt;
    UltimaVenda venda;
    venda.VALOR = consulta.RealColuna(0);
    venda.QUANTIDADE = consulta.RealColuna(1);
    venda.DATA_VENDA = consulta.TextoColuna(2);
    venda.PEDIDO = consulta.TextoColuna(3);
    return venda;
}

std::vector<DescontoAVista> TodosDescontosAVista(Conexao& conexao) {
    return LeDescontosAVista(conexao, std::nullopt);
}

} // namespace sisrep
