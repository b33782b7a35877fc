/*
 * Checks the lines of an imported item list before anything is written. It loads every importable
 * product once into a map keyed by code or by reference. It then reads each line into a code, plus
 * a quantity and an item number for an order, and looks the code up. Each line becomes either an
 * accepted line or an error row tagged with its line number. Order quantities are rounded to two
 * decimals and then to the product's sales multiple, and each change is reported as an error row.
 * A map from product code to accepted slot catches a product repeated on a later line while the
 * loop runs.
 */
#include "products/ImportacaoProdutos.h"

#include "common/ArredondaMultiplo.h"
#include "common/Arredondamento.h"
#include "common/Formatacao.h"
#include "common/Textos.h"
#include "common/Utf8.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <optional>
#include <unordered_map>

namespace sisrep {

namespace {

// The largest quantity the order's quantity field holds. It is checked on the file's value and
// again after rounding to the sales multiple, because that rounding can push 999999.99 past it.
constexpr double kQuantidadeMaxima = 999999.99;

constexpr const char* kFormatoInvalido = "Tamanho do código, quantidade ou número do item inválido";
constexpr const char* kCodigoInvalido = "Tamanho do código inválido";
constexpr const char* kNaoExiste = "Produto não Existe na Base de dados ou tem o preço zerado.";
constexpr const char* kQuantidadeExcedida = "Quantidade maior que a permitida (999.999,99)";

// What a line needs of a product: its own code (the key may be the reference), whether it is
// released for sale (LIBERADO other than "N") and its sales multiple, which is 0 when the column
// is null.
struct ProdutoImportavel {
    std::string codigo;
    bool liberado = true;
    double embalagem = 0;
};

// Every product that may be imported, by the key the file uses (code or reference) as stored, and
// by that key in upper case for a file that writes it otherwise (nothing when two stored keys differ
// only in case). One pass over the catalogue: the reference has no index, and a file may have
// 100 000 lines.
class ProdutosImportaveis {
public:
    void Adiciona(std::string chave, ProdutoImportavel produto) {
        // The upper-case form is computed before `chave` is moved away and left empty.
        const std::string maiuscula = Maiusculas(chave);
        if (!m_exatos.try_emplace(std::move(chave), produto).second)
            return; // the lowest code wins a shared reference
        // This step runs only for a key new to m_exatos, so a repeated exact key (a shared
        // reference) never marks its upper-case entry as ambiguous.
        const auto [posicao, nova] = m_semCaixa.try_emplace(maiuscula, produto);
        if (!nova)
            posicao->second.reset(); // "ab1" and "AB1" both stored: only the exact key finds either
    }
    // Tries the exact key first. Failing that, it tries the upper-case form, which answers only
    // when a single stored key has that form.
    const ProdutoImportavel* Busca(const std::string& chave) const {
        if (const auto exato = m_exatos.find(chave); exato != m_exatos.end())
            return &exato->second;
        const auto outro = m_semCaixa.find(Maiusculas(chave));
        return outro != m_semCaixa.end() && outro->second ? &*outro->second : nullptr;
    }

private:
    std::unordered_map<std::string, ProdutoImportavel> m_exatos;
    std::unordered_map<std::string, std::optional<ProdutoImportavel>> m_semCaixa;
};

// Walks the catalogue in code order, so of several products sharing a reference, the lowest code
// is added first and keeps it. For an order, only products with some positive price are read,
// counting the values negotiated with the customer.
ProdutosImportaveis Produtos(Conexao& conexao, const ParametrosImportacao& p) {
    const bool porReferencia = p.Opcoes.chave == 1;
    std::string sql = "SELECT TB_PRODUTO.CODIGO, TB_PRODUTO.ORIGINAL, TB_PRODUTO.LIBERADO, "
                      "COALESCE(TB_PRODUTO.EMBALAGEM,0) FROM TB_PRODUTO";
    if (p.Tipo == TipoImportacao::tiItemPedido)
        sql += " LEFT JOIN TB_NEGOCIADO ON (TB_NEGOCIADO.PRODUTO = TB_PRODUTO.CODIGO)"
               " AND (TB_NEGOCIADO.CLIENTE = :CLIENTE)"
               " WHERE (COALESCE(TB_PRODUTO.PRECO,0) > 0) OR (COALESCE(TB_PRODUTO.PROMOCAO,0) > 0)"
               " OR (COALESCE(TB_PRODUTO.PRECO_ANTERIOR,0) > 0) OR (COALESCE(TB_PRODUTO.PROMOCAO_ANTERIOR,0) "
               "> 0)"
               " OR (COALESCE(TB_NEGOCIADO.VALOR,0) > 0) OR (COALESCE(TB_NEGOCIADO.VALOR_OS,0) > 0)";
    sql += " ORDER BY TB_PRODUTO.CODIGO";
    Comando consulta = conexao.Prepara(sql);
    // The customer code is bound as six digits with leading zeros: 42 binds "000042", and 0 or a
    // negative code binds "000000".
    if (p.Tipo == TipoImportacao::tiItemPedido)
        consulta.Texto(":CLIENTE", fmt::format("{:06}", p.Cliente > 0 ? p.Cliente : 0));
    ProdutosImportaveis produtos;
    while (consulta.Proxima()) {
        std::string codigo = consulta.TextoColuna(0);
        std::string chave = porReferencia ? consulta.TextoColuna(1) : codigo;
        // A product with no reference can never be found by reference, so it is left out of the
        // map.
        if (!chave.empty())
            produtos.Adiciona(
                std::move(chave),
                ProdutoImportavel{std::move(codigo), consulta.TextoColuna(2) != "N", consulta.RealColuna(3)});
    }
    return produtos;
}

// Splits at every ';' and trims each field. An empty text gives one empty field, and a trailing
// ';' gives an empty last field: "A;2;" gives {"A", "2", ""}.
std::vector<std::string> Campos(std::string_view linha) {
    std::vector<std::string> campos;
    std::size_t inicio = 0;
    for (;;) {
        const std::size_t fim = linha.find(';', inicio);
        campos.push_back(Apara(linha.substr(inicio, fim == std::string_view::npos ? fim : fim - inicio)));
        if (fim == std::string_view::npos)
            return campos;
        inicio = fim + 1;
    }
}

// An item number is an optional '+' followed by decimal digits only. "+12" gives 12, while "",
// "+", "-3", "12a" and a value beyond int64 give nothing.
std::optional<std::int64_t> NumeroItem(std::string_view texto) {
    if (!texto.empty() && texto.front() == '+')
        texto.remove_prefix(1);
    std::int64_t valor = 0;
    const auto [fim, erro] = std::from_chars(texto.data(), texto.data() + texto.size(), valor);
    if (texto.empty() || erro != std::errc() || fim != texto.data() + texto.size() || valor < 0)
        return std::nullopt;
    return valor;
}

// A line of an order's list: the code, its quantity and item number, or why it is refused.
struct LinhaLida {
    std::string codigo;
    double quantidade = 0;
    std::int64_t item = 0;
    std::string erro;
};

// Reads "code;quantity;item". campos[0] always exists, because Campos returns at least one field;
// a line of one field has no quantity and is refused.
LinhaLida LeLinhaPedido(std::string_view texto, std::string_view removidos) {
    const std::vector<std::string> campos = Campos(texto);
    LinhaLida lida;
    lida.codigo = LimpaCodigoImportado(campos[0], removidos);
    const std::optional<double> quantidade =
        campos.size() >= 2 ? LeValorDecimal(campos[1]) : std::optional<double>();
    // The item is parsed only when the line has exactly three fields; otherwise it is 0.
    const std::optional<std::int64_t> item =
        campos.size() == 3 ? NumeroItem(campos[2]) : std::optional<std::int64_t>(0);
    const std::size_t tamanho = TamanhoCaracteres(lida.codigo);
    // Every form error shares one message, and the quantity checks below are then skipped.
    if (tamanho == 0 || tamanho > kTamanhoMaximoCodigoImportado || !quantidade || !item) {
        lida.erro = TextoErroImportacao(lida.codigo, kFormatoInvalido);
        return lida;
    }
    // Beyond the file's form: what the order could never take is refused here, with its reason.
    // The quantity field keeps two decimals: the file's quantity is taken as the field would show it.
    const double duasCasas = Arredonda(*quantidade, 2);
    // The negated test also refuses a quantity that is not a number, because such a value fails
    // every comparison. Example: 0.004 rounds to 0.00 and is refused. A refused line still carries
    // its quantity and item, but its error decides what happens to it.
    if (!(duasCasas > 0))
        lida.erro = TextoErroImportacao(lida.codigo, "Quantidade deve ser maior que zero");
    else if (duasCasas > kQuantidadeMaxima)
        lida.erro = TextoErroImportacao(lida.codigo, kQuantidadeExcedida);
    lida.quantidade = duasCasas;
    lida.item = *item;
    return lida;
}

// A promotion line has no fields: the whole trimmed line is cleaned as the code.
LinhaLida LeLinhaPromocao(std::string_view texto, std::string_view removidos) {
    LinhaLida lida;
    lida.codigo = LimpaCodigoImportado(texto, removidos);
    const std::size_t tamanho = TamanhoCaracteres(lida.codigo);
    if (tamanho == 0 || tamanho > kTamanhoMaximoCodigoImportado)
        lida.erro = TextoErroImportacao(lida.codigo, kCodigoInvalido);
    return lida;
}

} // namespace

std::string LimpaCodigoImportado(std::string_view codigo, std::string_view removidos) {
    return LimpaTexto(RemoveCaracteres(codigo, removidos), true);
}

ResultadoImportacao ValidaImportacao(Conexao& conexao, const std::vector<std::string>& linhas,
                                     const ParametrosImportacao& parametros, Progresso* progresso) {
    ResultadoImportacao resultado;
    // An empty list returns at once, without reading the catalogue.
    if (linhas.empty())
        return resultado;
    const auto produtos = Produtos(conexao, parametros);
    const std::string removidos = parametros.Opcoes.CaracteresRemovidos();
    const std::string arquivo = NomeArquivoImportacao(parametros.Arquivo);
    // Each error row carries its 1-based line number and the file's name.
    const auto erro = [&](std::int64_t linha, std::string texto) {
        resultado.Erros.push_back({linha, std::move(texto), arquivo});
    };

    // An accepted line, with the note of a quantity the sales multiple changed.
    struct Aceita {
        LinhaImportacao linha;
        std::string aviso;
    };
    // Accepted lines in file order. When a later duplicate refuses a line, its slot is emptied
    // rather than erased, so the positions stored in `posicao` stay valid.
    std::vector<std::optional<Aceita>> aceitas;
    std::unordered_map<std::string, std::size_t> posicao; // product code -> its accepted line
    const auto total = static_cast<long long>(linhas.size());
    // k is 1-based, to match the line numbers the errors show. A cancel stops the loop before the
    // next line, and the lines read so far still produce a result.
    for (long long k = 1; k <= total && !(progresso && progresso->Cancelado()); ++k) {
        const std::string& texto = linhas[static_cast<std::size_t>(k - 1)];
        if (Apara(texto).empty()) {
            erro(k, "Linha em Branco");
        } else {
            const LinhaLida lida = parametros.Tipo == TipoImportacao::tiItemPedido
                                       ? LeLinhaPedido(Apara(texto), removidos)
                                       : LeLinhaPromocao(Apara(texto), removidos);
            const bool pedido = parametros.Tipo == TipoImportacao::tiItemPedido;
            // A line that is already refused is not looked up, so its own error is the one
            // reported.
            const ProdutoImportavel* achado = lida.erro.empty() ? produtos.Busca(lida.codigo) : nullptr;
            // Rounded to the sales multiple as the quantity field does when it is typed.
            const double quantidade =
                achado && pedido ? ArredondaMultiplo(2, achado->embalagem, lida.quantidade) : lida.quantidade;
            if (!lida.erro.empty()) {
                erro(k, lida.erro);
            } else if (!achado) {
                erro(k, TextoErroImportacao(lida.codigo, kNaoExiste));
            } else if (!achado->liberado && pedido) {
                // Caught here rather than when confirming, where it would stop the whole list.
                erro(k, TextoErroImportacao(lida.codigo, "Produto não liberado para venda."));
            } else if (quantidade > kQuantidadeMaxima) {
                erro(k, TextoErroImportacao(lida.codigo, kQuantidadeExcedida));
            } else if (const auto anterior = posicao.find(achado->codigo); anterior != posicao.end()) {
                const std::int64_t j = aceitas[anterior->second]->linha.Linha;
                const std::string duplicado = "Produto duplicado na Linha : ";
                erro(j, TextoErroImportacao(lida.codigo, duplicado + std::to_string(k)));
                erro(k, TextoErroImportacao(lida.codigo, duplicado + std::to_string(j)));
                aceitas[anterior->second].reset();
                posicao.erase(anterior);
            } else {
                posicao.emplace(achado->codigo, aceitas.size());
                std::string aviso;
                // The comparison is exact, so any change the sales multiple made becomes a note.
                if (quantidade != lida.quantidade)
                    aviso = TextoErroImportacao(
                        lida.codigo,
                        MensagemQuantidadeAlterada(lida.quantidade, quantidade, achado->embalagem));
                aceitas.push_back(
                    Aceita{LinhaImportacao{k, achado->codigo, quantidade, lida.item}, std::move(aviso)});
            }
        }
        if (progresso)
            progresso->Gauge(k, total);
    }
    // Notes are added only for lines still accepted, so a line dropped as a duplicate reports just
    // its duplicate error.
    for (auto& aceita : aceitas)
        if (aceita) {
            // A quantity changed is listed with the refusals, so nothing changes unseen.
            if (!aceita->aviso.empty())
                erro(aceita->linha.Linha, std::move(aceita->aviso));
            resultado.Linhas.push_back(std::move(aceita->linha));
        }
    // The notes were appended after all the refusals, so this sort puts them back among the
    // refusals by line. The sort is stable, so rows of one line keep the order in which they were
    // added.
    std::stable_sort(resultado.Erros.begin(), resultado.Erros.end(),
                     [](const ErroImportacao& a, const ErroImportacao& b) { return a.LINHA < b.LINHA; });
    return resultado;
}

} // namespace sisrep
