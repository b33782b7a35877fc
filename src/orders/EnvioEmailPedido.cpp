/*
 * Prepares e-mail for orders and documents. The single TB_EMPRESA row supplies the SMTP setup, the
 * sender address and the sender name. The recipient, name, signature and document type come from
 * the order joined with its customer. After a send, the order records the recipient and the date.
 * Each call reads its rows afresh, and no state is kept between calls.
 */
#include "orders/EnvioEmailPedido.h"

#include "common/Relogio.h"
#include "common/TCriptografa.h"
#include "common/Textos.h"
#include "common/Utf8.h"
#include "database/Conexao.h"

#include <filesystem>

namespace sisrep {

ConfiguracaoSmtp ConfiguracaoSmtpDaEmpresa(const LinhaEmpresaSmtp& e) {
    ConfiguracaoSmtp c;
    c.servidor = Apara(e.SMTP);
    try {
        // std::stoi reads a leading number, so "587x" gives 587. An empty, non-numeric or
        // out-of-range port falls back to 25.
        c.porta = std::stoi(Apara(e.PORTA));
    } catch (const std::exception&) {
        c.porta = 25;
    }
    c.usuario = e.USUARIO;
    c.senha = e.SENHA.empty() ? std::string() : DescriptografaTexto(e.SENHA);
    // Authentication is switched on only for AUTENTICACAO "S" with one of the two listed types,
    // and SASL login only for satSASL. Any other type leaves both fields as ConfiguracaoSmtp sets
    // them.
    if (e.AUTENTICACAO == "S" &&
        (e.AUTHENTICATIONTYPE == "satDefault" || e.AUTHENTICATIONTYPE == "satSASL")) {
        c.autentica = true;
        c.saslLogin = e.AUTHENTICATIONTYPE == "satSASL";
    }
    // With SSL "S", only utUseImplicitTLS selects implicit TLS, and every other USETLS value means
    // STARTTLS. Otherwise the security setting is left untouched.
    if (e.SSL == "S")
        c.seguranca = e.USETLS == "utUseImplicitTLS" ? SegurancaSmtp::TlsImplicito : SegurancaSmtp::StartTls;
    return c;
}

LinhaEmpresaSmtp LeEmpresaSmtp(Conexao& conexao) {
    Comando c = conexao.Prepara(
        "SELECT SMTP, PORTA, USUARIO, SENHA, AUTENTICACAO, AUTHENTICATIONTYPE, SSL, USETLS, "
        "METODOCONEXAOSEGURASMTP, MODOCONEXAOSEGURASMTP, EMAIL, RAZAO FROM TB_EMPRESA LIMIT 1");
    LinhaEmpresaSmtp e;
    if (c.Proxima()) {
        // The pointer order must match the 12 SELECT columns. With no company row, every field
        // stays empty.
        std::string* campos[] = {&e.SMTP,
                                 &e.PORTA,
                                 &e.USUARIO,
                                 &e.SENHA,
                                 &e.AUTENTICACAO,
                                 &e.AUTHENTICATIONTYPE,
                                 &e.SSL,
                                 &e.USETLS,
                                 &e.METODOCONEXAOSEGURASMTP,
                                 &e.MODOCONEXAOSEGURASMTP,
                                 &e.EMAIL,
                                 &e.RAZAO};
        for (int i = 0; i < 12; ++i)
            *campos[i] = c.TextoColuna(i);
    }
    return e;
}

ConfiguracaoSmtp LeConfiguracaoSmtp(Conexao& conexao, const std::string& pastaSistema) {
    ConfiguracaoSmtp c = ConfiguracaoSmtpDaEmpresa(LeEmpresaSmtp(conexao));
    // pastaSistema is joined without a separator, so it must end with one for the file to be
    // found.
    const std::string certificados = pastaSistema + "certificados.pem";
    if (std::filesystem::is_regular_file(certificados))
        c.certificadosExtras = certificados;
    return c;
}

MensagemSmtp MontaMensagemDocumento(Conexao& conexao, const TSessaoSistema& sessao,
                                    const DocumentoEmail& documento,
                                    const std::string& emailVendedorCliente) {
    const LinhaEmpresaSmtp empresa = LeEmpresaSmtp(conexao);
    MensagemSmtp m;
    m.remetente = Apara(empresa.EMAIL);
    m.nomeRemetente = empresa.RAZAO;
    // The company address always receives the read receipt, and gets a blind copy only when it is
    // not blank.
    m.confirmacaoLeitura = m.remetente;
    if (!m.remetente.empty())
        m.copiaOculta.push_back(m.remetente);
    m.para = documento.destinatario;
    m.assunto = documento.assunto;
    m.html = documento.mensagem;
    if (!documento.anexo.empty())
        m.anexo = sessao.PastaPdf + documento.anexo;
    // Outside the seller system, the customer's seller address is copied. Inside it, the logged-in
    // seller's own address is both copied and used as the reply-to.
    if (sessao.TipoSistema.NomeLongo != "VENDEDOR") {
        if (!Apara(emailVendedorCliente).empty())
            m.copia.push_back(Apara(emailVendedorCliente));
    } else {
        Comando usuario =
            conexao.Prepara("SELECT EMAIL FROM TB_USUARIO ORDER BY (CODIGO = :CODIGO) DESC, CODIGO LIMIT 1");
        usuario.Real(":CODIGO", sessao.CodigoVendedor);
        if (usuario.Proxima()) {
            const std::string email = Apara(usuario.TextoColuna(0));
            if (!email.empty()) {
                m.copia.push_back(email);
                m.responderPara = email;
            }
        }
    }
    return m;
}

DestinoEmailPedido LeDestinoEmailPedido(Conexao& conexao, std::int64_t idPedido, OrigemEmailPedido origem,
                                        const std::string& nomeVendedor) {
    Comando c = conexao.Prepara(
        "SELECT TRIM(P.CODIGOCLIENTE) = '0', P.EMAIL, P.RAZAO, C.EMAIL, C.RAZAO, C.VENDEDOR, P.COTACAO, "
        "P.COMPLEMENTO, C.EMAIL_VENDEDOR FROM TB_PEDIDO P LEFT JOIN TB_CLIENTE C ON C.CODIGO = "
        "P.CODIGOCLIENTE WHERE P.IDPEDIDO = :IDPEDIDO");
    c.Inteiro(":IDPEDIDO", idPedido);
    DestinoEmailPedido d;
    if (!c.Proxima())
        return d;
    const bool novoCliente = c.InteiroColuna(0) != 0;
    const std::string emailPedido = c.TextoColuna(1);
    const std::string razaoPedido = c.TextoColuna(2);
    const std::string emailCliente = c.TextoColuna(3);
    const std::string razaoCliente = c.TextoColuna(4);
    const std::string vendedor = Apara(c.TextoColuna(5));
    // Gives 1 when COTACAO is "S", else 2 when COMPLEMENTO is "S", else 0.
    d.tipoDocumento = c.TextoColuna(6) == "S" ? 1 : c.TextoColuna(7) == "S" ? 2 : 0;
    d.emailVendedor = c.TextoColuna(8);
    // From order entry, the new-customer flag alone picks the source. From elsewhere, the
    // customer's address is preferred unless blank, and so is the customer's seller as the
    // signature.
    if (origem == OrigemEmailPedido::Digitacao) {
        d.email = novoCliente ? emailPedido : emailCliente;
        d.nome = novoCliente ? razaoPedido : razaoCliente;
        d.assinatura = nomeVendedor;
    } else {
        d.email = Apara(emailCliente).empty() ? emailPedido : emailCliente;
        // A customer not yet registered has no row: the order keeps the name it was typed with.
        d.nome = c.Nula(4) ? razaoPedido : razaoCliente;
        d.assinatura = vendedor.empty() ? nomeVendedor : vendedor;
    }
    return d;
}

void RegistraEmailEnviado(Conexao& conexao, std::int64_t pedido, const std::string& destinatario) {
    // Ids of 0 or below change nothing.
    if (pedido <= 0)
        return;
    Comando c = conexao.Prepara(
        "UPDATE TB_PEDIDO SET EMAIL_ENVIADO = :EMAIL, DATA_ENVIO = :DATA WHERE (IDPEDIDO = :IDPEDIDO)");
    // The recipient text is cut to 255 characters before it is stored.
    c.Texto(":EMAIL", CortaCaracteres(destinatario, 255));
    c.Texto(":DATA", DataHoje());
    c.Inteiro(":IDPEDIDO", pedido);
    c.Executa();
}

std::string MensagemFalhaEnvio(const std::string& motivo) {
    return "Erro ao enviar o e-mail: " + motivo + ".";
}

} // namespace sisrep
