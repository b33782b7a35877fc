#pragma once

#include "products/LinhaProduto.h"
#include "products/PerfilConsultaProdutos.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sisrep {

class Conexao;

/// @brief One product of a promotion as the assembly window shows and prints it: the catalogue row
/// (`Produto.CODIGO` is `CODIGO_PRODUTO`) with the selling price `Produto.Liquido` and the stock
/// indication `Produto.InfEstoque` of the catalogue's own rules, and the window's texts.
struct ItemPromocao {
    std::int64_t IDITENS = 0;
    std::int64_t IDPROMOCAO = 0;
    LinhaProduto Produto;
    std::string LiquidoTela;                   ///< "R$ 85,50"
    std::string IndiceFolder;                  ///< description after its "-", car maker, applications
    std::string IndiceGrupoMontadoraAplicacao; ///< group, car maker, applications
};

/// A selling price as the promotion shows and prints it: "R$ " + two decimals with a decimal comma,
/// no thousands separator ("R$ 99999,99").
std::string TextoPrecoPromocao(double valor);
/// The part of `DESCRICAO` after its first "-" (all of it without one), trimmed, + " " + trimmed
/// `MONTADORA` + " " + `DESCRICAO_BUSCA`.
std::string IndiceFolderProduto(const LinhaProduto& produto);

/// @brief The released products of a promotion, by code: the shared product query for the state
/// `uf` (the user's, for the tax columns), no customer, priced by the order screens' rules
/// (CalculaPrecosConsulta): no tax, no state surcharge. A product deleted from the catalogue or no
/// longer released stays in the promotion but is not listed.
std::vector<ItemPromocao> LeItensPromocao(Conexao& conexao, std::int64_t idPromocao, std::string_view uf,
                                          const ConfiguracaoPrecos& configuracao);

/// The catalogue products whose manufacturer reference (`ORIGINAL`) is `original` (trimmed): the
/// shared product query, so several products may share one reference.
std::vector<LinhaProduto> ProdutosPorOriginal(Conexao& conexao, std::string_view original,
                                              std::string_view uf, const ConfiguracaoPrecos& configuracao);

/// The item grid's columns, in grid order; "Ordem:" offers them by caption.
enum class ColunaPromocao {
    CodigoProduto,
    CodigoCliente,
    Estoque,
    PrecoLiquido,
    Referencia,
    Descricao,
    DescricaoMontadoraAplicacao,
    IdInclusao,
    GrupoMontadoraAplicacao,
};
struct DefinicaoColunaPromocao {
    ColunaPromocao coluna;
    const char* titulo;
};
inline constexpr std::array<DefinicaoColunaPromocao, 9> kColunasPromocao = {{
    {ColunaPromocao::CodigoProduto, "Código do Produto"},
    {ColunaPromocao::CodigoCliente, "Código Cliente"},
    {ColunaPromocao::Estoque, "Estoque"},
    {ColunaPromocao::PrecoLiquido, "Preço Liquido"},
    {ColunaPromocao::Referencia, "Referência"},
    {ColunaPromocao::Descricao, "Descrição"},
    {ColunaPromocao::DescricaoMontadoraAplicacao, "Descrição/Montadora/Aplicação"},
    {ColunaPromocao::IdInclusao, "Id Inclusão"},
    {ColunaPromocao::GrupoMontadoraAplicacao, "Grupo/Montadora/Aplicacao"},
}};

/// The text of a cell of the item grid.
std::string TextoColunaPromocao(const ItemPromocao& item, ColunaPromocao coluna);
/// Sorts the items by a column, ties kept in their order: texts as text, the price, the stock and
/// the inclusion id by their values ("R$ 9,00" before "R$ 10,00").
void OrdenaItensPromocao(std::vector<ItemPromocao>& itens, ColunaPromocao coluna);

/// "N produtos lançados.", empty with none.
std::string TextoQuantidadePromocao(std::size_t quantidade);

} // namespace sisrep
