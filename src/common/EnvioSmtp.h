#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace sisrep {

/// How the SMTP session is protected. TLS, when asked for, is at least TLS 1.2 and the server's
/// certificate is always verified; a session that cannot be protected fails, never falls back.
enum class SegurancaSmtp { Nenhuma, StartTls, TlsImplicito };

/// @brief Where and how to deliver: host, port, account and protection of one SMTP session.
struct ConfiguracaoSmtp {
    std::string servidor;
    int porta = 25;
    bool autentica = false;
    /// SASL LOGIN; otherwise the best mechanism the server offers.
    bool saslLogin = false;
    std::string usuario;
    std::string senha;
    SegurancaSmtp seguranca = SegurancaSmtp::Nenhuma;
    /// Extra authorities (a PEM file) trusted besides the system's; empty or missing for none.
    std::string certificadosExtras;
    /// Name given in EHLO.
    std::string nomeEhlo = "Tavrix";
    std::chrono::seconds tempoConexao{30};
    std::chrono::seconds tempoTotal{300};
};

/// @brief One message: an HTML body (UTF-8 here, ISO-8859-1 on the wire) and an optional file.
struct MensagemSmtp {
    std::string remetente;
    std::string nomeRemetente;
    /// The recipients as typed: addresses separated by "," or ";".
    std::string para;
    std::vector<std::string> copia;
    /// Envelope only: never written in the headers.
    std::vector<std::string> copiaOculta;
    std::string responderPara;
    /// Address of the read receipt (Disposition-Notification-To); empty for none.
    std::string confirmacaoLeitura;
    std::string assunto;
    std::string html;
    /// Full path of the attachment; empty for none.
    std::string anexo;
};

/// What happened: `conectou` once the session was open (protected and authenticated when asked),
/// `enviou` once the server accepted the message. The messages are the user's Portuguese texts.
struct ResultadoSmtp {
    bool conectou = false;
    bool enviou = false;
    /// Why the session could not be opened ("Não foi possível conectar-se ao servidor." ...).
    std::string mensagemConexao;
    /// Why the message was refused: the server's reply, or the transport's text.
    std::string mensagemErro;
};

/// The addresses of a recipient text, separated by "," or ";" (blanks around them ignored).
/// Throws ErroSisrep naming the first address that is not one.
std::vector<std::string> SeparaEnderecosEmail(std::string_view texto);

/// The complete message as it goes on the wire (headers, HTML part, attachment), for checks before
/// sending. Throws ErroSisrep with the reason when it cannot be built: a bad address, no recipient,
/// a missing attachment, text outside ISO-8859-1.
void ValidaMensagemSmtp(const MensagemSmtp& mensagem);

/// One SMTP session through libcurl: connect, protect, authenticate, send, quit. Never throws for
/// network failures: they come back in the result. A message that cannot be built throws ErroSisrep.
ResultadoSmtp EnviaEmailSmtp(const ConfiguracaoSmtp& configuracao, const MensagemSmtp& mensagem);

/// UTF-8 to ISO-8859-1; throws ErroSisrep naming the first character that has no place there.
std::string ParaLatin1(std::string_view utf8);

} // namespace sisrep
