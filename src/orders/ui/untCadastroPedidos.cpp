#include "orders/ui/untCadastroPedidos.h"

#include "common/SessaoSistema.h"
#include "common/Erro.h"
#include "common/Formatacao.h"
#include "common/Relogio.h"
#include "common/ui/Dialogos.h"
#include "common/ui/EstiloAplicacao.h"
#include "customers/BuscaCadastro.h"
#include "customers/ui/untBuscaCadastro.h"
#include "database/Conexao.h"
#include "orders/AtualizaItensPedido.h"
#include "orders/CodigoFaturamento.h"
#include "orders/CondicaoPagamento.h"
#include "orders/GravaPedido.h"
#include "orders/PontoSalvamento.h"
#include "orders/RegrasTelaPedido.h"
#include "orders/TotalizaPedido.h"
#include "orders/VerificaPedido.h"
#include "orders/ui/CampoNumerico.h"
#include "orders/ui/ModeloItensPedido.h"
#include "orders/ui/untCondicaoPagamento.h"
#include "products/ConsultaProdutos.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace sisrep {

namespace {

constexpr const char* kEmBreve = "Disponível em breve";
constexpr const char* kClienteNovo = "O cadastro de cliente novo (código 0) ainda não está disponível. "
                                     "Informe o código de um cliente cadastrado.";
constexpr const char* kFecharComAlteracoes = "Necessário gravar ou desistir das alterações efetuadas.";

// While the screen is filled by the program, change handlers neither mark the order as changed nor
// reprice it; the previous value comes back however the filling ends.
class CarregandoTela {
public:
    explicit CarregandoTela(TSessaoSistema& sessao) : m_sessao(sessao), m_anterior(sessao.CarregandoTela) {
        m_sessao.CarregandoTela = true;
    }
    ~CarregandoTela() { m_sessao.CarregandoTela = m_anterior; }
    CarregandoTela(const CarregandoTela&) = delete;
    CarregandoTela& operator=(const CarregandoTela&) = delete;

private:
    TSessaoSistema& m_sessao;
    bool m_anterior;
};

// The repricing's gauge on the screen, repainted as it advances.
class ProgressoBarra : public Progresso {
public:
    explicit ProgressoBarra(QProgressBar* barra) : m_barra(barra) {}
    void Log(const std::string&) override {}
    void Gauge(long long posicao, long long maximo) override {
        m_barra->setRange(0, static_cast<int>(maximo));
        m_barra->setValue(static_cast<int>(posicao));
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }

private:
    QProgressBar* m_barra;
};

QLineEdit* CampoTexto(QWidget* pai, const char* nome, int largura = 0) {
    auto* campo = new QLineEdit(pai);
    campo->setObjectName(QString::fromUtf8(nome));
    if (largura > 0)
        campo->setFixedWidth(largura);
    return campo;
}

QLabel* Rotulo(QWidget* pai, const QString& texto, const char* nome = nullptr) {
    auto* rotulo = new QLabel(texto, pai);
    if (nome)
        rotulo->setObjectName(QString::fromUtf8(nome));
    return rotulo;
}

QPushButton* Botao(QWidget* pai, const QString& texto, const char* nome) {
    auto* botao = new QPushButton(texto, pai);
    botao->setObjectName(QString::fromUtf8(nome));
    return botao;
}

QString Texto(const std::string& texto) {
    return QString::fromStdString(texto);
}

} // namespace

TfrmCadastroPedidos::TfrmCadastroPedidos(Conexao& conexao, TSessaoSistema& sessao, QWidget* pai)
    : TelaEmbutida(pai), m_conexao(conexao), m_sessao(sessao) {
    setObjectName(QStringLiteral("frmCadastroPedidos"));
    m_empresa = ConsultaProdutos::LeDadosFiscaisEmpresa(m_conexao);
    m_ufUsuario = UFUsuario(m_conexao);
    MontaTela();
    LigaSinais();
    DefineOrdemTab();
    AbrePedido(0);
}

TfrmCadastroPedidos::~TfrmCadastroPedidos() = default;

// ---------------------------------------------------------------------------------------------
// Building the screen

void TfrmCadastroPedidos::MontaTela() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(4);
    layout->addWidget(MontaCabecalho());
    layout->addWidget(MontaPainelProduto());

    m_modeloItens = new ModeloItensPedido(this);
    m_dbgItens = new QTableView(this);
    m_dbgItens->setObjectName(QStringLiteral("dbgItens"));
    m_dbgItens->setModel(m_modeloItens);
    m_dbgItens->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_dbgItens->setSelectionMode(QAbstractItemView::SingleSelection);
    m_dbgItens->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_dbgItens->setAlternatingRowColors(true);
    m_dbgItens->verticalHeader()->hide();
    m_dbgItens->verticalHeader()->setDefaultSectionSize(20);
    const std::pair<int, int> larguras[] = {
        {ModeloItensPedido::Item, 45},       {ModeloItensPedido::Codigo, 100},
        {ModeloItensPedido::Descricao, 230}, {ModeloItensPedido::Quantidade, 70},
        {ModeloItensPedido::Unitario, 85},   {ModeloItensPedido::Descontos, 170},
        {ModeloItensPedido::Liquido, 85},    {ModeloItensPedido::Total, 85},
        {ModeloItensPedido::UnitarioST, 95}, {ModeloItensPedido::TotalST, 95},
        {ModeloItensPedido::Promocao, 70},   {ModeloItensPedido::CodigoCliente, 90}};
    for (const auto& [coluna, largura] : larguras)
        m_dbgItens->setColumnWidth(coluna, largura);
    m_dbgItens->horizontalHeader()->setStretchLastSection(true);
    m_dbgItens->setColumnHidden(ModeloItensPedido::Negociado, true);
    m_dbgItens->setSortingEnabled(false);
    // A click on a column title sorts the rows by that column's raw value.
    connect(m_dbgItens->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int coluna) {
        auto linhas = m_modeloItens->Linhas();
        const bool crescente = m_dbgItens->horizontalHeader()->sortIndicatorSection() != coluna ||
                               m_dbgItens->horizontalHeader()->sortIndicatorOrder() == Qt::DescendingOrder;
        std::stable_sort(linhas.begin(), linhas.end(), [coluna, crescente](const auto& a, const auto& b) {
            const QPartialOrdering ordem =
                QVariant::compare(ModeloItensPedido::Valor(a, coluna, Qt::UserRole),
                                  ModeloItensPedido::Valor(b, coluna, Qt::UserRole));
            return ordem == (crescente ? QPartialOrdering::Less : QPartialOrdering::Greater);
        });
        m_modeloItens->DefineLinhas(std::move(linhas));
        m_dbgItens->horizontalHeader()->setSortIndicatorShown(true);
        m_dbgItens->horizontalHeader()->setSortIndicator(coluna, crescente ? Qt::AscendingOrder
                                                                           : Qt::DescendingOrder);
    });
    connect(m_dbgItens, &QTableView::doubleClicked, this, &TfrmCadastroPedidos::EditaItem);
    layout->addWidget(m_dbgItens, 1);
    layout->addWidget(MontaRodape());
}

QWidget* TfrmCadastroPedidos::MontaCabecalho() {
    m_pnConsulta = new QFrame(this);
    m_pnConsulta->setObjectName(QStringLiteral("pnConsulta"));
    m_pnConsulta->setFrameShape(QFrame::StyledPanel);
    auto* grade = new QGridLayout(m_pnConsulta);
    grade->setContentsMargins(6, 4, 6, 4);
    grade->setVerticalSpacing(3);
    QWidget* p = m_pnConsulta;

    m_edNumero = CampoTexto(p, "edNumero", 80);
    m_edNumero->setReadOnly(true);
    m_edData = CampoTexto(p, "edData", 90);
    m_edData->setReadOnly(true);
    m_lbStatus = Rotulo(p, QStringLiteral("Aberto"), "lbStatus");
    QFont negrito = m_lbStatus->font();
    negrito.setBold(true);
    m_lbStatus->setFont(negrito);
    m_edCodFat = CampoTexto(p, "edCodFat", 70);
    m_edCodFat->setMaxLength(5);
    ui::FiltraNumerico(m_edCodFat, false);
    m_cbTipoFrete = new QComboBox(p);
    m_cbTipoFrete->setObjectName(QStringLiteral("cbTipoFrete"));
    m_cbTipoFrete->addItems({QStringLiteral("CIF"), QStringLiteral("FOB")});
    m_cbTipoFrete->setEnabled(false);
    auto* linha0 = new QHBoxLayout;
    linha0->addWidget(Rotulo(p, QStringLiteral("Pedido:")));
    linha0->addWidget(m_edNumero);
    linha0->addWidget(Rotulo(p, QStringLiteral("Data:")));
    linha0->addWidget(m_edData);
    linha0->addWidget(Rotulo(p, QStringLiteral("Status:")));
    linha0->addWidget(m_lbStatus);
    linha0->addStretch(1);
    linha0->addWidget(Rotulo(p, QStringLiteral("CEP:"), "lbCodFat"));
    linha0->addWidget(m_edCodFat);
    linha0->addWidget(Rotulo(p, QStringLiteral("Frete:")));
    linha0->addWidget(m_cbTipoFrete);
    grade->addLayout(linha0, 0, 0, 1, 2);

    m_edCodCliente = CampoTexto(p, "edCodCliente", 80);
    m_edCodCliente->setMaxLength(10);
    ui::FiltraNumerico(m_edCodCliente, false);
    m_sbCliente = new QToolButton(p);
    m_sbCliente->setObjectName(QStringLiteral("sbCliente"));
    m_sbCliente->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    m_sbCliente->setToolTip(QStringLiteral("Pesquisar cliente (F2)"));
    m_sbCliente->setFocusPolicy(Qt::NoFocus);
    m_edNomeCliente = CampoTexto(p, "edNomeCliente");
    m_edNomeCliente->setReadOnly(true);
    m_edNomeCliente->setFocusPolicy(Qt::NoFocus);
    m_lbUF = Rotulo(p, QString(), "lbUF");
    auto* linha1 = new QHBoxLayout;
    linha1->addWidget(Rotulo(p, QStringLiteral("Cliente:")));
    linha1->addWidget(m_edCodCliente);
    linha1->addWidget(m_sbCliente);
    linha1->addWidget(m_edNomeCliente, 1);
    linha1->addWidget(m_lbUF);
    linha1->addSpacing(12);
    m_edCodTransportadora = CampoTexto(p, "edCodTransportadora", 70);
    ui::FiltraNumerico(m_edCodTransportadora, false);
    m_sbTransportadora = new QToolButton(p);
    m_sbTransportadora->setObjectName(QStringLiteral("sbTransportadora"));
    m_sbTransportadora->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    m_sbTransportadora->setToolTip(QStringLiteral("Pesquisar transportadora (F2)"));
    m_sbTransportadora->setFocusPolicy(Qt::NoFocus);
    m_edNomeTransportadora = CampoTexto(p, "edNomeTransportadora");
    m_edNomeTransportadora->setReadOnly(true);
    m_edNomeTransportadora->setFocusPolicy(Qt::NoFocus);
    linha1->addWidget(Rotulo(p, QStringLiteral("Transportadora:")));
    linha1->addWidget(m_edCodTransportadora);
    linha1->addWidget(m_sbTransportadora);
    linha1->addWidget(m_edNomeTransportadora, 1);
    grade->addLayout(linha1, 1, 0, 1, 2);

    m_chbAVista = new QCheckBox(QStringLiteral("A vista?"), p);
    m_chbAVista->setObjectName(QStringLiteral("chbAVista"));
    m_cbPrazoAVista = new QComboBox(p);
    m_cbPrazoAVista->setObjectName(QStringLiteral("cbPrazoAVista"));
    m_cbPrazoAVista->setMinimumWidth(160);
    m_lbDescontoAvista = Rotulo(p, QStringLiteral("0,00%"), "lbDescontoAvista");
    m_edNParcelas = CampoTexto(p, "edNParcelas", 36);
    m_edNParcelas->setMaxLength(2);
    ui::FiltraNumerico(m_edNParcelas, false);
    auto* linha2 = new QHBoxLayout;
    linha2->addWidget(m_chbAVista);
    linha2->addWidget(m_cbPrazoAVista);
    linha2->addWidget(m_lbDescontoAvista);
    linha2->addSpacing(8);
    linha2->addWidget(Rotulo(p, QStringLiteral("Parcelas:"), "lbParcelas"));
    linha2->addWidget(m_edNParcelas);
    for (std::size_t i = 0; i < m_edPrazo.size(); ++i) {
        auto* campo = CampoTexto(p, "", 36);
        campo->setObjectName(QStringLiteral("edPrazo%1").arg(i + 1, 2, 10, QChar('0')));
        campo->setMaxLength(3);
        ui::FiltraNumerico(campo, false);
        linha2->addWidget(campo);
        m_edPrazo[i] = campo;
    }
    linha2->addStretch(1);
    m_btPagamento = Botao(p, QStringLiteral("&Pagamento"), "btPagamento");
    linha2->addWidget(m_btPagamento);
    grade->addLayout(linha2, 2, 0, 1, 2);

    m_chbCotacao = new QCheckBox(QStringLiteral("Cotação"), p);
    m_chbCotacao->setObjectName(QStringLiteral("chbCotacao"));
    m_chbMIFF = new QCheckBox(QStringLiteral("MI / FF"), p);
    m_chbMIFF->setObjectName(QStringLiteral("chbMIFF"));
    m_chbRetira = new QCheckBox(QStringLiteral("Retira"), p);
    m_chbRetira->setObjectName(QStringLiteral("chbRetira"));
    m_chbPicado = new QCheckBox(QStringLiteral("Picado"), p);
    m_chbPicado->setObjectName(QStringLiteral("chbPicado"));
    m_chbComplemento = new QCheckBox(QStringLiteral("Complemento"), p);
    m_chbComplemento->setObjectName(QStringLiteral("chbComplemento"));
    m_cbManga = new QCheckBox(QStringLiteral("Manga"), p);
    m_cbManga->setObjectName(QStringLiteral("cbManga"));
    m_chbAdicionalEstado = new QCheckBox(QStringLiteral("Adicional UF"), p);
    m_chbAdicionalEstado->setObjectName(QStringLiteral("chbAdicionalEstado"));
    m_lbAdicionalEstado = Rotulo(p, QString(), "lbAdicionalEstado");
    m_chbAplicarPromocao = new QCheckBox(QStringLiteral("Aplicar Promoção"), p);
    m_chbAplicarPromocao->setObjectName(QStringLiteral("chbAplicarPromocao"));
    m_chbUsarFrete = new QCheckBox(QStringLiteral("Usar Frete:"), p);
    m_chbUsarFrete->setObjectName(QStringLiteral("chbUsarFrete"));
    m_lbFrete = Rotulo(p, QStringLiteral("0,00"), "lbFrete");
    auto* linha3 = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{
             m_chbCotacao, m_chbMIFF, m_chbRetira, m_chbPicado, m_chbComplemento, m_cbManga,
             m_chbAdicionalEstado, m_lbAdicionalEstado, m_chbAplicarPromocao, m_chbUsarFrete, m_lbFrete})
        linha3->addWidget(w);
    linha3->addStretch(1);
    grade->addLayout(linha3, 3, 0, 1, 2);

    m_edObservacoes = CampoTexto(p, "edObservacoes");
    m_edObservacoes->setMaxLength(200);
    grade->addWidget(Rotulo(p, QStringLiteral("Observações:")), 4, 0);
    grade->addWidget(m_edObservacoes, 4, 1);

    // Fields this screen does not use (the branch and the sleeve, complement, pick-up and cut
    // flags) stay hidden; the order still stores them as unchecked.
    for (QWidget* w : std::initializer_list<QWidget*>{m_cbManga, m_chbComplemento, m_chbRetira, m_chbPicado})
        w->setVisible(false);
    m_chbAdicionalEstado->setVisible(m_sessao.UsaAdicionalEstado);
    m_lbAdicionalEstado->setVisible(m_sessao.UsaAdicionalEstado);
    m_btPagamento->setVisible(!m_sessao.PrazoLivre);
    m_edNParcelas->setReadOnly(!m_sessao.PrazoLivre);
    for (QLineEdit* campo : m_edPrazo)
        campo->setReadOnly(!m_sessao.PrazoLivre);
    return m_pnConsulta;
}

QWidget* TfrmCadastroPedidos::MontaPainelProduto() {
    m_pnProduto = new QFrame(this);
    m_pnProduto->setObjectName(QStringLiteral("pnProduto"));
    m_pnProduto->setFrameShape(QFrame::StyledPanel);
    QWidget* p = m_pnProduto;
    auto* grade = new QVBoxLayout(p);
    grade->setContentsMargins(6, 4, 6, 4);
    grade->setSpacing(3);

    m_edItem = CampoTexto(p, "edItem", 40);
    m_edItem->setReadOnly(true);
    m_edItem->setFocusPolicy(Qt::NoFocus);
    m_edCodigo = CampoTexto(p, "edCodigo", 150);
    m_edCodigo->setMaxLength(m_sessao.TamanhoCodigoProduto > 0 ? m_sessao.TamanhoCodigoProduto : 20);
    ui::Maiusculas(m_edCodigo);
    ui::EnterProprio(m_edCodigo);
    m_lbDescricao = Rotulo(p, QString(), "lbDescricao");
    m_lbDescricao->setMinimumWidth(200);
    auto* linha0 = new QHBoxLayout;
    linha0->addWidget(Rotulo(p, QStringLiteral("Item:")));
    linha0->addWidget(m_edItem);
    linha0->addWidget(Rotulo(p, QStringLiteral("Código:")));
    linha0->addWidget(m_edCodigo);
    linha0->addWidget(m_lbDescricao, 1);
    linha0->addWidget(Rotulo(p, QStringLiteral("Similares:")));
    m_cbSimilar = new QComboBox(p);
    m_cbSimilar->setObjectName(QStringLiteral("cbSimilar"));
    m_cbSimilar->setMinimumWidth(120);
    m_cbSimilar->setFocusPolicy(Qt::ClickFocus);
    linha0->addWidget(m_cbSimilar);
    grade->addLayout(linha0);

    m_edQuantidade = CampoTexto(p, "edQuantidade", 90);
    m_edQuantidade->setMaxLength(8);
    m_edQuantidade->setAlignment(Qt::AlignRight);
    ui::FiltraNumerico(m_edQuantidade, true);
    m_lbEmbalagem = Rotulo(p, QString(), "lbEmbalagem");
    m_lbUnidade = Rotulo(p, QString(), "lbUnidade");
    m_lbEstoque = Rotulo(p, QString(), "lbEstoque");
    auto* linha1 = new QHBoxLayout;
    linha1->addWidget(Rotulo(p, QStringLiteral("Quantidade:")));
    linha1->addWidget(m_edQuantidade);
    linha1->addWidget(Rotulo(p, QStringLiteral("Múltiplo:")));
    linha1->addWidget(m_lbEmbalagem);
    linha1->addWidget(Rotulo(p, QStringLiteral("Unidade:")));
    linha1->addWidget(m_lbUnidade);
    linha1->addWidget(Rotulo(p, QStringLiteral("Estoque:")));
    linha1->addWidget(m_lbEstoque);
    linha1->addSpacing(12);
    linha1->addWidget(Rotulo(p, QStringLiteral("Descontos:")));
    for (std::size_t i = 0; i < m_edDesconto.size(); ++i) {
        auto* campo = CampoTexto(p, "", 80);
        campo->setObjectName(QStringLiteral("edDesconto%1").arg(i + 1, 2, 10, QChar('0')));
        campo->setAlignment(Qt::AlignRight);
        campo->setText(QStringLiteral("0,0000"));
        ui::FiltraNumerico(campo, true);
        campo->setVisible(i < 3);
        linha1->addWidget(campo);
        m_edDesconto[i] = campo;
    }
    // Enter in the last visible discount adds the item: code, quantity, discounts, next item.
    ui::EnterProprio(m_edDesconto[2]);
    m_chbDesconto = new QCheckBox(QStringLiteral("Padrão"), p);
    m_chbDesconto->setObjectName(QStringLiteral("chbDesconto"));
    m_chbDesconto->setChecked(true);
    m_chbDesconto->setFocusPolicy(Qt::ClickFocus);
    m_chbDesconto->setToolTip(QStringLiteral("Preenche os descontos do produto"));
    m_lbDescontoMaximo = Rotulo(p, QString(), "lbDescontoMaximo");
    linha1->addWidget(m_chbDesconto);
    linha1->addWidget(m_lbDescontoMaximo);
    linha1->addStretch(1);
    grade->addLayout(linha1);

    m_lbPrecoBruto = Rotulo(p, QString(), "lbPrecoBruto");
    m_lbPrecoLiq = Rotulo(p, QString(), "lbPrecoLiq");
    m_lbPrecoLiqST = Rotulo(p, QString(), "lbPrecoLiqST");
    for (QLabel* rotulo : {m_lbPrecoBruto, m_lbPrecoLiq, m_lbPrecoLiqST}) {
        rotulo->setMinimumWidth(110);
        rotulo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        rotulo->setFrameShape(QFrame::StyledPanel);
        rotulo->setAutoFillBackground(true);
        rotulo->setToolTip(QStringLiteral("Duplo clique (ou F6): verificação de preço"));
        rotulo->installEventFilter(this);
    }
    m_lbPrecoBruto->setToolTip(QStringLiteral("Duplo clique (ou F7): descontos do produto"));
    m_edAdicionaEstado = CampoTexto(p, "edAdicionaEstado", 60);
    m_edAdicionaEstado->setReadOnly(true);
    m_edAdicionaEstado->setFocusPolicy(Qt::NoFocus);
    m_btAdicionar = Botao(p, QStringLiteral("&Adicionar Produto"), "btAdicionar");
    m_btAdicionar->setAutoDefault(true);
    m_btAplicar = Botao(p, QStringLiteral("Aplica&r"), "btAplicar");
    auto* linha2 = new QHBoxLayout;
    linha2->addWidget(Rotulo(p, QStringLiteral("Preço bruto:")));
    linha2->addWidget(m_lbPrecoBruto);
    linha2->addWidget(Rotulo(p, QStringLiteral("Líquido:")));
    linha2->addWidget(m_lbPrecoLiq);
    linha2->addWidget(Rotulo(p, QStringLiteral("C/ Imposto:")));
    linha2->addWidget(m_lbPrecoLiqST);
    auto* lbAdicional = Rotulo(p, QStringLiteral("Adic. UF:"));
    linha2->addWidget(lbAdicional);
    linha2->addWidget(m_edAdicionaEstado);
    lbAdicional->setVisible(m_sessao.UsaAdicionalEstado);
    m_edAdicionaEstado->setVisible(m_sessao.UsaAdicionalEstado);
    linha2->addStretch(1);
    linha2->addWidget(m_btAdicionar);
    linha2->addWidget(m_btAplicar);
    grade->addLayout(linha2);
    return m_pnProduto;
}

QWidget* TfrmCadastroPedidos::MontaRodape() {
    auto* rodape = new QWidget(this);
    auto* layout = new QVBoxLayout(rodape);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(3);

    m_lbItens = Rotulo(rodape, QString(), "lbItens");
    m_lbPeso = Rotulo(rodape, QString(), "lbPeso");
    m_lbTotal = Rotulo(rodape, QStringLiteral("Total do Pedido: R$"), "lbTotal");
    m_lbTotalImposto = Rotulo(rodape, QStringLiteral("Total do Pedido C/ Imposto: R$"), "lbTotalImposto");
    QFont negrito = m_lbTotal->font();
    negrito.setBold(true);
    m_lbTotal->setFont(negrito);
    m_lbTotalImposto->setFont(negrito);
    auto* totais = new QHBoxLayout;
    totais->addWidget(m_lbItens);
    totais->addSpacing(16);
    totais->addWidget(m_lbPeso);
    totais->addStretch(1);
    totais->addWidget(m_lbTotal);
    totais->addSpacing(16);
    totais->addWidget(m_lbTotalImposto);
    layout->addLayout(totais);

    m_pnProgresso = new QFrame(rodape);
    m_pnProgresso->setObjectName(QStringLiteral("pnProgresso"));
    auto* progresso = new QHBoxLayout(m_pnProgresso);
    progresso->setContentsMargins(0, 0, 0, 0);
    progresso->addWidget(Rotulo(m_pnProgresso, QStringLiteral("Atualizando Pedido:")));
    m_ggProgresso = new QProgressBar(m_pnProgresso);
    m_ggProgresso->setObjectName(QStringLiteral("ggProgresso"));
    progresso->addWidget(m_ggProgresso, 1);
    m_pnProgresso->setVisible(false);
    layout->addWidget(m_pnProgresso);

    m_btCancelarAlteracao = Botao(rodape, QStringLiteral("Ca&ncelar Alteração"), "btCancelarAlteracao");
    m_btSalvar = Botao(rodape, QStringLiteral("&Salvar Pedido"), "btSalvar");
    m_btCancelar = Botao(rodape, QStringLiteral("&Cancelar Pedido"), "btCancelar");
    m_btExcluir = Botao(rodape, QStringLiteral("&Excluir Pedido"), "btExcluir");
    m_btTransmitir = Botao(rodape, QStringLiteral("&Transmitir Pedido"), "btTransmitir");
    m_btVisualizar = Botao(rodape, QStringLiteral("Visua&lizar Pedido"), "btVisualizar");
    m_btEmail = Botao(rodape, QStringLiteral("En&viar E-mail"), "btEmail");
    m_btTotalFornecedor = Botao(rodape, QStringLiteral("T&otal Fornecedor"), "btTotalFornecedor");
    m_btEstruturaKit = Botao(rodape, QStringLiteral("Estrutura Kit"), "btEstruturaKit");
    m_btImportar = Botao(rodape, QStringLiteral("&Imp"), "btImportar");
    m_btFechar = Botao(rodape, QStringLiteral("&Fechar"), "btFechar");
    auto* botoes = new QHBoxLayout;
    for (QPushButton* b : {m_btCancelarAlteracao, m_btSalvar, m_btCancelar, m_btExcluir, m_btTransmitir,
                           m_btVisualizar, m_btEmail, m_btTotalFornecedor, m_btEstruturaKit, m_btImportar}) {
        b->setAutoDefault(true);
        botoes->addWidget(b);
    }
    // Transmission, documents, kits and the item import are separate windows still to come.
    for (QPushButton* b : {m_btTransmitir, m_btVisualizar, m_btEmail, m_btEstruturaKit, m_btImportar})
        b->setToolTip(QString::fromUtf8(kEmBreve));
    botoes->addStretch(1);
    botoes->addWidget(m_btFechar);
    layout->addLayout(botoes);
    return rodape;
}

void TfrmCadastroPedidos::LigaSinais() {
    connect(m_sbCliente, &QToolButton::clicked, this, &TfrmCadastroPedidos::AbreBuscaCliente);
    connect(m_sbTransportadora, &QToolButton::clicked, this, &TfrmCadastroPedidos::AbreBuscaTransportadora);
    connect(m_chbAVista, &QCheckBox::toggled, this, &TfrmCadastroPedidos::MudouAVista);
    connect(m_cbPrazoAVista, &QComboBox::currentIndexChanged, this, &TfrmCadastroPedidos::MudouFaixaAVista);
    connect(m_btPagamento, &QPushButton::clicked, this, &TfrmCadastroPedidos::Pagamento);

    // Header flags that change every item's price.
    const auto reprecifica = [this] {
        if (m_sessao.CarregandoTela)
            return;
        MarcaDigitacao();
        if (m_numeroPedido > 0 && Aberto())
            AtualizaItens(false);
        CalculaPrecoProduto();
        AtualizaBotoes();
    };
    connect(m_chbAplicarPromocao, &QCheckBox::toggled, this, reprecifica);
    connect(m_chbUsarFrete, &QCheckBox::toggled, this, reprecifica);
    connect(m_chbAdicionalEstado, &QCheckBox::toggled, this, [this, reprecifica] {
        if (m_sessao.CarregandoTela)
            return;
        CarregaCliente(false);
        reprecifica();
    });
    const auto marca = [this] {
        if (!m_sessao.CarregandoTela) {
            MarcaDigitacao();
            AtualizaBotoes();
        }
    };
    for (QCheckBox* c : {m_chbCotacao, m_chbMIFF, m_chbRetira, m_chbPicado, m_chbComplemento, m_cbManga})
        connect(c, &QCheckBox::toggled, this, marca);
    connect(m_edObservacoes, &QLineEdit::textEdited, this, marca);
    for (QLineEdit* campo : m_edPrazo)
        connect(campo, &QLineEdit::textEdited, this, marca);
    connect(m_edCodigo, &QLineEdit::textEdited, this, [this] { AtualizaBotoes(); });
    connect(m_cbSimilar, &QComboBox::activated, this, [this](int indice) {
        if (indice < 0)
            return;
        m_edCodigo->setText(m_cbSimilar->itemText(indice));
        if (SaidaCodigoProduto()) {
            m_edQuantidade->setFocus();
            m_edQuantidade->selectAll();
        }
    });

    connect(m_btAdicionar, &QPushButton::clicked, this, &TfrmCadastroPedidos::Adiciona);
    connect(m_btAplicar, &QPushButton::clicked, this, &TfrmCadastroPedidos::Aplica);
    connect(m_btCancelarAlteracao, &QPushButton::clicked, this, &TfrmCadastroPedidos::CancelaAlteracao);
    connect(m_btSalvar, &QPushButton::clicked, this, &TfrmCadastroPedidos::Salva);
    connect(m_btCancelar, &QPushButton::clicked, this, [this] {
        AlteraSituacaoPedido(QStringLiteral("Tem certeza que deseja cancelar o pedido selecionado?"), false);
    });
    connect(m_btExcluir, &QPushButton::clicked, this, [this] {
        AlteraSituacaoPedido(QStringLiteral("Tem certeza que deseja excluir o pedido selecionado?"), true);
    });
    connect(m_btTotalFornecedor, &QPushButton::clicked, this, &TfrmCadastroPedidos::MostraTotaisFornecedor);
    connect(m_btFechar, &QPushButton::clicked, this, &TfrmCadastroPedidos::FechaPeloUsuario);

    // Every field reports its keys and its leaving to the screen.
    for (QWidget* w : findChildren<QWidget*>())
        if (w->focusPolicy() != Qt::NoFocus)
            w->installEventFilter(this);
}

void TfrmCadastroPedidos::DefineOrdemTab() {
    // The usual path first: customer, carrier, billing, then item after item; the rest of the
    // header after the grid.
    std::vector<QWidget*> ordem = {
        m_edCodCliente,  m_edCodTransportadora, m_edCodFat,      m_edCodigo,    m_edQuantidade,
        m_edDesconto[0], m_edDesconto[1],       m_edDesconto[2], m_btAdicionar, m_dbgItens,
        m_chbAVista,     m_cbPrazoAVista,       m_edNParcelas};
    for (QLineEdit* campo : m_edPrazo)
        ordem.push_back(campo);
    for (QWidget* w : std::initializer_list<QWidget*>{
             m_btPagamento, m_chbCotacao, m_chbMIFF, m_chbAdicionalEstado, m_chbAplicarPromocao,
             m_chbUsarFrete, m_edObservacoes, m_btAplicar, m_btCancelarAlteracao, m_btSalvar, m_btCancelar,
             m_btExcluir, m_btTotalFornecedor, m_btFechar})
        ordem.push_back(w);
    for (std::size_t i = 1; i < ordem.size(); ++i)
        setTabOrder(ordem[i - 1], ordem[i]);
}

// ---------------------------------------------------------------------------------------------
// Opening, loading and the new order

void TfrmCadastroPedidos::AbrePedido(std::int64_t numero) {
    CarregandoTela carregando(m_sessao);
    m_numeroPedido = numero > 0 ? numero : 0;
    m_pedidoEmDigitacao = false;
    m_valorDescontoAvista = 0;
    m_descontoMaximoAtivado = false;
    m_lbDescontoMaximo->clear();
    m_lbStatus->setText(QStringLiteral("Aberto"));
    if (m_numeroPedido < 1)
        m_dadosNovoCliente = TDadosNovoCliente{};
    m_edCodCliente->clear();
    m_edNomeCliente->clear();
    m_edCodTransportadora->clear();
    m_edNomeTransportadora->clear();
    m_edCodFat->clear();
    CarregaPedido();
    if (m_numeroPedido < 1) {
        m_edData->setText(Texto(DataHoje()));
        m_cbTipoFrete->setCurrentText(QStringLiteral("FOB"));
        m_edObservacoes->clear();
        m_edCodFat->setText(QStringLiteral("10000"));
    }
    m_codCliAnt = m_edCodCliente->text();
    m_codFatAnt = m_edCodFat->text();
    LimpaDadosProdutos();
    CarregaItensPedido();
    if (m_numeroPedido > 0 && Aberto())
        AtualizaItens(true);
    else
        TotalizaEFrete(true);
    CarregaDescontoAVista();
    m_pedidoEmDigitacao = false;
    AtualizaBotoes();
    DefineFoco();
}

void TfrmCadastroPedidos::NovoPedido() {
    m_numeroPedido = 0;
    AbrePedido(0);
}

void TfrmCadastroPedidos::CarregaPedido() {
    CarregandoTela carregando(m_sessao);
    std::optional<CabecalhoPedido> cabecalho;
    if (m_numeroPedido > 0) {
        cabecalho = sisrep::CarregaPedido(m_conexao, m_numeroPedido);
        if (!cabecalho) {
            ui::MensagemErro(this, QStringLiteral("Pedido não localizado."));
            m_numeroPedido = 0;
        }
    }
    if (!cabecalho) {
        m_edNumero->clear();
        m_edData->setText(Texto(DataHoje()));
        m_lbStatus->setText(QStringLiteral("Aberto"));
        m_cbTipoFrete->setCurrentText(QStringLiteral("FOB"));
        for (QCheckBox* c : {m_chbMIFF, m_chbCotacao, m_chbComplemento, m_chbRetira, m_chbPicado, m_chbAVista,
                             m_cbManga, m_chbAdicionalEstado, m_chbAplicarPromocao, m_chbUsarFrete})
            c->setChecked(false);
        MostraParcelas(1);
        m_edPrazo[0]->setText(QStringLiteral("0"));
        m_cbPrazoAVista->setCurrentIndex(-1);
        m_codigoPagamento = 0;
        m_acrescimo = 0;
        m_valorDescontoAvista = 0;
        m_lbDescontoAvista->setText(QStringLiteral("0,00%"));
        m_pnConsulta->setEnabled(true);
        m_pnProduto->setEnabled(true);
        m_chbUsarFrete->setVisible(false);
        m_lbFrete->setVisible(false);
        return;
    }
    const CabecalhoPedido& c = *cabecalho;
    m_edNumero->setText(Texto(NumeroPedidoSeisDigitos(m_numeroPedido)));
    m_edData->setText(Texto(c.DATAPEDIDO));
    m_lbStatus->setText(Texto(c.STATUS_PEDIDO));
    m_edCodFat->setText(Texto(c.CODIGOFATURAMENTO));
    m_edCodCliente->setText(Texto(c.CODIGOCLIENTE));
    m_edCodTransportadora->setText(c.CODIGOTRANSPORTADORA > 0 ? QString::number(c.CODIGOTRANSPORTADORA)
                                                              : QString());
    if (c.CODIGOTRANSPORTADORA > 0)
        m_edNomeTransportadora->setText(
            Texto(NomeTransportadora(m_conexao, c.CODIGOTRANSPORTADORA).value_or("")));
    m_cbTipoFrete->setCurrentText(Texto(c.TIPOFRETE));
    m_chbMIFF->setChecked(c.MIFF);
    m_chbCotacao->setChecked(c.COTACAO);
    m_chbComplemento->setChecked(c.COMPLEMENTO);
    m_chbRetira->setChecked(c.RETIRA);
    m_chbPicado->setChecked(c.PICADO);
    m_chbAVista->setChecked(c.AVISTA);
    m_cbManga->setChecked(c.DESCONTOMANGA);
    m_chbAdicionalEstado->setChecked(c.ADICIONAL_ESTADO);
    m_chbAplicarPromocao->setChecked(c.APLICAR_PROMOCAO);
    m_codigoPagamento = c.CODIGOPRAZO;
    m_acrescimo = c.AcrescimoPrazo;
    if (!c.AVISTA)
        CarregaPrazos(c.CondicaoPagamento);
    m_edObservacoes->setText(Texto(c.OBSERVACOES));
    m_dadosNovoCliente = c.NovoCliente;
    m_dadosNovoCliente.Alterou = false;
    CarregaCliente(false);
    CarregaDescontoAVista();
    if (c.AVISTA && c.DESCONTO_AVISTA) {
        for (std::size_t i = 0; i < m_faixas.size(); ++i)
            if (m_faixas[i].CODIGO == *c.DESCONTO_AVISTA)
                m_cbPrazoAVista->setCurrentIndex(static_cast<int>(i) + 1);
        MudouFaixaAVista(m_cbPrazoAVista->currentIndex());
    }
    const bool comFrete = c.VALORFRETE > 0;
    m_chbUsarFrete->setChecked(comFrete);
    m_chbUsarFrete->setVisible(comFrete);
    m_lbFrete->setVisible(comFrete);
    m_lbFrete->setText(Texto(FormataBR(c.VALORFRETE, 2)));
    m_regraFrete.Frete = c.VALORFRETE;
    const bool aberto = Aberto();
    m_pnConsulta->setEnabled(aberto);
    m_pnProduto->setEnabled(aberto);
}

bool TfrmCadastroPedidos::Aberto() const {
    return m_lbStatus->text() == QStringLiteral("Aberto");
}

std::int64_t TfrmCadastroPedidos::CodigoClienteNumerico() const {
    return m_cliente ? CodigoClienteDigitado(m_cliente->CODIGO).value_or(0) : 0;
}

// ---------------------------------------------------------------------------------------------
// Customer, carrier and billing code

bool TfrmCadastroPedidos::CarregaCliente(bool mostraMensagem) {
    const QString codigo = m_edCodCliente->text().trimmed();
    bool encontrado = true;
    if (!codigo.isEmpty() && codigo != QStringLiteral("0")) {
        const auto numero = CodigoClienteDigitado(codigo.toStdString());
        m_cliente = numero ? CarregaClientePedido(m_conexao, *numero) : std::nullopt;
        if (!m_cliente) {
            if (mostraMensagem)
                ui::MensagemInformacao(this, QStringLiteral("Cliente não localizado."));
            m_edNomeCliente->clear();
            m_lbUF->clear();
            encontrado = false;
        } else {
            m_edCodCliente->setText(Texto(m_cliente->CODIGO));
            m_edNomeCliente->setText(Texto(m_cliente->RAZAO));
            m_lbUF->setText(Texto(m_cliente->ESTADO));
            m_adicionalEstado = ConsultaProdutos::DescontoEstado(m_conexao, m_cliente->ESTADO);
            if (m_edCodTransportadora->text().trimmed().isEmpty() && m_cliente->TRANSPORTADORA > 0) {
                m_edCodTransportadora->setText(QString::number(m_cliente->TRANSPORTADORA));
                m_edNomeTransportadora->setText(
                    Texto(NomeTransportadora(m_conexao, m_cliente->TRANSPORTADORA).value_or("")));
            }
            if (m_edCodFat->text().trimmed().isEmpty())
                m_edCodFat->setText(Texto(m_cliente->CODFAT));
        }
    } else {
        m_cliente.reset();
        m_edNomeCliente->setText(Texto(m_dadosNovoCliente.RazaoSocial));
        m_lbUF->setText(Texto(m_dadosNovoCliente.UF));
        m_adicionalEstado = ConsultaProdutos::DescontoEstado(m_conexao, m_dadosNovoCliente.UF);
    }
    if (!m_chbAdicionalEstado->isChecked() || !encontrado)
        m_adicionalEstado = 0;
    m_lbAdicionalEstado->setText(Texto(FormataBR(m_adicionalEstado, 2) + "%"));
    DefineClasseCliente();
    return encontrado;
}

void TfrmCadastroPedidos::DefineClasseCliente() {
    if (m_cliente) {
        m_perfil = sisrep::DefineClasseCliente(DadosFiscaisDoCliente(*m_cliente), m_ufUsuario);
        return;
    }
    DadosFiscaisCliente novo;
    novo.Cadastrado = false;
    novo.FISICAJURIDICA = m_dadosNovoCliente.FisicaJuridica;
    novo.ESTADO = m_dadosNovoCliente.UF;
    m_perfil = sisrep::DefineClasseCliente(novo, m_ufUsuario);
}

bool TfrmCadastroPedidos::SaidaCliente() {
    const QString codigo = m_edCodCliente->text().trimmed();
    if (codigo == QStringLiteral("0")) {
        ui::MensagemInformacao(this, QString::fromUtf8(kClienteNovo));
        return false;
    }
    if (!CarregaCliente(true))
        return false;
    const QString atual = m_edCodCliente->text().trimmed();
    if (atual != m_codCliAnt && !m_sessao.CarregandoTela) {
        m_codCliAnt = atual;
        MarcaDigitacao();
        // Another customer has other negotiated prices and another tax profile.
        if (m_numeroPedido > 0 && Aberto() && m_temItens)
            AtualizaItens(false);
        CalculaPrecoProduto();
    }
    AtualizaBotoes();
    return true;
}

bool TfrmCadastroPedidos::SaidaTransportadora() {
    const QString codigo = m_edCodTransportadora->text().trimmed();
    if (codigo.isEmpty()) {
        m_edNomeTransportadora->clear();
        return true;
    }
    const auto nome = NomeTransportadora(m_conexao, codigo.toLongLong());
    if (!nome) {
        ui::MensagemInformacao(this, QStringLiteral("Transportadora não localizada."));
        m_edNomeTransportadora->clear();
        return false;
    }
    if (m_edNomeTransportadora->text() != Texto(*nome)) {
        m_edNomeTransportadora->setText(Texto(*nome));
        MarcaDigitacao();
    }
    return true;
}

bool TfrmCadastroPedidos::ValidaCodigoFaturamento() const {
    return sisrep::ValidaCodigoFaturamento(m_edCodFat->text().trimmed().toStdString());
}

bool TfrmCadastroPedidos::SaidaCodigoFaturamento() {
    if (!ValidaCodigoFaturamento()) {
        ui::MensagemInformacao(this, QStringLiteral("Cep inválido."));
        return false;
    }
    const QString atual = m_edCodFat->text().trimmed();
    if (atual != m_codFatAnt) {
        m_codFatAnt = atual;
        MarcaDigitacao();
        if (m_numeroPedido > 0 && Aberto() && m_temItens)
            AtualizaItens(false);
        CalculaPrecoProduto();
        AtualizaBotoes();
    }
    return true;
}

void TfrmCadastroPedidos::AbreBuscaCliente() {
    if (!m_pnConsulta->isEnabled())
        return;
    if (const auto codigo = TfrmBuscaCadastro::Seleciona(m_conexao, BuscaClientes(), m_edCodCliente, 520)) {
        m_edCodCliente->setText(*codigo);
        if (SaidaCliente())
            m_verificados[m_edCodCliente] = m_edCodCliente->text();
    }
    m_edCodCliente->setFocus();
}

void TfrmCadastroPedidos::AbreBuscaTransportadora() {
    if (!m_pnConsulta->isEnabled())
        return;
    if (const auto codigo =
            TfrmBuscaCadastro::Seleciona(m_conexao, BuscaTransportadoras(), m_edCodTransportadora, 420)) {
        m_edCodTransportadora->setText(*codigo);
        if (SaidaTransportadora())
            m_verificados[m_edCodTransportadora] = m_edCodTransportadora->text();
    }
    m_edCodTransportadora->setFocus();
}

// ---------------------------------------------------------------------------------------------
// Header validation and saving

bool TfrmCadastroPedidos::ValidaDadosPedido() {
    CarregaCliente(false);
    DadosValidacaoPedido dados;
    dados.CodFat = m_edCodFat->text().trimmed().toStdString();
    dados.CodigoCliente = m_edCodCliente->text().trimmed().toStdString();
    dados.ClienteEncontrado = m_cliente.has_value();
    dados.NomeCliente = m_edNomeCliente->text().toStdString();
    dados.AVista = m_chbAVista->isChecked();
    dados.FaixaAVistaEscolhida = m_cbPrazoAVista->currentIndex() > 0;
    dados.TipoFrete = m_cbTipoFrete->currentText().toStdString();
    const ValidacaoPedido validacao = sisrep::ValidaDadosPedido(dados);
    if (validacao.Valido())
        return true;
    ui::MensagemInformacao(this, Texto(validacao.Mensagem));
    switch (validacao.Campo) {
    case CampoCabecalho::CodigoFaturamento:
        if (m_edCodFat->isVisible() && m_edCodFat->isEnabled())
            m_edCodFat->setFocus();
        break;
    case CampoCabecalho::Cliente:
        m_edCodCliente->setFocus();
        break;
    case CampoCabecalho::DescontoAVista:
        m_cbPrazoAVista->setFocus();
        break;
    default:
        break;
    }
    return false;
}

bool TfrmCadastroPedidos::VerificaPedido() {
    if (m_numeroPedido <= 0)
        return true;
    const SituacaoPedido situacao = sisrep::VerificaPedido(m_conexao, m_numeroPedido);
    if (situacao.Mensagem.empty())
        return true;
    if (situacao.Encontrado)
        ui::MensagemInformacao(this, Texto(situacao.Mensagem));
    else
        ui::MensagemErro(this, Texto(situacao.Mensagem));
    NovoPedido();
    return false;
}

bool TfrmCadastroPedidos::GravaPedido() {
    if (!ValidaDadosPedido())
        return false;
    if (m_numeroPedido != 0 && !VerificaPedido())
        return false;
    CarregaCliente(false);
    CabecalhoPedido c;
    c.IDPEDIDO = m_numeroPedido;
    const QString codigo = m_edCodCliente->text().trimmed();
    c.CODIGOCLIENTE = m_cliente ? m_cliente->CODIGO : (codigo == QStringLiteral("0") ? "0" : "");
    const int faixa = m_cbPrazoAVista->currentIndex();
    c.AVISTA = m_chbAVista->isChecked();
    if (c.AVISTA && faixa > 0) {
        c.CondicaoPagamento = m_faixas[static_cast<std::size_t>(faixa - 1)].PRAZO;
        c.DESCONTO_AVISTA = m_faixas[static_cast<std::size_t>(faixa - 1)].CODIGO;
    } else {
        c.CondicaoPagamento = MontaCondicaoPagamento();
    }
    c.CODIGOTRANSPORTADORA = m_edCodTransportadora->text().trimmed().toLongLong();
    c.CODIGOFATURAMENTO = m_edCodFat->text().trimmed().toStdString();
    c.COTACAO = m_chbCotacao->isChecked();
    c.RETIRA = m_chbRetira->isChecked();
    c.PICADO = m_chbPicado->isChecked();
    c.COMPLEMENTO = m_chbComplemento->isChecked();
    c.MIFF = m_chbMIFF->isChecked();
    c.DESCONTOMANGA = m_cbManga->isChecked();
    c.ADICIONAL_ESTADO = m_chbAdicionalEstado->isChecked();
    c.APLICAR_PROMOCAO = m_chbAplicarPromocao->isChecked();
    c.TIPOFRETE = m_cbTipoFrete->currentText().toStdString();
    c.VALORFRETE = m_chbUsarFrete->isChecked() && m_regraFrete.RegraFrete ? m_regraFrete.Frete : 0;
    c.OBSERVACOES = m_edObservacoes->text().left(200).toStdString();
    c.NovoCliente = m_dadosNovoCliente;
    c.CODIGOPRAZO = m_codigoPagamento;
    try {
        sisrep::GravaPedido(m_conexao, c, DataHoje(), m_sessao.DataAtualizacao);
    } catch (const std::exception& erro) {
        ui::MensagemErro(this, QString::fromUtf8(erro.what()));
        return false;
    }
    if (m_numeroPedido == 0) {
        m_numeroPedido = c.IDPEDIDO;
        m_edNumero->setText(Texto(NumeroPedidoSeisDigitos(m_numeroPedido)));
        CarregaItensPedido();
    }
    return true;
}

ParametrosPrecificacao TfrmCadastroPedidos::Parametros() const {
    ParametrosPrecificacao p;
    p.DecimaisArred = m_sessao.DecimaisArred;
    p.DescontoPromocao = m_sessao.DescontoPromocao;
    p.ValidaEntrada = m_sessao.ValidaEntrada;
    p.UFUsuario = m_ufUsuario;
    p.DataAtualizacao = m_sessao.DataAtualizacao;
    p.Empresa = m_empresa;
    return p;
}

ContextoPedido TfrmCadastroPedidos::ContextoAtual() const {
    ContextoPedido c;
    c.CodFat = m_edCodFat->text().trimmed().toStdString();
    c.AplicarPromocao = m_chbAplicarPromocao->isChecked();
    c.AdicionalUF = m_chbAdicionalEstado->isChecked();
    c.AdicionalEstado = m_adicionalEstado;
    c.DescontoAvista = m_chbAVista->isChecked() ? m_valorDescontoAvista : 0;
    c.DescontoManga = 0;
    c.Acrescimo = m_chbAVista->isChecked() ? 0 : m_acrescimo;
    c.DecimaisArred = m_sessao.DecimaisArred;
    c.DescontoPromocao = m_sessao.DescontoPromocao;
    c.Perfil = m_perfil;
    c.Empresa = m_empresa;
    return c;
}

// ---------------------------------------------------------------------------------------------
// Repricing, totals and freight

bool TfrmCadastroPedidos::AtualizaItens(bool carregandoDados,
                                        const std::optional<std::array<double, 7>>& padrao) {
    if (!Aberto() || m_numeroPedido <= 0)
        return false;
    const QModelIndex atual = m_dbgItens->currentIndex();
    const QString codigo =
        atual.isValid() ? Texto(m_modeloItens->Linha(atual.row()).CODIGOPRODUTO) : QString();
    if (!GravaPedido()) {
        ui::MensagemErro(this, QStringLiteral("Não foi possível gravar os dados do pedido."));
        return false;
    }
    m_pnProgresso->setVisible(true);
    m_pnConsulta->setEnabled(false);
    m_pnProduto->setEnabled(false);
    bool sucesso = true;
    try {
        ProgressoBarra progresso(m_ggProgresso);
        AtualizaItensPedido(m_conexao, m_numeroPedido, Parametros(), padrao, &progresso);
    } catch (const std::exception& erro) {
        sucesso = false;
        ui::MensagemErro(this, QString::fromUtf8(erro.what()));
    }
    CarregaItensPedido(codigo);
    TotalizaEFrete(carregandoDados);
    m_pnProgresso->setVisible(false);
    m_pnConsulta->setEnabled(true);
    m_pnProduto->setEnabled(true);
    CalculaPrecoProduto();
    return sucesso;
}

void TfrmCadastroPedidos::TotalizaPedido(bool carregandoDados) {
    if (m_numeroPedido <= 0) {
        m_lbTotal->setText(QStringLiteral("Total do Pedido: R$"));
        m_lbTotalImposto->setText(QStringLiteral("Total do Pedido C/ Imposto: R$"));
        m_lbItens->clear();
        m_lbPeso->clear();
        m_temItens = false;
        return;
    }
    OpcoesTotalizacao opcoes;
    opcoes.GravaFrete = true;
    opcoes.UsaFrete = m_chbUsarFrete->isChecked();
    opcoes.RegraFrete = m_regraFrete.RegraFrete;
    opcoes.ValorFrete = m_regraFrete.Frete;
    opcoes.DataAtualizacao = m_sessao.DataAtualizacao;
    TotaisPedido totais;
    try {
        if (Aberto()) {
            totais = sisrep::TotalizaPedido(m_conexao, m_numeroPedido, opcoes);
        } else {
            // An order that left "Aberto" is only shown: its totals are read, never written.
            PontoSalvamento somenteLeitura(m_conexao);
            totais = sisrep::TotalizaPedido(m_conexao, m_numeroPedido, opcoes);
        }
    } catch (const std::exception& erro) {
        ui::MensagemErro(this, QString::fromUtf8(erro.what()));
        return;
    }
    m_lbTotal->setText(Texto(totais.LinhaTotal));
    m_lbTotalImposto->setText(Texto(totais.LinhaTotalImposto));
    m_lbItens->setText(Texto(totais.LinhaItens));
    m_lbPeso->setText(Texto(totais.LinhaPeso));
    m_temItens = totais.Itens > 0;
    // Without free terms every change of the items asks for the payment window again.
    if (!carregandoDados && !m_sessao.PrazoLivre && !m_chbAVista->isChecked()) {
        MostraParcelas(1);
        m_edPrazo[0]->setText(QStringLiteral("0"));
    }
}

void TfrmCadastroPedidos::RecalculaFrete() {
    CarregandoTela carregando(m_sessao);
    m_regraFrete =
        m_numeroPedido > 0 ? sisrep::RecalcularFrete(m_conexao, m_numeroPedido) : RegraFreteAplicada{};
    m_cbTipoFrete->setEnabled(false);
    if (m_regraFrete.RegraFrete)
        m_cbTipoFrete->setCurrentText(Texto(m_regraFrete.TipoFrete));
    m_lbFrete->setText(Texto(FormataBR(m_regraFrete.Frete, 2)));
    m_lbFrete->setVisible(m_regraFrete.Visivel);
    m_chbUsarFrete->setVisible(m_regraFrete.Visivel);
}

void TfrmCadastroPedidos::TotalizaEFrete(bool carregandoDados) {
    // The freight depends on the stored products total, and the total shown on the freight.
    TotalizaPedido(carregandoDados);
    const RegraFreteAplicada anterior = m_regraFrete;
    RecalculaFrete();
    if (m_numeroPedido > 0 &&
        (anterior.Frete != m_regraFrete.Frete || anterior.RegraFrete != m_regraFrete.RegraFrete))
        TotalizaPedido(true);
}

void TfrmCadastroPedidos::CarregaItensPedido(const QString& posicionarEm) {
    std::vector<LinhaItemPedido> linhas;
    if (m_numeroPedido > 0) {
        try {
            linhas = ConsultaItensPedido(m_conexao, m_numeroPedido, CodigoClienteNumerico(),
                                         m_chbAplicarPromocao->isChecked());
        } catch (const std::exception& erro) {
            ui::MensagemErro(this, QString::fromUtf8(erro.what()));
        }
    }
    m_temItens = !linhas.empty();
    m_modeloItens->DefineLinhas(std::move(linhas));
    m_dbgItens->horizontalHeader()->setSortIndicatorShown(false);
    const int linha = posicionarEm.isEmpty() ? -1 : m_modeloItens->LinhaDoProduto(posicionarEm);
    if (linha >= 0)
        m_dbgItens->selectRow(linha);
    else if (m_modeloItens->rowCount() > 0)
        m_dbgItens->setCurrentIndex(m_modeloItens->index(m_modeloItens->rowCount() - 1, 0));
}

// ---------------------------------------------------------------------------------------------
// Payment condition and the cash discount

void TfrmCadastroPedidos::CarregaDescontoAVista() {
    CarregandoTela carregando(m_sessao);
    const int anterior = m_cbPrazoAVista->currentIndex();
    const std::int64_t escolhido = anterior > 0 && anterior <= static_cast<int>(m_faixas.size())
                                       ? m_faixas[static_cast<std::size_t>(anterior - 1)].CODIGO
                                       : -1;
    m_faixas = DescontosAVistaPermitidos(m_conexao, m_numeroPedido, m_sessao.ValidaEntrada);
    m_cbPrazoAVista->clear();
    m_cbPrazoAVista->addItem(QString(), QVariant());
    int selecionar = 0;
    for (std::size_t i = 0; i < m_faixas.size(); ++i) {
        m_cbPrazoAVista->addItem(Texto(m_faixas[i].PRAZO), static_cast<qlonglong>(m_faixas[i].CODIGO));
        if (m_faixas[i].CODIGO == escolhido)
            selecionar = static_cast<int>(i) + 1;
    }
    m_cbPrazoAVista->setCurrentIndex(selecionar);
    m_cbPrazoAVista->setVisible(m_chbAVista->isChecked());
    m_lbDescontoAvista->setVisible(m_chbAVista->isChecked());
}

void TfrmCadastroPedidos::VerificaDescontoAvista() {
    const int faixa = m_cbPrazoAVista->currentIndex();
    if (faixa <= 0 || faixa > static_cast<int>(m_faixas.size())) {
        CarregaDescontoAVista();
        return;
    }
    if (!DescontoAVistaAindaPermitido(m_conexao, m_numeroPedido,
                                      m_faixas[static_cast<std::size_t>(faixa - 1)].CODIGO,
                                      m_sessao.ValidaEntrada)) {
        {
            CarregandoTela carregando(m_sessao);
            m_cbPrazoAVista->setCurrentIndex(0);
        }
        CarregaDescontoAVista();
        MudouFaixaAVista(0);
        return;
    }
    CarregaDescontoAVista();
}

void TfrmCadastroPedidos::MudouFaixaAVista(int indice) {
    if (indice > 0 && indice <= static_cast<int>(m_faixas.size())) {
        m_valorDescontoAvista = m_faixas[static_cast<std::size_t>(indice - 1)].DESCONTO;
        m_lbDescontoAvista->setText(Texto(FormataBR(m_valorDescontoAvista, 2) + "%"));
    } else {
        m_valorDescontoAvista = 0;
        m_lbDescontoAvista->setText(QStringLiteral("0,00%"));
    }
    if (m_sessao.CarregandoTela) {
        CalculaPrecoProduto();
        return;
    }
    MarcaDigitacao();
    if (m_numeroPedido > 0 && Aberto()) {
        AtualizaItens(false);
        IniciaEnvioPedidos();
    }
    CalculaPrecoProduto();
    AtualizaBotoes();
}

void TfrmCadastroPedidos::MudouAVista(bool marcado) {
    m_cbPrazoAVista->setVisible(marcado);
    m_lbDescontoAvista->setVisible(marcado);
    if (marcado) {
        MostraParcelas(1);
        m_edPrazo[0]->setVisible(false);
        m_edNParcelas->setVisible(false);
        m_codigoPagamento = 0;
    } else {
        {
            CarregandoTela carregando(m_sessao);
            m_cbPrazoAVista->setCurrentIndex(0);
        }
        m_valorDescontoAvista = 0;
        m_lbDescontoAvista->setText(QStringLiteral("0,00%"));
        m_edNParcelas->setVisible(true);
        MostraParcelas(m_edNParcelas->text().toInt());
    }
    if (m_sessao.CarregandoTela)
        return;
    MarcaDigitacao();
    if (m_numeroPedido > 0 && Aberto()) {
        AtualizaItens(false);
        IniciaEnvioPedidos();
    }
    CalculaPrecoProduto();
    AtualizaBotoes();
}

std::string TfrmCadastroPedidos::MontaCondicaoPagamento() const {
    std::vector<std::string> dias;
    const int parcelas = LimitaParcelas(m_edNParcelas->text().toLongLong());
    for (int i = 0; i < parcelas; ++i)
        dias.push_back(m_edPrazo[static_cast<std::size_t>(i)]->text().toStdString());
    return sisrep::MontaCondicaoPagamento(dias);
}

void TfrmCadastroPedidos::CarregaPrazos(const std::string& condicao) {
    const std::vector<std::string> dias = sisrep::CarregaPrazos(condicao);
    MostraParcelas(static_cast<int>(dias.size()));
    for (std::size_t i = 0; i < m_edPrazo.size(); ++i)
        m_edPrazo[i]->setText(i < dias.size() ? Texto(dias[i]) : QString());
}

void TfrmCadastroPedidos::MostraParcelas(int quantidade) {
    const int parcelas = LimitaParcelas(quantidade);
    m_edNParcelas->setText(QString::number(parcelas));
    const bool aVista = m_chbAVista->isChecked();
    m_edNParcelas->setVisible(!aVista);
    for (int i = 0; i < static_cast<int>(m_edPrazo.size()); ++i) {
        m_edPrazo[static_cast<std::size_t>(i)]->setVisible(!aVista && i < parcelas);
        if (i >= parcelas)
            m_edPrazo[static_cast<std::size_t>(i)]->clear();
    }
}

void TfrmCadastroPedidos::Pagamento() {
    if (m_numeroPedido > 0 && !VerificaPedido())
        return;
    if (m_numeroPedido <= 0 && !GravaPedido()) {
        ui::MensagemErro(this, QStringLiteral("Não foi possível gravar o pedido."));
        return;
    }
    EstadoCondicaoPagamento estado;
    estado.AVista = m_chbAVista->isChecked();
    estado.Faixas = m_faixas;
    estado.Faixa = std::max(0, m_cbPrazoAVista->currentIndex());
    estado.UsarFrete = m_chbUsarFrete->isChecked();
    estado.TipoFrete = m_cbTipoFrete->currentText().toStdString();
    estado.Vencimentos = estado.AVista ? std::string() : MontaCondicaoPagamento();
    estado.NumeroPedido = m_numeroPedido;
    estado.TipoChamada = "frmCadastroPedidos";
    estado.Retira = m_chbRetira->isChecked();
    TfrmCondicaoPagamento janela(m_conexao, m_sessao, std::move(estado), this);
    janela.AoMudarAVista = [this](bool marcado) { m_chbAVista->setChecked(marcado); };
    janela.AoMudarFaixa = [this](int indice) { m_cbPrazoAVista->setCurrentIndex(indice); };
    janela.AoMudarUsarFrete = [this](bool marcado) { m_chbUsarFrete->setChecked(marcado); };
    janela.exec();
    const std::string resposta = m_sessao.RespostaPagamento;
    if (resposta.empty()) {
        AtualizaBotoes();
        return;
    }
    {
        CarregandoTela carregando(m_sessao);
        RecalculaFrete();
        m_cbTipoFrete->setCurrentText(Texto(janela.TipoFrete()));
        m_codigoPagamento = janela.CodigoPrazo();
        if (resposta == "AV") {
            MostraParcelas(1);
            m_edPrazo[0]->setText(QStringLiteral("0"));
        } else if (resposta != "PEDIDO A VISTA") {
            CarregaPrazos(resposta);
        }
        m_acrescimo = m_chbAVista->isChecked() ? 0 : janela.Acrescimo();
    }
    // The items take the term's surcharge; the order counts as saved once that is stored.
    const bool gravado = AtualizaItens(false);
    IniciaEnvioPedidos();
    if (gravado)
        m_pedidoEmDigitacao = false;
    AtualizaBotoes();
    m_edObservacoes->setFocus();
}

// ---------------------------------------------------------------------------------------------
// The order's life

void TfrmCadastroPedidos::Salva() {
    if (!GravaPedido()) {
        ui::MensagemErro(this, QStringLiteral("Não foi possível gravar o pedido."));
        return;
    }
    Pagamento();
    m_dbgItens->setFocus();
}

void TfrmCadastroPedidos::AlteraSituacaoPedido(const QString& pergunta, bool excluir) {
    if (m_numeroPedido <= 0 || !VerificaPedido())
        return;
    if (!ui::Confirma(this, pergunta))
        return;
    try {
        if (excluir)
            ExcluiPedido(m_conexao, m_numeroPedido);
        else
            CancelaPedido(m_conexao, m_numeroPedido, DataHoje());
    } catch (const std::exception& erro) {
        ui::MensagemErro(this, QString::fromUtf8(erro.what()));
        return;
    }
    NovoPedido();
    IniciaEnvioPedidos();
    m_pedidoEmDigitacao = false;
    AtualizaBotoes();
}

void TfrmCadastroPedidos::CancelaAlteracao() {
    if (m_numeroPedido > 0 && !VerificaPedido())
        return;
    if (!ui::Confirma(this, QStringLiteral("Tem certeza que deseja desistir das alterações realizadas?")))
        return;
    // The header comes back as stored; items already written stay as they are.
    AbrePedido(m_numeroPedido);
}

void TfrmCadastroPedidos::Aplica() {
    if (!ui::Confirma(this,
                      QStringLiteral("Tem certeza que deseja aplicar os descontos em todos os produtos?")))
        return;
    if (m_sessao.CarregandoTela || m_numeroPedido <= 0 || !Aberto())
        return;
    m_btAplicar->setEnabled(false);
    MarcaDigitacao();
    AtualizaItens(false, DescontosDigitados());
    m_btAplicar->setEnabled(true);
    AtualizaBotoes();
}

void TfrmCadastroPedidos::AtivaDesativaDescontoMaximo() {
    m_descontoMaximoAtivado = !m_descontoMaximoAtivado;
    m_lbDescontoMaximo->setText(m_descontoMaximoAtivado ? QStringLiteral("Desconto Máximo") : QString());
}

void TfrmCadastroPedidos::MarcaDigitacao() {
    if (!m_sessao.CarregandoTela)
        m_pedidoEmDigitacao = true;
}

void TfrmCadastroPedidos::IniciaEnvioPedidos() {
    if (m_envioPedidos)
        m_envioPedidos();
}

void TfrmCadastroPedidos::AtualizaBotoes() {
    EstadoTelaPedido estado;
    estado.EmDigitacao = m_pedidoEmDigitacao;
    estado.Gravado = m_numeroPedido > 0;
    estado.Aberto = Aberto();
    estado.TemItens = m_temItens;
    estado.AVista = m_chbAVista->isChecked();
    estado.CodigoProduto = !m_edCodigo->text().trimmed().isEmpty();
    const BotoesPedido b = DisponibilidadeBotoesPedido(estado);
    m_btCancelarAlteracao->setEnabled(b.CancelarAlteracao);
    m_btSalvar->setEnabled(b.Salvar);
    m_btAplicar->setEnabled(b.Aplicar);
    m_btTotalFornecedor->setEnabled(b.Visualizar);
    m_btFechar->setEnabled(b.Fechar);
    m_btExcluir->setEnabled(b.Excluir);
    m_btCancelar->setEnabled(b.Excluir);
    m_btPagamento->setEnabled(b.Pagamento);
    // Still to come: the transmission, the documents, the kit structure and the item import.
    for (QPushButton* botao : {m_btTransmitir, m_btVisualizar, m_btEmail, m_btEstruturaKit, m_btImportar})
        botao->setEnabled(false);
}

bool TfrmCadastroPedidos::FechaTela() {
    return !(m_pedidoEmDigitacao && m_temItens);
}

void TfrmCadastroPedidos::FechaPeloUsuario() {
    if (!FechaTela()) {
        ui::MensagemInformacao(this, QString::fromUtf8(kFecharComAlteracoes));
        return;
    }
    Fecha();
}

void TfrmCadastroPedidos::DefineFoco() {
    if (m_pnConsulta->isEnabled())
        m_edCodCliente->setFocus();
    else
        m_dbgItens->setFocus();
}

// ---------------------------------------------------------------------------------------------
// Keys and leaving fields

bool TfrmCadastroPedidos::SaidaCampo(QObject* campo) {
    bool aceito = true;
    if (campo == m_edCodCliente)
        aceito = SaidaCliente();
    else if (campo == m_edCodTransportadora)
        aceito = SaidaTransportadora();
    else if (campo == m_edCodFat)
        aceito = SaidaCodigoFaturamento();
    else if (campo == m_edCodigo)
        aceito = SaidaCodigoProduto();
    else if (campo == m_edQuantidade)
        aceito = SaidaQuantidade();
    else if (campo == m_edNParcelas) {
        MostraParcelas(m_edNParcelas->text().toInt());
        MarcaDigitacao();
    } else {
        for (int i = 0; i < static_cast<int>(m_edDesconto.size()); ++i)
            if (campo == m_edDesconto[static_cast<std::size_t>(i)])
                aceito = SaidaDesconto(i);
    }
    if (aceito)
        if (auto* edicao = qobject_cast<QLineEdit*>(campo))
            m_verificados[campo] = edicao->text();
    return aceito;
}

bool TfrmCadastroPedidos::eventFilter(QObject* objeto, QEvent* evento) {
    if (evento->type() == QEvent::MouseButtonDblClick) {
        if (objeto == m_lbPrecoBruto) {
            AbreDescontosProduto();
            return true;
        }
        if (objeto == m_lbPrecoLiq || objeto == m_lbPrecoLiqST) {
            AbreVerificacaoPreco();
            return true;
        }
    }
    if (evento->type() == QEvent::KeyPress) {
        auto* tecla = static_cast<QKeyEvent*>(evento);
        const int k = tecla->key();
        const bool semModificador = (tecla->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        if (k == Qt::Key_Escape) {
            FechaPeloUsuario();
            return true;
        }
        if (k == Qt::Key_D && tecla->modifiers() == Qt::ControlModifier) {
            AtivaDesativaDescontoMaximo();
            return true;
        }
        if (k == Qt::Key_F2 && objeto == m_edCodCliente) {
            AbreBuscaCliente();
            return true;
        }
        if (k == Qt::Key_F2 && objeto == m_edCodTransportadora) {
            AbreBuscaTransportadora();
            return true;
        }
        if (k == Qt::Key_F6) {
            AbreVerificacaoPreco();
            return true;
        }
        if (k == Qt::Key_F7) {
            AbreDescontosProduto();
            return true;
        }
        if (k == Qt::Key_PageDown && objeto != m_dbgItens)
            return true;
        if (objeto == m_dbgItens && semModificador) {
            if (k == Qt::Key_Delete) {
                ExcluiItem();
                return true;
            }
            if (k == Qt::Key_Return || k == Qt::Key_Enter) {
                EditaItem();
                return true;
            }
        }
        const bool enter = (k == Qt::Key_Return || k == Qt::Key_Enter) && semModificador;
        if (enter && objeto == m_edCodigo) {
            if (SaidaCampo(m_edCodigo) && m_produto) {
                m_edQuantidade->setFocus();
                m_edQuantidade->selectAll();
            }
            return true;
        }
        if (enter && objeto == m_edDesconto[2]) {
            if (SaidaCampo(m_edDesconto[2]))
                Adiciona();
            return true;
        }
        if (k == Qt::Key_Tab || k == Qt::Key_Backtab) {
            if (objeto == m_edCodCliente || objeto == m_edCodTransportadora || objeto == m_edCodFat ||
                objeto == m_edCodigo || objeto == m_edQuantidade || objeto == m_edNParcelas ||
                std::find(m_edDesconto.begin(), m_edDesconto.end(), objeto) != m_edDesconto.end())
                return !SaidaCampo(objeto);
        }
    }
    if (evento->type() == QEvent::FocusOut) {
        const auto razao = static_cast<QFocusEvent*>(evento)->reason();
        auto* edicao = qobject_cast<QLineEdit*>(objeto);
        // Leaving by the mouse or by the program: check once, after the focus has moved.
        if (edicao && !edicao->isReadOnly() && razao != Qt::TabFocusReason &&
            razao != Qt::BacktabFocusReason && razao != Qt::ActiveWindowFocusReason &&
            razao != Qt::PopupFocusReason) {
            const auto verificado = m_verificados.find(objeto);
            const bool mudou = verificado == m_verificados.end() ? !edicao->text().isEmpty()
                                                                 : verificado->second != edicao->text();
            if (mudou) {
                QPointer<QLineEdit> campo(edicao);
                QTimer::singleShot(0, this, [this, campo] {
                    if (campo && !m_sessao.CarregandoTela && !SaidaCampo(campo))
                        campo->setFocus();
                });
            }
        }
    }
    return TelaEmbutida::eventFilter(objeto, evento);
}

void TfrmCadastroPedidos::keyPressEvent(QKeyEvent* evento) {
    if (evento->key() == Qt::Key_Escape) {
        FechaPeloUsuario();
        return;
    }
    TelaEmbutida::keyPressEvent(evento);
}

} // namespace sisrep
