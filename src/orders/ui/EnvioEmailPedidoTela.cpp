#include "orders/ui/EnvioEmailPedidoTela.h"

#include "common/SessaoSistema.h"
#include "common/TResultado.h"
#include "common/ui/Dialogos.h"
#include "database/Conexao.h"
#include "orders/PedidoRelatorio.h"
#include "orders/ui/RelatorioPedido.h"
#include "orders/ui/untEnvioEmail.h"

#include <QString>

#include <string>

namespace sisrep {

namespace {

/// Who receives an order's e-mail: the registered customer, or the one kept in the order itself.
struct DestinoEmailPedido {
    std::string email;
    std::string nome;
    int tipoDocumento = 0;
    std::string emailVendedor;
};

DestinoEmailPedido LeDestinoEmailPedido(Conexao& conexao, std::int64_t idPedido) {
    Comando c = conexao.Prepara(
        "SELECT CASE WHEN TRIM(P.CODIGOCLIENTE) = '0' THEN P.EMAIL ELSE C.EMAIL END, "
        "CASE WHEN TRIM(P.CODIGOCLIENTE) = '0' THEN P.RAZAO ELSE C.RAZAO END, P.COTACAO, P.COMPLEMENTO, "
        "C.EMAIL_VENDEDOR FROM TB_PEDIDO P LEFT JOIN TB_CLIENTE C ON C.CODIGO = P.CODIGOCLIENTE "
        "WHERE P.IDPEDIDO = :IDPEDIDO");
    c.Inteiro(":IDPEDIDO", idPedido);
    DestinoEmailPedido d;
    if (c.Proxima()) {
        d.email = c.TextoColuna(0);
        d.nome = c.TextoColuna(1);
        d.tipoDocumento = c.TextoColuna(2) == "S" ? 1 : c.TextoColuna(3) == "S" ? 2 : 0;
        d.emailVendedor = c.TextoColuna(4);
    }
    return d;
}

} // namespace

bool AbreEnvioEmailPedido(QWidget* pai, Conexao& conexao, const TSessaoSistema& sessao,
                          std::int64_t idPedido) {
    const std::string anexo = NomePdfEmailPedido(idPedido);
    const TResultado pdf = GeraRelatorioPedido(conexao, sessao, idPedido, false, anexo, pai);
    if (!pdf.Resultado) {
        ui::MensagemErro(pai, QString::fromStdString("Erro na geração do PDF do pedido: " + pdf.Mensagem));
        return false;
    }
    DestinoEmailPedido destino;
    try {
        destino = LeDestinoEmailPedido(conexao, idPedido);
    } catch (const std::exception& erro) {
        ui::MensagemErro(pai, QString::fromUtf8(erro.what()));
        return false;
    }
    return AbreEnvioEmail(pai, conexao, sessao, destino.email, anexo, destino.nome, destino.tipoDocumento,
                          sessao.NomeVendedor, idPedido, destino.emailVendedor);
}

} // namespace sisrep
