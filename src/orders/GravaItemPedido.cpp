/*
 * Writes order item rows, one at a time (GravaItemPedido, which queries the table) or in bulk
 * (GravadorItensPedido, which caches the order's rows and reuses two prepared statements). Both
 * share the column list of Colunas, from which the INSERT and UPDATE texts are built, and Vincula
 * binds values in that same order. A row is keyed by order and product code: a product already
 * present is updated, a new one inserted, and each write passes VerificaItem first.
 */
#include "orders/GravaItemPedido.h"

#include "common/Textos.h"
#include "orders/ErroItemPedido.h"
#include "orders/PontoSalvamento.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

namespace sisrep {

namespace {

// Index 0 gives "DESCONTO01", 9 gives "DESCONTO10", 19 gives "DESCONTO20".
std::string NomeDesconto(std::size_t i) {
    const std::size_t n = i + 1;
    return "DESCONTO" + std::string(n < 10 ? "0" : "") + std::to_string(n);
}

// The columns every write sets, in the order of the parameters of Vincula.
std::vector<std::string> Colunas() {
    std::vector<std::string> colunas{"IDPEDIDO",         "CODIGOPRODUTO",    "QUANTIDADE",   "VALORUNITARIO",
                                     "VALORUNITARIO_NF", "VALORUNITARIO_OS", "VALORLIQUIDO", "QUANTIDADENF",
                                     "VALORNF",          "QUANTIDADEOS",     "VALOROS",      "DESPESANF",
                                     "DESPESAOS"};
    // Twenty discount columns. Vincula binds every element of `item.DESCONTO`, so the markers line
    // up only when it holds exactly 20 values.
    for (std::size_t i = 0; i < 20; ++i)
        colunas.push_back(NomeDesconto(i));
    for (const char* c : {"IPI", "ST", "IDTABELA", "IDPROMOCAO", "DESCONTOAVULSO", "PROMOCAOPEDIDO",
                          "TABELAPEDIDO", "NUMEROITEM"})
        colunas.emplace_back(c);
    return colunas;
}

// Built once, on first use: 13 + 20 + 8 = 41 column names and 41 "?" markers.
const std::string& SqlInsere() {
    static const std::string sql = [] {
        std::string nomes, marcadores;
        for (const auto& c : Colunas()) {
            nomes += (nomes.empty() ? "" : ", ") + c;
            marcadores += marcadores.empty() ? "?" : ", ?";
        }
        return "INSERT INTO TB_ITENS_PEDIDO (" + nomes + ") VALUES (" + marcadores + ")";
    }();
    return sql;
}

// The id marker comes after the 41 assignments. Callers bind it at position `Parametros()`, after
// Vincula has filled positions 1 to 41.
const std::string& SqlAtualiza() {
    static const std::string sql = [] {
        std::string atribuicoes;
        for (const auto& c : Colunas())
            atribuicoes += (atribuicoes.empty() ? "" : ", ") + c + " = ?";
        return "UPDATE TB_ITENS_PEDIDO SET " + atribuicoes + " WHERE (IDITENSPEDIDO = ?)";
    }();
    return sql;
}

void Vincula(Comando& comando, const ItemPedido& item) {
    // Positions start at 1 and must follow Colunas exactly. A new column has to be added at the
    // same place in both.
    int i = 1;
    comando.Inteiro(i++, item.IDPEDIDO);
    comando.Texto(i++, item.CODIGOPRODUTO);
    for (const double valor : {item.QUANTIDADE, item.VALORUNITARIO, item.VALORUNITARIO_NF,
                               item.VALORUNITARIO_OS, item.VALORLIQUIDO, item.QUANTIDADENF, item.VALORNF,
                               item.QUANTIDADEOS, item.VALOROS, item.DESPESANF, item.DESPESAOS})
        comando.Real(i++, valor);
    for (const double d : item.DESCONTO)
        comando.Real(i++, d);
    comando.Real(i++, item.IPI);
    comando.Real(i++, item.ST);
    comando.Inteiro(i++, item.IDTABELA);
    comando.Inteiro(i++, item.IDPROMOCAO);
    comando.Real(i++, item.DESCONTOAVULSO);
    comando.Real(i++, item.PROMOCAOPEDIDO);
    comando.Real(i++, item.TABELAPEDIDO);
    comando.Inteiro(i++, item.NUMEROITEM);
}

// The last guard before the table: the net value was divided by this quantity.
void VerificaItem(const ItemPedido& item) {
    if (Apara(item.CODIGOPRODUTO).empty())
        throw ErroItemPedido("Código de produto inválido.", ErroItemPedido::Campo::CodigoProduto);
    // `!(QUANTIDADE > 0)` also refuses NaN. A quantity of 0 or -1 is refused, with focus on the
    // quantity field.
    if (!std::isfinite(item.QUANTIDADE) || !(item.QUANTIDADE > 0) || !std::isfinite(item.VALORLIQUIDO))
        throw ErroItemPedido("Quantidade de peças de produto inválida.", ErroItemPedido::Campo::Quantidade);
}

} // namespace

// COALESCE gives 1 for an order with no items. Numbers 1, 2 and 5 give 6, so a removed last item's
// number is reused.
std::int64_t PegaNumItemPedido(Conexao& conexao, std::int64_t idPedido) {
    Comando consulta = conexao.Prepara(
        "SELECT COALESCE(MAX(NUMEROITEM),0)+1 Ultimo FROM TB_ITENS_PEDIDO WHERE IDPEDIDO = :IDPEDIDO");
    consulta.Inteiro(":IDPEDIDO", idPedido);
    return consulta.Proxima() ? consulta.InteiroColuna(0) : 1;
}

std::int64_t GravaItemPedido(Conexao& conexao, ItemPedido& item) {
    VerificaItem(item);
    // The write counts only through `Confirma` at the end. A throw from any statement skips it.
    PontoSalvamento ponto(conexao);
    Comando existente = conexao.Prepara("SELECT IDITENSPEDIDO, NUMEROITEM FROM TB_ITENS_PEDIDO WHERE"
                                        " (IDPEDIDO = :IDPEDIDO) AND (CODIGOPRODUTO = :CODIGOPRODUTO)");
    existente.Inteiro(":IDPEDIDO", item.IDPEDIDO).Texto(":CODIGOPRODUTO", item.CODIGOPRODUTO);
    if (existente.Proxima()) {
        item.IDITENSPEDIDO = existente.InteiroColuna(0);
        // A positive number from the caller replaces the stored one.
        if (item.NUMEROITEM <= 0)
            item.NUMEROITEM = existente.InteiroColuna(1);
        Comando atualiza = conexao.Prepara(SqlAtualiza());
        Vincula(atualiza, item);
        atualiza.Inteiro(atualiza.Parametros(), item.IDITENSPEDIDO);
        atualiza.Executa();
    } else {
        if (item.NUMEROITEM <= 0)
            item.NUMEROITEM = PegaNumItemPedido(conexao, item.IDPEDIDO);
        Comando insere = conexao.Prepara(SqlInsere());
        Vincula(insere, item);
        insere.Executa();
        // The id is read right after the insert, before any other statement on this connection
        // could change it.
        item.IDITENSPEDIDO = conexao.UltimoId();
    }
    ponto.Confirma();
    return item.IDITENSPEDIDO;
}

// The cached state of one order: `itens` maps a product code to its row id and item number, and
// `proximo` is the next free number.
struct GravadorItensPedido::Dados {
    Conexao& conexao;
    std::int64_t idPedido;
    Comando insere;
    Comando atualiza;
    std::unordered_map<std::string, std::pair<std::int64_t, std::int64_t>> itens; ///< code -> id, number
    std::int64_t proximo = 1;
};

GravadorItensPedido::GravadorItensPedido(Conexao& conexao, std::int64_t idPedido)
    : m_dados(std::make_unique<Dados>(
          Dados{conexao, idPedido, conexao.Prepara(SqlInsere()), conexao.Prepara(SqlAtualiza()), {}, 1})) {
    Comando existentes = conexao.Prepara(
        "SELECT IDITENSPEDIDO, CODIGOPRODUTO, NUMEROITEM FROM TB_ITENS_PEDIDO WHERE (IDPEDIDO = :IDPEDIDO)"
        " ORDER BY IDITENSPEDIDO");
    existentes.Inteiro(":IDPEDIDO", idPedido);
    while (existentes.Proxima()) {
        const std::int64_t numero = existentes.InteiroColuna(2);
        // If the table holds two rows for one product, `try_emplace` keeps the first read, the
        // lowest id.
        m_dados->itens.try_emplace(existentes.TextoColuna(1), existentes.InteiroColuna(0), numero);
        // The next number becomes the highest stored + 1: numbers 1 and 3 give 4.
        m_dados->proximo = std::max(m_dados->proximo, numero + 1);
    }
}

GravadorItensPedido::~GravadorItensPedido() = default;

std::int64_t GravadorItensPedido::Grava(ItemPedido& item) {
    VerificaItem(item);
    Dados& d = *m_dados;
    // Only the cache is searched, so rows written to this order by other code after construction
    // are not seen.
    if (const auto existente = d.itens.find(item.CODIGOPRODUTO); existente != d.itens.end()) {
        item.IDITENSPEDIDO = existente->second.first;
        if (item.NUMEROITEM <= 0)
            item.NUMEROITEM = existente->second.second;
        Vincula(d.atualiza, item);
        d.atualiza.Inteiro(d.atualiza.Parametros(), item.IDITENSPEDIDO);
        d.atualiza.Executa();
        // Keeps the cached number in step with what was just written.
        existente->second.second = item.NUMEROITEM;
    } else {
        if (item.NUMEROITEM <= 0)
            item.NUMEROITEM = d.proximo;
        Vincula(d.insere, item);
        d.insere.Executa();
        item.IDITENSPEDIDO = d.conexao.UltimoId();
        d.itens.try_emplace(item.CODIGOPRODUTO, item.IDITENSPEDIDO, item.NUMEROITEM);
    }
    // An explicit number pushes the counter forward: an item given 10 makes the next automatic
    // number 11.
    d.proximo = std::max(d.proximo, item.NUMEROITEM + 1);
    return item.IDITENSPEDIDO;
}

} // namespace sisrep
