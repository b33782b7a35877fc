/*
 * Runs an embedded screen that asks the server's registry whether a prospect is already a
 * customer. The filters are turned into a condition by CondicaoCadastro, and the query runs on a
 * background job with its own copy of the parameters. FimConsulta then places the returned rows in
 * a six-column item model shown in the grid. m_consultando is the shared guard: while it is set,
 * Pesquisa ignores new requests, FechaTela refuses to close, and the search and close buttons stay
 * disabled. Editing any filter empties the grid, so rows from an earlier search do not stay under
 * changed filters.
 */
#include "customers/ui/untConsultaCadastro.h"

#include "common/SessaoSistema.h"
#include "common/Sistema.h"
#include "common/ui/AtualizacaoSistema.h"
#include "common/ui/Dialogos.h"
#include "common/ui/EstiloAplicacao.h"
#include "common/ui/TrabalhoSegundoPlano.h"
#include "customers/ClienteNovo.h"
#include "customers/ConsultaClientes.h"
#include "database/Conexao.h"
#include "server/DadosConexao.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include <cmath>
#include <exception>

namespace sisrep {

namespace {

// Goes through QString::fromStdString, so the bytes are read as UTF-8.
QString Q(const std::string& texto) {
    return QString::fromStdString(texto);
}

// The server sends dates as "yyyy-mm-dd[ ...]"; the representative reads "dd/mm/yyyy".
QString DataBr(const std::string& texto) {
    // Day, month and year are cut from fixed positions 8–9, 5–6 and 0–3, and anything after
    // position 10 (such as a time) is dropped. Text shorter than 10 characters, or without dashes
    // at positions 4 and 7, is shown unchanged, and that includes an empty string.
    if (texto.size() >= 10 && texto[4] == '-' && texto[7] == '-')
        return Q(texto.substr(8, 2) + "/" + texto.substr(5, 2) + "/" + texto.substr(0, 4));
    return Q(texto);
}

// Bold white on red, used below for the arrears count and for the "NEGATIVADO" observation.
void Destaca(QStandardItem* item) {
    QFont fonte = item->font();
    fonte.setBold(true);
    item->setFont(fonte);
    item->setBackground(QColor(Qt::red));
    item->setForeground(QColor(Qt::white));
}

} // namespace

TfrmConsultaCadastro::TfrmConsultaCadastro(Conexao& conexao, TSessaoSistema& sessao, QWidget* pai)
    : TelaEmbutida(pai), m_conexao(conexao), m_sessao(sessao) {
    setObjectName(QStringLiteral("frmConsultaCadastro"));
    auto* layout = new QVBoxLayout(this);
    auto* grade = new QGridLayout;
    layout->addLayout(grade);
    // Every filter field gets an object name, a length limit and ui::Maiusculas, so the three text
    // filters are built alike.
    const auto campo = [this](const char* nome, int tamanho) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromUtf8(nome));
        e->setMaxLength(tamanho);
        ui::Maiusculas(e);
        return e;
    };
    edRazao = campo("edRazao", 55);
    meCNPJCFP = campo("meCNPJCFP", 20);
    edCidade = campo("edCidade", 30);
    cbUF = new QComboBox(this);
    cbUF->setObjectName(QStringLiteral("cbUF"));
    // The blank first item stands for "any state"; the state abbreviations follow in the order
    // SiglasEstados returns them.
    cbUF->addItem(QString());
    for (const std::string& sigla : SiglasEstados())
        cbUF->addItem(Q(sigla));
    btPesquisar = new QPushButton(QStringLiteral("&Pesquisar Cadastro"), this);
    btPesquisar->setObjectName(QStringLiteral("btPesquisar"));
    grade->addWidget(new QLabel(QStringLiteral("Razão Social/Fantasia:"), this), 0, 0);
    grade->addWidget(edRazao, 0, 1);
    grade->addWidget(new QLabel(QStringLiteral("CNPJ:"), this), 0, 2);
    grade->addWidget(meCNPJCFP, 0, 3);
    grade->addWidget(new QLabel(QStringLiteral("Cidade:"), this), 1, 0);
    grade->addWidget(edCidade, 1, 1);
    grade->addWidget(new QLabel(QStringLiteral("UF:"), this), 1, 2);
    grade->addWidget(cbUF, 1, 3);
    // The search button spans both filter rows in column 4.
    grade->addWidget(btPesquisar, 0, 4, 2, 1);
    grade->setColumnStretch(1, 2);
    grade->setColumnStretch(3, 1);

    // The header order fixes the column indexes used elsewhere: 3 is hidden for restricted users,
    // 4 is highlighted for arrears and 5 for the observation, and MostraLinhas builds its rows in
    // this same order.
    m_modelo = new QStandardItemModel(0, 6, this);
    m_modelo->setHorizontalHeaderLabels({QStringLiteral("Código"), QStringLiteral("Razão Social"),
                                         QStringLiteral("Data Última Compra"), QStringLiteral("Vendedor"),
                                         QStringLiteral("Em Atraso"), QStringLiteral("Obs")});
    dbgCadastro = new QTableView(this);
    dbgCadastro->setObjectName(QStringLiteral("dbgCadastro"));
    dbgCadastro->setModel(m_modelo);
    dbgCadastro->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgCadastro->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgCadastro->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgCadastro->setAlternatingRowColors(true);
    dbgCadastro->verticalHeader()->setVisible(false);
    dbgCadastro->horizontalHeader()->setStretchLastSection(true);
    // A restricted user does not see whose customer the prospect is.
    dbgCadastro->setColumnHidden(3, PrefixoVendedorRestrito(LeUsuarioConsulta(m_conexao)).has_value());
    layout->addWidget(dbgCadastro, 1);

    auto* rodape = new QHBoxLayout;
    pbAnimacao = new QProgressBar(this);
    pbAnimacao->setObjectName(QStringLiteral("pbAnimacao"));
    // A range of 0..0 turns the bar into an indeterminate busy animation; it is visible only
    // between Pesquisa and FimConsulta.
    pbAnimacao->setRange(0, 0);
    pbAnimacao->setVisible(false);
    btFechar = new QPushButton(QStringLiteral("&Fechar"), this);
    btFechar->setObjectName(QStringLiteral("btFechar"));
    rodape->addWidget(pbAnimacao, 1);
    rodape->addStretch(1);
    rodape->addWidget(btFechar);
    layout->addLayout(rodape);

    connect(btPesquisar, &QPushButton::clicked, this, &TfrmConsultaCadastro::Pesquisa);
    connect(btFechar, &QPushButton::clicked, this, &TelaEmbutida::Fecha);
    // Any filter edit empties the result through FechaLista, both the kept rows and the grid.
    for (QLineEdit* e : {edRazao, meCNPJCFP, edCidade})
        connect(e, &QLineEdit::textChanged, this, [this] { FechaLista(); });
    connect(cbUF, &QComboBox::currentIndexChanged, this, [this] { FechaLista(); });
    auto* esc = new QAction(this);
    esc->setShortcut(QKeySequence(Qt::Key_Escape));
    // WidgetWithChildrenShortcut limits Escape to focus inside this screen; the check on btFechar
    // keeps Escape from closing while a query runs, because the button is disabled then.
    esc->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(esc, &QAction::triggered, this, [this] {
        if (btFechar->isEnabled())
            Fecha();
    });
    addAction(esc);
}

void TfrmConsultaCadastro::DefineFoco() {
    edRazao->setFocus();
}

QString TfrmConsultaCadastro::MotivoRecusa() const {
    return QStringLiteral("Aguarde o fim da consulta ao cadastro.");
}

// Closing is refused while a query is pending; otherwise the kept rows and the grid are emptied
// first.
bool TfrmConsultaCadastro::FechaTela() {
    if (m_consultando)
        return false;
    FechaLista();
    return true;
}

void TfrmConsultaCadastro::FechaLista() {
    // Clears m_linhas together with the model so that Linhas() and the grid stay in step.
    m_linhas.clear();
    m_modelo->removeRows(0, m_modelo->rowCount());
}

void TfrmConsultaCadastro::Pesquisa() {
    if (m_consultando)
        return;
    // The internet check comes before anything is read or changed, so a refusal leaves the screen
    // as it was.
    if (!ConectadoInternet()) {
        ui::MensagemErro(this, QString::fromUtf8(kInternetParaConsultaCadastro));
        return;
    }
    const auto condicao =
        CondicaoCadastro({edRazao->text().toStdString(), meCNPJCFP->text().toStdString(),
                          edCidade->text().toStdString(), cbUF->currentText().toStdString()});
    // An empty result means no search condition could be built from the four filters, and no query
    // is started.
    if (!condicao) {
        ui::MensagemInformacao(this, QStringLiteral("Necessário informar parâmetro para busca."));
        return;
    }
    ParametrosConsultaCadastro parametros;
    try {
        // The connection data come from the program folder; if reading them throws, the error is
        // shown and the search stops before any state is touched.
        parametros.dados = LeDadosConexao(m_sessao.PastaSistema);
    } catch (const std::exception& erro) {
        ui::MensagemErro(this, QString::fromUtf8(erro.what()));
        return;
    }
    parametros.caminhoBanco = m_conexao.Caminho();
    parametros.sessao = m_sessao;
    parametros.Condicao = *condicao;
    // Each step here is undone in FimConsulta: the flag, the busy bar, the side bar lock and the
    // buttons (the buttons are re-enabled last).
    m_consultando = true;
    pbAnimacao->setVisible(true);
    btPesquisar->setEnabled(false);
    btFechar->setEnabled(false);
    if (m_bloqueiaBarra)
        m_bloqueiaBarra(true);
    // The job captures parametros by value, so it works on its own copy of the session and
    // condition rather than on the screen's members; its result is handed to FimConsulta.
    ui::ExecutaEmSegundoPlano<ResultadoConsultaCadastro>(
        this, [parametros] { return ConsultaCadastro(parametros); },
        [this](ResultadoConsultaCadastro resultado) { FimConsulta(resultado); });
}

void TfrmConsultaCadastro::FimConsulta(const ResultadoConsultaCadastro& resultado) {
    m_consultando = false;
    pbAnimacao->setVisible(false);
    if (m_bloqueiaBarra)
        m_bloqueiaBarra(false);
    // The rows are shown even when the result also carries a message.
    m_linhas = resultado.Linhas;
    MostraLinhas();
    // An available update shows its message as information and opens the system update. Any other
    // non-empty message is shown as an error, and an empty message ends the search silently.
    if (const DesfechoSemConexao d = InterpretaConsultaCadastro(resultado); d.AtualizacaoDisponivel) {
        ui::MensagemInformacao(this, Q(d.Mensagem));
        ui::AbreAtualizacaoSistema();
    } else if (!d.Mensagem.empty()) {
        ui::MensagemErro(this, Q(d.Mensagem));
    }
    btPesquisar->setEnabled(true);
    btFechar->setEnabled(true);
    edRazao->setFocus();
}

void TfrmConsultaCadastro::MostraLinhas() {
    m_modelo->removeRows(0, m_modelo->rowCount());
    for (const LinhaCadastro& l : m_linhas) {
        // CL_SEQCLI is rounded with llround, so a code held as 1234.0 shows as "1234"; the
        // purchase date goes through DataBr.
        QList<QStandardItem*> linha{new QStandardItem(QString::number(std::llround(l.CL_SEQCLI))),
                                    new QStandardItem(Q(l.CL_RAZAO)),
                                    new QStandardItem(DataBr(l.CL_DATULTC)),
                                    new QStandardItem(Q(l.VD_NOMVEN)),
                                    new QStandardItem(QString::number(l.DOCOUMENTOS)),
                                    new QStandardItem(Q(l.Obs))};
        linha[4]->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Only a positive arrears count is highlighted. The Obs cell is highlighted only when its
        // text is exactly "NEGATIVADO".
        if (l.DOCOUMENTOS > 0)
            Destaca(linha[4]);
        if (l.Obs == "NEGATIVADO")
            Destaca(linha[5]);
        m_modelo->appendRow(linha);
    }
    // Columns are sized once, after all rows are in.
    dbgCadastro->resizeColumnsToContents();
}

} // namespace sisrep
