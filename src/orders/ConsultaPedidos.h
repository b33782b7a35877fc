#pragma once

#include "common/Progresso.h"
#include "database/Conexao.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace sisrep {

/// @brief The search of the local orders: every filled field adds its condition.
struct FiltroPedidos {
    std::string Status;        ///< "Aberto", "Transmitido", "Cancelado"; empty: any
    std::int64_t IdPedido = 0; ///< 0: any
    std::string Cliente;       ///< the customer code as typed (padded to six digits); empty: any
    std::string DataInicial;   ///< "dd/mm/yyyy"; the dates count only when both are given
    std::string DataFinal;
};

/// @brief One local order as the order list shows it.
struct LinhaPedido {
    std::int64_t IDPEDIDO = 0;
    std::string STATUS_PEDIDO;
    std::string CODIGOCLIENTE;
    std::string DATAPEDIDO;
    double VALOR = 0;
    double VALORFRETE = 0;
    std::string DATA_ALTERACAO;
    std::string DATA_ENVIO;
    std::string EMAIL_ENVIADO;
    double CODIGOTRANSPORTADORA = 0;
    std::string NOMETRANSPORTADORA;
    std::int64_t NUMERO = 0; ///< the distributor's number, 0 before the transmission
    std::string COTACAO;
    std::string COMPLEMENTO;
    std::string RAZAO_NOVO_CLIENTE;
    std::string EMAIL_NOVO_CLIENTE;
    std::string RAZAO; ///< the registered customer's name
    std::string VENDEDOR;
    std::string EMAIL;
    std::string Cliente;        ///< "000123-NAME", or "000000-" + the name typed for a new customer
    std::string Transportadora; ///< "00001-NAME"
};

/// The condition line of the order list for `filtro`; a date that cannot be read is an ErroSisrep
/// "Data inicial inválida." / "Data final inválida.".
std::string CondicaoPedidos(const FiltroPedidos& filtro);

/// The local orders matching `filtro`, newest first.
std::vector<LinhaPedido> ConsultaPedidos(Conexao& conexao, const FiltroPedidos& filtro);

/// Receives a search's orders block by block, newest first.
using AoReceberPedidos = std::function<void(std::vector<LinhaPedido> linhas)>;

/// The local orders matching `filtro`, handed to `aoReceber` as the query reads them: `primeiroBloco`
/// rows first (a screenful), then blocks of `bloco`. Returns the number of rows. Once `progresso` is
/// cancelled the query stops within a millisecond, throwing ErroBanco.
std::size_t ConsultaPedidosEmBlocos(Conexao& conexao, const FiltroPedidos& filtro,
                                    const AoReceberPedidos& aoReceber, const Progresso& progresso,
                                    std::size_t primeiroBloco = 40, std::size_t bloco = 500);

/// "Total: R$ 1.234,56 - 2 pedidos" (" pedido" for one; empty without rows).
std::string LinhaTotalPedidos(const std::vector<LinhaPedido>& pedidos);

} // namespace sisrep
