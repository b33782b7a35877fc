/*
 * Builds the subject and HTML body of a document e-mail. The greeting comes from the hour passed
 * in, or from the program clock for SaudacaoAtual. A positive number selects one of three
 * order-document wordings. Any other number gives the promotions text. Every body ends with the
 * signature and company name.
 */
#include "common/MensagemEmail.h"

#include "common/Relogio.h"

#include <fmt/format.h>

namespace sisrep {

std::string SaudacaoPorHora(int hora) {
    // Hours 0–6 and 18–23, and any value outside 0–23, fall through to "Boa noite.".
    if (hora >= 7 && hora <= 11)
        return "Bom dia.";
    if (hora >= 12 && hora <= 17)
        return "Boa tarde.";
    return "Boa noite.";
}

std::string SaudacaoAtual() {
    return SaudacaoPorHora(Agora().hora);
}

TextoEmail MontaTextoEmail(std::int64_t numero, int tipoDocumento, const std::string& nomeCliente,
                           const std::string& assinatura, const std::string& razaoEmpresa, int hora) {
    // Built once and shared by every call. Accented letters in all the texts are written as HTML
    // entities.
    static const std::string cabeca =
        "<html><head>  <meta content=\"text/html; charset=ISO-8859-1\" http-equiv=\"content-type\">  <title>";
    const std::string saudacao = SaudacaoPorHora(hora);
    TextoEmail texto;
    // Zero and negative numbers both take the promotions branch.
    if (numero > 0) {
        std::string titulo, documento;
        if (tipoDocumento == 1) {
            titulo = "Cota&ccedil;&atilde;o de vendas";
            documento = "nossa cota&ccedil;&atilde;o de vendas ";
        } else if (tipoDocumento == 2) {
            titulo = "Complemento de vendas";
            documento = "nosso complemento de vendas ";
        } else {
            titulo = "Pedido de vendas";
            documento = "nosso pedido de vendas ";
        }
        texto.assunto = titulo;
        // The number is zero-padded to seven digits: 42 gives "0000042". Longer numbers are
        // printed in full.
        texto.mensagem = cabeca + titulo + "</title></head><body>" + saudacao + "<br>Segue anexo " +
                         documento + " n&uacute;mero " + fmt::format("{:07d}", numero) +
                         ".<br>Aguardamos o retorno.<br>" + nomeCliente + ".<br>";
    } else {
        texto.assunto = "Promo&ccedil;&atilde;o";
        texto.mensagem =
            cabeca + "Rela&ccedil;&atilde;o de Promo&ccedil;&atilde;o</title></head><body>" + saudacao +
            "<br>Segue anexo nossa listagem de promo&ccedil;&otilde;es.<br>Aguardamos o retorno.<br>";
    }
    texto.mensagem += assinatura + ".<br>" + razaoEmpresa + ".</body></html>";
    return texto;
}

} // namespace sisrep
