/*
 * Implements the look-up pop-up. The static Seleciona clears the session's selection, places a
 * modal TfrmBuscaCadastro under the field and runs it. showEvent loads the unfiltered list, and
 * each upper-case edit reruns the query with the typed text. Keys on the search field move the
 * grid's selection or pick a row. Escolhe records the chosen code in m_selecionado and in the
 * session, as a product code or as a number, and then accepts.
 */
#include "customers/ui/untBuscaCadastro.h"

#include "common/Formatacao.h"
#include "common/SessaoSistema.h"
#include "common/ui/EstiloAplicacao.h"
#include "common/ui/PosicaoJanela.h"
#include "customers/ui/ModeloBuscaCadastro.h"
#include "database/Conexao.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace sisrep {

namespace {
// Rows skipped by one Page Up or Page Down.
constexpr int kPaginaLinhas = 20;
}

TfrmBuscaCadastro::TfrmBuscaCadastro(Conexao& conexao, ConfiguracaoBusca busca, QWidget* pai)
    : QDialog(pai, Qt::Popup), m_conexao(conexao), m_busca(std::move(busca)) {
    setObjectName(QStringLiteral("frmBuscaCadastro"));
    auto* rotulo = new QLabel(QStringLiteral("Pesquisa"), this);
    rotulo->setStyleSheet(QStringLiteral("background: rgb(241,241,248); color: black; padding: 2px;"));
    m_edBusca = new QLineEdit(this);
    m_edBusca->setObjectName(QStringLiteral("edBusca"));
    m_edBusca->setMaxLength(30);
    // The filter lets the search field keep focus while arrows, paging keys and Enter drive the
    // grid.
    m_edBusca->installEventFilter(this);
    ui::Maiusculas(m_edBusca);
    connect(m_edBusca, &QLineEdit::textEdited, this, [this](const QString& texto) {
        // Searches only when the text equals its upper-case form; any other edit is skipped.
        if (texto == texto.toUpper())
            Pesquisa(texto);
    });

    m_modelo = new ModeloBuscaCadastro(this);
    m_grade = new QTableView(this);
    m_grade->setObjectName(QStringLiteral("dbgBusca"));
    m_grade->setModel(m_modelo);
    m_grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grade->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grade->setAlternatingRowColors(true);
    m_grade->verticalHeader()->hide();
    m_grade->verticalHeader()->setDefaultSectionSize(20);
    connect(m_grade, &QTableView::doubleClicked, this, &TfrmBuscaCadastro::Escolhe);

    auto* btFechar = new QPushButton(QStringLiteral("&Fechar"), this);
    connect(btFechar, &QPushButton::clicked, this, &QDialog::reject);

    auto* linhaBusca = new QHBoxLayout;
    linhaBusca->addWidget(rotulo);
    linhaBusca->addWidget(m_edBusca, 1);
    linhaBusca->addWidget(btFechar);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addLayout(linhaBusca);
    layout->addWidget(m_grade, 1);
    resize(520, 320);
}

void TfrmBuscaCadastro::showEvent(QShowEvent* evento) {
    QDialog::showEvent(evento);
    // The list is queried again on every show, with no filter text, from m_busca.
    m_modelo->DefineLinhas(ExecutaBusca(m_conexao, MontaConsultaBusca(m_busca)));
    m_grade->setColumnWidth(0, 90);
    // The name column takes the grid width left after the code column, less 35 pixels, and never
    // less than 100. For example, a grid 500 pixels wide gives 500 - 90 - 35 = 375.
    m_grade->setColumnWidth(1, std::max(100, m_grade->width() - m_grade->columnWidth(0) - 35));
    if (m_modelo->rowCount() > 0)
        m_grade->selectRow(0);
    m_edBusca->setFocus();
}

void TfrmBuscaCadastro::Pesquisa(const QString& texto) {
    if (texto.trimmed().isEmpty()) {
        // A cleared field keeps the last list on screen.
        m_edBusca->clear();
        return;
    }
    // Column widths are saved before the new rows arrive and restored afterwards, so the user's
    // sizing survives each search.
    std::vector<int> larguras;
    for (int coluna = 0; coluna < m_modelo->columnCount(); ++coluna)
        larguras.push_back(m_grade->columnWidth(coluna));
    m_modelo->DefineLinhas(ExecutaBusca(m_conexao, MontaConsultaBusca(m_busca, texto.toStdString())));
    for (int coluna = 0; coluna < static_cast<int>(larguras.size()); ++coluna)
        m_grade->setColumnWidth(coluna, larguras[static_cast<std::size_t>(coluna)]);
    if (m_modelo->rowCount() > 0)
        m_grade->selectRow(0);
}

void TfrmBuscaCadastro::MoveLinha(int deslocamento) {
    const int total = m_modelo->rowCount();
    if (total == 0)
        return;
    // With no current row, the move starts from row 0, and clamp keeps the result within
    // 0..total-1. For example, with 5 rows and row 3 current, Page Down selects min(3 + 20, 4) =
    // 4.
    const int atual = m_grade->currentIndex().isValid() ? m_grade->currentIndex().row() : 0;
    m_grade->selectRow(std::clamp(atual + deslocamento, 0, total - 1));
}

bool TfrmBuscaCadastro::eventFilter(QObject* objeto, QEvent* evento) {
    // Only key presses on the search field are handled here; returning true keeps the field itself
    // from also acting on them.
    if (objeto == m_edBusca && evento->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent*>(evento)->key()) {
        case Qt::Key_PageUp:
            MoveLinha(-kPaginaLinhas);
            return true;
        case Qt::Key_PageDown:
            MoveLinha(kPaginaLinhas);
            return true;
        case Qt::Key_Up:
            MoveLinha(-1);
            return true;
        case Qt::Key_Down:
            MoveLinha(1);
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            Escolhe();
            return true;
        default:
            break;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

void TfrmBuscaCadastro::keyPressEvent(QKeyEvent* evento) {
    // Enter anywhere else in the dialog also picks the current row, in place of QDialog's
    // default-button handling.
    if (evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter) {
        Escolhe();
        return;
    }
    QDialog::keyPressEvent(evento);
}

void TfrmBuscaCadastro::Escolhe() {
    const QModelIndex atual = m_grade->currentIndex();
    if (!atual.isValid())
        return;
    const LinhaBusca& linha = m_modelo->Linha(atual.row());
    m_selecionado = QString::fromStdString(linha.Codigo);
    TSessaoSistema& sessao = SessaoSistema();
    if (m_busca.DeProdutos()) {
        sessao.ProdutoSelecionado = linha.Codigo;
    } else {
        try {
            // For tables other than products, the code is converted to a number; text that cannot
            // be converted leaves 0, the same value Seleciona uses for no selection.
            sessao.DataSelecionada = TextoParaValor(linha.Codigo);
        } catch (const std::exception&) {
            sessao.DataSelecionada = 0;
        }
    }
    accept();
}

std::optional<QString> TfrmBuscaCadastro::Seleciona(Conexao& conexao, const ConfiguracaoBusca& busca,
                                                    QWidget* campo, int largura) {
    TSessaoSistema& sessao = SessaoSistema();
    // Cleared first, so a pop-up closed without a pick leaves no earlier value in the session.
    if (busca.DeProdutos())
        sessao.ProdutoSelecionado.clear();
    else
        sessao.DataSelecionada = 0;
    TfrmBuscaCadastro janela(conexao, busca, campo);
    const QPoint origem = campo->mapToGlobal(QPoint(0, 0));
    janela.move(origem.x() - 1, origem.y() + campo->height());
    // Only the width changes; the height stays the constructor's 320.
    janela.resize(largura, janela.height());
    ui::MantemNaTela(&janela); // a field near the screen's edge opens it inside the screen
    janela.exec();
    // exec blocks until the dialog closes; an empty optional means nothing was picked.
    return janela.Selecionado();
}

} // namespace sisrep
