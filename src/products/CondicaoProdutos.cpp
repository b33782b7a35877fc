/*
 * Builds the two condition strings of CondicaoProdutos from a FiltroProdutos. Both start from
 * kCondicaoProdutosBusca, and each filled filter field appends one " AND ..." clause to both
 * through Acrescenta. Where SubconsultaCandidatos yields a subquery for that field, the indexed
 * string first limits TB_PRODUTO.IDPRODUTO to those candidates (Candidatos) and then repeats the
 * literal clause, so the candidates only narrow the rows the literal clause selects. Codes are
 * compared without the characters in kIgnoradosCodigo, and dates become quoted yyyymmdd text; a
 * date that cannot be formatted throws ErroDataInvalida.
 */
#include "products/CondicaoProdutos.h"

#include "common/FiltrosSql.h"
#include "common/Formatacao.h"
#include "common/Textos.h"
#include "products/ErroDataInvalida.h"
#include "products/IndicesBuscaProdutos.h"
#include "products/TextoConsultaProdutos.h"

#include <optional>
#include <vector>

namespace sisrep {

namespace {

// S and PadraoSemCaracteres both strip this same set, so the index pattern and the literal
// comparison see the same text.
constexpr std::string_view kIgnoradosCodigo = ".,/- ";
// Each column is wrapped in COALESCE because in SQL a NULL operand of || makes the whole
// concatenation NULL, and then no LIKE on it could match.
constexpr std::string_view kDescricaoJunta =
    "(COALESCE(DESCRICAO_BUSCA,'')||COALESCE(DESCRICAO,'')||COALESCE(APLICACAO,'')||"
    "COALESCE(DESCRICAO_RESUMIDA,''))";
// The same concatenation plus MONTADORA, searched by the Montadora filter.
constexpr std::string_view kMontadoraJunta =
    "(COALESCE(DESCRICAO_BUSCA,'')||COALESCE(DESCRICAO,'')||COALESCE(APLICACAO,'')||"
    "COALESCE(MONTADORA,'')||COALESCE(DESCRICAO_RESUMIDA,''))";
// Reaches TB_CONCORRENTES so that the competitor's RAZAO can be compared.
constexpr std::string_view kJuncaoConcorrentes =
    " INNER JOIN TB_CONCORRENTES ON (CODIGOCONCORRENTE = TB_CONCORRENTES.CODIGO) ";

// q(x): x between two "%" as a quoted literal.
std::string Q(std::string_view x) {
    // For example, "AB1" becomes the literal of "%AB1%".
    return TextoSql("%" + std::string(x) + "%");
}

// S(c): the column without the ignored characters, LIKE the typed text without them.
std::string S(std::string_view coluna, std::string_view valor) {
    return FiltroSemCaracteres(coluna, valor, kIgnoradosCodigo, true);
}

// The LIKE pattern of S(c) for the same text, for the index.
std::string PadraoSemCaracteres(std::string_view valor) {
    // For example, "12.345-6" loses '.' and '-' and becomes "%123456%", the same text S compares
    // against the stripped column.
    return "%" + RemoveCaracteres(valor, kIgnoradosCodigo) + "%";
}

// The patterns FiltroPalavras compares with: the whole text when it holds "%", else each word.
std::vector<std::string> PadroesPalavras(std::string_view busca) {
    // A "%" typed by the user makes the whole trimmed text one pattern, so FiltroPalavras and the
    // index compare the same thing.
    const std::string texto = Apara(busca);
    if (texto.find('%') != std::string::npos)
        return {texto};
    std::vector<std::string> padroes;
    std::size_t inicio = 0;
    while (true) {
        // On the last word fim is npos, and substr clamps the length to the rest of the text.
        const auto fim = texto.find(' ', inicio);
        // "disco freio" gives "%disco%" and then "%freio%". Two spaces in a row give an empty
        // word, and its pattern "%%" matches any text.
        padroes.push_back("%" + Apara(std::string_view(texto).substr(inicio, fim - inicio)) + "%");
        if (fim == std::string::npos)
            break;
        inicio = fim + 1;
    }
    return padroes;
}

// Both the empty input mask and text that is only blanks count as no date.
bool DataInformada(const std::string& texto) {
    return texto != kDataVaziaMascara && !Apara(texto).empty();
}

// "dd/mm/yyyy" as the quoted "yyyymmdd" that DATA_LANCAMENTO_BUSCA holds.
std::string DataBusca(const std::string& texto, CampoData campo) {
    // A result that is not exactly 10 characters cannot be split as dd/mm/yyyy. Otherwise
    // substr(6,4), substr(3,2) and substr(0,2) reorder it to yyyymmdd, which sorts and compares as
    // text in date order.
    const std::string data = FormataData(texto);
    if (data.size() != 10)
        throw ErroDataInvalida(campo);
    return TextoSql(data.substr(6, 4) + data.substr(3, 2) + data.substr(0, 2));
}

// Products among `produtos` (ids) or whose code is among `codigos`, as one id set.
std::string Candidatos(const std::optional<std::string>& produtos,
                       const std::optional<std::string>& codigos) {
    // Every caller passes at least one of the two sets. With both, the ids of the first set and
    // the ids of the products whose code is in the second set are joined by UNION.
    std::string sql = "TB_PRODUTO.IDPRODUTO IN (";
    if (produtos)
        sql += *produtos;
    if (produtos && codigos)
        sql += " UNION ";
    if (codigos)
        sql += "SELECT P2.IDPRODUTO FROM TB_PRODUTO P2 WHERE P2.CODIGO IN (" + *codigos + ")";
    return sql + ")";
}

} // namespace

// Used where no index helps: both strings get the same text, so this clause keeps ComIndices equal
// to Literal.
void CondicaoProdutos::Acrescenta(const std::string& literal) {
    Acrescenta(literal, literal);
}

// The two strings must receive their clauses in the same order, because the indexed clause of each
// field stands where its literal clause stands.
void CondicaoProdutos::Acrescenta(const std::string& literal, const std::string& comIndices) {
    m_literal += literal;
    m_comIndices += comIndices;
}

CondicaoProdutos::CondicaoProdutos(const FiltroProdutos& filtro)
    : m_literal(kCondicaoProdutosBusca), m_comIndices(kCondicaoProdutosBusca) {
    // The advertising condition is appended as SQL text, unchanged apart from trimming.
    const std::string propaganda = Apara(filtro.BuscaPropaganda);
    if (!propaganda.empty())
        Acrescenta(" AND " + propaganda);

    const std::string codigo = Apara(filtro.Codigo);
    if (!codigo.empty()) {
        // Accents are removed once, and the same value feeds the literal LIKE, the index pattern
        // and the customer-code subquery.
        const std::string v = RemoveAcentos(codigo);
        const std::string corpo =
            "((TB_PRODUTO.CODIGO LIKE " + Q(v) + ") OR (CODPRODCLIN LIKE " + Q(v) + "))";
        const auto produtos = SubconsultaCandidatos(IndiceBusca::Codigo, {"%" + v + "%"});
        if (produtos) {
            // The customer's own codes are few per customer: read them through its index.
            const std::string doCliente =
                "SELECT TB_CONVCLIENTEPROD.CODPROD FROM TB_CONVCLIENTEPROD WHERE "
                "(TB_CONVCLIENTEPROD.IDCLIENTE = :IDCLIENTE) AND (CODPRODCLIN LIKE " +
                Q(v) + ")";
            // The indexed form unions the code-index candidates with the codes the customer maps
            // through CODPRODCLIN, so a product found only by the customer's own code still passes
            // the candidate filter.
            Acrescenta(" AND " + corpo, " AND " + Candidatos(produtos, doCliente) + " AND " + corpo);
        } else {
            Acrescenta(" AND " + corpo);
        }
    }

    const std::string original = Apara(filtro.Original);
    if (!original.empty()) {
        // A single stripped pattern queries both the product's ORIGINAL index and the
        // TB_CODIGO_ORIGINAL index.
        const std::string padrao = PadraoSemCaracteres(original);
        const auto produtos = SubconsultaCandidatos(IndiceBusca::Original, {padrao});
        const auto codigos = SubconsultaCandidatos(IndiceBusca::CodigoOriginal, {padrao});
        // A product matches if its own ORIGINAL matches or any TB_CODIGO_ORIGINAL row for its code
        // does.
        const std::string literal =
            " AND (" + S("ORIGINAL", original) + " OR " +
            " (TB_PRODUTO.CODIGO IN (SELECT TB_CODIGO_ORIGINAL.CODIGO FROM TB_CODIGO_ORIGINAL "
            "WHERE " +
            S("TB_CODIGO_ORIGINAL.ORIGINAL", original) + ")))";
        // The indexed form is used only when both indexes answer. It also limits the inner
        // TB_CODIGO_ORIGINAL subquery to the candidate codes.
        if (produtos && codigos)
            Acrescenta(literal, " AND " + Candidatos(produtos, codigos) + " AND (" + S("ORIGINAL", original) +
                                    " OR " +
                                    " (TB_PRODUTO.CODIGO IN (SELECT TB_CODIGO_ORIGINAL.CODIGO FROM "
                                    "TB_CODIGO_ORIGINAL WHERE TB_CODIGO_ORIGINAL.CODIGO IN (" +
                                    *codigos + ") AND " + S("TB_CODIGO_ORIGINAL.ORIGINAL", original) + ")))");
        else
            Acrescenta(literal);
    }

    if (!Apara(filtro.Descricao).empty()) {
        // Punctuation is removed outright, not replaced by a space, so "A-B" searches for the
        // single word "AB".
        const std::string palavras = Apara(RemoveAcentos(RemoveCaracteres(filtro.Descricao, "(),-./")));
        // Punctuation alone leaves no word; an " AND " without a condition would break the query.
        if (!palavras.empty()) {
            // The value passed here is empty; the result is the column expression, stripped of the
            // same punctuation, that FiltroPalavras compares the words with.
            const std::string expressao = FiltroSemCaracteres(kDescricaoJunta, "", ".,/-)(", false);
            const std::string literal = " AND " + FiltroPalavras(expressao, palavras);
            // The index receives exactly the word patterns that FiltroPalavras compares, one per
            // word.
            const auto produtos = SubconsultaCandidatos(IndiceBusca::Descricao, PadroesPalavras(palavras));
            Acrescenta(literal, produtos ? " AND " + Candidatos(produtos, std::nullopt) + literal : literal);
        }
    }

    // Grupo is neither trimmed nor given wildcards: it must equal GRUPO exactly.
    if (!filtro.Grupo.empty())
        Acrescenta(" AND (GRUPO = " + TextoSql(filtro.Grupo) + ")");

    const std::string montadora = Apara(filtro.Montadora);
    if (!montadora.empty()) {
        const std::string literal = " AND " + FiltroPalavras(kMontadoraJunta, montadora);
        const auto produtos = SubconsultaCandidatos(IndiceBusca::Montadora, PadroesPalavras(montadora));
        Acrescenta(literal, produtos ? " AND " + Candidatos(produtos, std::nullopt) + literal : literal);
    }

    // Presence is tested on the untrimmed text, while the comparisons use the trimmed
    // idFornecedor.
    const bool temIdFornecedor = !filtro.IdFornecedor.empty();
    const std::string idFornecedor = Apara(filtro.IdFornecedor);
    // Computed once here, because both the Fornecedor clause and the IdFornecedor clause narrow
    // their TB_FORNECEDOR_PRODUTO subquery with these candidate codes.
    const auto fornecedorCodigos =
        temIdFornecedor
            ? SubconsultaCandidatos(IndiceBusca::FornecedorProduto, {PadraoSemCaracteres(idFornecedor)})
            : std::nullopt;

    const std::string fornecedor = Apara(filtro.Fornecedor);
    // A product matches through a TB_FORNECEDOR_PRODUTO row whose FORNECEDOR matches, or through
    // its own FORNECEDOR column. When a supplier id is also given, each branch additionally
    // requires that id.
    if (!fornecedor.empty()) {
        std::string literal =
            " AND ((TB_PRODUTO.CODIGO IN(SELECT DISTINCT CODIGOPRODUTO FROM TB_FORNECEDOR_PRODUTO WHERE ";
        std::string comIndices = literal;
        literal += "FORNECEDOR LIKE " + Q(fornecedor);
        comIndices +=
            (fornecedorCodigos ? "CODIGOPRODUTO IN (" + *fornecedorCodigos + ") AND " : std::string()) +
            "FORNECEDOR LIKE " + Q(fornecedor);
        // The shared tail that closes the subquery branch and adds the product-column branch; the
        // two forms differ only in what precedes it.
        std::string resto;
        if (temIdFornecedor)
            resto += " AND " + S("CODIGOFORNECEDOR", idFornecedor);
        resto += "))";
        resto += " OR ((TB_PRODUTO.FORNECEDOR LIKE " + Q(fornecedor) + ")";
        if (temIdFornecedor)
            resto += " AND " + S("IDFORNECEDOR", idFornecedor);
        resto += "))";
        Acrescenta(literal + resto, comIndices + resto);
    }

    // This clause is appended even when the Fornecedor clause above already tested the id, so the
    // two clauses are combined with AND.
    if (temIdFornecedor) {
        const std::string literal =
            " AND ((TB_PRODUTO.CODIGO IN(SELECT DISTINCT CODIGOPRODUTO FROM TB_FORNECEDOR_PRODUTO WHERE " +
            S("CODIGOFORNECEDOR", idFornecedor) + ")) OR (" + S("IDFORNECEDOR", idFornecedor) + "))";
        const auto produtos =
            SubconsultaCandidatos(IndiceBusca::IdFornecedor, {PadraoSemCaracteres(idFornecedor)});
        // Without both candidate sets the plain literal is used; Candidatos would need at least
        // one of them.
        if (produtos && fornecedorCodigos)
            Acrescenta(literal, " AND " + Candidatos(produtos, fornecedorCodigos) +
                                    " AND ((TB_PRODUTO.CODIGO IN(SELECT DISTINCT CODIGOPRODUTO FROM "
                                    "TB_FORNECEDOR_PRODUTO WHERE CODIGOPRODUTO IN (" +
                                    *fornecedorCodigos + ") AND " + S("CODIGOFORNECEDOR", idFornecedor) +
                                    ")) OR (" + S("IDFORNECEDOR", idFornecedor) + "))");
        else
            Acrescenta(literal);
    }

    const std::string conversao = Apara(filtro.Conversao);
    // RAZAO is matched with LIKE and wildcards on both sides of the trimmed text.
    if (!conversao.empty())
        Acrescenta(" AND (TB_PRODUTO.CODIGO IN(SELECT DISTINCT CODIGOPRODUTO FROM TB_ITENS_CONCORRENTES " +
                   std::string(kJuncaoConcorrentes) + " WHERE RAZAO LIKE " + Q(conversao) + "))");

    const std::string codConversao = Apara(filtro.CodConversao);
    if (!codConversao.empty()) {
        // The competitor join is added only when a competitor name is also given, because RAZAO is
        // reached only through it.
        const std::string inicio = " AND (TB_PRODUTO.CODIGO IN(SELECT DISTINCT CODIGOPRODUTO FROM "
                                   "TB_ITENS_CONCORRENTES " +
                                   (conversao.empty() ? std::string() : std::string(kJuncaoConcorrentes)) +
                                   " WHERE ";
        const std::string condicao =
            (conversao.empty() ? std::string() : "(RAZAO LIKE " + Q(conversao) + ") AND ") +
            S("CODIGO_PRO_CONCORRENTE", codConversao) + "))";
        const auto codigos =
            SubconsultaCandidatos(IndiceBusca::ItensConcorrentes, {PadraoSemCaracteres(codConversao)});
        // Candidatos(nullopt, codigos) becomes "IDPRODUTO IN (SELECT P2.IDPRODUTO ... WHERE
        // P2.CODIGO IN (codes))", and the inner subquery is also limited to those codes.
        Acrescenta(inicio + condicao, codigos ? " AND " + Candidatos(std::nullopt, codigos) + inicio +
                                                    "TB_ITENS_CONCORRENTES.CODIGOPRODUTO IN (" + *codigos +
                                                    ") AND " + condicao
                                              : inicio + condicao);
    }

    if (filtro.Oferta)
        Acrescenta(" AND (TB_PRODUTO.CODIGO IN( SELECT CODPRO FROM TB_ITENS_OFERTAS WHERE IDOFERTA = " +
                   std::to_string(*filtro.Oferta) + "))");
    if (filtro.Lancamento)
        Acrescenta(" AND (TB_PRODUTO.STATUS_PRODUTO = 'L')");
    if (filtro.Promocao)
        Acrescenta(" AND (TB_PRODUTO.PROMOCAO > 0)");
    if (filtro.Catalogo)
        Acrescenta(" AND (PAGINA > 0)");
    if (filtro.Disponivel)
        Acrescenta(" AND (TB_PRODUTO.ESTOQUE > 0) AND (TB_PRODUTO.LIBERADO = 'S')");
    if (filtro.IgnorarForaLinha)
        Acrescenta(" AND (TB_PRODUTO.STATUS_PRODUTO <> 'F')");

    // Both dates are converted before anything is appended, so an invalid end date throws even
    // when the start date is valid. BETWEEN includes both ends.
    const bool inicio = DataInformada(filtro.DataInicio);
    const bool fim = DataInformada(filtro.DataFim);
    const std::string dataInicio = inicio ? DataBusca(filtro.DataInicio, CampoData::Inicio) : std::string();
    const std::string dataFim = fim ? DataBusca(filtro.DataFim, CampoData::Fim) : std::string();
    if (inicio && fim)
        Acrescenta(" AND (DATA_LANCAMENTO_BUSCA BETWEEN " + dataInicio + " AND " + dataFim + ")");
    else if (inicio)
        Acrescenta(" AND (DATA_LANCAMENTO_BUSCA >= " + dataInicio + ")");
    else if (fim)
        Acrescenta(" AND (DATA_LANCAMENTO_BUSCA <= " + dataFim + ")");
}

} // namespace sisrep
