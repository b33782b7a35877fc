#pragma once

#include "agenda/Agenda.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QToolButton;
class QWidget;

namespace sisrep {

class Conexao;
struct PedidoNovoAgendamento;

/// @brief The appointment editor: a new visit (date, customer, message) or, for an open one, its
/// message, date and reply; saved on the server by a worker.
class TfrmNovoAgendamento : public QDialog {
    Q_OBJECT
public:
    TfrmNovoAgendamento(Conexao& conexao, TSessaoSistema& sessao, QWidget* pai = nullptr);

    /// Fills the editor with an appointment to edit (its customer can no longer change).
    void Edita(const Agendamento& agendamento);
    /// The customer of a new visit.
    void DefineCliente(const QString& codigo);
    /// "&Incluir" / "&Alterar".
    void Grava();
    bool Gravando() const { return m_gravando; }

    bool IsEditing = false;
    std::int64_t iID = 0;
    int iHeightRef = 0;
    bool IsServerConnected = false;
    bool IsSuccess = false;
    std::string MensagemErro;

    QLabel* lbTitulo = nullptr;
    QLineEdit* meDataAgenda = nullptr;
    QToolButton* sbPesqData = nullptr;
    QLineEdit* edCodCliente = nullptr;
    QToolButton* sbPesqCli = nullptr;
    QLineEdit* edNomeCliente = nullptr;
    QPlainTextEdit* mMensagem = nullptr;
    QLabel* lbMensagem = nullptr;
    QWidget* pnRetorno = nullptr;
    QPlainTextEdit* mRetorno = nullptr;
    QLabel* lbRetorno = nullptr;
    QPushButton* btIncluir = nullptr;
    QPushButton* btFechar = nullptr;
    QProgressBar* pbAnimacao = nullptr;

protected:
    void reject() override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void AtualizaContadores();
    void ConfereData();
    void ProcuraCliente();
    void Fim(ResultadoGravacaoAgenda resultado);

    Conexao& m_conexao;
    TSessaoSistema& m_sessao;
    std::string m_dataOriginal;
    bool m_gravando = false;
};

/// The editor for a new visit of the customer in the request, modal over `pai`.
void AbreNovoAgendamento(QWidget* pai, Conexao& conexao, TSessaoSistema& sessao,
                         const PedidoNovoAgendamento& pedido);

} // namespace sisrep
