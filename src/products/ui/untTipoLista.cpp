/*
 * Builds the "Tipo de Lista" dialog and fills it from the saved choice; "&Processar" copies the
 * widgets back into the options, marks them for generation, saves them and accepts, while
 * "&Fechar" only rejects. EscolheTipoLista wraps the dialog: it centres the window over the
 * caller's area, runs it modally and hands the resulting options both to the session and to the
 * caller.
 */
#include "products/ui/untTipoLista.h"

#include "common/Erro.h"
#include "common/ui/Dialogos.h"
#include "products/OpcoesListaProdutos.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace sisrep {

TfrmTipoLista::TfrmTipoLista(std::string pastaSistema, const QString& titulo, QWidget* pai)
    : QDialog(pai), m_pasta(std::move(pastaSistema)) {
    setObjectName(QStringLiteral("frmTipoLista"));
    setWindowTitle(QStringLiteral("Tipo de Lista"));

    m_lbTituloLista = new QLabel(QStringLiteral("Título da Lista:"), this);
    m_edTituloLista = new QLineEdit(this);
    m_edTituloLista->setObjectName(QStringLiteral("edTituloLista"));
    m_edTituloLista->setMaxLength(40);
    m_edTituloLista->setText(titulo);
    m_lbTituloLista->setBuddy(m_edTituloLista);
    // A title made only of spaces counts as blank, so the field stays hidden, but Processa still
    // reads its text into TituloLista.
    const bool comTitulo = !titulo.trimmed().isEmpty();
    m_lbTituloLista->setVisible(comTitulo);
    m_edTituloLista->setVisible(comTitulo);

    auto* grupo = new QGroupBox(QStringLiteral("Selecione o tipo de lista"), this);
    m_rb4C5L = new QRadioButton(QStringLiteral("4 Colunas 5 Linhas"), grupo);
    m_rb5C7L = new QRadioButton(QStringLiteral("5 Colunas 7 Linhas"), grupo);
    auto* botoesModelo = new QButtonGroup(this);
    botoesModelo->addButton(m_rb4C5L, 0);
    botoesModelo->addButton(m_rb5C7L, 1);
    auto* layoutGrupo = new QVBoxLayout(grupo);
    layoutGrupo->addWidget(m_rb4C5L);
    layoutGrupo->addWidget(m_rb5C7L);
    m_chbImprimirPreco = new QCheckBox(QStringLiteral("Imprimir Preço"), this);

    auto* btProcessar = new QPushButton(QStringLiteral("&Processar"), this);
    btProcessar->setObjectName(QStringLiteral("btProcessar"));
    btProcessar->setDefault(true);
    auto* btFechar = new QPushButton(QStringLiteral("&Fechar"), this);
    btFechar->setObjectName(QStringLiteral("btFechar"));
    connect(btProcessar, &QPushButton::clicked, this, &TfrmTipoLista::Processa);
    connect(btFechar, &QPushButton::clicked, this, &QDialog::reject);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(btProcessar);
    botoes->addWidget(btFechar);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_lbTituloLista);
    layout->addWidget(m_edTituloLista);
    layout->addWidget(grupo);
    layout->addWidget(m_chbImprimirPreco);
    layout->addLayout(botoes);

    // A settings file that cannot be read leaves the defaults.
    try {
        m_opcoes = LeTipoLista(m_pasta);
    } catch (const std::exception&) {
        m_opcoes = TTipoLista{};
    }
    // Cleared after loading so that closing with "&Fechar" returns options with GerarLista false,
    // whatever was saved before.
    m_opcoes.GerarLista = false;
    (m_opcoes.ModeloLista == TModeloLista::tml5C7L ? m_rb5C7L : m_rb4C5L)->setChecked(true);
    m_chbImprimirPreco->setChecked(m_opcoes.ImprimirPreco);
    // Fixed width of 320 pixels; the height is whatever the layout asks for.
    resize(320, sizeHint().height());
}

void TfrmTipoLista::Processa() {
    // The two radio buttons are exclusive and one is always checked from the constructor, so
    // testing only m_rb5C7L covers both models.
    m_opcoes.ModeloLista = m_rb5C7L->isChecked() ? TModeloLista::tml5C7L : TModeloLista::tml4C5L;
    m_opcoes.ImprimirPreco = m_chbImprimirPreco->isChecked();
    m_opcoes.GerarLista = true;
    // Converted with toStdString, so the title is stored as UTF-8.
    m_opcoes.TituloLista = m_edTituloLista->text().toStdString();
    try {
        GravaTipoLista(m_pasta, m_opcoes);
    } catch (const ErroSisrep& erro) {
        // The list is still produced; only the memory of the choice is lost.
        ui::MensagemErro(this, QString::fromUtf8(erro.what()));
    }
    accept();
}

TTipoLista EscolheTipoLista(TSessaoSistema& sessao, const QString& titulo, const QRect& area, QWidget* pai) {
    TfrmTipoLista janela(sessao.PastaSistema, titulo, pai);
    // Sizes the window first so that width() and height() are final before it is centred.
    janela.adjustSize();
    if (area.isValid())
        janela.move(area.center() - QPoint(janela.width() / 2, janela.height() / 2));
    // The exec result is ignored: GerarLista in the options tells whether "&Processar" was
    // pressed.
    janela.exec();
    // The session keeps the choice even when the window was closed, in which case GerarLista is
    // false.
    sessao.TipoLista = janela.Opcoes();
    return janela.Opcoes();
}

} // namespace sisrep
