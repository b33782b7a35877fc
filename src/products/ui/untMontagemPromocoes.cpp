/*
 * An embedded screen for building promotions: the left grid lists the promotions, and the right
 * grid lists the products of the current one, reloaded whenever the current promotion changes.
 * Products come in by reference, typed or searched, or by a group, supplier, offer and maker
 * filter. The list of codes goes to InsereCandidatos, which adds them on a worker with its own
 * connection while m_adicionando locks the screen. Prices and the user's state are read on the
 * first show, and the contact and sort order are kept in the settings under the system folder.
 */
#include "products/ui/untMontagemPromocoes.h"

#include "common/SessaoSistema.h"
#include "common/ui/Dialogos.h"
#include "common/ui/EstiloAplicacao.h"
#include "common/ui/TrabalhoSegundoPlano.h"
#include "customers/BuscaCadastro.h"
#include "customers/ui/untBuscaCadastro.h"
#include "database/Conexao.h"
#include "products/ConsultaProdutos.h"
#include "products/OpcoesFiltroProdutos.h"
#include "products/OpcoesListaProdutos.h"
#include "products/OpcoesPromocao.h"
#include "products/ui/ModeloItensPromocao.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <memory>

namespace sisrep {

namespace {

// Data role on each promotion row that carries its IDPROMOCAO; the row's display text is the
// description.
constexpr int kPapelId = Qt::UserRole + 1;
// Maximum length of the Contato field.
constexpr int kTamanhoContato = 150;
// Maximum length of the Montadora filter field.
constexpr int kTamanhoMontadora = 20;
// "Produto:" takes a maker's reference: as long as TB_PRODUTO.ORIGINAL, whatever the catalogue's codes.
constexpr int kTamanhoReferencia = 20;

QString Q(const std::string& texto) {
    return QString::fromStdString(texto);
}

QPushButton* Botao(QWidget* pai, const QString& nome, const QString& texto) {
    auto* botao = new QPushButton(texto, pai);
    botao->setObjectName(nome);
    return botao;
}

// Read-only grid with one whole row selected at a time.
QTableView* Grade(QWidget* pai, const QString& nome) {
    auto* grade = new QTableView(pai);
    grade->setObjectName(nome);
    grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    grade->setSelectionMode(QAbstractItemView::SingleSelection);
    grade->setAlternatingRowColors(true);
    grade->verticalHeader()->hide();
    grade->verticalHeader()->setDefaultSectionSize(22);
    return grade;
}

// What a worker that adds products hands back: the database's error, empty when it went well.
struct ResultadoInsercao {
    std::string erro;
};

} // namespace

// Data is loaded on the first show, not here. With no promotion current yet, only Nova Promoção,
// Fechar and the promotion grid are enabled.
TfrmMontagemPromocoes::TfrmMontagemPromocoes(Conexao& conexao, TSessaoSistema& sessao, QWidget* pai)
    : TelaEmbutida(pai), m_conexao(conexao), m_sessao(sessao) {
    MontaTela();
    AtualizaBotoes();
}

void TfrmMontagemPromocoes::MontaTela() {
    auto* layout = new QVBoxLayout(this);

    m_modeloPromocoes = new QStandardItemModel(0, 1, this);
    m_modeloPromocoes->setHorizontalHeaderLabels({QStringLiteral("Descrição")});
    dbgPromocao = Grade(this, QStringLiteral("dbgPromocao"));
    dbgPromocao->setModel(m_modeloPromocoes);
    dbgPromocao->horizontalHeader()->setStretchLastSection(true);
    dbgPromocao->horizontalHeader()->setSectionsClickable(true);
    // Both grids pass their key presses to eventFilter, where Delete removes a promotion or an
    // item.
    dbgPromocao->installEventFilter(this);

    m_modeloItens = new ModeloItensPromocao(this);
    dbgItensPromocao = Grade(this, QStringLiteral("dbgItensPromocao"));
    dbgItensPromocao->setModel(m_modeloItens);
    dbgItensPromocao->installEventFilter(this);
    // One width per item column, in the model's column order.
    const std::vector<int> larguras = {120, 100, 100, 95, 120, 320, 300, 80, 300};
    // Each column at least as wide as its title.
    for (std::size_t i = 0; i < larguras.size(); ++i) {
        const int coluna = static_cast<int>(i);
        dbgItensPromocao->setColumnWidth(
            coluna, std::max(larguras[i], dbgItensPromocao->horizontalHeader()->sectionSizeHint(coluna) + 8));
    }

    auto* divisor = new QSplitter(Qt::Horizontal, this);
    divisor->addWidget(dbgPromocao);
    divisor->addWidget(dbgItensPromocao);
    divisor->setStretchFactor(1, 1);
    divisor->setSizes({260, 900});
    layout->addWidget(divisor, 1);

    auto* rodapeItens = new QHBoxLayout;
    pbProgresso = new QProgressBar(this);
    pbProgresso->setObjectName(QStringLiteral("pbProgresso"));
    pbProgresso->hide();
    rodapeItens->addWidget(pbProgresso, 1);
    rodapeItens->addStretch();
    lbQuantidade = new QLabel(this);
    lbQuantidade->setObjectName(QStringLiteral("lbQuantidade"));
    rodapeItens->addWidget(lbQuantidade);
    layout->addLayout(rodapeItens);

    gbLancamento = new QGroupBox(QStringLiteral("Lançamento de novos itens"), this);
    gbLancamento->setObjectName(QStringLiteral("gbLancamento"));
    auto* grupo = new QGridLayout(gbLancamento);
    edCodProduto = new QLineEdit(gbLancamento);
    edCodProduto->setObjectName(QStringLiteral("edCodProduto"));
    edCodProduto->setMaxLength(kTamanhoReferencia);
    edCodProduto->setFixedWidth(170);
    ui::Maiusculas(edCodProduto);
    // Enter adds the reference typed and leaves the field ready for the next one.
    ui::EnterProprio(edCodProduto);
    sbPesqProduto = new QToolButton(gbLancamento);
    sbPesqProduto->setObjectName(QStringLiteral("sbPesqProduto"));
    sbPesqProduto->setText(QStringLiteral("..."));
    sbPesqProduto->setFocusPolicy(Qt::NoFocus);
    sbPesqProduto->setToolTip(QStringLiteral("Pesquisar produto pela referência"));
    edDescricaoProduto = new QLineEdit(gbLancamento);
    edDescricaoProduto->setObjectName(QStringLiteral("edDescricaoProduto"));
    edDescricaoProduto->setReadOnly(true);
    edDescricaoProduto->setFocusPolicy(Qt::NoFocus);
    auto* produto = new QHBoxLayout;
    produto->addWidget(edCodProduto);
    produto->addWidget(sbPesqProduto);
    produto->addWidget(edDescricaoProduto, 1);
    grupo->addWidget(new QLabel(QStringLiteral("Produto:"), gbLancamento), 0, 0);
    grupo->addLayout(produto, 0, 1, 1, 5);

    const auto combo = [this](const QString& nome) {
        auto* c = new QComboBox(gbLancamento);
        c->setObjectName(nome);
        c->setMinimumWidth(180);
        return c;
    };
    cbGrupo = combo(QStringLiteral("cbGrupo"));
    cbFornecedor = combo(QStringLiteral("cbFornecedor"));
    cbOferta = combo(QStringLiteral("cbOferta"));
    edMontadora = new QLineEdit(gbLancamento);
    edMontadora->setObjectName(QStringLiteral("edMontadora"));
    edMontadora->setMaxLength(kTamanhoMontadora);
    ui::Maiusculas(edMontadora);
    grupo->addWidget(new QLabel(QStringLiteral("Grupo:"), gbLancamento), 1, 0);
    grupo->addWidget(cbGrupo, 1, 1);
    grupo->addWidget(new QLabel(QStringLiteral("Fornecedor:"), gbLancamento), 1, 2);
    grupo->addWidget(cbFornecedor, 1, 3);
    grupo->addWidget(new QLabel(QStringLiteral("Oferta:"), gbLancamento), 1, 4);
    grupo->addWidget(cbOferta, 1, 5);
    grupo->addWidget(new QLabel(QStringLiteral("Montadora:"), gbLancamento), 2, 0);
    grupo->addWidget(edMontadora, 2, 1);
    btAdicionar = Botao(gbLancamento, QStringLiteral("btAdicionar"), QStringLiteral("Adicionar &Produto"));
    grupo->addWidget(btAdicionar, 2, 5);
    grupo->setColumnStretch(1, 1);
    grupo->setColumnStretch(3, 1);
    grupo->setColumnStretch(5, 1);
    layout->addWidget(gbLancamento);

    auto* opcoes = new QHBoxLayout;
    opcoes->addWidget(new QLabel(QStringLiteral("Contato:"), this));
    edContato = new QLineEdit(this);
    edContato->setObjectName(QStringLiteral("edContato"));
    edContato->setMaxLength(kTamanhoContato);
    opcoes->addWidget(edContato, 1);
    opcoes->addWidget(new QLabel(QStringLiteral("Ordem:"), this));
    cbOrdem = new QComboBox(this);
    cbOrdem->setObjectName(QStringLiteral("cbOrdem"));
    // The combo's entries follow kColunasPromocao in order, so its index selects a column of that
    // table in CarregaItens and OrdemMudou.
    for (const DefinicaoColunaPromocao& coluna : kColunasPromocao)
        cbOrdem->addItem(QString::fromUtf8(coluna.titulo));
    opcoes->addWidget(cbOrdem);
    layout->addLayout(opcoes);

    auto* botoes = new QHBoxLayout;
    btNovaPromocao = Botao(this, QStringLiteral("btNovaPromocao"), QStringLiteral("&Nova Promoção"));
    btLista = Botao(this, QStringLiteral("btLista"), QStringLiteral("&Lista de Preços"));
    btEmail = Botao(this, QStringLiteral("btEmail"), QStringLiteral("En&viar E-mail"));
    btFolder = Botao(this, QStringLiteral("btFolder"), QStringLiteral("&Folder"));
    btImportar = Botao(this, QStringLiteral("btImportar"), QStringLiteral("&Importar"));
    btFechar = Botao(this, QStringLiteral("btFechar"), QStringLiteral("&Fechar"));
    for (QPushButton* b : {btNovaPromocao, btLista, btEmail, btFolder, btImportar})
        botoes->addWidget(b);
    botoes->addStretch();
    botoes->addWidget(btFechar);
    layout->addLayout(botoes);

    // Changing the current promotion reloads its items. CarregaPromocoes blocks this signal while
    // it rebuilds the list and calls CarregaItens itself.
    connect(dbgPromocao->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { CarregaItens(); });
    connect(dbgPromocao, &QTableView::doubleClicked, this, &TfrmMontagemPromocoes::RenomeiaPromocao);
    // Sorting by description keeps the same promotion current, found again by its id.
    connect(dbgPromocao->horizontalHeader(), &QHeaderView::sectionClicked, this, [this] {
        const auto atual = PromocaoAtual();
        m_modeloPromocoes->sort(0);
        for (int i = 0; atual && i < m_modeloPromocoes->rowCount(); ++i)
            if (m_modeloPromocoes->item(i)->data(kPapelId).toLongLong() == *atual)
                dbgPromocao->setCurrentIndex(m_modeloPromocoes->index(i, 0));
    });
    // Enter always checks the reference; leaving the field checks it unless it was just refused, so a
    // click elsewhere after "Produto não localizado." does its own work.
    connect(edCodProduto, &QLineEdit::returnPressed, this, [this] { AdicionaOriginal(true); });
    connect(edCodProduto, &QLineEdit::editingFinished, this, [this] { AdicionaOriginal(false); });
    connect(sbPesqProduto, &QToolButton::clicked, this, [this] {
        // Searches TB_PRODUTO by its ORIGINAL column and shows description and application. A
        // chosen reference is added at once, as if Enter had been pressed.
        const ConfiguracaoBusca busca{"TB_PRODUTO", "ORIGINAL",
                                      "TB_PRODUTO.DESCRICAO || ' ' || TB_PRODUTO.APLICACAO"};
        if (const auto original = TfrmBuscaCadastro::Seleciona(m_conexao, busca, edCodProduto, 560)) {
            edCodProduto->setText(*original);
            AdicionaOriginal(true);
        }
    });
    connect(cbOrdem, &QComboBox::currentIndexChanged, this, &TfrmMontagemPromocoes::OrdemMudou);
    connect(btAdicionar, &QPushButton::clicked, this, &TfrmMontagemPromocoes::AdicionaSelecao);
    connect(btNovaPromocao, &QPushButton::clicked, this, &TfrmMontagemPromocoes::NovaPromocao);
    connect(btLista, &QPushButton::clicked, this, &TfrmMontagemPromocoes::ListaPrecos);
    connect(btEmail, &QPushButton::clicked, this, &TfrmMontagemPromocoes::EnviaEmail);
    connect(btFolder, &QPushButton::clicked, this, &TfrmMontagemPromocoes::Folder);
    connect(btImportar, &QPushButton::clicked, this, &TfrmMontagemPromocoes::Importa);
    connect(btFechar, &QPushButton::clicked, this, &TelaEmbutida::Fecha);
}

// The first show loads everything. Later shows reload the items, keeping the current row, unless
// an insertion is still running.
void TfrmMontagemPromocoes::showEvent(QShowEvent* evento) {
    TelaEmbutida::showEvent(evento);
    if (!m_mostrada) {
        m_mostrada = true;
        PrimeiraExibicao();
    } else if (!m_adicionando && PromocaoAtual()) {
        // Back from another screen (the item import): the promotion may have new products.
        CarregaItens(dbgItensPromocao->currentIndex().row());
    }
}

// Two separate try blocks, so an unreadable settings file does not lose the filters, and a
// database error does not stop the contact and order from loading.
void TfrmMontagemPromocoes::PrimeiraExibicao() {
    try {
        m_configuracao =
            ConfiguracaoPrecosDaSessao(m_sessao, ConsultaProdutos::LeDadosFiscaisEmpresa(m_conexao));
        m_uf = UfUsuario(m_conexao);
        const OpcoesFiltroProdutos filtros = LeOpcoesFiltroProdutos(m_conexao);
        // Each filter combo starts with an empty entry meaning "any". AdicionaSelecao sends its
        // empty text for group and supplier, and skips the offer when entry 0 is chosen.
        cbGrupo->addItem(QString());
        for (const std::string& g : filtros.Grupos)
            cbGrupo->addItem(Q(g));
        cbFornecedor->addItem(QString());
        for (const std::string& f : filtros.Fornecedores)
            cbFornecedor->addItem(Q(f));
        cbOferta->addItem(QString());
        for (const OfertaFiltro& o : filtros.Ofertas)
            cbOferta->addItem(Q(o.TITULO), QVariant::fromValue<qlonglong>(o.ID));
    } catch (const std::exception& erro) {
        ui::MensagemErro(this, QString::fromUtf8(erro.what()));
    }
    try {
        edContato->setText(Q(LeContatoCatalogo(m_sessao.PastaSistema)));
        // Blocked so that restoring the saved order does not run OrdemMudou, which would write the
        // value straight back.
        const QSignalBlocker bloqueio(cbOrdem);
        cbOrdem->setCurrentIndex(LeOrdemPromocao(m_sessao.PastaSistema, cbOrdem->count()));
    } catch (const std::exception&) {
        // Without a readable settings file the window starts with its defaults.
    }
    // Loads the promotions without an id to select, so the default row becomes current, then its
    // items.
    CarregaPromocoes(std::nullopt);
    dbgPromocao->setFocus();
}

void TfrmMontagemPromocoes::DefineFoco() {
    dbgPromocao->setFocus();
}

QString TfrmMontagemPromocoes::MotivoRecusa() const {
    return QStringLiteral("Aguarde o fim da inclusão dos produtos na promoção.");
}

// Refuses to close while an insertion runs, and saves the contact on the way out.
bool TfrmMontagemPromocoes::FechaTela() {
    if (m_adicionando)
        return false;
    GravaContato();
    return true;
}

void TfrmMontagemPromocoes::keyPressEvent(QKeyEvent* evento) {
    if (evento->key() == Qt::Key_Escape) {
        Fecha();
        return;
    }
    TelaEmbutida::keyPressEvent(evento);
}

// Delete with no modifier is consumed on both grids, even when it removes nothing. While adding,
// the key goes to the base class untouched.
bool TfrmMontagemPromocoes::eventFilter(QObject* objeto, QEvent* evento) {
    if (evento->type() == QEvent::KeyPress && !m_adicionando) {
        const auto* tecla = static_cast<QKeyEvent*>(evento);
        if (tecla->key() == Qt::Key_Delete && tecla->modifiers() == Qt::NoModifier) {
            if (objeto == dbgPromocao)
                ExcluiPromocao();
            else if (objeto == dbgItensPromocao)
                ExcluiItem();
            return true;
        }
    }
    return TelaEmbutida::eventFilter(objeto, evento);
}

// Reads the id from column 0 of the current row; with no current row there is no promotion.
std::optional<std::int64_t> TfrmMontagemPromocoes::PromocaoAtual() const {
    const QModelIndex atual = dbgPromocao->currentIndex();
    if (!atual.isValid())
        return std::nullopt;
    return m_modeloPromocoes->data(atual.siblingAtColumn(0), kPapelId).toLongLong();
}

std::string TfrmMontagemPromocoes::DescricaoAtual() const {
    const QModelIndex atual = dbgPromocao->currentIndex();
    return atual.isValid() ? atual.siblingAtColumn(0).data().toString().toStdString() : std::string();
}

const std::vector<ItemPromocao>& TfrmMontagemPromocoes::Itens() const {
    return m_modeloItens->Itens();
}

// `selecionar` wins when its id is still listed; otherwise `linhaPadrao` is used, clamped to the
// rows left. A read failure is shown, and the list comes up empty.
void TfrmMontagemPromocoes::CarregaPromocoes(std::optional<std::int64_t> selecionar, int linhaPadrao) {
    try {
        m_promocoes = LePromocoes(m_conexao);
    } catch (const std::exception& erro) {
        ui::MensagemErro(this, QString::fromUtf8(erro.what()));
        m_promocoes.clear();
    }
    {
        // Rebuilding row by row would fire a selection change, and so an item reload, for each
        // row; blocking keeps it to the single CarregaItens call at the end.
        const QSignalBlocker bloqueio(dbgPromocao->selectionModel());
        m_modeloPromocoes->removeRows(0, m_modeloPromocoes->rowCount());
        for (const Promocao& p : m_promocoes) {
            auto* item = new QStandardItem(Q(p.DESCRICAO));
            item->setData(QVariant::fromValue<qlonglong>(p.IDPROMOCAO), kPapelId);
            m_modeloPromocoes->appendRow(item);
        }
    }
    // Example: 3 promotions and linhaPadrao 5 give row 2. With none, the clamp gives 0 but no
    // index is set.
    int linha = std::clamp(linhaPadrao, 0, std::max(0, m_modeloPromocoes->rowCount() - 1));
    for (int i = 0; selecionar && i < m_modeloPromocoes->rowCount(); ++i)
        if (m_modeloPromocoes->item(i)->data(kPapelId).toLongLong() == *selecionar)
            linha = i;
    {
        const QSignalBlocker bloqueio(dbgPromocao->selectionModel());
        dbgPromocao->setCurrentIndex(m_modeloPromocoes->rowCount() > 0 ? m_modeloPromocoes->index(linha, 0)
                                                                       : QModelIndex());
    }
    CarregaItens();
}

// `linha` is the item row to keep current, clamped to the new count, so -1 or a row past the end
// lands on the first or last item. With no promotion, or on an error, the grid is emptied.
void TfrmMontagemPromocoes::CarregaItens(int linha) {
    std::vector<ItemPromocao> itens;
    if (const auto id = PromocaoAtual()) {
        try {
            itens = LeItensPromocao(m_conexao, *id, m_uf, m_configuracao);
            // The items are sorted by the column chosen in Ordem before they reach the model.
            OrdenaItensPromocao(itens,
                                kColunasPromocao[static_cast<std::size_t>(cbOrdem->currentIndex())].coluna);
        } catch (const std::exception& erro) {
            ui::MensagemErro(this, QString::fromUtf8(erro.what()));
        }
    }
    m_modeloItens->DefineItens(std::move(itens));
    const int total = m_modeloItens->rowCount();
    if (total > 0)
        dbgItensPromocao->setCurrentIndex(m_modeloItens->index(std::clamp(linha, 0, total - 1), 0));
    lbQuantidade->setText(Q(TextoQuantidadePromocao(static_cast<std::size_t>(total))));
    AtualizaBotoes();
}

// A negative index means the combo has no current entry. Otherwise the items already loaded are
// sorted again, without reading the database, and the choice is saved.
void TfrmMontagemPromocoes::OrdemMudou(int indice) {
    if (indice < 0)
        return;
    std::vector<ItemPromocao> itens = m_modeloItens->Itens();
    OrdenaItensPromocao(itens, kColunasPromocao[static_cast<std::size_t>(indice)].coluna);
    m_modeloItens->DefineItens(std::move(itens));
    if (m_modeloItens->rowCount() > 0)
        dbgItensPromocao->setCurrentIndex(m_modeloItens->index(0, 0));
    try {
        GravaOrdemPromocao(m_sessao.PastaSistema, indice);
    } catch (const std::exception& erro) {
        ui::MensagemErro(this, QString::fromUtf8(erro.what()));
    }
}

// Adding and importing need a current promotion and no insertion running. The list, e-mail and
// folder also need at least one item. Example: a promotion with 0 items leaves Adicionar on and
// Lista off.
void TfrmMontagemPromocoes::AtualizaBotoes() {
    const bool promocao = PromocaoAtual().has_value();
    const bool livre = !m_adicionando;
    const bool saidas = promocao && livre && m_modeloItens->rowCount() > 0;
    btAdicionar->setEnabled(promocao && livre);
    edCodProduto->setEnabled(promocao && livre);
    sbPesqProduto->setEnabled(promocao && livre);
    btNovaPromocao->setEnabled(livre);
    btImportar->setEnabled(promocao && livre);
    btLista->setEnabled(saidas);
    btEmail->setEnabled(saidas);
    btFolder->setEnabled(saidas);
    btFechar->setEnabled(livre);
    dbgPromocao->setEnabled(livre);
}

// Returns nothing on cancel or on an invalid description, after showing
// kDescricaoPromocaoInvalida.
std::optional<std::string> TfrmMontagemPromocoes::PedeDescricao(const QString& titulo,
                                                                const QString& inicial) {
    QInputDialog dialogo(this);
    dialogo.setObjectName(QStringLiteral("dlgDescricaoPromocao"));
    dialogo.setWindowTitle(titulo);
    dialogo.setLabelText(QStringLiteral("Descrição"));
    dialogo.setTextValue(inicial);
    // Room for the whole description, in capitals (a longer one is refused with its message).
    if (auto* campo = dialogo.findChild<QLineEdit*>())
        campo->setMinimumWidth(campo->fontMetrics().horizontalAdvance(
                                   QString(static_cast<int>(kTamanhoDescricaoPromocao), QLatin1Char('N'))) +
                               16);
    dialogo.setOkButtonText(QStringLiteral("&Ok"));
    dialogo.setCancelButtonText(QStringLiteral("&Cancelar"));
    if (dialogo.exec() != QDialog::Accepted)
        return std::nullopt;
    const std::string descricao = dialogo.textValue().toStdString();
    if (!DescricaoPromocaoValida(descricao)) {
        ui::MensagemErro(this, QString::fromUtf8(kDescricaoPromocaoInvalida));
        return std::nullopt;
    }
    return descricao;
}

// The new promotion becomes current. The filters go back to their empty "any" entry, and focus
// goes to the reference field for the first product.
void TfrmMontagemPromocoes::NovaPromocao() {
    if (m_adicionando)
        return;
    const auto descricao = PedeDescricao(QStringLiteral("Nova promoção (Máximo 40 caracteres)"), {});
    if (!descricao)
        return;
    try {
        const std::int64_t id = CriaPromocao(m_conexao, *descricao);
        CarregaPromocoes(id);
    } catch (const std::exception& erro) {
        ui::MensagemErro(this, QString::fromUtf8(erro.what()));
        return;
    }
    cbGrupo->setCurrentIndex(0);
    cbFornecedor->setCurrentIndex(0);
    cbOferta->setCurrentIndex(0);
    edCodProduto->setFocus();
}

// The list is reloaded even when the rename failed, so it shows what the database holds, with the
// same promotion current.
void TfrmMontagemPromocoes::RenomeiaPromocao() {
    const auto id = PromocaoAtual();
    if (!id || m_adicionando)
        return;
    const auto descricao =
        PedeDescricao(QStringLiteral("Descrição promoção (Máximo 40 caracteres)"), Q(DescricaoAtual()));
    if (!descricao)
        return;
    try {
        sisrep::RenomeiaPromocao(m_conexao, *id, *descricao);
    } catch (const std::exception& erro) {
        ui::MensagemErro(this, QString::fromUtf8(erro.what()));
    }
    CarregaPromocoes(id);
}

// The row number is kept so the promotion that moves into its place becomes current; after the
// last row, the clamp in CarregaPromocoes picks the new last one.
void TfrmMontagemPromocoes::ExcluiPromocao() {
    const auto id = PromocaoAtual();
    if (!id || m_adicionando)
        return;
    if (!ui::Confirma(this, QStringLiteral("Tem certeza que deseja excluir a promoção ") +
                                Q(DescricaoAtual()) + QStringLiteral("? ")))
        return;
    const int linha = dbgPromocao->currentIndex().row();
    try {
        sisrep::ExcluiPromocao(m_conexao, *id);
    } catch (const std::exception& erro) {
        ui::MensagemErro(this, QString::fromUtf8(erro.what()));
    }
    CarregaPromocoes(std::nullopt, linha);
    dbgPromocao->setFocus();
}

// The item is read by reference from the model's vector; that is valid because nothing changes the
// model before the confirmation and the delete.
void TfrmMontagemPromocoes::ExcluiItem() {
    const int linha = dbgItensPromocao->currentIndex().row();
    if (m_adicionando || linha < 0 || linha >= m_modeloItens->rowCount())
        return;
    const ItemPromocao& item = Itens()[static_cast<std::size_t>(linha)];
    if (!ui::Confirma(this, QStringLiteral("Tem certeza que deseja excluir o item ") +
                                Q(item.Produto.CODIGO) + QStringLiteral(" da promoção? ")))
        return;
    try {
        ExcluiItemPromocao(m_conexao, item.IDITENS);
    } catch (const std::exception& erro) {
        ui::MensagemErro(this, QString::fromUtf8(erro.what()));
    }
    // Reloading with the same row keeps the cursor where the removed item was.
    CarregaItens(linha);
    dbgItensPromocao->setFocus();
}

// `explicito` comes from Enter or the search. Leaving the field comes with false, and then a
// reference just refused is not looked up again.
void TfrmMontagemPromocoes::AdicionaOriginal(bool explicito) {
    const std::string original = edCodProduto->text().trimmed().toStdString();
    // A message box takes the focus from the field, which finishes its editing again.
    if (original.empty() || m_conferindoOriginal || m_adicionando || !PromocaoAtual())
        return;
    if (!explicito && original == m_originalRecusado)
        return;
    // Cleared before each lookup, so only the latest refusal counts.
    m_originalRecusado.clear();
    m_conferindoOriginal = true;
    std::vector<LinhaProduto> produtos;
    try {
        // One reference may match several catalogue products; all of their codes are added.
        produtos = ProdutosPorOriginal(m_conexao, original, m_uf, m_configuracao);
    } catch (const std::exception& erro) {
        ui::MensagemErro(this, QString::fromUtf8(erro.what()));
        m_conferindoOriginal = false;
        return;
    }
    // The refused reference stays in the field, selected, so it can be corrected or retyped.
    if (produtos.empty()) {
        m_originalRecusado = original;
        ui::MensagemInformacao(this, QStringLiteral("Produto não localizado."));
        edCodProduto->selectAll();
        edCodProduto->setFocus();
        m_conferindoOriginal = false;
        return;
    }
    // Only the first match's description and application are shown.
    edDescricaoProduto->setText(Q(produtos.front().DESCRICAO + " " + produtos.front().APLICACAO));
    std::vector<std::string> codigos;
    for (const LinhaProduto& p : produtos)
        codigos.push_back(p.CODIGO);
    edCodProduto->clear();
    edCodProduto->setFocus();
    // The guard is lifted before the insertion starts. InsereCandidatos then sets m_adicionando,
    // which blocks further lookups.
    m_conferindoOriginal = false;
    InsereCandidatos(std::move(codigos));
}

// Adds every product the catalogue returns for the filters as chosen; empty fields are sent as
// empty strings.
void TfrmMontagemPromocoes::AdicionaSelecao() {
    if (m_adicionando || !PromocaoAtual())
        return;
    FiltroCandidatosPromocao filtro;
    // Entry 0 is the empty "any" offer, so only a real choice sets the offer's id.
    if (cbOferta->currentIndex() > 0)
        filtro.Oferta = cbOferta->currentData().toLongLong();
    filtro.Grupo = cbGrupo->currentText().toStdString();
    filtro.Fornecedor = cbFornecedor->currentText().toStdString();
    filtro.Montadora = edMontadora->text().toStdString();
    std::vector<std::string> codigos;
    try {
        codigos = CandidatosPromocao(m_conexao, filtro);
    } catch (const std::exception& erro) {
        ui::MensagemErro(this, QString::fromUtf8(erro.what()));
        return;
    }
    if (codigos.empty()) {
        ui::MensagemInformacao(this, QStringLiteral("Nenhum produto encontrado para a opção escolhida."));
        return;
    }
    InsereCandidatos(std::move(codigos));
}

// Locks the screen through m_adicionando before the worker starts; only FimInsercao unlocks it.
// The gauge runs from 0 up to the number of codes.
void TfrmMontagemPromocoes::InsereCandidatos(std::vector<std::string> codigos) {
    const auto id = PromocaoAtual();
    if (!id || codigos.empty())
        return;
    m_adicionando = true;
    pbProgresso->setRange(0, static_cast<int>(codigos.size()));
    pbProgresso->setValue(0);
    pbProgresso->show();
    AtualizaBotoes();
    // The insertion runs on its own connection: the window keeps drawing its gauge without pumping
    // events inside the transaction.
    auto progresso = std::make_shared<ui::ProgressoUi>(
        this, [](const std::string&) {},
        [this](long long posicao, long long maximo) {
            pbProgresso->setMaximum(static_cast<int>(maximo));
            pbProgresso->setValue(static_cast<int>(posicao));
        });
    const std::string caminho = m_conexao.Caminho();
    ui::ExecutaEmSegundoPlano<ResultadoInsercao>(
        this,
        [caminho, promocao = *id, codigos = std::move(codigos), progresso] {
            ResultadoInsercao resultado;
            try {
                Conexao conexao(caminho);
                AdicionaProdutosPromocao(conexao, promocao, codigos, progresso.get());
            } catch (const std::exception& erro) {
                resultado.erro = erro.what();
            }
            return resultado;
        },
        [this](ResultadoInsercao resultado) { FimInsercao(resultado.erro); });
}

// The screen is unlocked and the items reloaded first, so they are current even when the insertion
// failed.
void TfrmMontagemPromocoes::FimInsercao(const std::string& erro) {
    m_adicionando = false;
    pbProgresso->hide();
    CarregaItens(dbgItensPromocao->currentIndex().row());
    // The candidates come from the catalogue itself: a code it no longer knows (deleted by a
    // synchronisation meanwhile) is simply left out.
    if (!erro.empty())
        ui::MensagemErro(this,
                         QStringLiteral("Não foi possível incluir os produtos na promoção: ") + Q(erro));
    edCodProduto->setFocus();
}

// Called on closing; a failure is shown, but the screen closes anyway.
void TfrmMontagemPromocoes::GravaContato() {
    try {
        GravaContatoPromocao(m_sessao.PastaSistema, edContato->text().toStdString());
    } catch (const std::exception& erro) {
        ui::MensagemErro(this, QString::fromUtf8(erro.what()));
    }
}

} // namespace sisrep
