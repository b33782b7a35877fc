/*
 * Builds and sends one HTML e-mail, with an optional attachment, over SMTP through libcurl.
 * EnviaEmailSmtp first validates the whole message with ValidaMensagemSmtp, which runs the same
 * encoders used later, so a bad address, a header line break or a character outside ISO-8859-1
 * throws before any connection is made. It then assembles the headers, the envelope recipients and
 * a MIME body, sets TLS and login from the configuration, and performs the transfer. Meanwhile
 * Observa records from libcurl's trace whether the envelope began, and that decides whether a
 * failure is reported as a connection failure or as a refusal by the server.
 */
#include "common/EnvioSmtp.h"

#include "common/Erro.h"
#include "common/LinhasTrabalho.h"
#include "common/Relogio.h"
#include "common/Textos.h"
#include "common/Utf8.h"

#include <curl/curl.h>
#include <fmt/format.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <random>

namespace sisrep {

namespace {

struct LiberaLista {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};
using Lista = std::unique_ptr<curl_slist, LiberaLista>;

void Acrescenta(Lista& lista, const std::string& linha) {
    // curl_slist_append returns the list's head, which is a fresh node when the list was empty; on
    // failure it returns null and leaves the old list untouched and still owned by `lista`.
    curl_slist* nova = curl_slist_append(lista.get(), linha.c_str());
    if (!nova)
        throw ErroSisrep("Erro na criação da mensagem de e-mail: memória insuficiente.");
    // The old head is released, not freed, because it is still part of the list now reached
    // through `nova`; resetting over it would free the nodes just kept.
    lista.release();
    lista.reset(nova);
}

bool EnderecoValido(std::string_view e) {
    const auto arroba = e.find('@');
    // The address needs exactly one "@", and it may be neither first nor last: "@x.com", "ana@"
    // and "a@b@c" fail.
    if (arroba == std::string_view::npos || arroba == 0 || arroba + 1 >= e.size() ||
        e.find('@', arroba + 1) != std::string_view::npos)
        return false;
    // Blanks, control bytes, anything non-ASCII and the listed specials are refused anywhere in
    // the address, which also keeps angle brackets out of the envelope lines built from it.
    for (unsigned char c : e)
        if (c <= ' ' || c >= 0x7f ||
            std::string_view("<>()[],;:\"\\").find(static_cast<char>(c)) != std::string_view::npos)
            return false;
    const std::string_view dominio = e.substr(arroba + 1);
    // The domain is never empty here, since the "@" is not last; "a@.x", "a@x." and "a@x..y" fail,
    // while "a@x" passes.
    return dominio.front() != '.' && dominio.back() != '.' && dominio.find("..") == std::string_view::npos;
}

void SemQuebraDeLinha(const std::string& texto) {
    // A CR or LF inside a header value would start a new header line, so the text is refused
    // instead of sent.
    if (texto.find_first_of("\r\n") != std::string::npos)
        throw ErroSisrep("Erro na criação da mensagem de e-mail: quebra de linha em um cabeçalho.");
}

/// A header text: as it is when plain ASCII, else RFC 2047 words in ISO-8859-1 ("=?ISO-8859-1?Q?...?=").
std::string CabecalhoCodificado(const std::string& utf8) {
    SemQuebraDeLinha(utf8);
    bool ascii = true;
    // A tab, or any byte from 0x7F up, makes the text need encoding.
    for (unsigned char c : utf8)
        ascii = ascii && c >= ' ' && c < 0x7f;
    if (ascii)
        return utf8;
    // ParaLatin1 throws for a character that ISO-8859-1 lacks, so this call also validates the
    // text.
    const std::string latin1 = ParaLatin1(utf8);
    std::string resultado, palavra;
    auto fecha = [&] {
        if (palavra.empty())
            return;
        if (!resultado.empty())
            resultado += ' ';
        resultado += "=?ISO-8859-1?Q?" + palavra + "?=";
        palavra.clear();
    };
    for (unsigned char c : latin1) {
        // In the Q encoding "_" stands for a space, and every byte outside letters, digits and
        // "!*+-/" becomes "=" plus two hex digits, "=", "?" and "_" included: "Pedido nº 5" gives
        // "Pedido_n=BA_5".
        if (c == ' ')
            palavra += '_';
        else if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                 std::string_view("!*+-/").find(static_cast<char>(c)) != std::string_view::npos)
            palavra += static_cast<char>(c);
        else
            palavra += fmt::format("={:02X}", c);
        // Once a word passes 60 characters it is closed, and the next word starts after a space,
        // so a long subject becomes several encoded words.
        if (palavra.size() > 60)
            fecha();
    }
    fecha();
    return resultado;
}

std::string NomeEEndereco(const std::string& nome, const std::string& endereco) {
    if (nome.empty())
        return endereco;
    std::string exibido = CabecalhoCodificado(nome);
    // An unchanged result means plain ASCII. Such a name is sent as a quoted string with '"' and
    // '\' escaped, so commas or dots in it are not read as address syntax.
    if (exibido == nome) {
        std::string entre;
        for (char c : nome) {
            if (c == '"' || c == '\\')
                entre += '\\';
            entre += c;
        }
        exibido = "\"" + entre + "\"";
    }
    return exibido + " <" + endereco + ">";
}

/// RFC 5322 date of the program's clock; the clock knows no zone, which "-0000" says.
std::string DataCabecalho() {
    using namespace std::chrono;
    const Momento m = Agora();
    const year_month_day dia{year(m.ano), month(static_cast<unsigned>(m.mes)),
                             day(static_cast<unsigned>(m.dia))};
    static const char* dias[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* meses[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // c_encoding numbers Sunday as 0, which matches the order of dias; meses is indexed by mes -
    // 1, so mes runs from 1 to 12.
    return fmt::format("{}, {:02d} {} {:04d} {:02d}:{:02d}:{:02d} -0000",
                       dias[weekday(sys_days(dia)).c_encoding()], m.dia, meses[m.mes - 1], m.ano, m.hora,
                       m.minuto, m.segundo);
}

std::string IdMensagem(const std::string& remetente) {
    std::random_device aleatorio;
    const auto arroba = remetente.find('@');
    // The clock's milliseconds and two random numbers of eight hex digits each form the left part;
    // the domain is the sender's, or "sisrep" when the sender has no "@".
    return fmt::format("<{}.{:08x}{:08x}@{}>", Agora().Milissegundos(), aleatorio(), aleatorio(),
                       arroba == std::string::npos ? "sisrep" : remetente.substr(arroba + 1));
}

void ValidaLista(const std::vector<std::string>& enderecos) {
    for (const auto& e : enderecos)
        if (!EnderecoValido(e))
            throw ErroSisrep(
                fmt::format("Erro na criação da mensagem de e-mail: endereço inválido \"{}\".", e));
}

/// What the session's trace tells: whether the envelope started (the session was open, protected
/// and authenticated) and the server's last reply.
struct Rastro {
    // This is set once a MAIL FROM command goes out, which libcurl only sends after connecting and
    // after any TLS and login have succeeded.
    bool enviouRemetente = false;
    std::string ultimaResposta;
};

int Observa(CURL*, curl_infotype tipo, char* dados, size_t tamanho, void* usuario) {
    auto* rastro = static_cast<Rastro*>(usuario);
    const std::string_view texto(dados, tamanho);
    if (tipo == CURLINFO_HEADER_OUT && texto.starts_with("MAIL FROM:"))
        rastro->enviouRemetente = true;
    if (tipo == CURLINFO_HEADER_IN) {
        // A trace chunk may hold a reply of several lines; only its last non-empty line is kept,
        // because that is the line with the final code.
        std::string linha = Apara(texto);
        if (const auto fim = linha.rfind('\n'); fim != std::string::npos)
            linha = Apara(linha.substr(fim + 1));
        if (!linha.empty())
            rastro->ultimaResposta = linha;
    }
    return 0;
}

std::string CaminhoAutoridadesSistema(CURL* curl) {
    char* caminho = nullptr;
    // This is the certificate directory libcurl reports, or "/etc/ssl/certs" when it reports none.
    if (curl_easy_getinfo(curl, CURLINFO_CAPATH, &caminho) == CURLE_OK && caminho && *caminho)
        return caminho;
    return "/etc/ssl/certs";
}

std::string MensagemConexao(CURLcode codigo) {
    switch (codigo) {
    case CURLE_LOGIN_DENIED:
        return "Não foi possível autenticar-se ao servidor.";
    case CURLE_PEER_FAILED_VERIFICATION:
        return "O certificado do servidor de e-mail não pôde ser verificado; a conexão segura foi recusada.";
    case CURLE_USE_SSL_FAILED:
        return "O servidor de e-mail não aceitou uma conexão segura (STARTTLS); nada foi enviado.";
    case CURLE_SSL_CONNECT_ERROR:
        return "Não foi possível estabelecer uma conexão segura (TLS 1.2 ou superior) com o servidor de "
               "e-mail.";
    // Every other code, timeouts and refused connections among them, gets the generic message.
    default:
        return "Não foi possível conectar-se ao servidor.";
    }
}

} // namespace

std::string ParaLatin1(std::string_view utf8) {
    // Going through UTF-16 gives one code unit per character up to 0xFF, so each unit that fits
    // becomes one Latin-1 byte.
    const std::u16string texto = ParaUtf16(utf8);
    std::string latin1;
    latin1.reserve(texto.size());
    for (std::size_t i = 0; i < texto.size(); ++i) {
        const char16_t c = texto[i];
        if (c > 0xFF) {
            std::u16string caractere(1, c);
            // A high surrogate is joined with the unit after it, so the message shows the whole
            // character and not half of a pair.
            if (c >= 0xD800 && c <= 0xDBFF && i + 1 < texto.size())
                caractere += texto[i + 1];
            throw ErroSisrep(fmt::format("Erro na criação da mensagem de e-mail: o caractere \"{}\" não pode "
                                         "ser enviado (ISO-8859-1).",
                                         ParaUtf8(caractere)));
        }
        latin1 += static_cast<char>(c);
    }
    return latin1;
}

std::vector<std::string> SeparaEnderecosEmail(std::string_view texto) {
    std::vector<std::string> enderecos;
    std::size_t inicio = 0;
    while (inicio <= texto.size()) {
        const auto fim = texto.find_first_of(",;", inicio);
        const std::string endereco = Apara(
            texto.substr(inicio, fim == std::string_view::npos ? std::string_view::npos : fim - inicio));
        if (!endereco.empty())
            enderecos.push_back(endereco);
        if (fim == std::string_view::npos)
            break;
        inicio = fim + 1;
    }
    // An invalid piece throws with its text in the message rather than being skipped.
    ValidaLista(enderecos);
    return enderecos;
}

void ValidaMensagemSmtp(const MensagemSmtp& m) {
    // Only `para` comes as one text that may hold several addresses; the copy lists are already
    // split.
    if (SeparaEnderecosEmail(m.para).empty())
        throw ErroSisrep("Erro na criação da mensagem de e-mail: informe o destinatário.");
    ValidaLista({m.remetente});
    ValidaLista(m.copia);
    ValidaLista(m.copiaOculta);
    if (!m.responderPara.empty())
        ValidaLista({m.responderPara});
    if (!m.confirmacaoLeitura.empty())
        ValidaLista({m.confirmacaoLeitura});
    // The encoded results are discarded: these calls are made only so that line breaks, or
    // characters ISO-8859-1 lacks, throw before anything is sent.
    CabecalhoCodificado(m.assunto);
    CabecalhoCodificado(m.nomeRemetente);
    ParaLatin1(m.html);
    // A missing attachment is caught here, before any connection is opened.
    if (!m.anexo.empty() && !std::filesystem::is_regular_file(m.anexo))
        throw ErroSisrep(fmt::format("Arquivo {} não foi localizado.",
                                     std::filesystem::path(m.anexo).filename().string()));
}

ResultadoSmtp EnviaEmailSmtp(const ConfiguracaoSmtp& cfg, const MensagemSmtp& m) {
    ValidaMensagemSmtp(m);
    const std::vector<std::string> para = SeparaEnderecosEmail(m.para);
    const std::string html = ParaLatin1(m.html);

    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl)
        throw ErroSisrep("Erro na criação da mensagem de e-mail: a biblioteca de rede não iniciou.");
    CURL* h = curl.get();

    Lista cabecalhos;
    Acrescenta(cabecalhos, "Date: " + DataCabecalho());
    Acrescenta(cabecalhos, "From: " + NomeEEndereco(m.nomeRemetente, m.remetente));
    std::string textoPara;
    for (const auto& e : para)
        textoPara += (textoPara.empty() ? "" : ", ") + e;
    Acrescenta(cabecalhos, "To: " + textoPara);
    if (!m.copia.empty()) {
        std::string copia;
        for (const auto& e : m.copia)
            copia += (copia.empty() ? "" : ", ") + e;
        Acrescenta(cabecalhos, "Cc: " + copia);
    }
    if (!m.responderPara.empty())
        Acrescenta(cabecalhos, "Reply-To: " + m.responderPara);
    Acrescenta(cabecalhos, "Subject: " + CabecalhoCodificado(m.assunto));
    Acrescenta(cabecalhos, "Message-ID: " + IdMensagem(m.remetente));
    if (!m.confirmacaoLeitura.empty())
        Acrescenta(cabecalhos, "Disposition-Notification-To: " + m.confirmacaoLeitura);

    Lista destinatarios;
    // Blind copies are placed only in the envelope and never in a header, so the other recipients
    // do not see them.
    for (const auto* lista : {&para, &m.copia, &m.copiaOculta})
        for (const auto& e : *lista)
            Acrescenta(destinatarios, "<" + e + ">");

    std::unique_ptr<curl_mime, decltype(&curl_mime_free)> mime(curl_mime_init(h), curl_mime_free);
    curl_mimepart* corpo = curl_mime_addpart(mime.get());
    // The body is the text converted to Latin-1, which matches the charset declared on the next
    // line.
    curl_mime_data(corpo, html.data(), html.size());
    curl_mime_type(corpo, "text/html; charset=ISO-8859-1");
    // Quoted-printable keeps the accented ISO-8859-1 bytes intact through 7-bit relays.
    curl_mime_encoder(corpo, "quoted-printable");
    Lista disposicao;
    Acrescenta(disposicao, "Content-Disposition: inline");
    // The final 1 hands the list to libcurl, which frees it with the part; release keeps the
    // unique_ptr from freeing it a second time.
    curl_mime_headers(corpo, disposicao.release(), 1);
    if (!m.anexo.empty()) {
        curl_mimepart* anexo = curl_mime_addpart(mime.get());
        if (curl_mime_filedata(anexo, m.anexo.c_str()) != CURLE_OK)
            throw ErroSisrep(fmt::format("Arquivo {} não foi localizado.",
                                         std::filesystem::path(m.anexo).filename().string()));
        const std::string extensao = Maiusculas(std::filesystem::path(m.anexo).extension().string());
        // Only the extension decides the type, in any letter case: ".pdf" and ".PDF" give
        // application/pdf, and anything else is sent as a generic byte stream.
        curl_mime_type(anexo, extensao == ".PDF" ? "application/pdf" : "application/octet-stream");
        curl_mime_encoder(anexo, "base64");
    }

    const bool implicito = cfg.seguranca == SegurancaSmtp::TlsImplicito;
    const std::string url =
        fmt::format("{}://{}:{}/{}", implicito ? "smtps" : "smtp", cfg.servidor, cfg.porta, cfg.nomeEhlo);
    char erro[CURL_ERROR_SIZE] = {};
    Rastro rastro;
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, erro);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    // Multiplying count() by 1000 for the millisecond options means the configured durations are
    // counted in seconds.
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(cfg.tempoConexao.count() * 1000));
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(cfg.tempoTotal.count() * 1000));
    // Verbose mode is what makes libcurl call the debug callback, and Observa only records what it
    // sees.
    curl_easy_setopt(h, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(h, CURLOPT_DEBUGFUNCTION, Observa);
    curl_easy_setopt(h, CURLOPT_DEBUGDATA, &rastro);
    curl_easy_setopt(h, CURLOPT_MAIL_FROM, ("<" + m.remetente + ">").c_str());
    curl_easy_setopt(h, CURLOPT_MAIL_RCPT, destinatarios.get());
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, cabecalhos.get());
    curl_easy_setopt(h, CURLOPT_MIMEPOST, mime.get());
    // Progress calls are off by default; turning them on lets the callback below abort the
    // transfer as soon as LinhasTrabalho reports that it is shutting down.
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(
        h, CURLOPT_XFERINFOFUNCTION, +[](void*, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
            return LinhasTrabalho::Encerrando() ? 1 : 0;
        });

    // Whatever protocol the company row names, nothing below TLS 1.2 is spoken, the certificate is
    // always checked, and with STARTTLS required no command (nor password) goes before the handshake.
    if (cfg.seguranca != SegurancaSmtp::Nenhuma) {
        // CURLUSESSL_ALL turns a server without STARTTLS into a failure (CURLE_USE_SSL_FAILED)
        // instead of continuing in plain text.
        curl_easy_setopt(h, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
        curl_easy_setopt(h, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
        curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
        // Setting CAINFO replaces the default bundle, so the system's directory is also set as
        // CAPATH, and both sets of authorities stay trusted.
        if (!cfg.certificadosExtras.empty() && std::filesystem::is_regular_file(cfg.certificadosExtras)) {
            const std::string sistema = CaminhoAutoridadesSistema(h);
            curl_easy_setopt(h, CURLOPT_CAINFO, cfg.certificadosExtras.c_str());
            curl_easy_setopt(h, CURLOPT_CAPATH, sistema.c_str());
        }
    }
    if (cfg.autentica) {
        curl_easy_setopt(h, CURLOPT_USERNAME, cfg.usuario.c_str());
        curl_easy_setopt(h, CURLOPT_PASSWORD, cfg.senha.c_str());
        // AUTH=LOGIN limits libcurl to the LOGIN mechanism instead of the one it would pick from
        // what the server offers.
        if (cfg.saslLogin)
            curl_easy_setopt(h, CURLOPT_LOGIN_OPTIONS, "AUTH=LOGIN");
    }

    const CURLcode codigo = curl_easy_perform(h);
    ResultadoSmtp resultado;
    // This is libcurl's detailed text when it wrote one into the buffer, else the generic text for
    // the code.
    const std::string textoCurl = erro[0] ? std::string(erro) : std::string(curl_easy_strerror(codigo));
    if (codigo == CURLE_OK) {
        resultado.conectou = resultado.enviou = true;
    } else if (rastro.enviouRemetente) {
        resultado.conectou = true;
        resultado.mensagemErro = !rastro.ultimaResposta.empty() && rastro.ultimaResposta[0] >= '4'
                                     ? rastro.ultimaResposta
                                     : textoCurl;
    } else {
        resultado.mensagemConexao = MensagemConexao(codigo);
        resultado.mensagemErro = textoCurl;
    }
    return resultado;
}

} // namespace sisrep
