/*
 * Gives every analytics screen its shared behaviour and its widget factories. The constructor adds
 * an Esc action that goes through FechaPorUsuario, which does nothing while m_ocupada is set and
 * otherwise lets the subclass empty its data in FechaDados before closing. PreparaCampos installs
 * this object as event filter on every line edit and combo that exists at call time, so
 * eventFilter turns Enter into a move to the next field. That is why it must run after the layout
 * is complete. The helpers build captions, masked date fields with a picker, buttons, read-only
 * single-row grids and seller combos.
 */
#include "analytics/ui/TelaAnalise.h"

#include "common/ui/Dialogos.h"
#include "common/ui/LarguraColunas.h"
#include "common/ui/untBuscaData.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>

namespace sisrep {

TelaAnalise::TelaAnalise(Conexao& conexao, TSessaoSistema& sessao, QWidget* pai)
    : TelaEmbutida(pai), m_conexao(conexao), m_sessao(sessao) {
    // The action is parented to the screen. WidgetWithChildrenShortcut makes Esc fire wherever
    // focus sits inside the screen.
    auto* esc = new QAction(this);
    esc->setShortcut(QKeySequence(Qt::Key_Escape));
    esc->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(esc, &QAction::triggered, this, &TelaAnalise::FechaPorUsuario);
    addAction(esc);
}

// The order matters: the subclass drops its results in FechaDados before Fecha closes the screen.
void TelaAnalise::FechaPorUsuario() {
    if (m_ocupada)
        return;
    FechaDados();
    Fecha();
}

void TelaAnalise::PreparaCampos() {
    // The focused field turns light yellow, the others stay white.
    const QString estilo = QStringLiteral("background: white;");
    const QString foco = QStringLiteral(":focus { background: rgb(255,255,221); }");
    // findChildren searches recursively, so only fields created before this call get the filter
    // and the colours.
    for (QLineEdit* campo : findChildren<QLineEdit*>()) {
        campo->installEventFilter(this);
        // Read-only fields keep their default look. The others get "QLineEdit { background: white;
        // } QLineEdit:focus {…}".
        if (!campo->isReadOnly())
            campo->setStyleSheet(QStringLiteral("QLineEdit { ") + estilo + QStringLiteral(" } QLineEdit") +
                                 foco);
    }
    for (QComboBox* combo : findChildren<QComboBox*>())
        combo->installEventFilter(this);
}

bool TelaAnalise::eventFilter(QObject* objeto, QEvent* evento) {
    if (evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(evento)->key();
        // Returning true consumes Enter so the field itself never sees it. Other keys and other
        // widgets go on to the base filter.
        if ((tecla == Qt::Key_Return || tecla == Qt::Key_Enter) &&
            (qobject_cast<QLineEdit*>(objeto) || qobject_cast<QComboBox*>(objeto))) {
            focusNextChild();
            return true;
        }
    }
    return TelaEmbutida::eventFilter(objeto, evento);
}

QLabel* TelaAnalise::Rotulo(const char* texto) {
    auto* rotulo = new QLabel(QString::fromUtf8(texto), this);
    rotulo->setStyleSheet(QStringLiteral("background: rgb(241,241,248); color: black; padding: 2px;"));
    return rotulo;
}

QLineEdit* TelaAnalise::CampoData(const char* nome, QHBoxLayout* linha) {
    auto* campo = new QLineEdit(this);
    campo->setObjectName(QString::fromUtf8(nome));
    // The mask accepts digits only in each position and shows unfilled places as '_'.
    campo->setInputMask(QStringLiteral("99/99/9999;_"));
    campo->setMaximumWidth(110);
    auto* botao = new QToolButton(this);
    botao->setText(QStringLiteral("..."));
    // The picker button takes no focus, so Enter and Tab from the date field skip it.
    botao->setFocusPolicy(Qt::NoFocus);
    connect(botao, &QToolButton::clicked, this, [campo] {
        SelecionaData(campo);
        // Qt emits textEdited only for typing, so it is raised by hand here. Listeners then treat
        // a picked date like a typed one.
        emit campo->textEdited(campo->text());
    });
    linha->addWidget(campo);
    linha->addWidget(botao);
    return campo;
}

QPushButton* TelaAnalise::Botao(const char* nome, const char* texto) {
    auto* botao = new QPushButton(QString::fromUtf8(texto), this);
    botao->setObjectName(QString::fromUtf8(nome));
    return botao;
}

QTableView* TelaAnalise::Grade(const char* nome, QAbstractItemModel* modelo, int elastica) {
    auto* grade = new QTableView(this);
    grade->setObjectName(QString::fromUtf8(nome));
    grade->setModel(modelo);
    grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    grade->setSelectionMode(QAbstractItemView::SingleSelection);
    grade->setAlternatingRowColors(true);
    grade->setStyleSheet(
        QStringLiteral("QTableView { background: white; alternate-background-color: rgb(250,248,245); }"));
    grade->verticalHeader()->setVisible(false);
    grade->horizontalHeader()->setSectionsClickable(true);
    ui::AjustaColunas(grade, elastica);
    return grade;
}

void TelaAnalise::PreencheVendedores(QComboBox* combo, const std::vector<std::string>& vendedores,
                                     bool comBranco) {
    // The signal blocker keeps currentIndexChanged from firing while the items are cleared and
    // re-added.
    const QSignalBlocker bloqueio(combo);
    combo->clear();
    if (comBranco)
        combo->addItem(QString());
    for (const std::string& vendedor : vendedores)
        combo->addItem(QString::fromStdString(vendedor));
    // With no blank entry and no sellers the combo is left with no selection (-1).
    combo->setCurrentIndex(combo->count() > 0 ? 0 : -1);
}

QStandardItem* TelaAnalise::Celula(const QString& texto, bool aDireita) {
    auto* item = new QStandardItem(texto);
    item->setTextAlignment((aDireita ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    return item;
}

void TelaAnalise::MostraErroData(const std::string& mensagem, QLineEdit* inicial, QLineEdit* final) {
    // The field is chosen by the exact message text: only "Data final inválida." focuses the final
    // date, and any other message focuses the initial date when one is given.
    if (mensagem == "Data final inválida.")
        final->setFocus();
    else if (inicial)
        inicial->setFocus();
    ui::MensagemErro(this, QString::fromStdString(mensagem));
}

} // namespace sisrep
