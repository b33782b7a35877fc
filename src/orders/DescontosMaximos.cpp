/*
 * Builds the maximum discounts allowed on a product and checks typed discounts against them. The
 * check compares chained discount factors rather than summed percentages.
 */
#include "orders/DescontosMaximos.h"

namespace sisrep {

namespace {

// Discounts chain multiplicatively: 10 and 5 give 0.9 × 0.95 = 0.855. Zero and negative values are
// skipped.
double Fator(const std::vector<double>& descontos) {
    double fator = 1;
    for (const double d : descontos)
        if (d > 0)
            fator *= (100 - d) / 100;
    return fator;
}

// The factors are products of a few percentages with at most four decimals; a difference below
// this is the order of the multiplications, not a larger discount.
constexpr double kFolga = 1e-9;

} // namespace

std::array<double, 8> MontaDescontosMaximos(const DadosProdutoPedido& produto,
                                            const DescontosCliente& cliente, bool usaDescontosCliente,
                                            bool os, bool descontosClienteSlots1a5, bool usaGrupo,
                                            std::int64_t codigoCliente) {
    std::array<double, 8> maximos{};
    const bool doCliente = usaDescontosCliente && codigoCliente > 0 && produto.DESCONTOCLIENTE == "S";
    const auto& descontosCliente = os ? cliente.DESCONTO_OS : cliente.DESCONTO;
    for (std::size_t i = 0; i < 5; ++i)
        maximos[i] = doCliente && descontosClienteSlots1a5 ? descontosCliente[i] : produto.DESCONTOMX[i];
    // Slots 6 and 7 read the invoiced DESCONTO columns even when os is set.
    for (std::size_t i = 5; i < 7; ++i)
        maximos[i] = doCliente ? cliente.DESCONTO[i] : 0;
    maximos[7] = usaGrupo ? produto.DESCONTO_GRUPO : 0;
    return maximos;
}

std::array<double, 8> DescontosMaximosProduto(const DadosProdutoPedido& produto) {
    return MontaDescontosMaximos(produto, {}, false, false, false, false, 0);
}

bool ValidaDescontoMaximo(const std::vector<double>& digitados, const std::vector<double>& maximos) {
    // Maximums of 10 and 5 give 0.855. A typed 15 gives 0.85, which is below it, so it is refused.
    // Typed discounts of 10 and 5 pass.
    return Fator(maximos) <= Fator(digitados) + kFolga;
}

} // namespace sisrep
