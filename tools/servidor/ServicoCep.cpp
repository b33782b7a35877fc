/*
 * Answers SOAP postal-code queries from a fixed table of demo addresses. The registered POST
 * handler hands the request body to Responde, which parses it with pugixml and finds Envelope,
 * Body and consultaCEP by local name, whatever their prefixes. It then checks the operation's
 * namespace and looks the cep child up in kEnderecos. A match yields a consultaCEPResponse with
 * status 200; every other outcome yields a SOAP fault with status 500.
 */
#include "ServicoCep.h"

#include "customers/ServicoCep.h"

#include <httplib.h>
#include <pugixml.hpp>

#include <cstring>
#include <string>
#include <string_view>

namespace sisrep::servidor {

namespace {

// One row of the demo table; every field points to a string literal.
struct EnderecoDemo {
    const char* cep;
    const char* end;
    const char* bairro;
    const char* cidade;
    const char* uf;
};

// The general codes of the capitals (the demo customers' codes) and a few streets with the accents
// and lengths the program must cope with.
constexpr EnderecoDemo kEnderecos[] = {
    {"01001000", "PRAÇA DA SÉ - LADO ÍMPAR", "SÉ", "SÃO PAULO", "SP"},
    {"13015904", "AVENIDA FRANCISCO GLICÉRIO, DO PÁTIO DA ESTAÇÃO ATÉ O VIADUTO CÂNDIDO", "CENTRO",
     "CAMPINAS", "SP"},
    {"30130010", "PRAÇA SETE DE SETEMBRO", "CENTRO", "BELO HORIZONTE", "MG"},
    {"20040020", "AVENIDA RIO BRANCO", "CENTRO", "RIO DE JANEIRO", "RJ"},
    {"69900000", "AVENIDA BRASIL", "CENTRO", "RIO BRANCO", "AC"},
    {"57000000", "AVENIDA BRASIL", "CENTRO", "MACEIÓ", "AL"},
    {"68900000", "AVENIDA BRASIL", "CENTRO", "MACAPÁ", "AP"},
    {"69000000", "AVENIDA BRASIL", "CENTRO", "MANAUS", "AM"},
    {"40000000", "AVENIDA BRASIL", "CENTRO", "SALVADOR", "BA"},
    {"60000000", "AVENIDA BRASIL", "CENTRO", "FORTALEZA", "CE"},
    {"70000000", "EIXO MONUMENTAL", "ZONA CÍVICO-ADMINISTRATIVA DE BRASÍLIA", "BRASÍLIA", "DF"},
    {"29000000", "AVENIDA BRASIL", "CENTRO", "VITÓRIA", "ES"},
    {"74000000", "AVENIDA BRASIL", "CENTRO", "GOIÂNIA", "GO"},
    {"65000000", "AVENIDA BRASIL", "CENTRO", "SÃO LUÍS", "MA"},
    {"78000000", "AVENIDA BRASIL", "CENTRO", "CUIABÁ", "MT"},
    {"79000000", "AVENIDA BRASIL", "CENTRO", "CAMPO GRANDE", "MS"},
    {"30000000", "AVENIDA BRASIL", "CENTRO", "BELO HORIZONTE", "MG"},
    {"66000000", "AVENIDA BRASIL", "CENTRO", "BELÉM", "PA"},
    {"58000000", "AVENIDA BRASIL", "CENTRO", "JOÃO PESSOA", "PB"},
    {"80000000", "AVENIDA BRASIL", "CENTRO", "CURITIBA", "PR"},
    {"50000000", "AVENIDA BRASIL", "CENTRO", "RECIFE", "PE"},
    {"64000000", "AVENIDA BRASIL", "CENTRO", "TERESINA", "PI"},
    {"20000000", "AVENIDA BRASIL", "CENTRO", "RIO DE JANEIRO", "RJ"},
    {"59000000", "AVENIDA BRASIL", "CENTRO", "NATAL", "RN"},
    {"90000000", "AVENIDA BRASIL", "CENTRO", "PORTO ALEGRE", "RS"},
    {"76800000", "AVENIDA BRASIL", "CENTRO", "PORTO VELHO", "RO"},
    {"69300000", "AVENIDA BRASIL", "CENTRO", "BOA VISTA", "RR"},
    {"88000000", "AVENIDA BRASIL", "CENTRO", "FLORIANÓPOLIS", "SC"},
    {"01000000", "AVENIDA BRASIL", "CENTRO", "SÃO PAULO", "SP"},
    {"49000000", "AVENIDA BRASIL", "CENTRO", "ARACAJU", "SE"},
    {"77000000", "AVENIDA BRASIL", "CENTRO", "PALMAS", "TO"},
};

// kAbertura and kFechamento wrap every answer, whether success or fault.
constexpr const char* kAbertura = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                                  "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">"
                                  "<soap:Body>";
constexpr const char* kFechamento = "</soap:Body></soap:Envelope>";

// The message is inserted as is between the faultstring tags.
std::string Falha(const std::string& mensagem) {
    return std::string(kAbertura) + "<soap:Fault><faultcode>soap:Server</faultcode><faultstring>" + mensagem +
           "</faultstring></soap:Fault>" + kFechamento;
}

// "soap:Envelope" gives "Envelope"; a name without a colon comes back whole.
std::string NomeLocal(const char* nome) {
    const char* doisPontos = std::strchr(nome, ':');
    return doisPontos ? doisPontos + 1 : nome;
}

// Returns the first element child with that local name, or a null node. pugixml accepts calls on a
// null node, so the chained lookups in Responde need only one check at the end.
pugi::xml_node FilhoLocal(pugi::xml_node pai, std::string_view nome) {
    for (pugi::xml_node filho : pai.children())
        if (filho.type() == pugi::node_element && NomeLocal(filho.name()) == nome)
            return filho;
    return {};
}

// The answer to one request body: the address, or a fault and the status 500.
std::string Responde(const std::string& corpo, int& status) {
    // Stays 500 unless a table row matches.
    status = 500;
    pugi::xml_document documento;
    if (!documento.load_buffer(corpo.data(), corpo.size()))
        return Falha("Requisição inválida.");
    // Starts from the document node, whose element child is the envelope.
    const pugi::xml_node operacao =
        FilhoLocal(FilhoLocal(FilhoLocal(documento, "Envelope"), "Body"), "consultaCEP");
    if (!operacao)
        return Falha("Operação desconhecida.");
    const std::string nome = operacao.name();
    const auto doisPontos = nome.find(':');
    // "ns:consultaCEP" looks for an xmlns:ns attribute; an unprefixed name looks for the default
    // declaration xmlns.
    const std::string prefixo =
        doisPontos == std::string::npos ? "xmlns" : "xmlns:" + nome.substr(0, doisPontos);
    // The namespace may be declared on the operation or on any element above it.
    std::string espaco;
    // Walks up until a declaration is found. The document node has no attributes and its parent is
    // null, so when none exists the loop ends with espaco empty and the comparison fails.
    for (pugi::xml_node no = operacao; no && espaco.empty(); no = no.parent())
        espaco = no.attribute(prefixo.c_str()).value();
    if (espaco != kEspacoNomesCepPadrao)
        return Falha("Namespace desconhecido.");
    // A missing cep element gives empty text, which matches no row. The comparison is exact, so
    // "01001000" matches but "01001-000" does not.
    const std::string cep = FilhoLocal(operacao, "cep").text().get();
    for (const EnderecoDemo& e : kEnderecos) {
        if (cep != e.cep)
            continue;
        status = 200;
        // The fields go out in the order bairro, cep, cidade, complemento2 (always empty), end and
        // uf, all inside a return element.
        return std::string(kAbertura) + "<ns2:consultaCEPResponse xmlns:ns2=\"" +
               std::string(kEspacoNomesCepPadrao) + "\"><return><bairro>" + e.bairro + "</bairro><cep>" +
               e.cep + "</cep><cidade>" + e.cidade + "</cidade><complemento2></complemento2><end>" + e.end +
               "</end><uf>" + e.uf + "</uf></return></ns2:consultaCEPResponse>" + kFechamento;
    }
    return Falha("CEP NAO ENCONTRADO");
}

} // namespace

void RegistraServicoCep(httplib::Server& http) {
    http.Post(std::string(kCaminhoServicoCep),
              [](const httplib::Request& requisicao, httplib::Response& resposta) {
                  // Responde overwrites this; the initial value only gives the variable a value
                  // before the call.
                  int status = 500;
                  const std::string corpo = Responde(requisicao.body, status);
                  resposta.status = status;
                  resposta.set_content(corpo, "text/xml; charset=UTF-8");
              });
}

} // namespace sisrep::servidor
