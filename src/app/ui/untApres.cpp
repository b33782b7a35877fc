/*
 * Builds a borderless splash widget with a vertical gradient background and two bold white labels,
 * a title and a brand name, centred between equal stretches. The widget is sized 460 by 220 and
 * centred on the primary screen.
 */
#include "app/ui/untApres.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace sisrep {

TfrmApres::TfrmApres(QWidget* pai) : QWidget(pai, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setWindowTitle(QStringLiteral("Tavrix Technology"));
    setObjectName(QStringLiteral("frmApres"));
    setStyleSheet(QStringLiteral("#frmApres { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, "
                                 "stop:0 #1f3a60, stop:1 #466ea0); } QLabel { color: white; }"));
    auto* titulo = new QLabel(QStringLiteral("Sistema de Representantes"), this);
    QFont fonte = titulo->font();
    fonte.setBold(true);
    fonte.setPixelSize(24);
    titulo->setFont(fonte);
    auto* marca = new QLabel(QStringLiteral("Tavrix Technology"), this);
    QFont fonteMarca = marca->font();
    fonteMarca.setBold(true);
    marca->setFont(fonteMarca);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(40, 40, 40, 30);
    layout->addStretch(1);
    layout->addWidget(titulo, 0, Qt::AlignCenter);
    layout->addWidget(marca, 0, Qt::AlignCenter);
    layout->addStretch(1);
    resize(460, 220);
    // primaryScreen() can return null, and then the widget stays wherever it was first placed.
    // Otherwise its centre is moved onto the centre of the available area. For example, a
    // 1920×1040 area has its centre at (959,519); minus (229,109) this puts the top-left corner at
    // (730,410).
    if (const QScreen* tela = QGuiApplication::primaryScreen())
        move(tela->availableGeometry().center() - rect().center());
}

} // namespace sisrep
