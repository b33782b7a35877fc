/*
 * Asks the server on which invoices one product was billed to one customer, with the query run by
 * ExecutaEmSegundoPlano. Pesquisa requires internet plus a customer and a product whose codes have
 * been resolved to names. It gathers connection parameters, clears the grid and calls
 * Trabalhando(true), which shows the busy bar, disables search and close and blocks the main side
 * bar through the callback. The result comes back in Fim, which undoes Trabalhando, stores the
 * status fields and rows, fills the grid and shows an update or error message. While a query runs,
 * m_ocupada stops a second search from starting.
 */
#include "analytics/ui/untConsultaProdutoFaturado.h"

#include "analytics/CadastrosAnalise.h"
#include "common/Formatacao.h"
#include "common/SessaoSistema.h"
#include "common/Sistema.h"
#include "common/ui/AtualizacaoSistema.h"
#include "common/ui/Dialogos.h"
#include "common/ui/TrabalhoSegundoPlano.h"
#include "customers/BuscaCadastro.h"
#include "customers/ui/untBuscaCadastro.h"
#include "database/Conexao.h"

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

QString Q(const std::string& texto) {
    return QString::fromStdString(texto);
}

QToolButton* BotaoBusca(QWidget* pai, const char* nome) {
    auto* botao = new QToolButton(pai);
    botao->setObjectName(QString::fromUtf8(nome));
    botao->setText(QStringLiteral("..."));
    botao->setFocusPolicy(Qt::NoFocus);
    return botao;
}

// Name fields cannot be typed into or focused; only the lookups fill them.
QLineEdit* CampoNome(QWidget* pai, const char* nome) {
    auto* campo = new QLineEdit(pai);
    campo->setObjectName(QString::fromUtf8(nome));
    campo->setReadOnly(true);
    campo->setFocusPolicy(Qt::NoFocus);
    return campo;
}

} // namespace

TfrmConsultaProdutoFaturado::TfrmConsultaProdutoFaturado(Conexao& conexao, TSessaoSistema& sessao,
                                                         QWidget* pai)
    : TelaAnalise(conexao, sessao, pai) {
    setObjectName(QStringLiteral("frmConsultaProdutoFaturado"));
    auto* layout = new QVBoxLayout(this);
    auto* busca = new QGridLayout;
    layout->addLayout(busca);
    edCodCliente = new QLineEdit(this);
    edCodCliente->setObjectName(QStringLiteral("edCodCliente"));
    // The customer code accepts up to 8 digits only; the product code below accepts any text up to
    // 10 characters.
    edCodCliente->setValidator(new QRegularExpressionValidator(QRegularExpression("\\d{0,8}"), this));
    edCodCliente->setMaximumWidth(100);
    edNomeCliente = CampoNome(this, "edNomeCliente");
    auto* btCliente = BotaoBusca(this, "btBuscaCliente");
    auto* cliente = new QHBoxLayout;
    cliente->addWidget(edCodCliente);
    cliente->addWidget(btCliente);
    cliente->addWidget(edNomeCliente, 1);
    busca->addWidget(Rotulo("Cliente:"), 0, 0);
    busca->addLayout(cliente, 0, 1);
    edCodProduto = new QLineEdit(this);
    edCodProduto->setObjectName(QStringLiteral("edCodProduto"));
    edCodProduto->setMaxLength(10);
    edCodProduto->setMaximumWidth(100);
    edDescricao = CampoNome(this, "edDescricao");
    auto* btProduto = BotaoBusca(this, "btBuscaProduto");
    auto* produto = new QHBoxLayout;
    produto->addWidget(edCodProduto);
    produto->addWidget(btProduto);
    produto->addWidget(edDescricao, 1);
    busca->addWidget(Rotulo("Produto:"), 1, 0);
    busca->addLayout(produto, 1, 1);
    btPesquisar = Botao("btPesquisar", "&Pesquisar Produto");
    busca->addWidget(btPesquisar, 1, 2);

    m_modelo = new QStandardItemModel(this);
    m_modelo->setHorizontalHeaderLabels({QStringLiteral("Número Pedido"), QStringLiteral("Nota Fiscal"),
                                         QStringLiteral("Data Emissão"), QStringLiteral("Qtde Peças")});
    dbgSaidas = Grade("dbgSaidas", m_modelo, -1);
    layout->addWidget(dbgSaidas, 1);
    pbAnimacao = new QProgressBar(this);
    // A range of 0 to 0 makes the bar an indeterminate busy animation; it stays hidden until
    // Trabalhando(true).
    pbAnimacao->setRange(0, 0);
    pbAnimacao->hide();
    layout->addWidget(pbAnimacao);
    auto* botoes = new QHBoxLayout;
    layout->addLayout(botoes);
    botoes->addStretch(1);
    btFechar = Botao("btFechar", "&Fechar");
    botoes->addWidget(btFechar);

    connect(btPesquisar, &QPushButton::clicked, this, &TfrmConsultaProdutoFaturado::Pesquisa);
    connect(btFechar, &QPushButton::clicked, this, &TfrmConsultaProdutoFaturado::FechaPorUsuario);
    connect(btCliente, &QToolButton::clicked, this, [this] { AbreBusca(false); });
    connect(btProduto, &QToolButton::clicked, this, [this] { AbreBusca(true); });
    // Typing in a code clears its name, so Pesquisa rejects the search until the code is resolved
    // again; unlike the orders screen, the grid is kept.
    connect(edCodCliente, &QLineEdit::textEdited, this, [this] { edNomeCliente->clear(); });
    connect(edCodProduto, &QLineEdit::textEdited, this, [this] { edDescricao->clear(); });
    connect(edCodCliente, &QLineEdit::editingFinished, this, [this] { SaidaCliente(); });
    connect(edCodProduto, &QLineEdit::editingFinished, this, [this] { SaidaProduto(); });
    PreparaCampos();
}

void TfrmConsultaProdutoFaturado::DefineFoco() {
    edCodCliente->setFocus();
}

// Only the rows and the grid are cleared; the filter fields and the public status fields are kept.
void TfrmConsultaProdutoFaturado::FechaDados() {
    m_saidas.clear();
    m_modelo->removeRows(0, m_modelo->rowCount());
}

bool TfrmConsultaProdutoFaturado::SaidaCliente() {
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

bool TfrmConsultaProdutoFaturado::SaidaProduto() {
    const QString codigo = edCodProduto->text().trimmed();
    // An empty code leaves the description alone; the textEdited hook already cleared it when the
    // user emptied the field.
    if (codigo.isEmpty())
        return true;
    std::optional<std::string> descricao;
    try {
        descricao = DescricaoProduto(m_conexao, codigo.toStdString());
    } catch (const std::exception& erro) {
        ui::MensagemErro(this, QString::fromUtf8(erro.what()));
        return false;
    }
    if (!descricao) {
        edDescricao->clear();
        edCodProduto->setFocus();
        ui::MensagemInformacao(this, QStringLiteral("Produto não localizado."));
        return false;
    }
    edDescricao->setText(Q(*descricao));
    return true;
}

void TfrmConsultaProdutoFaturado::AbreBusca(bool produto) {
    QLineEdit* campo = produto ? edCodProduto : edCodCliente;
    QLineEdit* nome = produto ? edDescricao : edNomeCliente;
    if (const auto codigo =
            TfrmBuscaCadastro::Seleciona(m_conexao, produto ? BuscaProdutosPorCodigo() : BuscaClientes(),
                                         campo, campo->width() + nome->width() + 30)) {
        // setText does not emit textEdited, so the old name stays until the lookup below replaces
        // or clears it.
        campo->setText(*codigo);
        produto ? SaidaProduto() : SaidaCliente();
    }
    campo->setFocus();
}

void TfrmConsultaProdutoFaturado::Trabalhando(bool sim) {
    m_ocupada = sim;
    pbAnimacao->setVisible(sim);
    btPesquisar->setEnabled(!sim);
    btFechar->setEnabled(!sim);
    // Grid repaints are suspended while busy and restored by Trabalhando(false).
    dbgSaidas->setUpdatesEnabled(!sim);
    // The callback may be empty when DefineBloqueioBarra was never called, so it is checked first.
    if (m_bloqueioBarra)
        m_bloqueioBarra(sim);
}

void TfrmConsultaProdutoFaturado::Pesquisa() {
    // Stops a second query from starting while one is still running.
    if (m_ocupada)
        return;
    if (!ConectadoInternet()) {
        ui::MensagemErro(this, QString::fromUtf8(kInternetParaConsultaServidor));
        return;
    }
    // Both the code and its looked-up name must be present, which shows the code was resolved and
    // not just typed.
    if (edCodCliente->text().trimmed().isEmpty() || edNomeCliente->text().trimmed().isEmpty()) {
        ui::MensagemInformacao(this, QStringLiteral("Cliente não informado corretamente."));
        edCodCliente->setFocus();
        return;
    }
    if (edCodProduto->text().trimmed().isEmpty() || edDescricao->text().trimmed().isEmpty()) {
        ui::MensagemInformacao(this, QStringLiteral("Produto não informado corretamente."));
        edCodProduto->setFocus();
        return;
    }
    ParametrosConsultaAnalise p;
    p.caminhoBanco = m_conexao.Caminho();
    p.sessao = m_sessao;
    try {
        p.dados = LeDadosConexao(m_sessao.PastaSistema);
    } catch (const std::exception&) {
        // Without connection data the worker fails to connect and says so.
    }
    // The codes are read into strings now, and the worker lambda captures them and p by value, so
    // the query uses no widgets.
    const std::string cliente = edCodCliente->text().trimmed().toStdString();
    const std::string produto = edCodProduto->text().trimmed().toStdString();
    // The old rows are cleared before the busy state starts, so nothing stale stays visible while
    // waiting.
    FechaDados();
    Trabalhando(true);
    ui::ExecutaEmSegundoPlano<ResultadoProdutosFaturados>(
        this, [p, cliente, produto] { return ConsultaProdutosFaturados(p, cliente, produto); },
        [this](ResultadoProdutosFaturados r) { Fim(std::move(r)); });
}

void TfrmConsultaProdutoFaturado::Fim(ResultadoProdutosFaturados r) {
    // The outcome flags and message are copied into public fields before display, so callers can
    // inspect them.
    ConectouServidor = r.ConectouServidor;
    RecebeuCadastro = r.RecebeuCadastro;
    MensagemErro = r.MensagemErro;
    m_saidas = std::move(r.Saidas);
    // Repaints are turned back on before the rows are added, so the filled grid is drawn.
    Trabalhando(false);
    MostraSaidas();
    const DesfechoConsultaAnalise d = InterpretaConsultaAnalise(r);
    // An available update takes precedence: its message is shown and the update screen is opened
    // instead of an error message.
    if (d.AtualizacaoDisponivel) {
        ui::MensagemInformacao(this, Q(d.Mensagem));
        ui::AbreAtualizacaoSistema();
    } else if (d.Erro)
        ui::MensagemErro(this, Q(d.Mensagem));
    dbgSaidas->setFocus();
}

void TfrmConsultaProdutoFaturado::MostraSaidas() {
    m_modelo->removeRows(0, m_modelo->rowCount());
    for (const LinhaProdutoFaturado& s : m_saidas)
        m_modelo->appendRow(
            {Celula(QString::number(static_cast<qlonglong>(s.PD_NUMPED)), true),
             Celula(s.PD_NUMNF > 0 ? QString::number(static_cast<qlonglong>(s.PD_NUMNF)) : QString(), true),
             Celula(Q(s.PD_FATURAM)), Celula(Q(FormataBR(s.IT_QTDNF, 0)), true)});
    if (!m_saidas.empty())
        dbgSaidas->setCurrentIndex(m_modelo->index(0, 0));
}

} // namespace sisrep
