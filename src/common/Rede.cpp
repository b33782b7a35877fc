/*
 * Performs HTTP(S) exchanges through libcurl. One is the public-address lookup, which stores a
 * short reply in memory. The other is a file download, which writes to a temporary file and
 * renames it over the destination only when complete. Transferencia owns one easy handle with the
 * shared limits, no-cache headers and TLS setup. Write callbacks carry their failure state back to
 * the caller. A progress callback aborts the transfer on program shutdown or user cancellation.
 * Motivo turns libcurl codes into Portuguese reasons for the log.
 */
#include "common/Rede.h"

#include "common/ConexaoSegura.h"
#include "common/FalhaDisco.h"
#include "common/LinhasTrabalho.h"
#include "common/Progresso.h"
#include "common/Textos.h"
#include "common/Validacoes.h"

#include <curl/curl.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>

namespace sisrep {
namespace {

// Anything longer than this is not an address: the exchange is cut short.
constexpr std::size_t kMaximoRespostaIp = 4096;

// curl_global_init is not thread-safe, so call_once runs it a single time even when several
// workers build transfers at once.
void IniciaCurl() {
    static std::once_flag iniciado;
    std::call_once(iniciado, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

/// One easy handle with the limits and the options every exchange shares.
class Transferencia {
public:
    // If curl_easy_init fails, m_curl stays null and the constructor returns early. Callers check
    // curl() before using the handle.
    Transferencia(const std::string& endereco, const TemposRede& tempos,
                  const std::string& autoridades = {}) {
        IniciaCurl();
        m_curl = curl_easy_init();
        if (!m_curl)
            return;
        curl_easy_setopt(m_curl, CURLOPT_URL, endereco.c_str());
        // libcurl writes into this member array, which is why the class can be neither copied nor
        // assigned.
        curl_easy_setopt(m_curl, CURLOPT_ERRORBUFFER, m_erro);
        // Keeps libcurl from using signals for timeouts, which is required when transfers run on
        // worker threads.
        curl_easy_setopt(m_curl, CURLOPT_NOSIGNAL, 1L);
        // Makes an HTTP status of 400 or above a CURLE_HTTP_RETURNED_ERROR instead of a body to
        // store.
        curl_easy_setopt(m_curl, CURLOPT_FAILONERROR, 1L);
        curl_easy_setopt(m_curl, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(m_curl, CURLOPT_MAXREDIRS, 5L);
        curl_easy_setopt(m_curl, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(m_curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(m_curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(tempos.conexao.count()));
        curl_easy_setopt(m_curl, CURLOPT_TIMEOUT_MS, static_cast<long>(tempos.total.count()));
        // Together with LOW_SPEED_TIME, this aborts when under 1 byte per second arrives for
        // `semDados` seconds.
        curl_easy_setopt(m_curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(m_curl, CURLOPT_LOW_SPEED_TIME, static_cast<long>(tempos.semDados.count()));
        // Proxies and caches on the way must not hand back an old picture package or update.
        m_cabecalhos = curl_slist_append(m_cabecalhos, "Cache-Control: no-cache");
        m_cabecalhos = curl_slist_append(m_cabecalhos, "Pragma: no-cache");
        curl_easy_setopt(m_curl, CURLOPT_HTTPHEADER, m_cabecalhos);
        if (EnderecoSeguro(endereco))
            ConfiguraTls(m_curl, autoridades);
    }
    ~Transferencia() {
        if (m_curl)
            curl_easy_cleanup(m_curl);
        curl_slist_free_all(m_cabecalhos);
    }
    Transferencia(const Transferencia&) = delete;
    Transferencia& operator=(const Transferencia&) = delete;

    CURL* curl() const { return m_curl; }
    const char* erro() const { return m_erro; }

private:
    CURL* m_curl = nullptr;
    curl_slist* m_cabecalhos = nullptr;
    char m_erro[CURL_ERROR_SIZE] = {};
};

// Returning fewer bytes than offered makes curl_easy_perform fail. A reply that would pass 4096
// bytes therefore fails, and ObtemIpExterno moves on to the next service.
std::size_t GuardaResposta(char* dados, std::size_t tamanho, std::size_t quantidade, void* destino) {
    auto& texto = *static_cast<std::string*>(destino);
    const std::size_t bytes = tamanho * quantidade;
    if (texto.size() + bytes > kMaximoRespostaIp)
        return 0;
    texto.append(dados, bytes);
    return bytes;
}

// Text that is all blanks, or empty, gives "".
std::string Apara(const std::string& texto) {
    const char* brancos = " \t\r\n\f\v";
    const auto inicio = texto.find_first_not_of(brancos);
    if (inicio == std::string::npos)
        return {};
    return texto.substr(inicio, texto.find_last_not_of(brancos) - inicio + 1);
}

// Lets GravaArquivo hand the write error back to BaixaArquivo: `falhou` marks it and `erro` keeps
// its errno.
struct ArquivoDestino {
    int fd = -1;
    bool falhou = false;
    int erro = 0;
};

std::size_t GravaArquivo(char* dados, std::size_t tamanho, std::size_t quantidade, void* destino) {
    auto& arquivo = *static_cast<ArquivoDestino*>(destino);
    std::size_t restante = tamanho * quantidade;
    // write may store only part of the buffer, so the loop continues until all is written. An
    // interrupted call (EINTR) is retried. A zero or negative result records errno and returns 0,
    // which aborts the transfer.
    while (restante > 0) {
        const ssize_t gravados = ::write(arquivo.fd, dados, restante);
        if (gravados < 0 && errno == EINTR)
            continue;
        if (gravados <= 0) {
            arquivo.falhou = true;
            arquivo.erro = errno;
            return 0;
        }
        dados += gravados;
        restante -= static_cast<std::size_t>(gravados);
    }
    return tamanho * quantidade;
}

// The four byte counts are ignored. A nonzero return aborts the transfer with
// CURLE_ABORTED_BY_CALLBACK, and Motivo reports that as an interruption.
int VerificaCancelamento(void* log, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return LinhasTrabalho::Encerrando() || (log && static_cast<Progresso*>(log)->Cancelado()) ? 1 : 0;
}

std::string Motivo(CURLcode codigo, CURL* curl, const char* detalhe, const std::string& endereco,
                   const std::string& autoridades) {
    // A TLS-specific reason, when there is one, takes precedence over the generic code texts.
    if (auto tls = MotivoFalhaTls(codigo, curl, ServidorDoEndereco(endereco), autoridades); !tls.empty())
        return tls;
    switch (codigo) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return "servidor não encontrado";
    case CURLE_COULDNT_CONNECT:
        return "não foi possível conectar ao servidor";
    case CURLE_OPERATION_TIMEDOUT:
        return "tempo limite esgotado";
    case CURLE_HTTP_RETURNED_ERROR: {
        long status = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        return "o servidor respondeu com o código HTTP " + std::to_string(status);
    }
    case CURLE_ABORTED_BY_CALLBACK:
        return "transferência interrompida pelo usuário";
    case CURLE_UNSUPPORTED_PROTOCOL:
        // An https address only gets here through a redirect, which may only lead to https again.
        if (EnderecoSeguro(endereco))
            return "o servidor levou a conexão segura para um endereço sem TLS";
        return "endereço inválido";
    case CURLE_URL_MALFORMAT:
        return "endereço inválido";
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_PARTIAL_FILE:
        return "a conexão foi interrompida";
    case CURLE_TOO_MANY_REDIRECTS:
        return "redirecionamentos demais";
    default:
        // Prefers libcurl's detailed error buffer, and falls back to its generic text when the
        // buffer is empty.
        return std::string("falha na comunicação (") + (*detalhe ? detalhe : curl_easy_strerror(codigo)) +
               ")";
    }
}

void Registra(Progresso* log, const std::string& linha) {
    if (log)
        log->Log(linha);
}

} // namespace

std::vector<std::string> ServicosIpExternoPadrao() {
    // SISREP_SERVICOS_IP (addresses separated by ",") replaces them: the demo asks its own server.
    if (const char* definidos = std::getenv("SISREP_SERVICOS_IP"); definidos && *definidos) {
        std::vector<std::string> servicos;
        std::string_view resto = definidos;
        while (!resto.empty()) {
            const auto virgula = resto.find(',');
            const std::string servico = Apara(resto.substr(0, virgula));
            if (!servico.empty())
                servicos.push_back(servico);
            resto = virgula == std::string_view::npos ? std::string_view() : resto.substr(virgula + 1);
        }
        return servicos;
    }
    return {"https://api.ipify.org", "https://ipv4.icanhazip.com", "https://checkip.amazonaws.com"};
}

std::optional<std::string> ObtemIpExterno(const std::vector<std::string>& servicos,
                                          const TemposRede& tempos) {
    for (const auto& servico : servicos) {
        // A new handle for each service, so a failed exchange leaves nothing behind for the next
        // one.
        Transferencia transferencia(servico, tempos);
        if (!transferencia.curl())
            continue;
        std::string resposta;
        curl_easy_setopt(transferencia.curl(), CURLOPT_WRITEFUNCTION, GuardaResposta);
        curl_easy_setopt(transferencia.curl(), CURLOPT_WRITEDATA, &resposta);
        // Any failure, including a reply cut off at the size cap, silently tries the next service.
        if (curl_easy_perform(transferencia.curl()) != CURLE_OK)
            continue;
        if (auto endereco = Apara(resposta); ValidaIPv4(endereco))
            return endereco;
    }
    return std::nullopt;
}

bool BaixaArquivo(const std::string& endereco, const std::string& destino, Progresso* log,
                  const TemposRede& tempos, const std::string& autoridades) {
    const auto falha = [&](const std::string& motivo) {
        Registra(log, "Não foi possível baixar " + endereco + ": " + motivo + ".");
        return false;
    };
    // A disk that refuses the file is said in the program's words for it, the system's text after them.
    const auto falhaGravacao = [&](const std::string& motivo, int erro) {
        if (const auto disco = ClassificaErroSistema(erro)) {
            std::string mensagem = MensagemFalhaDisco(*disco, PastaDoArquivo(destino));
            // Drops the message's final character. The system's text in parentheses then follows,
            // and falha adds its own closing ".".
            mensagem.pop_back();
            return falha(mensagem + " (" + std::strerror(erro) + ")");
        }
        return falha(motivo + " (" + std::strerror(erro) + ")");
    };

    std::string temporario = destino + ".baixando-XXXXXX";
    ArquivoDestino arquivo;
    // mkostemp replaces the XXXXXX in `temporario` with unique characters, so the cleanup and
    // rename below use the real name. O_CLOEXEC keeps child processes from inheriting the
    // descriptor.
    arquivo.fd = ::mkostemp(temporario.data(), O_CLOEXEC);
    if (arquivo.fd < 0)
        return falhaGravacao("não foi possível criar o arquivo " + destino, errno);
    ::fchmod(arquivo.fd, 0644);
    bool concluido = false;
    // The partial file goes away on every path that does not end in the rename.
    struct Limpeza {
        const std::string& caminho;
        ArquivoDestino& arquivo;
        const bool& concluido;
        // `limpeza` is declared before `transferencia`, so the curl handle is released first and
        // the file is closed and removed after it.
        ~Limpeza() {
            if (arquivo.fd >= 0)
                ::close(arquivo.fd);
            if (!concluido)
                ::unlink(caminho.c_str());
        }
    } limpeza{temporario, arquivo, concluido};

    Transferencia transferencia(endereco, tempos, autoridades);
    if (!transferencia.curl())
        return falha("não foi possível iniciar a comunicação");
    curl_easy_setopt(transferencia.curl(), CURLOPT_WRITEFUNCTION, GravaArquivo);
    curl_easy_setopt(transferencia.curl(), CURLOPT_WRITEDATA, &arquivo);
    curl_easy_setopt(transferencia.curl(), CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(transferencia.curl(), CURLOPT_XFERINFOFUNCTION, VerificaCancelamento);
    curl_easy_setopt(transferencia.curl(), CURLOPT_XFERINFODATA, log);

    const CURLcode codigo = curl_easy_perform(transferencia.curl());
    // Checked before the curl code, because a disk error also makes libcurl report a write
    // failure, and the disk reason is the useful one.
    if (arquivo.falhou)
        return falhaGravacao("falha ao gravar o arquivo " + destino, arquivo.erro);
    if (codigo != CURLE_OK)
        return falha(Motivo(codigo, transferencia.curl(), transferencia.erro(), endereco, autoridades));
    // close is checked because some write errors surface only there. `fd` is set to -1 so Limpeza
    // does not close the descriptor again.
    const int fechamento = ::close(arquivo.fd);
    arquivo.fd = -1;
    if (fechamento != 0)
        return falhaGravacao("falha ao gravar o arquivo " + destino, errno);
    std::error_code erro;
    // The temporary file lies in the same folder as `destino`, so the rename replaces the old file
    // in one step.
    std::filesystem::rename(temporario, destino, erro);
    if (erro)
        return falha("não foi possível gravar o arquivo " + destino + " (" + erro.message() + ")");
    concluido = true;
    return true;
}

} // namespace sisrep
