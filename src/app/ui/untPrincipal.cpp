/*
 * Builds the main window: a side bar made from the kBotoes table, a stacked panel whose page 0 is
 * shown whenever no screen is open, and a clickable bottom strip. Buttons start disabled and
 * become live only when RegistraTela, DefineAcaoBotao or DefineAcaoAtualizar gives them a job.
 * Every click goes through ExecutaBotao, which opens embedded screens through AbreTela; screens
 * are kept by class name in m_telas. m_controle records which buttons are open and returns effects
 * (unbold, bold, click) that AplicaEfeito carries out. The order upload and the image refresh
 * share the one gauge and the session's busy flags, and the end of an image refresh starts an
 * order upload.
 */
#include "app/ui/untPrincipal.h"

#include "app/InicioSistema.h"
#include "app/SiteDistribuidor.h"
#include "common/Erro.h"
#include "common/SessaoSistema.h"
#include "common/Sistema.h"
#include "common/ui/Dialogos.h"
#include "common/ui/MemoriaJanela.h"
#include "common/ui/TelaEmbutida.h"
#include "database/Conexao.h"
#include "server/DadosConexao.h"
#include "sync/NotasVersao.h"
#include "sync/ui/untAtualizacoes.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QToolBox>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <utility>

namespace sisrep {

namespace {

// grupo is the QToolBox page caption. nome is the button's object name and the key in m_botoes,
// m_acoes and m_acoesBotoes. legenda is the visible caption.
struct BotaoLateral {
    const char* grupo;
    const char* nome;
    const char* legenda;
};

// The side bar, group by group, in display order.
constexpr BotaoLateral kBotoes[] = {
    {"Produtos", "btProdutos", " Geral"},
    {"Produtos", "btPromocao", " Promoções"},
    {"Produtos", "btLancamentos", " Lançamentos"},
    {"Pedidos", "btIncPed", " Inclusão"},
    {"Pedidos", "btConsultaPedido", " Consulta"},
    {"Clientes", "btConsultaClientes", " Consulta"},
    {"Clientes", "btConsultaCadastro", " Busca Cadastro"},
    {"Clientes", "btAgenda", " Agendamentos"},
    {"Relatórios", "btProdutosFaturados", " Produtos Faturados"},
    {"Relatórios", "btPedidosMes", " Pedidos do Mês"},
    {"Relatórios", "btTitulosAtrasados", " Títulos em Atraso"},
    {"Relatórios", "btMontagemPromocao", " Montagem Promoções"},
    {"Relatórios", "btRankingProdutos", " Ranking Produtos"},
    {"Relatórios", "btRankingClientes", " Ranking Clientes"},
    {"Relatórios", "btRankingVendedor", " Ranking Vendedores"},
    {"Relatórios", "btGrafico", " Gráfico"},
    {"Relatórios", "btGrafico6meses", " Gráfico por Período"},
    {"Utilitários", "btAvisos", " Avisos para Empresa"},
    {"Utilitários", "btAtualizar", " Atualizar Base de Dados"},
    {"Utilitários", "btSair", " Fechar a Aplicação"},
};

// Tooltip of every button that has nothing assigned to it yet.
constexpr const char* kEmBreve = "Disponível em breve";
// The reason MotivoRecusa gives when the refusing screen left no text of its own.
constexpr const char* kTelaOcupada = "Aguarde o fim do processo em andamento na tela aberta.";
constexpr const char* kJanelaAberta = "Feche a janela aberta sobre a tela antes de continuar.";

// Tolerates null because Botao returns null for any name that is not in kBotoes, including names
// that come back in controller effects.
void MarcaNegrito(QPushButton* botao, bool negrito) {
    if (!botao)
        return;
    QFont fonte = botao->font();
    fonte.setBold(negrito);
    botao->setFont(fonte);
}

} // namespace

// Only references to the connection and the session are kept, so both must outlive the window.
TfrmPrincipal::TfrmPrincipal(Conexao& conexao, TSessaoSistema& sessao, QWidget* pai)
    : QMainWindow(pai), m_conexao(conexao), m_sessao(sessao) {
    setObjectName(QStringLiteral("frmPrincipal"));
    auto* central = new QWidget(this);
    auto* principal = new QVBoxLayout(central);
    principal->setContentsMargins(0, 0, 0, 0);
    principal->setSpacing(0);

    auto* corpo = new QHBoxLayout;
    corpo->setSpacing(0);
    auto* barra = new QWidget(central);
    barra->setObjectName(QStringLiteral("pnBarraLateral"));
    barra->setFixedWidth(220);
    MontaBarraLateral(barra);
    corpo->addWidget(barra);

    m_pnPrincipal = new QStackedWidget(central);
    m_pnPrincipal->setObjectName(QStringLiteral("pnPrincipal"));
    // Page 0 is the "no screen" page. Every setCurrentIndex(0) in this file relies on it, and
    // DefinePropaganda later swaps it for the advertising screen.
    m_pnPrincipal->addWidget(new QWidget(m_pnPrincipal)); // empty area while no screen is open
    corpo->addWidget(m_pnPrincipal, 1);
    principal->addLayout(corpo, 1);

    m_imgTarjaInferior = new QLabel(central);
    m_imgTarjaInferior->setObjectName(QStringLiteral("imgTarjaInferior"));
    m_imgTarjaInferior->setFixedHeight(36);
    m_imgTarjaInferior->setScaledContents(true);
    m_imgTarjaInferior->setCursor(Qt::PointingHandCursor);
    // Both the strip and the brand label are filtered, so eventFilter turns their clicks into
    // opening a site.
    m_imgTarjaInferior->installEventFilter(this);
    principal->addWidget(m_imgTarjaInferior);

    setCentralWidget(central);
    resize(1180, 760);
    ui::RestauraGeometria(this, m_sessao.PastaSistema, "TfrmPrincipal");
    MostraDataAtualizacao();
    CarregaTarjaInferior();
    CarregaMarca();
}

// Unregisters every class registered through RegistraTela, so the registry never calls a lambda
// that captured this window after it is gone.
TfrmPrincipal::~TfrmPrincipal() {
    for (const auto& [botao, acao] : m_acoes)
        RegistroTelas::Instancia().Remove(acao.first);
}

void TfrmPrincipal::MontaBarraLateral(QWidget* barra) {
    auto* layout = new QVBoxLayout(barra);
    layout->setContentsMargins(4, 4, 4, 4);
    m_barra = new QToolBox(barra);
    m_barra->setObjectName(QStringLiteral("barraLateral"));
    QWidget* pagina = nullptr;
    QVBoxLayout* botoesPagina = nullptr;
    QString grupoAtual;
    for (const BotaoLateral& item : kBotoes) {
        const QString grupo = QString::fromUtf8(item.grupo);
        // A new toolbox page starts whenever the group changes. Entries of one group must
        // therefore be contiguous in kBotoes, or the group would get a second page.
        if (grupo != grupoAtual) {
            // Closes the previous page with a stretch so its buttons stay packed at the top.
            if (botoesPagina)
                botoesPagina->addStretch(1);
            pagina = new QWidget(m_barra);
            botoesPagina = new QVBoxLayout(pagina);
            botoesPagina->setContentsMargins(2, 2, 2, 2);
            botoesPagina->setSpacing(2);
            m_barra->addItem(pagina, grupo);
            grupoAtual = grupo;
        }
        auto* botao = new QPushButton(QString::fromUtf8(item.legenda), pagina);
        botao->setObjectName(QString::fromUtf8(item.nome));
        botao->setFlat(true);
        botao->setStyleSheet(QStringLiteral("text-align: left; padding: 4px;"));
        // Only btSair is enabled below. Every other button waits for a registration to enable it
        // and clear the tooltip.
        botao->setEnabled(false);
        botao->setToolTip(QString::fromUtf8(kEmBreve));
        const std::string nome = item.nome;
        // The name is copied into a std::string captured by value, so the lambda does not depend
        // on the loop variable.
        connect(botao, &QPushButton::clicked, this, [this, nome] { ExecutaBotao(nome); });
        botoesPagina->addWidget(botao);
        m_botoes[nome] = botao;
    }
    if (botoesPagina)
        botoesPagina->addStretch(1);

    // Botao is dereferenced without a check, which holds only while btSair stays in kBotoes; the
    // same goes for btAtualizar in DefineAcaoAtualizar.
    Botao("btSair")->setEnabled(true);
    Botao("btSair")->setToolTip(QString());
    layout->addWidget(m_barra, 1);

    // Starts hidden. MostraGauge swaps it with the brand label while any background job runs.
    m_ggImagens = new QProgressBar(barra);
    m_ggImagens->setObjectName(QStringLiteral("ggImagens"));
    m_ggImagens->setVisible(false);
    layout->addWidget(m_ggImagens);
    m_lbTavrix = new QLabel(QStringLiteral("Tavrix Technology"), barra);
    m_lbTavrix->setObjectName(QStringLiteral("lbTavrix"));
    m_lbTavrix->setAlignment(Qt::AlignCenter);
    m_lbTavrix->installEventFilter(this);
    layout->addWidget(m_lbTavrix);
}

QPushButton* TfrmPrincipal::Botao(const std::string& nome) const {
    const auto achado = m_botoes.find(nome);
    return achado == m_botoes.end() ? nullptr : achado->second;
}

TelaEmbutida* TfrmPrincipal::TelaAberta(const std::string& classe) const {
    const auto achada = m_telas.find(classe);
    return achada == m_telas.end() ? nullptr : achada->second;
}

// A second call for the same button replaces its class and factory. An unknown button name still
// registers the screen but enables nothing.
void TfrmPrincipal::RegistraTela(const std::string& botao, const std::string& classe, FabricaTela fabrica) {
    m_acoes[botao] = {classe, fabrica};
    // Other screens open this one through the registry, as its side-bar button would.
    // A screen already open first says whether it can take the request; refused, it stays behind.
    RegistroTelas::Instancia().Registra(classe, [this, botao, classe, fabrica](const PedidoTela& pedido) {
        if (const TelaEmbutida* aberta = TelaAberta(classe))
            aberta->AdmitePedido(pedido);
        // AbreTela reuses the open screen of this class or builds one with the factory. The
        // request is then handed over, focus is set, and the screen is returned to whoever asked
        // the registry.
        TelaEmbutida* tela = AbreTela(classe, botao, fabrica);
        tela->RecebePedido(pedido);
        tela->DefineFoco();
        return tela;
    });
    if (QPushButton* alvo = Botao(botao)) {
        alvo->setEnabled(true);
        alvo->setToolTip(QString());
    }
}

// Passing an empty function disables btAtualizar again and puts the "coming soon" tooltip back.
void TfrmPrincipal::DefineAcaoAtualizar(std::function<void(bool)> acao) {
    m_acaoAtualizar = std::move(acao);
    Botao("btAtualizar")->setEnabled(static_cast<bool>(m_acaoAtualizar));
    Botao("btAtualizar")->setToolTip(m_acaoAtualizar ? QString() : QString::fromUtf8(kEmBreve));
}

// These actions are looked up in ExecutaBotao before btAtualizar and the screen actions, so one
// set here overrides both for the same button.
void TfrmPrincipal::DefineAcaoBotao(const std::string& botao, std::function<void()> acao) {
    m_acoesBotoes[botao] = std::move(acao);
    if (QPushButton* alvo = Botao(botao)) {
        alvo->setEnabled(true);
        alvo->setToolTip(QString());
    }
}

// Reminders run in the order they were added, once, in PrimeiraAtivacao.
void TfrmPrincipal::AdicionaAvisoPrimeiraAtivacao(std::function<void()> aviso) {
    m_avisosPrimeiraAtivacao.push_back(std::move(aviso));
}

// Returns global coordinates, so a top-level dialog can be laid exactly over the central panel, as
// PrimeiraAtivacao does with the release notes.
QRect TfrmPrincipal::AreaPrincipal() const {
    return QRect(m_pnPrincipal->mapToGlobal(QPoint(0, 0)), m_pnPrincipal->size());
}

// Checks run in this order: btSair always asks to quit, then custom actions, then the update, then
// registered screens. An unknown name does nothing. AplicaEfeito also re-enters here when the
// controller asks for a click.
void TfrmPrincipal::ExecutaBotao(const std::string& botao) {
    if (botao == "btSair") {
        Sair();
        return;
    }
    if (const auto acaoBotao = m_acoesBotoes.find(botao); acaoBotao != m_acoesBotoes.end()) {
        acaoBotao->second();
        return;
    }
    if (botao == "btAtualizar") {
        Atualizar();
        return;
    }
    const auto acao = m_acoes.find(botao);
    if (acao == m_acoes.end())
        return;
    if (TelaEmbutida* tela = AbreTela(acao->second.first, botao, acao->second.second))
        tela->DefineFoco();
}

// A screen is identified by its class. Two buttons mapped to one class share a single screen, and
// the "botao" property holds the button that last opened it.
TelaEmbutida* TfrmPrincipal::AbreTela(const std::string& classe, const std::string& botao,
                                      const FabricaTela& fabrica) {
    TelaEmbutida* tela = TelaAberta(classe);
    if (!tela) {
        tela = fabrica(m_pnPrincipal);
        tela->setObjectName(QString::fromStdString(classe));
        m_pnPrincipal->addWidget(tela);
        m_telas[classe] = tela;
        // Connected only once, when the screen is created. On close it drops the screen, shows
        // page 0, and lets the controller clear the button, which may click another button and
        // bring its screen back to the front.
        connect(tela, &TelaEmbutida::Fechou, this, [this, classe, botao] {
            RemoveTela(classe);
            m_pnPrincipal->setCurrentIndex(0);
            LimpaBotao(botao, true);
        });
    }
    tela->setToolTip(QString());
    m_pnPrincipal->setCurrentWidget(tela);
    tela->setProperty("botao", QString::fromStdString(botao));
    // Tells the controller this button is now the current one and applies what it returns, such as
    // moving the bold mark from the previous button to this one.
    LimpaBotao(botao, false);
    CarregaTarjaInferior();
    return tela;
}

void TfrmPrincipal::LimpaBotao(const std::string& botao, bool fechando) {
    AplicaEfeito(m_controle.LimpaBotao(botao, fechando));
}

// Unbolds, then bolds, then clicks; an empty name skips that step. The click re-enters
// ExecutaBotao and may open a screen, which calls LimpaBotao again.
void TfrmPrincipal::AplicaEfeito(const ControleUltimaTela::Efeito& efeito) {
    if (!efeito.desmarcar.empty())
        MarcaNegrito(Botao(efeito.desmarcar), false);
    if (!efeito.marcar.empty())
        MarcaNegrito(Botao(efeito.marcar), true);
    if (!efeito.clicar.empty())
        ExecutaBotao(efeito.clicar);
}

// The reason is cleared first so a stale one is never reported. Each pass takes
// m_controle.Primeiro() and ends with LimpaBotao(botao, true); the loop relies on that call
// dropping the button, or it never ends. Buttons without a registered or open screen are only
// cleared. A refusal stops at that screen, and the screens closed before it stay closed.
bool TfrmPrincipal::FechaTelas() {
    m_motivoRecusa.clear();
    while (!m_controle.Vazio()) {
        const std::string botao = m_controle.Primeiro();
        const auto acao = m_acoes.find(botao);
        if (acao != m_acoes.end()) {
            if (TelaEmbutida* tela = TelaAberta(acao->second.first)) {
                // A screen is never destroyed under a window of its own that runs its loop.
                if (tela->JanelaAcima()) {
                    m_motivoRecusa = QString::fromUtf8(kJanelaAberta);
                    return false;
                }
                if (!tela->FechaTela()) {
                    m_motivoRecusa = tela->MotivoRecusa();
                    return false;
                }
                RemoveTela(acao->second.first);
            }
        }
        auto efeito = m_controle.LimpaBotao(botao, true);
        efeito.clicar.clear(); // everything is closing: nothing comes back to the front
        AplicaEfeito(efeito);
    }
    // Shows page 0 once the controller is empty.
    m_pnPrincipal->setCurrentIndex(0);
    return true;
}

QString TfrmPrincipal::MotivoRecusa() const {
    return m_motivoRecusa.isEmpty() ? QString::fromUtf8(kTelaOcupada) : m_motivoRecusa;
}

// The screen leaves the map and the stack at once, so TelaAberta no longer finds it. Its
// destruction is deferred with deleteLater because this can run inside the screen's own Fechou
// signal.
void TfrmPrincipal::RemoveTela(const std::string& classe) {
    if (TelaEmbutida* tela = TelaAberta(classe)) {
        m_telas.erase(classe);
        m_pnPrincipal->removeWidget(tela);
        tela->deleteLater();
    }
}

// Runs at construction, on every show and after each update. With no user row the title is built
// with an empty stamp.
void TfrmPrincipal::MostraDataAtualizacao() {
    std::optional<std::string> atualizacao;
    try {
        if (const auto usuario = LeUsuario(m_conexao))
            atualizacao = usuario->Atualizacao;
    } catch (const ErroSisrep& erro) {
        // The caption goes without the stamp; the screens that need the user row say what is wrong.
        std::fprintf(stderr, "sisrep: %s [%s]\n", erro.what(), erro.detalhe().c_str());
    }
    setWindowTitle(QString::fromStdString(TituloJanelaPrincipal(m_sessao.NomeVendedor, atualizacao)));
}

// The file name is PastaImagens + "rodape_principal" + ExtensaoImagem, for example "/img/" and
// ".png" give "/img/rodape_principal.png". When the file is missing or cannot be loaded, a 1200×36
// banner is painted instead, and the scaled label stretches it to its width.
void TfrmPrincipal::CarregaTarjaInferior() {
    const QString arquivo =
        QString::fromStdString(m_sessao.PastaImagens + "rodape_principal" + m_sessao.ExtensaoImagem);
    QPixmap imagem;
    if (QFileInfo::exists(arquivo) && imagem.load(arquivo)) {
        m_imgTarjaInferior->setPixmap(imagem);
        return;
    }
    // Our own banner: a calm gradient with the program's name.
    QPixmap tarja(1200, 36);
    QPainter pintor(&tarja);
    QLinearGradient gradiente(0, 0, tarja.width(), 0);
    gradiente.setColorAt(0, QColor(31, 58, 96));
    gradiente.setColorAt(1, QColor(70, 110, 160));
    pintor.fillRect(tarja.rect(), gradiente);
    pintor.setPen(Qt::white);
    QFont fonte = font();
    fonte.setBold(true);
    pintor.setFont(fonte);
    pintor.drawText(tarja.rect().adjusted(16, 0, -16, 0), Qt::AlignVCenter | Qt::AlignLeft,
                    QStringLiteral("Brelond - Sistema de representantes"));
    pintor.end();
    m_imgTarjaInferior->setPixmap(tarja);
}

// Refused while pictures are downloading. All screens must close first, the first-activation flag
// is passed as automatico, and the title is read again afterwards.
void TfrmPrincipal::Atualizar() {
    if (m_sessao.AtualizandoImagens) {
        ui::MensagemInformacao(this,
                               QStringLiteral("Atualização de imagens em processo. Aguarde a finalização."));
        return;
    }
    if (!FechaTelas()) {
        ui::MensagemInformacao(this, MotivoRecusa());
        return;
    }
    if (m_acaoAtualizar) {
        const bool automatico = m_iniciaAtualizacao;
        m_acaoAtualizar(automatico);
    }
    MostraDataAtualizacao();
}

// While an upload runs, a request only sets a flag, and FimAtualizacaoPedidos replays it once.
// Without pending orders or a connection nothing happens. Any exception while checking or reading
// the connection data also ends the call quietly.
void TfrmPrincipal::ExecutaPedidosAberto() {
    if (m_sessao.AtualizandoPedidos || m_envioPedidos.Rodando()) {
        m_outroEnvioPedidos = true; // a change made meanwhile goes with one more upload at the end
        return;
    }
    ParametrosEnvioPedidosAberto parametros;
    try {
        if (!TemPedidosAbertoParaEnviar(m_conexao) || !ConectadoInternet())
            return;
        parametros.dados = LeDadosConexao(m_sessao.PastaSistema);
    } catch (const std::exception&) {
        return; // the upload is silent: the next change of an order tries again
    }
    parametros.caminhoBanco = m_conexao.Caminho();
    // The session is copied before AtualizandoPedidos is set below, so the copy still shows the
    // flag clear.
    parametros.sessao = m_sessao;
    m_sessao.AtualizandoPedidos = true;
    m_gauge.Inicia(GaugeTrabalhos::Trabalho::Pedidos);
    MostraGauge();
    const bool iniciado = m_envioPedidos.Inicia(
        this, std::move(parametros),
        [this](long long posicao, long long maximo) {
            m_gauge.Avanca(GaugeTrabalhos::Trabalho::Pedidos, posicao, maximo);
            MostraGauge();
        },
        [this](const ResultadoPedidosAberto& resultado) { FimAtualizacaoPedidos(resultado); });
    // If the job never started, the end handler runs at once so the busy flag and the gauge are
    // reset.
    if (!iniciado)
        FimAtualizacaoPedidos({});
}

void TfrmPrincipal::FimAtualizacaoPedidos(const ResultadoPedidosAberto&) {
    // Failures are not shown: the rows stay unsent and travel with the next change.
    m_sessao.AtualizandoPedidos = false;
    m_gauge.Termina(GaugeTrabalhos::Trabalho::Pedidos);
    MostraGauge();
    // std::exchange reads and clears the flag together, so each end chains at most one more run.
    if (std::exchange(m_outroEnvioPedidos, false))
        ExecutaPedidosAberto(); // starts only while some row is still unsent
}

// Scales both counts down by a thousand until the maximum fits in an int. For example
// 5,000,000,000 and 2,500,000,000 become 5,000,000 and 2,500,000. max(1, …) avoids a 0–0 range,
// which QProgressBar shows as a busy indicator.
void TfrmPrincipal::MostraGauge() {
    // QProgressBar holds ints: scale large counts down together.
    long long posicao = m_gauge.Posicao();
    long long maximo = m_gauge.Maximo();
    while (maximo > 1'000'000'000) {
        maximo /= 1000;
        posicao /= 1000;
    }
    m_ggImagens->setRange(0, static_cast<int>(std::max(1LL, maximo)));
    m_ggImagens->setValue(static_cast<int>(posicao));
    m_ggImagens->setVisible(m_gauge.Visivel());
    m_lbTavrix->setVisible(!m_gauge.Visivel());
}

// Whatever sits at index 0 is replaced: the placeholder the first time, the previous advertising
// screen on later calls. Inserting before removing keeps index 0 filled, and the new page is shown
// only when no screen is open.
void TfrmPrincipal::DefinePropaganda(TelaEmbutida* tela, std::function<void()> carrega) {
    QWidget* vazia = m_pnPrincipal->widget(0);
    m_pnPrincipal->insertWidget(0, tela);
    m_pnPrincipal->removeWidget(vazia);
    vazia->deleteLater();
    if (m_controle.Vazio())
        m_pnPrincipal->setCurrentIndex(0);
    m_carregaPropaganda = std::move(carrega);
}

// Falls back to the text caption when the picture is missing or unreadable. It runs again after
// each image refresh.
void TfrmPrincipal::CarregaMarca() {
    const QString arquivo =
        QString::fromStdString(m_sessao.PastaImagens + "copyright" + m_sessao.ExtensaoImagem);
    QPixmap imagem;
    if (QFileInfo::exists(arquivo) && imagem.load(arquivo))
        m_lbTavrix->setPixmap(imagem);
    else
        m_lbTavrix->setText(QStringLiteral("Tavrix Technology"));
}

// emplace replaces any earlier pair.
void TfrmPrincipal::DefineDownloads(const DadosConexao& dados, const EnderecosDownload& enderecos) {
    m_downloads.emplace(dados, enderecos);
}

// Returns silently without download data or while a refresh runs. Being offline shows an error
// instead. The conectadoInternet callback lets the job check the connection again while it works.
void TfrmPrincipal::ExecutaAtualizaImagens(bool todos) {
    if (!m_downloads || m_sessao.AtualizandoImagens || m_atualizaImagens.Rodando())
        return;
    if (!ConectadoInternet()) {
        ui::MensagemErro(
            this, QStringLiteral("Necessário conexão com a internet para realizar a atualização dos dados."));
        return;
    }
    ParametrosAtualizaImagens parametros;
    parametros.dados = m_downloads->first;
    parametros.enderecoImagens = m_downloads->second.imagens;
    parametros.sessao = m_sessao;
    parametros.todos = todos;
    parametros.conectadoInternet = [] { return ConectadoInternet(); };
    m_sessao.AtualizandoImagens = true;
    m_gauge.Inicia(GaugeTrabalhos::Trabalho::Imagens);
    MostraGauge();
    m_atualizaImagens.Inicia(
        this, m_conexao.Caminho(), std::move(parametros),
        [this](long long posicao, long long maximo) {
            m_gauge.Avanca(GaugeTrabalhos::Trabalho::Imagens, posicao, maximo);
            MostraGauge();
        },
        [this](const ResultadoAtualizaImagens& resultado) { FimAtualizacaoImagens(resultado); });
}

void TfrmPrincipal::FimAtualizacaoImagens(const ResultadoAtualizaImagens& resultado) {
    m_sessao.AtualizandoImagens = false;
    // A zero or negative preferred server keeps the one already in the session.
    if (resultado.servidorPreferido > 0)
        m_sessao.ServidorPreferido = resultado.servidorPreferido;
    m_resultadoAtualizacaoImagens = resultado.mensagem;
    m_gauge.Termina(GaugeTrabalhos::Trabalho::Imagens);
    MostraGauge();
    CarregaTarjaInferior();
    CarregaMarca();
    if (m_carregaPropaganda)
        m_carregaPropaganda();
    // A message of only whitespace counts as success. After the message, the order upload starts.
    if (!QString::fromStdString(m_resultadoAtualizacaoImagens).trimmed().isEmpty())
        ui::MensagemInformacao(this, QStringLiteral("Erro na atualização das imagens: ") +
                                         QString::fromStdString(m_resultadoAtualizacaoImagens));
    ExecutaPedidosAberto();
}

bool TfrmPrincipal::eventFilter(QObject* objeto, QEvent* evento) {
    // The brand label opens the brand's site; the bottom strip the distributor's.
    if (evento->type() == QEvent::MouseButtonRelease &&
        (objeto == m_lbTavrix || objeto == m_imgTarjaInferior)) {
        std::string site;
        try {
            if (objeto == m_imgTarjaInferior)
                site = SiteDistribuidor(m_conexao);
            else if (m_downloads)
                site = m_downloads->second.siteMarca;
        } catch (const std::exception&) {
            return true; // no site to open: the click does nothing
        }
        if (!site.empty())
            QDesktopServices::openUrl(QUrl::fromUserInput(QString::fromStdString(site)));
        return true;
    }
    return QMainWindow::eventFilter(objeto, evento);
}

// close() goes through closeEvent, which can still refuse.
void TfrmPrincipal::Sair() {
    if (ui::Confirma(this, QStringLiteral("Deseja realmente fechar a aplicação?")))
        close();
}

void TfrmPrincipal::keyPressEvent(QKeyEvent* evento) {
    // Esc closes the program only from the bare main window; with a screen open it is the screen's.
    if (evento->key() == Qt::Key_Escape && m_controle.Vazio()) {
        evento->accept();
        Sair();
        return;
    }
    QMainWindow::keyPressEvent(evento);
}

// Geometry is saved only once every screen has closed. A refusal shows the reason and keeps the
// window open.
void TfrmPrincipal::closeEvent(QCloseEvent* evento) {
    if (FechaTelas()) {
        try {
            ui::GuardaGeometria(this, m_sessao.PastaSistema, "TfrmPrincipal");
        } catch (const ErroSisrep&) {
            // A settings file that cannot be written costs the window's place, never the close.
        }
        evento->accept();
        return;
    }
    ui::MensagemInformacao(this, MotivoRecusa());
    evento->ignore();
}

// The first activation is queued with a zero timer, so it runs from the event loop after the
// window has appeared, not inside showEvent.
void TfrmPrincipal::showEvent(QShowEvent* evento) {
    QMainWindow::showEvent(evento);
    MostraDataAtualizacao();
    if (!m_ativado) {
        m_ativado = true;
        QTimer::singleShot(0, this, &TfrmPrincipal::PrimeiraAtivacao);
    }
}

// Runs in this order: advertising load, unread release notes over the central panel, the required
// update, the reminders, then an image refresh.
void TfrmPrincipal::PrimeiraAtivacao() {
    if (m_carregaPropaganda)
        m_carregaPropaganda();
    // Snapshot taken before the notes window and the update run. The final image-refresh decision
    // uses this value even if the update changes the flag meanwhile.
    const bool iniciaAtualizacao = m_iniciaAtualizacao;
    const auto notas = LeNotasVersao(m_conexao, true);
    if (!notas.empty()) {
        TfrmAtualizacoes janela(notas, this);
        janela.setGeometry(AreaPrincipal());
        // Notes are marked read before the modal loop starts.
        MarcaNotasLidas(m_conexao);
        janela.exec();
    }
    if (m_iniciaAtualizacao)
        Atualizar();
    for (const auto& aviso : m_avisosPrimeiraAtivacao)
        aviso();
    if (!iniciaAtualizacao && ConectadoInternet())
        ExecutaAtualizaImagens(false);
}

} // namespace sisrep
