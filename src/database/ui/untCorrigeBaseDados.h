#pragma once

#include "common/TResultado.h"

#include <QDialog>

class QPushButton;

namespace sisrep {

/// @brief The repair of a damaged DADOS.FRM, shown when the compaction at start fails. The
/// program always ends after it; `Sucesso()` tells the caller to start it again.
class TfrmCorrigeBaseDados : public QDialog {
    Q_OBJECT
public:
    explicit TfrmCorrigeBaseDados(std::string pasta, QWidget* pai = nullptr);

    bool Sucesso() const { return m_resultado.Resultado; }
    const TResultado& Resultado() const { return m_resultado; }

protected:
    void showEvent(QShowEvent* evento) override;
    void reject() override;

private:
    void Termina(TResultado resultado);

    std::string m_pasta;
    TResultado m_resultado;
    QPushButton* m_btFechar;
    bool m_iniciado = false;
    bool m_trabalhando = false;
};

} // namespace sisrep
