/*
 * Prices one order item. Each setter stores one input and calls Recalcula, which rebuilds every
 * output from all inputs, so the result does not depend on the order of the setter calls.
 * Recalcula picks each side's base price, then splits the quantity or the price between the NF and
 * OS parts by the billing code. It then applies the discount chain, the state value and the cash
 * discount, rounding after each step. Finally it rounds to the price decimals and derives the
 * weighted net unit value.
 */
#include "orders/TDadosItemPedido.h"

#include "common/Arredondamento.h"

#include <charconv>
#include <cmath>
#include <utility>

namespace sisrep {

namespace {

// Two digits of the billing code starting at `inicio`; a missing or non-digit part counts as 0.
int DigitosCodFat(const std::string& codFat, std::size_t inicio) {
    // A code too short to hold both digits gives 0; for example "0" with inicio 1.
    if (codFat.size() < inicio + 2)
        return 0;
    int valor = 0;
    const char* primeiro = codFat.data() + inicio;
    const auto [fim, erro] = std::from_chars(primeiro, primeiro + 2, valor);
    // Both characters must be consumed as digits: "07" gives 7, while "7x" gives 0.
    return erro == std::errc{} && fim == primeiro + 2 ? valor : 0;
}

// One discount step: the value less d % of itself, rounded.
double AplicaDesconto(double valor, double desconto, int decimais) {
    // 100 with 10 gives 90; with -5 it gives 105.
    return Arredonda(valor - valor * desconto / 100, decimais);
}

} // namespace

// Leaves the member defaults as inputs and computes outputs from them, so the getters are
// consistent from the start.
TDadosItemPedido::TDadosItemPedido() {
    Recalcula();
}

TDadosItemPedido::TDadosItemPedido(std::string codFat, TDesconto descontoNF, double quantidade,
                                   double valorTabela, double valorPromocao, double valorTabelaOS,
                                   double valorPromocaoOS, TDesconto descontoOS, int decimaisArred,
                                   bool descontoPromocao, double descontoAvista, double embalagem,
                                   int decimaisQtde, int decimaisPreco, double descontoAdicionalUF) {
    // Goes through SetValores, so construction and later resets share one recalculation.
    SetValores(std::move(codFat), std::move(descontoNF), quantidade, valorTabela, valorPromocao,
               valorTabelaOS, valorPromocaoOS, std::move(descontoOS), decimaisArred, descontoPromocao,
               descontoAvista, embalagem, decimaisQtde, decimaisPreco, descontoAdicionalUF);
}

void TDadosItemPedido::SetValores(std::string codFat, TDesconto descontoNF, double quantidade,
                                  double valorTabela, double valorPromocao, double valorTabelaOS,
                                  double valorPromocaoOS, TDesconto descontoOS, int decimaisArred,
                                  bool descontoPromocao, double descontoAvista, double embalagem,
                                  int decimaisQtde, int decimaisPreco, double descontoAdicionalUF) {
    m_CodFat = std::move(codFat);
    m_DescontoNF = std::move(descontoNF);
    m_Quantidade = quantidade;
    m_ValorTabela = valorTabela;
    m_ValorPromocao = valorPromocao;
    m_ValorTabelaOS = valorTabelaOS;
    m_ValorPromocaoOS = valorPromocaoOS;
    m_DescontoOS = std::move(descontoOS);
    m_DecimaisArred = decimaisArred;
    m_DescontoPromocao = descontoPromocao;
    m_DescontoAvista = descontoAvista;
    m_Embalagem = embalagem;
    m_DecimaisQtde = decimaisQtde;
    m_DecimaisPreco = decimaisPreco;
    m_DescontoAdicionalUF = descontoAdicionalUF;
    Recalcula();
}

void TDadosItemPedido::SetCodFat(std::string valor) {
    m_CodFat = std::move(valor);
    Recalcula();
}
void TDadosItemPedido::SetQuantidade(double valor) {
    m_Quantidade = valor;
    Recalcula();
}
void TDadosItemPedido::SetValorTabela(double valor) {
    m_ValorTabela = valor;
    Recalcula();
}
void TDadosItemPedido::SetValorPromocao(double valor) {
    m_ValorPromocao = valor;
    Recalcula();
}
void TDadosItemPedido::SetValorTabelaOS(double valor) {
    m_ValorTabelaOS = valor;
    Recalcula();
}
void TDadosItemPedido::SetValorPromocaoOS(double valor) {
    m_ValorPromocaoOS = valor;
    Recalcula();
}
void TDadosItemPedido::SetDescontoNF(TDesconto valor) {
    m_DescontoNF = std::move(valor);
    Recalcula();
}
void TDadosItemPedido::SetDescontoOS(TDesconto valor) {
    m_DescontoOS = std::move(valor);
    Recalcula();
}
void TDadosItemPedido::SetDescontoPromocao(bool valor) {
    m_DescontoPromocao = valor;
    Recalcula();
}
void TDadosItemPedido::SetDecimaisArred(int valor) {
    m_DecimaisArred = valor;
    Recalcula();
}
void TDadosItemPedido::SetDescontoAvista(double valor) {
    m_DescontoAvista = valor;
    Recalcula();
}
void TDadosItemPedido::SetEmbalagem(double valor) {
    m_Embalagem = valor;
    Recalcula();
}
void TDadosItemPedido::SetDecimaisQtde(int valor) {
    m_DecimaisQtde = valor;
    Recalcula();
}
void TDadosItemPedido::SetDecimaisPreco(int valor) {
    m_DecimaisPreco = valor;
    Recalcula();
}
// Recalculates like every other setter: a surcharge set on its own must not leave stale prices.
void TDadosItemPedido::SetDescontoAdicionalUF(double valor) {
    m_DescontoAdicionalUF = valor;
    Recalcula();
}

void TDadosItemPedido::Recalcula() {
    // A promotional price above 0 replaces the table price, for each side on its own.
    const double preco = m_ValorPromocao > 0 ? m_ValorPromocao : m_ValorTabela;
    const double precoOS = m_ValorPromocaoOS > 0 ? m_ValorPromocaoOS : m_ValorTabelaOS;

    // "10000" puts everything on NF at the NF price; "00000" puts everything on OS at the OS
    // price.
    if (m_CodFat == "10000") {
        m_QtdeNF = m_Quantidade;
        m_QtdeOS = 0;
        m_VlrNF = preco;
        m_VlrOS = 0;
    } else if (m_CodFat == "00000") {
        m_QtdeNF = 0;
        m_QtdeOS = m_Quantidade;
        m_VlrNF = 0;
        m_VlrOS = precoOS;
    } else if (!m_CodFat.empty() && m_CodFat[0] == '0') {
        // By quantity: a whole packaging splits into whole pieces.
        const int bb = DigitosCodFat(m_CodFat, 1);
        const double embalagem = Arredonda(m_Embalagem, 4);
        // A whole packaging rounds the NF quantity to 0 decimals. Example: code "03000", quantity
        // 10, packaging 1 gives NF 3, and OS takes the unrounded rest, 7, so NF plus OS always
        // equals the quantity.
        const int decimais = embalagem == std::trunc(embalagem) ? 0 : m_DecimaisQtde;
        m_QtdeNF = Arredonda(bb / 100.0 * m_Quantidade, decimais);
        m_QtdeOS = m_Quantidade - m_QtdeNF;
        m_VlrNF = preco;
        m_VlrOS = precoOS;
    } else {
        // By value: both parts carry the whole quantity, each a share of the price.
        const int bb = DigitosCodFat(m_CodFat, 1);
        const int cc = DigitosCodFat(m_CodFat, 3);
        m_QtdeNF = m_Quantidade;
        m_QtdeOS = m_Quantidade;
        // Code "13070", price 10, DecimaisArred 2: NF is 3. With an equal OS price, OS is 10 - 3 =
        // 7 and cc is unused. With an OS price of 12, OS is round(0.70 × 12) = 8.4.
        m_VlrNF = Arredonda(bb / 100.0 * preco, m_DecimaisArred);
        m_VlrOS = precoOS == preco ? preco - m_VlrNF : Arredonda(cc / 100.0 * precoOS, m_DecimaisArred);
    }

    // A negative discount is a surcharge: it applies even where discounts are skipped.
    for (const double d : m_DescontoNF)
        if (m_ValorPromocao == 0 || m_DescontoPromocao || d < 0)
            m_VlrNF = AplicaDesconto(m_VlrNF, d, m_DecimaisArred);
    // The state value is one more step after each side's chain and is never skipped for
    // promotional prices.
    m_VlrNF = AplicaDesconto(m_VlrNF, m_DescontoAdicionalUF, m_DecimaisArred);

    // Whether the OS chain is skipped depends on the OS promotional price, not on the NF one.
    for (const double d : m_DescontoOS)
        if (m_ValorPromocaoOS == 0 || m_DescontoPromocao || d < 0)
            m_VlrOS = AplicaDesconto(m_VlrOS, d, m_DecimaisArred);
    m_VlrOS = AplicaDesconto(m_VlrOS, m_DescontoAdicionalUF, m_DecimaisArred);

    // Example: NF 100, discounts {10, 5}, state value 0, cash 2, DecimaisArred 2. The steps give
    // 90, then 85.5, then 83.79.
    m_VlrNF = AplicaDesconto(m_VlrNF, m_DescontoAvista, m_DecimaisArred);
    m_VlrOS = AplicaDesconto(m_VlrOS, m_DescontoAvista, m_DecimaisArred);

    // Only this last rounding uses the price decimals; every earlier step used DecimaisArred.
    m_VlrNF = Arredonda(m_VlrNF, m_DecimaisPreco);
    m_VlrOS = Arredonda(m_VlrOS, m_DecimaisPreco);

    const double total = m_QtdeNF * m_VlrNF + m_QtdeOS * m_VlrOS;
    // QtdeNF 3 at 10 and QtdeOS 7 at 12, with quantity 10, give (30 + 84) ÷ 10 = 11.4. A
    // non-finite total also gives 0.
    m_VlrLiq =
        m_Quantidade > 0 && std::isfinite(m_Quantidade) && std::isfinite(total) ? total / m_Quantidade : 0;
}

} // namespace sisrep
