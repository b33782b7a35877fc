/*
 * Edits one customer's product conversion table, where each pair is a product code and the
 * customer's own code for it. Showing the dialog loads the whole list. Typing a product code and
 * leaving the field with Tab or Enter runs LocalizaProduto, which fills the fields and enters
 * editing, and Inclui or Cancela leave editing through TerminaEdicao. Inclusion and deletion go
 * through AplicaConversao with server data read afresh on each call, and the grid is reloaded
 * afterwards. m_editando decides which widgets are enabled. AbreConversoesCliente is the way in:
 * it validates the customer, checks the customer's system in the background, and only then opens
 * the dialog modally.
 */
#include "customers/ui/untConsultaTabConvProdutoCliente.h"

#include "common/SessaoSistema.h"
#include "common/Sistema.h"
#include "common/Textos.h"
#include "common/ui/Dialogos.h"
#include "common/ui/EstiloAplicacao.h"
#include "common/ui/TrabalhoSegundoPlano.h"
#include "common/ui/untProdutosPedido.h"
#include "customers/ui/untBuscaCadastro.h"
#include "customers/ui/untImportacao.h"
#include "database/Conexao.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <charconv>
#include <optional>

namespace sisrep {

namespace {

// The customer whose check runs (UI thread only): a second click meanwhile would open a second
// screen when both checks end.
std::optional<std::string>& VerificacaoEmCurso() {
    // Function-local static that lives as long as the program; an empty value means no check is
    // running.
    static std::optional<std::string> cliente;
    return cliente;
}

QString Q(const std::string& texto) {
    return QString::fromStdString(texto);
}

// Trims the text, so a field holding only spaces reads as empty.
std::string S(const QLineEdit* campo) {
    return campo->text().trimmed().toStdString();
}

// The wait cursor while the server is asked, restored on any way out.
class CursorEspera {
public:
    // Each instance pushes the wait cursor and its destructor pops it, so a query that throws
    // still restores the previous cursor.
    CursorEspera() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CursorEspera() { QApplication::restoreOverrideCursor(); }
    CursorEspera(const CursorEspera&) = delete;
    CursorEspera& operator=(const CursorEspera&) = delete;
};

} // namespace

TfrmConsultaTabConvProdutoCliente::TfrmConsultaTabConvProdutoCliente(Conexao& conexao, TSessaoSistema& sessao,
                                                                     QWidget* pai)
    : QDialog(pai), m_conexao(conexao), m_sessao(sessao) {
    setObjectName(QStringLiteral("frmConsultaTabConvProdutoCliente"));
    setWindowTitle(QStringLiteral("TABELA DE CONVERSÃO DE PRODUTOS"));
    auto* titulo = new QLabel(QStringLiteral("TABELA DE CONVERSÃO DE PRODUTOS"), this);
    QFont negrito = titulo->font();
    negrito.setBold(true);
    titulo->setFont(negrito);

    gbBusca = new QGroupBox(QStringLiteral("Parâmetros para busca"), this);
    gbBusca->setObjectName(QStringLiteral("gbBusca"));
    // The dialog filters each field's events, so Tab and Enter reach eventFilter before the line
    // edit acts on them.
    const auto campo = [this](const char* nome, int tamanho) {
        auto* c = new QLineEdit(gbBusca);
        c->setObjectName(QString::fromUtf8(nome));
        c->setMaxLength(tamanho);
        c->installEventFilter(this);
        return c;
    };
    edCodigo = campo("edCodigo", 20);
    ui::Maiusculas(edCodigo);
    edDescricao = campo("edDescricao", 60);
    ui::Maiusculas(edDescricao);
    edCodCliente = campo("edCodCliente", 20);
    ui::EnterProprio(edCodCliente);
    sbBuscaProduto = new QToolButton(gbBusca);
    sbBuscaProduto->setObjectName(QStringLiteral("sbBuscaProduto"));
    sbBuscaProduto->setText(QStringLiteral("…"));
    sbBuscaProduto->setToolTip(QStringLiteral("Pesquisar produto pela descrição"));
    // Kept out of the tab order, so Tab from the description field does not stop on it.
    sbBuscaProduto->setFocusPolicy(Qt::NoFocus);
    auto* grade = new QGridLayout(gbBusca);
    grade->addWidget(new QLabel(QStringLiteral("Produto:"), gbBusca), 0, 0);
    grade->addWidget(edCodigo, 0, 1);
    grade->addWidget(new QLabel(QStringLiteral("Descrição:"), gbBusca), 0, 2);
    auto* descricao = new QHBoxLayout;
    descricao->setSpacing(0);
    descricao->addWidget(edDescricao, 1);
    descricao->addWidget(sbBuscaProduto);
    grade->addLayout(descricao, 0, 3);
    grade->addWidget(new QLabel(QStringLiteral("Cód. Cliente:"), gbBusca), 0, 4);
    grade->addWidget(edCodCliente, 0, 5);
    grade->setColumnStretch(1, 1);
    grade->setColumnStretch(3, 3);
    grade->setColumnStretch(5, 1);

    // The three columns match the three fields appended in CarregaLista. Row i of the model is
    // always m_lista[i], and Exclui relies on this.
    m_modelo = new QStandardItemModel(0, 3, this);
    m_modelo->setHorizontalHeaderLabels(
        {QStringLiteral("Cód. Produto"), QStringLiteral("Descrição"), QStringLiteral("Cód. Cliente")});
    dbgConversoes = new QTableView(this);
    dbgConversoes->setObjectName(QStringLiteral("dbgConversoes"));
    dbgConversoes->setModel(m_modelo);
    dbgConversoes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgConversoes->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgConversoes->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgConversoes->setAlternatingRowColors(true);
    dbgConversoes->verticalHeader()->hide();
    dbgConversoes->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    dbgConversoes->setColumnWidth(0, 130);
    dbgConversoes->setColumnWidth(2, 130);
    // Lets the Delete key on the grid reach eventFilter.
    dbgConversoes->installEventFilter(this);

    const auto botao = [this](const char* nome, const QString& texto) {
        auto* b = new QPushButton(texto, this);
        b->setObjectName(QString::fromUtf8(nome));
        // Not auto-default, so Enter in a field does not click a button; eventFilter handles Enter
        // instead.
        b->setAutoDefault(false);
        return b;
    };
    btIncluir = botao("btIncluir", QStringLiteral("&Incluir"));
    btCancelar = botao("btCancelar", QStringLiteral("&Cancelar"));
    btExcluir = botao("btExcluir", QStringLiteral("&Excluir"));
    btPesquisar = botao("btPesquisar", QStringLiteral("&Pesquisar Produto"));
    btImportar = botao("btImportar", QStringLiteral("Importar"));
    btFechar = botao("btFechar", QStringLiteral("&Fechar"));
    auto* botoes = new QHBoxLayout;
    for (QPushButton* b : {btIncluir, btCancelar, btExcluir, btPesquisar, btImportar})
        botoes->addWidget(b);
    botoes->addStretch(1);
    botoes->addWidget(btFechar);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(titulo);
    layout->addWidget(gbBusca);
    layout->addWidget(dbgConversoes, 1);
    layout->addLayout(botoes);
    resize(820, 520);

    connect(btIncluir, &QPushButton::clicked, this, &TfrmConsultaTabConvProdutoCliente::Inclui);
    connect(btCancelar, &QPushButton::clicked, this, &TfrmConsultaTabConvProdutoCliente::Cancela);
    connect(btExcluir, &QPushButton::clicked, this, &TfrmConsultaTabConvProdutoCliente::Exclui);
    connect(btPesquisar, &QPushButton::clicked, this, [this] { Pesquisa(true); });
    connect(btImportar, &QPushButton::clicked, this, &TfrmConsultaTabConvProdutoCliente::Importa);
    connect(btFechar, &QPushButton::clicked, this, &TfrmConsultaTabConvProdutoCliente::reject);
    connect(sbBuscaProduto, &QToolButton::clicked, this, &TfrmConsultaTabConvProdutoCliente::BuscaDescricao);
    // Moving the current row re-evaluates whether Excluir can be used.
    connect(dbgConversoes->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TfrmConsultaTabConvProdutoCliente::AtualizaEstado);
    // Sets the initial state before any list is loaded: no current row, so Excluir starts
    // disabled.
    AtualizaEstado();
}

// Recomputed on every call, so an iCliente set after construction, as AbreConversoesCliente does,
// is used by every later query.
std::int64_t TfrmConsultaTabConvProdutoCliente::IdCliente() const {
    return IdClienteConversao(iCliente, m_sessao.CodigoVendedor);
}

// The list is loaded on show rather than in the constructor, because the caller sets iCliente only
// between construction and exec.
void TfrmConsultaTabConvProdutoCliente::showEvent(QShowEvent* evento) {
    QDialog::showEvent(evento);
    CarregaLista();
    LimpaCampos();
    edCodigo->setFocus();
}

ServidorConversoes TfrmConsultaTabConvProdutoCliente::Servidor() {
    DadosConexao dados = DadosConexaoPadrao();
    // When the connection data cannot be read, the defaults are kept.
    try {
        dados = LeDadosConexao(m_sessao.PastaSistema);
    } catch (const std::exception&) {
        // Unreadable connection data: the connection fails and says so.
    }
    return ServidorConversoes(std::move(dados), m_sessao.ServidorPreferido, m_sessao.TipoSistema.NomeLongo);
}

void TfrmConsultaTabConvProdutoCliente::CarregaLista(const FiltroConversoes& filtro) {
    // On failure the list is emptied and the error shown. The grid is then rebuilt from m_lista in
    // either case, so the two always stay in step.
    try {
        m_lista = ListaConversoes(m_conexao, IdCliente(), filtro);
    } catch (const std::exception& erro) {
        m_lista.clear();
        ui::MensagemErro(this, QString::fromUtf8(erro.what()));
    }
    m_modelo->removeRows(0, m_modelo->rowCount());
    for (const ConversaoProduto& c : m_lista)
        m_modelo->appendRow({new QStandardItem(Q(c.CODPROD)), new QStandardItem(Q(c.DESCRICAO_RESUMIDA)),
                             new QStandardItem(Q(c.CODPRODCLIN))});
    // The first row becomes current, so Excluir has a target right after loading.
    if (m_modelo->rowCount() > 0)
        dbgConversoes->setCurrentIndex(m_modelo->index(0, 0));
    AtualizaEstado();
}

// A linear search on the product code column; when nothing matches, the current row is left as it
// was.
void TfrmConsultaTabConvProdutoCliente::PosicionaLista(const QString& codigo) {
    for (int i = 0; i < m_modelo->rowCount(); ++i)
        if (m_modelo->item(i, 0)->text() == codigo) {
            dbgConversoes->setCurrentIndex(m_modelo->index(i, 0));
            return;
        }
}

void TfrmConsultaTabConvProdutoCliente::LimpaCampos() {
    edCodigo->clear();
    edDescricao->clear();
    edCodCliente->clear();
}

void TfrmConsultaTabConvProdutoCliente::TerminaEdicao() {
    m_modo.clear();
    m_editando = false;
    LimpaCampos();
    AtualizaEstado();
    edCodigo->setFocus();
}

// The two groups are mutually exclusive. While editing, only Incluir and Cancelar work. Otherwise
// the grid, the search, the import and the product code field work, and Excluir also needs a
// current row.
void TfrmConsultaTabConvProdutoCliente::AtualizaEstado() {
    btIncluir->setEnabled(m_editando);
    btCancelar->setEnabled(m_editando);
    for (QWidget* w :
         std::initializer_list<QWidget*>{dbgConversoes, btPesquisar, sbBuscaProduto, edCodigo, btImportar})
        w->setEnabled(!m_editando);
    btExcluir->setEnabled(!m_editando && dbgConversoes->currentIndex().isValid());
}

void TfrmConsultaTabConvProdutoCliente::LocalizaProduto() {
    // LocalizaProduto opens modal boxes whose key events can come back through eventFilter, so a
    // nested call returns at once. Guarda clears the flag on every way out.
    if (m_localizando)
        return;
    m_localizando = true;
    struct Guarda {
        bool& flag;
        ~Guarda() { flag = false; }
    } guarda{m_localizando};
    // Editing is switched off and the grid disabled during the lookup. Each return path below
    // calls AtualizaEstado, directly or through CarregaLista, which turns them back on.
    m_editando = false;
    dbgConversoes->setEnabled(false);
    const QString codigo = edCodigo->text().trimmed();
    // An empty code reloads the full list instead of looking up a product.
    if (codigo.isEmpty()) {
        CarregaLista();
        return;
    }
    std::vector<ProdutoConversao> produtos;
    try {
        const CursorEspera espera;
        produtos = BuscaProdutosConversao(m_conexao, IdCliente(), codigo.toStdString(), S(edDescricao));
    } catch (const std::exception& erro) {
        ui::MensagemErro(this, QString::fromUtf8(erro.what()));
        AtualizaEstado();
        return;
    }
    if (produtos.empty()) {
        ui::MensagemErro(this, QStringLiteral("Produto não localizado."));
        LimpaCampos();
        AtualizaEstado();
        edCodigo->setFocus();
        return;
    }
    std::size_t escolhido = 0;
    // With several matches the user picks one. A negative result from the chooser is clamped to 0,
    // so the first product is taken: -1 becomes 0.
    if (produtos.size() > 1) {
        std::vector<OpcaoProduto> opcoes;
        for (const ProdutoConversao& p : produtos)
            opcoes.push_back({Q(p.CODIGO), Q(p.DESCRICAO_RESUMIDA)});
        TfrmProdutosPedido escolha(opcoes, codigo, this);
        escolha.exec();
        escolhido = static_cast<std::size_t>(std::max(0, escolha.Escolhido()));
    }
    const ProdutoConversao& produto = produtos[escolhido];
    edCodigo->setText(Q(produto.CODIGO));
    edDescricao->setText(Q(produto.DESCRICAO_RESUMIDA));
    edCodCliente->setText(Q(produto.CODPRODCLIN));
    try {
        // The mode is "A" when the customer already has a conversion for this product and "I"
        // otherwise. If that query fails, the mode falls back to "I".
        m_modo = ClienteTemConversao(m_conexao, IdCliente(), produto.CODIGO) ? "A" : "I";
    } catch (const std::exception& erro) {
        ui::MensagemErro(this, QString::fromUtf8(erro.what()));
        m_modo = "I";
    }
    m_editando = true;
    // If the pair already exists, its row is highlighted in the grid.
    PosicionaLista(Q(produto.CODIGO));
    AtualizaEstado();
    edCodCliente->setFocus();
    edCodCliente->selectAll();
}

void TfrmConsultaTabConvProdutoCliente::Inclui() {
    if (!m_editando)
        return;
    const std::string produto = S(edCodigo);
    const std::string cliente = S(edCodCliente);
    // An empty customer code keeps the user in editing mode. Every other path below ends editing,
    // even on failure, so a retry starts with locating the product again.
    if (cliente.empty()) {
        ui::MensagemInformacao(this, QStringLiteral("Informe o código do cliente para o produto."));
        edCodCliente->setFocus();
        return;
    }
    // The server data is read again on each write, so the preferred server the session holds at
    // that moment is used.
    ServidorConversoes servidor = Servidor();
    DesfechoConversao desfecho;
    {
        const CursorEspera espera;
        desfecho = AplicaConversao(m_conexao, servidor, IdCliente(), true, produto, cliente);
    }
    const QString falha = QStringLiteral("Não foi Possível Inserir ou Alterar a conversão de Produtos ");
    switch (desfecho.Situacao) {
    case SituacaoConversao::SemInternet:
        ui::MensagemErro(
            this, QStringLiteral(
                      "Necessário conexão com a internet para Inserir ou Excluir Conversão de Produtos."));
        break;
    case SituacaoConversao::SemServidor:
        ui::MensagemErro(this, QStringLiteral("Falha na conexão ao servidor. Tente novamente"));
        break;
    case SituacaoConversao::Recusada:
        ui::MensagemInformacao(this, QStringLiteral("O servidor não aceitou a conversão do produto ") +
                                         Q(produto) + QStringLiteral(". Nada foi alterado."));
        break;
    case SituacaoConversao::ErroServidor:
    case SituacaoConversao::ErroLocal:
        ui::MensagemInformacao(this, falha + Q(desfecho.Mensagem));
        break;
    case SituacaoConversao::Gravada:
        CarregaLista();
        // The list is reloaded to show the saved pair; TerminaEdicao then clears the fields but
        // leaves the row highlighted.
        PosicionaLista(Q(produto));
        break;
    }
    TerminaEdicao();
}

void TfrmConsultaTabConvProdutoCliente::Cancela() {
    TerminaEdicao();
}

void TfrmConsultaTabConvProdutoCliente::Exclui() {
    if (m_editando)
        return;
    const QModelIndex atual = dbgConversoes->currentIndex();
    if (m_lista.empty() || !atual.isValid()) {
        ui::MensagemInformacao(this, QStringLiteral("Não Existe Nenhum Item para Ser Excluído!"));
        return;
    }
    // Indexed by model row, which matches m_lista (see CarregaLista). The row is copied because
    // CarregaLista below replaces m_lista.
    const ConversaoProduto linha = m_lista.at(static_cast<std::size_t>(atual.row()));
    // Declining still reloads the list and clears the fields.
    if (!ui::Confirma(this, QStringLiteral("Tem certeza que deseja excluir o produto ") + Q(linha.CODPROD) +
                                QStringLiteral(" da tabela de conversão? "))) {
        CarregaLista();
        LimpaCampos();
        return;
    }
    ServidorConversoes servidor = Servidor();
    DesfechoConversao desfecho;
    {
        const CursorEspera espera;
        desfecho = AplicaConversao(m_conexao, servidor, IdCliente(), false, linha.CODPROD, linha.CODPRODCLIN);
    }
    switch (desfecho.Situacao) {
    case SituacaoConversao::SemInternet:
        ui::MensagemErro(
            this, QStringLiteral("Necessário conexão com a internet para Excluir à Conversão de Produtos."));
        break;
    case SituacaoConversao::SemServidor:
        ui::MensagemErro(this, QStringLiteral("Falha na conexão ao servidor. Tente novamente"));
        break;
    case SituacaoConversao::Recusada:
        ui::MensagemInformacao(this, QStringLiteral("O servidor não aceitou a exclusão do produto ") +
                                         Q(linha.CODPROD) + QStringLiteral(". Nada foi alterado."));
        break;
    case SituacaoConversao::ErroServidor:
    case SituacaoConversao::ErroLocal:
        ui::MensagemInformacao(this, QStringLiteral("Não foi Possível Excluir à Conversão de Produtos ") +
                                         Q(desfecho.Mensagem));
        break;
    case SituacaoConversao::Gravada:
        break;
    }
    // Reloaded whatever the outcome, so the grid shows what the database now holds.
    CarregaLista();
    LimpaCampos();
}

void TfrmConsultaTabConvProdutoCliente::Pesquisa(bool peloBotao) {
    // All three fields together form the filter.
    FiltroConversoes filtro{S(edCodigo), S(edDescricao), S(edCodCliente)};
    {
        const CursorEspera espera;
        CarregaLista(filtro);
    }
    // When the search came from Enter in the customer code field (peloBotao false), the focus
    // stays in that field.
    if (m_lista.empty())
        ui::MensagemInformacao(this, QStringLiteral("Nenhuma Conversão de produto encontrado."));
    else if (peloBotao)
        dbgConversoes->setFocus();
}

void TfrmConsultaTabConvProdutoCliente::BuscaDescricao() {
    // The description is cleared after the pick, so the lookup that follows searches by the chosen
    // code and not also by the text typed for the search.
    if (const auto codigo = TfrmBuscaCadastro::Seleciona(
            m_conexao, ConfiguracaoBusca{"TB_PRODUTO", "CODIGO", "DESCRICAO_BUSCA"}, edDescricao, 520)) {
        edCodigo->setText(*codigo);
        edDescricao->clear();
        LocalizaProduto();
    }
}

void TfrmConsultaTabConvProdutoCliente::Importa() {
    // The import dialog works on the same customer, and the list is reloaded after it closes,
    // whatever it did.
    TfrmImportacao janela(m_conexao, m_sessao, this);
    janela.iCliente = iCliente;
    janela.move(mapToGlobal(QPoint(400, -54)));
    janela.exec();
    CarregaLista();
}

// Escape also ends up here, so leaving while in editing mode always asks for confirmation.
void TfrmConsultaTabConvProdutoCliente::reject() {
    if (m_editando &&
        !ui::Confirma(this, QStringLiteral("Você esta em Modo de Edição, Deseja sair mesmo assim?")))
        return;
    LimpaCampos();
    m_editando = false;
    QDialog::reject();
}

bool TfrmConsultaTabConvProdutoCliente::eventFilter(QObject* objeto, QEvent* evento) {
    // Returning true consumes the key, so the widget never sees it.
    if (evento->type() != QEvent::KeyPress)
        return QDialog::eventFilter(objeto, evento);
    const int tecla = static_cast<QKeyEvent*>(evento)->key();
    const bool enter = tecla == Qt::Key_Return || tecla == Qt::Key_Enter;
    if (objeto == dbgConversoes && tecla == Qt::Key_Delete) {
        Exclui();
        return true;
    }
    // Leaving the product code or the description with a code typed finds the product.
    if ((objeto == edCodigo || objeto == edDescricao) && (tecla == Qt::Key_Tab || enter) && !m_editando &&
        !edCodigo->text().trimmed().isEmpty()) {
        LocalizaProduto();
        return true;
    }
    // Enter in the customer's code saves the pair being edited, or searches the list.
    if (objeto == edCodCliente && enter) {
        if (m_editando)
            Inclui();
        else
            Pesquisa(false);
        return true;
    }
    return QDialog::eventFilter(objeto, evento);
}

// Opens the conversion screen only for a customer code that is entirely a positive integer. For
// example, "0012" gives 12 and passes; "12a" fails because fim stops at 'a'; "-5" parses but fails
// numero <= 0; an empty code fails.
void AbreConversoesCliente(QWidget* pai, Conexao& conexao, TSessaoSistema& sessao,
                           const PedidoConversoesCliente& pedido) {
    const std::string& codigo = pedido.cliente;
    std::int64_t numero = 0;
    const auto [fim, erro] = std::from_chars(codigo.data(), codigo.data() + codigo.size(), numero);
    if (codigo.empty() || erro != std::errc() || fim != codigo.data() + codigo.size() || numero <= 0) {
        ui::MensagemInformacao(pai, QStringLiteral("Necessário informar o cliente corretamente"));
        return;
    }
    // Internet access is checked before anything is read or started.
    if (!ConectadoInternet()) {
        ui::MensagemErro(pai, QStringLiteral("Necessário conexão com a internet."));
        return;
    }
    DadosConexao dados = DadosConexaoPadrao();
    try {
        dados = LeDadosConexao(sessao.PastaSistema);
    } catch (const std::exception&) {
        // Unreadable connection data: the check fails to connect and says so.
    }
    // While a check is running, a second request for the same customer is dropped silently, and a
    // request for another customer is told to wait.
    if (const auto& emCurso = VerificacaoEmCurso()) {
        // The same customer's screen is on its way; another customer's waits for it.
        if (*emCurso != codigo)
            ui::MensagemInformacao(pai, QStringLiteral("Aguarde o fim da verificação do cliente ") +
                                            Q(*emCurso) + QStringLiteral("."));
        return;
    }
    std::string nome = pedido.nome;
    // If the request carries no name, the name is looked up locally, and an empty string is used
    // when none is found.
    if (nome.empty())
        nome = NomeClienteConversao(conexao, numero).value_or("");
    // A QPointer becomes null when the parent is destroyed, which the end callback checks.
    QPointer<QWidget> janela(pai);
    VerificacaoEmCurso() = codigo;
    // The end always runs (the application outlives every window), so the check never stays "in
    // course"; a screen that asked and is gone gets nothing.
    ui::ExecutaEmSegundoPlano<VerificacaoSistemaCliente>(
        QCoreApplication::instance(),
        [caminho = conexao.Caminho(), dados, copia = sessao, codigo] {
            return VerificaSistemaCliente(caminho, dados, copia, codigo);
        },
        [janela, semDono = pai == nullptr, &conexao, &sessao, numero, codigo,
         nome](VerificacaoSistemaCliente v) {
            // Cleared first, before any early return, so a new check can always start afterwards.
            VerificacaoEmCurso().reset();
            QWidget* dono = janela.data();
            // A call made without a parent still shows its messages and the dialog. A call whose
            // parent window has since been destroyed shows nothing.
            if (!dono && !semDono)
                return;
            // The preferred server is kept whenever the connection worked, even if the checks
            // below stop here.
            if (v.Conectou)
                sessao.ServidorPreferido = v.ServidorPreferido;
            if (!v.Erro.empty()) {
                ui::MensagemInformacao(dono, QStringLiteral("Erro fazer o processamento: ") + Q(v.Erro));
                return;
            }
            if (!v.Conectou) {
                ui::MensagemInformacao(dono, QStringLiteral("Falha na conexão ao servidor."));
                return;
            }
            // Apara trims the message, so a message of only spaces counts as no error.
            if (!Apara(v.Mensagem).empty()) {
                ui::MensagemInformacao(dono, QStringLiteral("Houve um erro ao consultar. Verifique ") +
                                                 Q(v.Mensagem));
                return;
            }
            if (v.TemSistema) {
                ui::MensagemInformacao(dono,
                                       QStringLiteral("Cliente tem sistema instalado. Os lançamentos das "
                                                      "conversões não podem ser feitos aqui."));
                return;
            }
            // The dialog is built only after the check passes and runs modally on the stack.
            // iCliente is set before exec, so showEvent loads this customer's list.
            TfrmConsultaTabConvProdutoCliente tela(conexao, sessao, dono);
            tela.iCliente = numero;
            tela.gbBusca->setTitle(QStringLiteral("Parâmetros para busca - Cliente: ") + Q(codigo) +
                                   QStringLiteral("-") + Q(nome).left(50));
            tela.exec();
        });
}

} // namespace sisrep
