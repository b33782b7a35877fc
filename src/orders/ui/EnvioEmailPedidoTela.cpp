/*
 * Generates the order's PDF under the attachment name, reads who the e-mail goes to, and opens the
 * e-mail window with both. If either step fails, the error is shown in a message box and false is
 * returned before the window opens.
 */
#include "orders/ui/EnvioEmailPedidoTela.h"

#include "common/SessaoSistema.h"
#include "common/TResultado.h"
#include "common/ui/Dialogos.h"
#include "database/Conexao.h"
#include "orders/EnvioEmailPedido.h"
#include "orders/PedidoRelatorio.h"
#include "orders/ui/RelatorioPedido.h"
#include "orders/ui/untEnvioEmail.h"

#include <QString>

#include <string>

namespace sisrep {

bool AbreEnvioEmailPedido(QWidget* pai, Conexao& conexao, const TSessaoSistema& sessao, std::int64_t idPedido,
                          OrigemEmailPedido origem) {
    // The same name is written by the report and passed as the attachment, so the two always
    // match.
    const std::string anexo = NomePdfEmailPedido(idPedido);
    const TResultado pdf = GeraRelatorioPedido(conexao, sessao, idPedido, false, anexo, pai);
    if (!pdf.Resultado) {
        ui::MensagemErro(pai, QString::fromStdString("Erro na geração do PDF do pedido: " + pdf.Mensagem));
        return false;
    }
    DestinoEmailPedido destino;
    try {
        destino = LeDestinoEmailPedido(conexao, idPedido, origem, sessao.NomeVendedor);
    } catch (const std::exception& erro) {
        ui::MensagemErro(pai, QString::fromUtf8(erro.what()));
        return false;
    }
    return AbreEnvioEmail(pai, conexao, sessao, destino.email, anexo, destino.nome, destino.tipoDocumento,
                          destino.assinatura, idPedido, destino.emailVendedor);
}

} // namespace sisrep
