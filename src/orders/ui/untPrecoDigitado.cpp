/*
 * The price check for one product: three discount fields, a cash-tier combo, a price table, a
 * desired price and, for the product lookup only, a quantity. Every discount exit, tier change and
 * confirmation runs Recalcula, which rebuilds m_precos from m_dados.Descontos, the tier and the
 * desired price. The keys drive the rest: eventFilter sends Enter in the desired price to
 * ConfirmaDesejado, Enter in the quantity to ConfirmaQuantidade, and Tab or Backtab out of a
 * discount to SaidaDesconto, which can keep the focus on a bad value. How the window closes
 * depends on the origin: order entry and catalogue accept with DescontoAceito set, while the
 * lookup closes only when its addition callback returns true.
 */
#include "orders/ui/untPrecoDigitado.h"

#include "common/Arredondamento.h"
#include "common/Erro.h"
#include "common/Formatacao.h"
#include "common/ui/Dialogos.h"
#include "common/ui/EstiloAplicacao.h"
#include "database/Conexao.h"
#include "orders/DescontosMaximos.h"
#include "orders/ui/CampoNumerico.h"
#include "orders/ui/QuadroPrecos.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace sisrep {

namespace {

// Lenient read: text that TextoParaValor rejects counts as 0, so recalculating over a half-typed
// field never throws. SaidaDesconto parses strictly where the error must be shown.
double LeValor(const QLineEdit* campo) {
    try {
        return TextoParaValor(campo->text().trimmed().toStdString());
    } catch (const ErroSisrep&) {
        return 0;
    }
}

} // namespace

TfrmPrecoDigitado::TfrmPrecoDigitado(Conexao& conexao, DadosVerificacaoPreco dados, QWidget* pai,
                                     OrigemPrecoDigitado origem)
    : QDialog(pai), m_dados(std::move(dados)), m_origem(origem), m_faixas(TodosDescontosAVista(conexao)) {
    setObjectName(QStringLiteral("frmPrecoDigitado"));
    setWindowTitle(QStringLiteral("V E R I F I C A Ç Ã O   D E   P R E Ç O"));
    const DadosProdutoPedido& p = m_dados.Produto;

    auto* lbProduto = new QLabel(QString::fromStdString(p.CODIGO + " - " + p.DESCRICAO), this);
    QFont negrito = lbProduto->font();
    negrito.setBold(true);
    lbProduto->setFont(negrito);

    auto* descontos = new QHBoxLayout;
    descontos->addWidget(new QLabel(QStringLiteral("Descontos:"), this));
    // m_edDesconto holds three fields, so only Descontos[0..2] are editable; the names come out
    // zero-padded, edDesconto01 to edDesconto03.
    for (std::size_t i = 0; i < m_edDesconto.size(); ++i) {
        auto* campo = new QLineEdit(QString::fromStdString(FormataBR(m_dados.Descontos[i], 4)), this);
        campo->setObjectName(QStringLiteral("edDesconto%1").arg(i + 1, 2, 10, QChar('0')));
        campo->setMaximumWidth(90);
        campo->setAlignment(Qt::AlignRight);
        ui::FiltraNumerico(campo, true);
        // Filtered so that Tab leaving a discount passes through SaidaDesconto before the focus
        // moves.
        campo->installEventFilter(this);
        descontos->addWidget(campo);
        m_edDesconto[i] = campo;
    }
    // Only the first three discounts are typed here; the others do not take part.
    for (std::size_t i = m_edDesconto.size(); i < m_dados.Descontos.size(); ++i)
        m_dados.Descontos[i] = 0;
    descontos->addSpacing(12);
    descontos->addWidget(new QLabel(QStringLiteral("À vista:"), this));
    m_cbFaixa = new QComboBox(this);
    m_cbFaixa->setObjectName(QStringLiteral("cbDescontoAVista"));
    // Blank item 0 means no cash tier, so combo index i maps to m_faixas[i - 1]; Recalcula depends
    // on this offset.
    m_cbFaixa->addItem(QString());
    for (const DescontoAVista& faixa : m_faixas)
        m_cbFaixa->addItem(QString::fromStdString(faixa.PRAZO + " (" + FormataBR(faixa.DESCONTO, 2) + "%)"));
    descontos->addWidget(m_cbFaixa);
    descontos->addStretch(1);
    connect(m_cbFaixa, &QComboBox::currentIndexChanged, this, &TfrmPrecoDigitado::Recalcula);

    m_quadro = new QuadroPrecos(true, this);

    auto* desejado = new QHBoxLayout;
    desejado->addWidget(new QLabel(QStringLiteral("Preço desejado:"), this));
    m_edDesejado = new QLineEdit(this);
    m_edDesejado->setObjectName(QStringLiteral("edPrecoDesejado"));
    m_edDesejado->setMaximumWidth(120);
    m_edDesejado->setAlignment(Qt::AlignRight);
    ui::FiltraNumerico(m_edDesejado, true);
    ui::EnterProprio(m_edDesejado);
    // Enter here reaches ConfirmaDesejado through eventFilter.
    m_edDesejado->installEventFilter(this);
    desejado->addWidget(m_edDesejado);
    m_lbMinimo = new QLabel(this);
    m_lbMinimo->setObjectName(QStringLiteral("lbMinimo"));
    desejado->addSpacing(12);
    desejado->addWidget(m_lbMinimo);
    desejado->addStretch(1);
    // The quantity belongs to the product lookup, where Enter in it adds the product.
    m_edQuantidade = new QLineEdit(this);
    m_edQuantidade->setObjectName(QStringLiteral("edQuantidade"));
    m_edQuantidade->setMaximumWidth(110);
    m_edQuantidade->setAlignment(Qt::AlignRight);
    ui::FiltraNumerico(m_edQuantidade, true);
    ui::EnterProprio(m_edQuantidade);
    m_edQuantidade->installEventFilter(this);
    auto* lbQuantidade = new QLabel(QStringLiteral("Quantidade:"), this);
    desejado->addWidget(lbQuantidade);
    desejado->addWidget(m_edQuantidade);
    // The quantity field is created for every origin, so m_edQuantidade is never null, but it is
    // shown only for the product lookup.
    const bool consulta = m_origem == OrigemPrecoDigitado::ConsultaProPedido;
    lbQuantidade->setVisible(consulta);
    m_edQuantidade->setVisible(consulta);

    m_lbUltimaVenda = new QLabel(this);
    m_lbUltimaVenda->setObjectName(QStringLiteral("lbUltimaVenda"));
    const auto venda = UltimaVendaCliente(conexao, m_dados.Cliente, p.CODIGO);
    m_lbUltimaVenda->setText(venda ? QString::fromStdString("Última venda: R$ " + FormataBR(venda->VALOR, 4) +
                                                            " em " + venda->DATA_VENDA + " (" +
                                                            FormataBR(venda->QUANTIDADE, 2) + " peças)")
                                   : QStringLiteral("Última venda: nenhuma para este cliente"));

    auto* btVoltar = new QPushButton(QStringLiteral("&Voltar"), this);
    // Not auto-default, so Enter in a field cannot close the window through this button.
    btVoltar->setAutoDefault(false);
    connect(btVoltar, &QPushButton::clicked, this, &QDialog::reject);
    auto* rodape = new QHBoxLayout;
    rodape->addWidget(m_lbUltimaVenda, 1);
    rodape->addWidget(btVoltar);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lbProduto);
    layout->addLayout(descontos);
    layout->addWidget(m_quadro);
    layout->addLayout(desejado);
    layout->addLayout(rodape);
    // Computed before the first show, so the table and the minimum already reflect the starting
    // discounts.
    Recalcula();
    m_edDesejado->setFocus();
}

void TfrmPrecoDigitado::Recalcula() {
    for (std::size_t i = 0; i < m_edDesconto.size(); ++i)
        m_dados.Descontos[i] = LeValor(m_edDesconto[i]);
    const int faixa = m_cbFaixa->currentIndex();
    // Example: with two tiers, index 2 takes m_faixas[1].DESCONTO, and index 0 gives 0.
    const double avista = faixa > 0 ? m_faixas[static_cast<std::size_t>(faixa - 1)].DESCONTO : 0;
    // An empty or invalid desired price enters as 0.
    m_precos = CalculaVerificacaoPreco(m_dados.Produto, m_dados.Contexto, m_dados.Descontos, avista,
                                       LeValor(m_edDesejado));
    m_quadro->Mostra(m_precos);
    m_lbMinimo->setText(QString::fromStdString("Preço mínimo: R$ " + FormataBR(m_precos.Minimo, 4)));
}

// Returns false to hold the focus: eventFilter swallows the Tab when this fails. Invalid text
// leaves the field as typed; valid text is rewritten with 4 decimals before the limits are
// checked.
bool TfrmPrecoDigitado::SaidaDesconto(int i) {
    QLineEdit* campo = m_edDesconto[static_cast<std::size_t>(i)];
    double valor = 0;
    try {
        valor = TextoParaValor(campo->text().trimmed().toStdString());
    } catch (const ErroSisrep&) {
        ui::MensagemErro(this, QStringLiteral("Valor digitado inválido."));
        return false;
    }
    campo->setText(QString::fromStdString(FormataBR(valor, 4)));
    // All three fields are checked together against the product's maximums, not only the one being
    // left.
    std::vector<double> digitados;
    for (QLineEdit* e : m_edDesconto)
        digitados.push_back(LeValor(e));
    const auto maximos = DescontosMaximosProduto(m_dados.Produto);
    if (!ValidaDescontoMaximo(digitados, {maximos.begin(), maximos.end()})) {
        ui::MensagemErro(this, QStringLiteral("Desconto maior que o permitido."));
        // An excessive discount is reset to zero and the prices are recomputed, while the focus
        // stays in this field.
        campo->setText(QStringLiteral("0,00"));
        Recalcula();
        return false;
    }
    Recalcula();
    return true;
}

void TfrmPrecoDigitado::ConfirmaDesejado() {
    const double desejado = LeValor(m_edDesejado);
    // Zero, empty or invalid: the lookup moves on to the quantity so the product can go in at its
    // own price; other origins just stay.
    if (!(desejado > 0)) {
        if (m_origem == OrigemPrecoDigitado::ConsultaProPedido) {
            m_edQuantidade->setFocus();
            m_edQuantidade->selectAll();
        }
        return;
    }
    Recalcula();
    // Both sides are rounded to 4 places, the precision the minimum label shows, so a difference
    // the user cannot see does not reject the price.
    if (Arredonda(desejado, 4) < Arredonda(m_precos.Minimo, 4)) {
        ui::MensagemErro(this, QString::fromStdString(MensagemPrecoMinimo(m_precos.Minimo)));
        m_edDesejado->setFocus();
        m_edDesejado->selectAll();
        return;
    }
    // Set only here, so leaving through "&Voltar" or Esc keeps DescontoAceito empty.
    m_descontoAceito = DescontoEquivalente(desejado, m_dados.Produto, m_dados.Contexto.AplicarPromocao);
    if (m_origem == OrigemPrecoDigitado::ConsultaProPedido) {
        // The lookup goes on to the quantity: Enter there adds the product at this price.
        ui::MensagemInformacao(this, QStringLiteral("Valor aceito."));
        m_edQuantidade->setFocus();
        m_edQuantidade->selectAll();
        return;
    }
    // The catalogue has no order to take the price: it only confirms it.
    if (m_origem == OrigemPrecoDigitado::Catalogo)
        ui::MensagemInformacao(this, QStringLiteral("Valor aceito."));
    accept();
}

// Until this is called m_adicao is empty and ConfirmaQuantidade returns without doing anything.
void TfrmPrecoDigitado::DefineAdicao(double quantidade, Adicao adicao) {
    m_adicao = std::move(adicao);
    m_edQuantidade->setText(QString::fromStdString(FormataBR(quantidade, 2)));
    // Most products go in at their price: the keyboard starts on the quantity.
    m_edQuantidade->setFocus();
    m_edQuantidade->selectAll();
}

void TfrmPrecoDigitado::ConfirmaQuantidade() {
    const double quantidade = LeValor(m_edQuantidade);
    // Zero or an invalid quantity, or no callback, leaves the window as it is.
    if (!(quantidade > 0) || !m_adicao)
        return;
    const double desejado = LeValor(m_edDesejado);
    // The desired price is optional here, but a typed one below the minimum blocks the addition.
    if (desejado > 0) {
        Recalcula();
        if (Arredonda(desejado, 4) < Arredonda(m_precos.Minimo, 4)) {
            ui::MensagemErro(this, QStringLiteral("Preço desejado inválido."));
            m_edDesejado->setFocus();
            m_edDesejado->selectAll();
            return;
        }
    }
    Recalcula();
    // The window closes only when the callback reports success, so a failed addition keeps the
    // typed values.
    if (m_adicao(quantidade, m_dados.Descontos, desejado > 0 ? desejado : 0))
        accept();
}

// Returning true consumes the key, so Enter never reaches the dialog's default handling. For a
// discount, the Tab is consumed only when SaidaDesconto fails.
bool TfrmPrecoDigitado::eventFilter(QObject* objeto, QEvent* evento) {
    if (evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(evento)->key();
        if (objeto == m_edDesejado && (tecla == Qt::Key_Return || tecla == Qt::Key_Enter)) {
            ConfirmaDesejado();
            return true;
        }
        if (objeto == m_edQuantidade && (tecla == Qt::Key_Return || tecla == Qt::Key_Enter)) {
            ConfirmaQuantidade();
            return true;
        }
        for (int i = 0; i < static_cast<int>(m_edDesconto.size()); ++i)
            if (objeto == m_edDesconto[static_cast<std::size_t>(i)] &&
                (tecla == Qt::Key_Tab || tecla == Qt::Key_Backtab))
                return !SaidaDesconto(i);
    }
    return QDialog::eventFilter(objeto, evento);
}

// Enter reaching the dialog itself is dropped so it can never accept the window; Esc still reaches
// QDialog and rejects.
void TfrmPrecoDigitado::keyPressEvent(QKeyEvent* evento) {
    if (evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter)
        return;
    QDialog::keyPressEvent(evento);
}

} // namespace sisrep
