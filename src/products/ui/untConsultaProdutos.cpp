#include "products/ui/untConsultaProdutos.h"

#include "app/SessaoSistema.h"
#include "common/Erro.h"
#include "common/ImagensProduto.h"
#include "common/ui/Dialogos.h"
#include "common/ui/EstiloAplicacao.h"
#include "common/ui/ImagemProduto.h"
#include "database/Conexao.h"
#include "products/ErroDataInvalida.h"
#include "products/FornecedoresProduto.h"
#include "products/ListaProdutos.h"
#include "products/OpcoesFiltroProdutos.h"
#include "products/OpcoesListaProdutos.h"
#include "products/ui/ModeloProdutos.h"
#include "products/ui/RelatoriosListaProdutos.h"
#include "products/ui/untComponentesKits.h"
#include "products/ui/untFornecedoresProduto.h"
#include "products/ui/untTipoLista.h"
#include "reports/ExportacaoRelatorio.h"
#include "reports/PreVisualizacaoRelatorio.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <malloc.h>

namespace sisrep {

namespace {

constexpr const char* kEmBreve = "Disponível em breve";
constexpr const char* kCorRotuloFiltro = "background: rgb(241,241,248); color: black; padding: 1px 3px;";
constexpr const char* kCorDetalhe =
    "background: white; color: black; padding: 1px 3px; border: 1px solid rgb(220,220,228);";
constexpr const char* kCorVermelha =
    "background: rgb(255,0,0); color: white; padding: 1px 3px; font-weight: bold;";
constexpr const char* kCorVerde =
    "background: rgb(0,128,0); color: white; padding: 1px 3px; font-weight: bold;";

QString Q(const std::string& texto) {
    return QString::fromStdString(texto);
}

// The wait cursor while a search or a list works, restored on any way out.
class CursorEspera {
public:
    CursorEspera() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CursorEspera() { QApplication::restoreOverrideCursor(); }
    CursorEspera(const CursorEspera&) = delete;
    CursorEspera& operator=(const CursorEspera&) = delete;
};

// Hands the freed heap back to the system after a large result.
void LiberaMemoria() {
    malloc_trim(0);
}

ConfiguracaoPrecos Configuracao(Conexao& conexao, const TSessaoSistema& sessao) {
    DadosFiscaisEmpresa empresa;
    try {
        empresa = ConsultaProdutos::LeDadosFiscaisEmpresa(conexao);
    } catch (const std::exception&) {
        // Without the company row the ST at home is simply not known.
    }
    return ConfiguracaoPrecosDaSessao(sessao, empresa);
}

QLabel* RotuloFiltro(const QString& texto, QWidget* pai) {
    auto* rotulo = new QLabel(texto, pai);
    rotulo->setStyleSheet(QString::fromUtf8(kCorRotuloFiltro));
    return rotulo;
}

bool DataPreenchida(const QLineEdit* campo) {
    return campo->displayText() != QString::fromUtf8(kDataVaziaMascara);
}

} // namespace

TfrmConsultaProdutos::TfrmConsultaProdutos(Conexao& conexao, TSessaoSistema& sessao, QWidget* pai)
    : TfrmConsultaProdutos(conexao, sessao, Variante::Geral, pai) {}

TfrmConsultaProdutos::TfrmConsultaProdutos(Conexao& conexao, TSessaoSistema& sessao, Variante variante,
                                           QWidget* pai)
    : TelaEmbutida(pai), m_conexao(conexao), m_sessao(sessao), m_variante(variante),
      m_consulta(conexao, Configuracao(conexao, sessao)) {
    setObjectName(QStringLiteral("frmConsultaProdutos"));
    try {
        m_uf = UfUsuario(conexao);
    } catch (const std::exception&) {
        m_uf.clear();
    }
    Perfil().UF = m_uf;
    MontaTela();
    if (m_variante == Variante::Promocao) {
        m_chbPromocao->setChecked(true);
        m_chbPromocao->setEnabled(false);
    } else if (m_variante == Variante::Lancamentos) {
        m_chbLancamento->setChecked(true);
        m_chbLancamento->setEnabled(false);
    }
    FechaResultado();
}

TfrmConsultaProdutos::~TfrmConsultaProdutos() = default;

TfrmConsultaPromocao::TfrmConsultaPromocao(Conexao& conexao, TSessaoSistema& sessao, QWidget* pai)
    : TfrmConsultaProdutos(conexao, sessao, Variante::Promocao, pai) {
    setObjectName(QStringLiteral("frmConsultaPromocao"));
}

TfrmConsultaLancamentos::TfrmConsultaLancamentos(Conexao& conexao, TSessaoSistema& sessao, QWidget* pai)
    : TfrmConsultaProdutos(conexao, sessao, Variante::Lancamentos, pai) {
    setObjectName(QStringLiteral("frmConsultaLancamentos"));
}

// ---------------------------------------------------------------------------------------------
// Building the screen

void TfrmConsultaProdutos::MontaTela() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(4);
    layout->addWidget(MontaFiltros());

    m_modelo = new ModeloProdutos(false, this);
    m_proxy = new QSortFilterProxyModel(this);
    m_proxy->setSourceModel(m_modelo);
    m_dbgProdutos = new QTableView(this);
    m_dbgProdutos->setObjectName(QStringLiteral("dbgProdutos"));
    ConfiguraGrade(m_dbgProdutos, m_proxy);
    connect(m_dbgProdutos->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TfrmConsultaProdutos::AtualizaLinha);

    m_modeloSimilar = new ModeloProdutos(true, this);
    m_proxySimilar = new QSortFilterProxyModel(this);
    m_proxySimilar->setSourceModel(m_modeloSimilar);
    m_dbgSimilar = new QTableView(this);
    m_dbgSimilar->setObjectName(QStringLiteral("dbgSimilar"));
    ConfiguraGrade(m_dbgSimilar, m_proxySimilar);
    connect(m_dbgSimilar, &QTableView::doubleClicked, this, &TfrmConsultaProdutos::PesquisaSimilar);

    m_lbProdutosEncontrados = new QLabel(this);
    m_lbProdutosEncontrados->setObjectName(QStringLiteral("lbProdutosEncontrados"));
    QFont negrito = m_lbProdutosEncontrados->font();
    negrito.setBold(true);
    m_lbProdutosEncontrados->setFont(negrito);
    auto* rotuloSimilar = new QLabel(QStringLiteral("Produtos similares"), this);
    rotuloSimilar->setFont(negrito);

    auto* resultado = new QWidget(this);
    auto* layoutResultado = new QVBoxLayout(resultado);
    layoutResultado->setContentsMargins(0, 0, 0, 0);
    auto* divisor = new QSplitter(Qt::Vertical, resultado);
    auto* similar = new QWidget(divisor);
    auto* layoutSimilar = new QVBoxLayout(similar);
    layoutSimilar->setContentsMargins(0, 0, 0, 0);
    layoutSimilar->addWidget(rotuloSimilar);
    layoutSimilar->addWidget(m_dbgSimilar);
    divisor->addWidget(m_dbgProdutos);
    divisor->addWidget(similar);
    divisor->setStretchFactor(0, 3);
    divisor->setStretchFactor(1, 1);
    layoutResultado->addWidget(divisor, 1);
    layoutResultado->addWidget(m_lbProdutosEncontrados);

    auto* centro = new QSplitter(Qt::Horizontal, this);
    centro->addWidget(resultado);
    centro->addWidget(MontaDetalhe());
    centro->setStretchFactor(0, 3);
    centro->setStretchFactor(1, 1);
    layout->addWidget(centro, 1);
    layout->addWidget(MontaBotoes());

    for (QWidget* filtro : m_filtros)
        filtro->installEventFilter(this);
    m_dbgProdutos->installEventFilter(this);
    m_dbgSimilar->installEventFilter(this);
}

QWidget* TfrmConsultaProdutos::MontaFiltros() {
    auto* painel = new QGroupBox(this);
    painel->setObjectName(QStringLiteral("pnFiltros"));
    auto* grade = new QGridLayout(painel);
    grade->setContentsMargins(6, 6, 6, 6);
    grade->setHorizontalSpacing(6);
    grade->setVerticalSpacing(4);

    const auto edicao = [this, painel](const char* nome, int tamanho) {
        auto* campo = new QLineEdit(painel);
        campo->setObjectName(QString::fromUtf8(nome));
        campo->setMaxLength(tamanho);
        ui::Maiusculas(campo);
        ui::EnterProprio(campo); // Enter in a filled filter runs the search
        connect(campo, &QLineEdit::textChanged, this, &TfrmConsultaProdutos::MudancaFiltro);
        m_filtros.push_back(campo);
        return campo;
    };
    const auto combo = [this, painel](const char* nome) {
        auto* caixa = new QComboBox(painel);
        caixa->setObjectName(QString::fromUtf8(nome));
        caixa->addItem(QString());
        connect(caixa, &QComboBox::currentIndexChanged, this, &TfrmConsultaProdutos::MudancaFiltro);
        m_filtros.push_back(caixa);
        return caixa;
    };
    const auto marca = [this, painel](const char* nome, const QString& texto) {
        auto* caixa = new QCheckBox(texto, painel);
        caixa->setObjectName(QString::fromUtf8(nome));
        connect(caixa, &QCheckBox::toggled, this, &TfrmConsultaProdutos::MudancaFiltro);
        m_filtros.push_back(caixa);
        return caixa;
    };
    const auto campoData = [&edicao](const char* nome) {
        QLineEdit* campo = edicao(nome, 10);
        campo->setInputMask(QStringLiteral("99/99/9999; "));
        campo->setFixedWidth(90);
        return campo;
    };

    m_edCodigo = edicao("edCodigo", m_sessao.TamanhoCodigoProduto > 0 ? m_sessao.TamanhoCodigoProduto : 20);
    m_edOriginal = edicao("edOriginal", 30);
    m_edDescricao = edicao("edDescricao", 100);
    m_edMontadora = edicao("edMontadora", 20);
    m_cbGrupo = combo("cbGrupo");
    m_cbFornecedor = combo("cbFornecedor");
    m_edIdFornecedor = edicao("edIdFornecedor", 20);
    m_edConversao = edicao("edConversao", 60);
    m_edCodConversao = edicao("edCodConversao", 20);
    m_cbOferta = combo("cbOferta");
    m_cbUF = combo("cbUF");
    m_cbUF->setMinimumContentsLength(3);
    connect(m_cbUF, &QComboBox::activated, this, &TfrmConsultaProdutos::SelecionaUF);
    m_meDataInicio = campoData("meDataInicio");
    m_meDataFim = campoData("meDataFim");
    m_chbLancamento = marca("chbLancamento", QStringLiteral("Lançamento"));
    m_chbPromocao = marca("chbPromocao", QStringLiteral("Promoção"));
    m_chbCatalogo = marca("chbCatalogo", QStringLiteral("Catálogo"));
    m_chbDisponivel = marca("chbDisponivel", QStringLiteral("Disponível"));
    m_chbIgnorarForaLinha = marca("chbIgnorarForaLinha", QStringLiteral("Ignorar fora de linha"));
    m_chbSemST = marca("chbSemST", QStringLiteral("Sem ST"));

    const auto calendario = [this, painel](QLineEdit* campo) {
        auto* botao = new QToolButton(painel);
        botao->setText(QStringLiteral("…"));
        botao->setToolTip(QStringLiteral("Calendário"));
        botao->setFocusPolicy(Qt::NoFocus);
        connect(botao, &QToolButton::clicked, this, [this, campo] { SelecionaData(campo); });
        return botao;
    };

    grade->addWidget(RotuloFiltro(QStringLiteral("Código:"), painel), 0, 0);
    grade->addWidget(m_edCodigo, 0, 1);
    grade->addWidget(RotuloFiltro(QStringLiteral("Referência:"), painel), 0, 2);
    grade->addWidget(m_edOriginal, 0, 3);
    grade->addWidget(RotuloFiltro(QStringLiteral("Produto"), painel), 0, 4);
    grade->addWidget(m_edDescricao, 0, 5, 1, 3);

    grade->addWidget(RotuloFiltro(QStringLiteral("Montadora:"), painel), 1, 0);
    grade->addWidget(m_edMontadora, 1, 1);
    grade->addWidget(RotuloFiltro(QStringLiteral("Grupo:"), painel), 1, 2);
    grade->addWidget(m_cbGrupo, 1, 3);
    grade->addWidget(RotuloFiltro(QStringLiteral("Fornecedor:"), painel), 1, 4);
    grade->addWidget(m_cbFornecedor, 1, 5);
    grade->addWidget(RotuloFiltro(QStringLiteral("Cod. Fornecedor:"), painel), 1, 6);
    grade->addWidget(m_edIdFornecedor, 1, 7);

    grade->addWidget(RotuloFiltro(QStringLiteral("Conversão:"), painel), 2, 0);
    grade->addWidget(m_edConversao, 2, 1);
    grade->addWidget(RotuloFiltro(QStringLiteral("Cód. Conversão:"), painel), 2, 2);
    grade->addWidget(m_edCodConversao, 2, 3);
    grade->addWidget(RotuloFiltro(QStringLiteral("Oferta:"), painel), 2, 4);
    grade->addWidget(m_cbOferta, 2, 5);
    grade->addWidget(RotuloFiltro(QStringLiteral("UF:"), painel), 2, 6);
    grade->addWidget(m_cbUF, 2, 7);

    auto* datas = new QHBoxLayout;
    datas->addWidget(m_meDataInicio);
    datas->addWidget(calendario(m_meDataInicio));
    datas->addWidget(new QLabel(QStringLiteral("a"), painel));
    datas->addWidget(m_meDataFim);
    datas->addWidget(calendario(m_meDataFim));
    datas->addStretch(1);
    grade->addWidget(RotuloFiltro(QStringLiteral("Lançamento de:"), painel), 3, 0);
    grade->addLayout(datas, 3, 1, 1, 3);
    auto* marcas = new QHBoxLayout;
    for (QCheckBox* caixa :
         {m_chbLancamento, m_chbPromocao, m_chbCatalogo, m_chbDisponivel, m_chbIgnorarForaLinha, m_chbSemST})
        marcas->addWidget(caixa);
    marcas->addStretch(1);
    grade->addLayout(marcas, 3, 4, 1, 4);

    m_btPesquisar = new QPushButton(QStringLiteral("&Pesquisar"), painel);
    m_btPesquisar->setObjectName(QStringLiteral("btPesquisar"));
    m_btLimpar = new QPushButton(QStringLiteral("&Limpar"), painel);
    m_btLimpar->setObjectName(QStringLiteral("btLimpar"));
    m_btFechar = new QPushButton(QStringLiteral("&Fechar"), painel);
    m_btFechar->setObjectName(QStringLiteral("btFechar"));
    connect(m_btPesquisar, &QPushButton::clicked, this, &TfrmConsultaProdutos::Pesquisa);
    connect(m_btLimpar, &QPushButton::clicked, this, &TfrmConsultaProdutos::Limpa);
    connect(m_btFechar, &QPushButton::clicked, this, [this] { Fecha(); });
    auto* botoes = new QVBoxLayout;
    botoes->addWidget(m_btPesquisar);
    botoes->addWidget(m_btLimpar);
    botoes->addWidget(m_btFechar);
    botoes->addStretch(1);
    grade->addLayout(botoes, 0, 8, 4, 1);
    grade->setColumnStretch(1, 2);
    grade->setColumnStretch(3, 2);
    grade->setColumnStretch(5, 3);
    grade->setColumnStretch(7, 1);
    for (QPushButton* botao : {m_btPesquisar, m_btLimpar, m_btFechar})
        m_filtros.push_back(botao);
    return painel;
}

QWidget* TfrmConsultaProdutos::MontaDetalhe() {
    auto* painel = new QWidget(this);
    painel->setObjectName(QStringLiteral("pnDetalhe"));
    auto* layout = new QVBoxLayout(painel);
    layout->setContentsMargins(0, 0, 0, 0);

    m_imgProduto = new QLabel(painel);
    m_imgProduto->setObjectName(QStringLiteral("imgProduto"));
    m_imgProduto->setAlignment(Qt::AlignCenter);
    m_imgProduto->setMinimumSize(240, 200);
    m_imgProduto->setStyleSheet(QStringLiteral("background: white; border: 1px solid rgb(220,220,228);"));
    m_imgPromocao = new QLabel(QStringLiteral("PROMOÇÃO"), m_imgProduto);
    m_imgPromocao->setObjectName(QStringLiteral("imgPromocao"));
    m_imgPromocao->setStyleSheet(QString::fromUtf8(kCorVerde));
    m_imgPromocao->move(4, 4);
    m_imgPromocao->hide();
    m_tbAnterior = new QToolButton(painel);
    m_tbAnterior->setObjectName(QStringLiteral("tbAnterior"));
    m_tbAnterior->setArrowType(Qt::LeftArrow);
    m_tbAnterior->setToolTip(QStringLiteral("Imagem anterior"));
    m_tbProximo = new QToolButton(painel);
    m_tbProximo->setObjectName(QStringLiteral("tbProximo"));
    m_tbProximo->setArrowType(Qt::RightArrow);
    m_tbProximo->setToolTip(QStringLiteral("Próxima imagem"));
    connect(m_tbAnterior, &QToolButton::clicked, this, [this] { AvancaImagem(-1); });
    connect(m_tbProximo, &QToolButton::clicked, this, [this] { AvancaImagem(1); });
    auto* setas = new QHBoxLayout;
    setas->addStretch(1);
    setas->addWidget(m_tbAnterior);
    setas->addWidget(m_tbProximo);
    setas->addStretch(1);
    layout->addWidget(m_imgProduto, 1);
    layout->addLayout(setas);

    auto* campos = new QGridLayout;
    campos->setVerticalSpacing(2);
    int linha = 0;
    const auto campo = [this, painel, campos, &linha](const char* nome, const QString& legenda,
                                                      std::function<QString(const LinhaProduto&)> valor) {
        auto* rotulo = new QLabel(legenda, painel);
        auto* dado = new QLabel(painel);
        dado->setObjectName(QString::fromUtf8(nome));
        dado->setStyleSheet(QString::fromUtf8(kCorDetalhe));
        dado->setTextInteractionFlags(Qt::NoTextInteraction);
        dado->setToolTip(QStringLiteral("Duplo clique copia o texto"));
        dado->installEventFilter(this);
        campos->addWidget(rotulo, linha, 0);
        campos->addWidget(dado, linha, 1);
        ++linha;
        m_detalhe.emplace_back(dado, std::move(valor));
        return dado;
    };
    campo("lbCodigo", QStringLiteral("Código:"), [](const LinhaProduto& l) { return Q(l.CODIGO); });
    campo("lbDescricao", QStringLiteral("Descrição:"), [](const LinhaProduto& l) { return Q(l.DESCRICAO); });
    QLabel* aplicacao = campo("lbAplicacao", QStringLiteral("Aplicação:"),
                              [](const LinhaProduto& l) { return Q(l.APLICACAO); });
    aplicacao->setWordWrap(true);
    campo("lbOrignal", QStringLiteral("Referência:"), [](const LinhaProduto& l) { return Q(l.ORIGINAL); });
    campo("lbGrupo", QStringLiteral("Grupo:"), [](const LinhaProduto& l) { return Q(l.GRUPO); });
    campo("lbFornecedor", QStringLiteral("Fornecedor:"),
          [](const LinhaProduto& l) { return Q(l.FORNECEDOR); });
    campo("lbCodFornecedor", QStringLiteral("Cod. Fornecedor:"),
          [](const LinhaProduto& l) { return Q(l.IDFORNECEDOR); });
    campo("lbUnidade", QStringLiteral("Unidade:"), [](const LinhaProduto& l) { return Q(l.UNIDADE); });
    campo("lbEmbalagem", QStringLiteral("Embalagem:"),
          [](const LinhaProduto& l) { return QuantidadeTexto(l.EMBALAGEM); });
    m_lbEstoque =
        campo("lbEstoque", QStringLiteral("Estoque:"), [](const LinhaProduto& l) { return Q(l.InfEstoque); });
    campo("lbLancamento", QStringLiteral("Lançamento:"),
          [](const LinhaProduto& l) { return Q(l.DATA_LANCAMENTO); });
    campo("lbPaginaCatalogo", QStringLiteral("Pág. Catálogo:"),
          [](const LinhaProduto& l) { return Q(l.PAGINA); });
    m_lbPrecoLiquido = campo("lbPrecoLiquido", QStringLiteral("Preço Bruto:"),
                             [](const LinhaProduto& l) { return Q(PrecoCatalogo(l.PRECO)); });
    m_lbPromocao = campo("lbPromocao", QStringLiteral("Promoção:"),
                         [](const LinhaProduto& l) { return Q(PrecoCatalogo(l.LiquidoPromocao)); });
    m_lbImposto = campo("lbImposto", QStringLiteral("C/ Imposto:"),
                        [](const LinhaProduto& l) { return Q(PrecoCatalogo(l.LiquidoST)); });
    for (QLabel* preco : {m_lbPrecoLiquido, m_lbPromocao, m_lbImposto}) {
        preco->setCursor(Qt::PointingHandCursor);
        preco->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    campos->setColumnStretch(1, 1);
    layout->addLayout(campos);
    return painel;
}

QWidget* TfrmConsultaProdutos::MontaBotoes() {
    auto* painel = new QWidget(this);
    auto* layout = new QHBoxLayout(painel);
    layout->setContentsMargins(0, 0, 0, 0);
    const auto botao = [this, painel, layout](const char* nome, const QString& legenda,
                                              std::function<void()> acao) {
        auto* b = new QPushButton(legenda, painel);
        b->setObjectName(QString::fromUtf8(nome));
        connect(b, &QPushButton::clicked, this, std::move(acao));
        layout->addWidget(b);
        m_botoesLinha.push_back(b);
        m_filtros.push_back(b);
        return b;
    };
    botao("btLista", QStringLiteral("&Lista de Preços"), [this] { ListaPrecos(false); });
    botao("btListaDescricao", QStringLiteral("Lista com descrição"), [this] { ListaPrecos(true); });
    botao("btListaComFotos", QStringLiteral("Lista &com Fotos"), [this] { ListaComFotos(); });
    m_btEmail = botao("btEmail", QStringLiteral("En&viar E-mail"), [this] { EnviaEmail(); });
    m_btPedido = botao("btPedido", QStringLiteral("&Adicionar Pedido"), [this] { AdicionaPedido(); });
    m_btPrecos = botao("btPrecos", QStringLiteral("P&reços"), [this] { Precos(); });
    botao("btFornecedores", QStringLiteral("F&ornecedores"), [this] { Fornecedores(); });
    botao("btEstrutura", QStringLiteral("Estrutura Kit"), [this] { EstruturaKit(); });
    layout->addStretch(1);
    return painel;
}

void TfrmConsultaProdutos::ConfiguraGrade(QTableView* grade, QSortFilterProxyModel* proxy) {
    proxy->setSortRole(ModeloProdutos::PapelOrdem);
    grade->setModel(proxy);
    grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    grade->setSelectionMode(QAbstractItemView::SingleSelection);
    grade->setAlternatingRowColors(true);
    grade->setWordWrap(false);
    grade->verticalHeader()->hide();
    grade->verticalHeader()->setDefaultSectionSize(20);
    grade->horizontalHeader()->setSectionsClickable(true);
    grade->horizontalHeader()->setHighlightSections(false);
    const int larguras[ModeloProdutos::QuantidadeColunas] = {110, 260, 45,  45,  110, 95,  95, 150, 140,
                                                             120, 90,  150, 120, 85,  100, 95, 110, 24};
    for (int coluna = 0; coluna < ModeloProdutos::QuantidadeColunas; ++coluna)
        grade->setColumnWidth(coluna, larguras[coluna]);
    grade->setColumnHidden(ModeloProdutos::NEGOCIADO, true);
    // A click on a title sorts ascending; the net price keeps the order it has.
    connect(grade->horizontalHeader(), &QHeaderView::sectionClicked, this, [grade, proxy](int coluna) {
        if (coluna == ModeloProdutos::Liquido)
            return;
        proxy->sort(coluna, Qt::AscendingOrder);
        grade->horizontalHeader()->setSortIndicatorShown(true);
        grade->horizontalHeader()->setSortIndicator(coluna, Qt::AscendingOrder);
        if (grade->currentIndex().isValid())
            grade->scrollTo(grade->currentIndex());
    });
}

void TfrmConsultaProdutos::DefineAcoes(AcoesCatalogo acoes) {
    m_acoes = std::move(acoes);
    m_btPedido->setToolTip(m_acoes.adicionaPedido ? QString() : QString::fromUtf8(kEmBreve));
    m_btPrecos->setToolTip(m_acoes.precos ? QString() : QString::fromUtf8(kEmBreve));
    AtualizaBotoes();
}

// ---------------------------------------------------------------------------------------------
// First show, filters and search

void TfrmConsultaProdutos::showEvent(QShowEvent* evento) {
    TelaEmbutida::showEvent(evento);
    if (!m_mostrada) {
        m_mostrada = true;
        PrimeiraExibicao();
    }
}

void TfrmConsultaProdutos::PrimeiraExibicao() {
    OpcoesFiltroProdutos opcoes;
    try {
        opcoes = LeOpcoesFiltroProdutos(m_conexao);
    } catch (const ErroSisrep& erro) {
        ui::MensagemErro(this, QString::fromUtf8(erro.what()));
    }
    {
        const QSignalBlocker b1(m_cbGrupo), b2(m_cbFornecedor), b3(m_cbOferta), b4(m_cbUF);
        const QString grupo = m_cbGrupo->currentText();
        for (const std::string& g : opcoes.Grupos)
            m_cbGrupo->addItem(Q(g));
        m_cbGrupo->setCurrentIndex(std::max(0, m_cbGrupo->findText(grupo)));
        for (const std::string& f : opcoes.Fornecedores)
            m_cbFornecedor->addItem(Q(f));
        for (const OfertaFiltro& o : opcoes.Ofertas)
            m_cbOferta->addItem(Q(o.TITULO), QVariant::fromValue<qlonglong>(o.ID));
        for (const std::string& e : opcoes.Estados)
            m_cbUF->addItem(Q(e));
        m_cbUF->setCurrentIndex(std::max(0, m_cbUF->findText(Q(m_uf))));
    }
    // The state shown in the box gives its state discount from the start, as choosing it would.
    if (m_cbUF->isEnabled())
        Perfil().AdicionalEstado =
            ConsultaProdutos::DescontoEstado(m_conexao, m_cbUF->currentText().toStdString());
    m_nomeRelatorio = Q(NomeRelatorioCatalogo(m_chbPromocao->isChecked(), m_chbLancamento->isChecked()));
    if (!m_resultadoAberto)
        ui::MostraImagem(Q(m_sessao.PastaImagens + kImagemFundoProduto + m_sessao.ExtensaoImagem),
                         m_imgProduto);
    m_edCodigo->setFocus();
    if (m_chbPromocao->isChecked() || m_chbLancamento->isChecked())
        QTimer::singleShot(0, this, &TfrmConsultaProdutos::Pesquisa);
}

FiltroProdutos TfrmConsultaProdutos::Filtro() const {
    FiltroProdutos f;
    f.BuscaPropaganda = m_buscaPropaganda;
    f.Codigo = m_edCodigo->text().toStdString();
    f.Original = m_edOriginal->text().toStdString();
    f.Descricao = m_edDescricao->text().toStdString();
    f.Montadora = m_edMontadora->text().toStdString();
    f.Grupo = m_cbGrupo->currentIndex() > 0 ? m_cbGrupo->currentText().toStdString() : std::string();
    f.Fornecedor =
        m_cbFornecedor->currentIndex() > 0 ? m_cbFornecedor->currentText().toStdString() : std::string();
    f.IdFornecedor = m_edIdFornecedor->text().toStdString();
    f.Conversao = m_edConversao->text().toStdString();
    f.CodConversao = m_edCodConversao->text().toStdString();
    if (m_cbOferta->currentIndex() > 0)
        f.Oferta = m_cbOferta->currentData().toLongLong();
    f.Lancamento = m_chbLancamento->isChecked();
    f.Promocao = m_chbPromocao->isChecked();
    f.Catalogo = m_chbCatalogo->isChecked();
    f.Disponivel = m_chbDisponivel->isChecked();
    f.IgnorarForaLinha = m_chbIgnorarForaLinha->isChecked();
    f.SemST = m_chbSemST->isChecked();
    f.DataInicio = m_meDataInicio->displayText().toStdString();
    f.DataFim = m_meDataFim->displayText().toStdString();
    f.UF = m_cbUF->currentText().toStdString();
    return f;
}

void TfrmConsultaProdutos::Pesquisa() {
    if (!m_btPesquisar->isEnabled())
        return;
    m_btPesquisar->setEnabled(false);
    const FiltroProdutos filtro = Filtro();
    m_buscaPropaganda.clear(); // it serves one search only
    try {
        ResultadoPesquisaProdutos resultado;
        {
            const CursorEspera espera;
            resultado = m_consulta.Pesquisa(filtro);
        }
        if (resultado.LinhasConsulta == 0) {
            m_btPesquisar->setEnabled(true);
            ui::MensagemInformacao(this, QString::fromUtf8(kMensagemNenhumProduto));
            LiberaMemoria();
            return;
        }
        const auto mostrados = static_cast<long long>(resultado.Linhas.size());
        m_proxy->sort(-1);
        m_dbgProdutos->horizontalHeader()->setSortIndicatorShown(false);
        m_modelo->DefineLinhas(std::move(resultado.Linhas));
        m_resultadoAberto = true;
        m_lbProdutosEncontrados->setText(QString::number(mostrados) +
                                         QString::fromUtf8(kSufixoProdutosEncontrados));
        m_lbProdutosEncontrados->show();
        if (m_proxy->rowCount() > 0)
            m_dbgProdutos->setCurrentIndex(m_proxy->index(0, 0));
        AtualizaLinha();
        m_dbgProdutos->setFocus();
        m_limpandoDados = true;
        m_edCodigo->clear();
        m_limpandoDados = false;
    } catch (const ErroDataInvalida& erro) {
        m_btPesquisar->setEnabled(true);
        ui::MensagemErro(this, QString::fromUtf8(erro.what()));
        (erro.Campo() == CampoData::Inicio ? m_meDataInicio : m_meDataFim)->setFocus();
        return;
    } catch (const std::exception& erro) {
        // A failed query leaves the result and the filters as they were, and says why.
        m_btPesquisar->setEnabled(true);
        ui::MensagemErro(this, QString::fromUtf8(erro.what()));
        return;
    }
    m_btPesquisar->setEnabled(true);
    LiberaMemoria();
}

void TfrmConsultaProdutos::Limpa() {
    for (QWidget* filtro : m_filtros) {
        if (auto* campo = qobject_cast<QLineEdit*>(filtro))
            campo->clear();
        else if (auto* caixa = qobject_cast<QComboBox*>(filtro))
            caixa->setCurrentIndex(0);
        else if (auto* marca = qobject_cast<QCheckBox*>(filtro); marca && marca->isEnabled())
            marca->setChecked(false); // the locked box of a variant stays as the screen needs it
    }
    if (m_cbUF->isEnabled())
        Perfil().AdicionalEstado = 0; // no state chosen: no state discount either
    m_edCodigo->setFocus();
}

void TfrmConsultaProdutos::MudancaFiltro() {
    if (!m_resultadoAberto || m_limpandoDados)
        return;
    FechaResultado();
    m_imgPromocao->hide();
    m_lbPromocao->setStyleSheet(QString::fromUtf8(kCorDetalhe));
    Perfil().CalculaIPICliente = true;
}

void TfrmConsultaProdutos::FechaResultado() {
    m_resultadoAberto = false;
    m_modelo->Limpa();
    m_modeloSimilar->Limpa();
    m_lbProdutosEncontrados->hide();
    m_imagensProduto.clear();
    m_numeroImagem = 1;
    m_tbAnterior->hide();
    m_tbProximo->hide();
    m_imgPromocao->hide();
    ui::MostraImagem(Q(m_sessao.PastaImagens + kImagemFundoProduto + m_sessao.ExtensaoImagem), m_imgProduto);
    for (auto& [rotulo, valor] : m_detalhe)
        rotulo->clear();
    CoresDetalhe();
    AtualizaBotoes();
}

void TfrmConsultaProdutos::SelecionaUF() {
    MudancaFiltro();
    if (!m_cbUF->isEnabled())
        return;
    try {
        Perfil().AdicionalEstado =
            m_cbUF->currentIndex() <= 0
                ? 0
                : ConsultaProdutos::DescontoEstado(m_conexao, m_cbUF->currentText().toStdString());
    } catch (const ErroSisrep& erro) {
        ui::MensagemErro(this, QString::fromUtf8(erro.what()));
    }
    m_uf = m_cbUF->currentText().toStdString();
    Perfil().UF = m_uf;
}

// ---------------------------------------------------------------------------------------------
// The current row

LinhaProduto TfrmConsultaProdutos::LinhaDoProxy(const QSortFilterProxyModel* proxy, int linha) const {
    const auto* modelo = static_cast<const ModeloProdutos*>(proxy->sourceModel());
    return modelo->Linha(proxy->mapToSource(proxy->index(linha, 0)).row());
}

std::vector<LinhaProduto> TfrmConsultaProdutos::LinhasMostradas() const {
    std::vector<LinhaProduto> linhas;
    linhas.reserve(static_cast<std::size_t>(m_proxy->rowCount()));
    for (int r = 0; r < m_proxy->rowCount(); ++r)
        linhas.push_back(LinhaDoProxy(m_proxy, r));
    return linhas;
}

const LinhaProduto* TfrmConsultaProdutos::LinhaAtual() const {
    const QModelIndex atual = m_dbgProdutos->currentIndex();
    if (!m_resultadoAberto || !atual.isValid())
        return nullptr;
    return &m_modelo->Linha(m_proxy->mapToSource(atual).row());
}

void TfrmConsultaProdutos::CoresDetalhe() {
    const LinhaProduto* linha = LinhaAtual();
    m_lbEstoque->setStyleSheet(QString::fromUtf8(
        linha && (linha->ESTOQUE <= 0 || linha->LIBERADO == "N") ? kCorVermelha : kCorDetalhe));
    const bool promocao = linha && linha->PROMOCAO > 0;
    m_lbPromocao->setStyleSheet(QString::fromUtf8(promocao ? kCorVerde : kCorDetalhe));
    m_imgPromocao->setVisible(promocao);
    if (promocao)
        m_imgPromocao->raise();
}

void TfrmConsultaProdutos::AtualizaLinha() {
    const LinhaProduto* linha = LinhaAtual();
    if (!linha) {
        for (auto& [rotulo, valor] : m_detalhe)
            rotulo->clear();
        m_modeloSimilar->Limpa();
        CoresDetalhe();
        AtualizaBotoes();
        return;
    }
    for (auto& [rotulo, valor] : m_detalhe)
        rotulo->setText(valor(*linha));
    m_detalhe[2].first->setToolTip(Q(linha->DESCRICAO_BUSCA));

    m_imagensProduto = ui::CarregaImagemProduto(Q(m_sessao.PastaImagens), Q(linha->IMAGEM),
                                                QStringLiteral(")"), QStringLiteral(" ("), m_imgProduto);
    m_numeroImagem = 1;
    m_tbAnterior->setEnabled(false);
    m_tbProximo->setEnabled(true);
    m_tbAnterior->setVisible(m_imagensProduto.size() > 1);
    m_tbProximo->setVisible(m_imagensProduto.size() > 1);

    try {
        m_modeloSimilar->DefineLinhas(m_consulta.Similares(*linha, Filtro()));
    } catch (const std::exception&) {
        m_modeloSimilar->Limpa(); // the similar grid is an aid; the product itself stays shown
    }
    CoresDetalhe();
    AtualizaBotoes();
}

void TfrmConsultaProdutos::AvancaImagem(int passo) {
    if (m_imagensProduto.isEmpty())
        return;
    m_numeroImagem = std::clamp(m_numeroImagem + passo, 1, static_cast<int>(m_imagensProduto.size()));
    MostraImagemAtual();
}

void TfrmConsultaProdutos::MostraImagemAtual() {
    const QString nome = m_imagensProduto.at(m_numeroImagem - 1);
    ui::MostraImagem(Q(m_sessao.PastaImagens) + nome, m_imgProduto);
    m_tbAnterior->setEnabled(m_numeroImagem > 1);
    m_tbProximo->setEnabled(m_numeroImagem < m_imagensProduto.size());
}

void TfrmConsultaProdutos::AtualizaBotoes() {
    const bool linha = LinhaAtual() != nullptr;
    for (QPushButton* botao : m_botoesLinha)
        botao->setEnabled(linha);
    m_btPedido->setEnabled(linha && m_acoes.adicionaPedido);
    m_btPrecos->setEnabled(linha && m_acoes.precos);
}

// ---------------------------------------------------------------------------------------------
// Keyboard and mouse

bool TfrmConsultaProdutos::eventFilter(QObject* objeto, QEvent* evento) {
    auto* widget = qobject_cast<QWidget*>(objeto);
    const bool grade = objeto == m_dbgProdutos || objeto == m_dbgSimilar;
    if (evento->type() == QEvent::FocusIn && grade) {
        m_similarSelecionado = objeto == m_dbgSimilar;
    } else if (evento->type() == QEvent::KeyPress && widget) {
        auto* tecla = static_cast<QKeyEvent*>(evento);
        switch (tecla->key()) {
        case Qt::Key_Escape:
            Fecha();
            return true;
        case Qt::Key_PageDown:
            if (grade)
                break;
            Pesquisa();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (grade)
                break;
            if (auto* botao = qobject_cast<QPushButton*>(widget)) {
                botao->click();
                return true;
            }
            if (auto* campo = qobject_cast<QLineEdit*>(widget)) {
                const bool preenchido =
                    campo->inputMask().isEmpty() ? !campo->text().trimmed().isEmpty() : DataPreenchida(campo);
                if (preenchido)
                    Pesquisa();
                else
                    focusNextChild();
                return true;
            }
            if (qobject_cast<QCheckBox*>(widget) || qobject_cast<QComboBox*>(widget)) {
                focusNextChild();
                return true;
            }
            break;
        default:
            break;
        }
    } else if (evento->type() == QEvent::MouseButtonDblClick) {
        if (auto* rotulo = qobject_cast<QLabel*>(widget)) {
            QApplication::clipboard()->setText(rotulo->text());
            if (rotulo == m_lbPrecoLiquido || rotulo == m_lbPromocao || rotulo == m_lbImposto)
                PrecoDigitado(rotulo);
            return true;
        }
    }
    return TelaEmbutida::eventFilter(objeto, evento);
}

bool TfrmConsultaProdutos::FechaTela() {
    MudancaFiltro();
    m_imagensProduto.clear();
    return true;
}

void TfrmConsultaProdutos::DefineFoco() {
    if (m_resultadoAberto)
        m_dbgProdutos->setFocus();
    else
        m_edCodigo->setFocus();
}

void TfrmConsultaProdutos::SelecionaData(QLineEdit* campo) {
    QDialog janela(this);
    janela.setWindowTitle(QStringLiteral("Selecione a data"));
    auto* calendario = new QCalendarWidget(&janela);
    calendario->setGridVisible(true);
    const QDate atual = QDate::fromString(campo->text(), QStringLiteral("dd/MM/yyyy"));
    if (atual.isValid())
        calendario->setSelectedDate(atual);
    auto* layout = new QVBoxLayout(&janela);
    layout->addWidget(calendario);
    connect(calendario, &QCalendarWidget::activated, &janela, &QDialog::accept);
    if (janela.exec() == QDialog::Accepted)
        campo->setText(calendario->selectedDate().toString(QStringLiteral("dd/MM/yyyy")));
    campo->setFocus();
}

void TfrmConsultaProdutos::PesquisaSimilar(const QModelIndex& indice) {
    if (!indice.isValid())
        return;
    const std::string codigo = LinhaDoProxy(m_proxySimilar, indice.row()).CODIGO;
    Limpa();
    m_edCodigo->setText(Q(codigo));
    Pesquisa();
}

// ---------------------------------------------------------------------------------------------
// Actions on the current row

void TfrmConsultaProdutos::AdicionaPedido() {
    std::optional<LinhaProduto> linha;
    if (m_similarSelecionado && m_dbgSimilar->currentIndex().isValid())
        linha = LinhaDoProxy(m_proxySimilar, m_dbgSimilar->currentIndex().row());
    else if (const LinhaProduto* atual = LinhaAtual())
        linha = *atual;
    if (!linha || !m_acoes.adicionaPedido)
        return;
    if (linha->LIBERADO == "N") {
        ui::MensagemErro(this, QStringLiteral("Produto não liberado para venda."));
        return;
    }
    m_acoes.adicionaPedido(*linha);
}

void TfrmConsultaProdutos::Precos() {
    const LinhaProduto* linha = LinhaAtual();
    if (!linha || !m_acoes.precos)
        return;
    m_acoes.precos(*linha);
    m_dbgProdutos->setFocus();
}

void TfrmConsultaProdutos::PrecoDigitado(QLabel*) {
    const LinhaProduto* linha = LinhaAtual();
    if (linha && m_acoes.precoDigitado)
        m_acoes.precoDigitado(*linha);
}

void TfrmConsultaProdutos::Fornecedores() {
    const LinhaProduto* linha = LinhaAtual();
    if (!linha)
        return;
    TfrmFornecedoresProduto janela(m_conexao, Q(linha->CODIGO), Q(linha->DESCRICAO + " " + linha->APLICACAO),
                                   this);
    janela.move(m_dbgProdutos->mapToGlobal(QPoint(20, 20)));
    janela.exec();
    m_dbgProdutos->setFocus();
}

void TfrmConsultaProdutos::EstruturaKit() {
    const LinhaProduto* linha = LinhaAtual();
    if (!linha)
        return;
    try {
        const std::vector<ComponenteKit> componentes = ComponentesKit(m_conexao, linha->CODIGO);
        if (componentes.empty()) {
            ui::MensagemInformacao(this, QStringLiteral("Nenhum componente encontrato"));
        } else {
            TfrmComponentesKits janela(componentes, this);
            janela.move(m_dbgProdutos->mapToGlobal(QPoint(20, 20)));
            janela.exec();
        }
    } catch (const ErroSisrep& erro) {
        ui::MensagemErro(this, QString::fromUtf8(erro.what()));
    }
    m_dbgProdutos->setFocus();
}

// ---------------------------------------------------------------------------------------------
// Lists

namespace {

ContextoListaProdutos Contexto(const TSessaoSistema& sessao, const QString& titulo) {
    ContextoListaProdutos contexto;
    contexto.titulo = titulo;
    contexto.logo = LogoRelatorio(sessao);
    contexto.rodape << Q(sessao.EnderecoEmpresa) << Q(sessao.FoneEmpresa);
    contexto.pastaImagens = Q(sessao.PastaImagens);
    contexto.extensaoImagem = Q(sessao.ExtensaoImagem);
    return contexto;
}

} // namespace

void TfrmConsultaProdutos::ListaPrecos(bool comDescricao) {
    if (!LinhaAtual())
        return;
    // The list works on a copy of the rows shown; the grid keeps its row whatever the preview does.
    const int atual = m_dbgProdutos->currentIndex().row();
    try {
        const ContextoListaProdutos contexto = Contexto(m_sessao, m_nomeRelatorio);
        const std::vector<LinhaProduto> linhas = LinhasMostradas();
        MostraRelatorio(comDescricao ? RelListaDePrecoDescricao(linhas, contexto)
                                     : RelListaDePrecoResumo(linhas, contexto),
                        this, Q(m_sessao.PastaPdf));
    } catch (const std::exception& erro) {
        ui::MensagemErro(this, QString::fromUtf8(erro.what()));
    }
    if (atual >= 0 && atual < m_proxy->rowCount())
        m_dbgProdutos->setCurrentIndex(m_proxy->index(atual, 0));
    m_dbgProdutos->setFocus();
}

void TfrmConsultaProdutos::ListaComFotos() {
    if (!LinhaAtual())
        return;
    std::string contato;
    try {
        contato = LeContatoCatalogo(m_sessao.PastaSistema);
    } catch (const std::exception&) {
        contato.clear();
    }
    const TTipoLista opcoes = EscolheTipoLista(m_sessao, QString::fromUtf8(kTituloOpcoesCatalogo),
                                               QRect(mapToGlobal(QPoint(0, 0)), size()), this);
    if (!opcoes.GerarLista)
        return;
    try {
        const EmpresaCatalogo empresa = LeEmpresaCatalogo(m_conexao);
        OpcoesCatalogoFotos catalogo{opcoes.ModeloLista, opcoes.ImprimirPreco, Q(empresa.RAZAO),
                                     Q(LinhaContatoCatalogo(contato, empresa))};
        DefinicaoRelatorio definicao =
            RelProdutosFotos(LinhasMostradas(), Contexto(m_sessao, Q(opcoes.TituloLista)), catalogo);
        PreVisualizacaoRelatorio previa(std::move(definicao), this);
        previa.setWindowFlag(Qt::WindowStaysOnTopHint);
        previa.DefinePastaExportacao(Q(m_sessao.PastaPdf));
        previa.exec();
    } catch (const std::exception& erro) {
        ui::MensagemErro(this, QStringLiteral("Erro na visualização do relatório: ") +
                                   QString::fromUtf8(erro.what()));
    }
    if (m_proxy->rowCount() > 0)
        m_dbgProdutos->setCurrentIndex(m_proxy->index(0, 0));
}

void TfrmConsultaProdutos::EnviaEmail() {
    if (!LinhaAtual())
        return;
    const TTipoLista opcoes = EscolheTipoLista(m_sessao, QString::fromUtf8(kTituloOpcoesCatalogo),
                                               QRect(mapToGlobal(QPoint(0, 0)), size()), this);
    if (!opcoes.GerarLista)
        return;
    std::string contato;
    try {
        contato = LeContatoCatalogo(m_sessao.PastaSistema);
    } catch (const std::exception&) {
        contato.clear();
    }
    const QString arquivo = Q(m_sessao.PastaPdf) + QString::fromUtf8(kArquivoListaPdf);
    try {
        const CursorEspera espera;
        const EmpresaCatalogo empresa = LeEmpresaCatalogo(m_conexao);
        // The customer gets the prices only when the representative chose to print them.
        OpcoesCatalogoFotos catalogo{opcoes.ModeloLista, opcoes.ImprimirPreco, Q(empresa.RAZAO),
                                     Q(LinhaContatoCatalogo(contato, empresa))};
        QDir().mkpath(Q(m_sessao.PastaPdf));
        GeraPdfRelatorio(
            RelProdutosFotos(LinhasMostradas(), Contexto(m_sessao, Q(opcoes.TituloLista)), catalogo),
            arquivo);
    } catch (const std::exception& erro) {
        ui::MensagemErro(this, QString::fromUtf8(erro.what()));
        return;
    }
    if (m_proxy->rowCount() > 0)
        m_dbgProdutos->setCurrentIndex(m_proxy->index(0, 0));
    if (m_acoes.enviaEmail)
        m_acoes.enviaEmail(arquivo);
    else
        ui::MensagemInformacao(this, QStringLiteral("Lista de produtos gravada em ") +
                                         QDir::toNativeSeparators(arquivo) + QStringLiteral("."));
}

} // namespace sisrep
