// Building the catalogue screen: the filter panel, the result and similar grids, the picture and
// detail panel and the action buttons.

#include "products/ui/untConsultaProdutos.h"

#include "common/SessaoSistema.h"
#include "common/ui/EstiloAplicacao.h"
#include "common/ui/RotuloLinhas.h"
#include "products/ListaProdutos.h"
#include "products/ui/CoresCatalogo.h"
#include "products/ui/ModeloProdutos.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace sisrep {

using namespace catalogo;

namespace {

// Converts a std::string to a QString, reading the bytes as UTF-8.
QString Q(const std::string& texto) {
    return QString::fromStdString(texto);
}

// Makes a filter caption styled with kCorRotuloFiltro, owned by the given parent.
QLabel* RotuloFiltro(const QString& texto, QWidget* pai) {
    auto* rotulo = new QLabel(texto, pai);
    rotulo->setStyleSheet(QString::fromUtf8(kCorRotuloFiltro));
    return rotulo;
}

} // namespace

// Builds the whole screen top to bottom: the filter panel, the main and similar grids in a
// vertical splitter, the detail panel beside them, then the action buttons. The event filters go
// in last on purpose. MontaFiltros, MontaCliente and MontaBotoes fill m_filtros while they run, so
// a widget added to the list after this loop would get no filter.
void TfrmConsultaProdutos::MontaTela() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(4);
    layout->addWidget(MontaFiltros());

    // Each grid has its own ModeloProdutos behind its own sort proxy. The main grid's model is
    // built with false and the similar grid's with true.
    m_modelo = new ModeloProdutos(false, this);
    m_proxy = new QSortFilterProxyModel(this);
    m_proxy->setSourceModel(m_modelo);
    m_dbgProdutos = new QTableView(this);
    m_dbgProdutos->setObjectName(QStringLiteral("dbgProdutos"));
    ConfiguraGrade(m_dbgProdutos, m_proxy);
    // Moving the current row of the main grid is what drives AtualizaLinha.
    connect(m_dbgProdutos->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TfrmConsultaProdutos::AtualizaLinha);

    m_modeloSimilar = new ModeloProdutos(true, this);
    m_proxySimilar = new QSortFilterProxyModel(this);
    m_proxySimilar->setSourceModel(m_modeloSimilar);
    m_dbgSimilar = new QTableView(this);
    m_dbgSimilar->setObjectName(QStringLiteral("dbgSimilar"));
    ConfiguraGrade(m_dbgSimilar, m_proxySimilar);
    // Both grids route double-clicks through GradeAcionada. The grid is passed along so the
    // handler knows which one was used.
    connect(m_dbgProdutos, &QTableView::doubleClicked, this,
            [this](const QModelIndex& indice) { GradeAcionada(m_dbgProdutos, indice); });
    connect(m_dbgSimilar, &QTableView::doubleClicked, this,
            [this](const QModelIndex& indice) { GradeAcionada(m_dbgSimilar, indice); });
    // An invalid index clears the current product by passing nullptr. Otherwise the row is copied
    // from the similar proxy, and ProdutoAtualMudou gets a pointer to that local copy, which lives
    // only for the duration of the call.
    connect(m_dbgSimilar->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& atual) {
                if (!atual.isValid()) {
                    ProdutoAtualMudou(nullptr);
                    return;
                }
                const LinhaProduto linha = LinhaDoProxy(m_proxySimilar, atual.row());
                ProdutoAtualMudou(&linha);
            });

    m_lbProdutosEncontrados = new QLabel(this);
    m_lbProdutosEncontrados->setObjectName(QStringLiteral("lbProdutosEncontrados"));
    // One bold font serves both the found-count label and the similar-products caption.
    QFont negrito = m_lbProdutosEncontrados->font();
    negrito.setBold(true);
    m_lbProdutosEncontrados->setFont(negrito);
    auto* rotuloSimilar = new QLabel(QStringLiteral("Produtos similares"), this);
    rotuloSimilar->setFont(negrito);

    auto* resultado = new QWidget(this);
    auto* layoutResultado = new QVBoxLayout(resultado);
    layoutResultado->setContentsMargins(0, 0, 0, 0);
    auto* divisor = new QSplitter(Qt::Vertical, resultado);
    divisor->setObjectName(QStringLiteral("spResultado"));
    m_divisorResultado = divisor;
    auto* similar = new QWidget(divisor);
    auto* layoutSimilar = new QVBoxLayout(similar);
    layoutSimilar->setContentsMargins(0, 0, 0, 0);
    layoutSimilar->addWidget(rotuloSimilar);
    layoutSimilar->addWidget(m_dbgSimilar);
    divisor->addWidget(m_dbgProdutos);
    divisor->addWidget(similar);
    // The main grid takes three parts of the height and the similar block one part. For example,
    // 400 px give about 300 and 100.
    divisor->setStretchFactor(0, 3);
    divisor->setStretchFactor(1, 1);
    layoutResultado->addWidget(divisor, 1);
    layoutResultado->addWidget(m_lbProdutosEncontrados);

    auto* centro = new QSplitter(Qt::Horizontal, this);
    centro->setObjectName(QStringLiteral("spCentro"));
    m_divisorCentro = centro;
    centro->addWidget(resultado);
    centro->addWidget(MontaDetalhe());
    // Results and detail split the width 3 to 1. Neither side can be collapsed, so the picture
    // panel can never be dragged away completely.
    centro->setStretchFactor(0, 3);
    centro->setStretchFactor(1, 1);
    centro->setCollapsible(0, false);
    centro->setCollapsible(1, false);
    layout->addWidget(centro, 1);
    layout->addWidget(MontaBotoes());

    for (QWidget* filtro : m_filtros)
        filtro->installEventFilter(this);
    m_dbgProdutos->installEventFilter(this);
    m_dbgSimilar->installEventFilter(this);
}

// Each helper below creates one kind of filter widget. It connects the widget's change signal to
// MudancaFiltro and appends it to m_filtros, so the order of creation is the order in that list.
QWidget* TfrmConsultaProdutos::MontaFiltros() {
    auto* painel = new QGroupBox(this);
    painel->setObjectName(QStringLiteral("pnFiltros"));
    auto* grade = new QGridLayout(painel);
    grade->setContentsMargins(6, 6, 6, 6);
    grade->setHorizontalSpacing(6);
    grade->setVerticalSpacing(4);

    // The length cap is set before the text helpers are applied. The field is then wired to
    // MudancaFiltro on every text change.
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
        // Each combo starts with an empty item at index 0, ahead of whatever entries are filled in
        // later.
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
    // Date fields reuse the text helper with a length of 10, exactly dd/mm/yyyy. The mask shows
    // blanks as spaces, and the width is fixed so both dates line up.
    const auto campoData = [&edicao](const char* nome) {
        QLineEdit* campo = edicao(nome, 10);
        campo->setInputMask(QStringLiteral("99/99/9999; "));
        campo->setFixedWidth(90);
        return campo;
    };

    // The code length follows the session setting when it is positive. A zero or negative setting
    // falls back to 20 characters.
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
    // activated fires only on a user's choice, so SelecionaUF runs for that choice. The
    // currentIndexChanged link made by the helper also runs MudancaFiltro for any change,
    // including changes made by code.
    connect(m_cbUF, &QComboBox::activated, this, &TfrmConsultaProdutos::SelecionaUF);
    m_meDataInicio = campoData("meDataInicio");
    m_meDataFim = campoData("meDataFim");
    m_chbLancamento = marca("chbLancamento", QStringLiteral("Lançamento"));
    m_chbPromocao = marca("chbPromocao", QStringLiteral("Promoção"));
    m_chbCatalogo = marca("chbCatalogo", QStringLiteral("Catálogo"));
    m_chbDisponivel = marca("chbDisponivel", QStringLiteral("Disponível"));
    m_chbIgnorarForaLinha = marca("chbIgnorarForaLinha", QStringLiteral("Ignorar fora de linha"));
    m_chbSemST = marca("chbSemST", QStringLiteral("Sem ST"));

    // The calendar buttons take no focus, so Tab moves between the date fields without stopping on
    // them. Each button opens SelecionaData for its own field.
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
    // The description field spans columns 5 to 7, since it is the widest filter.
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
    // The date range spans columns 1 to 3 of row 3, and the check boxes fill columns 4 to 7 of the
    // same row.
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
    // The search, clear and close buttons stack in column 8 across the four filter rows.
    grade->addLayout(botoes, 0, 8, 4, 1);
    grade->setColumnStretch(1, 2);
    grade->setColumnStretch(3, 2);
    grade->setColumnStretch(5, 3);
    grade->setColumnStretch(7, 1);
    // The three panel buttons join m_filtros after every filter field, so they also get this
    // form's event filter.
    for (QPushButton* botao : {m_btPesquisar, m_btLimpar, m_btFechar})
        m_filtros.push_back(botao);
    grade->addWidget(RotuloFiltro(QStringLiteral("Cliente:"), painel), 4, 0);
    // MontaCliente runs here, so the client code field is appended to m_filtros after the panel
    // buttons. The client row spans columns 1 to 7 of row 4.
    grade->addWidget(MontaCliente(), 4, 1, 1, 7);
    return painel;
}

// Builds the client block: a code field of up to six digits, a search button, a read-only name
// field and a conversions button.
QWidget* TfrmConsultaProdutos::MontaCliente() {
    auto* bloco = new QWidget(this);
    bloco->setObjectName(QStringLiteral("pnCliente"));
    auto* layout = new QHBoxLayout(bloco);
    layout->setContentsMargins(0, 0, 0, 0);
    m_edCodCliente = new QLineEdit(bloco);
    m_edCodCliente->setObjectName(QStringLiteral("edCodCliente"));
    m_edCodCliente->setMaxLength(6);
    m_edCodCliente->setFixedWidth(80);
    m_edCodCliente->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_edCodCliente));
    m_edCodCliente->setToolTip(QStringLiteral("Código do cliente (F2 pesquisa): seus preços e seus códigos"));
    ui::EnterProprio(m_edCodCliente);
    // Any edit of the code clears the name, so a name shown always belongs to the code typed.
    // MudancaFiltro then runs as for any other filter.
    connect(m_edCodCliente, &QLineEdit::textChanged, this, [this] {
        m_edNomeCliente->clear();
        MudancaFiltro();
    });
    connect(m_edCodCliente, &QLineEdit::editingFinished, this, &TfrmConsultaProdutos::SaidaCliente);
    m_filtros.push_back(m_edCodCliente);
    // F2 is bound with WidgetShortcut, so it opens the client search only while the code field has
    // the focus.
    auto* f2 = new QAction(m_edCodCliente);
    f2->setShortcut(QKeySequence(Qt::Key_F2));
    f2->setShortcutContext(Qt::WidgetShortcut);
    connect(f2, &QAction::triggered, this, &TfrmConsultaProdutos::BuscaCliente);
    m_edCodCliente->addAction(f2);
    m_sbPesqCli = new QToolButton(bloco);
    m_sbPesqCli->setObjectName(QStringLiteral("sbPesqCli"));
    m_sbPesqCli->setText(QStringLiteral("…"));
    m_sbPesqCli->setToolTip(QStringLiteral("Pesquisar cliente (F2)"));
    // The search button takes no focus, so leaving the code field by Tab still fires
    // editingFinished and SaidaCliente.
    m_sbPesqCli->setFocusPolicy(Qt::NoFocus);
    connect(m_sbPesqCli, &QToolButton::clicked, this, &TfrmConsultaProdutos::BuscaCliente);
    m_edNomeCliente = new QLineEdit(bloco);
    m_edNomeCliente->setObjectName(QStringLiteral("edNomeCliente"));
    m_edNomeCliente->setReadOnly(true);
    // The name field is display only and is skipped by Tab.
    m_edNomeCliente->setFocusPolicy(Qt::NoFocus);
    m_sbConversoesCliente = new QPushButton(QStringLiteral("Conversões do Cliente"), bloco);
    m_sbConversoesCliente->setObjectName(QStringLiteral("sbConversoesCliente"));
    m_sbConversoesCliente->setFocusPolicy(Qt::TabFocus);
    connect(m_sbConversoesCliente, &QPushButton::clicked, this, &TfrmConsultaProdutos::ConversoesCliente);
    layout->addWidget(m_edCodCliente);
    layout->addWidget(m_sbPesqCli);
    layout->addWidget(m_edNomeCliente, 1);
    layout->addWidget(m_sbConversoesCliente);
    return bloco;
}

// Builds the right-hand panel: the picture with its promotion badge and arrows, then a caption and
// value pair for each product field.
QWidget* TfrmConsultaProdutos::MontaDetalhe() {
    auto* painel = new QWidget(this);
    painel->setObjectName(QStringLiteral("pnDetalhe"));
    auto* layout = new QVBoxLayout(painel);
    layout->setContentsMargins(0, 0, 0, 0);

    m_imgProduto = new QLabel(painel);
    m_imgProduto->setObjectName(QStringLiteral("imgProduto"));
    m_imgProduto->setAlignment(Qt::AlignCenter);
    m_imgProduto->setMinimumSize(240, 200);
    m_imgProduto->setSizePolicy(QSizePolicy::Ignored,
                                QSizePolicy::Ignored); // the picture follows the panel, never the reverse
    m_imgProduto->setStyleSheet(
        QStringLiteral("background: white; border: 1px solid rgb(220,220,228); color: rgb(160,160,170);"));
    // The promotion badge is a child of the picture label, placed at 4,4 over its corner. It
    // starts hidden.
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
    // Hidden for a product of one picture, they keep their room: the picture does not jump.
    for (QToolButton* seta : {m_tbAnterior, m_tbProximo}) {
        QSizePolicy politica = seta->sizePolicy();
        politica.setRetainSizeWhenHidden(true);
        seta->setSizePolicy(politica);
    }
    // The arrows step the picture by -1 and +1 through AvancaImagem.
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
    // Adds one caption and value pair on the next grid row and counts rows through linha. A
    // ready-made label can be passed in place of a plain one. Each value label is stored in
    // m_detalhe with the function that turns a LinhaProduto into its text, so every field can be
    // filled from one row.
    const auto campo = [this, painel, campos, &linha](const char* nome, const QString& legenda,
                                                      std::function<QString(const LinhaProduto&)> valor,
                                                      QLabel* dado = nullptr) {
        auto* rotulo = new QLabel(legenda, painel);
        if (!dado)
            dado = new QLabel(painel);
        dado->setObjectName(QString::fromUtf8(nome));
        dado->setStyleSheet(QString::fromUtf8(kCorDetalhe));
        dado->setTextInteractionFlags(Qt::NoTextInteraction);
        dado->setToolTip(QStringLiteral("Duplo clique copia o texto"));
        // A long text is cut at the panel's edge: the row's texts never resize the panel, the
        // picture or the grid beside them.
        dado->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        dado->setMinimumWidth(1);
        // The form filters the value label's events. Its tooltip offers copying by double-click,
        // while text selection stays off.
        dado->installEventFilter(this);
        campos->addWidget(rotulo, linha, 0);
        campos->addWidget(dado, linha, 1);
        ++linha;
        m_detalhe.emplace_back(dado, std::move(valor));
        return dado;
    };
    campo("lbCodigo", QStringLiteral("Código:"), [](const LinhaProduto& l) { return Q(l.CODIGO); });
    campo("lbDescricao", QStringLiteral("Descrição:"), [](const LinhaProduto& l) { return Q(l.DESCRICAO); });
    // Three whole lines, whatever the text: a longer application ends in "…", never in a cut line.
    campo(
        "lbAplicacao", QStringLiteral("Aplicação:"), [](const LinhaProduto& l) { return Q(l.APLICACAO); },
        new ui::RotuloLinhas(3, painel));
    campo("lbOrignal", QStringLiteral("Referência:"), [](const LinhaProduto& l) { return Q(l.ORIGINAL); });
    campo("lbGrupo", QStringLiteral("Grupo:"), [](const LinhaProduto& l) { return Q(l.GRUPO); });
    campo("lbFornecedor", QStringLiteral("Fornecedor:"),
          [](const LinhaProduto& l) { return Q(l.FORNECEDOR); });
    campo("lbCodFornecedor", QStringLiteral("Cod. Fornecedor:"),
          [](const LinhaProduto& l) { return Q(l.IDFORNECEDOR); });
    campo("lbUnidade", QStringLiteral("Unidade:"), [](const LinhaProduto& l) { return Q(l.UNIDADE); });
    campo("lbEmbalagem", QStringLiteral("Embalagem:"),
          [](const LinhaProduto& l) { return QuantidadeTexto(l.EMBALAGEM); });
    // The stock label is kept in a member besides being in m_detalhe.
    m_lbEstoque =
        campo("lbEstoque", QStringLiteral("Estoque:"), [](const LinhaProduto& l) { return Q(l.InfEstoque); });
    campo("lbLancamento", QStringLiteral("Lançamento:"),
          [](const LinhaProduto& l) { return Q(l.DATA_LANCAMENTO); });
    campo("lbPaginaCatalogo", QStringLiteral("Pág. Catálogo:"),
          [](const LinhaProduto& l) { return Q(l.PAGINA); });
    // The three price labels are kept in members. This one shows PrecoCatalogo of PRECO under the
    // caption "Preço Bruto:".
    m_lbPrecoLiquido = campo("lbPrecoLiquido", QStringLiteral("Preço Bruto:"),
                             [](const LinhaProduto& l) { return Q(PrecoCatalogo(l.PRECO)); });
    m_lbPromocao = campo("lbPromocao", QStringLiteral("Promoção:"),
                         [](const LinhaProduto& l) { return Q(PrecoCatalogo(l.LiquidoPromocao)); });
    m_lbImposto = campo("lbImposto", QStringLiteral("C/ Imposto:"),
                        [](const LinhaProduto& l) { return Q(PrecoCatalogo(l.LiquidoST)); });
    // The prices are right-aligned and show a pointing-hand cursor.
    for (QLabel* preco : {m_lbPrecoLiquido, m_lbPromocao, m_lbImposto}) {
        preco->setCursor(Qt::PointingHandCursor);
        preco->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    campos->setColumnStretch(1, 1);
    layout->addLayout(campos);
    painel->setMinimumWidth(260);
    // The panel keeps at least 260 px of width, and its Ignored vertical policy keeps its contents
    // from setting the window's height.
    painel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    return painel;
}

// Every button made by the helper goes into both m_botoesLinha and m_filtros, in the order
// created.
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
    m_btLista = botao("btLista", QStringLiteral("&Lista de Preços"), [this] { ListaPrecos(false); });
    QPushButton* listaDescricao =
        botao("btListaDescricao", QStringLiteral("Lista com descrição"), [this] { ListaPrecos(true); });
    QPushButton* listaComFotos =
        botao("btListaComFotos", QStringLiteral("Lista &com Fotos"), [this] { ListaComFotos(); });
    m_btEmail = botao("btEmail", QStringLiteral("En&viar E-mail"), [this] { EnviaEmail(); });
    // The four list and catalogue buttons are also grouped together in m_botoesLista.
    m_botoesLista = {m_btLista, listaDescricao, listaComFotos, m_btEmail};
    m_btPedido = botao("btPedido", QStringLiteral("&Adicionar Pedido"), [this] { AdicionaPedido(); });
    m_btPrecos = botao("btPrecos", QStringLiteral("P&reços"), [this] { Precos(); });
    botao("btFornecedores", QStringLiteral("F&ornecedores"), [this] { Fornecedores(); });
    botao("btEstrutura", QStringLiteral("Estrutura Kit"), [this] { EstruturaKit(); });
    layout->addStretch(1);
    // The button layout is kept in m_barraBotoes.
    m_barraBotoes = layout;
    return painel;
}

// Sorting uses ModeloProdutos::PapelOrdem rather than the display text. The grid is read-only and
// selects one whole row at a time.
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
    // The array is sized by QuantidadeColunas, and by the language any column past the listed
    // widths would start at zero.
    const int larguras[ModeloProdutos::QuantidadeColunas] = {110, 260, 45,  45,  110, 95,  95, 95,  150, 140,
                                                             120, 90,  150, 120, 85,  100, 95, 110, 24};
    // Never narrower than the title with the sort arrow beside it: "Com Imposto" is read in full.
    const QFontMetrics metricas(grade->horizontalHeader()->font());
    for (int coluna = 0; coluna < ModeloProdutos::QuantidadeColunas; ++coluna) {
        const QString titulo = proxy->headerData(coluna, Qt::Horizontal).toString();
        // Each width is the larger of the preset and the title's text width plus 30. For example,
        // a preset of 45 with a 70 px title gives 100.
        grade->setColumnWidth(coluna, std::max(larguras[coluna], metricas.horizontalAdvance(titulo) + 30));
    }
    // The NEGOCIADO column stays in the model but is hidden from view.
    grade->setColumnHidden(ModeloProdutos::NEGOCIADO, true);
    // A click on a title sorts ascending; the net price keeps the order it has.
    connect(grade->horizontalHeader(), &QHeaderView::sectionClicked, this, [grade, proxy](int coluna) {
        if (coluna == ModeloProdutos::Liquido)
            return;
        // The sort is of the whole result; rows still arriving take their place as they come.
        static_cast<ModeloProdutos*>(proxy->sourceModel())->MostraTodas();
        // Every click sorts ascending, so clicking the same title twice never reverses the order.
        // The arrow is shown on that column.
        proxy->sort(coluna, Qt::AscendingOrder);
        grade->horizontalHeader()->setSortIndicatorShown(true);
        grade->horizontalHeader()->setSortIndicator(coluna, Qt::AscendingOrder);
        // After the sort the current row is scrolled back into view, if there is one.
        if (grade->currentIndex().isValid())
            grade->scrollTo(grade->currentIndex());
    });
}

} // namespace sisrep
