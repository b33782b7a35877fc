/*
 * Prepares the shared product query for order entry: its parameters from the order's customer, its
 * SQL condition from the typed code, and the search that combines them. It also copies a result
 * row's pricing columns into the order's product data and lists the other codes of a row's similar
 * group.
 */
#include "orders/ProdutoPedido.h"

#include "common/Textos.h"
#include "orders/CarregaContextoPedido.h"
#include "products/TextoConsultaProdutos.h"

namespace sisrep {

namespace {

// Wraps the text in single quotes and doubles each quote inside it, so "D'AGUA" becomes 'D''AGUA'
// and stays one SQL string literal.
std::string Aspas(std::string_view texto) {
    std::string saida = "'";
    for (const char c : texto) {
        saida += c;
        if (c == '\'')
            saida += '\'';
    }
    return saida + "'";
}

} // namespace

ParametrosQrProdutos ParametrosProdutoPedido(const std::string& uf, std::int64_t codigoCliente) {
    ParametrosQrProdutos p;
    p.ESTADO = uf;
    // A code of 0 or below gives the code of customer 0 to both parameters.
    p.CLIENTE = CodigoClienteSeisDigitos(codigoCliente > 0 ? codigoCliente : 0);
    p.IDCLIENTE = static_cast<double>(codigoCliente > 0 ? codigoCliente : 0);
    return p;
}

std::string CondicaoProdutoPedido(std::string_view digitado, bool exato) {
    const std::string codigo = Apara(digitado);
    if (exato)
        return " (TB_PRODUTO.CODIGO = " + Aspas(codigo) + ")";
    // Only quotes are escaped, so a typed "%" or "_" keeps its LIKE wildcard meaning.
    const std::string padrao = Aspas("%" + codigo + "%");
    return " ((TB_PRODUTO.CODIGO LIKE " + padrao + ") OR (TB_PRODUTO.ORIGINAL LIKE " + padrao + "))";
}

std::vector<LinhaProduto> BuscaProdutosPedido(Conexao& conexao, std::string_view digitado, bool exato,
                                              const ParametrosQrProdutos& parametros,
                                              const ConfiguracaoPrecos& configuracao) {
    // Blank text returns nothing without querying; otherwise the pattern "%%" would match every
    // product.
    if (Apara(digitado).empty())
        return {};
    return ConsultaProdutos::AbreQrProdutos(conexao, CondicaoProdutoPedido(digitado, exato), parametros,
                                            configuracao);
}

DadosProdutoPedido DadosProdutoDaLinha(const LinhaProduto& l) {
    DadosProdutoPedido p;
    // Only the code is trimmed; every other column is copied as the query returned it.
    p.CODIGO = Apara(l.CODIGO);
    p.DESCRICAO = l.DESCRICAO;
    p.APLICACAO = l.APLICACAO;
    p.PRECO = l.PRECO;
    p.PROMOCAO = l.PROMOCAO;
    p.DESCONTO = l.DESCONTO;
    p.DESCONTOMX = l.DESCONTOMX;
    // Flags as stored, as the repricing reads them: only "N" (or "S") changes anything.
    p.DESCONTOAV = l.DESCONTOAV;
    p.ADICIONAL_ESTADO = l.ADICIONAL_ESTADO;
    p.DESCONTOMANGA = l.DESCONTOMANGA;
    p.DESCONTOCLIENTE = l.DESCONTOCLIENTE;
    p.DESCONTO_GRUPO = l.DESCONTO_GRUPO;
    p.EMBALAGEM = l.EMBALAGEM;
    p.LIBERADO = l.LIBERADO;
    p.STATUS_PRODUTO = l.STATUS_PRODUTO;
    p.IDTABELA = l.IDTABELA;
    p.IDPROMOCAO = l.IDPROMOCAO;
    p.DESCONTOAVULSO = l.DESCONTOAVULSO;
    p.PESO = l.PESO;
    p.Fiscal = l.Fiscal;
    return p;
}

std::vector<std::string> CodigosSimilares(Conexao& conexao, const LinhaProduto& linha,
                                          ParametrosQrProdutos parametros) {
    std::vector<std::string> codigos;
    if (Apara(linha.SIMILAR).empty())
        return codigos;
    parametros.SIMILAR = linha.SIMILAR;
    parametros.CODIGO = linha.CODIGO;
    // The row's own product is skipped by its trimmed code, and the listed codes are trimmed too.
    for (const LinhaProduto& similar : ConsultaProdutos::LeLinhas(conexao, TextoQrSimilar(), parametros))
        if (Apara(similar.CODIGO) != Apara(linha.CODIGO))
            codigos.push_back(Apara(similar.CODIGO));
    return codigos;
}

} // namespace sisrep
