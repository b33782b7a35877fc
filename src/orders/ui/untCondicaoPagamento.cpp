/*
 * Shows the payment terms an order's total allows and lets the user pick one, or pay à vista with
 * a cash-discount tier, while showing the freight and the order total. The constructor fills the
 * controls from EstadoCondicaoPagamento before it connects any handler, then runs MostraAVista and
 * Recalcula once. After that, each user change of the à vista box, the tier or the freight box
 * reloads the grid, the freight rule and the total from the database, and is echoed through the
 * matching AoMudar callback. Confirma stores the answer, the term code and its surcharge in
 * members and in the session's RespostaPagamento, then accepts. Any other way out leaves the
 * session answer empty, because the constructor cleared it.
 */
#include "orders/ui/untCondicaoPagamento.h"

#include "common/Formatacao.h"
#include "common/SessaoSistema.h"
#include "common/ui/Dialogos.h"
#include "database/Conexao.h"

#include <QAbstractTableModel>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace sisrep {

/// @brief The payment terms listed by the payment window.
class ModeloPrazosPagamento : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Replaces every row at once inside a model reset, so the view loses its current index;
    // Recalcula sets the current row again after each call.
    void DefineLinhas(std::vector<PrazoPagamento> linhas) {
        beginResetModel();
        m_linhas = std::move(linhas);
        endResetModel();
    }
    const std::vector<PrazoPagamento>& Linhas() const { return m_linhas; }

    // The table is flat: only the invisible root has children, so a valid parent reports no rows,
    // and no columns below.
    int rowCount(const QModelIndex& pai = {}) const override {
        return pai.isValid() ? 0 : static_cast<int>(m_linhas.size());
    }
    int columnCount(const QModelIndex& pai = {}) const override { return pai.isValid() ? 0 : 4; }
    // Indexes past the last row return an empty QVariant; the surcharge in column 3 goes through
    // FormataBR with two decimals.
    QVariant data(const QModelIndex& indice, int papel) const override {
        if (!indice.isValid() || indice.row() >= rowCount())
            return {};
        const PrazoPagamento& p = m_linhas[static_cast<std::size_t>(indice.row())];
        if (papel == Qt::DisplayRole) {
            switch (indice.column()) {
            case 0:
                return QString::fromStdString(p.DESCRICAO);
            case 1:
                return QString::number(p.NumeroParcelas);
            case 2:
                return QString::number(p.PrazoMedio);
            case 3:
                return QString::fromStdString(FormataBR(p.ACRESCIMO, 2));
            default:
                return {};
            }
        }
        // Every column after the description holds a number, so those cells are right-aligned.
        if (papel == Qt::TextAlignmentRole && indice.column() > 0)
            return static_cast<int>(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    }
    QVariant headerData(int secao, Qt::Orientation orientacao, int papel) const override {
        if (orientacao != Qt::Horizontal || papel != Qt::DisplayRole)
            return {};
        static const char* const titulos[] = {"Condição de Pagamento", "Parcelas", "Prazo Médio",
                                              "Acréscimo"};
        // Sections outside 0..3 get an empty QVariant, so titulos is never read past its end.
        return secao >= 0 && secao < 4 ? QString::fromUtf8(titulos[secao]) : QVariant();
    }

private:
    std::vector<PrazoPagamento> m_linhas;
};

// The estado copy lives as long as the dialog: Recalcula reads its order number, Retira and
// Vencimentos, and the tier label reads its Faixas.
TfrmCondicaoPagamento::TfrmCondicaoPagamento(Conexao& conexao, TSessaoSistema& sessao,
                                             EstadoCondicaoPagamento estado, QWidget* pai)
    : QDialog(pai), m_conexao(conexao), m_sessao(sessao), m_estado(std::move(estado)) {
    setObjectName(QStringLiteral("frmCondicaoPagamento"));
    setWindowTitle(QStringLiteral("P R A Z O S   P A R A   P A G A M E N T O"));
    setModal(true);

    m_chbAVista = new QCheckBox(QStringLiteral("A vista?"), this);
    m_chbAVista->setObjectName(QStringLiteral("chbAVista"));
    m_lbPrazo = new QLabel(QStringLiteral("Prazo:"), this);
    m_cbPrazoAVista = new QComboBox(this);
    m_cbPrazoAVista->setObjectName(QStringLiteral("cbPrazoAVista"));
    m_cbPrazoAVista->setMinimumWidth(180);
    m_lbDescontoAvista = new QLabel(QStringLiteral("0,00%"), this);
    m_lbDescontoAvista->setObjectName(QStringLiteral("lbDescontoAvista"));
    m_chbUsarFrete = new QCheckBox(QStringLiteral("Usar Frete:"), this);
    m_chbUsarFrete->setObjectName(QStringLiteral("chbUsarFrete"));
    m_lbFrete = new QLabel(this);
    m_lbFrete->setObjectName(QStringLiteral("lbFrete"));
    m_lbTipoFrete = new QLabel(QStringLiteral("Frete:"), this);
    m_cbTipoFrete = new QComboBox(this);
    m_cbTipoFrete->setObjectName(QStringLiteral("cbTipoFrete"));
    m_cbTipoFrete->addItems({QStringLiteral("CIF"), QStringLiteral("FOB")});
    // The freight rule decides the freight type: shown, not chosen.
    m_cbTipoFrete->setEnabled(false);

    m_modelo = new ModeloPrazosPagamento(this);
    m_dbgPrazos = new QTableView(this);
    m_dbgPrazos->setObjectName(QStringLiteral("dbgPrazos"));
    m_dbgPrazos->setModel(m_modelo);
    m_dbgPrazos->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_dbgPrazos->setSelectionMode(QAbstractItemView::SingleSelection);
    m_dbgPrazos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_dbgPrazos->setAlternatingRowColors(true);
    m_dbgPrazos->verticalHeader()->hide();
    m_dbgPrazos->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    // The filter lets eventFilter see Enter before the table does, so Enter confirms the current
    // row instead of moving the cursor.
    m_dbgPrazos->installEventFilter(this);
    connect(m_dbgPrazos, &QTableView::doubleClicked, this, &TfrmCondicaoPagamento::Confirma);

    m_lbValorTotal = new QLabel(this);
    m_lbValorTotal->setObjectName(QStringLiteral("lbValorTotal"));
    QFont negrito = m_lbValorTotal->font();
    negrito.setBold(true);
    m_lbValorTotal->setFont(negrito);

    m_btConfirmar = new QPushButton(QStringLiteral("&Confirmar Condições"), this);
    m_btConfirmar->setObjectName(QStringLiteral("btConfirmar"));
    // Neither button is auto-default, so Enter pressed elsewhere cannot trigger Confirmar or
    // Voltar; keyPressEvent then swallows it.
    m_btConfirmar->setAutoDefault(false);
    auto* btVoltar = new QPushButton(QStringLiteral("&Voltar"), this);
    btVoltar->setObjectName(QStringLiteral("btVoltar"));
    btVoltar->setAutoDefault(false);
    connect(m_btConfirmar, &QPushButton::clicked, this, &TfrmCondicaoPagamento::Confirma);
    connect(btVoltar, &QPushButton::clicked, this, &QDialog::reject);

    auto* linhaAVista = new QHBoxLayout;
    linhaAVista->addWidget(m_chbAVista);
    linhaAVista->addWidget(m_lbPrazo);
    linhaAVista->addWidget(m_cbPrazoAVista);
    linhaAVista->addWidget(m_lbDescontoAvista);
    linhaAVista->addStretch(1);
    auto* linhaFrete = new QHBoxLayout;
    linhaFrete->addWidget(m_chbUsarFrete);
    linhaFrete->addWidget(m_lbFrete);
    linhaFrete->addSpacing(16);
    linhaFrete->addWidget(m_lbTipoFrete);
    linhaFrete->addWidget(m_cbTipoFrete);
    linhaFrete->addStretch(1);
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(m_lbValorTotal, 1);
    botoes->addWidget(m_btConfirmar);
    botoes->addWidget(btVoltar);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(linhaAVista);
    layout->addLayout(linhaFrete);
    layout->addWidget(m_dbgPrazos, 1);
    layout->addLayout(botoes);
    resize(620, 380);

    // Filled from the opening screen without echoing anything back to it.
    m_chbAVista->setChecked(m_estado.AVista);
    // Index 0 is an empty entry with no data, meaning no tier; entry n carries the tier's CODIGO
    // and stands for Faixas[n - 1].
    m_cbPrazoAVista->addItem(QString(), QVariant());
    for (const DescontoAVista& faixa : m_estado.Faixas)
        m_cbPrazoAVista->addItem(QString::fromStdString(faixa.PRAZO), static_cast<qlonglong>(faixa.CODIGO));
    // A Faixa out of range falls back to the empty entry; for example, Faixa 4 with two tiers
    // (count 3) selects index 0.
    m_cbPrazoAVista->setCurrentIndex(
        m_estado.Faixa >= 0 && m_estado.Faixa < m_cbPrazoAVista->count() ? m_estado.Faixa : 0);
    m_chbUsarFrete->setChecked(m_estado.UsarFrete);
    // A TipoFrete that matches neither CIF nor FOB changes nothing, so the first entry, CIF, stays
    // selected.
    m_cbTipoFrete->setCurrentText(QString::fromStdString(m_estado.TipoFrete));
    // The discount label is filled by hand because the index handler is not connected yet; index
    // 2, for instance, shows Faixas[1].DESCONTO.
    const int faixa = m_cbPrazoAVista->currentIndex();
    m_lbDescontoAvista->setText(faixa <= 0
                                    ? QStringLiteral("0,00%")
                                    : QString::fromStdString(FormataBR(
                                          m_estado.Faixas[static_cast<std::size_t>(faixa - 1)].DESCONTO, 2)) +
                                          QStringLiteral("%"));

    // Visibility follows the box even while loading; only the echo and the recalculation wait for
    // m_carregando to clear. If a tier was chosen, unticking also moves the tier back to index 0,
    // which runs the tier handler as well: it echoes 0 and recalculates.
    connect(m_chbAVista, &QCheckBox::toggled, this, [this](bool marcado) {
        MostraAVista();
        if (m_carregando)
            return;
        if (AoMudarAVista)
            AoMudarAVista(marcado);
        if (!marcado)
            m_cbPrazoAVista->setCurrentIndex(0);
        Recalcula();
    });
    // This uses the same mapping as loading: index 0 shows 0,00%, and index n shows the discount
    // of Faixas[n - 1].
    connect(m_cbPrazoAVista, &QComboBox::currentIndexChanged, this, [this](int indice) {
        if (m_carregando)
            return;
        m_lbDescontoAvista->setText(
            indice <= 0 ? QStringLiteral("0,00%")
                        : QString::fromStdString(
                              FormataBR(m_estado.Faixas[static_cast<std::size_t>(indice - 1)].DESCONTO, 2)) +
                              QStringLiteral("%"));
        if (AoMudarFaixa)
            AoMudarFaixa(indice);
        Recalcula();
    });
    // The total is recalculated before the opening screen hears of the change.
    connect(m_chbUsarFrete, &QCheckBox::toggled, this, [this](bool marcado) {
        if (m_carregando)
            return;
        Recalcula();
        if (AoMudarUsarFrete)
            AoMudarUsarFrete(marcado);
    });

    // Cleared up front so that every way out except Confirma leaves the session with no answer.
    m_sessao.RespostaPagamento.clear();
    MostraAVista();
    Recalcula();
    // From here on, the handlers echo changes and recalculate.
    m_carregando = false;
    // The keyboard starts where the choice is made: the terms, or the tiers when paid à vista.
    if (m_chbAVista->isChecked())
        m_cbPrazoAVista->setFocus();
    else
        m_dbgPrazos->setFocus();
}

TfrmCondicaoPagamento::~TfrmCondicaoPagamento() = default;

// Returns whatever the disabled combo shows: the opening screen's type, or the rule's type once
// Recalcula has applied one.
std::string TfrmCondicaoPagamento::TipoFrete() const {
    return m_cbTipoFrete->currentText().toStdString();
}

// Paying à vista hides the terms grid and shows the tier controls; otherwise it is the reverse.
void TfrmCondicaoPagamento::MostraAVista() {
    const bool aVista = m_chbAVista->isChecked();
    m_lbPrazo->setVisible(aVista);
    m_cbPrazoAVista->setVisible(aVista);
    m_lbDescontoAvista->setVisible(aVista);
    m_dbgPrazos->setVisible(!aVista);
}

// Reads the total and the allowed terms again on every call. The current row goes back to the one
// whose PRAZO equals m_estado.Vencimentos, which nothing here changes, or to the first row when
// none matches.
void TfrmCondicaoPagamento::Recalcula() {
    const std::int64_t pedido = m_estado.NumeroPedido;
    const double total = TotalProdutosPedido(m_conexao, pedido, m_sessao.ValidaEntrada);
    m_modelo->DefineLinhas(PrazosPermitidos(m_conexao, pedido, m_estado.Retira, m_sessao.ValidaEntrada));
    // -1 marks an empty grid: no row is made current, and Confirma then refuses unless the order
    // is à vista.
    int linha = m_modelo->rowCount() > 0 ? 0 : -1;
    for (int i = 0; i < m_modelo->rowCount(); ++i)
        if (m_modelo->Linhas()[static_cast<std::size_t>(i)].PRAZO == m_estado.Vencimentos) {
            linha = i;
            break;
        }
    if (linha >= 0) {
        // The current row is the one the arrows move from and Enter confirms.
        m_dbgPrazos->setCurrentIndex(m_modelo->index(linha, 0));
        m_dbgPrazos->selectRow(linha);
    }

    // The rule drives three separate things: RegraFrete shows and sets the freight type, Visivel
    // shows the amount and the Usar Frete box, and only RegraFrete together with a ticked box adds
    // the amount to the total.
    m_regra = RecalcularFrete(m_conexao, pedido);
    m_lbTipoFrete->setVisible(m_regra.RegraFrete);
    m_cbTipoFrete->setVisible(m_regra.RegraFrete);
    if (m_regra.RegraFrete)
        m_cbTipoFrete->setCurrentText(QString::fromStdString(m_regra.TipoFrete));
    m_lbFrete->setText(QString::fromStdString(FormataBR(m_regra.Frete, 2)));
    m_lbFrete->setVisible(m_regra.Visivel);
    m_chbUsarFrete->setVisible(m_regra.Visivel);
    // For example, products at 1000 and freight at 50 show 1050 when the box is ticked under a
    // rule, and 1000 otherwise.
    const double frete = m_chbUsarFrete->isChecked() && m_regra.RegraFrete ? m_regra.Frete : 0;
    m_lbValorTotal->setText(QStringLiteral("Valor Total do Pedido: R$ ") +
                            QString::fromStdString(FormataBR(total + frete, 2)));
}

// À vista answers with a fixed text, code 0 and no surcharge; otherwise the current grid row
// supplies the condition text, its code and its surcharge.
void TfrmCondicaoPagamento::Confirma() {
    if (m_chbAVista->isChecked()) {
        m_resposta = "PEDIDO A VISTA";
        m_codigoPrazo = 0;
        m_acrescimo = 0;
    } else {
        const QModelIndex atual = m_dbgPrazos->currentIndex();
        // With no current row the dialog stays open, so the user can switch to à vista or go back.
        if (!atual.isValid()) {
            ui::MensagemInformacao(
                this, QStringLiteral("Nenhuma condição de pagamento disponível para o valor do pedido."));
            return;
        }
        const PrazoPagamento& prazo = m_modelo->Linhas()[static_cast<std::size_t>(atual.row())];
        m_resposta = prazo.PRAZO;
        m_codigoPrazo = prazo.CODIGO;
        m_acrescimo = prazo.ACRESCIMO;
    }
    // The session's copy is written only here, just before accept, so it holds an answer only
    // after a confirmed choice.
    m_sessao.RespostaPagamento = m_resposta;
    accept();
}

bool TfrmCondicaoPagamento::eventFilter(QObject* objeto, QEvent* evento) {
    if (objeto == m_dbgPrazos && evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(evento)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            Confirma();
            // Returning true consumes the key, so the table does not also act on it.
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

void TfrmCondicaoPagamento::keyPressEvent(QKeyEvent* evento) {
    // Escape clears both copies of the answer before rejecting.
    if (evento->key() == Qt::Key_Escape) {
        m_resposta.clear();
        m_sessao.RespostaPagamento.clear();
        reject();
        return;
    }
    // Enter outside the grid is the application's: a focused button is pressed, a field moves to the
    // next one, never a hidden default button.
    if (evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter)
        return;
    // All other keys keep the dialog's default handling.
    QDialog::keyPressEvent(evento);
}

} // namespace sisrep
