#pragma once

#include "products/FiltroProdutos.h"

#include <string>

namespace sisrep {

/// @brief The search condition line of `qrProdutos` built from the catalogue's filter.
///
/// `Literal` is the condition as the catalogue's rules write it. `ComIndices` selects exactly the same
/// rows but first narrows the products through the search indexes (IndicesBuscaProdutos); it is only
/// valid while those indexes are active, and equals `Literal` for filters the indexes cannot help.
/// Throws ErroDataInvalida for a launch date that is no date.
class CondicaoProdutos {
public:
    explicit CondicaoProdutos(const FiltroProdutos& filtro);

    const std::string& Literal() const { return m_literal; }
    const std::string& ComIndices() const { return m_comIndices; }

private:
    void Acrescenta(const std::string& literal);
    void Acrescenta(const std::string& literal, const std::string& comIndices);

    std::string m_literal;
    std::string m_comIndices;
};

} // namespace sisrep
