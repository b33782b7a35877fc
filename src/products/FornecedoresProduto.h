#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sisrep {

class Conexao;

/// One supplier of a product (TB_FORNECEDOR_PRODUTO).
struct FornecedorProduto {
    std::string FORNECEDOR;
    std::string CODIGOFORNECEDOR;
    std::string PREFERENCIAL; ///< "S" for the preferred supplier
    std::string CODIGOPRODUTO;
};

/// The suppliers of product `codigo` (trimmed), the preferred first, then by name.
std::vector<FornecedorProduto> FornecedoresProduto(Conexao& conexao, std::string_view codigo);

/// One component of a kit (TB_COMPONENTES with the component's product row).
struct ComponenteKit {
    std::string CODIGO_COMPONENTE;
    std::string ORIGINAL;
    std::string DESCRICAO_RESUMIDA;
    std::string UNIDADE;
    double QTDE = 0;
};

/// The components of kit `codigo`, by component code; empty for a product that is no kit.
std::vector<ComponenteKit> ComponentesKit(Conexao& conexao, std::string_view codigo);

} // namespace sisrep
