/*
 * Runs the customer look-up screen. The filters form a FiltroClientes, and a TrabalhoMaisRecente
 * job reads the matching customers in blocks through its own Conexao. Each block goes to
 * RecebeClientes, and ConcluiPesquisa closes the load with the total. The current grid row fills
 * the detail labels and the notes editor and decides which action buttons are enabled. FechaLista
 * is the common reset used by filter edits, closing and failures: it offers to save unsaved notes,
 * cancels the running search and empties the model. Sorting by title and printing the list wait
 * until CargaConcluida, and the action buttons open registered screens through RegistroTelas.
 */
#include "customers/ui/untConsultaClientes.h"

#include "common/Formatacao.h"
#include "common/Relogio.h"
#include "common/SessaoSistema.h"
#include "common/ui/Dialogos.h"
#include "common/ui/EstiloAplicacao.h"
#include "common/ui/LarguraColunas.h"
#include "customers/AnotacoesCliente.h"
#include "customers/ui/ModeloClientes.h"
#include "customers/ui/RelatoriosClientes.h"
#include "customers/ui/untConsultaDocumentos.h"
#include "customers/ui/untInfoCliente.h"
#include "database/Conexao.h"
#include "reports/PreVisualizacaoRelatorio.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>
#include <map>
#include <utility>

namespace sisrep {

namespace {

// Shown when the screen a button asks for has no entry in RegistroTelas.
constexpr const char* kEmBreve = "Disponível em breve";
// The screens opened through the registry, built by other parts of the program.

QString Q(const std::string& texto) {
    return QString::fromStdString(texto);
}

// Converts to UTF-8 bytes, which is the form the query and notes functions receive.
std::string S(const QString& texto) {
    return texto.toStdString();
}

// The registration data shown above the grid: caption and column.
constexpr std::pair<const char*, const char*> kDetalhes[] = {
    {"Código:", "CODIGO"},       {"Razão:", "RAZAO"},       {"Fantasia:", "FANTASIA"},
    {"Tipo:", "FISICAJURIDICA"}, {"CNPJ/CPF:", "CNPJCPF"},  {"IE:", "INSCRICAOESTADUAL"},
    {"Endereço:", "ENDERECO"},   {"Bairro:", "BAIRRO"},     {"Cidade:", "CIDADE"},
    {"UF:", "ESTADO"},           {"CEP:", "CEP"},           {"Fone 1:", "TELEFONE1"},
    {"Fone 2:", "TELEFONE2"},    {"Fax:", "TELEFONE3"},     {"E-mail:", "EMAIL"},
    {"Contato:", "CONTATO"},     {"Vendedor:", "VENDEDOR"}, {"Última Compra:", "ULTIMACOMPRA"},
    {"Valor:", "VALOR"},
};

// Maps a kDetalhes column key to the text shown for customer c, and returns an empty string for an
// unknown key; the map is rebuilt on every call. CNPJCPF shows CNPJ and falls back to CPF when
// CNPJ is empty. VALOR is blank only when there is no last purchase and the value is 0; with a
// purchase date, a 0 is still formatted through FormataBR.
std::string Detalhe(const LinhaCliente& c, const std::string& coluna) {
    const std::map<std::string, std::string> valores = {
        {"CODIGO", c.CODIGO},
        {"RAZAO", c.RAZAO},
        {"FANTASIA", c.FANTASIA},
        {"FISICAJURIDICA", c.FISICAJURIDICA},
        {"CNPJCPF", c.CNPJ.empty() ? c.CPF : c.CNPJ},
        {"INSCRICAOESTADUAL", c.INSCRICAOESTADUAL},
        {"ENDERECO", c.ENDERECO},
        {"BAIRRO", c.BAIRRO},
        {"CIDADE", c.CIDADE},
        {"ESTADO", c.ESTADO},
        {"CEP", c.CEP},
        {"TELEFONE1", c.TELEFONE1},
        {"TELEFONE2", c.TELEFONE2},
        {"TELEFONE3", c.TELEFONE3},
        {"EMAIL", c.EMAIL},
        {"CONTATO", c.CONTATO},
        {"VENDEDOR", c.VENDEDOR},
        {"ULTIMACOMPRA", c.ULTIMACOMPRA},
        {"VALOR", c.ULTIMACOMPRA.empty() && c.VALOR == 0 ? std::string() : FormataBR(c.VALOR)},
    };
    const auto achado = valores.find(coluna);
    return achado == valores.end() ? std::string() : achado->second;
}

} // namespace

TfrmConsultaClientes::TfrmConsultaClientes(Conexao& conexao, TSessaoSistema& sessao, QWidget* pai)
    : TelaEmbutida(pai), m_conexao(conexao), m_sessao(sessao) {
    setObjectName(QStringLiteral("frmConsultaClientes"));
    // FechaLista after MontaTela puts the new screen in its empty state: notes read-only, labels
    // cleared and action buttons disabled.
    MontaTela();
    FechaLista();
}

void TfrmConsultaClientes::MontaTela() {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(MontaFiltros());
    layout->addWidget(MontaDetalhes());

    // ModeloClientes holds the rows that arrive in blocks; the grid, the sort and the print all
    // read them through it.
    m_modelo = new ModeloClientes(this);
    dbgClientes = new QTableView(this);
    dbgClientes->setObjectName(QStringLiteral("dbgClientes"));
    dbgClientes->setModel(m_modelo);
    dbgClientes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgClientes->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgClientes->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgClientes->setAlternatingRowColors(true);
    dbgClientes->verticalHeader()->setVisible(false);
    dbgClientes->horizontalHeader()->setSectionsClickable(true);
    ui::AjustaColunas(dbgClientes, 1);
    auto* meio = new QHBoxLayout;
    meio->addWidget(dbgClientes, 3);
    auto* notas = new QVBoxLayout;
    notas->addWidget(new QLabel(QStringLiteral("Observações:"), this));
    mmAnotacoes = new QPlainTextEdit(this);
    mmAnotacoes->setObjectName(QStringLiteral("mmAnotacoes"));
    notas->addWidget(mmAnotacoes, 1);
    // Each button its own Alt key: a letter shared by two buttons only moves the focus between them.
    btSalvarObservacoes = new QPushButton(QStringLiteral("Salvar &Observações"), this);
    btSalvarObservacoes->setObjectName(QStringLiteral("btSalvarObservacoes"));
    notas->addWidget(btSalvarObservacoes);
    meio->addLayout(notas, 1);
    layout->addLayout(meio, 1);
    lbQuantidade = new QLabel(this);
    lbQuantidade->setObjectName(QStringLiteral("lbQuantidade"));
    layout->addWidget(lbQuantidade);

    auto* botoes = new QHBoxLayout;
    layout->addLayout(botoes);
    const auto botao = [this, botoes](const char* nome, const char* texto) {
        auto* b = new QPushButton(QString::fromUtf8(texto), this);
        b->setObjectName(QString::fromUtf8(nome));
        botoes->addWidget(b);
        return b;
    };
    btListaClientes = botao("btListaClientes", "&Lista de Clientes");
    btStatusPedidos = botao("btStatusPedidos", "&Status Pedidos");
    btAdicionarPedido = botao("btAdicionarPedido", "&Adicionar Pedido");
    btDocumentos = botao("btDocumentos", "&Dctos Pendentes");
    btGrafico = botao("btGrafico", "&Gráfico");
    btAgendar = botao("btAgendar", "Age&ndar");
    btAgendamentos = botao("btAgendamentos", "Agendamen&tos");
    // The customer's own product codes (the catalogue's customer block opens them too).
    btConversoes = botao("btConversoes", "&Códigos do Cliente");
    botoes->addStretch(1);
    btFechar = botao("btFechar", "&Fechar");

    // btPesquisar is created in MontaFiltros, which runs earlier in MontaTela, so this connect
    // depends on that order. The button passes true so the first rows take the focus, while
    // PageDown passes false.
    connect(btPesquisar, &QPushButton::clicked, this, [this] { Pesquisa(true); });
    connect(btListaClientes, &QPushButton::clicked, this, &TfrmConsultaClientes::ImprimeLista);
    connect(btSalvarObservacoes, &QPushButton::clicked, this, &TfrmConsultaClientes::SalvaObservacoes);
    connect(btStatusPedidos, &QPushButton::clicked, this, [this] {
        // The lambdas only turn the current row into a request; AbreTelaDoCliente supplies the row
        // and checks the registry.
        AbreTelaDoCliente([](const LinhaCliente& c) {
            return PedidoTela(PedidoStatusPedidos{c.CODIGO, c.RAZAO});
        });
    });
    connect(btAdicionarPedido, &QPushButton::clicked, this, [this] {
        AbreTelaDoCliente([](const LinhaCliente& c) {
            return PedidoTela(PedidoIncluirPedido{c.CODIGO, {}});
        });
    });
    connect(btDocumentos, &QPushButton::clicked, this, &TfrmConsultaClientes::AbreDocumentos);
    connect(btGrafico, &QPushButton::clicked, this, [this] {
        AbreTelaDoCliente([](const LinhaCliente& c) { return PedidoTela(PedidoGraficoCliente{c.CODIGO}); });
    });
    connect(btAgendar, &QPushButton::clicked, this, [this] {
        AbreTelaDoCliente([](const LinhaCliente& c) { return PedidoTela(PedidoNovoAgendamento{c.CODIGO}); });
    });
    connect(btConversoes, &QPushButton::clicked, this, [this] {
        AbreTelaDoCliente([](const LinhaCliente& c) {
            return PedidoTela(PedidoConversoesCliente{c.CODIGO, c.RAZAO});
        });
    });
    connect(btAgendamentos, &QPushButton::clicked, this, [this] {
        // Agendamentos does not use the selected customer, so it checks the registry by request
        // type and opens with an empty request.
        if (!RegistroTelas::Instancia().Registrado<PedidoConsultaAgendamento>()) {
            ui::MensagemInformacao(this, QString::fromUtf8(kEmBreve));
            return;
        }
        RegistroTelas::Instancia().Abre(PedidoConsultaAgendamento{});
    });
    connect(btFechar, &QPushButton::clicked, this, &TelaEmbutida::Fecha);
    connect(dbgClientes->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &TfrmConsultaClientes::OrdenaPeloTitulo);
    // Each model reset selects the first row (when there is one) and refreshes the details; on an
    // empty reset, MudouLinha clears them.
    connect(m_modelo, &QAbstractItemModel::modelReset, this, [this] {
        if (m_modelo->rowCount() > 0)
            dbgClientes->setCurrentIndex(m_modelo->index(0, 0));
        MudouLinha();
    });
    connect(dbgClientes->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { MudouLinha(); });
    connect(mmAnotacoes, &QPlainTextEdit::textChanged, this, [this] {
        // CarregandoDados is set around every text the code itself loads, so only typing by the
        // user marks the notes as changed, and only while the list has rows.
        if (!CarregandoDados && m_modelo->rowCount() > 0) {
            m_anotacoesAlteradas = true;
            btSalvarObservacoes->setEnabled(true);
        }
    });

    auto* esc = new QAction(this);
    esc->setShortcut(QKeySequence(Qt::Key_Escape));
    esc->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // Unlike the registry look-up, Escape here closes without condition; FechaTela never refuses.
    connect(esc, &QAction::triggered, this, &TelaEmbutida::Fecha);
    addAction(esc);
}

QWidget* TfrmConsultaClientes::MontaFiltros() {
    auto* painel = new QWidget(this);
    painel->setObjectName(QStringLiteral("pnFiltros"));
    auto* grade = new QGridLayout(painel);
    grade->setContentsMargins(0, 0, 0, 0);
    const auto campo = [painel](const char* nome, int tamanho, bool maiusculas) {
        auto* e = new QLineEdit(painel);
        e->setObjectName(QString::fromUtf8(nome));
        e->setMaxLength(tamanho);
        if (maiusculas)
            ui::Maiusculas(e);
        return e;
    };
    edCodigo = campo("edCodigo", 10, false);
    // Accepts 0 to 10 digits, so an empty code (no filter) is allowed; edDias below works the same
    // way with 6 digits.
    edCodigo->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,10}")), edCodigo));
    edRazao = campo("edRazao", 55, true);
    edFantasia = campo("edFantasia", 30, true);
    edCidade = campo("edCidade", 30, true);
    edDias = campo("edDias", 6, false);
    edDias->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,6}")), edDias));
    cbVendedor = new QComboBox(painel);
    cbVendedor->setObjectName(QStringLiteral("cbVendedor"));
    cbVendedor->addItem(QString());
    // A failure to read the vendors is reported, and the screen still builds with only the blank
    // "any vendor" entry.
    try {
        for (const std::string& vendedor : VendedoresClientes(m_conexao))
            cbVendedor->addItem(Q(vendedor));
    } catch (const std::exception& erro) {
        ui::MensagemErro(this, QString::fromUtf8(erro.what()));
    }
    cbFisicaJuridica = new QComboBox(painel);
    cbFisicaJuridica->setObjectName(QStringLiteral("cbFisicaJuridica"));
    // Index 0 is blank, 1 is "Jurídica" and 2 is "Física"; MudouTipo switches on these indexes,
    // not on the text.
    cbFisicaJuridica->addItems({QString(), QStringLiteral("Jurídica"), QStringLiteral("Física")});
    lbCNPJCPF = new QLabel(QStringLiteral("Outro:"), painel);
    lbCNPJCPF->setObjectName(QStringLiteral("lbCNPJCPF"));
    meCNPJCFP = campo("meCNPJCFP", 20, true);
    btPesquisar = new QPushButton(QStringLiteral("&Pesquisar Cliente"), painel);
    btPesquisar->setObjectName(QStringLiteral("btPesquisar"));

    const auto rotulo = [painel](const char* texto) { return new QLabel(QString::fromUtf8(texto), painel); };
    grade->addWidget(rotulo("Código:"), 0, 0);
    grade->addWidget(edCodigo, 0, 1);
    grade->addWidget(rotulo("Razão:"), 0, 2);
    grade->addWidget(edRazao, 0, 3);
    grade->addWidget(rotulo("Fantasia:"), 0, 4);
    grade->addWidget(edFantasia, 0, 5);
    grade->addWidget(rotulo("Cidade:"), 0, 6);
    grade->addWidget(edCidade, 0, 7);
    grade->addWidget(rotulo("Vendedor:"), 1, 0);
    grade->addWidget(cbVendedor, 1, 1);
    grade->addWidget(rotulo("Física/Jurídica:"), 1, 2);
    grade->addWidget(cbFisicaJuridica, 1, 3);
    grade->addWidget(lbCNPJCPF, 1, 4);
    grade->addWidget(meCNPJCFP, 1, 5);
    grade->addWidget(rotulo("Dias sem compra:"), 1, 6);
    grade->addWidget(edDias, 1, 7);
    grade->addWidget(btPesquisar, 0, 8, 2, 1);
    grade->setColumnStretch(3, 2);
    grade->setColumnStretch(5, 1);

    // Any change of a filter closes the list: what it shows no longer answers the filters.
    for (QLineEdit* e : {edCodigo, edRazao, edFantasia, edCidade, meCNPJCFP, edDias})
        connect(e, &QLineEdit::textChanged, this, [this] { FechaLista(); });
    connect(cbVendedor, &QComboBox::currentIndexChanged, this, [this] { FechaLista(); });
    connect(cbFisicaJuridica, &QComboBox::currentIndexChanged, this, [this] {
        // The mask changes before the list closes, so the textChanged fired by the mask change
        // finds the list already being reset.
        MudouTipo();
        FechaLista();
    });
    // PageDown anywhere in the filter panel searches while the focus stays in the filters.
    auto* paginaAbaixo = new QAction(painel);
    paginaAbaixo->setShortcut(QKeySequence(Qt::Key_PageDown));
    paginaAbaixo->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(paginaAbaixo, &QAction::triggered, this, [this] { Pesquisa(false); });
    painel->addAction(paginaAbaixo);
    return painel;
}

QWidget* TfrmConsultaClientes::MontaDetalhes() {
    auto* painel = new QWidget(this);
    painel->setObjectName(QStringLiteral("pnDetalhes"));
    auto* grade = new QGridLayout(painel);
    grade->setContentsMargins(0, 4, 0, 4);
    grade->setHorizontalSpacing(6);
    grade->setVerticalSpacing(2);
    sbInfoCliente = new QToolButton(painel);
    sbInfoCliente->setObjectName(QStringLiteral("sbInfoCliente"));
    sbInfoCliente->setIcon(style()->standardIcon(QStyle::SP_MessageBoxInformation));
    sbInfoCliente->setToolTip(QStringLiteral("Informações financeiras do cliente"));
    sbInfoCliente->setFocusPolicy(Qt::NoFocus);
    connect(sbInfoCliente, &QToolButton::clicked, this, &TfrmConsultaClientes::AbreInfoCliente);
    int n = 0;
    // Places four entries per grid row: entry n goes to row n/4, its caption to column (n%4)*2 and
    // its value to the next column. For example, n=5 lands in row 1 with the caption in column 2
    // and the value in column 3. The 19 entries fill rows 0–4, and the last row holds 3.
    for (const auto& [legenda, coluna] : kDetalhes) {
        const int linha = n / 4;
        const int posicao = (n % 4) * 2;
        auto* valor = new QLabel(painel);
        valor->setObjectName(QStringLiteral("lb") + QString::fromUtf8(coluna));
        valor->setTextInteractionFlags(Qt::TextSelectableByMouse);
        valor->setSizePolicy(QSizePolicy::Ignored,
                             QSizePolicy::Preferred); // a long text never widens the window
        QFont negrito = valor->font();
        negrito.setBold(true);
        valor->setFont(negrito);
        // The first entry, the code, shares its caption cell with the financial-info button.
        if (n == 0) {
            auto* codigo = new QHBoxLayout;
            codigo->addWidget(new QLabel(QString::fromUtf8(legenda), painel));
            codigo->addWidget(sbInfoCliente);
            grade->addLayout(codigo, linha, posicao);
        } else {
            grade->addWidget(new QLabel(QString::fromUtf8(legenda), painel), linha, posicao);
        }
        grade->addWidget(valor, linha, posicao + 1);
        grade->setColumnStretch(posicao + 1, 1);
        // Detalhes is keyed by column name; MudouLinha fills the labels through Detalhe and
        // FechaLista clears them by walking it.
        Detalhes[coluna] = valor;
        ++n;
    }
    return painel;
}

bool TfrmConsultaClientes::FechaTela() {
    // Closing is never refused, but FechaLista still asks about unsaved notes and cancels a
    // running search.
    FechaLista();
    return true;
}

void TfrmConsultaClientes::DefineFoco() {
    if (m_modelo->rowCount() > 0)
        dbgClientes->setFocus();
    else
        edRazao->setFocus();
}

// Only PedidoClientesSemCompras is handled here: the days go into edDias (a changed text first
// resets the list through textChanged), and the search runs as if the button had been pressed.
// Every other request goes to TelaEmbutida.
void TfrmConsultaClientes::RecebePedido(const PedidoTela& pedido) {
    const auto* semCompras = std::get_if<PedidoClientesSemCompras>(&pedido);
    if (!semCompras) {
        TelaEmbutida::RecebePedido(pedido);
        return;
    }
    edDias->setText(QString::number(semCompras->dias));
    Pesquisa(true);
}

void TfrmConsultaClientes::MudouTipo() {
    // The caption and the mask follow the type; the typed number is cleared with the mask.
    switch (cbFisicaJuridica->currentIndex()) {
    case 1:
        lbCNPJCPF->setText(QStringLiteral("CNPJ:"));
        meCNPJCFP->setInputMask(QStringLiteral(">NN.NNN.NNN/NNNN-99;_")); // letters in an alphanumeric CNPJ
        break;
    case 2:
        lbCNPJCPF->setText(QStringLiteral("CPF:"));
        meCNPJCFP->setInputMask(QStringLiteral("999.999.999-99;_"));
        break;
    // Only the blank type clears the number explicitly; the masked cases rely on the mask change.
    default:
        lbCNPJCPF->setText(QStringLiteral("Outro:"));
        meCNPJCFP->setInputMask(QString());
        meCNPJCFP->clear();
    }
}

void TfrmConsultaClientes::Pesquisa(bool peloBotao) {
    // Every filter goes as raw text; how each one restricts the result is decided in
    // ConsultaClientesEmBlocos.
    FiltroClientes filtro;
    filtro.Codigo = S(edCodigo->text());
    filtro.Razao = S(edRazao->text());
    filtro.Fantasia = S(edFantasia->text());
    filtro.Cidade = S(edCidade->text());
    filtro.Vendedor = S(cbVendedor->currentText());
    filtro.FisicaJuridica = S(cbFisicaJuridica->currentText());
    filtro.CNPJCPF = S(meCNPJCFP->text());
    filtro.Dias = S(edDias->text());
    UsuarioConsulta usuario;
    try {
        // If the user cannot be read, nothing has changed yet: no cursor, no reset and no job.
        usuario = LeUsuarioConsulta(m_conexao);
    } catch (const std::exception& erro) {
        ui::MensagemErro(this, QString::fromUtf8(erro.what()));
        return;
    }
    // Any digit in the days filter counts; for example, "30" gives true and "" gives false. The
    // value is passed on to IniciaCarga of the first block.
    const bool ultimaCompra = !ExtraiDigitos(filtro.Dias).empty();
    // Reset before the job starts, so the first block to arrive opens a new load and a sort left
    // pending by an earlier search is dropped.
    m_listaDaPesquisa = false;
    m_tituloPendente = -1;
    setCursor(Qt::BusyCursor);
    // The worker reads through its own connection; what it hands over reaches this screen only while
    // this search is the latest.
    m_pesquisa.Inicia(
        [this, caminho = m_conexao.Caminho(), filtro, usuario, hoje = DataHoje(), peloBotao,
         ultimaCompra](ui::TrabalhoMaisRecente::Execucao& execucao) {
            // The job opens its own Conexao on the same path instead of using the screen's
            // m_conexao.
            Conexao conexao(caminho);
            const std::size_t total = ConsultaClientesEmBlocos(
                conexao, filtro, usuario, hoje,
                [this, &execucao, peloBotao, ultimaCompra](std::vector<LinhaCliente> linhas) {
                    execucao.Entrega([this, linhas = std::move(linhas), peloBotao, ultimaCompra]() mutable {
                        RecebeClientes(std::move(linhas), peloBotao, ultimaCompra);
                    });
                },
                execucao);
            // The total is handed over after every block, so ConcluiPesquisa runs once the rows
            // are all in the model.
            execucao.Entrega([this, total] { ConcluiPesquisa(total); });
        },
        [this](const std::string& erro) { FalhaPesquisa(erro); });
}

void TfrmConsultaClientes::RecebeClientes(std::vector<LinhaCliente> linhas, bool peloBotao,
                                          bool ultimaCompra) {
    // Blocks after the first are only appended; the selection and focus set by the first block
    // stay as they are.
    if (m_listaDaPesquisa) {
        m_modelo->AcrescentaLinhas(std::move(linhas));
        return;
    }
    // The first rows: the list opens on its first customer as soon as there is something to look at.
    m_listaDaPesquisa = true;
    m_modelo->IniciaCarga(ultimaCompra);
    m_modelo->AcrescentaLinhas(std::move(linhas));
    // Selecting row 0 fires currentRowChanged, which fills the details and notes of the first
    // customer.
    dbgClientes->setCurrentIndex(m_modelo->index(0, 0));
    lbQuantidade->setText(QStringLiteral("Pesquisando..."));
    mmAnotacoes->setReadOnly(false);
    AtualizaBotoes();
    // Only searches from the button or from a request move the focus to the grid; PageDown leaves
    // it in the filters.
    if (peloBotao)
        dbgClientes->setFocus();
}

void TfrmConsultaClientes::ConcluiPesquisa(std::size_t total) {
    unsetCursor();
    // With no rows delivered, FechaLista leaves the screen empty before the message appears.
    if (total == 0) {
        FechaLista();
        ui::MensagemInformacao(this, QStringLiteral("Nenhum cliente encontrado."));
        return;
    }
    // Closing the load is what enables the print button through AtualizaBotoes.
    m_modelo->ConcluiCarga();
    lbQuantidade->setText(QString::number(static_cast<qulonglong>(total)) +
                          QStringLiteral(" Cliente(s) Encontrado(s)."));
    AtualizaBotoes();
    // std::exchange resets the pending title to -1 before sorting, so a title click during the
    // load is applied exactly once.
    if (m_tituloPendente >= 0)
        OrdenaPeloTitulo(std::exchange(m_tituloPendente, -1));
}

void TfrmConsultaClientes::FalhaPesquisa(const std::string& erro) {
    unsetCursor();
    // The list is emptied only if blocks had already been shown.
    if (m_listaDaPesquisa)
        FechaLista(); // rows of a search that failed halfway do not answer it
    ui::MensagemErro(this, QString::fromUtf8(erro));
}

// A sort is of the whole result: a title clicked while rows still arrive waits for the last of them.
void TfrmConsultaClientes::OrdenaPeloTitulo(int coluna) {
    // While rows are still arriving, only the last title clicked is kept, and ConcluiPesquisa
    // applies it.
    if (!m_modelo->CargaConcluida()) {
        m_tituloPendente = coluna;
        return;
    }
    // After sorting, the selection returns to the first row.
    m_modelo->OrdenaPorTitulo(coluna);
    if (m_modelo->rowCount() > 0)
        dbgClientes->setCurrentIndex(m_modelo->index(0, 0));
}

void TfrmConsultaClientes::FechaLista() {
    // The notes prompt comes first, while the model still holds the customer whose notes are being
    // edited.
    SalvaAnotacoesPendentes();
    // A search still running no longer answers the filters.
    m_pesquisa.Cancela();
    unsetCursor();
    m_listaDaPesquisa = false;
    m_tituloPendente = -1;
    // The model is reset only when it holds rows or a load is still open; an empty, finished model
    // is left as it is.
    if (m_modelo->LinhasRecebidas() > 0 || !m_modelo->CargaConcluida())
        m_modelo->DefineLinhas({});
    lbQuantidade->clear();
    // The clear is wrapped in CarregandoDados so that emptying the editor does not mark the notes
    // as changed.
    CarregandoDados = true;
    mmAnotacoes->clear();
    CarregandoDados = false;
    mmAnotacoes->setReadOnly(true);
    btSalvarObservacoes->setEnabled(false);
    for (auto& [coluna, rotulo] : Detalhes)
        rotulo->clear();
    AtualizaBotoes();
}

std::optional<LinhaCliente> TfrmConsultaClientes::ClienteAtual() const {
    const QModelIndex atual = dbgClientes->currentIndex();
    // Returns a copy of the current row, or nothing when there is no valid current index or it
    // lies past the model's rows.
    if (!atual.isValid() || atual.row() >= m_modelo->rowCount())
        return std::nullopt;
    return m_modelo->Linha(atual.row());
}

void TfrmConsultaClientes::MudouLinha() {
    const auto cliente = ClienteAtual();
    // When a reload brings back the customer whose notes are being typed, the notes are kept and
    // only the buttons are refreshed.
    if (cliente && cliente->CODIGO == m_clienteAnotacoes && m_anotacoesAlteradas) {
        AtualizaBotoes(); // the same customer again (a list reloaded): the notes being typed stay
        return;
    }
    // m_clienteAnotacoes still names the previous customer here, so any unsaved notes are offered
    // under that customer before the new ones load.
    SalvaAnotacoesPendentes();
    for (auto& [coluna, rotulo] : Detalhes)
        rotulo->setText(cliente ? Q(Detalhe(*cliente, coluna)) : QString());
    CarregandoDados = true;
    try {
        // If reading the notes fails, the editor is emptied and the error is shown, and the row
        // change still completes.
        mmAnotacoes->setPlainText(cliente ? Q(LeAnotacoesCliente(m_conexao, cliente->CODIGO)) : QString());
    } catch (const std::exception& erro) {
        mmAnotacoes->clear();
        ui::MensagemErro(this, QString::fromUtf8(erro.what()));
    }
    CarregandoDados = false;
    // Remembers whose notes the editor holds; it is empty when there is no current row, which
    // turns SalvaAnotacoesPendentes into a no-op.
    m_clienteAnotacoes = cliente ? cliente->CODIGO : std::string();
    m_anotacoesAlteradas = false;
    btSalvarObservacoes->setEnabled(false);
    AtualizaBotoes();
}

void TfrmConsultaClientes::SalvaAnotacoesPendentes() {
    if (!m_anotacoesAlteradas || m_clienteAnotacoes.empty())
        return;
    // Cleared first: the question's own window must not ask it again.
    m_anotacoesAlteradas = false;
    btSalvarObservacoes->setEnabled(false);
    const std::string cliente = m_clienteAnotacoes;
    // On "no", the changes are dropped. On a failed save, only the error is shown, and the flag
    // stays cleared.
    if (!ui::Confirma(this, QStringLiteral("As observações do cliente ") + Q(cliente) +
                                QStringLiteral(" foram alteradas e não foram salvas. Deseja salvá-las?")))
        return;
    try {
        GravaAnotacoesCliente(m_conexao, cliente, S(mmAnotacoes->toPlainText()));
    } catch (const std::exception& erro) {
        ui::MensagemErro(this, QString::fromUtf8(erro.what()));
    }
}

void TfrmConsultaClientes::AtualizaBotoes() {
    const bool comLinhas = m_modelo->rowCount() > 0;
    const auto cliente = ClienteAtual();
    // These buttons only need a row to exist; the documents button needs a current customer whose
    // DOCUMENTOS is above 0, so a count of 0 disables it.
    for (QPushButton* b : {btStatusPedidos, btAdicionarPedido, btGrafico, btAgendar, btConversoes})
        b->setEnabled(comLinhas);
    btListaClientes->setEnabled(comLinhas && m_modelo->CargaConcluida()); // the list prints every row
    btDocumentos->setEnabled(cliente && cliente->DOCUMENTOS > 0);
    sbInfoCliente->setEnabled(cliente.has_value());
}

void TfrmConsultaClientes::SalvaObservacoes() {
    // The notes are saved to the current row's customer. The flag and button are cleared only on
    // success, so a failure leaves the button enabled.
    const auto cliente = ClienteAtual();
    if (!cliente)
        return;
    try {
        GravaAnotacoesCliente(m_conexao, cliente->CODIGO, S(mmAnotacoes->toPlainText()));
        m_anotacoesAlteradas = false;
        btSalvarObservacoes->setEnabled(false);
    } catch (const std::exception& erro) {
        ui::MensagemErro(this, QString::fromUtf8(erro.what()));
    }
}

void TfrmConsultaClientes::AbreDocumentos() {
    const auto cliente = ClienteAtual();
    if (!cliente)
        return;
    try {
        // A modal window given the code and e-mail of the current row; errors from building or
        // running it are shown here.
        TfrmConsultaDocumentos janela(m_conexao, m_sessao, cliente->CODIGO, this);
        janela.Email = cliente->EMAIL;
        janela.exec();
    } catch (const std::exception& erro) {
        ui::MensagemErro(this, QString::fromUtf8(erro.what()));
    }
}

void TfrmConsultaClientes::AbreInfoCliente() {
    const auto cliente = ClienteAtual();
    if (!cliente)
        return;
    try {
        TfrmInfoCliente janela(m_conexao, cliente->CODIGO, this);
        // Opens just below the info button, aligned with its left edge.
        janela.move(sbInfoCliente->mapToGlobal(QPoint(0, sbInfoCliente->height())));
        janela.exec();
    } catch (const std::exception& erro) {
        ui::MensagemErro(this, QString::fromUtf8(erro.what()));
    }
}

void TfrmConsultaClientes::AbreTelaDoCliente(const std::function<PedidoTela(const LinhaCliente&)>& pedido) {
    const auto cliente = ClienteAtual();
    if (!cliente)
        return;
    const PedidoTela pedidoCliente = pedido(*cliente);
    // The registry is checked by the class of the built request, so a screen not yet registered
    // shows the "coming soon" message instead.
    if (!RegistroTelas::Instancia().Registrada(ClasseDoPedido(pedidoCliente))) {
        ui::MensagemInformacao(this, QString::fromUtf8(kEmBreve));
        return;
    }
    RegistroTelas::Instancia().Abre(pedidoCliente);
}

void TfrmConsultaClientes::ImprimeLista() {
    // Prints only a finished, non-empty list, matching the button state set in AtualizaBotoes.
    if (m_modelo->rowCount() == 0 || !m_modelo->CargaConcluida())
        return;
    // MostraTodas runs before rowCount is read, and the rows are copied in the model's current
    // order, so a sort is kept in the report.
    m_modelo->MostraTodas();
    std::vector<LinhaCliente> linhas;
    linhas.reserve(static_cast<std::size_t>(m_modelo->rowCount()));
    for (int linha = 0; linha < m_modelo->rowCount(); ++linha)
        linhas.push_back(m_modelo->Linha(linha));
    // The report is built from the copied rows and the session, and the preview receives the
    // session's PDF folder.
    MostraRelatorio(RelatorioClienteResumido(linhas, m_sessao), this, Q(m_sessao.PastaPdf));
}

} // namespace sisrep
