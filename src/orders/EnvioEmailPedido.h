#pragma once

#include "common/EnvioSmtp.h"
#include "common/SessaoSistema.h"

#include <cstdint>
#include <string>

namespace sisrep {

class Conexao;

/// The mail columns of the company row, as stored.
struct LinhaEmpresaSmtp {
    std::string SMTP, PORTA, USUARIO, SENHA, AUTENTICACAO, AUTHENTICATIONTYPE, SSL, USETLS,
        METODOCONEXAOSEGURASMTP, MODOCONEXAOSEGURASMTP, EMAIL, RAZAO;
};

/// The SMTP session a company row asks for. `SSL` = "S" means TLS: from the first byte with
/// "utUseImplicitTLS", else STARTTLS, required. The protocol and role columns are not obeyed: TLS 1.2
/// is the least spoken whatever they say. The password is deciphered with the program's key.
ConfiguracaoSmtp ConfiguracaoSmtpDaEmpresa(const LinhaEmpresaSmtp& empresa);

/// Reads the company row again (every session does). "certificados.pem" of `pastaSistema`, when
/// present, adds the distributor's own authorities to the system's.
LinhaEmpresaSmtp LeEmpresaSmtp(Conexao& conexao);
ConfiguracaoSmtp LeConfiguracaoSmtp(Conexao& conexao, const std::string& pastaSistema);

/// @brief A document to e-mail: what the e-mail window shows and sends.
struct DocumentoEmail {
    std::string destinatario;
    /// Attachment's file name inside the PDF folder; empty for none.
    std::string anexo;
    std::string assunto;
    std::string mensagem;
    /// Local order number; 0 for a list, which records nothing.
    std::int64_t pedido = 0;
};

/// The message of a document: from the company (with the read receipt and the blind copy to it),
/// to the typed recipients, with a copy and the replies to the seller (`TB_USUARIO.EMAIL`), or to the
/// customer's seller (`emailVendedorCliente`) in a customer edition.
MensagemSmtp MontaMensagemDocumento(Conexao& conexao, const TSessaoSistema& sessao,
                                    const DocumentoEmail& documento,
                                    const std::string& emailVendedorCliente = {});

/// Where an order's e-mail is asked for: the order entry screens, or the order query.
enum class OrigemEmailPedido { Digitacao, Consulta };

/// @brief Who an order's e-mail goes to and how it is written.
struct DestinoEmailPedido {
    std::string email;         ///< the recipient offered in the window
    std::string nome;          ///< the customer's name in the body
    std::string assinatura;    ///< who signs the body
    int tipoDocumento = 0;     ///< 1 quotation (wins), 2 complement, 0 order
    std::string emailVendedor; ///< the customer's seller, copied in a customer edition
};

/// The order's recipient, name, signature and kind. From the entry screens: the registered
/// customer's `EMAIL` (the order's own for customer "0") signed by `nomeVendedor`. From the order
/// query: `TB_CLIENTE.EMAIL`, or the order's own e-mail when that is blank, signed by the customer's
/// `TB_CLIENTE.VENDEDOR` (`nomeVendedor` when there is none). An unknown order gives empty texts.
DestinoEmailPedido LeDestinoEmailPedido(Conexao& conexao, std::int64_t idPedido, OrigemEmailPedido origem,
                                        const std::string& nomeVendedor);

/// After the server accepted an order's e-mail: the recipients (cut to 255 characters) and today.
void RegistraEmailEnviado(Conexao& conexao, std::int64_t pedido, const std::string& destinatario);

/// The user's texts of the outcome, as the e-mail window shows them.
inline constexpr const char* kFalhaConexaoSmtp =
    "Erro na conexão ao servidor de e-mail. Por favor, tente mais tarde.\n"
    "Se o erro persistir, entre em contato com nosso suporte.";
inline constexpr const char* kEmailEnviado = "Email enviado com sucesso.";
/// "Erro ao enviar o e-mail: " + reason + ".".
std::string MensagemFalhaEnvio(const std::string& motivo);

} // namespace sisrep
