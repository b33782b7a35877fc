/*
 * The product lookup opened from an order builds on the general product lookup: it adds a panel
 * with the order's items, shows the order totals in the button bar and highlights products already
 * in the order. Choosing a product opens the typed-price window, and that window's add callback
 * puts the item into the order screen. Delete in the panel removes the selected item.
 * AtualizaPedido is where items and totals are read back from the order screen and the set of
 * codes in the order is rebuilt; the highlights and ProdutoAtualMudou both rely on that set.
 * AbreConsultaProPedido hosts the screen in a modal dialog whose closing goes through the screen's
 * own Fecha.
 */
#include "orders/ui/untConsultaProPedido.h"

#include "common/Formatacao.h"
#include "common/SessaoSistema.h"
#include "common/ui/Dialogos.h"
#include "orders/CarregaContextoPedido.h"
#include "orders/ProdutoPedido.h"
#include "orders/ui/untCadastroPedidos.h"
#include "orders/ui/untPrecoDigitado.h"
#include "products/ui/ModeloProdutos.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QDialog>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

namespace sisrep {

namespace {

QString Q(const std::string& texto) {
    return QString::fromStdString(texto);
}

// The promotion mark of the item grid: a green tag, lighter on the selected row.
QIcon IconePromocao() {
    // Draws one 16×16 transparent pixmap holding a rounded tag inset at (1,3), 14×10 in size, with
    // a white bold "%" centred on it.
    const auto desenha = [](QColor fundo) {
        QPixmap imagem(16, 16);
        imagem.fill(Qt::transparent);
        QPainter p(&imagem);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(fundo);
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(QRectF(1, 3, 14, 10), 3, 3);
        p.setPen(Qt::white);
        QFont fonte = p.font();
        fonte.setPixelSize(9);
        fonte.setBold(true);
        p.setFont(fonte);
        p.drawText(QRectF(1, 3, 14, 10), Qt::AlignCenter, QStringLiteral("%"));
        return imagem;
    };
    // Two shades are used so the tag stays visible against the selection highlight: dark green for
    // Normal, lighter green for Selected.
    QIcon icone;
    icone.addPixmap(desenha(QColor(0, 128, 64)), QIcon::Normal);
    icone.addPixmap(desenha(QColor(60, 190, 110)), QIcon::Selected);
    return icone;
}

// The lookup run as a modal window: every way out goes through the screen's own closing.
class JanelaConsulta : public QDialog {
public:
    explicit JanelaConsulta(QWidget* pai) : QDialog(pai) {}
    TelaEmbutida* tela = nullptr;
    // Esc and the window's close button both arrive here. With a screen set, the dialog ends only
    // through the Fechou → accept connection made in AbreConsultaProPedido; without one it rejects
    // as usual.
    void reject() override {
        if (tela)
            tela->Fecha();
        else
            QDialog::reject();
    }
};

} // namespace

// "ITENS DIGITADOS NO PEDIDO": the order's items as the lookup lists them.
class TfrmConsultaProPedido::ModeloItens : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    // A full model reset makes the view drop its selection and read every row again; the rows are
    // taken by value and moved in.
    void DefineLinhas(std::vector<LinhaItemPedido> linhas) {
        beginResetModel();
        m_linhas = std::move(linhas);
        endResetModel();
    }
    const std::vector<LinhaItemPedido>& Linhas() const { return m_linhas; }
    // A flat table: any valid parent has no children.
    int rowCount(const QModelIndex& pai = {}) const override {
        return pai.isValid() ? 0 : static_cast<int>(m_linhas.size());
    }
    int columnCount(const QModelIndex& pai = {}) const override { return pai.isValid() ? 0 : 7; }
    QVariant headerData(int secao, Qt::Orientation orientacao, int papel) const override {
        if (orientacao != Qt::Horizontal || papel != Qt::DisplayRole)
            return {};
        static const QStringList titulos = {QStringLiteral("Código"),     QStringLiteral("Quant."),
                                            QStringLiteral("Vlr. Unit."), QStringLiteral("Promoção"),
                                            QStringLiteral("Vlr. Total"), QStringLiteral("Descrição"),
                                            QStringLiteral("Peso Unit.")};
        // QStringList::value gives an empty string for a section outside the seven titles.
        return titulos.value(secao);
    }
    QVariant data(const QModelIndex& indice, int papel) const override {
        if (!indice.isValid())
            return {};
        // at() throws on a row outside the list instead of reading past it.
        const LinhaItemPedido& l = m_linhas.at(static_cast<std::size_t>(indice.row()));
        const int coluna = indice.column();
        // The "Promoção" column shows no text, only this icon for items in promotion; the icon is
        // built once, on first use.
        if (papel == Qt::DecorationRole && coluna == 3 && l.EstaEmPromocao) {
            static const QIcon icone = IconePromocao();
            return icone;
        }
        // The numeric columns (quantity, unit value, total, weight) are right-aligned.
        if (papel == Qt::TextAlignmentRole && (coluna == 1 || coluna == 2 || coluna == 4 || coluna == 6))
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        if (papel != Qt::DisplayRole)
            return {};
        switch (coluna) {
        case 0:
            return Q(l.CODIGOPRODUTO);
        case 1:
            // Quantity and total use 2 decimals, the net unit value 4 and the weight 3.
            return Q(FormataBR(l.QUANTIDADE, 2));
        case 2:
            return Q(FormataBR(l.VALORLIQUIDO, 4));
        case 4:
            return Q(FormataBR(l.ValorTotal, 2));
        case 5:
            return Q(l.DESCRICAO);
        case 6:
            return Q(FormataValor(3, true, false, l.PESO));
        default:
            return {};
        }
    }

private:
    std::vector<LinhaItemPedido> m_linhas;
};

// Takes the order's lookup profile and fixes the customer to the order's UF and customer code. It
// then adds the items panel as another pane of the central splitter.
TfrmConsultaProPedido::TfrmConsultaProPedido(Conexao& conexao, TSessaoSistema& sessao,
                                             TfrmCadastroPedidos& pedido, QWidget* pai)
    : TfrmConsultaProdutos(conexao, sessao, Variante::Pedido, pai), m_conexaoPedido(conexao),
      m_pedido(pedido) {
    setObjectName(QStringLiteral("frmConsultaProPedido"));
    Perfil() = m_pedido.PerfilConsulta();
    DefineClienteFixo(Perfil().UF, m_pedido.CodigoCliente());
    DivisorCentro()->addWidget(MontaItens());
    DivisorCentro()->setStretchFactor(2, 2);

    m_lbTotalProdutos = new QLabel(this);
    m_lbTotalProdutos->setObjectName(QStringLiteral("lbTotalProdutos"));
    m_lbTotalImposto = new QLabel(this);
    m_lbTotalImposto->setObjectName(QStringLiteral("lbTotalImposto"));
    m_lbItens = new QLabel(this);
    m_lbItens->setObjectName(QStringLiteral("lbItens"));
    m_lbPeso = new QLabel(this);
    m_lbPeso->setObjectName(QStringLiteral("lbPeso"));
    // All four total labels share a bold copy of the first label's font and are appended to the
    // base class's button bar in this order.
    QFont negrito = m_lbTotalProdutos->font();
    negrito.setBold(true);
    for (QLabel* rotulo : {m_lbTotalProdutos, m_lbTotalImposto, m_lbItens, m_lbPeso}) {
        rotulo->setFont(negrito);
        BarraBotoes()->addWidget(rotulo);
    }
}

QWidget* TfrmConsultaProPedido::MontaItens() {
    auto* painel = new QWidget(this);
    painel->setObjectName(QStringLiteral("pnItensPedido"));
    auto* layout = new QVBoxLayout(painel);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* titulo = new QLabel(QStringLiteral("ITENS DIGITADOS NO PEDIDO"), painel);
    titulo->setAlignment(Qt::AlignCenter);
    titulo->setStyleSheet(
        QStringLiteral("background: rgb(0,64,128); color: white; font-weight: bold; padding: 3px;"));
    m_modeloItens = new ModeloItens(this);
    m_dbgItens = new QTableView(painel);
    m_dbgItens->setObjectName(QStringLiteral("dbgItensPedido"));
    m_dbgItens->setModel(m_modeloItens);
    m_dbgItens->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_dbgItens->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_dbgItens->setSelectionMode(QAbstractItemView::SingleSelection);
    m_dbgItens->setAlternatingRowColors(true);
    m_dbgItens->setStyleSheet(QStringLiteral("QTableView { alternate-background-color: rgb(240,240,240); }"));
    m_dbgItens->verticalHeader()->hide();
    m_dbgItens->verticalHeader()->setDefaultSectionSize(20);
    // Pixel widths, one for each of the model's seven columns.
    for (const auto& [coluna, largura] :
         {std::pair{0, 90}, {1, 55}, {2, 75}, {3, 60}, {4, 80}, {5, 200}, {6, 65}})
        m_dbgItens->setColumnWidth(coluna, largura);
    // WidgetShortcut makes Delete fire only while the item grid has focus, so a Delete typed in
    // the search fields is not taken.
    auto* excluir = new QAction(m_dbgItens);
    excluir->setShortcut(QKeySequence(Qt::Key_Delete));
    excluir->setShortcutContext(Qt::WidgetShortcut);
    connect(excluir, &QAction::triggered, this, &TfrmConsultaProPedido::ExcluiItem);
    m_dbgItens->addAction(excluir);
    // Lets eventFilter catch Esc in the item grid.
    m_dbgItens->installEventFilter(this);
    layout->addWidget(titulo);
    layout->addWidget(m_dbgItens, 1);
    painel->setMinimumWidth(300);
    return painel;
}

// The panel is refreshed on every show, after the base class has handled the event, so it matches
// the order even if the order changed while the lookup was hidden.
void TfrmConsultaProPedido::showEvent(QShowEvent* evento) {
    TfrmConsultaProdutos::showEvent(evento);
    AtualizaPedido();
}

bool TfrmConsultaProPedido::eventFilter(QObject* objeto, QEvent* evento) {
    // Esc in the item grid closes the lookup as it does everywhere in it.
    if (objeto == m_dbgItens && evento->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(evento)->key() == Qt::Key_Escape) {
        Fecha();
        return true;
    }
    return TfrmConsultaProdutos::eventFilter(objeto, evento);
}

// The set of codes is rebuilt from scratch, so codes of removed items disappear from it. Items
// repeating a code add one entry only. The model receives a copy of the order's item list.
void TfrmConsultaProPedido::AtualizaPedido() {
    const TotaisPedido& totais = m_pedido.AtualizaParaConsulta();
    const std::vector<LinhaItemPedido>& itens = m_pedido.ItensPedido();
    m_noPedido.clear();
    for (const LinhaItemPedido& item : itens)
        m_noPedido.insert(item.CODIGOPRODUTO);
    m_modeloItens->DefineLinhas(itens);
    ModeloResultado()->DefineDestaques(m_noPedido);
    ModeloSimilares()->DefineDestaques(m_noPedido);
    m_lbTotalProdutos->setText(Q("Total dos Produtos R$ " + FormataBR(totais.Total, 2)));
    m_lbTotalImposto->setText(Q("Total do Pedido C/ Imposto: R$ " + FormataBR(totais.ValorComImposto, 2)));
    m_lbItens->setText(Q(totais.LinhaItens));
    m_lbPeso->setText(Q(totais.LinhaPeso));
}

// Linear search that selects the first item with the code; when no item matches, the current
// selection is left alone.
void TfrmConsultaProPedido::PosicionaItem(const std::string& codigo) {
    const auto& linhas = m_modeloItens->Linhas();
    for (std::size_t i = 0; i < linhas.size(); ++i)
        if (linhas[i].CODIGOPRODUTO == codigo) {
            m_dbgItens->selectRow(static_cast<int>(i));
            m_dbgItens->scrollTo(m_modeloItens->index(static_cast<int>(i), 0));
            return;
        }
}

// A null row, or a product not in the order, leaves the item grid where it is.
void TfrmConsultaProPedido::ProdutoAtualMudou(const LinhaProduto* linha) {
    if (linha && m_noPedido.count(linha->CODIGO))
        PosicionaItem(linha->CODIGO);
}

// The grid shows a long result a page at a time: the rows after the last one shown come in as the
// cursor needs them (those still on their way from the search, when they arrive).
bool TfrmConsultaProPedido::LinhaNaGrade(QTableView* grade, int linha) {
    // Fetches until the row exists. The loop stops if a fetch added no rows, which avoids spinning
    // while rows are still arriving. Example: 50 rows loaded and row 50 asked for; the fetch
    // brings 100 rows, so the result is true.
    QAbstractItemModel* modelo = grade->model();
    while (linha >= modelo->rowCount() && modelo->canFetchMore({})) {
        const int antes = modelo->rowCount();
        modelo->fetchMore({});
        if (modelo->rowCount() == antes)
            break;
    }
    return linha < modelo->rowCount();
}

void TfrmConsultaProPedido::ProximoLiberado() {
    QTableView* grade = GradeProdutos();
    // The search starts on the row after the current one, or at row 0 when there is no current
    // row. Rows with LIBERADO "N" are skipped, and the result is clamped to the last row. Example:
    // with 10 rows and rows 4 to 9 all "N" after current row 3, linha reaches 10 and the cursor
    // goes to row 9.
    int linha = grade->currentIndex().isValid() ? grade->currentIndex().row() + 1 : 0;
    while (LinhaNaGrade(grade, linha) && LinhaDaGrade(grade, linha).LIBERADO == "N")
        ++linha;
    const int total = grade->model()->rowCount();
    if (total > 0)
        grade->setCurrentIndex(grade->model()->index(std::min(linha, total - 1), 0));
}

void TfrmConsultaProPedido::EscolheProduto(const LinhaProduto& linha) {
    // The similar grid is used when it has focus; otherwise the main result grid is used.
    QTableView* grade = GradeSimilar()->hasFocus() ? GradeSimilar() : GradeProdutos();
    // A product not released for sale opens no price window. The cursor just steps one row down
    // when that row exists.
    if (linha.LIBERADO == "N") {
        ui::MensagemErro(this, QStringLiteral("Produto não liberado para venda."));
        const QModelIndex atual = grade->currentIndex();
        if (atual.isValid() && LinhaNaGrade(grade, atual.row() + 1))
            grade->setCurrentIndex(grade->model()->index(atual.row() + 1, 0));
        return;
    }
    // A product out of line is only reported; choosing it goes on.
    if (linha.STATUS_PRODUTO == "F")
        ui::MensagemInformacao(this, QStringLiteral("Produto fora de linha."));

    DadosVerificacaoPreco dados;
    dados.Produto = DadosProdutoDaLinha(linha);
    dados.Contexto = m_pedido.ContextoAtual();
    const DescontosEntrada entrada = m_pedido.EntradaDescontos();
    // When the discounts are not the default, the typed ones are used; otherwise the product row's
    // maximum or normal discount is taken.
    dados.Descontos =
        !entrada.Padrao ? entrada.Digitados : (entrada.Maximo ? linha.DESCONTOMX : linha.DESCONTO);
    dados.Cliente = CodigoClienteSeisDigitos(m_pedido.CodigoCliente());
    // The quantity starts as the package size, or 1 when that is zero or less. A product already
    // in the order starts with its item quantity instead, and the last matching item wins.
    double quantidade = linha.EMBALAGEM > 0 ? linha.EMBALAGEM : 1;
    for (const LinhaItemPedido& item : m_modeloItens->Linhas())
        if (item.CODIGOPRODUTO == linha.CODIGO)
            quantidade = item.QUANTIDADE;

    TfrmPrecoDigitado janela(m_conexaoPedido, std::move(dados), this, OrigemPrecoDigitado::ConsultaProPedido);
    const std::string codigo = linha.CODIGO;
    // The code is captured by value. When the order accepts the item, the callback records the
    // code and refreshes the panel and totals. A refusal is returned to the window as false.
    janela.DefineAdicao(quantidade,
                        [this, codigo](double q, const std::array<double, 7>& descontos, double desejado) {
                            if (!m_pedido.AdicionaDaConsulta(codigo, q, descontos, desejado))
                                return false;
                            m_noPedido.insert(codigo);
                            AtualizaPedido();
                            return true;
                        });
    // The window opens 40 px right of and below the grid's top-left corner, in screen coordinates.
    janela.move(grade->mapToGlobal(QPoint(40, 40)));
    if (janela.exec() != QDialog::Accepted)
        return;
    // After the window is accepted, the main grid moves on to the next released product. Focus
    // returns to the main grid even when the similar grid was used, and the item panel shows the
    // added code.
    if (grade == GradeProdutos())
        ProximoLiberado();
    GradeProdutos()->setFocus();
    PosicionaItem(codigo);
}

void TfrmConsultaProPedido::ExcluiItem() {
    const QModelIndex atual = m_dbgItens->currentIndex();
    if (!atual.isValid())
        return;
    // The item is copied because AtualizaPedido replaces the model's rows.
    const LinhaItemPedido item = m_modeloItens->Linhas().at(static_cast<std::size_t>(atual.row()));
    if (!ui::Confirma(this, QStringLiteral("Tem certeza que deseja excluir o produto ") +
                                Q(item.CODIGOPRODUTO) + QStringLiteral(" do pedido? ")))
        return;
    // If the order refuses the deletion, the list, highlights and selection stay as they were.
    if (!m_pedido.ExcluiDaConsulta(item.IDITENSPEDIDO))
        return;
    m_noPedido.erase(item.CODIGOPRODUTO);
    AtualizaPedido();
    // The same row index is reselected, clamped to the new size. Example: deleting row 4 of 5
    // selects row 3 of the 4 rows left.
    if (m_modeloItens->rowCount() > 0)
        m_dbgItens->selectRow(std::min(atual.row(), m_modeloItens->rowCount() - 1));
    m_dbgItens->setFocus();
}

// The dialog lives on the stack with the order screen as parent. It owns the lookup screen, so the
// screen is destroyed when exec returns and the function ends.
void AbreConsultaProPedido(TfrmCadastroPedidos& pedido, Conexao& conexao, TSessaoSistema& sessao) {
    JanelaConsulta janela(&pedido);
    janela.setObjectName(QStringLiteral("JanelaConsultaProPedido"));
    janela.setWindowTitle(QStringLiteral("Consulta de Produtos - Pedido"));
    auto* layout = new QVBoxLayout(&janela);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* tela = new TfrmConsultaProPedido(conexao, sessao, pedido, &janela);
    janela.tela = tela;
    layout->addWidget(tela);
    // The screen's Fechou signal accepts the dialog, and that ends exec.
    QObject::connect(tela, &TelaEmbutida::Fechou, &janela, &QDialog::accept);
    janela.resize(1280, 720);
    janela.exec();
}

} // namespace sisrep
