#pragma once

#include <QWidget>

namespace sisrep {

/// @brief The splash shown while the program prepares itself: borderless, centred.
class TfrmApres : public QWidget {
    Q_OBJECT
public:
    explicit TfrmApres(QWidget* pai = nullptr);
};

} // namespace sisrep
