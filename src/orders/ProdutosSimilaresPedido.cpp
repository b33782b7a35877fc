/*
 * Lists and prices the products of one similar group for the similar-products window.
 * ProdutosSimilaresPedido reads the group's rows through the shared product query text under the
 * group condition and similar ordering. It then lets CalculaPrecosSimilar fill each row's net
 * value, ST, net value with taxes and stock text for the order's customer.
 */
#include "orders/ProdutosSimilaresPedido.h"

#include "common/Arredondamento.h"
#include "common/Textos.h"
#include "database/TextosConsultas.h"
#include "products/InformacaoEstoque.h"
#include "products/TextoConsultaProdutos.h"

#include <array>

namespace sisrep {

namespace {

// The typed product belongs to its own group here: the window lists it with the others.
constexpr std::string_view kCondicaoGrupoSimilar =
    "(TB_PRODUTO.SIMILAR = :SIMILAR ) AND (TB_PRODUTO.SIMILAR IS NOT NULL) AND (TB_PRODUTO.SIMILAR <> '')";

} // namespace

void CalculaPrecosSimilar(LinhaProduto& linha, const PerfilConsultaProdutos& perfil,
                          const ConfiguracaoPrecos& configuracao) {
    // Ten slots are applied in order: the seven product discounts, the state surcharge, the sleeve
    // and the cash discount.
    std::array<double, 10> descontos{};
    for (std::size_t k = 0; k < 7; ++k)
        descontos[k] = perfil.DescontoMaximo ? linha.DESCONTOMX[k] : linha.DESCONTO[k];
    descontos[7] = linha.ADICIONAL_ESTADO == "S" ? perfil.AdicionalEstado : 0;
    descontos[8] = perfil.DescontoManga;
    // The cash discount applies unless the flag is exactly "N", while the state surcharge above
    // needs exactly "S".
    descontos[9] = linha.DESCONTOAV != "N" ? perfil.DescontoAvista : 0;
    const bool promocao = linha.PROMOCAO > 0;
    double liquido = promocao ? linha.PROMOCAO : linha.PRECO;
    // Slots of 0 or below are skipped. Each step rounds, so a price of 100 with 10 and 5 gives 90
    // and then 85.5.
    if (!promocao || configuracao.DescontoPromocao)
        for (const double d : descontos)
            if (d > 0)
                liquido = Arredonda(liquido * (100 - d) / 100, configuracao.DecimaisArred);
    linha.Liquido = Arredonda(liquido, 4);
    linha.Fiscal.Liquido = linha.Liquido;
    linha.ValorST = 0;
    // Without a known customer class ValorST stays 0.
    if (const auto classe = ClasseClientePorNome(perfil.ClasseCliente)) {
        PerfilFiscalCliente cliente;
        cliente.ClasseCliente = *classe;
        cliente.TipoCliente = perfil.TipoCliente;
        cliente.CalculaIPICliente = perfil.CalculaIPICliente;
        cliente.CalculaSTCliente = perfil.CalculaSTCliente;
        cliente.UFCliente = perfil.UF;
        linha.ValorST = CalculaST(linha.Fiscal, cliente, configuracao.Empresa, 0);
    }
    // The IPI is a percentage of the net value: 85.5 with no ST and 10% IPI gives 94.05.
    linha.LiquidoST = linha.Liquido + linha.ValorST + linha.Liquido * linha.IPI / 100;
    linha.InfEstoque = InformacaoEstoque(linha.LIBERADO, linha.ESTOQUE, linha.EMBALAGEM, linha.UNIDADE,
                                         configuracao.MostraEstoqueReal);
}

std::vector<LinhaProduto> ProdutosSimilaresPedido(Conexao& conexao, const LinhaProduto& produto,
                                                  ParametrosQrProdutos parametros,
                                                  const PerfilConsultaProdutos& perfil,
                                                  const ConfiguracaoPrecos& configuracao) {
    // A product without a group returns nothing before any query runs.
    if (Apara(produto.SIMILAR).empty())
        return {};
    parametros.SIMILAR = produto.SIMILAR;
    parametros.CODIGO = produto.CODIGO;
    std::vector<LinhaProduto> linhas = ConsultaProdutos::LeLinhas(
        conexao, TextoQrProdutos(kCondicaoGrupoSimilar, kOrdemSimilar), parametros);
    for (LinhaProduto& linha : linhas)
        CalculaPrecosSimilar(linha, perfil, configuracao);
    return linhas;
}

} // namespace sisrep
