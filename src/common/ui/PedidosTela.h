#pragma once

#include <array>
#include <string>
#include <variant>

namespace sisrep {

// What one screen asks another through RegistroTelas: one struct per kind of request, each naming
// the screen class that honours it (`kClasse`).

/// The order entry: an order for `cliente` ("&Adicionar Pedido" of the customer screen), or with
/// `produto` typed in its code field (the catalogue's, which also carries its customer block's code).
struct PedidoIncluirPedido {
    static constexpr const char* kClasse = "TfrmCadastroPedidos";
    std::string cliente;
    std::string produto;
};

/// The catalogue searching the products an advertising area names (its SQL condition).
struct PedidoCatalogoPropaganda {
    static constexpr const char* kClasse = "TfrmConsultaProdutos";
    std::string condicao;
};

/// What the catalogue's price windows price a product with: the customer and his profile as the
/// catalogue's customer block holds them.
struct DadosPrecosCatalogo {
    std::string produto;
    std::string cliente;
    std::string uf;
    std::string tipoCliente;
    std::string classeCliente;
    bool calculaST = true;
    bool calculaIPI = true;
    double adicionalEstado = 0;
    std::array<double, 5> descontos{};
    std::string origem; ///< the catalogue screen that asks
};

/// The catalogue's "P&reços": the product's discount window.
struct PedidoPrecoProduto : DadosPrecosCatalogo {
    static constexpr const char* kClasse = "TfrmPrecoProduto";
};

/// A double-click on the catalogue's price with taxes: the price check.
struct PedidoPrecoDigitado : DadosPrecosCatalogo {
    static constexpr const char* kClasse = "TfrmPrecoDigitado";
};

/// The customer's limit and open bills, in a pop-up.
struct PedidoInfoCliente {
    static constexpr const char* kClasse = "TfrmInfoCliente";
    std::string cliente;
};

/// The customer's orders at the distributor.
struct PedidoStatusPedidos {
    static constexpr const char* kClasse = "TfrmConsultaStatusPedidos";
    std::string cliente;
    std::string nome;
};

/// The customer's monthly sales chart.
struct PedidoGraficoCliente {
    static constexpr const char* kClasse = "TfrmRelGraficoCliente";
    std::string cliente;
};

/// A new visit for the customer.
struct PedidoNovoAgendamento {
    static constexpr const char* kClasse = "TfrmNovoAgendamento";
    std::string cliente;
};

/// The visit query, on one customer's visits when `cliente` is given.
struct PedidoConsultaAgendamento {
    static constexpr const char* kClasse = "TfrmConsultaAgendamento";
    std::string cliente;
};

/// The customer's own product codes.
struct PedidoConversoesCliente {
    static constexpr const char* kClasse = "TfrmConsultaTabConvProdutoCliente";
    std::string cliente;
    std::string nome;
};

/// The customer query on the customers without purchases for `dias` days.
struct PedidoClientesSemCompras {
    static constexpr const char* kClasse = "TfrmConsultaClientes";
    int dias = 0;
};

/// The self-update window.
struct PedidoAtualizaSistema {
    static constexpr const char* kClasse = "TfrmAtualizaSistema";
};

using PedidoTela = std::variant<PedidoIncluirPedido, PedidoCatalogoPropaganda, PedidoPrecoProduto,
                                PedidoPrecoDigitado, PedidoInfoCliente, PedidoStatusPedidos,
                                PedidoGraficoCliente, PedidoNovoAgendamento, PedidoConsultaAgendamento,
                                PedidoConversoesCliente, PedidoClientesSemCompras, PedidoAtualizaSistema>;

/// The screen class that honours `pedido`.
inline const char* ClasseDoPedido(const PedidoTela& pedido) {
    return std::visit([](const auto& p) { return std::decay_t<decltype(p)>::kClasse; }, pedido);
}

} // namespace sisrep
