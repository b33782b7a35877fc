/*
 * Looks up a postal code at a SOAP web service and turns its answer into four short address
 * fields. The host and XML namespace are kept enciphered in an INI file; without it the defaults
 * of ConfiguracaoCep apply. EnderecoServicoCep settles whether a host without a scheme is reached
 * over https or http by opening bare connections. ConsultaCep keeps only the code's digits, builds
 * the envelope with EnvelopeConsultaCep, posts it with libcurl under time and size limits, and
 * hands the body to LeRespostaConsultaCep. That function finds elements by local name, ignoring
 * prefixes, and cleans each field. Every look-up failure is raised as the same "Cep não
 * localizado." error with the reason as detail.
 */
#define SI_NO_CONVERSION
#include "customers/ServicoCep.h"

#include "common/ArquivoInteiro.h"
#include "common/Erro.h"
#include "common/TCriptografa.h"
#include "common/Textos.h"

#include <SimpleIni.h>
#include <curl/curl.h>
#include <fmt/format.h>
#include <pugixml.hpp>

#include <cstring>
#include <filesystem>
#include <mutex>

namespace sisrep {

namespace {

// Appended to the folder with no separator, so the folder passed in must end with one.
constexpr const char* kArquivo = "ServicoCep.ini";
constexpr const char* kSecao = "ServicoCep";

// Every look-up failure shares one user message; only the detail says why.
[[noreturn]] void NaoLocalizado(const std::string& motivo) {
    throw ErroSisrep(std::string(kCepNaoLocalizado), motivo);
}

// "soapenv:Envelope" gives "Envelope"; a name without a colon is returned whole.
std::string NomeLocal(const char* nome) {
    const char* doisPontos = std::strchr(nome, ':');
    return doisPontos ? doisPontos + 1 : nome;
}

// Matches on local name so any prefix the server chooses works; returns an empty node when none
// matches, and lookups chained on an empty node stay empty rather than failing.
pugi::xml_node FilhoLocal(pugi::xml_node pai, std::string_view nome) {
    for (pugi::xml_node filho : pai.children())
        if (filho.type() == pugi::node_element && NomeLocal(filho.name()) == nome)
            return filho;
    return {};
}

// Plain 7-bit text without control characters, cut to the field's width.
std::string Campo(pugi::xml_node endereco, std::string_view nome, std::size_t largura) {
    std::string texto;
    // After RemoveAcentos, bytes below 0x20 and DEL are dropped; a missing element reads as empty
    // text.
    for (const char c : RemoveAcentos(FilhoLocal(endereco, nome).text().get()))
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f)
            texto += c;
    return CortaNaPalavra(Apara(texto), largura);
}

// The namespace goes into a double-quoted attribute, so '"' is escaped along with '&', '<' and
// '>'.
std::string EscapaXml(std::string_view texto) {
    std::string saida;
    for (const char c : texto) {
        switch (c) {
        case '&':
            saida += "&amp;";
            break;
        case '<':
            saida += "&lt;";
            break;
        case '>':
            saida += "&gt;";
            break;
        case '"':
            saida += "&quot;";
            break;
        default:
            saida += c;
        }
    }
    return saida;
}

// libcurl write callback: returning 0 instead of the byte count aborts the transfer, which caps a
// body at kMaximoRespostaCep even when the server sends no length up front.
std::size_t GuardaResposta(char* dados, std::size_t tamanho, std::size_t quantidade, void* destino) {
    auto& texto = *static_cast<std::string*>(destino);
    const std::size_t bytes = tamanho * quantidade;
    if (texto.size() + bytes > kMaximoRespostaCep)
        return 0;
    texto.append(dados, bytes);
    return bytes;
}

std::string UrlServico(const std::string& endereco) {
    std::string base = Apara(endereco);
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    if (base.find("://") == std::string::npos)
        base = "https://" + base;
    return base + std::string(kCaminhoServicoCep);
}

// Opens (and closes) a connection to `url` without sending anything: for https that includes the TLS
// handshake.
CURLcode Conecta(const std::string& url, std::chrono::milliseconds limite, std::string& erro) {
    CURL* curl = curl_easy_init();
    if (!curl)
        return CURLE_FAILED_INIT;
    char texto[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, texto);
    // NOSIGNAL keeps the timeouts from using signals, which matters when called outside the main
    // thread.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // CONNECT_ONLY stops after the connection (and TLS handshake for https); the connect and total
    // limits are both set to `limite`.
    curl_easy_setopt(curl, CURLOPT_CONNECT_ONLY, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limite.count()));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(limite.count()));
    const CURLcode codigo = curl_easy_perform(curl);
    // The detailed buffer is preferred; libcurl's generic text for the code is the fallback.
    erro = *texto ? texto : curl_easy_strerror(codigo);
    curl_easy_cleanup(curl);
    return codigo;
}

} // namespace

std::string CortaNaPalavra(const std::string& texto, std::size_t largura) {
    if (texto.size() <= largura)
        return texto;
    // The blank that follows the last whole word within the width.
    const std::size_t espaco = texto.rfind(' ', largura);
    if (espaco == std::string::npos || espaco == 0)
        return texto.substr(0, largura); // one word longer than the field can only be cut
    std::string cortado = Apara(texto.substr(0, espaco));
    // "AVENIDA BRASIL, 1500" at width 16: the blank at index 15 gives "AVENIDA BRASIL,", and the
    // trailing comma is then removed, giving "AVENIDA BRASIL".
    while (!cortado.empty() && (cortado.back() == ',' || cortado.back() == '-'))
        cortado = Apara(cortado.substr(0, cortado.size() - 1));
    return cortado;
}

std::string EnderecoServicoCep(const std::string& host, std::chrono::milliseconds limite) {
    static std::once_flag iniciado;
    // libcurl needs its global init once before any handle; call_once keeps concurrent first calls
    // from racing.
    std::call_once(iniciado, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    std::string endereco = Apara(host);
    while (!endereco.empty() && endereco.back() == '/')
        endereco.pop_back();
    if (endereco.empty())
        throw ErroSisrep("Informe o endereço do serviço de CEP.");
    if (const auto esquema = endereco.find("://"); esquema != std::string::npos) {
        const std::string nome = Maiusculas(endereco.substr(0, esquema));
        if (nome != "HTTPS" && nome != "HTTP")
            throw ErroSisrep(
                fmt::format("Esquema não aceito no endereço do serviço de CEP: {}:// (use https:// "
                            "ou http://).",
                            endereco.substr(0, esquema)));
        return (nome == "HTTPS" ? "https" : "http") + endereco.substr(esquema);
    }
    std::string erroTls;
    // The probe uses the bare host with "/", never the service path.
    const CURLcode tls = Conecta("https://" + endereco + "/", limite, erroTls);
    // A handshake that reached the certificate check is a TLS server, whatever its certificate.
    if (tls == CURLE_OK || tls == CURLE_PEER_FAILED_VERIFICATION)
        return "https://" + endereco;
    std::string erroSimples;
    // Plain http is tried only when the TLS handshake itself failed, as happens against a
    // plain-http port; a refused connection or timeout goes straight to the error, with only the
    // https detail.
    if (tls == CURLE_SSL_CONNECT_ERROR &&
        Conecta("http://" + endereco + "/", limite, erroSimples) == CURLE_OK)
        return "http://" + endereco;
    throw ErroSisrep(
        fmt::format("Não foi possível saber se o serviço de CEP em {} usa https ou http: informe "
                    "o endereço com o esquema (https://{} ou http://{}).",
                    endereco, endereco, endereco),
        "https: " + erroTls + (erroSimples.empty() ? std::string() : "; http: " + erroSimples));
}

ConfiguracaoCep LeConfiguracaoCep(const std::string& pasta) {
    const std::string caminho = pasta + kArquivo;
    ConfiguracaoCep configuracao;
    // No file means the defaults, timeouts included; the timeouts are never read from or written
    // to the file.
    if (!std::filesystem::exists(caminho))
        return configuracao;
    CSimpleIniA ini;
    if (ini.LoadFile(caminho.c_str()) < 0)
        throw ErroSisrep(fmt::format("Não foi possível ler o arquivo {}.", kArquivo), caminho);
    // A value is missing when absent or empty; both throw naming the key, and a present value is
    // deciphered.
    const auto valor = [&](const char* chave) {
        const char* lido = ini.GetValue(kSecao, chave, "");
        if (!lido || !*lido)
            throw ErroSisrep(fmt::format("Arquivo {} incompleto: falta o valor {}.", kArquivo, chave),
                             caminho);
        return DescriptografaTexto(lido);
    };
    configuracao.Endereco = valor("Endereco");
    configuracao.EspacoNomes = valor("EspacoNomes");
    return configuracao;
}

void GravaConfiguracaoCep(const std::string& pasta, const ConfiguracaoCep& configuracao) {
    CSimpleIniA ini;
    ini.SetValue(kSecao, "Endereco", CriptografaTexto(configuracao.Endereco).c_str());
    ini.SetValue(kSecao, "EspacoNomes", CriptografaTexto(configuracao.EspacoNomes).c_str());
    const std::string caminho = pasta + kArquivo;
    GravaIniInteiro(ini, caminho);
}

std::string EnvelopeConsultaCep(std::string_view cep, std::string_view espacoNomes) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
           "<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\" xmlns:cli=\"" +
           EscapaXml(espacoNomes) + "\"><soapenv:Header/><soapenv:Body><cli:consultaCEP><cep>" +
           EscapaXml(cep) + "</cep></cli:consultaCEP></soapenv:Body></soapenv:Envelope>";
}

EnderecoCep LeRespostaConsultaCep(std::string_view resposta) {
    // Checked before parsing so an empty or blank body gets its own reason.
    if (Apara(resposta).empty())
        NaoLocalizado("resposta vazia");
    pugi::xml_document documento;
    // Declarations are parsed only to be refused: nothing in the answer may define entities.
    const pugi::xml_parse_result lido =
        documento.load_buffer(resposta.data(), resposta.size(), pugi::parse_default | pugi::parse_doctype);
    if (!lido)
        NaoLocalizado(std::string("resposta não é XML: ") + lido.description());
    for (pugi::xml_node no : documento.children())
        if (no.type() == pugi::node_doctype)
            NaoLocalizado("resposta com declaração DOCTYPE");
    const pugi::xml_node corpo = FilhoLocal(FilhoLocal(documento, "Envelope"), "Body");
    if (!corpo)
        NaoLocalizado("resposta sem envelope SOAP");
    if (const pugi::xml_node falha = FilhoLocal(corpo, "Fault"))
        NaoLocalizado(std::string("falha SOAP: ") + FilhoLocal(falha, "faultstring").text().get());
    // A missing consultaCEPResponse or return yields an empty node, so all four fields come out
    // empty and the answer is refused below.
    const pugi::xml_node endereco = FilhoLocal(FilhoLocal(corpo, "consultaCEPResponse"), "return");
    EnderecoCep e;
    e.Endereco = Campo(endereco, "end", 55);
    e.Bairro = Campo(endereco, "bairro", 20);
    e.Cidade = Campo(endereco, "cidade", 30);
    // Upper-cased after the cut, so only the first two characters of the state count.
    e.UF = Maiusculas(Campo(endereco, "uf", 2));
    if (e.Endereco.empty() && e.Bairro.empty() && e.Cidade.empty() && e.UF.empty())
        NaoLocalizado("resposta sem endereço");
    return e;
}

EnderecoCep ConsultaCep(const ConfiguracaoCep& configuracao, std::string_view cep) {
    static std::once_flag iniciado;
    std::call_once(iniciado, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    std::string digitos;
    // Every non-digit is dropped: "01310-100" and "CEP 01310100" both give "01310100".
    for (const char c : cep)
        if (c >= '0' && c <= '9')
            digitos += c;
    if (digitos.size() != 8)
        NaoLocalizado("CEP sem 8 dígitos");

    CURL* curl = curl_easy_init();
    if (!curl)
        NaoLocalizado("libcurl não iniciou");
    const std::string url = UrlServico(configuracao.Endereco);
    const std::string corpo = EnvelopeConsultaCep(digitos, configuracao.EspacoNomes);
    std::string resposta;
    char erro[CURL_ERROR_SIZE] = {};
    curl_slist* cabecalhos = nullptr;
    cabecalhos = curl_slist_append(cabecalhos, "Content-Type: text/xml; charset=UTF-8");
    cabecalhos = curl_slist_append(cabecalhos, "SOAPAction: \"\"");
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, erro);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, cabecalhos);
    // libcurl does not copy POSTFIELDS, so `corpo` must live until the perform returns.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, corpo.c_str());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(corpo.size()));
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(configuracao.Conexao.count()));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(configuracao.Limite.count()));
    // Refuses an answer whose announced size is over the cap; GuardaResposta covers answers with
    // no announced size.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaximoRespostaCep));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, GuardaResposta);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &resposta);
    const CURLcode codigo = curl_easy_perform(curl);
    long status = 0;
    // Read before cleanup, since the handle holds it; headers are freed only after the perform has
    // used them.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_slist_free_all(cabecalhos);
    curl_easy_cleanup(curl);
    if (codigo != CURLE_OK)
        NaoLocalizado(std::string(url) + ": " + (*erro ? erro : curl_easy_strerror(codigo)));
    // A fault comes with status 500 and says why in its body.
    if (status != 200 && status != 500)
        NaoLocalizado(fmt::format("{}: HTTP {}", url, status));
    return LeRespostaConsultaCep(resposta);
}

} // namespace sisrep
