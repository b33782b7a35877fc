#pragma once

#include "sync/AtualizaAplicacao.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

namespace sisrep {

/// @brief "Atualização do sistema": a modal window with an animation while its worker
/// (`TAtualizaAplicacao`, see AtualizaAplicacao) downloads, checks and switches in the new program.
/// It cannot be closed while the worker runs; at the end it says how it went and closes. Whoever
/// opened it restarts the program after a success.
class TfrmAtualizaSistema : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAtualizaSistema(ParametrosAtualizacaoAplicacao parametros, QWidget* pai = nullptr);

    bool Sucesso() const { return m_terminou && m_mensagemErro.empty(); }
    const std::string& MensagemErro() const { return m_mensagemErro; }
    QPushButton* BotaoFechar() const { return m_btFechar; }

protected:
    void showEvent(QShowEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;
    void reject() override;

private:
    void Fim(const ResultadoAtualizacaoAplicacao& resultado);

    ParametrosAtualizacaoAplicacao m_parametros;
    QLabel* m_lbEmail;
    QProgressBar* m_animateProcesso;
    QPushButton* m_btFechar;
    bool m_iniciada = false;
    bool m_terminou = false;
    std::string m_mensagemErro;
};

} // namespace sisrep
