#pragma once

#include <QDialog>

#include <cstdint>
#include <string>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace sisrep {

class Conexao;
struct ResultadoSmtp;
struct TSessaoSistema;

/// @brief "Envio de E-mail": the recipients, the attached PDF and "En&viar E-mail", which sends the
/// message on a worker with its own connection. Whatever the outcome, the window closes once it is
/// known; while the message is on its way the buttons and the recipient are disabled and Esc does
/// nothing. Only an order document (`Pedido` above 0) records the e-mail on the order.
class TfrmEnvioEmail : public QDialog {
    Q_OBJECT
public:
    TfrmEnvioEmail(Conexao& conexao, const TSessaoSistema& sessao, QWidget* pai = nullptr);

    std::string Assunto;
    /// HTML body.
    std::string Mensagem;
    std::string MensagemErro;
    bool EnviouEmail = false;
    /// The SMTP session was opened (and protected and authenticated when asked).
    bool ConectouFtp = false;
    /// Local order number; 0 for a list.
    std::int64_t Pedido = 0;
    /// Copy to the customer's seller in a customer edition of the program.
    std::string EmailVendedorCliente;

    QLineEdit* edAnexo = nullptr;
    QLineEdit* edEmail = nullptr;
    QLabel* lbEmail = nullptr;
    QProgressBar* pbAnimacao = nullptr;
    QPushButton* btEmail = nullptr;
    QPushButton* btFechar = nullptr;

public slots:
    void EnviaEmail();
    void reject() override;

private:
    void FimEnvioEmail(const ResultadoSmtp& resultado);
    void Trabalhando(bool sim);

    Conexao& m_conexao;
    const TSessaoSistema& m_sessao;
};

/// Shows the e-mail window modally, centred on `pai`, with the subject and body of the document:
/// `tipoDocumento` 1 quotation, 2 complement, anything else an order; `numero` 0 is a list. Without
/// an Internet connection only the error is shown. True when the server accepted the message.
bool AbreEnvioEmail(QWidget* pai, Conexao& conexao, const TSessaoSistema& sessao,
                    const std::string& destinatario, const std::string& anexo, const std::string& nomeCliente,
                    int tipoDocumento, const std::string& assinatura, std::int64_t numero,
                    const std::string& emailVendedorCliente = {});

} // namespace sisrep
