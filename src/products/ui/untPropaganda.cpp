/*
 * A looping slideshow of advertising frames whose pictures carry clickable areas. CarregaImagem
 * fills three parallel vectors (pixmaps, names, areas) indexed by m_quadro, and the timer then
 * steps through them with Avanca. While the timer is stopped, the buttons and arrow keys step one
 * frame at a time. The event filter tracks the pointer over the label into m_linkSelecionado, and
 * a left click acts on it: a "LINK" area opens through m_abreEndereco, any other area opens the
 * catalogue screen with the area's condition. AtualizaBotoes follows every change of frame or
 * timer state.
 */
#include "products/ui/untPropaganda.h"

#include "common/SessaoSistema.h"
#include "common/ui/Dialogos.h"
#include "common/ui/RegistroTelas.h"

#include <QDesktopServices>
#include <QEvent>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <exception>

namespace sisrep {

namespace {

// Builds a flat tool button with a standard style icon, parented to the panel so Qt owns it.
QToolButton* Botao(QWidget* pai, const char* nome, QStyle::StandardPixmap icone, const QString& dica) {
    auto* botao = new QToolButton(pai);
    botao->setObjectName(QString::fromUtf8(nome));
    botao->setIcon(pai->style()->standardIcon(icone));
    botao->setToolTip(dica);
    botao->setAutoRaise(true);
    botao->setFocusPolicy(Qt::StrongFocus);
    return botao;
}

} // namespace

TfrmPropaganda::TfrmPropaganda(const TSessaoSistema& sessao, QWidget* pai)
    : TelaEmbutida(pai), m_sessao(sessao) {
    m_imgAnimacao = new QLabel(this);
    m_imgAnimacao->setObjectName(QStringLiteral("imgAnimacao"));
    // The areas are in the image's own pixels from the screen's corner: drawn there, never scaled.
    m_imgAnimacao->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // With the Ignored policy, the pixmap's size does not drive the layout; the label takes the
    // space it is given.
    m_imgAnimacao->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    // Mouse tracking delivers MouseMove without a button held; the filter sends these to Aponta.
    m_imgAnimacao->setMouseTracking(true);
    m_imgAnimacao->installEventFilter(this);

    auto* painel = new QWidget(this);
    painel->setObjectName(QStringLiteral("pnBotoes"));
    auto* botoes = new QHBoxLayout(painel);
    botoes->setContentsMargins(4, 2, 4, 2);
    m_btAnterior =
        Botao(painel, "btAnterior", QStyle::SP_MediaSeekBackward, QStringLiteral("Imagem anterior"));
    m_btPausa = Botao(painel, "btPausa", QStyle::SP_MediaPause, QStringLiteral("Pausar"));
    m_btContinua = Botao(painel, "btContinua", QStyle::SP_MediaPlay, QStringLiteral("Continuar"));
    m_btProxima = Botao(painel, "btProxima", QStyle::SP_MediaSeekForward, QStringLiteral("Próxima imagem"));
    botoes->addStretch(1);
    for (QToolButton* botao : {m_btAnterior, m_btPausa, m_btContinua, m_btProxima})
        botoes->addWidget(botao);
    botoes->addStretch(1);
    connect(m_btAnterior, &QToolButton::clicked, this, [this] { Passo(-1); });
    connect(m_btProxima, &QToolButton::clicked, this, [this] { Passo(1); });
    connect(m_btPausa, &QToolButton::clicked, this, &TfrmPropaganda::Pausa);
    connect(m_btContinua, &QToolButton::clicked, this, &TfrmPropaganda::Continua);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_imgAnimacao, 1);
    layout->addWidget(painel);

    // Starts stopped; only CarregaImagem or Continua start it, and only when there are frames.
    m_animacao = new QTimer(this);
    m_animacao->setObjectName(QStringLiteral("tmAnimacao"));
    m_animacao->setInterval(kIntervaloMs);
    connect(m_animacao, &QTimer::timeout, this, &TfrmPropaganda::Avanca);
    // The default opener gives the address to the desktop; fromUserInput also accepts an address
    // written without a scheme.
    m_abreEndereco = [](const QString& endereco) {
        QDesktopServices::openUrl(QUrl::fromUserInput(endereco));
    };
    // With no frames and the timer stopped, Pausa and Continua start disabled.
    AtualizaBotoes();
}

bool TfrmPropaganda::Rodando() const {
    return m_animacao->isActive();
}

// Clears all state first, so each call reloads from scratch. On an exception, the frames read
// before it stay in place and still play.
void TfrmPropaganda::CarregaImagem() {
    m_animacao->stop();
    m_quadros.clear();
    m_nomes.clear();
    m_links.clear();
    m_linkSelecionado = {};
    m_imgAnimacao->clear();
    m_imgAnimacao->unsetCursor();
    try {
        for (const QuadroPropaganda& quadro :
             QuadrosPropaganda(m_sessao.PastaImagens, m_sessao.ExtensaoImagem)) {
            QImage imagem;
            if (!imagem.load(QString::fromStdString(quadro.imagem)))
                continue; // a frame that does not load is left out, and its areas with it
            m_quadros.push_back(QPixmap::fromImage(imagem.convertToFormat(QImage::Format_RGB32)));
            m_nomes.push_back(QString::fromStdString(quadro.nome));
            m_links.push_back(LeLinksPropaganda(quadro.links));
        }
    } catch (const std::exception& erro) {
        ui::MensagemErro(this, QStringLiteral("Falha no carregamento das imagens de fundo: \n") +
                                   QString::fromUtf8(erro.what()));
    }
    // Shows frame 0 even with no frames; the label stays cleared, and the timer is not started.
    MostraQuadro(0);
    if (!m_quadros.empty())
        m_animacao->start();
    AtualizaBotoes();
}

// An index outside the frames is still stored, but the previous pixmap stays on screen.
void TfrmPropaganda::MostraQuadro(int quadro) {
    m_quadro = quadro;
    if (quadro >= 0 && quadro < static_cast<int>(m_quadros.size()))
        m_imgAnimacao->setPixmap(m_quadros[static_cast<std::size_t>(quadro)]);
    AtualizaBotoes();
}

// Wraps to the start: with 3 frames, frame 2 goes to (2 + 1) % 3 = 0.
void TfrmPropaganda::Avanca() {
    if (!m_quadros.empty())
        MostraQuadro((m_quadro + 1) % static_cast<int>(m_quadros.size()));
}

// Works only while paused and inside the range; at frame 0, a step of -1 gives -1 and is refused.
// The pointer has not moved but the areas have, so the selection is checked again.
void TfrmPropaganda::Passo(int passo) {
    const int destino = m_quadro + passo;
    if (Rodando() || destino < 0 || destino >= static_cast<int>(m_quadros.size()))
        return;
    MostraQuadro(destino);
    Aponta(m_imgAnimacao->mapFromGlobal(QCursor::pos()));
}

void TfrmPropaganda::Pausa() {
    m_animacao->stop();
    AtualizaBotoes();
    // Stopping makes areas selectable, so the spot under the pointer is checked at once rather
    // than on the next move.
    Aponta(m_imgAnimacao->mapFromGlobal(QCursor::pos()));
}

void TfrmPropaganda::Continua() {
    if (m_quadros.empty())
        return;
    m_animacao->start();
    // Clears the selection, since Aponta selects nothing while the frames are changing.
    m_linkSelecionado = {};
    m_imgAnimacao->unsetCursor();
    AtualizaBotoes();
}

// Paused on frame 2 of 3: ultimo is 2, so Próxima is disabled and Anterior is enabled.
void TfrmPropaganda::AtualizaBotoes() {
    const bool pausado = !Rodando();
    const int ultimo = static_cast<int>(m_quadros.size()) - 1;
    m_btPausa->setEnabled(Rodando());
    m_btContinua->setEnabled(pausado && !m_quadros.empty());
    m_btAnterior->setEnabled(pausado && m_quadro > 0);
    m_btProxima->setEnabled(pausado && m_quadro < ultimo);
}

// With no frames, m_quadro is outside m_links, so nothing is selected.
void TfrmPropaganda::Aponta(const QPoint& posicao) {
    // While the slideshow runs the frame changes under the pointer: nothing is selected.
    if (Rodando() || m_quadro >= static_cast<int>(m_links.size()))
        m_linkSelecionado = {};
    else
        m_linkSelecionado =
            AreaSobPonteiro(m_links[static_cast<std::size_t>(m_quadro)], posicao.x(), posicao.y());
    if (m_linkSelecionado.Ativa())
        m_imgAnimacao->setCursor(Qt::PointingHandCursor);
    else
        m_imgAnimacao->unsetCursor();
}

// Acts on the copy of the area found by the last Aponta; an area whose condition is empty is
// ignored.
void TfrmPropaganda::Clica() {
    const TCoordenada area = m_linkSelecionado;
    if (area.Tipo == "LINK") {
        m_abreEndereco(QString::fromStdString(area.Valor));
        return;
    }
    const std::string condicao = CondicaoPropaganda(area);
    if (condicao.empty())
        return;
    RegistroTelas::Instancia().Abre(PedidoCatalogoPropaganda{condicao});
}

// A left-button release first checks the point again, then acts and consumes the event; leaving
// the label drops the selection and the hand cursor.
bool TfrmPropaganda::eventFilter(QObject* objeto, QEvent* evento) {
    if (objeto == m_imgAnimacao) {
        if (evento->type() == QEvent::MouseMove) {
            Aponta(static_cast<QMouseEvent*>(evento)->position().toPoint());
        } else if (evento->type() == QEvent::MouseButtonRelease &&
                   static_cast<QMouseEvent*>(evento)->button() == Qt::LeftButton) {
            Aponta(static_cast<QMouseEvent*>(evento)->position().toPoint());
            Clica();
            return true;
        } else if (evento->type() == QEvent::Leave) {
            m_linkSelecionado = {};
            m_imgAnimacao->unsetCursor();
        }
    }
    return TelaEmbutida::eventFilter(objeto, evento);
}

void TfrmPropaganda::keyPressEvent(QKeyEvent* evento) {
    // The keyboard's way through the slideshow: space pauses and continues, the arrows step.
    switch (evento->key()) {
    case Qt::Key_Space:
        // Space toggles between pause and continue according to the timer's current state.
        Rodando() ? Pausa() : Continua();
        return;
    case Qt::Key_Left:
        Passo(-1);
        return;
    case Qt::Key_Right:
        Passo(1);
        return;
    default:
        TelaEmbutida::keyPressEvent(evento);
    }
}

// Focuses whichever of the two buttons AtualizaBotoes can have enabled: Pausa while running,
// Continua while paused.
void TfrmPropaganda::DefineFoco() {
    (Rodando() ? m_btPausa : m_btContinua)->setFocus();
}

} // namespace sisrep
