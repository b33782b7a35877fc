/*
 * Builds the order screen's item area: an entry frame for one product above a read-only grid of
 * the order's items, whose rows live in a ModeloItensPedido. The constructor lays out the frame
 * (MontaEntrada) and the grid (MontaGrade). It then turns button clicks, code edits,
 * similar-product picks, price-label double clicks and grid keys into signals, leaving lookups and
 * item writes to whoever listens. Limpa, MostraPrecos and LimpaPrecos fill or reset the frame,
 * while QuantidadeDigitada and DescontosDigitados read its numbers back through LeCampo. A click
 * on a column header reorders the model's own rows instead of using the view's sorting.
 */
#include "orders/ui/PainelItemPedido.h"

#include "common/Erro.h"
#include "common/Formatacao.h"
#include "common/SessaoSistema.h"
#include "common/ui/EstiloAplicacao.h"
#include "orders/ui/CampoNumerico.h"
#include "orders/ui/CamposPedido.h"
#include "orders/ui/ModeloItensPedido.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValidator>

#include <algorithm>

namespace sisrep {

using namespace ui::campos;

namespace {

// Paints the label green with white text for a promotion; otherwise an empty palette gives the
// label back its inherited colours. The green background only shows because the price labels have
// auto-fill enabled in MontaEntrada.
void CoresPromocao(QLabel* rotulo, bool promocao) {
    QPalette paleta = rotulo->palette();
    if (promocao) {
        paleta.setColor(QPalette::Window, QColor(0, 128, 64));
        paleta.setColor(QPalette::WindowText, Qt::white);
    } else {
        paleta = QPalette();
    }
    rotulo->setPalette(paleta);
}

// Limits what is typed to `limite` characters, the thousands dots aside, without cutting what
// the program shows: a quantity formatted with its dots must never lose its last digits.
class LimiteDigitado : public QValidator {
public:
    LimiteDigitado(int limite, QObject* pai) : QValidator(pai), m_limite(limite) {}
    // Every character except dots counts, commas and signs included; with a limit of 8,
    // "12.345.678" (eight digits) is accepted and "123.456.789" is refused. Returning Invalid
    // rejects the keystroke outright instead of leaving the text in an intermediate state.
    State validate(QString& texto, int&) const override {
        return QString(texto).remove(QLatin1Char('.')).size() <= m_limite ? Acceptable : Invalid;
    }

private:
    int m_limite;
};

} // namespace

// MontaEntrada and MontaGrade create every widget the connects below use, so they must run first;
// the grid gets stretch 1 so it takes all the height left under the entry frame.
PainelItemPedido::PainelItemPedido(const TSessaoSistema& sessao, QWidget* pai) : QWidget(pai) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(MontaEntrada(sessao));
    MontaGrade();
    layout->addWidget(dbgItens, 1);

    connect(btAdicionar, &QPushButton::clicked, this, &PainelItemPedido::AdicionarPedido);
    connect(btAplicar, &QPushButton::clicked, this, &PainelItemPedido::AplicarPedido);
    connect(edCodigo, &QLineEdit::textEdited, this, &PainelItemPedido::CodigoEditado);
    // activated fires only when the user picks an entry, not on programmatic changes; the guard
    // skips a negative index, and the signal carries the entry's text, not its index.
    connect(cbSimilar, &QComboBox::activated, this, [this](int indice) {
        if (indice >= 0)
            emit SimilarEscolhido(cbSimilar->itemText(indice));
    });
}

QWidget* PainelItemPedido::MontaEntrada(const TSessaoSistema& sessao) {
    pnProduto = new QFrame(this);
    pnProduto->setObjectName(QStringLiteral("pnProduto"));
    pnProduto->setFrameShape(QFrame::StyledPanel);
    QWidget* p = pnProduto;
    auto* grade = new QVBoxLayout;
    grade->setContentsMargins(0, 0, 0, 0);
    grade->setSpacing(3);

    edItem = CampoTexto(p, "edItem", 40);
    edItem->setReadOnly(true);
    // Read-only and out of the focus chain: the item number is shown, never typed.
    edItem->setFocusPolicy(Qt::NoFocus);
    edCodigo = CampoTexto(p, "edCodigo", 150);
    // A session size of zero or less falls back to 20 characters: TamanhoCodigoProduto 0 gives a
    // limit of 20, 14 gives 14.
    edCodigo->setMaxLength(sessao.TamanhoCodigoProduto > 0 ? sessao.TamanhoCodigoProduto : 20);
    ui::Maiusculas(edCodigo);
    ui::EnterProprio(edCodigo);
    lbDescricao = Rotulo(p, QString(), "lbDescricao");
    lbDescricao->setMinimumWidth(200);
    auto* linha0 = new QHBoxLayout;
    linha0->addWidget(Rotulo(p, QStringLiteral("Item:")));
    linha0->addWidget(edItem);
    linha0->addWidget(Rotulo(p, QStringLiteral("Código:")));
    linha0->addWidget(edCodigo);
    sbConsultaProduto = new QToolButton(p);
    sbConsultaProduto->setObjectName(QStringLiteral("sbConsultaProduto"));
    sbConsultaProduto->setText(QStringLiteral("…"));
    sbConsultaProduto->setToolTip(QStringLiteral("Consulta de produtos (F5)"));
    sbConsultaProduto->setFocusPolicy(Qt::NoFocus);
    connect(sbConsultaProduto, &QToolButton::clicked, this, &PainelItemPedido::ConsultaProdutosPedida);
    linha0->addWidget(sbConsultaProduto);
    linha0->addWidget(lbDescricao, 1);
    linha0->addWidget(Rotulo(p, QStringLiteral("Similares:")));
    cbSimilar = new QComboBox(p);
    cbSimilar->setObjectName(QStringLiteral("cbSimilar"));
    cbSimilar->setMinimumWidth(120);
    // Click focus keeps the similar-products list out of Tab navigation.
    cbSimilar->setFocusPolicy(Qt::ClickFocus);
    linha0->addWidget(cbSimilar);
    grade->addLayout(linha0);

    edQuantidade = CampoTexto(p, "edQuantidade", 90);
    // The validator is parented to the field, so it is deleted with it.
    edQuantidade->setValidator(new LimiteDigitado(8, edQuantidade));
    edQuantidade->setAlignment(Qt::AlignRight);
    ui::FiltraNumerico(edQuantidade, true);
    lbEmbalagem = Rotulo(p, QString(), "lbEmbalagem");
    lbUnidade = Rotulo(p, QString(), "lbUnidade");
    lbEstoque = Rotulo(p, QString(), "lbEstoque");
    auto* linha1 = new QHBoxLayout;
    linha1->addWidget(Rotulo(p, QStringLiteral("Quantidade:")));
    linha1->addWidget(edQuantidade);
    linha1->addWidget(Rotulo(p, QStringLiteral("Múltiplo:")));
    linha1->addWidget(lbEmbalagem);
    linha1->addWidget(Rotulo(p, QStringLiteral("Unidade:")));
    linha1->addWidget(lbUnidade);
    linha1->addWidget(Rotulo(p, QStringLiteral("Estoque:")));
    linha1->addWidget(lbEstoque);
    linha1->addSpacing(12);
    linha1->addWidget(Rotulo(p, QStringLiteral("Descontos:")));
    // One field per element of edDesconto, seven in all, named edDesconto01 to edDesconto07 by the
    // zero-padded number, each starting at "0,0000".
    for (std::size_t i = 0; i < edDesconto.size(); ++i) {
        auto* campo = CampoTexto(p, "", 80);
        campo->setObjectName(QStringLiteral("edDesconto%1").arg(i + 1, 2, 10, QChar('0')));
        campo->setAlignment(Qt::AlignRight);
        campo->setText(QStringLiteral("0,0000"));
        ui::FiltraNumerico(campo, true);
        // Only the first three are shown; the hidden ones still hold their text and are read by
        // DescontosDigitados, so they count as zero unless something fills them.
        campo->setVisible(i < 3);
        linha1->addWidget(campo);
        edDesconto[i] = campo;
    }
    // Enter in the last visible discount adds the item: code, quantity, discounts, next item.
    ui::EnterProprio(edDesconto[2]);
    chbDesconto = new QCheckBox(QStringLiteral("Padrão"), p);
    chbDesconto->setObjectName(QStringLiteral("chbDesconto"));
    chbDesconto->setChecked(true);
    chbDesconto->setFocusPolicy(Qt::ClickFocus);
    chbDesconto->setToolTip(QStringLiteral("Preenche os descontos do produto"));
    lbDescontoMaximo = Rotulo(p, QString(), "lbDescontoMaximo");
    linha1->addWidget(chbDesconto);
    linha1->addWidget(lbDescontoMaximo);
    linha1->addStretch(1);
    grade->addLayout(linha1);

    lbPrecoBruto = Rotulo(p, QString(), "lbPrecoBruto");
    lbPrecoLiq = Rotulo(p, QString(), "lbPrecoLiq");
    lbPrecoLiqST = Rotulo(p, QString(), "lbPrecoLiqST");
    for (QLabel* rotulo : {lbPrecoBruto, lbPrecoLiq, lbPrecoLiqST}) {
        rotulo->setMinimumWidth(110);
        rotulo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        rotulo->setFrameShape(QFrame::StyledPanel);
        rotulo->setAutoFillBackground(true);
        rotulo->setToolTip(QStringLiteral("Duplo clique (ou F6): verificação de preço"));
        // The panel filters these labels' events so that eventFilter can turn their double clicks
        // into signals.
        rotulo->installEventFilter(this);
    }
    // Replaces the shared tooltip set in the loop: a double click on the gross price opens the
    // product's discounts, not the price check.
    lbPrecoBruto->setToolTip(QStringLiteral("Duplo clique (ou F7): descontos do produto"));
    edAdicionaEstado = CampoTexto(p, "edAdicionaEstado", 60);
    edAdicionaEstado->setReadOnly(true);
    edAdicionaEstado->setFocusPolicy(Qt::NoFocus);
    btAdicionar = Botao(p, QStringLiteral("&Adicionar Produto"), "btAdicionar");
    // With autoDefault, Enter on the focused button clicks it.
    btAdicionar->setAutoDefault(true);
    btAplicar = Botao(p, QStringLiteral("Aplica&r"), "btAplicar");
    auto* linha2 = new QHBoxLayout;
    linha2->addWidget(Rotulo(p, QStringLiteral("Preço bruto:")));
    linha2->addWidget(lbPrecoBruto);
    linha2->addWidget(Rotulo(p, QStringLiteral("Líquido:")));
    linha2->addWidget(lbPrecoLiq);
    linha2->addWidget(Rotulo(p, QStringLiteral("C/ Imposto:")));
    linha2->addWidget(lbPrecoLiqST);
    auto* lbAdicional = Rotulo(p, QStringLiteral("Adic. UF:"));
    linha2->addWidget(lbAdicional);
    linha2->addWidget(edAdicionaEstado);
    // The caption and the field both follow the session flag, so without it the row shows nothing
    // of the state surcharge.
    lbAdicional->setVisible(sessao.UsaAdicionalEstado);
    edAdicionaEstado->setVisible(sessao.UsaAdicionalEstado);
    linha2->addStretch(1);
    linha2->addWidget(btAdicionar);
    linha2->addWidget(btAplicar);
    grade->addLayout(linha2);

    // The picture beside the entry fields, as the catalogue shows it.
    imgProduto = new QLabel(p);
    imgProduto->setObjectName(QStringLiteral("imgProduto"));
    imgProduto->setFixedSize(120, 90);
    imgProduto->setAlignment(Qt::AlignCenter);
    imgProduto->setFrameShape(QFrame::StyledPanel);
    auto* lado = new QHBoxLayout;
    lado->setContentsMargins(0, 0, 0, 0);
    lado->addLayout(grade, 1);
    lado->addWidget(imgProduto);
    // Installing this layout on the frame makes the frame own grade and lado, which were created
    // without a parent.
    auto* externo = new QVBoxLayout(p);
    externo->setContentsMargins(6, 4, 6, 4);
    externo->addLayout(lado);
    return pnProduto;
}

void PainelItemPedido::MontaGrade() {
    modeloItens = new ModeloItensPedido(this);
    dbgItens = new QTableView(this);
    dbgItens->setObjectName(QStringLiteral("dbgItens"));
    dbgItens->setModel(modeloItens);
    dbgItens->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgItens->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgItens->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgItens->setAlternatingRowColors(true);
    dbgItens->verticalHeader()->hide();
    dbgItens->verticalHeader()->setDefaultSectionSize(20);
    // Widths in pixels by model column; columns not listed keep the default width, and the last
    // visible section then stretches to fill the view.
    const std::pair<int, int> larguras[] = {
        {ModeloItensPedido::Item, 45},       {ModeloItensPedido::Codigo, 100},
        {ModeloItensPedido::Descricao, 230}, {ModeloItensPedido::Quantidade, 70},
        {ModeloItensPedido::Unitario, 85},   {ModeloItensPedido::Descontos, 170},
        {ModeloItensPedido::Liquido, 85},    {ModeloItensPedido::Total, 85},
        {ModeloItensPedido::UnitarioST, 95}, {ModeloItensPedido::TotalST, 95},
        {ModeloItensPedido::Promocao, 70},   {ModeloItensPedido::CodigoCliente, 90}};
    for (const auto& [coluna, largura] : larguras)
        dbgItens->setColumnWidth(coluna, largura);
    dbgItens->horizontalHeader()->setStretchLastSection(true);
    // Negociado stays in the model but is never shown, so it cannot be clicked for sorting either.
    dbgItens->setColumnHidden(ModeloItensPedido::Negociado, true);
    // The view's own sorting stays off: the header handler below sorts, so the order lives in the
    // model's rows themselves.
    dbgItens->setSortingEnabled(false);
    // A click on a column title sorts the rows by that column's raw value.
    connect(dbgItens->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int coluna) {
        auto linhas = modeloItens->Linhas();
        // A click on a new column, or on the one already sorted descending, sorts ascending; a
        // second click on the same column sorts descending, so clicking Total twice gives
        // ascending then descending.
        const bool crescente = dbgItens->horizontalHeader()->sortIndicatorSection() != coluna ||
                               dbgItens->horizontalHeader()->sortIndicatorOrder() == Qt::DescendingOrder;
        std::stable_sort(linhas.begin(), linhas.end(), [coluna, crescente](const auto& a, const auto& b) {
            // Values that cannot be ordered against each other compare as Unordered, neither less
            // nor greater, and stable_sort leaves such rows in their previous order.
            const QPartialOrdering ordem =
                QVariant::compare(ModeloItensPedido::Valor(a, coluna, Qt::UserRole),
                                  ModeloItensPedido::Valor(b, coluna, Qt::UserRole));
            return ordem == (crescente ? QPartialOrdering::Less : QPartialOrdering::Greater);
        });
        // The sorted copy replaces the model's rows; the indicator is set afterwards so the next
        // click on this column knows which way to go.
        modeloItens->DefineLinhas(std::move(linhas));
        dbgItens->horizontalHeader()->setSortIndicatorShown(true);
        dbgItens->horizontalHeader()->setSortIndicator(coluna,
                                                       crescente ? Qt::AscendingOrder : Qt::DescendingOrder);
    });
    connect(dbgItens, &QTableView::doubleClicked, this, &PainelItemPedido::EdicaoItemPedida);

    // Keys of the grid alone: Enter edits the current item, Delete removes it.
    auto* editar = new QAction(dbgItens);
    // Return and keypad Enter both edit, and WidgetShortcut limits both actions to when the grid
    // itself has focus, so Enter in the entry fields is not taken by them.
    editar->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    editar->setShortcutContext(Qt::WidgetShortcut);
    connect(editar, &QAction::triggered, this, &PainelItemPedido::EdicaoItemPedida);
    auto* excluir = new QAction(dbgItens);
    excluir->setShortcut(QKeySequence(Qt::Key_Delete));
    excluir->setShortcutContext(Qt::WidgetShortcut);
    connect(excluir, &QAction::triggered, this, &PainelItemPedido::ExclusaoItemPedida);
    dbgItens->addActions({editar, excluir});
}

bool PainelItemPedido::eventFilter(QObject* objeto, QEvent* evento) {
    // Only double clicks on the price labels are consumed, returning true so no one else handles
    // them; every other event and object goes on to QWidget's filter.
    if (evento->type() == QEvent::MouseButtonDblClick) {
        if (objeto == lbPrecoBruto) {
            emit DescontosProdutoPedidos();
            return true;
        }
        if (objeto == lbPrecoLiq || objeto == lbPrecoLiqST) {
            emit VerificacaoPrecoPedida();
            return true;
        }
    }
    return QWidget::eventFilter(objeto, evento);
}

void PainelItemPedido::Limpa() {
    edItem->clear();
    edCodigo->clear();
    lbDescricao->clear();
    edQuantidade->setText(QStringLiteral("1"));
    lbEmbalagem->clear();
    lbUnidade->clear();
    lbEstoque->clear();
    // Clearing the style sheet drops any colour given to the stock figure, not only its text.
    lbEstoque->setStyleSheet(QString());
    cbSimilar->clear();
    for (QLineEdit* campo : edDesconto) {
        campo->setText(QStringLiteral("0,0000"));
        // Each field is made editable again, whatever state the previous product left it in.
        campo->setReadOnly(false);
    }
    LimpaPrecos();
    edAdicionaEstado->clear();
    // The promotion colour is reset here because LimpaPrecos only clears the texts.
    CoresPromocao(lbPrecoBruto, false);
}

void PainelItemPedido::MostraPrecos(const QString& bruto, const QString& liquido, const QString& liquidoST,
                                    bool promocao, const QString& adicionalEstado) {
    lbPrecoLiq->setText(liquido);
    lbPrecoLiqST->setText(liquidoST);
    lbPrecoBruto->setText(bruto);
    // The colour follows every call, so an ordinary product shown after a promotional one gets its
    // normal colours back.
    CoresPromocao(lbPrecoBruto, promocao);
    edAdicionaEstado->setText(adicionalEstado);
}

void PainelItemPedido::LimpaPrecos() {
    lbPrecoBruto->clear();
    lbPrecoLiq->clear();
    lbPrecoLiqST->clear();
}

double PainelItemPedido::LeCampo(const QLineEdit* campo) {
    try {
        // The text is trimmed before conversion; only ErroSisrep is caught, so any other exception
        // from TextoParaValor reaches the caller.
        return TextoParaValor(campo->text().trimmed().toStdString());
    } catch (const ErroSisrep&) {
        return 0;
    }
}

double PainelItemPedido::QuantidadeDigitada() const {
    return LeCampo(edQuantidade);
}

std::array<double, 7> PainelItemPedido::DescontosDigitados() const {
    // Value-initialised to zeros, then filled from all seven fields, hidden ones included, so
    // there is always one entry per discount field.
    std::array<double, 7> descontos{};
    for (std::size_t i = 0; i < descontos.size(); ++i)
        descontos[i] = LeCampo(edDesconto[i]);
    return descontos;
}

} // namespace sisrep
