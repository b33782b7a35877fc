// libFuzzer target: the server's answer to the order status query (orders, then their items).
#include "EntradaFuzz.h"
#include "orders/StatusPedidos.h"

// Each list drawn from the input as a ConsultaPedidosJSON answer is read into orders and items;
// ErroSisrep ends only that list.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho) {
    for (const auto& lista :
         sisrep::fuzz::Listas(sisrep::fuzz::Entrada(dados, tamanho), "ConsultaPedidosJSON")) {
        try {
            std::vector<sisrep::PedidoServidor> pedidos;
            std::vector<sisrep::ItemPedidoServidor> itens;
            sisrep::LeStatusPedidos(lista, pedidos, itens);
            // Every integer from 0 up to the value of Faturamento is cast to a stage and asked of
            // each order read.
            for (const auto& pedido : pedidos)
                for (int etapa = 0; etapa <= static_cast<int>(sisrep::EtapaPedido::Faturamento); ++etapa)
                    (void)sisrep::EtapaConcluida(pedido, static_cast<sisrep::EtapaPedido>(etapa));
        } catch (const sisrep::ErroSisrep&) {
        }
    }
    return 0;
}
