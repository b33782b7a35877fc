/*
 * Puts the order entry screen into a modal dialog with no margins and sets it to close after the
 * order is cancelled or deleted. The screen's Fechou signal accepts the dialog. Every reject,
 * whether from Esc, the close box or a button, first asks the screen to close.
 */
#include "orders/ui/untCadastroPedidosConsulta.h"

#include "common/ui/Dialogos.h"
#include "orders/ui/untCadastroPedidos.h"

#include <QVBoxLayout>

namespace sisrep {

TfrmCadastroPedidosConsulta::TfrmCadastroPedidosConsulta(Conexao& conexao, TSessaoSistema& sessao,
                                                         QWidget* pai)
    : QDialog(pai) {
    setObjectName(QStringLiteral("TfrmCadastroPedidosConsulta"));
    setWindowTitle(QStringLiteral("Pedido"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    tela = new TfrmCadastroPedidos(conexao, sessao, this);
    tela->DefineFechaAposAlterarSituacao(true);
    layout->addWidget(tela);
    connect(tela, &TelaEmbutida::Fechou, this, &QDialog::accept);
}

// When the screen refuses to close, the dialog stays open and says why, instead of rejecting.
void TfrmCadastroPedidosConsulta::reject() {
    if (tela->FechaTela())
        QDialog::reject();
    else
        ui::MensagemInformacao(this,
                               QStringLiteral("Necessário gravar ou desistir das alterações efetuadas."));
}

} // namespace sisrep
