#pragma once

#include "common/SessaoSistema.h"
#include "server/DadosConexao.h"

#include <QDialog>

#include <functional>
#include <string>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace sisrep {

class Conexao;

/// @brief The login window: the stored user works offline; otherwise the server checks the
/// login on a worker while the window waits with its controls disabled.
class TfrmAcesso : public QDialog {
    Q_OBJECT
public:
    /// `local` is the UI thread's connection; the worker opens its own on the same file.
    TfrmAcesso(Conexao& local, DadosConexao dados, TSessaoSistema& sessao, QWidget* pai = nullptr);

    /// True when the server announced another version and the window closed to offer the update.
    bool AtualizacaoOferecida() const { return m_atualizacaoOferecida; }
    /// The operating system's Internet check (tests replace it).
    void DefineVerificaConexao(std::function<bool()> conectado) { m_conectado = std::move(conectado); }

    QLineEdit* CampoLogin() const { return m_edLogin; }
    QLineEdit* CampoSenha() const { return m_edSenha; }
    QPushButton* BotaoAcessar() const { return m_btLogin; }

protected:
    void showEvent(QShowEvent* evento) override;
    void reject() override;

private:
    void Acessa();
    void Habilita(bool habilitado);
    void Termina(const TSessaoSistema& resultado);

    Conexao& m_local;
    DadosConexao m_dados;
    TSessaoSistema& m_sessao;
    std::function<bool()> m_conectado;
    QLineEdit* m_edLogin;
    QLineEdit* m_edSenha;
    QPushButton* m_btLogin;
    QPushButton* m_btFechar;
    QLabel* m_lbAguarde;
    QProgressBar* m_animacao;
    bool m_mostrada = false;
    bool m_atualizacaoOferecida = false;
};

} // namespace sisrep
