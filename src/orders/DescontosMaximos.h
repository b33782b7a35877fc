#pragma once

#include "orders/DadosProdutoPedido.h"

#include <array>
#include <cstdint>
#include <vector>

namespace sisrep {

/// The customer's own discount columns (`TB_CLIENTE`) that may stand in for a product's maximums.
struct DescontosCliente {
    std::array<double, 7> DESCONTO{};    ///< DESCONTO01..07, invoiced part
    std::array<double, 7> DESCONTO_OS{}; ///< DESCONTO_OS01..07, non-invoiced part
};

/// The 8 maximum discounts of a product for a customer. Slots 1–5: the customer's discount of that
/// slot when `usaDescontosCliente` and `descontosClienteSlots1a5` are set, the customer code is above
/// 0 and the product's `DESCONTOCLIENTE` is "S" (the OS columns when `os`), else the product's
/// `DESCONTOMX`; slots 6–7: the customer's `DESCONTO06`/`07` under the same conditions except the
/// slots-1-to-5 flag, else 0; slot 8: `DESCONTO_GRUPO` when `usaGrupo`, else 0.
std::array<double, 8> MontaDescontosMaximos(const DadosProdutoPedido& produto,
                                            const DescontosCliente& cliente, bool usaDescontosCliente,
                                            bool os, bool descontosClienteSlots1a5, bool usaGrupo,
                                            std::int64_t codigoCliente);

/// The maximums the order entry checks a product's typed discounts against: its `DESCONTOMX01`..`05`.
std::array<double, 8> DescontosMaximosProduto(const DadosProdutoPedido& produto);

/// True when the combined typed discount does not exceed the combined maximum: the product of
/// (100 − d) ÷ 100 over the typed discounts above 0 is not below the same product over the
/// maximums above 0. Surcharges (negative discounts) and zero maximums are ignored.
bool ValidaDescontoMaximo(const std::vector<double>& digitados, const std::vector<double>& maximos);

} // namespace sisrep
