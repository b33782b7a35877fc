/*
 * Runs the application server over HTTP or HTTPS. REST calls under /datasnap/rest/ are checked
 * against Basic credentials, parsed into typed arguments by Chama, run through MetodosTSM by
 * Executa and answered as JSON, with ErroHttp carrying the status of a rejected call. The
 * constructor also registers the public-address echo, the postal-code service, the loopback-only
 * conversation answer and the download folder ahead of the catch-all routes. For tests, chosen
 * methods can be made to fail, to hold their answers until released, or to drop a column from
 * their tables. Repeated synchronisation answers are kept in memory by request and reused while
 * the tables they read keep their version; all mutable state sits in Estado behind the mutex
 * trava.
 */
#include "ServidorAplicacao.h"

#include "ArquivosDownload.h"
#include "MetodosTSM.h"
#include "ServicoCep.h"
#include "common/Erro.h"
#include "server/Base64.h"
#include "server/CatalogoTSM.h"
#include "server/JsonAscii.h"
#include "server/NumeroTexto.h"
#include "server/ProtocoloRest.h"

#include <fmt/format.h>
#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <set>

namespace sisrep::servidor {

namespace {

// Prefix of every REST call; a target without it gets 404.
constexpr std::string_view kRaiz = "/datasnap/rest/";

/// An error that answers with its own status and the error envelope.
struct ErroHttp : std::runtime_error {
    // The handlers catch this before std::exception, so its own status is used instead of the
    // generic one.
    ErroHttp(int codigo, const std::string& mensagem) : std::runtime_error(mensagem), status(codigo) {}
    int status;
};

// A '%' followed by two hexadecimal digits becomes that byte; any other character, including a '%'
// without two digits after it, is copied. For example, "a%20b" gives "a b".
std::string DecodificaPercentual(std::string_view texto) {
    std::string saida;
    for (std::size_t i = 0; i < texto.size(); ++i) {
        if (texto[i] == '%' && i + 2 < texto.size() &&
            std::isxdigit(static_cast<unsigned char>(texto[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(texto[i + 2]))) {
            saida += static_cast<char>(std::stoi(std::string(texto.substr(i + 1, 2)), nullptr, 16));
            i += 2;
        } else {
            saida += texto[i];
        }
    }
    return saida;
}

// Wraps the message as {"error": "..."}, the envelope every failed call gets.
std::string EnvelopeErro(const std::string& mensagem) {
    return EscreveJsonAscii(nlohmann::ordered_json{{"error", mensagem}});
}

// Turns one text path segment into the parameter's type. Booleans never fail: only "true", "True"
// and "TRUE" give true, and anything else gives false. A number that does not parse, or a type not
// handled here, is accepted only as the text null, which gives the empty value; anything else is a
// 400. Texto returns before that check, so "null" stays text.
ValorServidor DoCaminho(const ParametroMetodo& parametro, const std::string& texto) {
    switch (parametro.tipo) {
    case TipoParametro::Texto:
        return texto;
    case TipoParametro::Booleano:
        return texto == "true" || texto == "True" || texto == "TRUE";
    case TipoParametro::Real:
        if (auto numero = LeDouble(texto))
            return *numero;
        break;
    case TipoParametro::Inteiro:
    case TipoParametro::Inteiro64:
        if (auto numero = LeInteiro(texto))
            return *numero;
        break;
    default:
        break;
    }
    if (texto == "null")
        return std::monostate{};
    throw ErroHttp(400, fmt::format("Valor inválido para o parâmetro {}: {}", parametro.nome, texto));
}

// A JSON null gives the empty value for any type. Texto takes a non-string as its JSON text, so 12
// becomes "12", and a non-boolean Booleano is false. Every type not named falls to the default
// branch, where a number is read as a double and truncated, so 2.9 gives 2.
ValorServidor DoCorpo(const ParametroMetodo& parametro, const nlohmann::ordered_json& valor) {
    if (valor.is_null())
        return std::monostate{};
    switch (parametro.tipo) {
    case TipoParametro::ListaDataSets:
        return TFDJSONDataSets::DeJson(valor);
    case TipoParametro::Json:
    case TipoParametro::Tabela:
        return valor;
    case TipoParametro::Texto:
        return valor.is_string() ? valor.get<std::string>() : valor.dump();
    case TipoParametro::Booleano:
        return valor.is_boolean() ? valor.get<bool>() : false;
    case TipoParametro::Real:
        if (valor.is_number())
            return valor.get<double>();
        break;
    default:
        if (valor.is_number())
            return static_cast<std::int64_t>(valor.get<double>());
        break;
    }
    throw ErroHttp(400, fmt::format("Valor inválido para o parâmetro {}.", parametro.nome));
}

// The same tables without `coluna` (the failure tests' server that leaves a column out).
TFDJSONDataSets SemColuna(const TFDJSONDataSets& lista, const std::string& coluna) {
    TFDJSONDataSets resultado;
    for (std::size_t t = 0; t < lista.Quantidade(); ++t) {
        const Tabela& original = lista.TabelaNaPosicao(t);
        Tabela copia(original.Nome());
        std::vector<std::size_t> mantidas;
        for (std::size_t c = 0; c < original.Campos(); ++c) {
            const auto& campo = original.Campo(c);
            if (campo.nome == coluna)
                continue;
            copia.AdicionaCampo(campo.nome, campo.tipo, campo.tamanho);
            mantidas.push_back(c);
        }
        for (std::size_t l = 0; l < original.Linhas(); ++l) {
            std::vector<ValorCampo> valores;
            for (const auto c : mantidas)
                valores.push_back(original.Valor(l, c));
            copia.AdicionaLinha(valores);
        }
        resultado.Adiciona(lista.NomeNaPosicao(t), std::move(copia));
    }
    return resultado;
}

// Expects "Basic " followed by the Base64 of "usuario:senha" and compares the decoded text
// exactly. A value that fails to decode counts as unauthorised.
bool Autorizado(const httplib::Request& requisicao, const std::string& credencial) {
    const std::string autorizacao = requisicao.get_header_value("Authorization");
    if (!autorizacao.starts_with("Basic "))
        return false;
    try {
        return DecodificaBase64(autorizacao.substr(6)) == credencial;
    } catch (const ErroSisrep&) {
        return false;
    }
}

// The synchronisation's large answers that depend only on their arguments, the store and the date
// (not the products: their answer carries the moment of the call).
bool Guardavel(const std::string& metodo) {
    static const std::set<std::string, std::less<>> kMetodos{
        "AtualizaClienteJSON",        "AtualizaDocumentosJSON",        "AtualizaItensConcorrenteJSON",
        "AtualizaFornecedorJSON",     "AtualizaHistoricoPedidosJSON",  "AtualizaVendasJSON",
        "AtualizaCodigoOriginalJSON", "AtualizaEstoqueJSON",           "AtualizaPrecosPromocaoJSON",
        "AtualizaUltimasVendasJSON",  "AtualizaTabConvClienteProdJSON"};
    return kMetodos.count(metodo) > 0;
}

// At most this much of answers kept; the oldest go first.
constexpr std::size_t kBytesGuardados = 256u << 20;

// Accepts IPv4 127.x.x.x, IPv6 ::1 and the IPv4-mapped form of 127.x.x.x.
bool Loopback(const std::string& endereco) {
    return endereco.starts_with("127.") || endereco == "::1" || endereco.starts_with("::ffff:127.");
}

} // namespace

// Every field except metodos, credencial, http and seguro is read or written with trava held, and
// the condition variable waits on trava.
struct ServidorAplicacao::Estado {
    MetodosTSM& metodos;
    std::string credencial; // "usuario:senha"
    std::unique_ptr<httplib::Server> http;
    bool seguro = false;
    std::mutex trava;
    std::map<std::string, TipoFalha> falhas;
    std::map<std::string, std::string> colunasOmitidas; // method -> column its tables leave out
    // Held answers: the calls held per method, and a release counter the held ones wait on.
    std::condition_variable retencao;
    std::map<std::string, int> retidas;
    // Each Libera adds one. A held call waits until this differs from the value it saw on arrival,
    // so one release frees every call already held and none that arrive after it.
    std::uint64_t liberacoes = 0;
    // Once set, held calls return and no new call is held.
    bool parando = false;
    // Not owned: it is set by ServeArquivos, and the object it points to must stay alive while the
    // server runs.
    ArquivosDownload* arquivos = nullptr;
    // Answers kept by request (path and body): the tables they read and their version then, the body,
    // and when they were last given.
    struct Guardada {
        std::set<std::string> tabelas;
        // Compared with metodos.Versao(tabelas) before the body is reused.
        std::string versao;
        std::string corpo;
        // Stamp from the shared counter usos, refreshed on each reuse; the entry with the lowest
        // stamp is evicted first.
        std::uint64_t uso = 0;
    };
    bool guardar = true;
    std::map<std::string, Guardada> guardadas;
    std::size_t bytesGuardados = 0;
    std::uint64_t usos = 0;
    // Count of answers given from memory, read by RespostasRepetidas.
    std::uint64_t repetidas = 0;

    void Libera(); // with `trava` held
    void Retem(const std::string& metodo);

    void Atende(const httplib::Request& requisicao, httplib::Response& resposta);
    void RespondeConversa(const httplib::Request& requisicao, httplib::Response& resposta);
    std::string Chama(const httplib::Request& requisicao, std::string& nomeMetodo);
    std::string Executa(const httplib::Request& requisicao, const std::string& metodo,
                        const MetodoServidor& descricao, const std::vector<ValorServidor>& argumentos);
    void Guarda(const std::string& chave, MetodosTSM::Leitura leitura,
                const std::string& corpo); // `trava` held
};

// Estado is filled by position, so each value here lines up with its field in declaration order. A
// new field needs its own entry in the same place.
ServidorAplicacao::ServidorAplicacao(MetodosTSM& metodos, std::string usuario, std::string senha,
                                     const ArquivosTls* tls)
    : m_estado(new Estado{metodos,
                          usuario + ":" + senha,
                          {},
                          tls != nullptr,
                          {},
                          {},
                          {},
                          {},
                          {},
                          0,
                          false,
                          nullptr,
                          true,
                          {},
                          0,
                          0,
                          0}) {
    if (tls) {
        auto seguro = std::make_unique<httplib::SSLServer>(tls->certificado.c_str(), tls->chave.c_str());
        // is_valid is false when the certificate or key cannot be loaded, so a bad pair fails here
        // rather than at the first connection.
        if (!seguro->is_valid())
            throw ErroSisrep(fmt::format("Não foi possível usar o certificado {} com a chave {}.",
                                         tls->certificado, tls->chave));
        // Refuses protocol versions older than TLS 1.2.
        SSL_CTX_set_min_proto_version(seguro->ssl_context(), TLS1_2_VERSION);
        m_estado->http = std::move(seguro);
    } else {
        m_estado->http = std::make_unique<httplib::Server>();
    }
    const auto atende = [this](const httplib::Request& requisicao, httplib::Response& resposta) {
        m_estado->Atende(requisicao, resposta);
    };
    // The public-address answer: the caller's address as plain text, as such services give it.
    m_estado->http->Get("/ip", [](const httplib::Request& requisicao, httplib::Response& resposta) {
        resposta.set_content(requisicao.remote_addr, "text/plain");
    });
    // The postal-code service asks for no credentials, like /ip, and is registered before the
    // catch-all routes.
    RegistraServicoCep(*m_estado->http);
    // The company's answer to a conversation, posted from this machine only (the demo's sales desk):
    // {"conversa": N, "texto": "...", "usuario": "..."}.
    m_estado->http->Post("/admin/resposta",
                         [this](const httplib::Request& requisicao, httplib::Response& resposta) {
                             m_estado->RespondeConversa(requisicao, resposta);
                         });
    // The pointer is copied under trava and used outside it, so a long file transfer does not
    // block other requests. Until ServeArquivos is called, every download gets 404.
    m_estado->http->Get("/downloads/(.+)",
                        [this](const httplib::Request& requisicao, httplib::Response& resposta) {
                            ArquivosDownload* arquivos = nullptr;
                            {
                                std::lock_guard trava(m_estado->trava);
                                arquivos = m_estado->arquivos;
                            }
                            if (arquivos)
                                arquivos->Atende(requisicao.matches[1], resposta);
                            else
                                resposta.status = 404;
                        });
    // These catch-alls come last because cpp-httplib tries handlers in registration order, so the
    // specific routes above take precedence.
    m_estado->http->Get(".*", atende);
    m_estado->http->Post(".*", atende);
    // Lets one connection carry up to 1000 requests before the server closes it.
    m_estado->http->set_keep_alive_max_count(1000);
    // Headers and body go out in separate writes; without this each answer waits for a delayed ACK.
    m_estado->http->set_tcp_nodelay(true);
}

ServidorAplicacao::~ServidorAplicacao() {
    Para();
}

int ServidorAplicacao::Liga(const std::string& host, int porta) {
    // With port 0, cpp-httplib picks a free port and returns it. An explicit port is returned as
    // is on success, and -1 on failure.
    if (porta == 0)
        return m_estado->http->bind_to_any_port(host);
    return m_estado->http->bind_to_port(host, porta) ? porta : -1;
}

void ServidorAplicacao::Escuta() {
    // Blocks while serving requests until Para stops the server; Liga must have bound a port
    // first.
    m_estado->http->listen_after_bind();
}

void ServidorAplicacao::Para() {
    {
        // A held answer would keep its worker, and stop() waits for every worker.
        std::lock_guard trava(m_estado->trava);
        // Set together with the release, so calls that arrive from now on are not held either.
        m_estado->parando = true;
        m_estado->Libera();
    }
    // Called after trava is released: held workers must retake trava to wake, and stop waits for
    // them.
    m_estado->http->stop();
}

bool ServidorAplicacao::Rodando() const {
    return m_estado->http->is_running();
}

bool ServidorAplicacao::Seguro() const {
    return m_estado->seguro;
}

void ServidorAplicacao::DefineFalha(const std::string& metodo, TipoFalha tipo) {
    std::lock_guard trava(m_estado->trava);
    // Replaces any failure set earlier for the same method.
    m_estado->falhas[metodo] = tipo;
    if (tipo == TipoFalha::Retencao)
        m_estado->retidas[metodo] = 0;
}

void ServidorAplicacao::OmiteColuna(const std::string& metodo, const std::string& coluna) {
    std::lock_guard trava(m_estado->trava);
    m_estado->colunasOmitidas[metodo] = coluna;
}

void ServidorAplicacao::LimpaFalhas() {
    std::lock_guard trava(m_estado->trava);
    m_estado->falhas.clear();
    m_estado->colunasOmitidas.clear();
    // Wakes calls already held; with the failures gone, later calls are not held.
    m_estado->Libera();
}

bool ServidorAplicacao::AguardaRetencao(const std::string& metodo, std::chrono::milliseconds limite) {
    std::unique_lock trava(m_estado->trava);
    // True once a call to metodo has been held since DefineFalha reset its count, and false if the
    // limit runs out first. Retem notifies this same condition variable, which wakes the wait.
    return m_estado->retencao.wait_for(trava, limite, [&] { return m_estado->retidas[metodo] > 0; });
}

void ServidorAplicacao::LiberaRetidas() {
    std::lock_guard trava(m_estado->trava);
    // Only holding is removed; other simulated failures stay in place.
    std::erase_if(m_estado->falhas, [](const auto& falha) { return falha.second == TipoFalha::Retencao; });
    m_estado->Libera();
}

void ServidorAplicacao::GuardaRespostas(bool guardar) {
    std::lock_guard trava(m_estado->trava);
    m_estado->guardar = guardar;
    // Switching either way discards what was kept, so a reuse never crosses a change of setting.
    m_estado->guardadas.clear();
    m_estado->bytesGuardados = 0;
}

std::uint64_t ServidorAplicacao::RespostasRepetidas() const {
    std::lock_guard trava(m_estado->trava);
    return m_estado->repetidas;
}

void ServidorAplicacao::ServeArquivos(ArquivosDownload& arquivos) {
    std::lock_guard trava(m_estado->trava);
    m_estado->arquivos = &arquivos;
}

void ServidorAplicacao::Estado::Libera() {
    // Must be called with trava held, since held calls read this counter under the same mutex.
    ++liberacoes;
    retencao.notify_all();
}

void ServidorAplicacao::Estado::Retem(const std::string& metodo) {
    std::unique_lock guarda(trava);
    const std::uint64_t vez = liberacoes;
    // Never decremented: it counts calls held since the last DefineFalha, which is what
    // AguardaRetencao tests.
    ++retidas[metodo];
    // Wakes AguardaRetencao, which waits on the same condition variable.
    retencao.notify_all();
    retencao.wait(guarda, [&] { return parando || liberacoes != vez; });
}

void ServidorAplicacao::Estado::Atende(const httplib::Request& requisicao, httplib::Response& resposta) {
    // Filled by Chama, so the failure lookup can use the method name.
    std::string nome;
    try {
        if (!Autorizado(requisicao, credencial)) {
            resposta.set_header("WWW-Authenticate", "Basic realm=\"sisrep-servidor\"");
            throw ErroHttp(401, "Usuário ou senha do servidor inválidos.");
        }
        // The method has already run, with all its effects, before any simulated failure below is
        // applied.
        const std::string corpo = Chama(requisicao, nome);
        std::optional<TipoFalha> falha;
        {
            std::lock_guard guarda(trava);
            if (auto f = falhas.find(nome); f != falhas.end())
                falha = f->second;
        }
        // Once released, a held call carries on as a normal answer.
        if (falha == TipoFalha::Retencao) {
            Retem(nome);
            falha.reset();
        }
        if (falha == TipoFalha::Erro500)
            throw ErroHttp(500, fmt::format("Falha simulada em {}.", nome));
        if (falha == TipoFalha::QuedaNaResposta) {
            // Announces the full length but writes only the first half, e.g. 500 of 1000 bytes.
            // Returning false makes cpp-httplib abort the connection.
            resposta.set_content_provider(corpo.size(), "application/json",
                                          [corpo](std::size_t, std::size_t, httplib::DataSink& saida) {
                                              saida.write(corpo.data(), corpo.size() / 2);
                                              return false; // drops the connection
                                          });
            return;
        }
        resposta.status = 200;
        if (falha == TipoFalha::TabelaCorrompida) {
            // Still Base64, but no longer a deflate stream.
            std::string corrompido = corpo;
            // Skips the 14 characters of "FDataSets":{" and finds the first ":" after them, which
            // opens the first entry's value, then overwrites that value's first 8 characters. When
            // either text is missing, the answer goes out unchanged with 200.
            if (const auto lista = corrompido.find("\"FDataSets\":{\""); lista != std::string::npos)
                if (const auto valor = corrompido.find("\":\"", lista + 14); valor != std::string::npos)
                    corrompido.replace(valor + 3, 8, "AAAAAAAA");
            resposta.set_content(corrompido, "application/json");
            return;
        }
        resposta.set_content(corpo, "application/json");
    } catch (const ErroHttp& erro) {
        resposta.status = erro.status;
        resposta.set_content(EnvelopeErro(erro.what()), "application/json");
    } catch (const std::exception& erro) {
        // Any other failure while running the method becomes a 500 with the same error envelope.
        resposta.status = 500;
        resposta.set_content(EnvelopeErro(erro.what()), "application/json");
    }
}

void ServidorAplicacao::Estado::RespondeConversa(const httplib::Request& requisicao,
                                                 httplib::Response& resposta) {
    try {
        // Checked before the credentials, so a remote caller gets 403 even with the right user and
        // password.
        if (!Loopback(requisicao.remote_addr))
            throw ErroHttp(403, "Respostas só podem ser registradas a partir deste computador.");
        if (!Autorizado(requisicao, credencial)) {
            resposta.set_header("WWW-Authenticate", "Basic realm=\"sisrep-servidor\"");
            throw ErroHttp(401, "Usuário ou senha do servidor inválidos.");
        }
        // Parsing does not throw here: malformed text gives a discarded value, which fails the
        // object check below.
        const auto corpo = nlohmann::ordered_json::parse(requisicao.body, nullptr, false);
        if (!corpo.is_object() || !corpo.contains("conversa") || !corpo["conversa"].is_number_integer() ||
            !corpo.contains("texto") || !corpo["texto"].is_string() ||
            (corpo.contains("usuario") && !corpo["usuario"].is_string()))
            throw ErroHttp(400, "Informe conversa (número), texto e, se quiser, usuario (textos).");
        // The id returned here goes back as {"result":[id]}.
        const auto id = metodos.RespondeConversa(
            corpo["conversa"].get<std::int64_t>(), corpo["texto"].get<std::string>(),
            corpo.contains("usuario") ? corpo["usuario"].get<std::string>() : std::string());
        resposta.status = 200;
        resposta.set_content(
            EscreveJsonAscii(nlohmann::ordered_json{{"result", nlohmann::ordered_json::array({id})}}),
            "application/json");
    } catch (const ErroHttp& erro) {
        resposta.status = erro.status;
        resposta.set_content(EnvelopeErro(erro.what()), "application/json");
    } catch (const std::exception& erro) {
        // Other failures here, including errors from the store, get 400 rather than 500.
        resposta.status = 400;
        resposta.set_content(EnvelopeErro(erro.what()), "application/json");
    }
}

std::string ServidorAplicacao::Estado::Chama(const httplib::Request& requisicao, std::string& nomeMetodo) {
    // The query string is dropped. Escapes are decoded per segment after splitting, so an encoded
    // slash stays inside its segment.
    std::string_view alvo = requisicao.target;
    alvo = alvo.substr(0, alvo.find('?'));
    if (!alvo.starts_with(kRaiz))
        throw ErroHttp(404, fmt::format("Caminho desconhecido: {}", alvo));
    alvo.remove_prefix(kRaiz.size());
    std::vector<std::string> segmentos;
    // For example, "/datasnap/rest/TSM/%22AtualizaVendasJSON%22/10" gives the segments TSM,
    // "AtualizaVendasJSON" with its quotes, and 10. A trailing slash adds no empty segment, but a
    // doubled slash does.
    while (!alvo.empty()) {
        const auto barra = alvo.find('/');
        segmentos.push_back(DecodificaPercentual(alvo.substr(0, barra)));
        alvo = barra == std::string_view::npos ? std::string_view() : alvo.substr(barra + 1);
    }
    if (segmentos.size() < 2)
        throw ErroHttp(404,
                       "Invalid server method name: " + (segmentos.empty() ? std::string() : segmentos[0]));
    std::string metodo = segmentos[1];
    // Quotes around the method name are stripped; the error message below still shows segment 1 as
    // received.
    std::erase(metodo, '"');
    nomeMetodo = metodo;
    // Answered before the catalogue lookup, without running any method.
    if (segmentos[0] == "DSAdmin" && metodo == "GetPlatformName")
        return EscreveJsonAscii(
            nlohmann::ordered_json{{"result", nlohmann::ordered_json::array({"Linux (sisrep-servidor)"})}});
    // Only the TSM class is served, and the method must be both in the catalogue and known to
    // metodos.
    const MetodoServidor* descricao = segmentos[0] == "TSM" ? ProcuraMetodoTSM(metodo) : nullptr;
    if (!descricao || !metodos.Conhece(metodo))
        throw ErroHttp(404, fmt::format("Invalid server method name: {}.{}", segmentos[0], segmentos[1]));

    std::vector<const ParametroMetodo*> entradas;
    for (const auto& parametro : descricao->parametros)
        if (parametro.direcao == DirecaoParametro::Entrada)
            entradas.push_back(&parametro);
    // Path segments after class and method fill the input parameters in order, and the rest come
    // from the body. With three inputs and one path value, the body must be {"_parameters":[a,
    // b]}.
    const std::size_t noCaminho = segmentos.size() - 2;
    if (noCaminho > entradas.size())
        throw ErroHttp(400, fmt::format("Argumentos a mais para {}.", metodo));
    std::vector<ValorServidor> argumentos;
    for (std::size_t i = 0; i < noCaminho; ++i)
        argumentos.push_back(DoCaminho(*entradas[i], segmentos[i + 2]));
    const std::size_t noCorpo = entradas.size() - noCaminho;
    // When the path supplies every input, the body is never parsed.
    if (noCorpo > 0) {
        const auto corpo = nlohmann::ordered_json::parse(requisicao.body, nullptr, false);
        if (corpo.is_discarded())
            throw ErroHttp(400, "Corpo da requisição não é JSON.");
        if (noCorpo == 1) {
            // A single remaining input takes the whole body as its value, with no _parameters
            // wrapper.
            argumentos.push_back(DoCorpo(*entradas[noCaminho], corpo));
        } else {
            if (!corpo.is_object() || !corpo.contains("_parameters") || !corpo["_parameters"].is_array() ||
                corpo["_parameters"].size() != noCorpo)
                throw ErroHttp(400, fmt::format("Argumentos a menos para {}.", metodo));
            for (std::size_t i = 0; i < noCorpo; ++i)
                argumentos.push_back(DoCorpo(*entradas[noCaminho + i], corpo["_parameters"][i]));
        }
    }
    return Executa(requisicao, metodo, *descricao, argumentos);
}

std::string ServidorAplicacao::Estado::Executa(const httplib::Request& requisicao, const std::string& metodo,
                                               const MetodoServidor& descricao,
                                               const std::vector<ValorServidor>& argumentos) {
    std::string omitida;
    bool guardavel = false;
    {
        std::lock_guard guarda(trava);
        // Read once under trava, so the whole call uses one setting even if a test changes it
        // meanwhile.
        if (const auto coluna = colunasOmitidas.find(metodo); coluna != colunasOmitidas.end())
            omitida = coluna->second;
        // A call with an omitted column is never reused or kept, since its answer differs from the
        // normal one.
        guardavel = guardar && omitida.empty() && Guardavel(metodo);
    }
    // An answer asked again while nothing it read changed is the same text: it is given again without
    // the query and the encoding (a synchronisation with nothing new asks for every one of them).
    const std::string chave = requisicao.target + '\n' + requisicao.body;
    if (guardavel) {
        std::set<std::string> tabelas;
        std::string versao;
        {
            std::lock_guard guarda(trava);
            if (auto achada = guardadas.find(chave); achada != guardadas.end()) {
                tabelas = achada->second.tabelas;
                versao = achada->second.versao;
            }
        }
        // The version query runs without trava, so it does not block other requests. An empty
        // version means no entry was found.
        if (!versao.empty() && metodos.Versao(tabelas) == versao) {
            std::lock_guard guarda(trava);
            // Looked up again because the entry may have been replaced or evicted while trava was
            // free; it is reused only if it still carries the version just checked.
            if (auto achada = guardadas.find(chave);
                achada != guardadas.end() && achada->second.versao == versao) {
                // Marks the entry as the most recently used.
                achada->second.uso = ++usos;
                ++repetidas;
                return achada->second.corpo;
            }
        }
    }
    MetodosTSM::Leitura leitura;
    auto saidas =
        guardavel ? metodos.Executa(descricao, argumentos, leitura) : metodos.Executa(descricao, argumentos);
    if (!omitida.empty())
        for (auto& valor : saidas)
            if (auto* lista = std::get_if<TFDJSONDataSets>(&valor))
                *lista = SemColuna(*lista, omitida);
    nlohmann::ordered_json resultado = nlohmann::ordered_json::array();
    for (const auto& valor : saidas)
        resultado.push_back(JsonDoValor(valor));
    std::string corpo = EscreveJsonAscii(nlohmann::ordered_json{{"result", std::move(resultado)}});
    if (guardavel) {
        std::lock_guard guarda(trava);
        // Checked again because GuardaRespostas may have turned keeping off while the method ran.
        if (guardar)
            Guarda(chave, std::move(leitura), corpo);
    }
    return corpo;
}

void ServidorAplicacao::Estado::Guarda(const std::string& chave, MetodosTSM::Leitura leitura,
                                       const std::string& corpo) {
    // A body larger than the whole budget is never kept, since evicting entries could not make
    // room for it.
    if (corpo.size() > kBytesGuardados)
        return;
    // Any earlier entry under the same key is dropped first, so its bytes are not counted twice.
    if (auto antiga = guardadas.find(chave); antiga != guardadas.end()) {
        bytesGuardados -= antiga->second.corpo.size();
        guardadas.erase(antiga);
    }
    // Evicts the least recently used entries until the new body fits. With 250 MiB kept and a 10
    // MiB body, entries go until at most 246 MiB remain.
    while (bytesGuardados + corpo.size() > kBytesGuardados) {
        auto velha = std::min_element(guardadas.begin(), guardadas.end(), [](const auto& a, const auto& b) {
            return a.second.uso < b.second.uso;
        });
        bytesGuardados -= velha->second.corpo.size();
        guardadas.erase(velha);
    }
    bytesGuardados += corpo.size();
    // Stored with a fresh stamp, so a new answer is the last in line for eviction.
    guardadas.emplace(chave, Guardada{std::move(leitura.tabelas), std::move(leitura.versao), corpo, ++usos});
}

} // namespace sisrep::servidor
