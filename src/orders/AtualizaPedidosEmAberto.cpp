/*
 * Reprices stored orders against the current catalogue. RecalculaPedido redoes one order's items,
 * products total and freight. AtualizaPedidosEmAberto runs it over every order with status
 * "Aberto" in one transaction, logging unpriceable items and turning any other error into a false
 * result.
 */
#include "orders/AtualizaPedidosEmAberto.h"

#include "common/Erro.h"
#include "orders/PontoSalvamento.h"
#include "orders/RecalcularFrete.h"
#include "orders/TotalizaPedido.h"

#include <exception>
#include <vector>

namespace sisrep {

std::optional<ItemNaoRecalculavel> RecalculaPedido(Conexao& conexao, std::int64_t idPedido,
                                                   const ParametrosPrecificacao& parametros,
                                                   const std::optional<std::array<double, 7>>& padrao) {
    // Read before the items change, because it records whether the order had freight at all. A
    // missing order gives false here, and the throw then comes from RecalculaItensPedido.
    Comando frete =
        conexao.Prepara("SELECT COALESCE(VALORFRETE,0) FROM TB_PEDIDO WHERE (IDPEDIDO = :IDPEDIDO)");
    frete.Inteiro(":IDPEDIDO", idPedido);
    const bool usaFrete = frete.Proxima() && frete.RealColuna(0) > 0;

    if (auto invalido = RecalculaItensPedido(conexao, idPedido, parametros, padrao))
        return invalido;
    OpcoesTotalizacao opcoes;
    opcoes.DataAtualizacao = parametros.DataAtualizacao;
    opcoes.GravaFrete = false;
    // The order is totalled twice. The first pass does not write freight, so RecalcularFrete sees
    // the repriced products total. The second pass writes the rule's freight, which is used only
    // if the order had freight before; an order with VALORFRETE 0 keeps UsaFrete false.
    TotalizaPedido(conexao, idPedido, opcoes); // the new products total decides the freight
    const RegraFreteAplicada regra = RecalcularFrete(conexao, idPedido);
    opcoes.GravaFrete = true;
    opcoes.UsaFrete = usaFrete;
    opcoes.RegraFrete = regra.RegraFrete;
    opcoes.ValorFrete = regra.Frete;
    TotalizaPedido(conexao, idPedido, opcoes);
    return std::nullopt;
}

bool AtualizaPedidosEmAberto(Conexao& conexao, const ParametrosPrecificacao& parametros,
                             Progresso& progresso) {
    progresso.Log("Atualizando pedidos ainda não transmitidos");
    try {
        PontoSalvamento transacao(conexao);
        // The ids are collected in their own scope, so the SELECT finishes before any order is
        // written.
        std::vector<std::int64_t> pedidos;
        {
            Comando consulta = conexao.Prepara(
                "SELECT IDPEDIDO FROM TB_PEDIDO WHERE (STATUS_PEDIDO = 'Aberto') ORDER BY IDPEDIDO");
            while (consulta.Proxima())
                pedidos.push_back(consulta.InteiroColuna(0));
        }
        const auto total = static_cast<long long>(pedidos.size());
        progresso.Gauge(0, total);
        long long posicao = 0;
        for (const std::int64_t id : pedidos) {
            // Cancelling throws an ErroSisrep that is caught below, so orders already repriced in
            // this run are not confirmed and the function returns false.
            if (progresso.Cancelado())
                throw ErroSisrep("Atualização cancelada pelo usuário.");
            // RecalculaPedido returns before writing anything for such an order. The loop goes on,
            // and the order still counts toward the gauge.
            if (const auto invalido = RecalculaPedido(conexao, id, parametros))
                progresso.Log(MensagemItemNaoRecalculavel(id, *invalido) + " O pedido não foi alterado.");
            progresso.Gauge(++posicao, total);
        }
        transacao.Confirma();
    } catch (const std::exception& erro) {
        progresso.Log(std::string("Falha na atualização dos pedidos ainda não transmitidos: ") + erro.what());
        return false;
    }
    progresso.Log("Fim da atualização dos pedidos ainda não transmitidos");
    return true;
}

} // namespace sisrep
