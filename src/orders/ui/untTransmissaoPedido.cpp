/*
 * Checks one order and sends it on a worker, then reports the outcome in a modal window. showEvent
 * schedules Transmite once; Transmite runs VerificaTransmissao and reads the connection data on
 * the calling thread, and a refusal closes the window. Otherwise it copies the parameters into the
 * worker, and Fim takes the result. btFechar being enabled is the idle flag that both Transmite
 * and reject check, and Trabalhando switches it. The result goes to the public fields and to the
 * session (UltimoPedidoTransmitido, ServidorPreferido), and AbreTransmissaoPedido returns that
 * session value.
 */
#include "orders/ui/untTransmissaoPedido.h"

#include "orders/TransmissoesPendentes.h"

#include "common/SessaoSistema.h"
#include "common/Sistema.h"
#include "common/ui/AtualizacaoSistema.h"
#include "common/ui/Dialogos.h"
#include "common/ui/TrabalhoSegundoPlano.h"
#include "database/Conexao.h"
#include "orders/TransmissaoPedido.h"
#include "orders/TransmissoesPendentes.h"
#include "server/DadosConexao.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace sisrep {

TfrmTransmissaoPedido::TfrmTransmissaoPedido(Conexao& conexao, TSessaoSistema& sessao, QWidget* pai)
    : QDialog(pai), m_conexao(conexao), m_sessao(sessao) {
    setObjectName(QStringLiteral("frmTransmissaoPedido"));
    setWindowTitle(QStringLiteral("Transmissão de pedido"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    lbStatus = new QLabel(this);
    lbStatus->setObjectName(QStringLiteral("lbStatus"));
    lbStatus->setAlignment(Qt::AlignCenter);
    // The busy indicator stands for the copy-file animation.
    pbAnimacao = new QProgressBar(this);
    pbAnimacao->setObjectName(QStringLiteral("pbAnimacao"));
    // A range of 0 to 0 gives the indeterminate busy bar.
    pbAnimacao->setRange(0, 0);
    pbAnimacao->setTextVisible(false);
    pbAnimacao->hide();
    btTransmitir = new QPushButton(QStringLiteral("&Transmitir Pedido"), this);
    btTransmitir->setObjectName(QStringLiteral("btTransmitir"));
    btFechar = new QPushButton(QStringLiteral("&Fechar"), this);
    btFechar->setObjectName(QStringLiteral("btFechar"));
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(btTransmitir);
    botoes->addWidget(btFechar);
    layout->addWidget(lbStatus);
    layout->addWidget(pbAnimacao);
    layout->addLayout(botoes);
    resize(420, 140);
    connect(btTransmitir, &QPushButton::clicked, this, &TfrmTransmissaoPedido::Transmite);
    connect(btFechar, &QPushButton::clicked, this, &TfrmTransmissaoPedido::reject);
}

void TfrmTransmissaoPedido::showEvent(QShowEvent* evento) {
    QDialog::showEvent(evento);
    // m_iniciada keeps a later show, after the window was hidden, from starting a second
    // transmission.
    if (m_iniciada)
        return;
    m_iniciada = true;
    // Once the window is up, so that it shows while the checks and the worker run.
    QTimer::singleShot(0, this, &TfrmTransmissaoPedido::Transmite);
}

void TfrmTransmissaoPedido::reject() {
    // Esc and the window's close only while "&Fechar" is enabled: never in the middle of a send.
    if (btFechar->isEnabled())
        QDialog::reject();
}

void TfrmTransmissaoPedido::Trabalhando(bool sim) {
    pbAnimacao->setVisible(sim);
    btTransmitir->setEnabled(!sim);
    btFechar->setEnabled(!sim);
}

void TfrmTransmissaoPedido::Transmite() {
    // A disabled "&Fechar" means a send is running; returning here keeps a second worker from
    // starting.
    if (!btFechar->isEnabled())
        return;
    std::optional<RecusaTransmissao> recusa;
    DadosConexao dados;
    try {
        recusa = VerificaTransmissao(m_conexao, Pedido, m_sessao.PastaSistema);
        if (!recusa)
            dados = LeDadosConexao(m_sessao.PastaSistema);
    } catch (const std::exception& erro) {
        // Any exception from the checks or from reading the connection data becomes a refusal,
        // with an empty label and the exception text as the message.
        recusa = RecusaTransmissao{{}, erro.what()};
    }
    if (recusa) {
        lbStatus->setText(QString::fromStdString(recusa->Rotulo));
        ui::MensagemErro(this, QString::fromStdString(recusa->Mensagem));
        // The base reject is called directly, so closing does not depend on the override's check.
        QDialog::reject();
        return;
    }
    ParametrosTransmissao p;
    p.caminhoBanco = m_conexao.Caminho();
    p.dados = dados;
    p.sessao = m_sessao;
    p.idPedido = Pedido;
    p.tipo = Tipo;
    lbStatus->setText(QStringLiteral("Transmitindo pedido..."));
    Trabalhando(true);
    // p is captured by value, so the worker reads its own copy of the session and connection data.
    ui::ExecutaEmSegundoPlano<ResultadoTransmissao>(
        this, [p] { return TransmitePedido(p); }, [this](ResultadoTransmissao r) { Fim(std::move(r)); });
}

void TfrmTransmissaoPedido::Fim(ResultadoTransmissao r) {
    Trabalhando(false);
    // The worker's connection waited in vain: this one tries the number once more.
    if (r.NumeroPendente) {
        GravaTransmissoesPendentes(m_conexao, m_sessao.PastaSistema);
        r.NumeroPendente = TransmissaoPendenteDoPedido(m_sessao.PastaSistema, Pedido).has_value();
    }
    ConectouServidor = r.ConectouServidor;
    TransmitiuPedido = r.TransmitiuPedido;
    MensagemErro = r.MensagemErro;
    // Overwritten on every outcome, with r.Numero even when nothing was transmitted.
    m_sessao.UltimoPedidoTransmitido = r.Numero;
    // Only a positive server number replaces the preferred one; 0 keeps the session's value.
    if (r.ServidorPreferido > 0)
        m_sessao.ServidorPreferido = r.ServidorPreferido;
    const DesfechoTransmissao d = InterpretaTransmissao(r);
    lbStatus->setText(QString::fromStdString(d.Rotulo));
    const QString mensagem = QString::fromStdString(d.Mensagem);
    if (d.AtualizacaoDisponivel) {
        m_atualizacaoOferecida = true;
        ui::MensagemInformacao(this, mensagem);
        ui::AbreAtualizacaoSistema();
    } else if (d.Erro) {
        ui::MensagemErro(this, mensagem);
    } else {
        ui::MensagemInformacao(this, mensagem);
    }
    // The base reject is used, since the override would refuse when "&Fechar" is disabled.
    if (d.Sucesso)
        accept();
    else
        QDialog::reject();
}

std::int64_t AbreTransmissaoPedido(QWidget* pai, Conexao& conexao, TSessaoSistema& sessao,
                                   std::int64_t pedido) {
    // Cleared first, so the early return and any refused or failed transmission return 0 and not
    // the number of an earlier order.
    sessao.UltimoPedidoTransmitido = 0;
    if (!ConectadoInternet()) {
        ui::MensagemErro(pai, QString::fromUtf8(kInternetParaTransmissao));
        return 0;
    }
    TfrmTransmissaoPedido janela(conexao, sessao, pai);
    janela.Pedido = pedido;
    janela.Tipo = kTipoEnvioPedido;
    // Centred on the top-level window of pai; without a parent, Qt places the window.
    if (pai) {
        const QRect area = pai->window()->geometry();
        janela.move(area.center() - QPoint(janela.width() / 2, janela.height() / 2));
    }
    // Blocks until Fim or "&Fechar" closes the window; the number is then read back from the
    // session.
    janela.exec();
    return sessao.UltimoPedidoTransmitido;
}

} // namespace sisrep
