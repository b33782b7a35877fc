/*
 * Builds the foot of the order screen: a row of total lines, a progress frame hidden until a long
 * write, and two rows of action buttons. MostraTotais copies the already formatted lines of a
 * TotaisPedido into the labels, and LimpaTotais restores the empty captions. DefineBotoes enables
 * the buttons from a BotoesPedido, with some flags driving several buttons, and each click is only
 * forwarded as a signal. Gauge returns a Progresso bound to the bar that paints only while the
 * frame is shown, so IniciaProgresso comes before the write and TerminaProgresso after it.
 */
#include "orders/ui/PainelTotaisPedido.h"

#include "orders/RegrasTelaPedido.h"
#include "orders/TotalizaPedido.h"
#include "orders/ui/CamposPedido.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <vector>

namespace sisrep {

using namespace ui::campos;

namespace {

// The repricing runs on the UI thread inside its savepoint: the bar is repainted directly, and
// no event is processed, so no queued field check or click can run in the middle of the write.
class ProgressoBarra : public Progresso {
public:
    explicit ProgressoBarra(QProgressBar* barra) : m_barra(barra) {}
    // Text messages are dropped; only the position reaches the bar.
    void Log(const std::string&) override {}
    void Gauge(long long posicao, long long maximo) override {
        // The range is set on every report, so the maximum may change mid-run; both values are
        // cast to int, and Gauge(30, 120) fills a quarter of the bar.
        m_barra->setRange(0, static_cast<int>(maximo));
        m_barra->setValue(static_cast<int>(posicao));
        // repaint paints at once, unlike update, which would wait for an event loop the write does
        // not return to; a hidden bar is left unpainted.
        if (m_barra->isVisible())
            m_barra->repaint();
    }

private:
    QProgressBar* m_barra;
};

} // namespace

PainelTotaisPedido::PainelTotaisPedido(QWidget* pai) : QWidget(pai) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(3);

    lbItens = Rotulo(this, QString(), "lbItens");
    lbPeso = Rotulo(this, QString(), "lbPeso");
    // These are the same captions LimpaTotais restores, so a new screen looks like a cleared one.
    lbTotal = Rotulo(this, QStringLiteral("Total do Pedido: R$"), "lbTotal");
    lbTotalImposto = Rotulo(this, QStringLiteral("Total do Pedido C/ Imposto: R$"), "lbTotalImposto");
    QFont negrito = lbTotal->font();
    negrito.setBold(true);
    lbTotal->setFont(negrito);
    lbTotalImposto->setFont(negrito);
    auto* totais = new QHBoxLayout;
    totais->addWidget(lbItens);
    totais->addSpacing(16);
    totais->addWidget(lbPeso);
    totais->addStretch(1);
    totais->addWidget(lbTotal);
    totais->addSpacing(16);
    totais->addWidget(lbTotalImposto);
    layout->addLayout(totais);

    pnProgresso = new QFrame(this);
    pnProgresso->setObjectName(QStringLiteral("pnProgresso"));
    auto* progresso = new QHBoxLayout(pnProgresso);
    progresso->setContentsMargins(0, 0, 0, 0);
    progresso->addWidget(Rotulo(pnProgresso, QStringLiteral("Atualizando Pedido:")));
    ggProgresso = new QProgressBar(pnProgresso);
    ggProgresso->setObjectName(QStringLiteral("ggProgresso"));
    progresso->addWidget(ggProgresso, 1);
    pnProgresso->setVisible(false);
    layout->addWidget(pnProgresso);
    // The adapter keeps a raw pointer to the bar, which the progress frame owns and which lives as
    // long as this panel.
    m_progresso = std::make_unique<ProgressoBarra>(ggProgresso);

    btCancelarAlteracao = Botao(this, QStringLiteral("Ca&ncelar Alteração"), "btCancelarAlteracao");
    btSalvar = Botao(this, QStringLiteral("&Salvar Pedido"), "btSalvar");
    btCancelar = Botao(this, QStringLiteral("&Cancelar Pedido"), "btCancelar");
    btExcluir = Botao(this, QStringLiteral("&Excluir Pedido"), "btExcluir");
    btTransmitir = Botao(this, QStringLiteral("&Transmitir Pedido"), "btTransmitir");
    btVisualizar = Botao(this, QStringLiteral("Visua&lizar Pedido"), "btVisualizar");
    btEmail = Botao(this, QStringLiteral("En&viar E-mail"), "btEmail");
    btTotalFornecedor = Botao(this, QStringLiteral("T&otal Fornecedor"), "btTotalFornecedor");
    btEstruturaKit = Botao(this, QStringLiteral("Estrutura Kit"), "btEstruturaKit");
    btImportar = Botao(this, QStringLiteral("&Imp"), "btImportar");
    btFechar = Botao(this, QStringLiteral("&Fechar"), "btFechar");
    // Two rows: the eleven buttons in one would make the screen wider than a 1280-pixel display leaves.
    const std::vector<QPushButton*> linhas[] = {
        {btCancelarAlteracao, btSalvar, btCancelar, btExcluir, btTransmitir, btVisualizar},
        {btEmail, btTotalFornecedor, btEstruturaKit, btImportar}};
    // Declared outside the loop so that it is left pointing at the last row's layout, where Fechar
    // is added afterwards.
    QHBoxLayout* botoes = nullptr;
    for (const auto& linha : linhas) {
        botoes = new QHBoxLayout;
        for (QPushButton* b : linha) {
            // With autoDefault, Enter on a focused button clicks it.
            b->setAutoDefault(true);
            botoes->addWidget(b);
        }
        botoes->addStretch(1);
        layout->addLayout(botoes);
    }
    // Fechar goes after the second row's stretch, at its right end, apart from the other buttons.
    botoes->addWidget(btFechar);
    btImportar->setToolTip(QStringLiteral("Importar itens de um arquivo texto (pedido sem itens)"));

    connect(btCancelarAlteracao, &QPushButton::clicked, this, &PainelTotaisPedido::CancelarAlteracaoPedido);
    connect(btSalvar, &QPushButton::clicked, this, &PainelTotaisPedido::SalvarPedido);
    connect(btCancelar, &QPushButton::clicked, this, &PainelTotaisPedido::CancelarPedido);
    connect(btExcluir, &QPushButton::clicked, this, &PainelTotaisPedido::ExcluirPedido);
    connect(btTransmitir, &QPushButton::clicked, this, &PainelTotaisPedido::TransmitirPedido);
    connect(btVisualizar, &QPushButton::clicked, this, &PainelTotaisPedido::VisualizarPedido);
    connect(btEmail, &QPushButton::clicked, this, &PainelTotaisPedido::EnviarEmailPedido);
    connect(btTotalFornecedor, &QPushButton::clicked, this, &PainelTotaisPedido::TotalFornecedorPedido);
    connect(btFechar, &QPushButton::clicked, this, &PainelTotaisPedido::FecharPedido);
    connect(btEstruturaKit, &QPushButton::clicked, this, &PainelTotaisPedido::EstruturaKitPedida);
    connect(btImportar, &QPushButton::clicked, this, &PainelTotaisPedido::ImportarPedido);
}

PainelTotaisPedido::~PainelTotaisPedido() = default;

void PainelTotaisPedido::MostraTotais(const TotaisPedido& totais) {
    lbTotal->setText(QString::fromStdString(totais.LinhaTotal));
    lbTotalImposto->setText(QString::fromStdString(totais.LinhaTotalImposto));
    lbItens->setText(QString::fromStdString(totais.LinhaItens));
    lbPeso->setText(QString::fromStdString(totais.LinhaPeso));
}

void PainelTotaisPedido::LimpaTotais() {
    lbTotal->setText(QStringLiteral("Total do Pedido: R$"));
    lbTotalImposto->setText(QStringLiteral("Total do Pedido C/ Imposto: R$"));
    lbItens->clear();
    lbPeso->clear();
}

void PainelTotaisPedido::DefineBotoes(const BotoesPedido& b) {
    btCancelarAlteracao->setEnabled(b.CancelarAlteracao);
    btSalvar->setEnabled(b.Salvar);
    // One flag drives several buttons: Visualizar enables Total Fornecedor, Visualizar and E-mail,
    // and Excluir also enables Cancelar and Transmitir.
    btTotalFornecedor->setEnabled(b.Visualizar);
    btVisualizar->setEnabled(b.Visualizar);
    btEmail->setEnabled(b.Visualizar);
    btFechar->setEnabled(b.Fechar);
    btExcluir->setEnabled(b.Excluir);
    btCancelar->setEnabled(b.Excluir);
    btTransmitir->setEnabled(b.Excluir);
    btEstruturaKit->setEnabled(b.EstruturaKit);
    btImportar->setEnabled(b.Importar);
}

void PainelTotaisPedido::IniciaProgresso() {
    // The frame must be visible before the write starts, or ProgressoBarra skips its repaints and
    // the bar stays still.
    pnProgresso->setVisible(true);
}

void PainelTotaisPedido::TerminaProgresso() {
    pnProgresso->setVisible(false);
}

Progresso& PainelTotaisPedido::Gauge() {
    return *m_progresso;
}

} // namespace sisrep
