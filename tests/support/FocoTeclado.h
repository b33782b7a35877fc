#pragma once

#include "app/ui/untPrincipal.h"

#include <QApplication>
#include <QTest>

namespace sisrep::test {

/// The widget with the keyboard, as a representative would find it: in the modal window on top when
/// there is one (activated first, as a window manager would), else in the main window, activated again
/// after a modal window closed (the offscreen platform has no window manager to do it).
inline QWidget* Foco() {
    if (QWidget* modal = QApplication::activeModalWidget()) {
        if (!modal->isActiveWindow())
            modal->activateWindow();
        [[maybe_unused]] const bool ativa =
            QTest::qWaitFor([modal] { return modal->isActiveWindow(); }, 2000);
        return modal->focusWidget();
    }
    if (!QApplication::focusWidget())
        for (QWidget* janela : QApplication::topLevelWidgets())
            if (qobject_cast<TfrmPrincipal*>(janela) && janela->isVisible())
                janela->activateWindow();
    [[maybe_unused]] const bool pronto =
        QTest::qWaitFor([] { return QApplication::focusWidget() != nullptr; }, 2000);
    return QApplication::focusWidget();
}

} // namespace sisrep::test
