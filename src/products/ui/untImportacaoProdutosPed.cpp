/*
 * A dialog that reads a text file of products on a worker, shows the accepted lines and the
 * refused ones in two grids, can print the refused ones, and on confirmation hands the accepted
 * lines to a DestinoImportacaoProdutos. Both grid models read the dialog's single m_resultado, so
 * every change to it is followed by MostraResultado to reset them. m_qualBotaoClick names the
 * action under way and disables every button while it is set. The character-removal boxes are
 * written to the settings file on each click, "Achar produto por" only when the window closes, and
 * both are read back on the first show.
 */
#include "products/ui/untImportacaoProdutosPed.h"

#include "common/ArquivoIni.h"
#include "common/Erro.h"
#include "common/Formatacao.h"
#include "common/PastaSistema.h"
#include "common/SessaoSistema.h"
#include "common/ui/Dialogos.h"
#include "common/ui/TrabalhoSegundoPlano.h"
#include "customers/ui/TecladoImportacao.h"
#include "database/Conexao.h"
#include "reports/RelListaErrosImportacao.h"

#include <QAbstractTableModel>
#include <QCheckBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

#include <memory>
#include <variant>

namespace sisrep {

namespace {

// Settings-file section shared by the four checkbox keys here and the "CHAVE" key written in done.
constexpr const char* kSecao = "IMPORTACAO";
// Indexed like chbRemover and the checkbox captions: entry i is the key GravaOpcao(i, …) writes
// and the suffix of box i's object name, e.g. index 1 gives "chbRemoverTRACO".
constexpr const char* kChaves[4] = {"PONTO", "TRACO", "BARRAS", "INVERTIDAS"};

QString Q(const std::string& texto) {
    return QString::fromStdString(texto);
}

// The bar of the confirmation, which runs on the UI thread inside the destination's transaction:
// it repaints itself and processes no events.
class ProgressoBarra : public Progresso {
public:
    // The bar is borrowed from the dialog, which outlives this object because Confirma keeps it on
    // its stack.
    explicit ProgressoBarra(QProgressBar* barra) : m_barra(barra) {}
    // The range is set again on every call because the destination reports its own maximum. Both
    // values are narrowed to int for QProgressBar.
    void Gauge(long long posicao, long long maximo) override {
        m_barra->setRange(0, static_cast<int>(maximo));
        m_barra->setValue(static_cast<int>(posicao));
        // A hidden bar is not repainted; a visible one is redrawn at once, since no event loop
        // runs during the transaction.
        if (m_barra->isVisible())
            m_barra->repaint();
    }

private:
    QProgressBar* m_barra;
};

// What the worker hands back: the lines checked, or why the file could not be read.
using Leitura = std::variant<ResultadoImportacao, std::string>;

} // namespace

// The rows of one of the two grids: the accepted lines or the refused ones.
class TfrmImportacaoProdutosPed::Modelo : public QAbstractTableModel {
public:
    // Holds a reference to the dialog's result, not a copy. `erros` picks which of its two vectors
    // the rows come from and which columns are shown.
    Modelo(const ResultadoImportacao& resultado, bool erros, QObject* pai)
        : QAbstractTableModel(pai), m_resultado(resultado), m_erros(erros) {}

    // The data already lives in the shared result, so a reset only tells the views to read it
    // again; it must be called after each change to that result.
    void Recarrega() {
        beginResetModel();
        endResetModel();
    }
    // A flat table: any valid parent has no children.
    int rowCount(const QModelIndex& pai = {}) const override {
        if (pai.isValid())
            return 0;
        return static_cast<int>(m_erros ? m_resultado.Erros.size() : m_resultado.Linhas.size());
    }
    int columnCount(const QModelIndex& pai = {}) const override {
        // Error grid: Linha, Erro, Arquivo. Line grid: Linha, Código Produto, Quantidade, Item
        // Pedido.
        return pai.isValid() ? 0 : (m_erros ? 3 : 4);
    }
    QVariant headerData(int secao, Qt::Orientation orientacao, int papel) const override {
        if (orientacao != Qt::Horizontal || papel != Qt::DisplayRole)
            return {};
        static const QStringList linhas = {QStringLiteral("Linha"), QStringLiteral("Código Produto"),
                                           QStringLiteral("Quantidade"), QStringLiteral("Item Pedido")};
        static const QStringList erros = {QStringLiteral("Linha"), QStringLiteral("Erro"),
                                          QStringLiteral("Arquivo")};
        // value() returns an empty string for a section past the list, so an unexpected section
        // gets a blank title.
        return (m_erros ? erros : linhas).value(secao);
    }
    QVariant data(const QModelIndex& indice, int papel) const override {
        if (!indice.isValid())
            return {};
        const auto linha = static_cast<std::size_t>(indice.row());
        // Numbers are right-aligned: the line number in both grids, plus Quantidade and Item
        // Pedido in the line grid. Column 2 of the error grid is Arquivo and stays left-aligned.
        if (papel == Qt::TextAlignmentRole && (indice.column() == 0 || (!m_erros && indice.column() >= 2)))
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        if (papel != Qt::DisplayRole)
            return {};
        if (m_erros) {
            // at() throws on a row past the vector, which the reset after each change of the
            // result prevents.
            const ErroImportacao& e = m_resultado.Erros.at(linha);
            switch (indice.column()) {
            case 0:
                return QVariant::fromValue<qlonglong>(e.LINHA);
            case 1:
                return Q(e.ERRO);
            default:
                return Q(e.ARQUIVO);
            }
        }
        const LinhaImportacao& l = m_resultado.Linhas.at(linha);
        switch (indice.column()) {
        case 0:
            return QVariant::fromValue<qlonglong>(l.Linha);
        case 1:
            return Q(l.CODIGO);
        case 2:
            // The quantity is shown with two decimals in the Brazilian format, through FormataBR.
            return Q(FormataBR(l.Saldo, 2));
        default:
            return QVariant::fromValue<qlonglong>(l.ItemPedido);
        }
    }

private:
    const ResultadoImportacao& m_resultado;
    bool m_erros;
};

// Builds every widget; the saved options are applied later, in showEvent.
TfrmImportacaoProdutosPed::TfrmImportacaoProdutosPed(Conexao& conexao, const TSessaoSistema& sessao,
                                                     TipoImportacao tipo, std::int64_t cliente,
                                                     DestinoImportacaoProdutos& destino, QWidget* pai)
    : QDialog(pai), m_conexao(conexao), m_sessao(sessao), m_tipo(tipo), m_cliente(cliente),
      m_destino(destino) {
    setObjectName(QStringLiteral("frmImportacaoProdutosPed"));
    // Only the order import has quantity and order item in its file, so the other mode hides those
    // two columns and shows a one-field example.
    const bool pedido = m_tipo == TipoImportacao::tiItemPedido;
    const QString titulo = pedido ? QStringLiteral("TABELA DE IMPORTAÇÃO DE PRODUTOS NO  PEDIDO")
                                  : QStringLiteral("Importação itens promoção");
    setWindowTitle(titulo);

    auto* lbTitulo = new QLabel(titulo, this);
    QFont negrito = lbTitulo->font();
    negrito.setBold(true);
    lbTitulo->setFont(negrito);
    auto* lbExemplo = new QLabel(
        QStringLiteral(
            "O arquivo precisa ser do tipo texto  (*.txt) e deve conter as seguintes informações:\n") +
            (pedido
                 ? QStringLiteral("Código Produto ; Quantidade; Item Pedido\nExemplo prático: CODPR2222;30;1")
                 : QStringLiteral("Código Produto\nExemplo prático: CODPR2222")),
        this);
    lbExemplo->setObjectName(QStringLiteral("lbExemplo"));

    edCaminho = new QLineEdit(this);
    edCaminho->setObjectName(QStringLiteral("edCaminho"));
    btArquivo = new QPushButton(QStringLiteral("..."), this);
    btArquivo->setObjectName(QStringLiteral("btArquivo"));
    btArquivo->setToolTip(QStringLiteral("Selecione o arquivo para importação."));
    auto* caminho = new QHBoxLayout;
    caminho->addWidget(new QLabel(QStringLiteral("Caminho :"), this));
    caminho->addWidget(edCaminho, 1);
    caminho->addWidget(btArquivo);

    auto* gbRemover = new QGroupBox(QStringLiteral("Remover Caracteres"), this);
    auto* remover = new QHBoxLayout(gbRemover);
    const QString textos[4] = {QStringLiteral("Remover Ponto (.)"), QStringLiteral("Remover Traço (-)"),
                               QStringLiteral("Remover Barras (/)"),
                               QStringLiteral("Remover Barras  Invertida (\\)")};
    // All four boxes start checked; showEvent may replace this with the saved choices. Each click
    // is saved at once under its own key.
    for (int i = 0; i < 4; ++i) {
        chbRemover[static_cast<std::size_t>(i)] = new QCheckBox(textos[i], gbRemover);
        chbRemover[static_cast<std::size_t>(i)]->setObjectName(
            QStringLiteral("chbRemover%1").arg(QString::fromUtf8(kChaves[i])));
        chbRemover[static_cast<std::size_t>(i)]->setChecked(true);
        remover->addWidget(chbRemover[static_cast<std::size_t>(i)]);
        connect(chbRemover[static_cast<std::size_t>(i)], &QCheckBox::clicked, this,
                [this, i](bool marcado) { GravaOpcao(i, marcado); });
    }
    auto* gbChave = new QGroupBox(QStringLiteral("Achar produto por"), this);
    auto* chave = new QHBoxLayout(gbChave);
    rbCodigo = new QRadioButton(QStringLiteral("Código"), gbChave);
    rbCodigo->setObjectName(QStringLiteral("rbCodigo"));
    rbReferencia = new QRadioButton(QStringLiteral("Referência"), gbChave);
    rbReferencia->setObjectName(QStringLiteral("rbReferencia"));
    rbCodigo->setChecked(true);
    chave->addWidget(rbCodigo);
    chave->addWidget(rbReferencia);
    auto* opcoes = new QHBoxLayout;
    opcoes->addWidget(gbRemover, 1);
    opcoes->addWidget(gbChave);

    // Both grids are read-only and select one whole row at a time.
    const auto grade = [this](const char* nome, Modelo* modelo) {
        auto* g = new QTableView(this);
        g->setObjectName(QString::fromUtf8(nome));
        g->setModel(modelo);
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
        g->setSelectionBehavior(QAbstractItemView::SelectRows);
        g->setSelectionMode(QAbstractItemView::SingleSelection);
        g->setAlternatingRowColors(true);
        g->verticalHeader()->hide();
        g->verticalHeader()->setDefaultSectionSize(20);
        g->horizontalHeader()->setStretchLastSection(true);
        return g;
    };
    // Both models take m_resultado by reference, so it must be a member constructed before them,
    // as it is.
    m_modeloLinhas = new Modelo(m_resultado, false, this);
    m_modeloErros = new Modelo(m_resultado, true, this);
    dbgImportacao = grade("dbgImportacao", m_modeloLinhas);
    dbgImportacao->setColumnWidth(1, 180);
    // Columns 2 and 3 (Quantidade, Item Pedido) are hidden outside the order import.
    dbgImportacao->setColumnHidden(2, !pedido);
    dbgImportacao->setColumnHidden(3, !pedido);
    dbgErros = grade("dbgErros", m_modeloErros);
    dbgErros->setColumnWidth(0, 60);
    dbgErros->setColumnWidth(1, 480);

    pbProgresso = new QProgressBar(this);
    pbProgresso->setObjectName(QStringLiteral("pbProgresso"));
    pbProgresso->setValue(0);
    lbAguarde = new QLabel(this);
    lbAguarde->setObjectName(QStringLiteral("lbAguarde"));
    lbAguarde->setStyleSheet(QStringLiteral("background: rgb(255,255,0); color: black; padding: 3px;"));
    lbAguarde->setAlignment(Qt::AlignCenter);
    lbAguarde->hide();

    btConfirmar = new QPushButton(QStringLiteral("&Confirmar  Importação"), this);
    btConfirmar->setObjectName(QStringLiteral("btConfirmar"));
    btImprimir = new QPushButton(QStringLiteral("&Imprimir Lista de  Erros"), this);
    btImprimir->setObjectName(QStringLiteral("btImprimir"));
    btFechar = new QPushButton(QStringLiteral("&Fechar"), this);
    btFechar->setObjectName(QStringLiteral("btFechar"));
    // With autoDefault off, no button becomes the dialog's default when focused, so Enter does not
    // press one.
    for (QPushButton* b : {btArquivo, btConfirmar, btImprimir, btFechar})
        b->setAutoDefault(false);
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(btConfirmar);
    botoes->addWidget(btImprimir);
    botoes->addStretch(1);
    botoes->addWidget(btFechar);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lbTitulo);
    layout->addWidget(lbExemplo);
    layout->addLayout(caminho);
    layout->addLayout(opcoes);
    layout->addWidget(new QLabel(QStringLiteral("Produtos a importar"), this));
    layout->addWidget(dbgImportacao, 3);
    layout->addWidget(new QLabel(QStringLiteral("Erros"), this));
    layout->addWidget(dbgErros, 2);
    layout->addWidget(lbAguarde);
    layout->addWidget(pbProgresso);
    layout->addLayout(botoes);
    resize(760, 620);

    connect(btArquivo, &QPushButton::clicked, this, &TfrmImportacaoProdutosPed::SelecionaArquivo);
    connect(btConfirmar, &QPushButton::clicked, this, &TfrmImportacaoProdutosPed::Confirma);
    connect(btImprimir, &QPushButton::clicked, this, &TfrmImportacaoProdutosPed::ImprimeErros);
    connect(btFechar, &QPushButton::clicked, this, &QDialog::reject);
    // A file arriving through the keyboard helper is loaded only when no action runs and nothing
    // has been imported yet, the same rules that enable the file button.
    PreparaTecladoImportacao(*this, *edCaminho, [this](const QString& arquivo) {
        if (m_qualBotaoClick.isEmpty() && !m_jaImportado)
            Carrega(arquivo);
    });
    // Starts with every button except the file button and Fechar disabled, since there are no
    // lines and no errors yet.
    AtualizaBotoes();
}

TfrmImportacaoProdutosPed::~TfrmImportacaoProdutosPed() = default;

// The saved options are read only on the first show, so showing again does not undo what the user
// changed.
void TfrmImportacaoProdutosPed::showEvent(QShowEvent* evento) {
    QDialog::showEvent(evento);
    if (m_opcoesLidas)
        return;
    m_opcoesLidas = true;
    // Without a system folder there is no settings file, and the defaults from the constructor
    // stay.
    if (m_sessao.PastaSistema.empty())
        return;
    try {
        const OpcoesImportacao lidas = LeOpcoesImportacao(m_sessao.PastaSistema, kArquivoRepresentante);
        const bool marcados[4] = {lidas.ponto, lidas.traco, lidas.barras, lidas.invertidas};
        for (std::size_t i = 0; i < 4; ++i)
            chbRemover[i]->setChecked(marcados[i]);
        (lidas.chave == 1 ? rbReferencia : rbCodigo)->setChecked(true);
    } catch (const std::exception&) {
        // An unreadable settings file leaves the defaults.
    }
    // Focus goes to the file button even when reading the settings failed.
    btArquivo->setFocus();
}

// Writes only the checkbox just clicked, as a boolean under its kChaves key. A failure is
// reported, but the box keeps its new state.
void TfrmImportacaoProdutosPed::GravaOpcao(int indice, bool marcado) {
    if (m_sessao.PastaSistema.empty())
        return;
    try {
        ArquivoIni(NormalizaPasta(m_sessao.PastaSistema) + kArquivoRepresentante)
            .GravaLogico(kSecao, kChaves[indice], marcado);
    } catch (const ErroSisrep& erro) {
        ui::MensagemErro(this, QString::fromUtf8(erro.what()));
    }
}

// Every way out (Esc, Fechar, accept after a confirmation) passes here, which is why the search
// choice is saved here.
void TfrmImportacaoProdutosPed::done(int resultado) {
    // Esc closes at any time; a reading still under way stops and is dropped with the window.
    if (m_leitura)
        m_leitura->Cancela();
    if (!m_sessao.PastaSistema.empty()) {
        try {
            ArquivoIni(NormalizaPasta(m_sessao.PastaSistema) + kArquivoRepresentante)
                .GravaInteiro(kSecao, "CHAVE", rbReferencia->isChecked() ? 1 : 0);
        } catch (const std::exception&) {
            // The choice is a convenience; the window closes anyway.
        }
    }
    QDialog::done(resultado);
}

// Taken when a reading starts, so changing the boxes during a reading does not affect it; 1 means
// search by reference.
OpcoesImportacao TfrmImportacaoProdutosPed::Opcoes() const {
    OpcoesImportacao opcoes;
    opcoes.ponto = chbRemover[0]->isChecked();
    opcoes.traco = chbRemover[1]->isChecked();
    opcoes.barras = chbRemover[2]->isChecked();
    opcoes.invertidas = chbRemover[3]->isChecked();
    opcoes.chave = rbReferencia->isChecked() ? 1 : 0;
    return opcoes;
}

// The Qt file dialog is used instead of the native one, and only an existing file can be chosen.
void TfrmImportacaoProdutosPed::SelecionaArquivo() {
    QFileDialog dialogo(this, QStringLiteral("Selecione o arquivo para importação."));
    dialogo.setOption(QFileDialog::DontUseNativeDialog);
    dialogo.setFileMode(QFileDialog::ExistingFile);
    dialogo.setNameFilters({QStringLiteral("Texto (*.txt)"), QStringLiteral("CSV (*.csv)")});
    // Cancelling clears the previous result and the path, so the grids never show lines of a file
    // that is no longer named.
    if (dialogo.exec() != QDialog::Accepted || dialogo.selectedFiles().isEmpty()) {
        m_resultado = {};
        MostraResultado();
        edCaminho->clear();
        return;
    }
    Carrega(dialogo.selectedFiles().first());
}

// An empty text hides the yellow banner.
void TfrmImportacaoProdutosPed::Aguarde(const QString& texto) {
    lbAguarde->setText(texto);
    lbAguarde->setVisible(!texto.isEmpty());
}

// Clears the previous result first, so the grids are empty while the new file is read. The
// "btArquivo" mark disables every button until the worker's result arrives.
void TfrmImportacaoProdutosPed::Carrega(const QString& caminho) {
    m_resultado = {};
    MostraResultado();
    m_arquivo = caminho;
    edCaminho->setText(caminho);
    m_qualBotaoClick = QStringLiteral("btArquivo");
    AtualizaBotoes();
    pbProgresso->setValue(0);
    Aguarde(QStringLiteral("Carregando e Validando arquivo..."));

    ParametrosImportacao parametros;
    parametros.Tipo = m_tipo;
    parametros.Opcoes = Opcoes();
    parametros.Cliente = m_cliente;
    parametros.Arquivo = caminho.toStdString();
    // Only the database path goes to the worker, which opens its own Conexao; the window's
    // connection is not used off its thread.
    const std::string banco = m_conexao.Caminho();
    // Reported through the application, which outlives the window: Esc may close it mid-reading.
    QPointer<TfrmImportacaoProdutosPed> janela(this);
    auto progresso = std::make_shared<ui::ProgressoUi>(
        QCoreApplication::instance(), [](const std::string&) {},
        [janela](long long posicao, long long maximo) {
            // The QPointer is null once the window is gone, so a late report updates nothing.
            if (!janela)
                return;
            janela->pbProgresso->setRange(0, static_cast<int>(maximo));
            janela->pbProgresso->setValue(static_cast<int>(posicao));
        });
    // Kept so that done can cancel this reading; it is released when the result arrives.
    m_leitura = progresso;
    // The worker reads with its own connection; the window only shows what it hands back.
    ui::ExecutaEmSegundoPlano<Leitura>(
        this,
        [banco, parametros, progresso]() -> Leitura {
            try {
                const std::vector<std::string> linhas = LeLinhasArquivoImportacao(parametros.Arquivo);
                // An empty string stands for a file with no lines. No connection is opened in that
                // case.
                if (linhas.empty())
                    return std::string();
                Conexao conexao(banco);
                return ValidaImportacao(conexao, linhas, parametros, progresso.get());
            } catch (const std::exception& erro) {
                // Any failure travels back as its message instead of crossing threads as an
                // exception.
                return std::string(erro.what());
            }
        },
        [this](Leitura leitura) {
            m_leitura.reset();
            m_qualBotaoClick.clear();
            Aguarde({});
            pbProgresso->setValue(0);
            // A message means nothing was checked: the result stays as cleared at the start, the
            // path is cleared and the reason is shown. Carregado is still emitted, so a caller
            // waiting on it is not left hanging.
            if (auto* mensagem = std::get_if<std::string>(&leitura)) {
                edCaminho->clear();
                AtualizaBotoes();
                ui::MensagemInformacao(this, mensagem->empty() ? QStringLiteral("Arquivo está vazio.")
                                                               : QString::fromStdString(*mensagem));
                emit Carregado();
                return;
            }
            // The result is moved in, then the grids are reset to show it.
            m_resultado = std::move(std::get<ResultadoImportacao>(leitura));
            MostraResultado();
            emit Carregado();
        });
}

void TfrmImportacaoProdutosPed::MostraResultado() {
    m_modeloLinhas->Recarrega();
    m_modeloErros->Recarrega();
    // The first accepted line is selected, so the grid opens on row 0.
    if (!m_resultado.Linhas.empty())
        dbgImportacao->selectRow(0);
    AtualizaBotoes();
}

// Example: idle with 5 lines and 0 errors enables Confirmar and the file button but not Imprimir.
// After a confirmation, m_jaImportado keeps the file button off for good.
void TfrmImportacaoProdutosPed::AtualizaBotoes() {
    const bool livre = m_qualBotaoClick.isEmpty();
    btConfirmar->setEnabled(livre && !m_resultado.Linhas.empty());
    btImprimir->setEnabled(livre && !m_resultado.Erros.empty());
    btArquivo->setEnabled(livre && !m_jaImportado);
    btFechar->setEnabled(livre);
}

void TfrmImportacaoProdutosPed::ImprimeErros() {
    // Nothing to print without errors; the button is disabled in that case anyway.
    if (m_resultado.Erros.empty())
        return;
    m_qualBotaoClick = QStringLiteral("btImprimir");
    AtualizaBotoes();
    // The listing gets the errors and the file name recorded by Carrega.
    TfrmRelListaErrosImportacao(m_resultado.Erros, m_arquivo, m_sessao).Visualiza(this);
    // The listing is only looked at: the window goes on as before it.
    m_qualBotaoClick.clear();
    AtualizaBotoes();
}

void TfrmImportacaoProdutosPed::Confirma() {
    // Also guards the public call: it does nothing with no lines or while another action runs.
    if (m_resultado.Linhas.empty() || !m_qualBotaoClick.isEmpty())
        return;
    m_qualBotaoClick = QStringLiteral("btConfirmar");
    AtualizaBotoes();
    const bool pedido = m_tipo == TipoImportacao::tiItemPedido;
    if (pedido)
        Aguarde(QStringLiteral("Carregando Itens do Pedido..."));
    // The gauge lives only for the call, which runs on the UI thread.
    ProgressoBarra barra(pbProgresso);
    try {
        // Per the interface, the destination takes all lines or none, so a failure leaves the
        // window as it was and the user can try again.
        m_destino.RecebeImportacao(m_resultado.Linhas, barra);
    } catch (const std::exception& erro) {
        // The busy state is undone before the message, so the buttons are usable again when it
        // closes.
        m_qualBotaoClick.clear();
        Aguarde({});
        pbProgresso->setValue(0);
        AtualizaBotoes();
        ui::MensagemErro(this, QString::fromUtf8(erro.what()));
        return;
    }
    Aguarde({});
    // Only the order import reports success; the promotion import closes silently.
    if (pedido)
        ui::MensagemInformacao(this, QStringLiteral("Importado com Sucesso."));
    // The accepted lines are cleared but the errors stay. The window then closes through accept,
    // which passes through done.
    m_jaImportado = true;
    m_qualBotaoClick.clear();
    m_resultado.Linhas.clear();
    MostraResultado();
    accept();
}

} // namespace sisrep
