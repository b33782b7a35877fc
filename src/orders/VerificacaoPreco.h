#pragma once

#include "database/Conexao.h"
#include "orders/ContextoPedido.h"
#include "orders/DadosProdutoPedido.h"
#include "orders/PrazosPagamento.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace sisrep {

/// @brief One price line of the price check windows: the gross price, the net after the discounts,
/// the net with the chosen cash-discount tier, and both with taxes (IPI and ST of one unit).
struct PrecoVerificado {
    double Bruto = 0;
    double Liquido = 0;
    double LiquidoAVista = 0;
    double ComImposto = 0;
    double AVistaComImposto = 0;
};

/// @brief Everything the price check windows show for one product, one unit, billing code "10000".
struct VerificacaoPreco {
    PrecoVerificado Tabela;   ///< from the table price
    PrecoVerificado Promocao; ///< from the promotional (or negotiated) price; all 0 without one
    PrecoVerificado Desejado; ///< the desired price typed; all 0 without one
    /// The lowest price allowed: the net with the product's maximum discounts.
    double Minimo = 0;
};

/// @brief What the opener hands a price check window: the product, the order's pricing context,
/// the starting discounts and the customer (six digits) whose last purchase is shown.
struct DadosVerificacaoPreco {
    DadosProdutoPedido Produto;
    ContextoPedido Contexto;
    std::array<double, 7> Descontos{};
    std::string Cliente;
};

/// Prices `produto` for the price check: the order's `contexto` (customer profile, state surcharge,
/// promotions) with billing code "10000", quantity 1 and no term surcharge; `descontos` are the
/// discounts typed; `descontoAVista` the chosen tier's % (it applies only to a product that takes
/// the cash discount); `desejado` a desired price (0 for none).
VerificacaoPreco CalculaVerificacaoPreco(const DadosProdutoPedido& produto, const ContextoPedido& contexto,
                                         const std::array<double, 7>& descontos, double descontoAVista,
                                         double desejado);

/// The discount that takes the product's gross price (promotional when it has one and promotions
/// apply, else the table price) to `desejado`: (1 − desejado ÷ base) × 100; 0 without a base.
double DescontoEquivalente(double desejado, const DadosProdutoPedido& produto, bool aplicarPromocao);

/// "Preço solicitado menor do que o valor mínimo: R$ 9,5000."
std::string MensagemPrecoMinimo(double minimo);

/// @brief The last sale of a product to the customer (`TB_ULTIMASVENDAS`).
struct UltimaVenda {
    double VALOR = 0;
    double QUANTIDADE = 0;
    std::string DATA_VENDA;
    std::string PEDIDO;
};

/// The newest sale of `produto` to customer `cliente` (six digits), by `DATA_BUSCA`.
std::optional<UltimaVenda> UltimaVendaCliente(Conexao& conexao, const std::string& cliente,
                                              const std::string& produto);

/// Every cash-discount tier, by code, whatever its minimum.
std::vector<DescontoAVista> TodosDescontosAVista(Conexao& conexao);

} // namespace sisrep
