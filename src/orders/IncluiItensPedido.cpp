/*
 * Adds a list of products to one order inside an outer savepoint. Each code is read through one
 * LeitorProdutoPorCodigo, priced for the customer, built into an item by MontaItemPedido with its
 * initial discounts, and written through one GravadorItensPedido. An item that fails either stops
 * the whole list or is skipped and reported, depending on the mode.
 */
#include "orders/IncluiItensPedido.h"

#include "common/Arredondamento.h"
#include "common/Erro.h"
#include "orders/GravaItemPedido.h"
#include "orders/MontaItemPedido.h"
#include "orders/PontoSalvamento.h"
#include "orders/ProdutoPedido.h"
#include "products/ConsultaProdutos.h"

namespace sisrep {

bool PromocaoSemDesconto(const DadosProdutoPedido& produto, const ContextoPedido& contexto) {
    // True for a promotion product when promotions are applied but carry no discount of their own.
    return produto.PROMOCAO != 0 && !contexto.DescontoPromocao && contexto.AplicarPromocao;
}

std::array<double, 7> DescontosIniciais(const DadosProdutoPedido& produto, const ContextoPedido& contexto,
                                        const DescontosEntrada& entrada) {
    // Typed discounts win when the entry is not the default. Otherwise a promotion without
    // discount gets none, and the rest get the product's maximum or normal discounts.
    if (!entrada.Padrao)
        return entrada.Digitados;
    if (PromocaoSemDesconto(produto, contexto))
        return {};
    return entrada.Maximo ? produto.DESCONTOMX : produto.DESCONTO;
}

std::vector<FalhaInclusao> IncluiItensPedido(Conexao& conexao, std::int64_t idPedido,
                                             const ContextoPedido& contexto, const ClienteInclusao& cliente,
                                             const DescontosEntrada& descontos,
                                             const std::vector<ItemInclusao>& itens, ModoInclusao modo,
                                             Progresso* progresso) {
    std::vector<FalhaInclusao> falhas;
    PontoSalvamento ponto(conexao);
    LeitorProdutoPorCodigo leitor(conexao, ParametrosProdutoPedido(cliente.UF, cliente.Codigo),
                                  cliente.Precos);
    GravadorItensPedido gravador(conexao, idPedido);
    const auto total = static_cast<long long>(itens.size());
    long long feitos = 0;
    for (const ItemInclusao& item : itens) {
        std::string motivo;
        const std::optional<LinhaProduto> linha = leitor.Le(item.Codigo);
        if (!linha) {
            motivo = "Produto não localizado.";
        } else if (linha->LIBERADO == "N") {
            motivo = "Produto não liberado para venda.";
        } else {
            EntradaItemPedido entrada;
            entrada.IDPEDIDO = idPedido;
            entrada.Produto = DadosProdutoDaLinha(*linha);
            entrada.Quantidade = Arredonda(item.Quantidade, 2);
            entrada.Descontos = DescontosIniciais(entrada.Produto, contexto, descontos);
            // A number not above 0 is passed as 0, which lets the gravador pick the next free one.
            entrada.NUMEROITEM = item.NumeroItem > 0 ? item.NumeroItem : 0;
            try {
                ItemPedido novo = MontaItemPedido(entrada, contexto);
                // One item's own savepoint: a refusal skipped leaves the others as they are.
                PontoSalvamento umItem(conexao);
                gravador.Grava(novo);
                umItem.Confirma();
            } catch (const ErroSisrep& erro) {
                motivo = erro.what();
            }
        }
        if (!motivo.empty()) {
            // The throw comes before `ponto.Confirma()`, so in this mode no item of the list is
            // kept.
            if (modo == ModoInclusao::TudoOuNada)
                throw ErroSisrep("Não foi possível gravar o item " + item.Codigo + " no pedido: " + motivo +
                                 " Nenhum item foi importado.");
            falhas.push_back({item.Codigo, motivo});
        }
        // Progress counts every item, failed ones included, so the gauge always reaches the total.
        if (progresso)
            progresso->Gauge(++feitos, total);
    }
    ponto.Confirma();
    return falhas;
}

} // namespace sisrep
