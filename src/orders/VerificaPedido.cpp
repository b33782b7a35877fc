/*
 * Rereads an order's STATUS_PEDIDO and says whether the order may still be changed, with the user
 * message for a missing or no longer open order.
 */
#include "orders/VerificaPedido.h"

namespace sisrep {

SituacaoPedido VerificaPedido(Conexao& conexao, std::int64_t idPedido) {
    Comando consulta = conexao.Prepara("SELECT STATUS_PEDIDO FROM TB_PEDIDO WHERE (IDPEDIDO = :IDPEDIDO)");
    consulta.Inteiro(":IDPEDIDO", idPedido);
    SituacaoPedido situacao;
    if (!consulta.Proxima()) {
        situacao.Mensagem = "Pedido não localizado.";
        return situacao;
    }
    situacao.Encontrado = true;
    situacao.STATUS_PEDIDO = consulta.TextoColuna(0);
    // Exact, case-sensitive match: any other text, including an empty status, counts as not open.
    situacao.Aberto = situacao.STATUS_PEDIDO == "Aberto";
    if (!situacao.Aberto)
        situacao.Mensagem = "Pedido não está mais em aberto. Novo Status: " + situacao.STATUS_PEDIDO;
    return situacao;
}

} // namespace sisrep
