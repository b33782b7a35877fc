/*
 * Talks HTTP to the application server through one libcurl easy handle, which Estado keeps and
 * reuses between calls until Fecha drops it. Executa runs Transfere on the calling thread, or,
 * when given a receptor, on a second thread that fills a FilaLista which this thread drains.
 * Transfere builds the request, sets headers, time-outs and TLS, and hands the body to a Recepcao.
 * On the first chunk, Recepcao decides whether the body goes to a LeitorResposta or is kept as
 * error text. Header lines are scanned for the status text and the session id, and every failure
 * becomes an ErroServidor and drops the handle.
 */
#include "server/ConexaoRest.h"

#include "common/ConexaoSegura.h"
#include "common/LinhasTrabalho.h"
#include "server/Base64.h"
#include "server/ErroServidor.h"
#include "server/FilaLista.h"
#include "server/LeitorResposta.h"
#include "server/ProtocoloRest.h"

#include <curl/curl.h>
#include <fmt/format.h>

#include <algorithm>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>

namespace sisrep {

namespace {

void IniciaCurl() {
    static std::once_flag feito;
    // curl_global_init has to run before any easy handle exists. call_once makes only the first of
    // several concurrent constructors run it.
    std::call_once(feito, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The body as it arrives: a success answer goes straight into the reader, any other is kept as text
// for the error message. An error of the reader stops the transfer (0 bytes taken).
struct Recepcao {
    CURL* curl = nullptr;
    const MetodoServidor* metodo = nullptr;
    ReceptorLista* receptor = nullptr;
    bool temSaidas = false;
    bool decidido = false;
    bool sucesso = false;
    std::optional<LeitorResposta> leitor;
    std::string corpo;
    std::exception_ptr erro;

    // Runs once, on the first body chunk, or after the transfer when the body was empty. By then
    // the headers are in, so the status read here is the final one. Only 200 to 202 count as
    // success, and a reader is built only when the method has out-parameters.
    void Decide() {
        if (decidido)
            return;
        decidido = true;
        long status = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        sucesso = status >= 200 && status <= 202;
        if (sucesso && temSaidas)
            leitor.emplace(*metodo, receptor);
    }
};

// The libcurl write callback. An exception must not cross into C code, so it is stored, and
// returning 0 instead of `bytes` makes libcurl abort with a write error.
std::size_t RecebeCorpo(char* dados, std::size_t tamanho, std::size_t quantos, void* destino) {
    auto* recepcao = static_cast<Recepcao*>(destino);
    const std::size_t bytes = tamanho * quantos;
    try {
        recepcao->Decide();
        // A failed answer's body is kept whole for the message. A successful body of a method
        // without out-parameters is dropped.
        if (!recepcao->sucesso)
            recepcao->corpo.append(dados, bytes);
        else if (recepcao->leitor)
            recepcao->leitor->Acrescenta(std::string_view(dados, bytes));
        return bytes;
    } catch (...) {
        recepcao->erro = std::current_exception();
        return 0;
    }
}

struct Cabecalhos {
    std::string textoStatus;
    std::string sessao;
};

// Only trailing CR, LF and spaces are removed; leading characters stay.
std::string SemFimDeLinha(std::string_view linha) {
    while (!linha.empty() && (linha.back() == '\r' || linha.back() == '\n' || linha.back() == ' '))
        linha.remove_suffix(1);
    return std::string(linha);
}

// Called once per header line, status lines included. When several responses arrive (a 100 status
// before the real one), the last status line wins.
std::size_t RecebeCabecalho(char* dados, std::size_t tamanho, std::size_t quantos, void* destino) {
    auto* cabecalhos = static_cast<Cabecalhos*>(destino);
    const std::string_view linha(dados, tamanho * quantos);
    if (linha.starts_with("HTTP/")) {
        // "HTTP/1.1 500 Internal Server Error": the text after the code.
        const auto codigo = linha.find(' ');
        // For "HTTP/1.1 500 Internal Server Error\r\n" the first space is at 8 and the second at
        // 12, so the text is "Internal Server Error". A line without a second space gives an empty
        // text.
        const auto texto = codigo == std::string_view::npos ? codigo : linha.find(' ', codigo + 1);
        cabecalhos->textoStatus =
            texto == std::string_view::npos ? "" : SemFimDeLinha(linha.substr(texto + 1));
    } else if (linha.size() > 7 && (linha.starts_with("Pragma:") || linha.starts_with("pragma:"))) {
        const auto inicio = linha.find("dssession=");
        if (inicio != std::string_view::npos) {
            const auto valor = linha.substr(inicio + 10);
            cabecalhos->sessao = SemFimDeLinha(valor.substr(0, valor.find(',')));
        }
    }
    return tamanho * quantos;
}

} // namespace

// `nome` is used to build the URL and `host` to compare endpoints. `falhaSegura` and `sessao` are
// cleared at the start of every Transfere.
struct ConexaoRest::Estado {
    CURL* curl = nullptr;
    std::string host = "localhost";
    std::string nome = "localhost"; // the host without its scheme
    bool segura = false;
    std::string autoridades;
    std::string falhaSegura;
    int porta = 53160;
    std::string usuario;
    std::string senha;
    long tempoConexaoMs = kTempoConexaoMs;
    long tempoLeituraMs = kTempoLeituraMs;
    std::string sessao;
    bool sessaoExpirada = false;

    ~Estado() {
        if (curl)
            curl_easy_cleanup(curl);
    }
};

ConexaoRest::ConexaoRest() : m_estado(std::make_unique<Estado>()) {
    IniciaCurl();
}

ConexaoRest::~ConexaoRest() = default;

void ConexaoRest::DefineServidor(std::string host, int porta) {
    // A different endpoint must not reuse the kept connection. The same endpoint keeps it, though
    // the scheme flag and name are still recomputed.
    if (host != m_estado->host || porta != m_estado->porta)
        Fecha();
    m_estado->segura = EnderecoSeguro(host);
    m_estado->nome = std::string(ServidorDoEndereco(host));
    m_estado->host = std::move(host);
    m_estado->porta = porta;
}

const std::string& ConexaoRest::Host() const {
    return m_estado->host;
}
int ConexaoRest::Porta() const {
    return m_estado->porta;
}
bool ConexaoRest::Segura() const {
    return m_estado->segura;
}

void ConexaoRest::DefineAutoridades(std::string arquivo) {
    m_estado->autoridades = std::move(arquivo);
}

const std::string& ConexaoRest::FalhaConexaoSegura() const {
    return m_estado->falhaSegura;
}

void ConexaoRest::DefineCredenciais(std::string usuario, std::string senha) {
    m_estado->usuario = std::move(usuario);
    m_estado->senha = std::move(senha);
}

void ConexaoRest::DefineTempos(long conexaoMs, long leituraMs) {
    m_estado->tempoConexaoMs = conexaoMs;
    m_estado->tempoLeituraMs = leituraMs;
}

bool ConexaoRest::SessaoExpirada() const {
    return m_estado->sessaoExpirada;
}

// Can be called any number of times; a second call finds no handle and does nothing.
void ConexaoRest::Fecha() {
    if (m_estado->curl) {
        curl_easy_cleanup(m_estado->curl);
        m_estado->curl = nullptr;
    }
}

std::vector<ValorServidor> ConexaoRest::Executa(const MetodoServidor& metodo,
                                                const std::vector<ValorServidor>& entradas,
                                                std::string_view filtro, ReceptorLista* receptor) {
    if (!receptor)
        return Transfere(metodo, entradas, filtro, nullptr);
    // The answer is received and decoded on a second thread while this one uses its rows.
    FilaLista fila;
    std::vector<ValorServidor> valores;
    std::exception_ptr erro;
    // Encerra runs after Transfere whether or not it threw, and only then does the thread end.
    std::thread transferencia([&] {
        try {
            valores = Transfere(metodo, entradas, filtro, &fila);
        } catch (...) {
            erro = std::current_exception();
        }
        fila.Encerra();
    });
    try {
        fila.Entrega(*receptor);
    } catch (...) {
        // The thread must be joined before rethrowing, because destroying a joinable std::thread
        // calls std::terminate.
        transferencia.join();
        throw;
    }
    transferencia.join();
    // A transfer error is rethrown only after all lists were delivered.
    if (erro)
        std::rethrow_exception(erro);
    return valores;
}

std::vector<ValorServidor> ConexaoRest::Transfere(const MetodoServidor& metodo,
                                                  const std::vector<ValorServidor>& entradas,
                                                  std::string_view filtro, ReceptorLista* receptor) {
    auto requisicao = MontaRequisicao(m_estado->nome, m_estado->porta, metodo, entradas, filtro);
    if (m_estado->segura)
        requisicao.url.insert(4, "s"); // "http://" -> "https://": the rest of the address is the same
    // The session id is not kept between calls.
    m_estado->sessao.clear();
    m_estado->falhaSegura.clear();

    if (!m_estado->curl) {
        m_estado->curl = curl_easy_init();
        if (!m_estado->curl)
            throw ErroServidor("Falha ao iniciar a conexão HTTP.", 0);
    }
    CURL* curl = m_estado->curl;
    curl_easy_reset(curl); // options only; the kept connection survives

    curl_slist* cabecalhos = nullptr;
    const auto acrescenta = [&](const std::string& linha) {
        cabecalhos = curl_slist_append(cabecalhos, linha.c_str());
    };
    acrescenta("Accept: application/JSON");
    acrescenta("Content-Type: text/plain;charset=UTF-8");
    acrescenta("If-Modified-Since: Mon, 1 Oct 1990 05:00:00 GMT");
    acrescenta("Connection: Keep-Alive");
    if (!m_estado->usuario.empty())
        acrescenta("Authorization: Basic " + CodificaBase64(m_estado->usuario + ":" + m_estado->senha));
    if (!m_estado->sessao.empty())
        acrescenta("Pragma: dssession=" + m_estado->sessao);
    // An empty "Expect:" stops libcurl adding "Expect: 100-continue" to a POST and waiting for the
    // server's reply to it.
    acrescenta("Expect:");
    // The header list is freed on every exit from here, throws included, and after
    // curl_easy_perform has used it.
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> guardaCabecalhos(cabecalhos,
                                                                                 curl_slist_free_all);

    Recepcao recepcao;
    recepcao.curl = curl;
    recepcao.metodo = &metodo;
    recepcao.receptor = receptor;
    // Any parameter that is not Entrada (an out-parameter or the result) means the answer has to
    // be read.
    recepcao.temSaidas = std::any_of(metodo.parametros.begin(), metodo.parametros.end(),
                                     [](const auto& p) { return p.direcao != DirecaoParametro::Entrada; });
    Cabecalhos recebidos;
    char erro[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_URL, requisicao.url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, cabecalhos);
    // Without signals, libcurl's time-outs do not rely on SIGALRM, which matters when several
    // threads each own a connection.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, erro);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, m_estado->tempoConexaoMs);
    // The read time-out: abort when no byte arrives for that long.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    // libcurl takes whole seconds here, so the milliseconds are rounded up with a floor of 1:
    // 1200000 ms gives 1200 s, 1500 ms gives 2 s, and 0 gives 1 s.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, std::max(1L, (m_estado->tempoLeituraMs + 999) / 1000));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, RecebeCorpo);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &recepcao);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, RecebeCabecalho);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &recebidos);
    // Limits the transfer to the scheme chosen, so an https endpoint is never served over plain
    // http.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, m_estado->segura ? "https" : "http");
    if (m_estado->segura)
        ConfiguraTls(curl, m_estado->autoridades);
    if (metodo.verbo == "POST") {
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        // libcurl does not copy POSTFIELDS, so `requisicao.corpo` must stay alive until
        // curl_easy_perform returns, which it does as a local.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, requisicao.corpo.c_str());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(requisicao.corpo.size()));
    } else {
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    }

    // A closing program does not wait for the server: the call gives up at the next check.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(
        curl, CURLOPT_XFERINFOFUNCTION, +[](void*, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
            // A non-zero return makes libcurl abort the transfer with CURLE_ABORTED_BY_CALLBACK.
            return LinhasTrabalho::Encerrando() ? 1 : 0;
        });

    const CURLcode resultado = curl_easy_perform(curl);
    // Checked before `resultado`, since a reader error also makes curl_easy_perform fail with a
    // write error; the reader's own exception is the more useful one.
    if (recepcao.erro) {
        Fecha(); // the answer was cut off: the connection holds the rest of it
        std::rethrow_exception(recepcao.erro);
    }
    if (resultado != CURLE_OK) {
        // A TLS reason is looked for only on an https endpoint. When MotivoFalhaTls finds none,
        // the message falls back to libcurl's error text or its code's description.
        m_estado->falhaSegura =
            m_estado->segura
                ? MotivoFalhaTls(resultado, curl, m_estado->nome + ":" + std::to_string(m_estado->porta),
                                 m_estado->autoridades)
                : std::string();
        Fecha();
        if (!m_estado->falhaSegura.empty())
            throw ErroServidor("Conexão segura recusada: " + m_estado->falhaSegura + ".", 0,
                               requisicao.url + (erro[0] ? std::string("\n") + erro : std::string()));
        const std::string mensagem = erro[0] ? erro : curl_easy_strerror(resultado);
        throw ErroServidor(mensagem, 0, requisicao.url);
    }
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    m_estado->sessao = recebidos.sessao;
    if (status < 200 || status > 202) {
        const std::string textoStatus =
            recebidos.textoStatus.empty() ? fmt::format("HTTP {}", status) : recebidos.textoStatus;
        bool expirada = false;
        // The answer's body, kept by RecebeCorpo, goes into the message. The session is marked
        // expired only when the status is 403 and the message reported it.
        const auto mensagem = MensagemErroHttp(textoStatus, recepcao.corpo, &expirada);
        if (status == 403 && expirada)
            m_estado->sessaoExpirada = true;
        throw ErroServidor(mensagem, static_cast<int>(status), requisicao.url);
    }
    if (!recepcao.temSaidas)
        return {};     // nothing to read: a 2xx status is all the call needs
    // A successful empty body never reached the callback, so the reader is built here. It exists
    // after this because the status is 2xx and `temSaidas` holds.
    recepcao.Decide(); // an empty body never called RecebeCorpo
    return recepcao.leitor->Termina();
}

void ConexaoRest::TestaConexao() {
    // Built once and shared by every connection; it is only read.
    static const MetodoServidor kPlataforma{
        "GET",
        "DSAdmin.GetPlatformName",
        {{"ReturnValue", DirecaoParametro::Resultado, TipoParametro::Texto}}};
    try {
        const auto valores = Executa(kPlataforma, {});
        // at(0) throws std::out_of_range on an empty result. That is a std::exception, which
        // ConectaServidor's test also treats as a failed endpoint.
        const auto* nome = std::get_if<std::string>(&valores.at(0));
        if (!nome || nome->empty())
            throw ErroServidor("Unexpected server method result", 0);
    } catch (...) {
        // The handle is dropped on both outcomes, so a tested endpoint leaves no open connection
        // behind.
        Fecha();
        throw;
    }
    Fecha();
}

} // namespace sisrep
