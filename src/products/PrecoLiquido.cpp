/*
 * Computes a product row's net prices and stock text in two ways. CalculaPrecosCatalogo applies
 * the customer profile's full discount chain and taxes for the catalogue window.
 * CalculaPrecosConsulta applies only the standard discounts for the order screens. Both chain
 * discounts through AplicaDescontos, round the results to 4 decimals and keep Fiscal.Liquido equal
 * to Liquido.
 */
#include "products/PrecoLiquido.h"

#include "common/Arredondamento.h"
#include "common/Formatacao.h"
#include "products/InformacaoEstoque.h"

#include <array>

namespace sisrep {

namespace {

// Each discount above 0 in turn, every step rounded to the company's decimals.
double AplicaDescontos(double valor, const double* descontos, std::size_t quantos, int decimais) {
    // 100 with discounts 10 and 5 at 2 decimals: 100 becomes 90, then 85.5; a zero or negative
    // slot is skipped.
    for (std::size_t i = 0; i < quantos; ++i)
        if (descontos[i] > 0)
            valor = Arredonda(valor * (100 - descontos[i]) / 100, decimais);
    return valor;
}

} // namespace

void CalculaPrecosCatalogo(LinhaProduto& linha, const PerfilConsultaProdutos& perfil,
                           const ConfiguracaoPrecos& configuracao) {
    const double p = linha.PROMOCAO;
    const int d = configuracao.DecimaisArred;
    // Slots 0-6 hold the product discounts, 7 the state, 8 the sleeve and 9 the cash discount; an
    // unfilled slot stays 0 and is skipped.
    std::array<double, 10> descontos{};
    if (p == 0 || configuracao.DescontoPromocao)
        for (std::size_t k = 0; k < 7; ++k)
            descontos[k] = perfil.DescontoMaximo ? linha.DESCONTOMX[k] : linha.DESCONTO[k];
    // The state discount applies only to a product without a promotional price that is marked for
    // it.
    descontos[7] = (p == 0 && linha.ADICIONAL_ESTADO == "S") ? perfil.AdicionalEstado : 0;
    descontos[8] = perfil.DescontoManga;
    descontos[9] = linha.DESCONTOAV == "N" ? 0 : perfil.DescontoAvista;

    if (p <= 0) {
        linha.Liquido = AplicaDescontos(linha.PRECO, descontos.data(), 10, d);
        linha.LiquidoPromocao = 0;
    } else {
        linha.Liquido = AplicaDescontos(p, descontos.data(), 10, d);
        // The cash discount is left out of the promotional price shown.
        linha.LiquidoPromocao = AplicaDescontos(Arredonda(p, 4), descontos.data(), 9, d);
    }
    // The table price always goes through the full chain, promotion or not.
    linha.PrecoLiqTabela = AplicaDescontos(linha.PRECO, descontos.data(), 10, d);
    linha.Liquido = Arredonda(linha.Liquido, 4);
    linha.LiquidoPromocao = Arredonda(linha.LiquidoPromocao, 4);
    linha.InfEstoque = InformacaoEstoque(linha.LIBERADO, linha.ESTOQUE, linha.EMBALAGEM, linha.UNIDADE,
                                         configuracao.MostraEstoqueReal);

    // Updated before CalculaST receives Fiscal, so it equals Liquido when the tax is computed.
    linha.Fiscal.Liquido = linha.Liquido;
    linha.ValorST = 0;
    // A class outside the five has no tax columns to read: no ST.
    if (const auto classe = ClasseClientePorNome(perfil.ClasseCliente)) {
        PerfilFiscalCliente cliente;
        cliente.ClasseCliente = *classe;
        cliente.TipoCliente = perfil.TipoCliente;
        cliente.CalculaIPICliente = perfil.CalculaIPICliente;
        cliente.CalculaSTCliente = perfil.CalculaSTCliente;
        cliente.UFCliente = perfil.UF;
        linha.ValorST = CalculaST(linha.Fiscal, cliente, configuracao.Empresa, 0);
    }
    // Liquido 50, ST 3 and IPI 10%: 50 + 3 + 5 = 58; without IPI for the customer, 53.
    linha.LiquidoST = linha.Liquido + linha.ValorST;
    if (perfil.CalculaIPICliente)
        linha.LiquidoST += linha.Liquido * linha.IPI / 100;
    linha.PrecoMostrar = FormataValor(4, true, false, linha.Liquido);
}

void CalculaPrecosConsulta(LinhaProduto& linha, const ConfiguracaoPrecos& configuracao) {
    const double p = linha.PROMOCAO;
    const int d = configuracao.DecimaisArred;
    // No state, sleeve or cash discount and no tax here.
    if (p <= 0) {
        linha.Liquido = AplicaDescontos(linha.PRECO, linha.DESCONTO.data(), 7, d);
        linha.LiquidoPromocao = 0;
    } else {
        linha.Liquido = p;
        linha.LiquidoPromocao = Arredonda(p, 4);
        // Without this setting a promotional price is taken as is.
        if (configuracao.DescontoPromocao) {
            linha.Liquido = AplicaDescontos(linha.Liquido, linha.DESCONTO.data(), 7, d);
            linha.LiquidoPromocao = AplicaDescontos(linha.LiquidoPromocao, linha.DESCONTO.data(), 7, d);
        }
    }
    linha.Liquido = Arredonda(linha.Liquido, 4);
    linha.LiquidoPromocao = Arredonda(linha.LiquidoPromocao, 4);
    linha.Fiscal.Liquido = linha.Liquido;
    linha.InfEstoque = InformacaoEstoque(linha.LIBERADO, linha.ESTOQUE, linha.EMBALAGEM, linha.UNIDADE,
                                         configuracao.MostraEstoqueReal);
}

} // namespace sisrep
