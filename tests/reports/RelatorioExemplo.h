#pragma once

#include "reports/DefinicaoRelatorio.h"

namespace sisrep::test {

/// Sales of November by customer: 3 customers, `itensPorCliente` items each, grouped by customer
/// with sums, a title band, a summary band and the company footer. Fixed print time
/// (12/12/2025 14:30:00), so its pages can be compared with a reviewed text.
DefinicaoRelatorio RelatorioVendas(int itensPorCliente = 40);

/// A small logo drawn here, so no picture file is needed.
QImage LogoExemplo();

/// The product code printed on item `n` (from 0): "P-0001" ...
QString CodigoProduto(int n);

} // namespace sisrep::test
