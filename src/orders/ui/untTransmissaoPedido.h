#pragma once

#include <QDialog>

#include <cstdint>
#include <string>

class QLabel;
class QProgressBar;
class QPushButton;

namespace sisrep {

class Conexao;
struct TSessaoSistema;
struct ResultadoTransmissao;

/// @brief "Transmissão de pedido": sends one local order to the distributor on a worker with its own
/// connections, and shows how it ended. It starts by itself when shown; "&Transmitir Pedido" starts it
/// again. Modal: while it works both buttons are disabled and Esc does nothing.
class TfrmTransmissaoPedido : public QDialog {
    Q_OBJECT
public:
    TfrmTransmissaoPedido(Conexao& conexao, TSessaoSistema& sessao, QWidget* pai = nullptr);

    std::int64_t Pedido = 0;
    std::string Tipo = "MR";
    bool ConectouServidor = false;
    bool TransmitiuPedido = false;
    std::string MensagemErro;
    /// The server announced another program version (the offer was shown).
    bool AtualizacaoOferecida() const { return m_atualizacaoOferecida; }

    QLabel* lbStatus = nullptr;
    QProgressBar* pbAnimacao = nullptr;
    QPushButton* btTransmitir = nullptr;
    QPushButton* btFechar = nullptr;

public slots:
    void Transmite();
    void reject() override;

protected:
    void showEvent(QShowEvent* evento) override;

private:
    void Fim(ResultadoTransmissao resultado);
    void Trabalhando(bool sim);

    Conexao& m_conexao;
    TSessaoSistema& m_sessao;
    bool m_iniciada = false;
    bool m_atualizacaoOferecida = false;
};

/// Opens the transmission of order `pedido` centred on `pai`, as the order screens do: without an
/// Internet connection only the error is shown. Returns `SessaoSistema.UltimoPedidoTransmitido`
/// (the distributor's number, 0 when nothing was transmitted).
std::int64_t AbreTransmissaoPedido(QWidget* pai, Conexao& conexao, TSessaoSistema& sessao,
                                   std::int64_t pedido);

} // namespace sisrep
