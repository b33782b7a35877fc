/*
 * Builds a promotion's item list and its display and sort texts. LeItensPromocao loads the
 * promotion's released products through the catalogue query, indexes them by code, and then walks
 * TB_ITENS_PROMOCAO, joining each row to its product. While joining it also fills the precomputed
 * texts of each item. TextoColunaPromocao reads those texts back per column, and
 * OrdenaItensPromocao uses it to sort on every column that has no numeric key.
 */
#include "products/ItensPromocao.h"

#include "common/FiltrosSql.h"
#include "common/Formatacao.h"
#include "common/Textos.h"
#include "database/Conexao.h"
#include "products/ConsultaProdutos.h"

#include <algorithm>
#include <unordered_map>

namespace sisrep {

namespace {

// Only the state is set; every other query parameter keeps its default.
ParametrosQrProdutos Parametros(std::string_view uf) {
    ParametrosQrProdutos parametros;
    parametros.ESTADO = std::string(uf);
    return parametros;
}

} // namespace

std::string TextoPrecoPromocao(double valor) {
    return "R$ " + FormataValor(2, false, false, valor);
}

// Keeps the description after its first dash, or the whole description when it has none; for
// example "A-B-C" keeps "B-C".
std::string IndiceFolderProduto(const LinhaProduto& produto) {
    const std::string_view descricao = produto.DESCRICAO;
    const auto traco = descricao.find('-');
    const std::string_view depois = traco == std::string_view::npos ? descricao : descricao.substr(traco + 1);
    return Apara(depois) + " " + Apara(produto.MONTADORA) + " " + produto.DESCRICAO_BUSCA;
}

std::vector<ItemPromocao> LeItensPromocao(Conexao& conexao, std::int64_t idPromocao, std::string_view uf,
                                          const ConfiguracaoPrecos& configuracao) {
    const std::string id = std::to_string(idPromocao);
    // The promotion id comes from an integer, so only digits go into the SQL text. The LIBERADO
    // condition drops products that are not released.
    const std::vector<LinhaProduto> produtos = ConsultaProdutos::AbreQrProdutos(
        conexao,
        "  (TB_PRODUTO.CODIGO IN (SELECT CODIGO_PRODUTO FROM TB_ITENS_PROMOCAO WHERE IDPROMOCAO = " + id +
            ")) AND (TB_PRODUTO.LIBERADO = 'S')",
        Parametros(uf), configuracao);
    // The pointers point into `produtos`, which outlives the loop; `emplace` keeps the first
    // product for a code that appears twice.
    std::unordered_map<std::string, const LinhaProduto*> porCodigo;
    for (const LinhaProduto& produto : produtos)
        porCodigo.emplace(produto.CODIGO, &produto);

    // This ordering gives the default order: by product code, then by inclusion id. A code listed
    // twice yields two items.
    Comando c = conexao.Prepara("SELECT IDITENS, IDPROMOCAO, CODIGO_PRODUTO FROM TB_ITENS_PROMOCAO "
                                "WHERE IDPROMOCAO = ? ORDER BY CODIGO_PRODUTO, IDITENS");
    c.Inteiro(1, idPromocao);
    std::vector<ItemPromocao> itens;
    while (c.Proxima()) {
        const auto achado = porCodigo.find(c.TextoColuna(2));
        // A row whose product was not returned, for example because it is not released, gives no
        // item.
        if (achado == porCodigo.end())
            continue;
        ItemPromocao item;
        item.IDITENS = c.InteiroColuna(0);
        item.IDPROMOCAO = c.InteiroColuna(1);
        // The item gets its own copy of the product, so it stays valid after `produtos` is gone.
        item.Produto = *achado->second;
        item.LiquidoTela = TextoPrecoPromocao(item.Produto.Liquido);
        item.IndiceFolder = IndiceFolderProduto(item.Produto);
        item.IndiceGrupoMontadoraAplicacao =
            item.Produto.GRUPO + " " + Apara(item.Produto.MONTADORA) + " " + item.Produto.DESCRICAO_BUSCA;
        itens.push_back(std::move(item));
    }
    return itens;
}

std::vector<LinhaProduto> ProdutosPorOriginal(Conexao& conexao, std::string_view original,
                                              std::string_view uf, const ConfiguracaoPrecos& configuracao) {
    return ConsultaProdutos::AbreQrProdutos(
        conexao, "  (TB_PRODUTO.ORIGINAL = " + TextoSql(Apara(original)) + ")", Parametros(uf), configuracao);
}

std::string TextoColunaPromocao(const ItemPromocao& item, ColunaPromocao coluna) {
    const LinhaProduto& p = item.Produto;
    switch (coluna) {
    case ColunaPromocao::CodigoProduto:
        return p.CODIGO;
    case ColunaPromocao::CodigoCliente:
        return p.CODPRODCLIN;
    case ColunaPromocao::Estoque:
        return p.InfEstoque;
    case ColunaPromocao::PrecoLiquido:
        return item.LiquidoTela;
    case ColunaPromocao::Referencia:
        return p.ORIGINAL;
    case ColunaPromocao::Descricao:
        return p.DESCRICAO_PRO;
    case ColunaPromocao::DescricaoMontadoraAplicacao:
        return item.IndiceFolder;
    case ColunaPromocao::IdInclusao:
        return std::to_string(item.IDITENS);
    case ColunaPromocao::GrupoMontadoraAplicacao:
        return item.IndiceGrupoMontadoraAplicacao;
    }
    // Reached only for a value outside the listed columns.
    return {};
}

void OrdenaItensPromocao(std::vector<ItemPromocao>& itens, ColunaPromocao coluna) {
    // Each key is computed once, then the items are moved into their new order.
    const auto porChave = [&itens](auto chave) {
        using Chave = decltype(chave(itens.front()));
        std::vector<std::pair<Chave, std::size_t>> chaves;
        chaves.reserve(itens.size());
        for (std::size_t i = 0; i < itens.size(); ++i)
            chaves.emplace_back(chave(itens[i]), i);
        // The stable sort keeps items with equal keys in their previous order, ascending
        // otherwise.
        std::stable_sort(chaves.begin(), chaves.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<ItemPromocao> ordenados;
        ordenados.reserve(itens.size());
        for (const auto& [valor, indice] : chaves)
            ordenados.push_back(std::move(itens[indice]));
        itens = std::move(ordenados);
    };
    if (itens.empty())
        return;
    switch (coluna) {
    case ColunaPromocao::Estoque:
        // Stock, price and id sort on their numbers, not on their texts; as text, "R$ 100,00"
        // would sort before "R$ 9,00".
        porChave([](const ItemPromocao& i) { return i.Produto.ESTOQUE; });
        return;
    case ColunaPromocao::PrecoLiquido:
        porChave([](const ItemPromocao& i) { return i.Produto.Liquido; });
        return;
    case ColunaPromocao::IdInclusao:
        porChave([](const ItemPromocao& i) { return i.IDITENS; });
        return;
    default:
        porChave([coluna](const ItemPromocao& i) { return TextoColunaPromocao(i, coluna); });
        return;
    }
}

std::string TextoQuantidadePromocao(std::size_t quantidade) {
    // A count of zero yields no text at all.
    return quantidade == 0 ? std::string() : std::to_string(quantidade) + " produtos lançados.";
}

} // namespace sisrep
