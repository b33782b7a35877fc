#pragma once

#include "sync/NotasVersao.h"

#include <QDialog>

class QTextBrowser;

namespace sisrep {

/// @brief The release notes: unread ones at first activation, the last 50 from the run window's
/// "&Histórico". Showing them marks them read.
class TfrmAtualizacoes : public QDialog {
    Q_OBJECT
public:
    TfrmAtualizacoes(const std::vector<NotaVersao>& notas, QWidget* pai = nullptr);

    QString TextoMostrado() const;

private:
    QTextBrowser* m_reAtualizacoes;
};

} // namespace sisrep
