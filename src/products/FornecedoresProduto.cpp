/*
 * Reads two lists shown with a product: its suppliers and, when it is a kit, its components. Each
 * function prepares its query, binds the product code, steps through the rows and copies the
 * columns in select order into the header's plain structs. The order of the struct fields must
 * therefore follow the column list of the query.
 */
#include "products/FornecedoresProduto.h"

#include "common/Textos.h"
#include "database/Conexao.h"

namespace sisrep {

std::vector<FornecedorProduto> FornecedoresProduto(Conexao& conexao, std::string_view codigo) {
    Comando consulta = conexao.Prepara(
        "SELECT FORNECEDOR, CODIGOFORNECEDOR, PREFERENCIAL, CODIGOPRODUTO FROM TB_FORNECEDOR_PRODUTO "
        "WHERE (CODIGOPRODUTO = :PRODUTO) ORDER BY PREFERENCIAL DESC, FORNECEDOR");
    consulta.Texto(":PRODUTO", Apara(codigo));
    std::vector<FornecedorProduto> fornecedores;
    while (consulta.Proxima())
        fornecedores.push_back({consulta.TextoColuna(0), consulta.TextoColuna(1), consulta.TextoColuna(2),
                                consulta.TextoColuna(3)});
    return fornecedores;
}

std::vector<ComponenteKit> ComponentesKit(Conexao& conexao, std::string_view codigo) {
    // The LEFT JOIN keeps a component whose code has no row in TB_PRODUTO. Its reference,
    // description and unit are then read from null columns, so the component still appears in the
    // list.
    Comando consulta = conexao.Prepara(
        "SELECT TB_COMPONENTES.CODIGO_COMPONENTE, TB_PRODUTO.ORIGINAL, TB_PRODUTO.DESCRICAO_RESUMIDA, "
        "TB_PRODUTO.UNIDADE, TB_COMPONENTES.QTDE FROM TB_COMPONENTES LEFT JOIN TB_PRODUTO ON "
        "TB_COMPONENTES.CODIGO_COMPONENTE = TB_PRODUTO.CODIGO WHERE TB_COMPONENTES.CODIGO_KIT = :KIT "
        "ORDER BY TB_COMPONENTES.CODIGO_COMPONENTE");
    consulta.Texto(":KIT", codigo);
    std::vector<ComponenteKit> componentes;
    while (consulta.Proxima())
        componentes.push_back({consulta.TextoColuna(0), consulta.TextoColuna(1), consulta.TextoColuna(2),
                               consulta.TextoColuna(3), consulta.RealColuna(4)});
    return componentes;
}

} // namespace sisrep
