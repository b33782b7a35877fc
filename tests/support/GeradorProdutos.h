#pragma once

#include "database/Conexao.h"

#include <cstdint>

namespace sisrep::test {

/// How much catalogue to generate.
struct OpcoesGerador {
    int produtos = 100000;
    std::uint32_t semente = 20261212;
};

/// What was written.
struct ResumoGerador {
    int produtos = 0;
    int fornecedores = 0; ///< rows of TB_FORNECEDOR_PRODUTO
    int originais = 0;    ///< rows of TB_CODIGO_ORIGINAL
    int concorrentes = 0; ///< rows of TB_ITENS_CONCORRENTES
};

/// @brief Fills an installed, migrated DADOS.FRM with a realistic auto-parts catalogue: products with
/// applications, makers, punctuated reference and supplier codes, similar groups, launches, promotions,
/// stock, several supplier codes and further reference codes per product, competitors' codes, state and
/// protocol tax rows, the company row, and negotiated prices and own codes of customer 123. The same
/// seed gives the same catalogue. One transaction; the catalogue tables are emptied first.
ResumoGerador GeraCatalogo(Conexao& conexao, const OpcoesGerador& opcoes);

} // namespace sisrep::test
