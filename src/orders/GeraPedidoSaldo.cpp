/*
 * Builds the header of a new order from the customer's local row and hands it to GravaPedido,
 * which writes it and returns the order number. The order gets no items here. The customer row
 * must exist, or nothing is written.
 */
#include "orders/GeraPedidoSaldo.h"

#include "common/Erro.h"
#include "common/Textos.h"
#include "orders/CabecalhoPedido.h"
#include "orders/CarregaContextoPedido.h"
#include "orders/GravaPedido.h"

#include <utility>

namespace sisrep {

std::int64_t GeraPedidoSaldo(Conexao& conexao, const TSessaoSistema& sessao, double codigoCliente,
                             const std::string& hoje) {
    // In the customer edition the session's seller code stands for the customer, and
    // `codigoCliente` is ignored.
    const double codigo = sessao.TipoSistema.NomeLongo == "CLIENTES" ? sessao.CodigoVendedor : codigoCliente;
    CabecalhoPedido cabecalho;
    // The code is cut to a whole number before it is formatted, so a code like 123.0 is looked up
    // as 123.
    cabecalho.CODIGOCLIENTE = CodigoClienteSeisDigitos(static_cast<std::int64_t>(codigo));
    Comando cliente =
        conexao.Prepara("SELECT CODFAT, CONDPGTO, TRANSPORTADORA FROM TB_CLIENTE WHERE CODIGO = :CODIGO");
    cliente.Texto(":CODIGO", cabecalho.CODIGOCLIENTE);
    if (!cliente.Proxima())
        throw ErroSisrep("Cliente não localizado.");
    // A blank billing code keeps the header's own default rather than storing an empty one.
    std::string faturamento = Apara(cliente.TextoColuna(0));
    if (!faturamento.empty())
        cabecalho.CODIGOFATURAMENTO = std::move(faturamento);
    cabecalho.CondicaoPagamento = cliente.TextoColuna(1);
    const std::int64_t transportadora = cliente.InteiroColuna(2);
    // A stored carrier of 0 becomes carrier 1.
    cabecalho.CODIGOTRANSPORTADORA = transportadora == 0 ? 1 : transportadora;
    cabecalho.NovoCliente.FisicaJuridica = std::string(1, 'J');
    // Not a branch's order, and no cash tier: what the distributor's side expects of a generated order.
    cabecalho.FILIAL = -1;
    cabecalho.DESCONTO_AVISTA = 0;
    return GravaPedido(conexao, cabecalho, hoje, sessao.DataAtualizacao);
}

} // namespace sisrep
