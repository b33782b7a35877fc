/*
 * Builds the text of the shared product query from separate parts. These are a SELECT of product
 * columns, tax columns per customer class from the protocol and state tables, left joins keyed by
 * the query's parameters, a condition and an order. MontaPartes assembles the stored parts once.
 * Preparados hands them to PreparaTextosConsultas, which fills the run-time qrProdutos and
 * qrSimilar. The public functions cache their texts in function statics, or copy the parts to swap
 * the condition, order or FROM clause.
 */
#include "products/TextoConsultaProdutos.h"

#include <array>
#include <string_view>
#include <vector>

namespace sisrep {

namespace {

// These are the customer classes, each used as a suffix of the PROT and EST tax columns. Their
// order here is the order of those columns in the SELECT.
constexpr std::array<std::string_view, 5> kClasses = {"ATACADO_SIMPLES", "ATACADO", "FISICA",
                                                      "VAREJO_SIMPLES", "VAREJO"};

/// Lines of one part, joined by line breaks.
std::string Junta(const std::vector<std::string>& linhas) {
    std::string texto;
    for (const std::string& linha : linhas) {
        // No break goes before the first line, so a part never starts or ends with a line break,
        // and an empty list gives "".
        if (!texto.empty())
            texto += '\n';
        texto += linha;
    }
    return texto;
}

PartesConsulta MontaPartes() {
    PartesConsulta partes;
    partes.selecao = Junta({
        "SELECT",
        "  TB_PRODUTO.IDPRODUTO,",
        "  TB_PRODUTO.CODIGO,",
        "  TB_PRODUTO.DESCRICAO,",
        "  TB_PRODUTO.APLICACAO,",
        "  TB_PRODUTO.ESTOQUE,",
    });
    // The price columns are a part of their own, apart from `colunas`, so they can be replaced
    // without touching the rest of the column list.
    partes.preco = "  TB_PRODUTO.PRECO, TB_PRODUTO.PROMOCAO,";
    std::vector<std::string> colunas = {
        "  TB_PRODUTO.PRECO_ANTERIOR, TB_PRODUTO.PROMOCAO_ANTERIOR,",
        "  TB_PRODUTO.LIBERADO,",
        "  TB_PRODUTO.STATUS_PRODUTO,",
        "  TB_PRODUTO.DESCONTO01, TB_PRODUTO.DESCONTO02, TB_PRODUTO.DESCONTO03, "
        "TB_PRODUTO.DESCONTO04,",
        "  TB_PRODUTO.DESCONTO05, TB_PRODUTO.DESCONTO06, TB_PRODUTO.DESCONTO07,",
        "  TB_PRODUTO.DESCONTOMX01, TB_PRODUTO.DESCONTOMX02, "
        "TB_PRODUTO.DESCONTOMX03, "
        "TB_PRODUTO.DESCONTOMX04,",
        "  TB_PRODUTO.DESCONTOMX05, TB_PRODUTO.DESCONTOMX06, "
        "TB_PRODUTO.DESCONTOMX07,",
        "  TB_PRODUTO.DESCONTOCLIENTE, TB_PRODUTO.DESCONTOMANGA,",
        "  TB_PRODUTO.IDTABELA, TB_PRODUTO.IDPROMOCAO, "
        "TB_PRODUTO.DESCONTOAVULSO,",
        "  TB_PRODUTO.PAGINA,",
        "  TB_PRODUTO.SIMILAR,",
        "  TB_PRODUTO.IMAGEM,",
        "  TB_PRODUTO.ORIGINAL,",
        "  TB_PRODUTO.EMBALAGEM,",
        "  TB_PRODUTO.FORNECEDOR,",
        "  TB_PRODUTO.IDFORNECEDOR,",
        "  TB_PRODUTO.GRUPO,",
        "  TB_PRODUTO.UNIDADE,",
        "  TB_PRODUTO.SAIRLISTA,",
        "  TB_PRODUTO.DESCONTOAV,",
        "  TB_PRODUTO.PREVISAOENTREGA,",
        "  TB_PRODUTO.TEVEENTREGA,",
        "  TB_PRODUTO.PESO,",
        "  TB_PRODUTO.ADICIONAL_ESTADO,",
        "  TB_PRODUTO.DATA_LANCAMENTO,",
        "  TB_PRODUTO.DATA_LANCAMENTO_BUSCA,",
        "  TB_PRODUTO.MONTADORA,",
        "  TB_PRODUTO.DESCRICAO_RESUMIDA,",
        "  TB_PRODUTO.DESCRICAO_BUSCA,",
        "  TB_PRODUTO.ORIGEM,",
        "  TB_PRODUTO.CALCULA_ST,",
        "  TB_PRODUTO.IPI,",
        "  TB_PRODUTO.BASEICMS,",
        "  TB_PRODUTO.BASEICMSFIS,",
        "  TB_PRODUTO.NEGOCIADO,",
        "  TB_PRODUTO.DESCRICAO || ' ' || TB_PRODUTO.APLICACAO DESCRICAO_PRO,",
        "  TB_PRODUTO.DESCONTO_GRUPO,",
        "  TB_PRODUTO.INFOESTOQUE,",
        "  TB_PRODUTO.TEM_ESTOQUE_FILIAL,",
        "  TB_PRODUTO.TEM_ESTOQUE_PADRAO,",
    };
    // Each class adds two protocol lines. For ATACADO the first is "PROT.ST_ATACADO,
    // PROT.ST_GERAL_ATACADO, PROT.ICMS_ATACADO, PROT.ICMS_INTERNO_ATACADO,".
    for (const std::string_view c : kClasses) {
        const std::string s(c);
        colunas.push_back("  PROT.ST_" + s + ", PROT.ST_GERAL_" + s + ", PROT.ICMS_" + s +
                          ", PROT.ICMS_INTERNO_" + s + ",");
        colunas.push_back("  PROT.IVA_" + s + ", PROT.REDUCAO_ICMS_" + s + ", PROT.REDUCAO_ST_" + s + ",");
    }
    colunas.push_back("  PROT.ST_SEMPRE,");
    // State columns are aliased with an EST_ prefix, as in "EST.ST_VAREJO AS EST_ST_VAREJO", so
    // their names differ from the protocol columns of the same name.
    for (const std::string_view c : kClasses) {
        const std::string s(c);
        colunas.push_back("  EST.ST_" + s + " AS EST_ST_" + s + ", EST.ST_GERAL_" + s + " AS EST_ST_GERAL_" +
                          s + ",");
        colunas.push_back("  EST.ICMS_" + s + " AS EST_ICMS_" + s + ", EST.ICMS_IMP_" + s +
                          " AS EST_ICMS_IMP_" + s + ", EST.ICMS_INTERNO_" + s + " AS EST_ICMS_INTERNO_" + s +
                          ",");
        colunas.push_back("  EST.IVA_" + s + " AS EST_IVA_" + s + ", EST.IVA_IMP_" + s + " AS EST_IVA_IMP_" +
                          s + ", EST.REDUCAO_ST_" + s + " AS EST_REDUCAO_ST_" + s + ",");
    }
    // The last column has no trailing comma because the FROM part follows it.
    colunas.push_back("  TB_CONVCLIENTEPROD.CODPRODCLIN");
    partes.colunas = Junta(colunas);
    // Every join is LEFT, so a product with no protocol, state, negotiated, customer-code or
    // branch-stock row is still returned. :ESTADO is bound in two joins.
    partes.juncoes = Junta({
        "FROM   TB_PRODUTO",
        "  LEFT JOIN TB_PROTOCOLOS PROT ON (PROT.TIPO = TB_PRODUTO.TIPO) AND "
        "(PROT.CLASFISCAL = "
        "TB_PRODUTO.CLASFISCAL) AND (PROT.ORIGEM = TB_PRODUTO.ORIGEM) AND "
        "(PROT.EXTIPI = "
        "TB_PRODUTO.EXTIPI) AND (PROT.UF = :ESTADO)",
        "  LEFT JOIN TB_ESTADO EST ON (EST.SIGLA = :ESTADO)",
        "  LEFT JOIN TB_NEGOCIADO ON (TB_PRODUTO.CODIGO = TB_NEGOCIADO.PRODUTO) "
        "AND "
        "(TB_NEGOCIADO.CLIENTE = :CLIENTE)",
        "  LEFT JOIN TB_CONVCLIENTEPROD ON (TB_PRODUTO.CODIGO = "
        "TB_CONVCLIENTEPROD.CODPROD) AND "
        "(TB_CONVCLIENTEPROD.IDCLIENTE = :IDCLIENTE)",
        "  LEFT JOIN TB_ESTOQUES_FILIAIS ON (TB_PRODUTO.CODIGO = "
        "TB_ESTOQUES_FILIAIS.CODIGO) AND "
        "(TB_ESTOQUES_FILIAIS.FILIAL = :ID_FILIAL)",
    });
    partes.condicao = kCondicaoProdutosInicial;
    partes.ordem = kOrdemProdutos;
    return partes;
}

const TextosConsultas& Preparados() {
    // The lambda runs once, on the first call. qrProdutos must hold the stored parts before
    // PreparaTextosConsultas derives the run-time texts from them.
    static const TextosConsultas textos = [] {
        TextosConsultas t;
        t.qrProdutos = PartesQrProdutosArmazenado();
        PreparaTextosConsultas(t);
        return t;
    }();
    return textos;
}

} // namespace

const PartesConsulta& PartesQrProdutosArmazenado() {
    // This is built on first use and then shared by reference for the rest of the run.
    static const PartesConsulta partes = MontaPartes();
    return partes;
}

const std::string& TextoQrProdutosArmazenado() {
    static const std::string texto = PartesQrProdutosArmazenado().Texto();
    return texto;
}

const PartesConsulta& PartesQrProdutos() {
    // These are the run-time parts, as PreparaTextosConsultas left them.
    return Preparados().qrProdutos;
}

const std::string& TextoQrProdutos() {
    static const std::string texto = PartesQrProdutos().Texto();
    return texto;
}

std::string TextoQrProdutos(std::string_view condicao, std::string_view ordem) {
    // A copy is taken so the shared parts keep their own condition and order.
    PartesConsulta partes = PartesQrProdutos();
    partes.condicao = condicao;
    partes.ordem = ordem;
    return partes.Texto();
}

std::string TextoQrProdutosPeloCodigo(std::string_view condicao) {
    PartesConsulta partes = PartesQrProdutos();
    constexpr std::string_view produto = "FROM   TB_PRODUTO";
    // Inserts straight after "FROM   TB_PRODUTO", giving "FROM   TB_PRODUTO INDEXED BY
    // IDX_TB_PRODUTO_CODIGO". This assumes the joins part begins with that text, as MontaPartes
    // writes it.
    partes.juncoes.insert(produto.size(), " INDEXED BY " + std::string(kIndiceCodigoProdutos));
    partes.condicao = condicao;
    // The order is fixed to code order, the order the index walk yields.
    partes.ordem = kOrdemProdutos;
    return partes.Texto();
}

const std::string& TextoQrSimilar() {
    // Built once from the prepared similar-products parts.
    static const std::string texto = Preparados().qrSimilar.Texto();
    return texto;
}

} // namespace sisrep
