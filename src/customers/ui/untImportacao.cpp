/*
 * Drives the import dialog: a chosen text file is read and validated on a worker, the accepted
 * pairs and the refused lines fill two grids, and confirmation sends the pairs to the server on a
 * second worker. m_qualBotaoClick names the operation under way; while it is set, AtualizaBotoes
 * disables every button, and done refuses to close during a confirmation. Each worker opens its
 * own Conexao from the path of the screen's connection and reports through a ProgressoUi kept in
 * m_trabalho, which closing the dialog cancels. Each click on a removal check box writes it to the
 * settings file, and the saved choices are read back the first time the dialog is shown.
 */
#include "customers/ui/untImportacao.h"

#include "common/ArquivoIni.h"
#include "common/Erro.h"
#include "common/PastaSistema.h"
#include "common/SessaoSistema.h"
#include "common/ui/Dialogos.h"
#include "common/ui/TrabalhoSegundoPlano.h"
#include "customers/ui/TecladoImportacao.h"
#include "database/Conexao.h"
#include "reports/RelListaErrosImportacao.h"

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
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <variant>

namespace sisrep {

namespace {

// The settings section, and one key per check box in the same order as chbRemover and as the
// OpcoesImportacao fields ponto, traco, barras and invertidas.
constexpr const char* kSecao = "IMPORTACAO";
constexpr const char* kChaves[4] = {"PONTO", "TRACO", "BARRAS", "INVERTIDAS"};

QString Q(const std::string& texto) {
    return QString::fromStdString(texto);
}

using Leitura = std::variant<ResultadoConversoes, std::string>;

// Builds the summary after a send the server ran. It is the bare success text when nothing was
// refused or replaced; otherwise it gives the saved count plus each non-empty count. For example,
// 8 saved, 2 refused and 1 replaced gives "Produtos Importados com Sucesso: 8. Não importados: 2.
// Códigos do cliente substituídos: 1. Veja a lista de erros."
QString MensagemImportacaoConversoes(const DesfechoImportacaoConversoes& d) {
    if (d.Erros.empty() && d.Substituidas.empty())
        return QStringLiteral("Produtos Importados com Sucesso.");
    QString texto = QStringLiteral("Produtos Importados com Sucesso: %1.").arg(d.Gravadas);
    if (!d.Erros.empty())
        texto += QStringLiteral(" Não importados: %1.").arg(d.Erros.size());
    if (!d.Substituidas.empty())
        texto += QStringLiteral(" Códigos do cliente substituídos: %1.").arg(d.Substituidas.size());
    return texto + QStringLiteral(" Veja a lista de erros.");
}

// What the send worker hands back. servidorPreferido starts as the session's value, is passed to
// ServidorConversoes and is copied back into the session on the UI thread.
struct Envio {
    DesfechoImportacaoConversoes desfecho;
    int servidorPreferido = 1;
};

// A read-only grid that selects one whole row at a time; both the pairs grid and the errors grid
// use it.
QTableView* Grade(QWidget* pai, const char* nome, QStandardItemModel* modelo) {
    auto* g = new QTableView(pai);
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
}

} // namespace

TfrmImportacao::TfrmImportacao(Conexao& conexao, TSessaoSistema& sessao, QWidget* pai)
    : QDialog(pai), m_conexao(conexao), m_sessao(sessao) {
    setObjectName(QStringLiteral("frmImportacao"));
    setWindowTitle(QStringLiteral("Importação da tabela de conversão de produtos"));
    auto* lbExemplo =
        new QLabel(QStringLiteral("O arquivo precisa ser do tipo texto  (*.txt) e deve conter em cada "
                                  "linha:\nCódigo Produto;Código do Cliente\nExemplo prático: "
                                  "CODPR2222;CLI-0001"),
                   this);
    edCaminho = new QLineEdit(this);
    edCaminho->setObjectName(QStringLiteral("edCaminho"));
    btArquivo = new QPushButton(QStringLiteral("..."), this);
    btArquivo->setObjectName(QStringLiteral("btArquivo"));
    auto* caminho = new QHBoxLayout;
    caminho->addWidget(new QLabel(QStringLiteral("Caminho :"), this));
    caminho->addWidget(edCaminho, 1);
    caminho->addWidget(btArquivo);

    auto* gbRemover = new QGroupBox(QStringLiteral("Remover Caracteres"), this);
    auto* remover = new QHBoxLayout(gbRemover);
    const QString textos[4] = {QStringLiteral("Remover Ponto (.)"), QStringLiteral("Remover Traço (-)"),
                               QStringLiteral("Remover Barras (/)"),
                               QStringLiteral("Remover Barras  Invertida (\\)")};
    for (std::size_t i = 0; i < 4; ++i) {
        chbRemover[i] = new QCheckBox(textos[i], gbRemover);
        chbRemover[i]->setObjectName(QStringLiteral("chbRemover%1").arg(QString::fromUtf8(kChaves[i])));
        // Every box starts checked; showEvent replaces these defaults with the saved choices when
        // the settings file can be read.
        chbRemover[i]->setChecked(true);
        remover->addWidget(chbRemover[i]);
        connect(chbRemover[i], &QCheckBox::clicked, this, [this, i](bool marcado) {
            // Without a system folder there is no settings file, so the choice lasts only while
            // this dialog is open.
            if (m_sessao.PastaSistema.empty())
                return;
            try {
                // Only the clicked box's key is written. A write error is shown, and the box keeps
                // its new state.
                ArquivoIni(NormalizaPasta(m_sessao.PastaSistema) + kArquivoConfig)
                    .GravaLogico(kSecao, kChaves[i], marcado);
            } catch (const ErroSisrep& erro) {
                ui::MensagemErro(this, QString::fromUtf8(erro.what()));
            }
        });
    }

    m_modeloPares = new QStandardItemModel(0, 3, this);
    m_modeloPares->setHorizontalHeaderLabels(
        {QStringLiteral("Linha"), QStringLiteral("Código Produto"), QStringLiteral("Código Cliente")});
    m_modeloErros = new QStandardItemModel(0, 3, this);
    m_modeloErros->setHorizontalHeaderLabels(
        {QStringLiteral("Linha"), QStringLiteral("Erro"), QStringLiteral("Arquivo")});
    dbgImportacao = Grade(this, "dbgImportacao", m_modeloPares);
    dbgErros = Grade(this, "dbgErros", m_modeloErros);
    dbgErros->setColumnWidth(1, 420);

    lbAguarde = new QLabel(this);
    lbAguarde->setObjectName(QStringLiteral("lbAguarde"));
    lbAguarde->setStyleSheet(QStringLiteral("background: rgb(255,255,0); color: black; padding: 3px;"));
    lbAguarde->setAlignment(Qt::AlignCenter);
    lbAguarde->hide();
    pbProgresso = new QProgressBar(this);
    pbProgresso->setObjectName(QStringLiteral("pbProgresso"));
    pbProgresso->setValue(0);

    btConfirmar = new QPushButton(QStringLiteral("&Confirmar  Importação"), this);
    btConfirmar->setObjectName(QStringLiteral("btConfirmar"));
    btImprimir = new QPushButton(QStringLiteral("&Imprimir Lista de  Erros"), this);
    btImprimir->setObjectName(QStringLiteral("btImprimir"));
    btFechar = new QPushButton(QStringLiteral("&Fechar"), this);
    btFechar->setObjectName(QStringLiteral("btFechar"));
    // No button becomes the dialog's default on focus, so Enter does not press one.
    for (QPushButton* b : {btArquivo, btConfirmar, btImprimir, btFechar})
        b->setAutoDefault(false);
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(btConfirmar);
    botoes->addWidget(btImprimir);
    botoes->addStretch(1);
    botoes->addWidget(btFechar);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lbExemplo);
    layout->addLayout(caminho);
    layout->addWidget(gbRemover);
    layout->addWidget(dbgImportacao, 3);
    layout->addWidget(dbgErros, 2);
    layout->addWidget(lbAguarde);
    layout->addWidget(pbProgresso);
    layout->addLayout(botoes);
    resize(680, 560);

    connect(btArquivo, &QPushButton::clicked, this, &TfrmImportacao::SelecionaArquivo);
    connect(btConfirmar, &QPushButton::clicked, this, &TfrmImportacao::Confirma);
    // Marks printing as the running operation, so every button stays disabled until Visualiza
    // returns; the buttons are released afterwards.
    connect(btImprimir, &QPushButton::clicked, this, [this] {
        m_qualBotaoClick = QStringLiteral("btImprimir");
        AtualizaBotoes();
        TfrmRelListaErrosImportacao(m_resultado.Erros, m_arquivo, m_sessao).Visualiza(this);
        m_qualBotaoClick.clear();
        AtualizaBotoes();
    });
    connect(btFechar, &QPushButton::clicked, this, &QDialog::reject);
    // A path handed over by the keyboard helper is loaded only when no operation is running;
    // otherwise it is ignored.
    PreparaTecladoImportacao(*this, *edCaminho, [this](const QString& arquivo) {
        if (m_qualBotaoClick.isEmpty())
            Carrega(arquivo);
    });
    AtualizaBotoes();
}

TfrmImportacao::~TfrmImportacao() = default;

void TfrmImportacao::showEvent(QShowEvent* evento) {
    QDialog::showEvent(evento);
    // The saved options are read only on the first show, so later shows keep whatever the user has
    // set since.
    if (m_opcoesLidas)
        return;
    m_opcoesLidas = true;
    if (m_sessao.PastaSistema.empty())
        return;
    try {
        const OpcoesImportacao lidas = LeOpcoesImportacao(m_sessao.PastaSistema, kArquivoConfig);
        const bool marcados[4] = {lidas.ponto, lidas.traco, lidas.barras, lidas.invertidas};
        for (std::size_t i = 0; i < 4; ++i)
            chbRemover[i]->setChecked(marcados[i]);
    } catch (const std::exception&) {
        // An unreadable settings file leaves the defaults.
    }
}

void TfrmImportacao::done(int resultado) {
    // The pairs on their way to the server are seen through: their outcome is listed and the screen
    // reloads only the whole list. A reading of the file may stop.
    if (m_qualBotaoClick == QStringLiteral("btConfirmar"))
        return;
    // A running file read is cancelled through its progress object before the dialog closes.
    if (m_trabalho)
        m_trabalho->Cancela();
    QDialog::done(resultado);
}

void TfrmImportacao::Aguarde(const QString& texto) {
    lbAguarde->setText(texto);
    // An empty text hides the banner, so Aguarde({}) is how callers clear it.
    lbAguarde->setVisible(!texto.isEmpty());
}

std::shared_ptr<ui::ProgressoUi> TfrmImportacao::Progresso() {
    // Reported through the application, which outlives the window: Esc may close it mid-work.
    QPointer<TfrmImportacao> janela(this);
    return std::make_shared<ui::ProgressoUi>(
        QCoreApplication::instance(), [](const std::string&) {},
        [janela](long long posicao, long long maximo) {
            if (!janela)
                return;
            // The range is set again on every report, so the worker may change its maximum between
            // phases.
            janela->pbProgresso->setRange(0, static_cast<int>(maximo));
            janela->pbProgresso->setValue(static_cast<int>(posicao));
        });
}

// The old result and path are cleared before the dialog opens. Cancelling therefore leaves an
// empty screen with Confirm and Print disabled.
void TfrmImportacao::SelecionaArquivo() {
    QFileDialog dialogo(this, QStringLiteral("Selecione o arquivo para importação."));
    dialogo.setOption(QFileDialog::DontUseNativeDialog);
    dialogo.setFileMode(QFileDialog::ExistingFile);
    dialogo.setNameFilter(QStringLiteral("Texto (*.txt)"));
    m_resultado = {};
    edCaminho->clear();
    MostraResultado();
    if (dialogo.exec() != QDialog::Accepted || dialogo.selectedFiles().isEmpty())
        return;
    Carrega(dialogo.selectedFiles().first());
}

// Clears the grids and marks reading as running. It then validates the file on a worker that
// returns either a ResultadoConversoes or a message; the completion runs back on this dialog and
// always emits Carregado.
void TfrmImportacao::Carrega(const QString& caminho) {
    m_resultado = {};
    MostraResultado();
    m_arquivo = caminho;
    edCaminho->setText(caminho);
    m_qualBotaoClick = QStringLiteral("btArquivo");
    AtualizaBotoes();
    Aguarde(QStringLiteral("Validando os produtos..."));
    // The options are copied when reading starts, so clicks during the read do not affect it.
    OpcoesImportacao opcoes;
    opcoes.ponto = chbRemover[0]->isChecked();
    opcoes.traco = chbRemover[1]->isChecked();
    opcoes.barras = chbRemover[2]->isChecked();
    opcoes.invertidas = chbRemover[3]->isChecked();
    auto progresso = Progresso();
    m_trabalho = progresso;
    ui::ExecutaEmSegundoPlano<Leitura>(
        this,
        [banco = m_conexao.Caminho(), arquivo = caminho.toStdString(), opcoes, progresso]() -> Leitura {
            try {
                const std::vector<std::string> linhas = LeLinhasArquivoImportacao(arquivo);
                // An empty string marks an empty file, which the completion tells apart from an
                // exception's message by whether the text is empty.
                if (linhas.empty())
                    return std::string();
                Conexao conexao(banco);
                return ValidaImportacaoConversoes(conexao, linhas, opcoes, arquivo, progresso.get());
            } catch (const std::exception& erro) {
                return std::string(erro.what());
            }
        },
        [this](Leitura leitura) {
            // Both outcomes release the running state and hide the banner before anything else.
            m_trabalho.reset();
            m_qualBotaoClick.clear();
            Aguarde({});
            // On a message, the path is cleared and m_resultado stays as Carrega reset it, so
            // Confirm and Print remain disabled.
            if (auto* mensagem = std::get_if<std::string>(&leitura)) {
                edCaminho->clear();
                AtualizaBotoes();
                ui::MensagemInformacao(this, mensagem->empty() ? QStringLiteral("Arquivo está vazio.")
                                                               : Q(*mensagem));
            } else {
                m_resultado = std::move(std::get<ResultadoConversoes>(leitura));
                MostraResultado();
            }
            emit Carregado();
        });
}

// Rebuilds both grids from m_resultado from scratch. It ends in AtualizaBotoes, so the buttons
// always follow the result shown.
void TfrmImportacao::MostraResultado() {
    m_modeloPares->removeRows(0, m_modeloPares->rowCount());
    for (const ParConversao& par : m_resultado.Pares)
        m_modeloPares->appendRow({new QStandardItem(QString::number(par.LINHA)),
                                  new QStandardItem(Q(par.CODPROD)), new QStandardItem(Q(par.CODPRODCLIN))});
    m_modeloErros->removeRows(0, m_modeloErros->rowCount());
    for (const ErroImportacao& erro : m_resultado.Erros)
        m_modeloErros->appendRow({new QStandardItem(QString::number(erro.LINHA)),
                                  new QStandardItem(Q(erro.ERRO)), new QStandardItem(Q(erro.ARQUIVO))});
    AtualizaBotoes();
}

// For example, with no operation running, 5 pairs and no errors, Confirm, the file button and
// Close are enabled and Print is not; during any operation all four are disabled.
void TfrmImportacao::AtualizaBotoes() {
    const bool livre = m_qualBotaoClick.isEmpty();
    btConfirmar->setEnabled(livre && !m_resultado.Pares.empty());
    btImprimir->setEnabled(livre && !m_resultado.Erros.empty());
    btArquivo->setEnabled(livre);
    btFechar->setEnabled(livre);
}

void TfrmImportacao::Confirma() {
    // Guards against a second confirmation while one is running and against a result with no
    // pairs.
    if (m_resultado.Pares.empty() || !m_qualBotaoClick.isEmpty())
        return;
    m_qualBotaoClick = QStringLiteral("btConfirmar");
    AtualizaBotoes();
    Aguarde(QStringLiteral("Aguarde a importação de  produtos..."));
    // If the connection data cannot be read, the defaults are kept; the failure then surfaces as
    // the worker's error message.
    DadosConexao dados = DadosConexaoPadrao();
    try {
        dados = LeDadosConexao(m_sessao.PastaSistema);
    } catch (const std::exception&) {
        // Unreadable connection data: the connection fails and says so.
    }
    auto progresso = Progresso();
    m_trabalho = progresso;
    // The customer id is worked out here from iCliente and the session's seller code, before the
    // worker starts.
    const std::int64_t cliente = IdClienteConversao(iCliente, m_sessao.CodigoVendedor);
    ui::ExecutaEmSegundoPlano<Envio>(
        this,
        [banco = m_conexao.Caminho(), dados, preferido = m_sessao.ServidorPreferido,
         tipo = m_sessao.TipoSistema.NomeLongo, cliente, pares = m_resultado.Pares,
         arquivo = m_arquivo.toStdString(), progresso]() mutable {
            Envio envio;
            envio.servidorPreferido = preferido;
            try {
                Conexao local(banco);
                ServidorConversoes servidor(dados, envio.servidorPreferido, tipo);
                envio.desfecho = ImportaConversoes(local, servidor, cliente, pares, arquivo, progresso.get());
            } catch (const std::exception& erro) {
                // Any exception becomes the outcome's message, which the completion shows as an
                // error.
                envio.desfecho.Mensagem = "Não foi Possível Importar a conversão a conversão de Produtos. " +
                                          std::string(erro.what());
            }
            return envio;
        },
        [this](Envio envio) {
            m_trabalho.reset();
            m_qualBotaoClick.clear();
            Aguarde({});
            // The preferred server is written back to the session whether or not the send ran.
            m_sessao.ServidorPreferido = envio.servidorPreferido;
            const DesfechoImportacaoConversoes& d = envio.desfecho;
            // When the send did not run, the pairs are kept and Confirm is enabled again, so the
            // user can retry.
            if (!d.Executada) {
                AtualizaBotoes();
                ui::MensagemErro(this, Q(d.Mensagem));
                emit Importado();
                return;
            }
            // What the server refused or could not be kept, and the codes replaced, stay listed with the
            // file's errors.
            m_resultado.Pares.clear();
            m_resultado.Erros.insert(m_resultado.Erros.end(), d.Erros.begin(), d.Erros.end());
            m_resultado.Erros.insert(m_resultado.Erros.end(), d.Substituidas.begin(), d.Substituidas.end());
            std::stable_sort(
                m_resultado.Erros.begin(), m_resultado.Erros.end(),
                [](const ErroImportacao& a, const ErroImportacao& b) { return a.LINHA < b.LINHA; });
            MostraResultado();
            ui::MensagemInformacao(this, MensagemImportacaoConversoes(d));
            emit Importado();
            // The dialog closes by itself only when nothing is left to list.
            if (m_resultado.Erros.empty())
                accept();
        });
}

} // namespace sisrep
