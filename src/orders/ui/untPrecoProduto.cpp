/*
 * A read-only view of one product's prices: the order's first three discounts appear only as text,
 * and the one input is the cash-tier combo. Each tier change reruns Recalcula, which passes a copy
 * of the discounts with slots 3 to 6 zeroed to CalculaVerificacaoPreco, with no desired price, and
 * shows the result in the table.
 */
#include "orders/ui/untPrecoProduto.h"

#include "common/Formatacao.h"
#include "database/Conexao.h"
#include "orders/ui/QuadroPrecos.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace sisrep {

TfrmPrecoProduto::TfrmPrecoProduto(Conexao& conexao, DadosVerificacaoPreco dados, QWidget* pai)
    : QDialog(pai), m_dados(std::move(dados)), m_faixas(TodosDescontosAVista(conexao)) {
    setObjectName(QStringLiteral("frmPrecoProduto"));
    setWindowTitle(QStringLiteral("D E S C O N T O S    P R O D U T O"));
    const DadosProdutoPedido& p = m_dados.Produto;
    auto* lbProduto = new QLabel(QString::fromStdString(p.CODIGO + " - " + p.DESCRICAO), this);
    QFont negrito = lbProduto->font();
    negrito.setBold(true);
    lbProduto->setFont(negrito);

    std::string descontos;
    // Example: discounts 10, 5 and 0 read "10,0000 + 5,0000 + 0,0000".
    for (std::size_t i = 0; i < 3; ++i)
        descontos += (i ? " + " : "") + FormataBR(m_dados.Descontos[i], 4);
    auto* lbDescontos = new QLabel(QString::fromStdString("Descontos: " + descontos), this);
    lbDescontos->setObjectName(QStringLiteral("lbDescontos"));

    m_cbFaixa = new QComboBox(this);
    m_cbFaixa->setObjectName(QStringLiteral("cbDescontoAVista"));
    // The blank item 0 is "no tier", so index i maps to m_faixas[i - 1].
    m_cbFaixa->addItem(QString());
    for (const DescontoAVista& faixa : m_faixas)
        m_cbFaixa->addItem(QString::fromStdString(faixa.PRAZO + " (" + FormataBR(faixa.DESCONTO, 2) + "%)"));
    connect(m_cbFaixa, &QComboBox::currentIndexChanged, this, &TfrmPrecoProduto::Recalcula);
    auto* linhaFaixa = new QHBoxLayout;
    linhaFaixa->addWidget(lbDescontos);
    linhaFaixa->addSpacing(12);
    linhaFaixa->addWidget(new QLabel(QStringLiteral("À vista:"), this));
    linhaFaixa->addWidget(m_cbFaixa);
    linhaFaixa->addStretch(1);

    m_quadro = new QuadroPrecos(false, this);
    auto* btVoltar = new QPushButton(QStringLiteral("&Voltar"), this);
    btVoltar->setAutoDefault(false);
    connect(btVoltar, &QPushButton::clicked, this, &QDialog::reject);
    auto* rodape = new QHBoxLayout;
    rodape->addStretch(1);
    rodape->addWidget(btVoltar);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lbProduto);
    layout->addLayout(linhaFaixa);
    layout->addWidget(m_quadro);
    layout->addLayout(rodape);
    Recalcula();
    m_cbFaixa->setFocus();
}

void TfrmPrecoProduto::Recalcula() {
    const int faixa = m_cbFaixa->currentIndex();
    const double avista = faixa > 0 ? m_faixas[static_cast<std::size_t>(faixa - 1)].DESCONTO : 0;
    // The zeroing is done on a copy, so m_dados keeps all seven discounts as they were passed in.
    std::array<double, 7> descontos = m_dados.Descontos;
    for (std::size_t i = 3; i < descontos.size(); ++i)
        descontos[i] = 0;
    // The desired price is always 0, since this window has no field for it.
    m_quadro->Mostra(CalculaVerificacaoPreco(m_dados.Produto, m_dados.Contexto, descontos, avista, 0));
}

// Enter is swallowed so it cannot close the window; Esc still rejects through QDialog.
void TfrmPrecoProduto::keyPressEvent(QKeyEvent* evento) {
    if (evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter)
        return;
    QDialog::keyPressEvent(evento);
}

} // namespace sisrep
