/*
 * Shows a report in a modal dialog built around `QPrintPreviewWidget`. The widget asks for drawing
 * through `paintRequested`, which is answered by running `MotorRelatorio` on its printer. One
 * `QPrinter` carrying the definition's page layout serves both the preview and the Print dialog.
 * The toolbar prints, exports, closes, moves between pages and zooms; the page label refreshes on
 * `previewChanged`, scrolling and navigation. Export runs a file dialog and passes the chosen file
 * and format to `ExportaRelatorio`, and window geometry is restored and saved under a fixed key.
 */
#include "reports/PreVisualizacaoRelatorio.h"

#include "common/Erro.h"
#include "common/SessaoSistema.h"
#include "common/ui/Dialogos.h"
#include "common/ui/MemoriaJanela.h"
#include "reports/MotorRelatorio.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace sisrep {

namespace {

// Key under which the window geometry is stored and restored.
constexpr const char* kNomeJanela = "PREVISUALIZACAO_RELATORIO";

// `Exporta` builds its filter list in this order and turns a filter's position back into a format
// by indexing this array, so both must stay aligned. The first entry is the default.
constexpr FormatoExportacao kFormatos[] = {FormatoExportacao::Pdf, FormatoExportacao::Html,
                                           FormatoExportacao::Rtf, FormatoExportacao::Xlsx};

// Characters a file name cannot carry on the systems the files travel to.
QString NomeSeguro(QString nome) {
    // Each forbidden character becomes '-', then the name is trimmed, and an empty result falls
    // back to "Relatorio". Example: "Vendas 01/02" becomes "Vendas 01-02".
    static const QString proibidos = QStringLiteral("/\\:*?\"<>|");
    for (QChar& c : nome)
        if (proibidos.contains(c))
            c = QLatin1Char('-');
    nome = nome.trimmed();
    return nome.isEmpty() ? QStringLiteral("Relatorio") : nome;
}

} // namespace

PreVisualizacaoRelatorio::PreVisualizacaoRelatorio(DefinicaoRelatorio definicao, QWidget* pai)
    : QDialog(pai), m_definicao(std::move(definicao)), m_impressora(QPrinter::HighResolution) {
    // Fixing the moment once keeps every redraw and export showing the same date/time. Validation
    // then throws `ErroSisrep` before any widget exists; `MostraRelatorio` catches that.
    if (!m_definicao.dataHora.isValid())
        m_definicao.dataHora = m_definicao.MomentoImpressao();
    m_definicao.Valida();
    // Exports go to the installation's PDF folder unless the caller names another.
    m_pasta = QString::fromStdString(SessaoSistema().PastaPdf);

    setWindowTitle(m_definicao.titulo.isEmpty() ? QStringLiteral("Visualização do relatório")
                                                : m_definicao.titulo);
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinMaxButtonsHint);
    setModal(true);

    // The printer is configured before the preview widget is built, so the first preview already
    // uses the report's layout.
    m_impressora.setPageLayout(m_definicao.LayoutPagina());
    m_impressora.setDocName(m_definicao.NomeDocumento());
    m_impressora.setCreator(m_definicao.criador);

    m_visualizacao = new QPrintPreviewWidget(&m_impressora, this);
    m_visualizacao->setZoomMode(QPrintPreviewWidget::FitToWidth);
    connect(m_visualizacao, &QPrintPreviewWidget::paintRequested, this, &PreVisualizacaoRelatorio::Desenha);
    connect(m_visualizacao, &QPrintPreviewWidget::previewChanged, this,
            &PreVisualizacaoRelatorio::AtualizaPagina);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    CriaAcoes();
    layout->addWidget(m_visualizacao, 1);
    // Scrolling with the mouse or the arrow keys also changes the page shown.
    for (const QScrollBar* barra : m_visualizacao->findChildren<QScrollBar*>())
        connect(barra, &QScrollBar::valueChanged, this, &PreVisualizacaoRelatorio::AtualizaPagina);
    m_situacao = new QLabel(this);
    m_situacao->setObjectName(QStringLiteral("lbSituacao"));
    m_situacao->setContentsMargins(6, 3, 6, 3);
    layout->addWidget(m_situacao);

    // The window fits the screen it opens on (a 1366 × 768 notebook included), centred, unless it
    // was left somewhere else the last time.
    bool restaurada = false;
    // Any exception while restoring is treated as "not restored" and falls back to the computed
    // size.
    try {
        restaurada = ui::RestauraGeometria(this, SessaoSistema().PastaSistema, kNomeJanela);
    } catch (const std::exception&) {
        restaurada = false;
    }
    if (!restaurada) {
        if (const QScreen* tela = QGuiApplication::primaryScreen()) {
            const QRect area = tela->availableGeometry();
            // Width is the larger of 4/5 of the screen and the layout's preferred width capped at
            // the screen; height is 9/10. Example: screen 1366 wide with a hint of 1200 gives
            // max(1092, 1200) = 1200.
            const int largura =
                std::max(area.width() * 4 / 5, std::min(area.width(), layout->sizeHint().width()));
            QRect janela(0, 0, largura, area.height() * 9 / 10);
            janela.moveCenter(area.center());
            setGeometry(janela);
        }
    }
}

// `done` runs for accept and reject alike, so the geometry is saved however the dialog closes.
void PreVisualizacaoRelatorio::done(int resultado) {
    try {
        ui::GuardaGeometria(this, SessaoSistema().PastaSistema, kNomeJanela);
    } catch (const std::exception&) {
        // The size of a window is a convenience: a settings file that cannot be written costs nothing else.
    }
    QDialog::done(resultado);
}

PreVisualizacaoRelatorio::~PreVisualizacaoRelatorio() = default;

// The toolbar is added to the layout before the preview widget, which places it above the preview.
void PreVisualizacaoRelatorio::CriaAcoes() {
    auto* barra = new QToolBar(this);
    barra->setObjectName(QStringLiteral("barraPrevia"));
    // Navigation and zoom are icons with their names in the tooltips; only the three actions people
    // look for by name carry text, so the bar fits a small screen and "Fechar" never hides behind ».
    barra->setToolButtonStyle(Qt::ToolButtonIconOnly);
    layout()->addWidget(barra);
    // Must wrap an action already added to the bar, since `widgetForAction` finds the button only
    // then.
    const auto comTexto = [barra](QAction* a) {
        if (auto* botao = qobject_cast<QToolButton*>(barra->widgetForAction(a)))
            botao->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        return a;
    };

    // The tooltip drops the '&' mnemonic marker and appends the shortcut in the platform's native
    // text.
    auto acao = [&](const QString& texto, QStyle::StandardPixmap icone, const QKeySequence& atalho,
                    auto&& executa) {
        QAction* a = barra->addAction(style()->standardIcon(icone), texto);
        a->setShortcut(atalho);
        a->setToolTip(texto.isEmpty() ? QString()
                                      : QString(texto).remove(QLatin1Char('&')) + QStringLiteral(" (") +
                                            atalho.toString(QKeySequence::NativeText) + QLatin1Char(')'));
        connect(a, &QAction::triggered, this, executa);
        return a;
    };
    comTexto(acao(QStringLiteral("&Imprimir..."), QStyle::SP_FileDialogDetailedView, QKeySequence::Print,
                  &PreVisualizacaoRelatorio::Imprime))
        ->setObjectName(QStringLiteral("acaoImprimir"));
    comTexto(acao(QStringLiteral("&Exportar..."), QStyle::SP_DialogSaveButton, QKeySequence::Save,
                  &PreVisualizacaoRelatorio::Exporta))
        ->setObjectName(QStringLiteral("acaoExportar"));
    // Beside the other two, where a narrow window cannot push it out of the bar.
    comTexto(acao(QStringLiteral("&Fechar"), QStyle::SP_DialogCloseButton, QKeySequence(Qt::Key_Escape),
                  &PreVisualizacaoRelatorio::reject))
        ->setObjectName(QStringLiteral("acaoFechar"));
    barra->addSeparator();
    // Wraps a function that maps (current page, page count) to the target page. The label is
    // refreshed directly after the move. Pages count from 1, so "previous" stops at 1 and "next"
    // at the total.
    auto vaiPara = [this](auto pagina) {
        return [this, pagina] {
            m_visualizacao->setCurrentPage(
                pagina(m_visualizacao->currentPage(), m_visualizacao->pageCount()));
            AtualizaPagina();
        };
    };
    acao(QStringLiteral("Primeira página"), QStyle::SP_MediaSkipBackward,
         QKeySequence(Qt::CTRL | Qt::Key_Home), vaiPara([](int, int) { return 1; }));
    acao(QStringLiteral("Página anterior"), QStyle::SP_ArrowLeft, QKeySequence(Qt::Key_PageUp),
         vaiPara([](int atual, int) { return std::max(1, atual - 1); }));
    acao(QStringLiteral("Próxima página"), QStyle::SP_ArrowRight, QKeySequence(Qt::Key_PageDown),
         vaiPara([](int atual, int total) { return std::min(total, atual + 1); }));
    acao(QStringLiteral("Última página"), QStyle::SP_MediaSkipForward, QKeySequence(Qt::CTRL | Qt::Key_End),
         vaiPara([](int, int total) { return total; }));
    m_pagina = new QLabel(this);
    m_pagina->setObjectName(QStringLiteral("lbPagina"));
    m_pagina->setContentsMargins(8, 0, 8, 0);
    barra->addWidget(m_pagina);
    barra->addSeparator();
    acao(QStringLiteral("Aumentar zoom"), QStyle::SP_ArrowUp, QKeySequence::ZoomIn,
         [this] { m_visualizacao->zoomIn(); });
    acao(QStringLiteral("Diminuir zoom"), QStyle::SP_ArrowDown, QKeySequence::ZoomOut,
         [this] { m_visualizacao->zoomOut(); });
    acao(QStringLiteral("Ajustar à largura"), QStyle::SP_TitleBarMaxButton,
         QKeySequence(Qt::CTRL | Qt::Key_L), [this] { m_visualizacao->fitToWidth(); });
    acao(QStringLiteral("Página inteira"), QStyle::SP_TitleBarNormalButton,
         QKeySequence(Qt::CTRL | Qt::Key_K), [this] { m_visualizacao->fitInView(); });
}

// Runs while the preview is repainting, so errors are deferred through a zero-delay timer. Several
// failures before it fires queue several timers, but only the first to run shows a message (with
// the latest text), because it clears the stored error.
void PreVisualizacaoRelatorio::Desenha(QPrinter* impressora) {
    // paintRequested comes from Qt's event loop: an exception must not cross it.
    try {
        MotorRelatorio(m_definicao).Desenha(*impressora);
    } catch (const std::exception& erro) {
        m_erroDesenho = QString::fromStdString(erro.what());
        QTimer::singleShot(0, this, [this] {
            if (m_erroDesenho.isEmpty())
                return;
            const QString texto = QStringLiteral("Erro na visualização do relatório: ") + m_erroDesenho;
            m_erroDesenho.clear();
            ui::MensagemErro(this, texto);
        });
    }
}

void PreVisualizacaoRelatorio::AtualizaPagina() {
    // Returns without effect until the page label has been created.
    if (!m_pagina)
        return;
    m_pagina->setText(QStringLiteral("Página %1 de %2").arg(PaginaAtual()).arg(Paginas()));
}

int PreVisualizacaoRelatorio::Paginas() const {
    return m_visualizacao->pageCount();
}

int PreVisualizacaoRelatorio::PaginaAtual() const {
    return m_visualizacao->currentPage();
}

void PreVisualizacaoRelatorio::ExportaPara(const QString& arquivo, FormatoExportacao formato) const {
    ExportaRelatorio(m_definicao, arquivo, formato);
}

// The dialog edits the shared printer. `print()` repaints through `Desenha` with the chosen paper,
// and the preview is then redrawn for the printer's new settings.
void PreVisualizacaoRelatorio::Imprime() {
    QPrintDialog dialogo(&m_impressora, this);
    dialogo.setWindowTitle(QStringLiteral("Imprimir"));
    if (dialogo.exec() != QDialog::Accepted)
        return;
    m_visualizacao->print();
    m_visualizacao->updatePreview();
}

void PreVisualizacaoRelatorio::Exporta() {
    QStringList filtros;
    for (const FormatoExportacao formato : kFormatos)
        filtros << FiltroExportacao(formato);
    // A folder that does not exist yet would send the dialog to the process's working folder.
    if (!m_pasta.isEmpty())
        QDir().mkpath(m_pasta);
    QFileDialog dialogo(this, QStringLiteral("Exportar relatório"),
                        m_pasta.isEmpty() ? QDir::homePath() : m_pasta);
    dialogo.setObjectName(QStringLiteral("dialogoExportar"));
    dialogo.setOption(QFileDialog::DontUseNativeDialog);
    dialogo.setAcceptMode(QFileDialog::AcceptSave);
    dialogo.setNameFilters(filtros);
    dialogo.selectNameFilter(filtros.front());
    dialogo.setDefaultSuffix(ExtensaoExportacao(FormatoExportacao::Pdf));
    // The suggested name comes from `nomeArquivo`, or the title when that is empty, and is passed
    // through `NomeSeguro`.
    const QString nome =
        NomeSeguro(m_definicao.nomeArquivo.isEmpty() ? m_definicao.titulo : m_definicao.nomeArquivo);
    dialogo.selectFile(nome + QStringLiteral(".pdf"));
    // Switching filters swaps both the default suffix and the suggested name's extension. An
    // unknown filter clamps to index 0 (PDF).
    connect(&dialogo, &QFileDialog::filterSelected, &dialogo,
            [&dialogo, filtros, nome](const QString& filtro) {
                const auto indice = static_cast<std::size_t>(std::max<qsizetype>(0, filtros.indexOf(filtro)));
                const QString extensao = ExtensaoExportacao(kFormatos[indice]);
                dialogo.setDefaultSuffix(extensao);
                dialogo.selectFile(nome + QLatin1Char('.') + extensao);
            });
    if (dialogo.exec() != QDialog::Accepted || dialogo.selectedFiles().isEmpty())
        return;

    const QString arquivo = dialogo.selectedFiles().front();
    // Same clamp: a filter not in the list maps to the first format.
    const auto indice =
        static_cast<std::size_t>(std::max<qsizetype>(0, filtros.indexOf(dialogo.selectedNameFilter())));
    // A typed extension wins over the filter left selected.
    const FormatoExportacao formato = FormatoPorExtensao(arquivo).value_or(kFormatos[indice]);
    // Later exports from this dialog open in the folder just used.
    m_pasta = QFileInfo(arquivo).absolutePath();
    try {
        // The wait cursor is restored on both the success and the error path.
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        ExportaPara(arquivo, formato);
        QGuiApplication::restoreOverrideCursor();
        m_situacao->setText(QStringLiteral("Relatório exportado para ") + QDir::toNativeSeparators(arquivo));
    } catch (const std::exception& erro) {
        QGuiApplication::restoreOverrideCursor();
        ui::MensagemErro(this, QStringLiteral("Erro na exportação do relatório: ") +
                                   QString::fromStdString(erro.what()));
    }
}

// Only `ErroSisrep` is caught here, which covers the validation done by the dialog's constructor.
// A non-empty folder overrides where exports open.
void MostraRelatorio(DefinicaoRelatorio definicao, QWidget* pai, const QString& pastaExportacao) {
    try {
        PreVisualizacaoRelatorio visualizacao(std::move(definicao), pai);
        if (!pastaExportacao.isEmpty())
            visualizacao.DefinePastaExportacao(pastaExportacao);
        visualizacao.exec();
    } catch (const ErroSisrep& erro) {
        ui::MensagemErro(pai, QStringLiteral("Erro na visualização do relatório: ") +
                                  QString::fromStdString(erro.what()));
    }
}

} // namespace sisrep
