/*
 * Ranks the products, groups or brands sold most, in pieces, for an optional customer and a
 * seller, by asking the server on a background worker. Pesquisa checks the customer, copies the
 * filters and starts the worker; Trabalhando locks the filters and buttons while the worker runs,
 * and Fim stores the result, fills the grid model and reports server messages. Any change to a
 * filter calls FechaLista, which empties the rows and disables the listing. Because of this, the
 * grid, the total line and the printed title always match the filters shown on screen.
 */
#include "analytics/ui/untRankingProduto.h"

#include "analytics/CadastrosAnalise.h"
#include "analytics/ui/RelatoriosAnalise.h"
#include "common/Formatacao.h"
#include "common/SessaoSistema.h"
#include "common/Sistema.h"
#include "common/ui/AtualizacaoSistema.h"
#include "common/ui/Dialogos.h"
#include "common/ui/TrabalhoSegundoPlano.h"
#include "customers/BuscaCadastro.h"
#include "customers/ui/untBuscaCadastro.h"
#include "database/Conexao.h"
#include "reports/PreVisualizacaoRelatorio.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>

namespace sisrep {

namespace {

// Short converter for the many std::string values that are put into widgets here.
QString Q(const std::string& texto) {
    return QString::fromStdString(texto);
}

} // namespace

TfrmRankingProduto::TfrmRankingProduto(Conexao& conexao, TSessaoSistema& sessao, QWidget* pai)
    : TelaAnalise(conexao, sessao, pai) {
    setObjectName(QStringLiteral("frmRankingProduto"));
    MontaTela();
}

void TfrmRankingProduto::MontaTela() {
    auto* layout = new QVBoxLayout(this);
    auto* busca = new QGridLayout;
    layout->addLayout(busca);
    edCodCliente = new QLineEdit(this);
    edCodCliente->setObjectName(QStringLiteral("edCodCliente"));
    // The validator accepts an empty field or up to 8 digits, so the code passed on is always
    // blank or numeric.
    edCodCliente->setValidator(new QRegularExpressionValidator(QRegularExpression("\\d{0,8}"), this));
    edCodCliente->setMaximumWidth(100);
    edNomeCliente = new QLineEdit(this);
    edNomeCliente->setObjectName(QStringLiteral("edNomeCliente"));
    // The name field is filled only by SaidaCliente, from the code typed or chosen in the search.
    edNomeCliente->setReadOnly(true);
    edNomeCliente->setFocusPolicy(Qt::NoFocus);
    btBuscaCliente = new QToolButton(this);
    btBuscaCliente->setObjectName(QStringLiteral("btBuscaCliente"));
    btBuscaCliente->setText(QStringLiteral("..."));
    btBuscaCliente->setFocusPolicy(Qt::NoFocus);
    auto* cliente = new QHBoxLayout;
    cliente->addWidget(edCodCliente);
    cliente->addWidget(btBuscaCliente);
    cliente->addWidget(edNomeCliente, 1);
    busca->addWidget(Rotulo("Cliente:"), 0, 0);
    busca->addLayout(cliente, 0, 1, 1, 3);
    cbVendedor = new QComboBox(this);
    cbVendedor->setObjectName(QStringLiteral("cbVendedor"));
    cbVendedor->setMinimumWidth(280);
    cbTipo = new QComboBox(this);
    cbTipo->setObjectName(QStringLiteral("cbTipo"));
    cbTipo->addItems({QStringLiteral("Produtos"), QStringLiteral("Grupos"), QStringLiteral("Marcas")});
    busca->addWidget(Rotulo("Vendedor:"), 1, 0);
    busca->addWidget(cbVendedor, 1, 1);
    busca->addWidget(Rotulo("Tipo:"), 1, 2);
    busca->addWidget(cbTipo, 1, 3);
    btPesquisar = Botao("btPesquisar", "&Pesquisar Produtos");
    busca->addWidget(btPesquisar, 1, 4);
    busca->setColumnStretch(5, 1);

    m_modelo = new QStandardItemModel(this);
    m_modelo->setHorizontalHeaderLabels({QStringLiteral("Posição"), QStringLiteral("Código Produto"),
                                         QStringLiteral("Descrição"), QStringLiteral("Total de Peças")});
    dbgProdutos = Grade("dbgProdutos", m_modelo, 2);
    layout->addWidget(dbgProdutos, 1);
    pbAnimacao = new QProgressBar(this);
    // A 0–0 range makes the Qt progress bar show a busy animation with no percentage.
    pbAnimacao->setRange(0, 0);
    pbAnimacao->hide();
    layout->addWidget(pbAnimacao);
    lbTotal = new QLabel(this);
    lbTotal->setObjectName(QStringLiteral("lbTotal"));
    layout->addWidget(lbTotal);

    auto* botoes = new QHBoxLayout;
    layout->addLayout(botoes);
    btListagem = Botao("btListagem", "&Listagem");
    botoes->addWidget(btListagem);
    botoes->addStretch(1);
    btFechar = Botao("btFechar", "&Fechar");
    botoes->addWidget(btFechar);
    btListagem->setEnabled(false);

    connect(btPesquisar, &QPushButton::clicked, this, &TfrmRankingProduto::Pesquisa);
    connect(btListagem, &QPushButton::clicked, this, &TfrmRankingProduto::Listagem);
    connect(btFechar, &QPushButton::clicked, this, &TfrmRankingProduto::FechaPorUsuario);
    connect(btBuscaCliente, &QToolButton::clicked, this, &TfrmRankingProduto::AbreBuscaCliente);
    // Typing in the code drops the old name and the rows at once, and editingFinished then looks
    // the new code up.
    connect(edCodCliente, &QLineEdit::textEdited, this, [this] {
        edNomeCliente->clear();
        FechaLista();
    });
    connect(edCodCliente, &QLineEdit::editingFinished, this, [this] { SaidaCliente(); });
    connect(cbVendedor, &QComboBox::currentIndexChanged, this, [this] { FechaLista(); });
    // The type combo is handled by MudaTipo, which also relabels the grid, not only FechaLista.
    connect(cbTipo, &QComboBox::currentIndexChanged, this, [this] { MudaTipo(); });
    PreparaCampos();
}

void TfrmRankingProduto::showEvent(QShowEvent* evento) {
    TelaAnalise::showEvent(evento);
    if (m_preparada)
        return;
    m_preparada = true;
    try {
        // A seller who only sees his own customers gets no "all sellers" entry.
        PreencheVendedores(cbVendedor, VendedoresDistintos(m_conexao, "TB_CLIENTE"),
                           !UsuarioRestrito(m_conexao));
    } catch (const std::exception& erro) {
        ui::MensagemErro(this, QString::fromUtf8(erro.what()));
    }
}

void TfrmRankingProduto::DefineFoco() {
    // Focus goes to the grid when it has rows, otherwise to the customer code.
    if (!m_produtos.empty())
        dbgProdutos->setFocus();
    else
        edCodCliente->setFocus();
}

void TfrmRankingProduto::FechaDados() {
    FechaLista();
}

void TfrmRankingProduto::FechaLista() {
    // While a search runs the list is left alone, so Pesquisa must call this before
    // Trabalhando(true) or its clear would be skipped.
    if (m_ocupada)
        return;
    m_produtos.clear();
    m_modelo->removeRows(0, m_modelo->rowCount());
    lbTotal->clear();
    btListagem->setEnabled(false);
}

void TfrmRankingProduto::MudaTipo() {
    FechaLista();
    const QString tipo = cbTipo->currentText();
    // Column 1, the product code, is shown only for "Produtos", and column 2 is renamed to match
    // the chosen type.
    dbgProdutos->setColumnHidden(1, tipo != QStringLiteral("Produtos"));
    m_modelo->setHorizontalHeaderItem(
        2, new QStandardItem(tipo == QStringLiteral("Grupos")   ? QStringLiteral("Grupo")
                             : tipo == QStringLiteral("Marcas") ? QStringLiteral("Marca")
                                                                : QStringLiteral("Descrição")));
}

// Returns true for a blank code (no customer filter) or a found customer, and false on a lookup
// error or an unknown code; a false result stops Pesquisa.
bool TfrmRankingProduto::SaidaCliente() {
    const QString codigo = edCodCliente->text().trimmed();
    if (codigo.isEmpty()) {
        edNomeCliente->clear();
        return true;
    }
    std::optional<std::string> razao;
    try {
        razao = RazaoCliente(m_conexao, codigo.toStdString());
    } catch (const std::exception& erro) {
        ui::MensagemErro(this, QString::fromUtf8(erro.what()));
        return false;
    }
    if (!razao) {
        edNomeCliente->clear();
        edCodCliente->setFocus();
        ui::MensagemInformacao(this, QStringLiteral("Cliente não localizado."));
        return false;
    }
    edNomeCliente->setText(Q(*razao));
    return true;
}

void TfrmRankingProduto::AbreBuscaCliente() {
    if (const auto codigo = TfrmBuscaCadastro::Seleciona(
            m_conexao, BuscaClientes(), edCodCliente, edCodCliente->width() + edNomeCliente->width() + 30)) {
        // The chosen code is read as a number, so "00123" becomes 123; text that does not parse
        // gives 0 and leaves the field unchanged.
        const long long numero = codigo->toDouble() > 0 ? static_cast<long long>(codigo->toDouble()) : 0;
        if (numero > 0) {
            edCodCliente->setText(QString::number(numero));
            FechaLista();
            SaidaCliente();
        }
    }
    edCodCliente->setFocus();
}

void TfrmRankingProduto::Trabalhando(bool sim) {
    m_ocupada = sim;
    pbAnimacao->setVisible(sim);
    btPesquisar->setEnabled(!sim);
    btFechar->setEnabled(!sim);
    // The filters stay as the running search was asked: its rows, total and listing title follow them.
    for (QWidget* filtro : std::initializer_list<QWidget*>{edCodCliente, btBuscaCliente, cbVendedor, cbTipo})
        filtro->setEnabled(!sim);
    if (sim)
        btListagem->setEnabled(false);
    // Grid repaints are paused while busy and resumed before Fim refills the model.
    dbgProdutos->setUpdatesEnabled(!sim);
    // The side-bar callback is optional and is called only when a host has set it.
    if (m_bloqueioBarra)
        m_bloqueioBarra(sim);
}

void TfrmRankingProduto::Pesquisa() {
    if (m_ocupada)
        return;
    // The checks run in order: busy, internet, then customer code, so an invalid customer never
    // starts a worker.
    if (!ConectadoInternet()) {
        ui::MensagemErro(this, QString::fromUtf8(kInternetParaConsultaServidor));
        return;
    }
    if (!SaidaCliente())
        return;
    ParametrosConsultaAnalise p;
    p.caminhoBanco = m_conexao.Caminho();
    p.sessao = m_sessao;
    try {
        // A failed read leaves p.dados at its default values, and the worker then reports that it
        // could not connect.
        p.dados = LeDadosConexao(m_sessao.PastaSistema);
    } catch (const std::exception&) {
        // Without connection data the worker fails to connect and says so.
    }
    const std::string cliente = edCodCliente->text().trimmed().toStdString();
    const std::string vendedor = cbVendedor->currentText().toStdString();
    const std::string tipo = cbTipo->currentText().toStdString();
    FechaLista();
    Trabalhando(true);
    // The lambda captures the parameters and filters by value, so the worker never reads widgets
    // or members of this screen.
    ui::ExecutaEmSegundoPlano<ResultadoRankingProdutos>(
        this, [p, cliente, vendedor, tipo] { return ConsultaRankingProdutos(p, cliente, vendedor, tipo); },
        [this](ResultadoRankingProdutos r) { Fim(std::move(r)); });
}

void TfrmRankingProduto::Fim(ResultadoRankingProdutos r) {
    ConectouServidor = r.ConectouServidor;
    RecebeuCadastro = r.RecebeuCadastro;
    MensagemErro = r.MensagemErro;
    m_produtos = std::move(r.Produtos);
    // Trabalhando(false) runs before the grid is filled, so the updated rows are repainted.
    Trabalhando(false);
    MostraProdutos();
    lbTotal->setText(
        Q(LinhaTotalRankingProdutos(m_produtos.size(), cbTipo->currentText().toStdString(), r.TotalPecas)));
    const DesfechoConsultaAnalise d = InterpretaConsultaAnalise(r);
    // An available update takes precedence over an error: its message is shown, then the update
    // window opens.
    if (d.AtualizacaoDisponivel) {
        ui::MensagemInformacao(this, Q(d.Mensagem));
        ui::AbreAtualizacaoSistema();
    } else if (d.Erro)
        ui::MensagemErro(this, Q(d.Mensagem));
    btListagem->setEnabled(!m_produtos.empty());
    dbgProdutos->setFocus();
}

void TfrmRankingProduto::MostraProdutos() {
    m_modelo->removeRows(0, m_modelo->rowCount());
    for (const LinhaRankingProduto& p : m_produtos)
        m_modelo->appendRow({Celula(Q(p.Posicao), true), Celula(Q(p.IT_CODPRO)), Celula(Q(p.PR_DESCRI)),
                             Celula(Q(FormataBR(p.TOTAL, 0)), true)});
    // The first row becomes current only when there is a list, so an empty result leaves no
    // current index.
    if (!m_produtos.empty())
        dbgProdutos->setCurrentIndex(m_modelo->index(0, 0));
}

void TfrmRankingProduto::Listagem() {
    if (m_produtos.empty())
        return;
    const QString tipo = cbTipo->currentText();
    QString titulo = QStringLiteral("Ranking de ") + tipo;
    // Example title: type Marcas, customer 123 and seller X give "Ranking de Marcas Cliente:
    // 123-<name>  Vendedor: X". Any filter change clears m_produtos, so the title always describes
    // the rows printed.
    if (!edCodCliente->text().trimmed().isEmpty())
        titulo += QStringLiteral(" Cliente: ") + edCodCliente->text().trimmed() + QStringLiteral("-") +
                  edNomeCliente->text();
    if (!cbVendedor->currentText().trimmed().isEmpty())
        titulo += QStringLiteral("  Vendedor: ") + cbVendedor->currentText();
    // The current row is read before the report and set again after it, and then focus returns to
    // the grid.
    const int atual = dbgProdutos->currentIndex().row();
    MostraRelatorio(RelRankingProduto(m_produtos, tipo, titulo, ContextoRelatorioAnaliseDaSessao(m_sessao)),
                    this, Q(m_sessao.PastaPdf));
    if (atual >= 0)
        dbgProdutos->setCurrentIndex(m_modelo->index(atual, 0));
    dbgProdutos->setFocus();
}

} // namespace sisrep
