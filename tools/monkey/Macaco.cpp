#include "Macaco.h"

#include "EntradasMonkey.h"
#include "JanelasMonkey.h"
#include "RegistroMonkey.h"
#include "app/ui/untPrincipal.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolBox>

#include <fmt/format.h>

#include <algorithm>
#include <stdexcept>

namespace sisrep::monkey {

namespace {

// Fast as a typist; under the sanitizers each input takes longer than this anyway.
constexpr int kIntervaloMs = 15;
// Once the time is up, how long the main window has to close, and how often it is asked to.
constexpr std::chrono::seconds kLimiteFechamento{60};
constexpr std::chrono::milliseconds kEntreFechamentos{400};
// The main window's own question before it closes (TfrmPrincipal::Sair).
const QString kPerguntaFechar = QStringLiteral("Deseja realmente fechar a aplicação?");

const char* NomeDialogo(ui::TipoDialogo tipo) {
    switch (tipo) {
    case ui::TipoDialogo::Erro:
        return "erro";
    case ui::TipoDialogo::Informacao:
        return "informação";
    case ui::TipoDialogo::Atencao:
        return "atenção";
    case ui::TipoDialogo::Confirmacao:
        return "confirmação";
    case ui::TipoDialogo::Pergunta:
        return "pergunta";
    }
    return "?";
}

std::chrono::steady_clock::time_point Instante() {
    return std::chrono::steady_clock::now();
}

} // namespace

Macaco::Macaco(TfrmPrincipal& principal, RegistroMonkey& registro, std::uint64_t semente,
               std::chrono::seconds duracao, std::filesystem::path arquivos)
    : m_principal(principal), m_registro(registro), m_vigia(principal, registro), m_sorteio(semente),
      m_duracao(duracao), m_arquivos(std::move(arquivos)),
      m_barra(principal.findChild<QWidget*>(QStringLiteral("pnBarraLateral"))),
      m_grupos(principal.findChild<QToolBox*>(QStringLiteral("barraLateral"))),
      m_area(principal.findChild<QStackedWidget*>(QStringLiteral("pnPrincipal"))) {
    if (!m_barra || !m_grupos || !m_area)
        throw std::runtime_error("a janela principal não tem a barra lateral ou a área das telas");
}

void Macaco::Inicia() {
    m_inicio = Instante();
    QTimer::singleShot(0, this, &Macaco::Passo);
}

int Macaco::Sorteia(int quantos) {
    return std::uniform_int_distribution<int>(0, quantos - 1)(m_sorteio);
}

bool Macaco::Chance(int porcento) {
    return Sorteia(100) < porcento;
}

void Macaco::Anota(const std::string& acao, const QObject* alvo, const QWidget* topo) {
    m_registro.Evento(fmt::format("{} -> {} | topo {}", acao, Descreve(alvo), Descreve(topo)));
}

bool Macaco::Responde(ui::TipoDialogo tipo, const QString& texto) {
    bool resposta = true;
    if (tipo == ui::TipoDialogo::Pergunta)
        resposta = texto == kPerguntaFechar ? m_encerrando : (m_encerrando || Chance(50));
    QString linha = texto.simplified();
    if (linha.size() > 140)
        linha = linha.left(140) + QStringLiteral("...");
    m_registro.Nota(fmt::format("diálogo {}: \"{}\"{}", NomeDialogo(tipo), linha.toStdString(),
                                tipo == ui::TipoDialogo::Pergunta ? (resposta ? " -> Sim" : " -> Não") : ""));
    return resposta;
}

void Macaco::Termina() {
    if (m_parado)
        return;
    // The loop ended without a step seeing why: the main window's close quit it by itself.
    if (m_principal.isVisible())
        m_registro.Falha("o laço de eventos terminou com a janela principal aberta");
    else if (!m_encerrando)
        m_registro.Falha("a janela principal fechou antes do fim do tempo");
}

void Macaco::Para() {
    m_parado = true;
    QCoreApplication::quit();
}

void Macaco::Passo() {
    if (m_parado)
        return;
    // Armed before the input: if the input opens a modal window, this step waits inside that
    // window's loop and the next one drives it.
    QTimer::singleShot(kIntervaloMs, this, &Macaco::Passo);
    m_vigia.Verifica();
    QWidget* topo = JanelaDoTopo(&m_principal);
    if (!m_encerrando && Instante() - m_inicio >= m_duracao) {
        m_encerrando = true;
        m_inicioFim = Instante();
        m_proximoFechamento = m_inicioFim;
        m_registro.Nota("fim do tempo: fechando a janela principal");
    }
    if (m_encerrando) {
        Encerra(topo);
        return;
    }
    if (!m_principal.isVisible()) {
        m_registro.Falha("a janela principal fechou antes do fim do tempo");
        Para();
        return;
    }
    Age(topo);
}

void Macaco::Age(QWidget* topo) {
    if (RespondeJanelaPadrao(topo))
        return;
    if (topo == &m_principal && !m_encerrando) {
        // With no screen open the client area shows the advertising: a screen is opened soon.
        if (Chance(m_area->currentIndex() == 0 ? 60 : 8)) {
            VisitaBarra(topo);
            return;
        }
    }
    const int sorteio = Sorteia(100);
    if (sorteio < 40)
        Tecla(topo);
    else if (sorteio < 60)
        Texto(topo);
    else if (sorteio < 82)
        Clique(topo);
    else if (sorteio < 94)
        Grade(topo);
    else if (sorteio < 97)
        Rotulo(topo);
    else if (topo != &m_principal)
        FechaJanela(topo);
    else
        Tecla(topo);
}

void Macaco::Encerra(QWidget* topo) {
    if (!m_principal.isVisible()) {
        Para();
        return;
    }
    if (Instante() - m_inicioFim > kLimiteFechamento) {
        m_registro.Falha(fmt::format("a janela principal não fechou em {} s depois do fim do tempo",
                                     kLimiteFechamento.count()));
        Para();
        return;
    }
    if (topo != &m_principal || Instante() < m_proximoFechamento) {
        // A screen that refuses to close (an order being typed) is worked on until it may.
        Age(topo);
        return;
    }
    m_proximoFechamento = Instante() + kEntreFechamentos;
    if (Chance(50)) {
        ClicaBarra("btSair", topo);
    } else {
        Anota("fim: fecha a janela", &m_principal, topo);
        m_principal.close();
    }
}

bool Macaco::RespondeJanelaPadrao(QWidget* topo) {
    if (auto* arquivo = qobject_cast<QFileDialog*>(topo)) {
        RespondeArquivo(arquivo, topo);
        return true;
    }
    // Printing would reach a real printer: the print dialog is always cancelled.
    if (auto* impressao = qobject_cast<QPrintDialog*>(topo)) {
        Anota("impressão: cancela", impressao, topo);
        impressao->reject();
        return true;
    }
    if (auto* previa = qobject_cast<QPrintPreviewDialog*>(topo)) {
        Anota("prévia de impressão: fecha", previa, topo);
        previa->close();
        return true;
    }
    auto* caixa = qobject_cast<QMessageBox*>(topo);
    if (!caixa || caixa->buttons().isEmpty() || !Chance(70))
        return false;
    const QList<QAbstractButton*> botoes = caixa->buttons();
    QAbstractButton* botao = botoes.at(Sorteia(static_cast<int>(botoes.size())));
    Anota("caixa de mensagem: clica \"" + botao->text().toStdString() + "\"", botao, topo);
    Clica(botao, botao->rect().center());
    return true;
}

void Macaco::RespondeArquivo(QFileDialog* dialogo, QWidget* topo) {
    // Nothing typed at random ever reaches a file dialog: it would read or write outside the
    // run's folder. It is cancelled or given a path inside the folder.
    if (Chance(35)) {
        Anota("arquivo: cancela", dialogo, topo);
        dialogo->reject();
        return;
    }
    QString caminho = QString::fromStdString(m_arquivos.string());
    if (dialogo->fileMode() == QFileDialog::ExistingFile ||
        dialogo->fileMode() == QFileDialog::ExistingFiles) {
        std::vector<std::filesystem::path> existentes;
        for (const auto& entrada : std::filesystem::directory_iterator(m_arquivos))
            if (entrada.is_regular_file())
                existentes.push_back(entrada.path());
        std::sort(existentes.begin(), existentes.end());
        if (!existentes.empty())
            caminho = QString::fromStdString(
                existentes[static_cast<std::size_t>(Sorteia(static_cast<int>(existentes.size())))].string());
    } else if (dialogo->fileMode() != QFileDialog::Directory) {
        // A name used before now and then, so that the question about replacing a file comes too.
        const int numero = m_salvos > 0 && Chance(30) ? Sorteia(m_salvos) : m_salvos++;
        caminho += QStringLiteral("/salvo-%1").arg(numero);
    }
    Anota("arquivo: aceita " + caminho.toStdString(), dialogo, topo);
    dialogo->selectFile(caminho);
    // QFileDialog keeps its accept() protected; through QDialog it is the same check the dialog's
    // own button runs.
    static_cast<QDialog*>(dialogo)->accept();
}

void Macaco::VisitaBarra(QWidget* topo) {
    if (m_rodada.empty()) {
        // A round visits every side-bar button once in a random order; the synchronisation is
        // in one round out of three, and the program's own exit in none.
        ++m_rodadas;
        for (QPushButton* botao : m_grupos->findChildren<QPushButton*>()) {
            const std::string nome = botao->objectName().toStdString();
            if (m_principal.Botao(nome) != botao || nome == "btSair" ||
                (nome == "btAtualizar" && m_rodadas % 3 != 0))
                continue;
            m_rodada.push_back(nome);
        }
        std::shuffle(m_rodada.begin(), m_rodada.end(), m_sorteio);
    }
    while (!m_rodada.empty()) {
        const std::string nome = m_rodada.back();
        m_rodada.pop_back();
        if (!m_principal.Botao(nome)->isEnabled())
            continue;
        ClicaBarra(nome, topo);
        return;
    }
}

void Macaco::ClicaBarra(const std::string& nome, QWidget* topo) {
    QPushButton* botao = m_principal.Botao(nome);
    // The user opens the button's group first.
    for (QWidget* pai = botao; pai; pai = pai->parentWidget())
        if (const int grupo = m_grupos->indexOf(pai); grupo >= 0) {
            m_grupos->setCurrentIndex(grupo);
            break;
        }
    Anota("barra: " + nome, botao, topo);
    Clica(botao, botao->rect().center());
}

const QWidget* Macaco::Fora(const QWidget* topo) const {
    // The side bar is only used through the visits, which keep the exit out.
    return topo == &m_principal ? m_barra : nullptr;
}

QWidget* Macaco::Foco(QWidget* topo) {
    QWidget* foco = QApplication::focusWidget();
    if (!foco || foco->window() != topo)
        foco = topo->focusWidget();
    if (!foco)
        return topo;
    if (!Fora(topo) || !Dentro(foco, Fora(topo)))
        return foco;
    // The focus is on the side bar (a visit leaves it on the button): keys go to the screen in front,
    // to its first field reached by Tab, so that Space or Enter never presses a side-bar button.
    for (QWidget* filho : m_area->currentWidget()->findChildren<QWidget*>())
        if (filho->isVisible() && filho->isEnabled() && (filho->focusPolicy() & Qt::TabFocus)) {
            m_registro.Nota("foco vai para " + Descreve(filho));
            filho->setFocus(Qt::TabFocusReason);
            return filho;
        }
    return topo;
}

void Macaco::Tecla(QWidget* topo) {
    const TeclaSorteada tecla = SorteiaTecla(Sorteia(100), Sorteia(26));
    QWidget* alvo = Foco(topo);
    Anota("tecla " + NomeTecla(tecla), alvo, topo);
    QTest::keyClick(alvo, tecla.tecla, tecla.modificadores);
}

void Macaco::Texto(QWidget* topo) {
    QPointer<QWidget> alvo = Foco(topo);
    if (!alvo || !Editavel(alvo) || Chance(40)) {
        std::vector<QWidget*> campos;
        for (QWidget* campo : Alcancaveis<QWidget>(topo, Fora(topo)))
            if (Editavel(campo))
                campos.push_back(campo);
        if (campos.empty()) {
            Tecla(topo);
            return;
        }
        QWidget* campo = campos[static_cast<std::size_t>(Sorteia(static_cast<int>(campos.size())))];
        Anota("campo: clica", campo, topo);
        Clica(campo, campo->rect().center());
        alvo = QApplication::focusWidget();
        if (!alvo || alvo->window() != topo)
            return;
    }
    const QString texto = TextoSorteado(Sorteia(kQuantosTextos));
    Anota("texto \"" + texto.toStdString() + "\"", alvo, topo);
    // Qt's key codes of the Latin-1 letters are their capitals' code points ("ç" is Key_Ccedilla).
    for (const QChar letra : texto) {
        if (!alvo)
            return;
        QTest::sendKeyEvent(QTest::Click, alvo, static_cast<Qt::Key>(letra.toUpper().unicode()),
                            QString(letra), Qt::NoModifier);
    }
}

void Macaco::Clique(QWidget* topo) {
    std::vector<QWidget*> alvos;
    for (QAbstractButton* botao : Alcancaveis<QAbstractButton>(topo, Fora(topo)))
        alvos.push_back(botao);
    for (QComboBox* caixa : Alcancaveis<QComboBox>(topo, Fora(topo)))
        alvos.push_back(caixa);
    for (QTabBar* abas : Alcancaveis<QTabBar>(topo, Fora(topo)))
        if (abas->count() > 0)
            alvos.push_back(abas);
    if (alvos.empty()) {
        Tecla(topo);
        return;
    }
    QWidget* alvo = alvos[static_cast<std::size_t>(Sorteia(static_cast<int>(alvos.size())))];
    if (auto* abas = qobject_cast<QTabBar*>(alvo)) {
        const int aba = Sorteia(abas->count());
        Anota(fmt::format("clique na aba {}", aba), abas, topo);
        Clica(abas, abas->tabRect(aba).center());
        return;
    }
    Anota("clique", alvo, topo);
    Clica(alvo, alvo->rect().center());
}

void Macaco::Grade(QWidget* topo) {
    std::vector<QAbstractItemView*> grades;
    for (QAbstractItemView* grade : Alcancaveis<QAbstractItemView>(topo, Fora(topo)))
        if (grade->model() && grade->model()->rowCount(grade->rootIndex()) > 0)
            grades.push_back(grade);
    if (grades.empty()) {
        Clique(topo);
        return;
    }
    QAbstractItemView* grade = grades[static_cast<std::size_t>(Sorteia(static_cast<int>(grades.size())))];
    if (auto* cabecalho = qobject_cast<QHeaderView*>(grade)) {
        if (cabecalho->count() == 0)
            return;
        const int secao = Sorteia(cabecalho->count());
        const int meio = cabecalho->sectionViewportPosition(secao) + cabecalho->sectionSize(secao) / 2;
        const QPoint ponto = cabecalho->orientation() == Qt::Horizontal
                                 ? QPoint(meio, cabecalho->viewport()->height() / 2)
                                 : QPoint(cabecalho->viewport()->width() / 2, meio);
        Anota(fmt::format("cabeçalho: seção {}", secao), cabecalho, topo);
        Clica(cabecalho->viewport(), ponto);
        return;
    }
    QAbstractItemModel* modelo = grade->model();
    const int linhas = std::min(modelo->rowCount(grade->rootIndex()), 40);
    const int colunas = std::max(1, modelo->columnCount(grade->rootIndex()));
    const QModelIndex indice = modelo->index(Sorteia(linhas), Sorteia(colunas), grade->rootIndex());
    grade->scrollTo(indice);
    QRect area = grade->visualRect(indice);
    if (!area.isValid() || !grade->viewport()->rect().intersects(area))
        area = grade->viewport()->rect();
    const bool duplo = Chance(25);
    Anota(fmt::format("grade: {} na linha {}, coluna {}", duplo ? "clique duplo" : "clique", indice.row(),
                      indice.column()),
          grade, topo);
    Clica(grade->viewport(), area.center(), duplo);
}

void Macaco::Rotulo(QWidget* topo) {
    const std::vector<QLabel*> rotulos = Alcancaveis<QLabel>(topo, Fora(topo));
    if (rotulos.empty()) {
        Tecla(topo);
        return;
    }
    QLabel* rotulo = rotulos[static_cast<std::size_t>(Sorteia(static_cast<int>(rotulos.size())))];
    Anota("rótulo: clique duplo", rotulo, topo);
    Clica(rotulo, rotulo->rect().center(), true);
}

void Macaco::FechaJanela(QWidget* topo) {
    Anota("fecha a janela", topo, topo);
    topo->close();
}

void Macaco::Clica(QWidget* alvo, QPoint ponto, bool duplo) {
    // Each half of a click may open a modal window whose loop deletes the target: the next half
    // goes only to a target that still exists.
    QPointer<QWidget> guarda(alvo);
    QTest::mousePress(alvo, Qt::LeftButton, Qt::NoModifier, ponto);
    if (guarda)
        QTest::mouseRelease(alvo, Qt::LeftButton, Qt::NoModifier, ponto);
    if (!duplo || !guarda)
        return;
    QTest::mouseDClick(alvo, Qt::LeftButton, Qt::NoModifier, ponto);
    if (guarda)
        QTest::mouseRelease(alvo, Qt::LeftButton, Qt::NoModifier, ponto);
}

} // namespace sisrep::monkey
