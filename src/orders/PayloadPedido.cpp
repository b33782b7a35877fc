/*
 * Builds an order's payload: a header table from TB_PEDIDO and an item table from TB_ITENS_PEDIDO.
 * Each table's columns are declared once as a name, wire type, size and SQL expression. That
 * single list yields the SELECT list, the table's field definitions and the type used to read each
 * value, so a column's place in the list is its place in the query and in the payload. The lists
 * are built on first use and kept in function-local statics.
 */
#include "orders/PayloadPedido.h"

#include "common/Erro.h"

#include <fmt/format.h>

#include <string>

namespace sisrep {

namespace {

using T = TipoCampo;

/// One column of a payload table and where its value comes from (empty: the table's own column).
struct ColunaPayload {
    DefinicaoCampo campo;
    // The SQL placed before "AS <name>". It is left empty in the list literals and given the table
    // alias default before use.
    std::string expressao;
};

// Lists the header columns in payload order. All of them except DESCONTOAV and VALORAV read
// TB_PEDIDO's column of the same name through the alias P.
std::vector<ColunaPayload> MontaColunasCabecalho() {
    std::vector<ColunaPayload> c{
        {{"IDPEDIDO", T::Inteiro, 0}, {}},
        {{"NUMERO", T::Real, 0}, {}},
        {{"DATAPEDIDO", T::Texto, 30}, {}},
        {{"ENVIADO", T::Texto, 1}, {}},
        {{"VALOR", T::Real, 0}, {}},
        {{"VALORFRETE", T::Real, 0}, {}},
        {{"STATUS_PEDIDO", T::Texto, 15}, {}},
        {{"CODIGOCLIENTE", T::Texto, 10}, {}},
        {{"CONDICAOPAGAMENTONF", T::Texto, 79}, {}},
        {{"CONDICAOPAGAMENTOOS", T::Texto, 79}, {}},
        {{"CODIGOTRANSPORTADORA", T::Real, 0}, {}},
        {{"CODIGOFATURAMENTO", T::Texto, 5}, {}},
        {{"COTACAO", T::Texto, 1}, {}},
        {{"RETIRA", T::Texto, 1}, {}},
        {{"PICADO", T::Texto, 1}, {}},
        {{"COMPLEMENTO", T::Texto, 1}, {}},
        {{"TIPOFRETE", T::Texto, 20}, {}},
        {{"OBSERVACOES", T::Texto, 0}, {}},
        {{"RAZAO", T::Texto, 55}, {}},
        {{"FANTASIA", T::Texto, 30}, {}},
        {{"FISICAJURIDICA", T::Texto, 11}, {}},
        {{"CNPJ", T::Texto, 18}, {}},
        {{"CPF", T::Texto, 18}, {}},
        {{"RG", T::Texto, 20}, {}},
        {{"INSCRICAO_ESTADUAL", T::Texto, 20}, {}},
        {{"FONE1", T::Texto, 30}, {}},
        {{"FONE2", T::Texto, 30}, {}},
        {{"FAX", T::Texto, 30}, {}},
        {{"CIDADE", T::Texto, 30}, {}},
        {{"UF", T::Texto, 2}, {}},
        {{"EMAIL", T::Texto, 50}, {}},
        {{"HOMEPAGE", T::Texto, 40}, {}},
        {{"ENDERECO", T::Texto, 55}, {}},
        {{"ENDERECO_NUMERO", T::Texto, 10}, {}},
        {{"ENDERECO_COMPLEMENTO", T::Texto, 10}, {}},
        {{"CEP", T::Texto, 9}, {}},
        {{"AVISTA", T::Texto, 1}, {}},
        {{"BAIRRO", T::Texto, 20}, {}},
        {{"ADICIONAL", T::Texto, 1}, {}},
        {{"ATIVO", T::Texto, 1}, {}},
        {{"DATABUSCA", T::Texto, 8}, {}},
        {{"EMAIL_ENVIADO", T::Texto, 255}, {}},
        {{"DATA_ENVIO", T::Texto, 10}, {}},
        {{"DATA_ALTERACAO", T::Texto, 10}, {}},
        {{"DESCONTO_AVISTA", T::Real, 0}, {}},
        {{"DESCONTOMANGA", T::Texto, 1}, {}},
        // The cash tier: one row per code is read, whatever the tier table holds.
        {{"DESCONTOAV", T::Real, 0},
         "(SELECT D.DESCONTO FROM TB_DESCONTO_AV D WHERE D.CODIGO = P.DESCONTO_AVISTA LIMIT 1)"},
        {{"VALORAV", T::Real, 0},
         "(SELECT D.VALOR FROM TB_DESCONTO_AV D WHERE D.CODIGO = P.DESCONTO_AVISTA LIMIT 1)"},
        {{"CODIGOPRAZO", T::Real, 0}, {}},
        {{"MIFF", T::Texto, 1}, {}},
        {{"EMAIL_NFE", T::Texto, 100}, {}},
        {{"CONTATO", T::Texto, 25}, {}},
        {{"FILIAL", T::Inteiro, 0}, {}},
    };
    // Fills in the default P.<name>, so only computed columns need an expression above.
    for (auto& coluna : c)
        if (coluna.expressao.empty())
            coluna.expressao = "P." + coluna.campo.nome;
    return c;
}

std::vector<ColunaPayload> MontaColunasItens() {
    std::vector<ColunaPayload> c{
        {{"IDITENSPEDIDO", T::Inteiro, 0}, {}},
        {{"IDPEDIDO", T::Inteiro, 0}, {}},
        {{"CODIGOPRODUTO", T::Texto, 20}, {}},
        {{"DESCRICAO", T::Texto, 150},
         "substr(COALESCE(PR.DESCRICAO,'') || '-' || COALESCE(PR.APLICACAO,''), 1, 150)"},
        {{"QUANTIDADE", T::Real, 0}, {}},
        {{"VALORUNITARIO", T::Real, 0}, {}},
        // The stored net value: the term's surcharge travels in the header's total only.
        {{"VALORLIQUIDO", T::Real, 0}, {}},
        {{"PESO", T::Real, 0}, "PR.PESO"},
        {{"QUANTIDADENF", T::Real, 0}, {}},
        {{"VALORNF", T::Real, 0}, {}},
        {{"QUANTIDADEOS", T::Real, 0}, {}},
        {{"VALOROS", T::Real, 0}, {}},
        {{"IMAGEM", T::Texto, 20}, "PR.IMAGEM"},
    };
    // {:02} pads to two digits, so 3 gives DESCONTO03, the stored column's name.
    for (int i = 1; i <= 20; ++i)
        c.push_back({{fmt::format("DESCONTO{:02}", i), T::Real, 0}, {}});
    c.push_back({{"IPI", T::Real, 0}, {}});
    c.push_back({{"ST", T::Real, 0}, {}});
    c.push_back({{"PROMOCAO", T::Real, 0}, "PR.PROMOCAO"});
    c.push_back({{"PRECO", T::Real, 0}, "PR.PRECO"});
    c.push_back({{"DESCONTOAV", T::Texto, 1}, "PR.DESCONTOAV"});
    // These are the product's current discounts, renamed DESCONTOPROnn and DESCONTOPROMXnn so they
    // cannot clash with the item's own DESCONTOnn.
    for (int i = 1; i <= 7; ++i)
        c.push_back({{fmt::format("DESCONTOPRO{:02}", i), T::Real, 0}, fmt::format("PR.DESCONTO{:02}", i)});
    for (int i = 1; i <= 7; ++i)
        c.push_back(
            {{fmt::format("DESCONTOPROMX{:02}", i), T::Real, 0}, fmt::format("PR.DESCONTOMX{:02}", i)});
    // P is the order joined in the item query, so this subquery depends on that join. The text
    // customer code is compared as a REAL, the way the order screen binds it.
    c.push_back({{"CODPRODCLIN", T::Texto, 20},
                 "(SELECT C.CODPRODCLIN FROM TB_CONVCLIENTEPROD C WHERE C.CODPROD = I.CODIGOPRODUTO AND "
                 "C.IDCLIENTE = CAST(P.CODIGOCLIENTE AS REAL) LIMIT 1)"});
    c.push_back({{"ID_INTERNO", T::Inteiro, 0}, "PR.ID_INTERNO"});
    c.push_back({{"IDTABELA", T::Inteiro, 0}, {}});
    c.push_back({{"IDPROMOCAO", T::Inteiro, 0}, {}});
    c.push_back({{"DESCONTOAVULSO", T::Real, 0}, {}});
    c.push_back({{"PROMOCAOPEDIDO", T::Real, 0}, {}});
    c.push_back({{"TABELAPEDIDO", T::Real, 0}, {}});
    c.push_back({{"NUMEROITEM", T::Inteiro, 0}, {}});
    for (auto& coluna : c)
        if (coluna.expressao.empty())
            coluna.expressao = "I." + coluna.campo.nome;
    return c;
}

// Built on the first call; the returned reference stays valid afterwards.
const std::vector<ColunaPayload>& Cabecalho() {
    static const auto colunas = MontaColunasCabecalho();
    return colunas;
}

const std::vector<ColunaPayload>& Itens() {
    static const auto colunas = MontaColunasItens();
    return colunas;
}

// Keeps only name, type and size, in list order.
std::vector<DefinicaoCampo> Definicoes(const std::vector<ColunaPayload>& colunas) {
    std::vector<DefinicaoCampo> campos;
    for (const auto& c : colunas)
        campos.push_back(c.campo);
    return campos;
}

// Joins "expression AS name" with commas, e.g. "P.IDPEDIDO AS IDPEDIDO, P.NUMERO AS NUMERO". The
// AS keeps payload names on computed columns, so result column i is list entry i.
std::string ListaSelecao(const std::vector<ColunaPayload>& colunas) {
    std::string lista;
    for (const auto& c : colunas)
        lista += (lista.empty() ? "" : ", ") + c.expressao + " AS " + c.campo.nome;
    return lista;
}

// Each value in its column's wire type; SQLite keeps whatever was written, a number typed as text too.
Tabela LeTabela(Comando& consulta, const std::vector<ColunaPayload>& colunas, const char* nome) {
    // Fields are declared first, in list order, so each row's values line up with them by index.
    Tabela tabela(nome);
    for (const auto& c : colunas)
        tabela.AdicionaCampo(c.campo.nome, c.campo.tipo, c.campo.tamanho);
    // One buffer serves every row; each pass assigns every slot, NULL or value, so nothing is
    // carried over from the row before.
    std::vector<ValorCampo> linha(colunas.size());
    while (consulta.Proxima()) {
        for (std::size_t i = 0; i < colunas.size(); ++i) {
            const int coluna = static_cast<int>(i);
            // SQL NULL becomes an empty value rather than 0 or an empty string.
            if (consulta.Nula(coluna)) {
                linha[i] = std::monostate{};
                continue;
            }
            // The declared wire type picks the read: Inteiro and Real columns are read as numbers,
            // anything else as text.
            switch (colunas[i].campo.tipo) {
            case T::Inteiro:
                linha[i] = consulta.InteiroColuna(coluna);
                break;
            case T::Real:
                linha[i] = consulta.RealColuna(coluna);
                break;
            default:
                linha[i] = consulta.TextoColuna(coluna);
                break;
            }
        }
        tabela.AdicionaLinha(linha);
    }
    return tabela;
}

} // namespace

// Derived once from the cached list, so the definitions follow the same order as the query.
const std::vector<DefinicaoCampo>& ColunasCabecalhoPedido() {
    static const auto campos = Definicoes(Cabecalho());
    return campos;
}

const std::vector<DefinicaoCampo>& ColunasItensPedido() {
    static const auto campos = Definicoes(Itens());
    return campos;
}

// The header is read first. Anything other than exactly one row, whether no order or a repeated
// id, throws before the items are queried.
TFDJSONDataSets MontaPayloadPedido(Conexao& conexao, std::int64_t idPedido) {
    Comando cabecalho = conexao.Prepara("SELECT " + ListaSelecao(Cabecalho()) +
                                        " FROM TB_PEDIDO P WHERE (P.IDPEDIDO = :IDPEDIDO)");
    cabecalho.Inteiro(":IDPEDIDO", idPedido);
    Tabela tabelaCabecalho = LeTabela(cabecalho, Cabecalho(), kTabelaCabecalhoPedido);
    if (tabelaCabecalho.Linhas() != 1)
        throw ErroSisrep("Pedido não localizado.");

    // One catalogue row per code, as the order screen reads it: a repeated code must not repeat an item.
    Comando itens = conexao.Prepara(
        "SELECT " + ListaSelecao(Itens()) +
        " FROM TB_ITENS_PEDIDO I JOIN TB_PEDIDO P ON P.IDPEDIDO = I.IDPEDIDO"
        " LEFT JOIN TB_PRODUTO PR ON PR.IDPRODUTO = (SELECT MIN(P2.IDPRODUTO) FROM TB_PRODUTO P2"
        " WHERE P2.CODIGO = I.CODIGOPRODUTO)"
        " WHERE (I.IDPEDIDO = :IDPEDIDO) ORDER BY I.IDITENSPEDIDO");
    // Binds the same order id as the header, so the items follow the header that was just checked.
    itens.Inteiro(":IDPEDIDO", idPedido);

    // Adds the header table first, then the items.
    TFDJSONDataSets lista;
    lista.Adiciona(std::move(tabelaCabecalho));
    lista.Adiciona(LeTabela(itens, Itens(), kTabelaItensPedido));
    return lista;
}

} // namespace sisrep
