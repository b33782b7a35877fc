/*
 * Runs the order entry screen, built from a header panel, an item panel and a totals panel whose
 * signals all land in this class. The class holds the order's working state in its members: the
 * customer, billing code, payment term and surcharge, cash-discount tiers, freight rule and
 * totals. After a change that affects prices, `AtualizaItens` saves the header through
 * `GravaPedido`, reprices the stored items, then reloads the grid and totals. A `CarregandoTela`
 * guard sets the session flag while the program fills fields, so change handlers skip repricing
 * and `MarcaDigitacao`. Leaving a listed line edit is checked through `eventFilter` and
 * `SaidaCampo`. The last accepted text of each field is kept in `m_verificados`, so the same text
 * is not checked twice.
 */
#include "orders/ui/untCadastroPedidos.h"

#include "common/Erro.h"
#include "common/Formatacao.h"
#include "common/Relogio.h"
#include "common/SessaoSistema.h"
#include "common/ui/Dialogos.h"
#include "customers/BuscaCadastro.h"
#include "customers/ui/untBuscaCadastro.h"
#include "database/Conexao.h"
#include "orders/AtualizaItensPedido.h"
#include "orders/CodigoFaturamento.h"
#include "orders/CondicaoPagamento.h"
#include "orders/GravaPedido.h"
#include "orders/RegrasTelaPedido.h"
#include "orders/TotalizaPedido.h"
#include "orders/TransmissoesPendentes.h"
#include "orders/VerificaPedido.h"
#include "orders/ui/EnvioEmailPedidoTela.h"
#include "orders/ui/ModeloItensPedido.h"
#include "orders/ui/PainelCabecalhoPedido.h"
#include "orders/ui/PainelItemPedido.h"
#include "orders/ui/PainelTotaisPedido.h"
#include "orders/ui/PdfPedidoSegundoPlano.h"
#include "orders/ui/RelatorioPedido.h"
#include "orders/ui/untCondicaoPagamento.h"
#include "orders/ui/untTransmissaoPedido.h"
#include "products/ConsultaProdutos.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace sisrep {

namespace {

// Shown when the user tries to close with unsaved changes on an order that has items.
constexpr const char* kFecharComAlteracoes = "Necessário gravar ou desistir das alterações efetuadas.";
// Thrown by `AdmitePedido` when a customer-only request arrives while a saved order is on screen.
constexpr const char* kPedidoJaEmDigitacao = "Já existe um pedido em digitação.";
constexpr const char* kPedidoEmDigitacao =
    "Existe um pedido em digitação. Necessário salvar ou desistir das alterações efetuadas.";

// While the screen is filled by the program, change handlers neither mark the order as changed nor
// reprice it; the previous value comes back however the filling ends.
class CarregandoTela {
public:
    // Keeping the previous value makes nested guards work. `AbrePedido`'s guard sets the flag,
    // `CarregaPedido`'s inner guard saves true and restores true, and the flag drops only when the
    // outermost guard ends.
    explicit CarregandoTela(TSessaoSistema& sessao) : m_sessao(sessao), m_anterior(sessao.CarregandoTela) {
        m_sessao.CarregandoTela = true;
    }
    ~CarregandoTela() { m_sessao.CarregandoTela = m_anterior; }
    // Copying is removed, because a copy would restore the flag a second time.
    CarregandoTela(const CarregandoTela&) = delete;
    CarregandoTela& operator=(const CarregandoTela&) = delete;

private:
    TSessaoSistema& m_sessao;
    bool m_anterior;
};

QString Texto(const std::string& texto) {
    return QString::fromStdString(texto);
}

} // namespace

// The company's fiscal data and the user's state are read once here and reused by `Parametros` and
// the customer profile.
TfrmCadastroPedidos::TfrmCadastroPedidos(Conexao& conexao, TSessaoSistema& sessao, QWidget* pai)
    : TelaEmbutida(pai), m_conexao(conexao), m_sessao(sessao) {
    setObjectName(QStringLiteral("frmCadastroPedidos"));
    m_empresa = ConsultaProdutos::LeDadosFiscaisEmpresa(m_conexao);
    m_ufUsuario = UFUsuario(m_conexao);
    // The panels must exist before `LigaSinais`, `CriaAtalhos` and `DefineOrdemTab`, which reach
    // into their widgets. `AbrePedido(0)` comes last and leaves a blank new order on screen.
    m_cabecalho = new PainelCabecalhoPedido(m_sessao, this);
    m_itens = new PainelItemPedido(m_sessao, this);
    m_totais = new PainelTotaisPedido(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(4);
    layout->addWidget(m_cabecalho);
    layout->addWidget(m_itens, 1);
    layout->addWidget(m_totais);
    LigaSinais();
    CriaAtalhos();
    DefineOrdemTab();
    AbrePedido(0);
}

TfrmCadastroPedidos::~TfrmCadastroPedidos() = default;

// ---------------------------------------------------------------------------------------------
// Wiring the panels

void TfrmCadastroPedidos::LigaSinais() {
    connect(m_cabecalho, &PainelCabecalhoPedido::BuscaClientePedida, this,
            &TfrmCadastroPedidos::AbreBuscaCliente);
    connect(m_cabecalho, &PainelCabecalhoPedido::ClienteNovoPedido, this,
            &TfrmCadastroPedidos::EditaClienteNovo);
    connect(m_cabecalho, &PainelCabecalhoPedido::BuscaTransportadoraPedida, this,
            &TfrmCadastroPedidos::AbreBuscaTransportadora);
    connect(m_cabecalho, &PainelCabecalhoPedido::AVistaMudou, this, &TfrmCadastroPedidos::MudouAVista);
    connect(m_cabecalho, &PainelCabecalhoPedido::FaixaAVistaMudou, this,
            &TfrmCadastroPedidos::MudouFaixaAVista);
    connect(m_cabecalho, &PainelCabecalhoPedido::PagamentoPedido, this, &TfrmCadastroPedidos::Pagamento);
    connect(m_cabecalho, &PainelCabecalhoPedido::PrecosMudaram, this, &TfrmCadastroPedidos::Reprecifica);
    // Toggling the state surcharge reloads the customer silently. This recomputes
    // `m_adicionalEstado`, which `CarregaCliente` sets to zero when the box is off, before
    // repricing.
    connect(m_cabecalho, &PainelCabecalhoPedido::AdicionalEstadoMudou, this, [this] {
        if (m_sessao.CarregandoTela)
            return;
        CarregaCliente(false);
        Reprecifica();
    });
    // Header edits count as typing only when the user makes them, not during loading.
    connect(m_cabecalho, &PainelCabecalhoPedido::Editado, this, [this] {
        if (!m_sessao.CarregandoTela) {
            MarcaDigitacao();
            AtualizaBotoes();
        }
    });

    connect(m_itens, &PainelItemPedido::CodigoEditado, this, [this] { AtualizaBotoes(); });
    // A chosen similar product goes through the same exit check as a typed code. Focus moves to
    // the quantity only when that check accepts it.
    connect(m_itens, &PainelItemPedido::SimilarEscolhido, this, [this](const QString& codigo) {
        m_itens->edCodigo->setText(codigo);
        if (SaidaCodigoProduto()) {
            m_itens->edQuantidade->setFocus();
            m_itens->edQuantidade->selectAll();
        }
    });
    connect(m_itens, &PainelItemPedido::AdicionarPedido, this, &TfrmCadastroPedidos::Adiciona);
    connect(m_itens, &PainelItemPedido::ConsultaProdutosPedida, this,
            &TfrmCadastroPedidos::AbreConsultaProdutos);
    connect(m_itens, &PainelItemPedido::AplicarPedido, this, &TfrmCadastroPedidos::Aplica);
    connect(m_itens, &PainelItemPedido::VerificacaoPrecoPedida, this,
            &TfrmCadastroPedidos::AbreVerificacaoPreco);
    connect(m_itens, &PainelItemPedido::DescontosProdutoPedidos, this,
            &TfrmCadastroPedidos::AbreDescontosProduto);
    connect(m_itens, &PainelItemPedido::EdicaoItemPedida, this, &TfrmCadastroPedidos::EditaItem);
    connect(m_itens, &PainelItemPedido::ExclusaoItemPedida, this, &TfrmCadastroPedidos::ExcluiItem);

    connect(m_totais, &PainelTotaisPedido::CancelarAlteracaoPedido, this,
            &TfrmCadastroPedidos::CancelaAlteracao);
    connect(m_totais, &PainelTotaisPedido::SalvarPedido, this, &TfrmCadastroPedidos::Salva);
    // Cancelling and deleting share one path; the flag picks `ExcluiPedido` or `CancelaPedido`.
    connect(m_totais, &PainelTotaisPedido::CancelarPedido, this, [this] {
        AlteraSituacaoPedido(QStringLiteral("Tem certeza que deseja cancelar o pedido selecionado?"), false);
    });
    connect(m_totais, &PainelTotaisPedido::ExcluirPedido, this, [this] {
        AlteraSituacaoPedido(QStringLiteral("Tem certeza que deseja excluir o pedido selecionado?"), true);
    });
    connect(m_totais, &PainelTotaisPedido::TotalFornecedorPedido, this,
            &TfrmCadastroPedidos::MostraTotaisFornecedor);
    connect(m_totais, &PainelTotaisPedido::EstruturaKitPedida, this, &TfrmCadastroPedidos::AbreEstruturaKit);
    connect(m_totais, &PainelTotaisPedido::ImportarPedido, this, &TfrmCadastroPedidos::AbreImportacao);
    connect(m_totais, &PainelTotaisPedido::FecharPedido, this, &TfrmCadastroPedidos::FechaPeloUsuario);
    connect(m_totais, &PainelTotaisPedido::TransmitirPedido, this, &TfrmCadastroPedidos::Transmite);
    connect(m_totais, &PainelTotaisPedido::VisualizarPedido, this, &TfrmCadastroPedidos::VisualizaPedido);
    connect(m_totais, &PainelTotaisPedido::EnviarEmailPedido, this, &TfrmCadastroPedidos::EnviaEmailPedido);
}

void TfrmCadastroPedidos::Reprecifica() {
    // A header flag that changes every item's price.
    if (m_sessao.CarregandoTela)
        return;
    MarcaDigitacao();
    // Only a saved, open order has stored items to reprice. `CalculaPrecoProduto` still runs for
    // an unsaved order.
    if (m_numeroPedido > 0 && Aberto())
        AtualizaItens(false);
    CalculaPrecoProduto();
    AtualizaBotoes();
}

QAction* TfrmCadastroPedidos::Atalho(QWidget* dono, const QKeySequence& tecla, Qt::ShortcutContext contexto,
                                     const std::function<void()>& acao) {
    // The action is parented to `dono`, so it is destroyed with that widget. Connecting with
    // `this` as context drops the connection when the screen is destroyed.
    auto* atalho = new QAction(dono);
    atalho->setShortcut(tecla);
    atalho->setShortcutContext(contexto);
    connect(atalho, &QAction::triggered, this, acao);
    dono->addAction(atalho);
    return atalho;
}

void TfrmCadastroPedidos::CriaAtalhos() {
    // Anywhere on the screen.
    Atalho(this, QKeySequence(Qt::Key_Escape), Qt::WidgetWithChildrenShortcut,
           [this] { FechaPeloUsuario(); });
    Atalho(this, QKeySequence(Qt::CTRL | Qt::Key_D), Qt::WidgetWithChildrenShortcut,
           [this] { AtivaDesativaDescontoMaximo(); });
    Atalho(this, QKeySequence(Qt::Key_F6), Qt::WidgetWithChildrenShortcut,
           [this] { AbreVerificacaoPreco(); });
    Atalho(this, QKeySequence(Qt::Key_F7), Qt::WidgetWithChildrenShortcut,
           [this] { AbreDescontosProduto(); });
    Atalho(this, QKeySequence(Qt::Key_F5), Qt::WidgetWithChildrenShortcut,
           [this] { AbreConsultaProdutos(); });
    // F2 searches from the field it belongs to (with "0", the new customer's window).
    Atalho(m_cabecalho->edCodCliente, QKeySequence(Qt::Key_F2), Qt::WidgetShortcut,
           [this] { m_cabecalho->sbCliente->click(); });
    Atalho(m_cabecalho->edCodTransportadora, QKeySequence(Qt::Key_F2), Qt::WidgetShortcut,
           [this] { AbreBuscaTransportadora(); });
    // PageDown would jump a list to its end (the cash tier reprices the order): it does nothing here.
    for (QWidget* lista : std::initializer_list<QWidget*>{m_cabecalho->cbPrazoAVista, m_itens->cbSimilar})
        Atalho(lista, QKeySequence(Qt::Key_PageDown), Qt::WidgetShortcut, [] {});

    // The fields checked when left: by Tab, by Enter (which the application turns into Tab) or
    // otherwise (mouse, program).
    m_camposVerificados = {m_cabecalho->edCodCliente, m_cabecalho->edCodTransportadora,
                           m_cabecalho->edCodFat,     m_itens->edCodigo,
                           m_itens->edQuantidade,     m_cabecalho->edNParcelas};
    // The three discount fields join the checked list, so leaving any of them runs `SaidaDesconto`
    // for its index.
    for (QLineEdit* campo : m_itens->edDesconto)
        m_camposVerificados.push_back(campo);
    // Installing the filter is what routes key presses and focus loss from these fields to
    // `eventFilter`.
    for (QLineEdit* campo : m_camposVerificados)
        campo->installEventFilter(this);
}

void TfrmCadastroPedidos::DefineOrdemTab() {
    // The usual path first: customer, carrier, billing, then item after item; the rest of the
    // header after the grid.
    PainelCabecalhoPedido& c = *m_cabecalho;
    PainelItemPedido& i = *m_itens;
    PainelTotaisPedido& t = *m_totais;
    std::vector<QWidget*> ordem = {
        c.edCodCliente,  c.edCodTransportadora, c.edCodFat,      i.edCodigo,    i.edQuantidade,
        i.edDesconto[0], i.edDesconto[1],       i.edDesconto[2], i.btAdicionar, i.dbgItens,
        c.chbAVista,     c.cbPrazoAVista,       c.edNParcelas};
    for (QLineEdit* campo : c.edPrazo)
        ordem.push_back(campo);
    for (QWidget* w : std::initializer_list<QWidget*>{
             c.btPagamento, c.chbCotacao, c.chbMIFF, c.chbAdicionalEstado, c.chbAplicarPromocao,
             c.chbUsarFrete, c.edObservacoes, i.btAplicar, t.btCancelarAlteracao, t.btSalvar, t.btCancelar,
             t.btExcluir, t.btTotalFornecedor, t.btFechar})
        ordem.push_back(w);
    // Each widget is chained to the next, so n widgets take n−1 calls to `setTabOrder`.
    for (std::size_t n = 1; n < ordem.size(); ++n)
        setTabOrder(ordem[n - 1], ordem[n]);
}

// ---------------------------------------------------------------------------------------------
// Opening, loading and the new order

void TfrmCadastroPedidos::AbrePedido(std::int64_t numero) {
    // The guard covers the whole opening, including the saving and repricing `AtualizaItens` may
    // do. Nothing in it marks the order as typed.
    CarregandoTela carregando(m_sessao);
    m_numeroPedido = numero > 0 ? numero : 0;
    m_pedidoEmDigitacao = false;
    m_valorDescontoAvista = 0;
    m_descontoMaximoAtivado = false;
    m_itens->lbDescontoMaximo->clear();
    m_cabecalho->lbStatus->setText(QStringLiteral("Aberto"));
    // A saved order gets its new-customer data from the database in `CarregaPedido`; only a new
    // order starts with it empty.
    if (m_numeroPedido < 1)
        m_dadosNovoCliente = TDadosNovoCliente{};
    m_cabecalho->edCodCliente->clear();
    m_cabecalho->edNomeCliente->clear();
    m_cabecalho->edCodTransportadora->clear();
    m_cabecalho->edNomeTransportadora->clear();
    m_cabecalho->edCodFat->clear();
    // `CarregaPedido` may reset `m_numeroPedido` to 0 when the order is not found, so the checks
    // below read it again afterwards.
    CarregaPedido();
    if (m_numeroPedido < 1) {
        m_cabecalho->edData->setText(Texto(DataHoje()));
        m_cabecalho->cbTipoFrete->setCurrentText(QStringLiteral("FOB"));
        m_cabecalho->edObservacoes->clear();
        m_cabecalho->edCodFat->setText(QStringLiteral("10000"));
    }
    // These baselines let `SaidaCliente` and `SaidaCodigoFaturamento` tell a real change from the
    // values just loaded.
    m_codCliAnt = m_cabecalho->edCodCliente->text();
    m_codFatAnt = m_cabecalho->edCodFat->text();
    LimpaDadosProdutos();
    CarregaItensPedido();
    // An open saved order is repriced on opening, with `carregandoDados` set to true. Any other
    // order is only totalled and has its freight recomputed.
    if (m_numeroPedido > 0 && Aberto())
        AtualizaItens(true);
    else
        TotalizaEFrete(true);
    CarregaDescontoAVista();
    // Reset once more after all loading, so that opening an order never counts as unsaved typing.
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
        // The namespace-qualified call reaches the database loader of the same name, not this
        // member.
        cabecalho = sisrep::CarregaPedido(m_conexao, m_numeroPedido);
        if (!cabecalho) {
            ui::MensagemErro(this, QStringLiteral("Pedido não localizado."));
            m_numeroPedido = 0;
        }
    }
    // No header, either because the order is new or because it was not found: the header gets
    // new-order defaults. These are one instalment of term "0", no cash tier (index -1), no flags
    // set and the freight hidden.
    if (!cabecalho) {
        m_cabecalho->edNumero->clear();
        m_cabecalho->edData->setText(Texto(DataHoje()));
        m_cabecalho->lbStatus->setText(QStringLiteral("Aberto"));
        m_cabecalho->cbTipoFrete->setCurrentText(QStringLiteral("FOB"));
        for (QCheckBox* c :
             {m_cabecalho->chbMIFF, m_cabecalho->chbCotacao, m_cabecalho->chbComplemento,
              m_cabecalho->chbRetira, m_cabecalho->chbPicado, m_cabecalho->chbAVista, m_cabecalho->cbManga,
              m_cabecalho->chbAdicionalEstado, m_cabecalho->chbAplicarPromocao, m_cabecalho->chbUsarFrete})
            c->setChecked(false);
        m_cabecalho->MostraParcelas(1);
        m_cabecalho->edPrazo[0]->setText(QStringLiteral("0"));
        m_cabecalho->cbPrazoAVista->setCurrentIndex(-1);
        m_codigoPagamento = 0;
        m_acrescimo = 0;
        m_valorDescontoAvista = 0;
        m_cabecalho->lbDescontoAvista->setText(QStringLiteral("0,00%"));
        m_cabecalho->setEnabled(true);
        m_itens->pnProduto->setEnabled(true);
        m_cabecalho->chbUsarFrete->setVisible(false);
        m_cabecalho->lbFrete->setVisible(false);
        return;
    }
    const CabecalhoPedido& c = *cabecalho;
    m_cabecalho->edNumero->setText(Texto(NumeroPedidoSeisDigitos(m_numeroPedido)));
    m_cabecalho->edData->setText(Texto(c.DATAPEDIDO));
    m_cabecalho->lbStatus->setText(Texto(c.STATUS_PEDIDO));
    m_cabecalho->edCodFat->setText(Texto(c.CODIGOFATURAMENTO));
    m_cabecalho->edCodCliente->setText(Texto(c.CODIGOCLIENTE));
    // A carrier code of 0 or less leaves both carrier fields empty.
    m_cabecalho->edCodTransportadora->setText(
        c.CODIGOTRANSPORTADORA > 0 ? QString::number(c.CODIGOTRANSPORTADORA) : QString());
    if (c.CODIGOTRANSPORTADORA > 0)
        m_cabecalho->edNomeTransportadora->setText(
            Texto(NomeTransportadora(m_conexao, c.CODIGOTRANSPORTADORA).value_or("")));
    m_cabecalho->cbTipoFrete->setCurrentText(Texto(c.TIPOFRETE));
    m_cabecalho->chbMIFF->setChecked(c.MIFF);
    m_cabecalho->chbCotacao->setChecked(c.COTACAO);
    m_cabecalho->chbComplemento->setChecked(c.COMPLEMENTO);
    m_cabecalho->chbRetira->setChecked(c.RETIRA);
    m_cabecalho->chbPicado->setChecked(c.PICADO);
    m_cabecalho->chbAVista->setChecked(c.AVISTA);
    m_cabecalho->cbManga->setChecked(c.DESCONTOMANGA);
    m_cabecalho->chbAdicionalEstado->setChecked(c.ADICIONAL_ESTADO);
    m_cabecalho->chbAplicarPromocao->setChecked(c.APLICAR_PROMOCAO);
    m_codigoPagamento = c.CODIGOPRAZO;
    m_acrescimo = c.AcrescimoPrazo;
    // À vista orders keep their term in the tier, so only other orders fill the instalment fields.
    if (!c.AVISTA)
        m_cabecalho->CarregaPrazos(c.CondicaoPagamento);
    m_cabecalho->edObservacoes->setText(Texto(c.OBSERVACOES));
    m_dadosNovoCliente = c.NovoCliente;
    // `Alterou` starts false, so only edits made after loading count as changes to the new
    // customer.
    m_dadosNovoCliente.Alterou = false;
    // Must follow the check boxes, because `CarregaCliente` reads `chbAdicionalEstado` to decide
    // the surcharge.
    CarregaCliente(false);
    // The tiers are loaded before the stored `DESCONTO_AVISTA` is matched. The combo index is the
    // tier's position plus one, because entry 0 is the blank choice.
    CarregaDescontoAVista();
    if (c.AVISTA && c.DESCONTO_AVISTA) {
        for (std::size_t i = 0; i < m_faixas.size(); ++i)
            if (m_faixas[i].CODIGO == *c.DESCONTO_AVISTA)
                m_cabecalho->cbPrazoAVista->setCurrentIndex(static_cast<int>(i) + 1);
        // Runs under the load guard, so it sets only the discount value, its label and the product
        // price, and does not reprice. If no tier matched, whatever `CarregaDescontoAVista`
        // selected stays.
        MudouFaixaAVista(m_cabecalho->cbPrazoAVista->currentIndex());
    }
    // The freight box and label show only when a positive freight was stored. For example, a
    // freight of 0 hides both.
    const bool comFrete = c.VALORFRETE > 0;
    m_cabecalho->chbUsarFrete->setChecked(comFrete);
    m_cabecalho->chbUsarFrete->setVisible(comFrete);
    m_cabecalho->lbFrete->setVisible(comFrete);
    m_cabecalho->lbFrete->setText(Texto(FormataBR(c.VALORFRETE, 2)));
    m_regraFrete.Frete = c.VALORFRETE;
    // An order that is not open is shown read-only: the header and the product panel are disabled.
    const bool aberto = Aberto();
    m_cabecalho->setEnabled(aberto);
    m_itens->pnProduto->setEnabled(aberto);
}

bool TfrmCadastroPedidos::Aberto() const {
    // The status label is the single source of the open state, so every open-state check depends
    // on the text set by `AbrePedido` and `CarregaPedido`.
    return m_cabecalho->lbStatus->text() == QStringLiteral("Aberto");
}

std::int64_t TfrmCadastroPedidos::CodigoClienteNumerico() const {
    // Returns 0 when no registered customer is loaded, which includes the new-customer code "0".
    return m_cliente ? CodigoClienteDigitado(m_cliente->CODIGO).value_or(0) : 0;
}

// ---------------------------------------------------------------------------------------------
// Customer, carrier and billing code

bool TfrmCadastroPedidos::CarregaCliente(bool mostraMensagem) {
    const QString codigo = m_cabecalho->edCodCliente->text().trimmed();
    bool encontrado = true;
    // An empty code and "0" both take the unregistered-customer branch below.
    if (!codigo.isEmpty() && codigo != QStringLiteral("0")) {
        const auto numero = CodigoClienteDigitado(codigo.toStdString());
        // A code that does not parse gives no number, and it is treated like a customer the
        // database does not have.
        m_cliente = numero ? CarregaClientePedido(m_conexao, *numero) : std::nullopt;
        if (!m_cliente) {
            if (mostraMensagem)
                ui::MensagemInformacao(this, QStringLiteral("Cliente não localizado."));
            m_cabecalho->edNomeCliente->clear();
            m_cabecalho->lbUF->clear();
            encontrado = false;
        } else {
            // The field is rewritten with the code as stored, so the baseline comparisons in the
            // exit checks see one form only.
            m_cabecalho->edCodCliente->setText(Texto(m_cliente->CODIGO));
            m_cabecalho->edNomeCliente->setText(Texto(m_cliente->RAZAO));
            m_cabecalho->lbUF->setText(Texto(m_cliente->ESTADO));
            m_adicionalEstado = ConsultaProdutos::DescontoEstado(m_conexao, m_cliente->ESTADO);
            // Carrier and billing code are filled from the customer only when empty, so values the
            // user typed are kept.
            if (m_cabecalho->edCodTransportadora->text().trimmed().isEmpty() &&
                m_cliente->TRANSPORTADORA > 0) {
                m_cabecalho->edCodTransportadora->setText(QString::number(m_cliente->TRANSPORTADORA));
                m_cabecalho->edNomeTransportadora->setText(
                    Texto(NomeTransportadora(m_conexao, m_cliente->TRANSPORTADORA).value_or("")));
            }
            if (m_cabecalho->edCodFat->text().trimmed().isEmpty())
                m_cabecalho->edCodFat->setText(Texto(m_cliente->CODFAT));
        }
    } else {
        // The unregistered customer's name, state and state surcharge come from
        // `m_dadosNovoCliente`.
        m_cliente.reset();
        m_cabecalho->edNomeCliente->setText(Texto(m_dadosNovoCliente.RazaoSocial));
        m_cabecalho->lbUF->setText(Texto(m_dadosNovoCliente.UF));
        m_adicionalEstado = ConsultaProdutos::DescontoEstado(m_conexao, m_dadosNovoCliente.UF);
    }
    // For example, with the box checked and a state surcharge of 5, the label shows 5 formatted
    // with two decimals. With the box off, or the customer not found, it shows 0.
    if (!m_cabecalho->chbAdicionalEstado->isChecked() || !encontrado)
        m_adicionalEstado = 0;
    m_cabecalho->lbAdicionalEstado->setText(Texto(FormataBR(m_adicionalEstado, 2) + "%"));
    // The tax profile is recomputed on every load, because a changed customer or state changes it.
    DefineClasseCliente();
    return encontrado;
}

void TfrmCadastroPedidos::DefineClasseCliente() {
    if (m_cliente) {
        m_perfil = sisrep::DefineClasseCliente(DadosFiscaisDoCliente(*m_cliente), m_ufUsuario);
        return;
    }
    // An unregistered customer gets a minimal fiscal record: not registered, with the person type
    // and state typed in the new-customer window.
    DadosFiscaisCliente novo;
    novo.Cadastrado = false;
    novo.FISICAJURIDICA = m_dadosNovoCliente.FisicaJuridica;
    novo.ESTADO = m_dadosNovoCliente.UF;
    m_perfil = sisrep::DefineClasseCliente(novo, m_ufUsuario);
}

bool TfrmCadastroPedidos::SaidaCliente() {
    const QString codigo = m_cabecalho->edCodCliente->text().trimmed();
    // A refusal returns false, and `eventFilter` then keeps the focus in the field.
    if (!CarregaCliente(true))
        return false;
    // Read again after `CarregaCliente`, because it may have rewritten the code.
    const QString atual = m_cabecalho->edCodCliente->text().trimmed();
    // Only a code different from the last accepted one marks the order and reprices. Leaving the
    // field unchanged does neither.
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
    const QString codigo = m_cabecalho->edCodTransportadora->text().trimmed();
    // An empty carrier is accepted and just clears the name.
    if (codigo.isEmpty()) {
        m_cabecalho->edNomeTransportadora->clear();
        return true;
    }
    const auto nome = NomeTransportadora(m_conexao, codigo.toLongLong());
    if (!nome) {
        ui::MensagemInformacao(this, QStringLiteral("Transportadora não localizada."));
        m_cabecalho->edNomeTransportadora->clear();
        return false;
    }
    // The order is marked as changed only when the carrier name changes, not on every accepted
    // exit.
    if (m_cabecalho->edNomeTransportadora->text() != Texto(*nome)) {
        m_cabecalho->edNomeTransportadora->setText(Texto(*nome));
        MarcaDigitacao();
    }
    return true;
}

bool TfrmCadastroPedidos::ValidaCodigoFaturamento() const {
    return sisrep::ValidaCodigoFaturamento(m_cabecalho->edCodFat->text().trimmed().toStdString());
}

bool TfrmCadastroPedidos::SaidaCodigoFaturamento() {
    if (!ValidaCodigoFaturamento()) {
        ui::MensagemInformacao(this, QStringLiteral("Cep inválido."));
        return false;
    }
    const QString atual = m_cabecalho->edCodFat->text().trimmed();
    // Same baseline rule as for the customer: only a new billing code reprices.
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
    // A disabled header means a closed order, so the search does nothing.
    if (!m_cabecalho->isEnabled())
        return;
    if (const auto codigo =
            TfrmBuscaCadastro::Seleciona(m_conexao, BuscaClientes(), m_cabecalho->edCodCliente, 520)) {
        m_cabecalho->edCodCliente->setText(*codigo);
        // Storing the accepted text keeps the focus-out check in `eventFilter` from checking the
        // same code again.
        if (SaidaCliente())
            m_verificados[m_cabecalho->edCodCliente] = m_cabecalho->edCodCliente->text();
    }
    m_cabecalho->edCodCliente->setFocus();
}

// Code "0": the customer is not registered yet; his data travel with the order. Changed data may
// change the state, hence the surcharge and the taxes of every item.
void TfrmCadastroPedidos::EditaClienteNovo() {
    if (!m_cabecalho->isEnabled())
        return;
    // Nothing happens when the window is dismissed or the data did not change.
    if (m_cabecalho->EditaClienteNovo(m_dadosNovoCliente) && m_dadosNovoCliente.Alterou) {
        // The baseline is moved to the current code, so the field's exit does not count this as a
        // second change.
        m_codCliAnt = m_cabecalho->edCodCliente->text().trimmed();
        CarregaCliente(false);
        MarcaDigitacao();
        if (m_numeroPedido > 0 && Aberto() && m_temItens)
            AtualizaItens(false);
        CalculaPrecoProduto();
        AtualizaBotoes();
    }
    m_cabecalho->edCodCliente->setFocus();
}

void TfrmCadastroPedidos::AbreBuscaTransportadora() {
    if (!m_cabecalho->isEnabled())
        return;
    if (const auto codigo = TfrmBuscaCadastro::Seleciona(m_conexao, BuscaTransportadoras(),
                                                         m_cabecalho->edCodTransportadora, 420)) {
        m_cabecalho->edCodTransportadora->setText(*codigo);
        if (SaidaTransportadora())
            m_verificados[m_cabecalho->edCodTransportadora] = m_cabecalho->edCodTransportadora->text();
    }
    m_cabecalho->edCodTransportadora->setFocus();
}

// ---------------------------------------------------------------------------------------------
// Header validation and saving

bool TfrmCadastroPedidos::ValidaDadosPedido() {
    // The customer is reloaded first, so `ClienteEncontrado` matches what the field holds now.
    CarregaCliente(false);
    DadosValidacaoPedido dados;
    dados.CodFat = m_cabecalho->edCodFat->text().trimmed().toStdString();
    dados.CodigoCliente = m_cabecalho->edCodCliente->text().trimmed().toStdString();
    dados.ClienteEncontrado = m_cliente.has_value();
    dados.NomeCliente = m_cabecalho->edNomeCliente->text().toStdString();
    dados.AVista = m_cabecalho->chbAVista->isChecked();
    // Index 0 is the blank entry, so only an index above 0 counts as a chosen tier.
    dados.FaixaAVistaEscolhida = m_cabecalho->cbPrazoAVista->currentIndex() > 0;
    dados.TipoFrete = m_cabecalho->cbTipoFrete->currentText().toStdString();
    const ValidacaoPedido validacao = sisrep::ValidaDadosPedido(dados);
    if (validacao.Valido())
        return true;
    ui::MensagemInformacao(this, Texto(validacao.Mensagem));
    // The focus goes to the field the validation blames. The billing code gets it only when it can
    // actually take it.
    switch (validacao.Campo) {
    case CampoCabecalho::CodigoFaturamento:
        if (m_cabecalho->edCodFat->isVisible() && m_cabecalho->edCodFat->isEnabled())
            m_cabecalho->edCodFat->setFocus();
        break;
    case CampoCabecalho::Cliente:
        m_cabecalho->edCodCliente->setFocus();
        break;
    case CampoCabecalho::DescontoAVista:
        m_cabecalho->cbPrazoAVista->setFocus();
        break;
    default:
        break;
    }
    return false;
}

bool TfrmCadastroPedidos::VerificaPedido() {
    // An unsaved order has no stored state to compare, so it always passes.
    if (m_numeroPedido <= 0)
        return true;
    // A distributor's number still waiting to be stored makes the order "Transmitido" first.
    GravaTransmissoesPendentes(m_conexao, m_sessao.PastaSistema);
    const SituacaoPedido situacao = sisrep::VerificaPedido(m_conexao, m_numeroPedido);
    if (situacao.Mensagem.empty())
        return true;
    // A found order whose state forbids editing gets an information message; a missing order gets
    // an error. Either way the screen resets to a new order and the caller stops.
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
    // The check runs only for a saved order, because a new one has nothing stored yet.
    if (m_numeroPedido != 0 && !VerificaPedido())
        return false;
    CarregaCliente(false);
    CabecalhoPedido c;
    c.IDPEDIDO = m_numeroPedido;
    const QString codigo = m_cabecalho->edCodCliente->text().trimmed();
    // A registered customer is saved by its stored code, "0" stays "0", and anything else is saved
    // empty.
    c.CODIGOCLIENTE = m_cliente ? m_cliente->CODIGO : (codigo == QStringLiteral("0") ? "0" : "");
    const int faixa = m_cabecalho->cbPrazoAVista->currentIndex();
    c.AVISTA = m_cabecalho->chbAVista->isChecked();
    // À vista with a chosen tier takes the term text and discount code from that tier (index minus
    // one). Otherwise the term comes from the instalment fields.
    if (c.AVISTA && faixa > 0) {
        c.CondicaoPagamento = m_faixas[static_cast<std::size_t>(faixa - 1)].PRAZO;
        c.DESCONTO_AVISTA = m_faixas[static_cast<std::size_t>(faixa - 1)].CODIGO;
    } else {
        c.CondicaoPagamento = m_cabecalho->MontaCondicaoPagamento();
    }
    c.CODIGOTRANSPORTADORA = 0; // the carrier is the distributor's choice, never the order's
    c.CODIGOFATURAMENTO = m_cabecalho->edCodFat->text().trimmed().toStdString();
    c.COTACAO = m_cabecalho->chbCotacao->isChecked();
    c.RETIRA = m_cabecalho->chbRetira->isChecked();
    c.PICADO = m_cabecalho->chbPicado->isChecked();
    c.COMPLEMENTO = m_cabecalho->chbComplemento->isChecked();
    c.MIFF = m_cabecalho->chbMIFF->isChecked();
    c.DESCONTOMANGA = m_cabecalho->cbManga->isChecked();
    c.ADICIONAL_ESTADO = m_cabecalho->chbAdicionalEstado->isChecked();
    c.APLICAR_PROMOCAO = m_cabecalho->chbAplicarPromocao->isChecked();
    c.TIPOFRETE = m_cabecalho->cbTipoFrete->currentText().toStdString();
    // The freight is saved only when the box is checked and a freight rule applies; otherwise it
    // is saved as 0.
    c.VALORFRETE = m_cabecalho->chbUsarFrete->isChecked() && m_regraFrete.RegraFrete ? m_regraFrete.Frete : 0;
    // The remarks are cut to their first 200 characters.
    c.OBSERVACOES = m_cabecalho->edObservacoes->text().left(200).toStdString();
    c.NovoCliente = m_dadosNovoCliente;
    c.CODIGOPRAZO = m_codigoPagamento;
    try {
        // Any failure is shown and reported as false, leaving the screen's state as it was.
        sisrep::GravaPedido(m_conexao, c, DataHoje(), m_sessao.DataAtualizacao);
    } catch (const std::exception& erro) {
        ui::MensagemErro(this, QString::fromUtf8(erro.what()));
        return false;
    }
    // For a new order, `GravaPedido` fills `IDPEDIDO` in the header passed to it. The screen takes
    // that number, shows it and loads the order's items.
    if (m_numeroPedido == 0) {
        m_numeroPedido = c.IDPEDIDO;
        m_cabecalho->edNumero->setText(Texto(NumeroPedidoSeisDigitos(m_numeroPedido)));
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
    c.CodFat = m_cabecalho->edCodFat->text().trimmed().toStdString();
    c.AplicarPromocao = m_cabecalho->chbAplicarPromocao->isChecked();
    c.AdicionalUF = m_cabecalho->chbAdicionalEstado->isChecked();
    c.AdicionalEstado = m_adicionalEstado;
    // À vista orders take the tier's discount and no term surcharge. Other orders take the
    // surcharge and no cash discount.
    c.DescontoAvista = m_cabecalho->chbAVista->isChecked() ? m_valorDescontoAvista : 0;
    // The sleeve discount always goes to the pricing as 0, whatever `cbManga` shows.
    c.DescontoManga = 0;
    c.Acrescimo = m_cabecalho->chbAVista->isChecked() ? 0 : m_acrescimo;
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
    // Only an open, saved order is repriced; otherwise nothing is written and the result is false.
    if (!Aberto() || m_numeroPedido <= 0)
        return false;
    // The current product's code is kept, so the grid can return to the same row after reloading.
    const QModelIndex atual = m_itens->dbgItens->currentIndex();
    const QString codigo =
        atual.isValid() ? Texto(m_itens->modeloItens->Linha(atual.row()).CODIGOPRODUTO) : QString();
    // The header is saved first, because the repricing reads the header from the database. On
    // failure nothing is disabled and the items stay untouched.
    if (!GravaPedido()) {
        ui::MensagemErro(this, QStringLiteral("Não foi possível gravar os dados do pedido."));
        return false;
    }
    // The repricing writes inside its savepoint and processes no events meanwhile (the gauge
    // repaints itself), so no queued field check or click runs in the middle of the write.
    m_totais->IniciaProgresso();
    m_cabecalho->setEnabled(false);
    m_itens->pnProduto->setEnabled(false);
    bool sucesso = true;
    // A repricing error is shown, but the items and totals are still reloaded, so the screen
    // matches what is stored.
    try {
        AtualizaItensPedido(m_conexao, m_numeroPedido, Parametros(), padrao, &m_totais->Gauge());
    } catch (const std::exception& erro) {
        sucesso = false;
        ui::MensagemErro(this, QString::fromUtf8(erro.what()));
    }
    // The items are reloaded before `TotalizaEFrete`, so `m_temItens` and the grid are current.
    // The panels are re-enabled only after both.
    CarregaItensPedido(codigo);
    TotalizaEFrete(carregandoDados);
    m_totais->TerminaProgresso();
    m_cabecalho->setEnabled(true);
    m_itens->pnProduto->setEnabled(true);
    CalculaPrecoProduto();
    // The background PDF is regenerated after every repricing, failed or not. The return value
    // reports only the repricing.
    GeraPdfEmSegundoPlano();
    return sucesso;
}

void TfrmCadastroPedidos::TotalizaPedido(bool /*carregandoDados*/) {
    // An unsaved order has no totals: the panel is cleared and `m_temItens` becomes false.
    if (m_numeroPedido <= 0) {
        m_totais->LimpaTotais();
        m_totaisPedido = TotaisPedido{};
        m_temItens = false;
        return;
    }
    OpcoesTotalizacao opcoes;
    opcoes.GravaFrete = true;
    opcoes.UsaFrete = m_cabecalho->chbUsarFrete->isChecked();
    opcoes.RegraFrete = m_regraFrete.RegraFrete;
    opcoes.ValorFrete = m_regraFrete.Frete;
    opcoes.DataAtualizacao = m_sessao.DataAtualizacao;
    TotaisPedido totais;
    try {
        // An order that left "Aberto" is only shown: its totals are computed, never stored.
        totais = Aberto() ? sisrep::TotalizaPedido(m_conexao, m_numeroPedido, opcoes)
                          : CalculaTotaisPedido(m_conexao, m_numeroPedido, opcoes);
    } catch (const std::exception& erro) {
        ui::MensagemErro(this, QString::fromUtf8(erro.what()));
        return;
    }
    m_totais->MostraTotais(totais);
    // `m_temItens` follows the total's item count, so the buttons and `FechaTela` see the stored
    // order.
    m_temItens = totais.Itens > 0;
    m_totaisPedido = std::move(totais);
}

void TfrmCadastroPedidos::RecalculaFrete() {
    // The guard keeps the programmatic change of freight type from triggering header handlers.
    CarregandoTela carregando(m_sessao);
    m_regraFrete =
        m_numeroPedido > 0 ? sisrep::RecalcularFrete(m_conexao, m_numeroPedido) : RegraFreteAplicada{};
    // The freight type combo is always disabled here. It is set only when a freight rule applies;
    // otherwise it keeps its text.
    m_cabecalho->cbTipoFrete->setEnabled(false);
    if (m_regraFrete.RegraFrete)
        m_cabecalho->cbTipoFrete->setCurrentText(Texto(m_regraFrete.TipoFrete));
    m_cabecalho->lbFrete->setText(Texto(FormataBR(m_regraFrete.Frete, 2)));
    m_cabecalho->lbFrete->setVisible(m_regraFrete.Visivel);
    m_cabecalho->chbUsarFrete->setVisible(m_regraFrete.Visivel);
}

void TfrmCadastroPedidos::TotalizaEFrete(bool carregandoDados) {
    // The freight depends on the stored products total, and the total shown on the freight.
    TotalizaPedido(carregandoDados);
    // The rule before recalculation is kept to see whether the first totalisation used an outdated
    // freight.
    const RegraFreteAplicada anterior = m_regraFrete;
    RecalculaFrete();
    // A second pass runs only when the freight value or the rule changed. For example, if the
    // recalculated freight moves from 0 to 50, the order is totalled again with 50.
    if (m_numeroPedido > 0 &&
        (anterior.Frete != m_regraFrete.Frete || anterior.RegraFrete != m_regraFrete.RegraFrete))
        TotalizaPedido(true);
}

void TfrmCadastroPedidos::CarregaItensPedido(const QString& posicionarEm) {
    std::vector<LinhaItemPedido> linhas;
    if (m_numeroPedido > 0) {
        try {
            linhas = ConsultaItensPedido(m_conexao, m_numeroPedido, CodigoClienteNumerico(),
                                         m_cabecalho->chbAplicarPromocao->isChecked());
        } catch (const std::exception& erro) {
            ui::MensagemErro(this, QString::fromUtf8(erro.what()));
        }
    }
    m_temItens = !linhas.empty();
    m_itens->modeloItens->DefineLinhas(std::move(linhas));
    // The sort indicator is hidden, because rows arrive in query order whenever they are reloaded.
    m_itens->dbgItens->horizontalHeader()->setSortIndicatorShown(false);
    // The grid returns to the remembered product's row, or to the last row when there is none. An
    // empty grid gives -1, and nothing is selected.
    int linha = posicionarEm.isEmpty() ? -1 : m_itens->modeloItens->LinhaDoProduto(posicionarEm);
    if (linha < 0)
        linha = m_itens->modeloItens->rowCount() - 1;
    if (linha >= 0) {
        m_itens->dbgItens->setCurrentIndex(m_itens->modeloItens->index(linha, ModeloItensPedido::Item));
        m_itens->dbgItens->selectRow(linha);
    }
    // The row is shown from its first columns: "Item" and "Código" stay in view.
    m_itens->dbgItens->horizontalScrollBar()->setValue(0);
}

// ---------------------------------------------------------------------------------------------
// Payment condition and the cash discount

void TfrmCadastroPedidos::CarregaDescontoAVista() {
    // The guard keeps the combo's reload from firing the tier-change handler.
    CarregandoTela carregando(m_sessao);
    // The current tier is remembered by code, not by index. For example, index 2 gives
    // `m_faixas[1].CODIGO`, say 7, and if 7 is first in the new list, index 1 is selected again.
    const int anterior = m_cabecalho->cbPrazoAVista->currentIndex();
    const std::int64_t escolhido = anterior > 0 && anterior <= static_cast<int>(m_faixas.size())
                                       ? m_faixas[static_cast<std::size_t>(anterior - 1)].CODIGO
                                       : -1;
    m_faixas = DescontosAVistaPermitidos(m_conexao, m_numeroPedido, m_sessao.ValidaEntrada);
    m_cabecalho->cbPrazoAVista->clear();
    // Entry 0 is blank with no data. It stands for "no tier" and is selected when the old tier is
    // gone.
    m_cabecalho->cbPrazoAVista->addItem(QString(), QVariant());
    int selecionar = 0;
    for (std::size_t i = 0; i < m_faixas.size(); ++i) {
        m_cabecalho->cbPrazoAVista->addItem(Texto(m_faixas[i].PRAZO),
                                            static_cast<qlonglong>(m_faixas[i].CODIGO));
        if (m_faixas[i].CODIGO == escolhido)
            selecionar = static_cast<int>(i) + 1;
    }
    m_cabecalho->cbPrazoAVista->setCurrentIndex(selecionar);
    // The combo and its discount label are visible only while "à vista" is checked.
    m_cabecalho->cbPrazoAVista->setVisible(m_cabecalho->chbAVista->isChecked());
    m_cabecalho->lbDescontoAvista->setVisible(m_cabecalho->chbAVista->isChecked());
}

void TfrmCadastroPedidos::VerificaDescontoAvista() {
    const int faixa = m_cabecalho->cbPrazoAVista->currentIndex();
    // With no tier chosen, the list is only reloaded.
    if (faixa <= 0 || faixa > static_cast<int>(m_faixas.size())) {
        CarregaDescontoAVista();
        return;
    }
    // A tier the order no longer qualifies for is dropped. The combo is reset under the guard, and
    // `MudouFaixaAVista(0)` runs outside it, so the discount goes to 0 and the order is repriced.
    if (!DescontoAVistaAindaPermitido(m_conexao, m_numeroPedido,
                                      m_faixas[static_cast<std::size_t>(faixa - 1)].CODIGO,
                                      m_sessao.ValidaEntrada)) {
        {
            CarregandoTela carregando(m_sessao);
            m_cabecalho->cbPrazoAVista->setCurrentIndex(0);
        }
        CarregaDescontoAVista();
        MudouFaixaAVista(0);
        return;
    }
    // A tier that is still allowed survives the reload by its code.
    CarregaDescontoAVista();
}

void TfrmCadastroPedidos::MudouFaixaAVista(int indice) {
    // Indices count from 1 because entry 0 is the blank choice. Any other index means no discount.
    if (indice > 0 && indice <= static_cast<int>(m_faixas.size())) {
        m_valorDescontoAvista = m_faixas[static_cast<std::size_t>(indice - 1)].DESCONTO;
        m_cabecalho->lbDescontoAvista->setText(Texto(FormataBR(m_valorDescontoAvista, 2) + "%"));
    } else {
        m_valorDescontoAvista = 0;
        m_cabecalho->lbDescontoAvista->setText(QStringLiteral("0,00%"));
    }
    // While loading, only the label and the product price follow the tier; nothing is saved or
    // repriced.
    if (m_sessao.CarregandoTela) {
        CalculaPrecoProduto();
        return;
    }
    MarcaDigitacao();
    if (m_numeroPedido > 0 && Aberto()) {
        AtualizaItens(false);
        // After the repricing the pending orders are sent, if a sender was set.
        IniciaEnvioPedidos();
    }
    CalculaPrecoProduto();
    AtualizaBotoes();
}

void TfrmCadastroPedidos::MudouAVista(bool marcado) {
    m_cabecalho->cbPrazoAVista->setVisible(marcado);
    m_cabecalho->lbDescontoAvista->setVisible(marcado);
    // Checking hides the instalments and drops the term, because an à vista order takes its term
    // from the tier.
    if (marcado) {
        m_cabecalho->MostraParcelas(1);
        m_cabecalho->edPrazo[0]->setVisible(false);
        m_cabecalho->edNParcelas->setVisible(false);
        LimpaPrazo();
    } else {
        {
            // Unchecking clears the tier under the guard, so the combo change does not reprice a
            // second time. The instalment count field comes back with its old value.
            CarregandoTela carregando(m_sessao);
            m_cabecalho->cbPrazoAVista->setCurrentIndex(0);
        }
        m_valorDescontoAvista = 0;
        m_cabecalho->lbDescontoAvista->setText(QStringLiteral("0,00%"));
        m_cabecalho->edNParcelas->setVisible(true);
        m_cabecalho->MostraParcelas(m_cabecalho->edNParcelas->text().toInt());
        // The term was dropped when "A vista?" was checked: without free terms it is chosen again.
        if (!m_sessao.CarregandoTela && m_codigoPagamento == 0)
            LimpaPrazo();
    }
    if (m_sessao.CarregandoTela)
        return;
    MarcaDigitacao();
    // Checked alone it waits for the tier: the order cannot be saved à vista without one, and
    // choosing the tier reprices.
    if (!marcado && m_numeroPedido > 0 && Aberto()) {
        AtualizaItens(false);
        IniciaEnvioPedidos();
    }
    CalculaPrecoProduto();
    AtualizaBotoes();
}

// Drops the term code and its surcharge. Without free terms, and not à vista, the instalments
// return to a single one of "0".
void TfrmCadastroPedidos::LimpaPrazo() {
    m_codigoPagamento = 0;
    m_acrescimo = 0;
    if (!m_sessao.PrazoLivre && !m_cabecalho->chbAVista->isChecked()) {
        m_cabecalho->MostraParcelas(1);
        m_cabecalho->edPrazo[0]->setText(QStringLiteral("0"));
    }
}

void TfrmCadastroPedidos::VerificaPrazoPagamento() {
    // Applies only to a saved order on a term: à vista orders and orders without a term have
    // nothing to check.
    if (m_codigoPagamento <= 0 || m_numeroPedido <= 0 || m_cabecalho->chbAVista->isChecked())
        return;
    std::vector<PrazoPagamento> prazos;
    try {
        prazos = PrazosPermitidos(m_conexao, m_numeroPedido, m_cabecalho->chbRetira->isChecked(),
                                  m_sessao.ValidaEntrada);
    } catch (const std::exception& erro) {
        ui::MensagemErro(this, QString::fromUtf8(erro.what()));
        return;
    }
    // The term stays when it is still among those the order may use.
    if (std::any_of(prazos.begin(), prazos.end(),
                    [this](const PrazoPagamento& p) { return p.CODIGO == m_codigoPagamento; }))
        return;
    // The total fell below the term's band: the term, its surcharge and its instalments go, and
    // the items lose the surcharge.
    LimpaPrazo();
    // Once the term is dropped, the items are repriced without its surcharge.
    AtualizaItens(false);
}

void TfrmCadastroPedidos::Pagamento() {
    // A saved order must still be editable. An unsaved one is saved first, so the window gets an
    // order number.
    if (m_numeroPedido > 0 && !VerificaPedido())
        return;
    if (m_numeroPedido <= 0 && !GravaPedido()) {
        ui::MensagemErro(this, QStringLiteral("Não foi possível gravar o pedido."));
        return;
    }
    EstadoCondicaoPagamento estado;
    estado.AVista = m_cabecalho->chbAVista->isChecked();
    // The window gets the screen's tier list and selection. Index -1 (no selection) is passed as
    // 0.
    estado.Faixas = m_faixas;
    estado.Faixa = std::max(0, m_cabecalho->cbPrazoAVista->currentIndex());
    estado.UsarFrete = m_cabecalho->chbUsarFrete->isChecked();
    estado.TipoFrete = m_cabecalho->cbTipoFrete->currentText().toStdString();
    estado.Vencimentos = estado.AVista ? std::string() : m_cabecalho->MontaCondicaoPagamento();
    estado.NumeroPedido = m_numeroPedido;
    estado.TipoChamada = "frmCadastroPedidos";
    estado.Retira = m_cabecalho->chbRetira->isChecked();
    TfrmCondicaoPagamento janela(m_conexao, m_sessao, std::move(estado), this);
    // These callbacks mirror the window's changes on the header while it is open.
    janela.AoMudarAVista = [this](bool marcado) { m_cabecalho->chbAVista->setChecked(marcado); };
    janela.AoMudarFaixa = [this](int indice) { m_cabecalho->cbPrazoAVista->setCurrentIndex(indice); };
    janela.AoMudarUsarFrete = [this](bool marcado) { m_cabecalho->chbUsarFrete->setChecked(marcado); };
    janela.exec();
    // The window leaves its answer in the session. An empty answer means nothing was chosen, and
    // only the buttons are refreshed.
    const std::string resposta = m_sessao.RespostaPagamento;
    if (resposta.empty()) {
        AtualizaBotoes();
        return;
    }
    {
        // Under the guard, the fields set below do not trigger their own handlers.
        CarregandoTela carregando(m_sessao);
        RecalculaFrete();
        m_cabecalho->cbTipoFrete->setCurrentText(Texto(janela.TipoFrete()));
        m_codigoPagamento = janela.CodigoPrazo();
        // "AV" leaves one instalment of "0", "PEDIDO A VISTA" leaves the fields as they are, and
        // any other answer is loaded as the term list.
        if (resposta == "AV") {
            m_cabecalho->MostraParcelas(1);
            m_cabecalho->edPrazo[0]->setText(QStringLiteral("0"));
        } else if (resposta != "PEDIDO A VISTA") {
            m_cabecalho->CarregaPrazos(resposta);
        }
        // An à vista order keeps no surcharge, whatever the window returns.
        m_acrescimo = m_cabecalho->chbAVista->isChecked() ? 0 : janela.Acrescimo();
    }
    // The items take the term's surcharge; the order counts as saved once that is stored.
    const bool gravado = AtualizaItens(false);
    IniciaEnvioPedidos();
    if (gravado)
        m_pedidoEmDigitacao = false;
    AtualizaBotoes();
    m_cabecalho->edObservacoes->setFocus();
}

// ---------------------------------------------------------------------------------------------
// The order's life

void TfrmCadastroPedidos::Salva() {
    // Every save goes on to the payment window and then to the background PDF.
    if (!GravaPedido()) {
        ui::MensagemErro(this, QStringLiteral("Não foi possível gravar o pedido."));
        return;
    }
    Pagamento();
    GeraPdfEmSegundoPlano();
    m_itens->dbgItens->setFocus();
}

void TfrmCadastroPedidos::AlteraSituacaoPedido(const QString& pergunta, bool excluir) {
    if (m_numeroPedido <= 0 || !VerificaPedido())
        return;
    if (!ui::Confirma(this, pergunta))
        return;
    // A deleted order leaves its last PDF in the PDF folder (one without items has none to leave):
    // an order whose PDF cannot be written stays.
    if (excluir) {
        const TResultado pdf = GuardaPdfPedidoExcluido(m_conexao, m_sessao, m_numeroPedido);
        if (!pdf.Resultado) {
            ui::MensagemErro(this, QString::fromStdString(pdf.Mensagem));
            return;
        }
    }
    // Cancelling records today's date; deleting removes the order.
    try {
        if (excluir)
            ExcluiPedido(m_conexao, m_numeroPedido);
        else
            CancelaPedido(m_conexao, m_numeroPedido, DataHoje());
    } catch (const std::exception& erro) {
        ui::MensagemErro(this, QString::fromUtf8(erro.what()));
        return;
    }
    // After either action the screen shows a new order. It closes only when
    // `m_fechaAposAlterarSituacao` is set.
    NovoPedido();
    IniciaEnvioPedidos();
    m_pedidoEmDigitacao = false;
    AtualizaBotoes();
    if (m_fechaAposAlterarSituacao)
        Fecha();
}

void TfrmCadastroPedidos::Transmite() {
    if (m_numeroPedido <= 0 || !VerificaPedido())
        return;
    // Zero or less means nothing was transmitted and the order stays on screen. Pending orders are
    // sent either way.
    const std::int64_t numero = AbreTransmissaoPedido(this, m_conexao, m_sessao, m_numeroPedido);
    IniciaEnvioPedidos();
    if (numero <= 0)
        return;
    NovoPedido();
    m_pedidoEmDigitacao = false;
    AtualizaBotoes();
    Fecha();
}

// Preview and e-mail both need a saved order with at least one item.
bool TfrmCadastroPedidos::PodeGerarDocumento() {
    if (m_numeroPedido <= 0) {
        ui::MensagemInformacao(this, QStringLiteral("Pedido ainda não gravado."));
        return false;
    }
    if (!m_temItens) {
        ui::MensagemInformacao(this, QStringLiteral("Nenhum item lançado no pedido."));
        return false;
    }
    return true;
}

void TfrmCadastroPedidos::VisualizaPedido() {
    if (!PodeGerarDocumento())
        return;
    // Opens the modal preview over this screen; only failures are reported.
    const TResultado r = GeraRelatorioPedido(m_conexao, m_sessao, m_numeroPedido, true, {}, this);
    if (!r.Resultado)
        ui::MensagemErro(this, QString::fromStdString("Erro na visualização do pedido: " + r.Mensagem));
}

void TfrmCadastroPedidos::EnviaEmailPedido() {
    if (PodeGerarDocumento())
        AbreEnvioEmailPedido(this, m_conexao, m_sessao, m_numeroPedido);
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
    // These checks come after the confirmation, so a refused case still asks the question first.
    if (m_sessao.CarregandoTela || m_numeroPedido <= 0 || !Aberto())
        return;
    // The button is disabled while the repricing runs, so a second click cannot start another.
    m_itens->btAplicar->setEnabled(false);
    MarcaDigitacao();
    // The typed discounts go to every item as the default discounts of this repricing.
    AtualizaItens(false, DescontosDigitados());
    m_itens->btAplicar->setEnabled(true);
    AtualizaBotoes();
}

void TfrmCadastroPedidos::AtivaDesativaDescontoMaximo() {
    // Bound to Ctrl+D; the label shows whether the maximum discount is on.
    m_descontoMaximoAtivado = !m_descontoMaximoAtivado;
    m_itens->lbDescontoMaximo->setText(m_descontoMaximoAtivado ? QStringLiteral("Desconto Máximo")
                                                               : QString());
}

void TfrmCadastroPedidos::MarcaDigitacao() {
    // Changes made while the screen loads never count as typing.
    if (!m_sessao.CarregandoTela)
        m_pedidoEmDigitacao = true;
}

void TfrmCadastroPedidos::IniciaEnvioPedidos() {
    // The sender is an optional callback; when none is set nothing happens.
    if (m_envioPedidos)
        m_envioPedidos();
}

void TfrmCadastroPedidos::GeraPdfEmSegundoPlano() {
    // The background job gets the database path, not this screen's connection.
    GeraPDFPedidoEmSegundoPlano(m_sessao, m_conexao.Caminho(), m_numeroPedido);
}

void TfrmCadastroPedidos::AtualizaBotoes() {
    EstadoTelaPedido estado;
    estado.EmDigitacao = m_pedidoEmDigitacao;
    estado.Gravado = m_numeroPedido > 0;
    estado.Aberto = Aberto();
    estado.TemItens = m_temItens;
    estado.AVista = m_cabecalho->chbAVista->isChecked();
    estado.CodigoProduto = !m_itens->edCodigo->text().trimmed().isEmpty();
    // Which buttons are enabled is decided by `DisponibilidadeBotoesPedido` from this state alone.
    const BotoesPedido b = DisponibilidadeBotoesPedido(estado);
    m_totais->DefineBotoes(b);
    m_itens->btAplicar->setEnabled(b.Aplicar);
    m_cabecalho->btPagamento->setEnabled(b.Pagamento);
}

bool TfrmCadastroPedidos::FechaTela() {
    // Closing is refused only when there are unsaved changes and the order has items. Changes
    // without items still allow closing.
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
    if (m_cabecalho->isEnabled())
        m_cabecalho->edCodCliente->setFocus();
    else
        m_itens->dbgItens->setFocus();
}

void TfrmCadastroPedidos::AdmitePedido(const PedidoTela& pedido) const {
    const auto* incluir = std::get_if<PedidoIncluirPedido>(&pedido);
    // An order for a customer starts only where no saved order is on screen.
    if (incluir && incluir->produto.empty() && m_numeroPedido > 0)
        throw ErroSisrep(kPedidoJaEmDigitacao);
}

void TfrmCadastroPedidos::RecebePedido(const PedidoTela& pedido) {
    const auto* incluir = std::get_if<PedidoIncluirPedido>(&pedido);
    // Requests other than including an order go to the base screen.
    if (!incluir) {
        TelaEmbutida::RecebePedido(pedido);
        return;
    }
    AdmitePedido(pedido);
    // A closed order cannot take items, so a new order replaces it first.
    if (!Aberto())
        NovoPedido(); // an order that can no longer take items gives way to a new one
    if (!incluir->produto.empty()) {
        m_itens->edCodigo->setText(Texto(incluir->produto));
        // The product code goes through the same exit check as a typed code.
        SaidaCampo(m_itens->edCodigo);
        // An order under way goes on at the product.
        if (m_numeroPedido > 0) {
            // The focus is set through a zero-time timer, so it lands after the current event has
            // been handled.
            QTimer::singleShot(0, m_itens->edCodigo, [this] { m_itens->edCodigo->setFocus(); });
            return;
        }
    }
    if (incluir->cliente.empty())
        return;
    // The customer goes in as if typed: the code's exit loads him, and the billing code comes next
    // (the product code where the billing code is not the representative's to fill).
    m_cabecalho->edCodCliente->setText(Texto(incluir->cliente));
    // A refused customer stops here, and the focus stays where the check left it.
    if (!SaidaCampo(m_cabecalho->edCodCliente))
        return;
    QTimer::singleShot(0, this, [this] {
        QLineEdit* proximo = m_cabecalho->edCodFat;
        if (!proximo->isEnabled() || !proximo->isVisible())
            proximo = m_itens->edCodigo;
        proximo->setFocus();
    });
}

QString TfrmCadastroPedidos::MotivoRecusa() const {
    return QString::fromUtf8(kPedidoEmDigitacao);
}

// ---------------------------------------------------------------------------------------------
// Leaving fields

bool TfrmCadastroPedidos::SaidaCampo(QObject* campo) {
    // Only the fields listed in `CriaAtalhos` reach this; any other field is accepted unchecked.
    bool aceito = true;
    if (campo == m_cabecalho->edCodCliente)
        aceito = SaidaCliente();
    else if (campo == m_cabecalho->edCodTransportadora)
        aceito = SaidaTransportadora();
    else if (campo == m_cabecalho->edCodFat)
        aceito = SaidaCodigoFaturamento();
    else if (campo == m_itens->edCodigo)
        aceito = SaidaCodigoProduto();
    else if (campo == m_itens->edQuantidade)
        aceito = SaidaQuantidade();
    else if (campo == m_cabecalho->edNParcelas) {
        // The instalment count is always accepted; it only redraws the instalment fields.
        m_cabecalho->MostraParcelas(m_cabecalho->edNParcelas->text().toInt());
        MarcaDigitacao();
    } else {
        for (int i = 0; i < static_cast<int>(m_itens->edDesconto.size()); ++i)
            if (campo == m_itens->edDesconto[static_cast<std::size_t>(i)])
                aceito = SaidaDesconto(i);
    }
    // Only accepted text is remembered, so a refused value is checked again the next time the
    // field is left.
    if (aceito)
        if (auto* edicao = qobject_cast<QLineEdit*>(campo))
            m_verificados[campo] = edicao->text();
    return aceito;
}

// Only the checked fields come here: a refused check keeps the focus in its field.
bool TfrmCadastroPedidos::eventFilter(QObject* objeto, QEvent* evento) {
    auto* edicao = qobject_cast<QLineEdit*>(objeto);
    // Objects that are not line edits go straight to the base filter.
    if (!edicao)
        return TelaEmbutida::eventFilter(objeto, evento);
    if (evento->type() == QEvent::KeyPress) {
        auto* tecla = static_cast<QKeyEvent*>(evento);
        const int k = tecla->key();
        // The keypad modifier is ignored, so the keypad's Enter counts. Enter with Shift, Ctrl or
        // Alt does not.
        const bool enter = (k == Qt::Key_Return || k == Qt::Key_Enter) &&
                           (tecla->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        // Enter in the code goes to the quantity once the product is found; in the last discount
        // it adds the item.
        if (enter && edicao == m_itens->edCodigo) {
            if (SaidaCampo(edicao) && m_produto) {
                m_itens->edQuantidade->setFocus();
                m_itens->edQuantidade->selectAll();
            }
            // Enter is consumed here, so it is not also turned into a Tab.
            return true;
        }
        if (enter && edicao == m_itens->edDesconto[2]) {
            if (SaidaCampo(edicao))
                Adiciona();
            return true;
        }
        if (k == Qt::Key_Tab || k == Qt::Key_Backtab) {
            // A refused Tab is swallowed, so the focus stays in the field.
            if (!SaidaCampo(edicao))
                return true;
            // A message shown by the check takes the window's activation, and the next field then
            // gets the focus back unselected: select it once the Tab has moved on.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (auto* proximo = qobject_cast<QLineEdit*>(focusWidget());
                        proximo && !proximo->isReadOnly())
                        proximo->selectAll();
                },
                Qt::QueuedConnection);
            // An accepted Tab is passed on, so the focus moves normally.
            return false;
        }
    }
    if (evento->type() == QEvent::FocusOut) {
        // Tab exits were already checked on the key press. Window activation, such as a message
        // box, and popups such as a combo list do not count as leaving the field.
        const auto razao = static_cast<QFocusEvent*>(evento)->reason();
        // Leaving by the mouse or by the program: check once, after the focus has moved.
        if (!edicao->isReadOnly() && razao != Qt::TabFocusReason && razao != Qt::BacktabFocusReason &&
            razao != Qt::ActiveWindowFocusReason && razao != Qt::PopupFocusReason) {
            const auto verificado = m_verificados.find(edicao);
            // A field with no accepted text yet counts as changed once it has any text. For
            // example, leaving an empty, never-checked field triggers no check.
            const bool mudou = verificado == m_verificados.end() ? !edicao->text().isEmpty()
                                                                 : verificado->second != edicao->text();
            if (mudou) {
                // `QPointer` becomes null if the field is destroyed before the timer fires, so the
                // deferred check is skipped.
                QPointer<QLineEdit> campo(edicao);
                QTimer::singleShot(0, this, [this, campo] {
                    // The check runs after the focus has moved; a refusal pulls the focus back
                    // into the field. Nothing is checked while the screen is loading.
                    if (campo && !m_sessao.CarregandoTela && !SaidaCampo(campo))
                        campo->setFocus();
                });
            }
        }
    }
    // The event always goes on to the base filter, so the field still loses focus normally.
    return TelaEmbutida::eventFilter(objeto, evento);
}

} // namespace sisrep
