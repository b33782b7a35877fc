#pragma once

#include <QDialog>

#include <functional>
#include <string>

class QCheckBox;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace sisrep {

class Conexao;
class Progresso;

/// How a run ended, as the window needs it.
struct DesfechoAtualizacao {
    bool sucesso = false;
    /// The worker erased this installation's data by the server's order: the program ends.
    bool dadosApagados = false;
    /// The version the server announced ("" when the check did not get that far).
    std::string versaoAnunciada;
    /// The server ordered the erase ("T"): the program ends even when the worker's erase failed,
    /// after the window tries it once more.
    bool ordemApagar = false;
};

/// @brief The synchronisation window over the main window's central panel: live log and gauge
/// from the worker, "Atualização Geral", the hidden "Baixar todos arquivos de imagens" (F8), and
/// the closing rules of a run that had to happen before the program can be used.
class TfrmAtualizaTabelasSistema : public QDialog {
    Q_OBJECT
public:
    /// The run itself, on the worker thread: log and gauge through the progress, `geral` forces the
    /// full product load.
    using Execucao = std::function<DesfechoAtualizacao(Progresso& progresso, bool geral)>;

    TfrmAtualizaTabelasSistema(Conexao& conexao, Execucao execucao, bool iniciaAutomatico,
                               QWidget* pai = nullptr);

    /// The program must end: the run was required and did not happen, or the data were erased.
    bool EncerrarPrograma() const { return m_encerrar; }
    /// A run succeeded; `BaixarTodasImagens` tells what the image refresh after it should fetch.
    bool Sucesso() const { return m_sucesso; }
    bool BaixarTodasImagens() const;
    /// The operating system's Internet check (tests replace it).
    void DefineVerificaConexao(std::function<bool()> conectado) { m_conectado = std::move(conectado); }

    QPlainTextEdit* Log() const { return m_mMensagem; }
    QPushButton* BotaoAtualizar() const { return m_btAtualizar; }
    QPushButton* BotaoFechar() const { return m_btFechar; }
    QCheckBox* OpcaoArquivos() const { return m_cbArquivos; }

protected:
    void showEvent(QShowEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void reject() override;
    void closeEvent(QCloseEvent* evento) override;

private:
    void Atualiza();
    void FimAtualizacao(const DesfechoAtualizacao& desfecho);
    void Historico();
    void Fecha();
    void Trabalhando(bool trabalhando);
    bool Trabalhando() const;

    Conexao& m_conexao;
    Execucao m_execucao;
    bool m_iniciaAutomatico;
    std::function<bool()> m_conectado;
    QProgressBar* m_gauge;
    QProgressBar* m_animacao;
    QPlainTextEdit* m_mMensagem;
    QCheckBox* m_cbGeral;
    QCheckBox* m_cbArquivos;
    QPushButton* m_btAtualizar;
    QPushButton* m_btHistorico;
    QPushButton* m_btFechar;
    bool m_mostrada = false;
    bool m_encerrar = false;
    bool m_sucesso = false;
    // The close box was used during a required run: the program ends when the run does.
    bool m_encerrarAoFim = false;
};

} // namespace sisrep
