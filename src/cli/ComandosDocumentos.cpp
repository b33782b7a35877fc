// The order's documents from the command line: its PDF, and its e-mail as the e-mail window sends it.
#include "cli/ComandosDocumentos.h"

#include "app/InicioSistema.h"
#include "common/EnvioSmtp.h"
#include "common/Erro.h"
#include "common/Formatacao.h"
#include "common/MensagemEmail.h"
#include "common/Relogio.h"
#include "common/Sistema.h"
#include "common/Utf8.h"
#include "database/Conexao.h"
#include "orders/EnvioEmailPedido.h"
#include "orders/GeradorPdfPedido.h"
#include "orders/PedidoRelatorio.h"

#include <fmt/format.h>

#include <cstdio>
#include <filesystem>

namespace sisrep::cli {

namespace {

// One line to stderr. The commands here report runtime failures this way and return 1, keeping
// exceptions for usage errors.
void Erro(const std::string& texto) {
    std::fputs((texto + "\n").c_str(), stderr);
}

// At most nine digits, so std::stoll always fits; "000123" becomes 123. Empty text is rejected
// before the digit check.
std::int64_t Numero(const std::string& texto) {
    if (texto.empty() || texto.size() > 9 || !SomenteDigitos(texto))
        throw ErroUso("informe o número do pedido (somente dígitos).");
    return std::stoll(texto);
}

// A missing stored user is not an error here: the session keeps its defaults, unlike the
// transmission, which throws.
TSessaoSistema SessaoDaPasta(Conexao& local, const std::string& pasta) {
    TSessaoSistema sessao;
    DefinePastas(sessao, pasta);
    if (const auto usuario = LeUsuario(local))
        AplicaUsuario(sessao, *usuario);
    CarregaEmpresa(local, sessao);
    return sessao;
}

// The database is DADOS.FRM in the program folder; its absence throws ErroSisrep rather than
// ErroUso.
std::string CaminhoBanco(const ContextoCli& contexto) {
    const std::string banco = contexto.pasta + "DADOS.FRM";
    if (!std::filesystem::exists(banco))
        throw ErroSisrep(fmt::format("Banco de dados não encontrado: {}", banco));
    return banco;
}

} // namespace

int PedidoPdf(const ContextoCli& contexto) {
    const auto& a = contexto.argumentos;
    // a[0] is "pdf", so two or three words: the number and an optional file.
    if (a.size() < 2 || a.size() > 3)
        throw ErroUso("informe o número do pedido e, se quiser, o arquivo.");
    const std::int64_t id = Numero(a[1]);
    Conexao local(CaminhoBanco(contexto));
    TSessaoSistema sessao = SessaoDaPasta(local, contexto.pasta);
    // An empty name is passed when no file is given, and the name chosen for it comes back in
    // gerado.
    std::string arquivo = a.size() == 3 ? a[2] : std::string();
    // A path of its own is written where it says; a bare name goes to the PDF folder.
    if (arquivo.find('/') != std::string::npos) {
        // Only "/" marks a path. "out/p.pdf" becomes PastaPdf "<working folder>/out/" and the name
        // "p.pdf".
        const std::filesystem::path caminho = std::filesystem::absolute(arquivo);
        sessao.PastaPdf = caminho.parent_path().string() + "/";
        arquivo = caminho.filename().string();
    }
    std::string gerado;
    const TResultado r = GeraPdfPedido(local, sessao, id, arquivo, &gerado);
    if (!r.Resultado) {
        Erro(r.Mensagem);
        return 1;
    }
    std::fputs((gerado + "\n").c_str(), stdout);
    return 0;
}

int PedidoEmail(const ContextoCli& contexto) {
    const auto& a = contexto.argumentos;
    // a[0] is "email": three words, or five when "--tipo KIND" follows the recipient.
    if (a.size() != 3 && a.size() != 5)
        throw ErroUso("informe o número do pedido e o destinatário.");
    const std::int64_t id = Numero(a[1]);
    const std::string destinatario = a[2];
    // -1 means no kind was given, so the kind stored for the order is used below. Otherwise pedido
    // is 0, cotacao is 1 and complemento is 2.
    int tipo = -1;
    if (a.size() == 5) {
        if (a[3] != "--tipo")
            throw ErroUso(fmt::format("opção desconhecida: {}.", a[3]));
        if (a[4] == "pedido")
            tipo = 0;
        else if (a[4] == "cotacao")
            tipo = 1;
        else if (a[4] == "complemento")
            tipo = 2;
        else
            throw ErroUso("--tipo aceita pedido, cotacao ou complemento.");
    }
    Conexao local(CaminhoBanco(contexto));
    const TSessaoSistema sessao = SessaoDaPasta(local, contexto.pasta);
    // Checked after the database opens, so a missing database is reported first.
    if (!ConectadoInternet()) {
        Erro("Necessário conexão com a internet para envio de e-mail.");
        return 1;
    }
    // The PDF is generated under the name NomePdfEmailPedido gives for this order, and the same
    // name is attached.
    const std::string anexo = NomePdfEmailPedido(id);
    const TResultado pdf = GeraPdfPedido(local, sessao, id, anexo);
    if (!pdf.Resultado) {
        Erro("Erro na geração do PDF do pedido: " + pdf.Mensagem);
        return 1;
    }
    // The kind, name and signature the order screen passes: a quotation wins over a complement.
    const DestinoEmailPedido destino =
        LeDestinoEmailPedido(local, id, OrigemEmailPedido::Digitacao, sessao.NomeVendedor);
    if (tipo < 0)
        tipo = destino.tipoDocumento;
    const TextoEmail texto = MontaTextoEmail(id, tipo, CortaCaracteres(destino.nome, 60), destino.assinatura,
                                             LeEmpresaSmtp(local).RAZAO, Agora().hora);
    const DocumentoEmail documento{destinatario, anexo, texto.assunto, texto.mensagem, id};
    ResultadoSmtp r;
    try {
        // Only ErroSisrep is caught here; any other exception leaves the command.
        r = EnviaEmailSmtp(LeConfiguracaoSmtp(local, contexto.pasta),
                           MontaMensagemDocumento(local, sessao, documento));
    } catch (const ErroSisrep& erro) {
        Erro(erro.what());
        return 1;
    }
    // A failed connection prints the connection message, the detail when there is one, then two
    // fixed lines, in that order.
    if (!r.conectou) {
        Erro(r.mensagemConexao);
        if (!r.mensagemErro.empty())
            Erro("Detalhe: " + r.mensagemErro);
        Erro("Falha ao conectar no servidor SMTP");
        Erro(kFalhaConexaoSmtp);
        return 1;
    }
    if (!r.enviou) {
        Erro("Falha ao enviar o e-mail");
        Erro(MensagemFalhaEnvio(r.mensagemErro));
        return 1;
    }
    // The send is recorded only after the server accepted it.
    RegistraEmailEnviado(local, id, destinatario);
    std::fputs(fmt::format("{}\n", kEmailEnviado).c_str(), stdout);
    return 0;
}

} // namespace sisrep::cli
