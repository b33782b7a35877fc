// bench_sincronizacao: the synchronisation run against a separate sisrep-servidor process over
// loopback, on a large demo store, the second run's large steps and the product reply taken apart: the
// reference server's own work, the transfer, the client's decoding and writes, each against the
// machine's own limits measured in the same run. A timing program: prints tables, asserts nothing.
//
//   bench_sincronizacao SERVIDOR_BIN BANCO_SERVIDOR [VEZES] [--passos] [--sem-respostas-guardadas]
//
// --passos stops after the runs and the steps taken apart (the product reply's analysis is skipped);
// --sem-respostas-guardadas starts the server so that it makes every answer anew.
// BANCO_SERVIDOR is a store made once with
//   sisrep-servidor --banco ARQUIVO --gerar-demo --produtos 100000 --clientes 20000
// The local folder of the runs stays in TMPDIR/bench_sincronizacao/ (bench_inicio starts from it).
#include "MetodosTSM.h"
#include "ServidorMemoria.h"
#include "common/Progresso.h"
#include "common/TCriptografa.h"
#include "common/Utf8.h"
#include "database/Conexao.h"
#include "database/EsquemaBase.h"
#include "database/TdmDataModule.h"
#include "products/IndicesBuscaProdutos.h"
#include "products/IndicesProdutos.h"
#include "server/Base64.h"
#include "server/CatalogoTSM.h"
#include "server/Compressao.h"
#include "server/ConexaoRest.h"
#include "server/FormatoTabela.h"
#include "server/GravaTabelaRecebida.h"
#include "server/JsonAscii.h"
#include "server/LeitorResposta.h"
#include "server/LeitorTabela.h"
#include "server/ProtocoloRest.h"
#include "server/TFDJSONDataSets.h"
#include "server/TSMClient.h"
#include "sync/AtualizaTabelasSistema.h"
#include "sync/ImportaProdutos.h"
#include "sync/PassosSincronizacao.h"

#include <curl/curl.h>
#include <fmt/format.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using namespace sisrep;
using Relogio = std::chrono::steady_clock;

namespace {

// Runs trabalho once and returns its wall-clock duration in seconds.
double Segundos(const std::function<void()>& trabalho) {
    const auto inicio = Relogio::now();
    trabalho();
    return std::chrono::duration<double>(Relogio::now() - inicio).count();
}

// Sorts its own copy and returns the element at index n/2. With 3 runs that is the middle one;
// with an even count, the upper of the two middle values.
double Mediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Bytes to mebibytes (2^20), the unit of the memory rows of the final table.
double MiB(std::size_t bytes) {
    return static_cast<double>(bytes) / 1048576.0;
}

// The process's peak resident set size so far, which Linux reports in kilobytes. It never
// decreases, so a reading after a run is the peak of everything up to then, not of that run alone.
long PicoMemoriaKb() {
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    return uso.ru_maxrss;
}

// The 1-, 5- and 15-minute load averages, the first three fields of /proc/loadavg. They are
// printed beside the timings to show how busy the machine was.
std::string Carga() {
    std::ifstream arquivo("/proc/loadavg");
    std::string um, cinco, quinze;
    arquivo >> um >> cinco >> quinze;
    return um + " " + cinco + " " + quinze;
}

// Binds a loopback socket to port 0, reads back the port the kernel chose, and closes the socket.
// The number is then passed to the server process on its command line.
int PortaLivre() {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in endereco{};
    endereco.sin_family = AF_INET;
    endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s, reinterpret_cast<sockaddr*>(&endereco), sizeof endereco);
    socklen_t tamanho = sizeof endereco;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&endereco), &tamanho);
    ::close(s);
    return ntohs(endereco.sin_port);
}

// Bytes of the values of a decoded table: text bytes, 8 per number, 1 per null marker.
std::size_t TamanhoDecodificado(const Tabela& t) {
    // Counts one marker byte per value, plus the text's bytes or 8 for a number. A row holding the
    // text "ABC" and one number adds (1 + 3) + (1 + 8) = 13 bytes.
    std::size_t bytes = 0;
    for (std::size_t l = 0; l < t.Linhas(); ++l)
        for (std::size_t c = 0; c < t.Campos(); ++c)
            bytes += 1 + (TipoGuardadoComoTexto(t.Campo(c).tipo) ? t.TextoVista(l, c).size() : 8);
    return bytes;
}

// Connection data for the loopback server on porta. Both address pairs are the same, and every
// field goes through CriptografaTexto.
DadosConexao Dados(int porta) {
    DadosConexao d;
    d.hostA = d.hostB = CriptografaTexto("127.0.0.1");
    d.portaA = d.portaB = CriptografaTexto(std::to_string(porta));
    d.usuario = CriptografaTexto(std::string(kUsuarioPadraoServidor));
    d.senha = CriptografaTexto(std::string(kSenhaPadraoServidor));
    return d;
}

// The seller session of the run. Its login and password match the user that main inserts into
// TB_USUARIO.
TSessaoSistema Sessao() {
    TSessaoSistema s;
    s.Login = "DEMO";
    s.Senha = "12345";
    s.CodigoVendedor = 123;
    s.Computador = "BENCH";
    return s;
}

// Overrides nothing, so every progress call keeps Progresso's own behaviour.
class ProgressoMudo : public Progresso {};

// Keeps the moment of every log line, to tell how long each step took.
class ProgressoCronometrado : public Progresso {
public:
    explicit ProgressoCronometrado(Relogio::time_point inicio) : m_inicio(inicio) {}
    // Stamps each log line with the moment it arrived. Passos later splits the run by these
    // stamps.
    void Log(const std::string& linha) override { m_linhas.emplace_back(Relogio::now(), linha); }
    // The start lines of the steps ("Atualizando ...", "Recebendo ...", "Enviando ...") and the time
    // until the next start line (or the end), after the time before the first step (the server check
    // and the login).
    std::vector<std::pair<std::string, double>> Passos(Relogio::time_point fim) const {
        // The run's start is the first entry, so the time spent before the first step line gets
        // its own row.
        std::vector<std::pair<Relogio::time_point, std::string>> inicios{
            {m_inicio, "(before the first step: server check, login)"}};
        for (const auto& [momento, linha] : m_linhas)
            if (linha.starts_with("Atualizando") || linha.starts_with("Recebendo") ||
                linha.starts_with("Enviando"))
                inicios.emplace_back(momento, linha);
        std::vector<std::pair<std::string, double>> passos;
        for (std::size_t i = 0; i < inicios.size(); ++i) {
            // Each step lasts until the next start line, and the last one until fim. Starting at 0
            // with step lines at 0.5 s and 2.0 s and fim at 3.0 s gives 0.5, 1.5 and 1.0 s.
            const auto ate = i + 1 < inicios.size() ? inicios[i + 1].first : fim;
            passos.emplace_back(inicios[i].second,
                                std::chrono::duration<double>(ate - inicios[i].first).count());
        }
        return passos;
    }

private:
    Relogio::time_point m_inicio;
    std::vector<std::pair<Relogio::time_point, std::string>> m_linhas;
};

// The body of one call, as it comes over HTTP (libcurl, basic authentication).
std::size_t Guarda(char* dados, std::size_t tamanho, std::size_t quantos, void* destino) {
    // The libcurl write callback. Returning the full count tells curl that every byte was taken. A
    // null destino drops the bytes, so a transfer can be timed without building the string.
    if (destino)
        static_cast<std::string*>(destino)->append(dados, tamanho * quantos);
    return tamanho * quantos;
}

// One call of metodo with basic authentication, its body returned whole. With guarda false the
// body is dropped and an empty string is returned. A transport error from curl is thrown as
// runtime_error.
std::string Corpo(int porta, const MetodoServidor& metodo, const std::vector<ValorServidor>& argumentos,
                  bool guarda = true) {
    // MontaRequisicao builds the URL for this method and these arguments, the same request the
    // client sends.
    const auto requisicao = MontaRequisicao("127.0.0.1", porta, metodo, argumentos);
    std::string corpo;
    CURL* curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_URL, requisicao.url.c_str());
    curl_easy_setopt(curl, CURLOPT_USERPWD,
                     (std::string(kUsuarioPadraoServidor) + ":" + std::string(kSenhaPadraoServidor)).c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Guarda);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, guarda ? &corpo : nullptr);
    const CURLcode resultado = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    if (resultado != CURLE_OK)
        throw std::runtime_error(curl_easy_strerror(resultado));
    return corpo;
}

// Drops every row: the decoding alone.
class Descarta : public ReceptorLista {
public:
    void InicioTabela(std::size_t, const Tabela&, std::size_t) override {}
    void Bloco(std::size_t, Tabela&&, std::size_t) override {}
    void FimTabela(std::size_t) override {}
};

struct Passo {
    double total = 0;         // the step, connection test and request included
    double desdePrimeiro = 0; // from the first byte of the reply going out to the commit
};

// The product step as the run calls it, with "Atualização Geral".
Passo PassoProdutos(Conexao& local, int porta, bool literal, const bench::ServidorMemoria* memoria) {
    // Runs the product step with the general-update flag set (the true after progresso) and
    // literal as the last field. It uses a fresh REST connection each call.
    ConexaoRest rest;
    auto dados = Dados(porta);
    auto sessao = Sessao();
    ProgressoMudo progresso;
    ContextoSincronizacao c{local, rest, dados, sessao, progresso, true, false, {}, literal};
    Passo passo;
    passo.total = Segundos([&] { AtualizaProdutoJSON(c); });
    // The step reports failure through the context, not by throwing, so the failure is turned into
    // an exception here to stop the measurements.
    if (c.FalhaAtualizacao)
        throw std::runtime_error("o passo de produtos falhou: " + c.MensagemErro);
    // Measured after the step returns, from the moment the memory server began sending. This
    // covers the reply's transfer, decoding, writes and commit. Against the reference server it
    // stays 0.
    if (memoria)
        passo.desdePrimeiro = std::chrono::duration<double>(Relogio::now() - memoria->InicioEnvio()).count();
    return passo;
}

// A step of the run whose reply is taken apart: the reference server's own work, the reply over
// HTTP, the client's share against a server answering from memory, and the whole step.
struct PassoSeparado {
    // The step's start line, printed as the table's first column.
    const char* linha;
    const char* tabela; // the local table it reloads, nullptr for an update in place
    // The method's name, looked up with ProcuraMetodoTSM. It is called in process for the server's
    // own times, and over HTTP for the reply's time.
    const char* metodo;
    // Sent identically to the in-process server, to the HTTP request, and, through the step, to
    // both servers.
    std::vector<ValorServidor> argumentos;
    // The client's step function, run with a context against a chosen port.
    void (*passo)(ContextoSincronizacao&);
};

std::vector<PassoSeparado> PassosSeparados() {
    // The argument values in the types the methods are called with: the seller code as a double,
    // text selectors, and int64 zeros.
    const ValorServidor vendedor = 123.0;
    const ValorServidor longo = std::string("VENDEDOR");
    const ValorServidor curto = std::string("V");
    const ValorServidor zero = std::int64_t{0};
    return {
        {"Atualizando Cliente(s)",
         "TB_CLIENTE",
         "AtualizaClienteJSON",
         {vendedor, longo},
         AtualizaClienteJSON},
        {"Atualizando documentos em aberto",
         "TB_DOCUMENTOS_ABERTOS",
         "AtualizaDocumentosJSON",
         {vendedor, longo},
         AtualizaDocumentosAbertosJSON},
        {"Atualizando Itens Concorrentes",
         "TB_ITENS_CONCORRENTES",
         "AtualizaItensConcorrenteJSON",
         {vendedor, std::string("INICIAL"), zero, zero, zero, zero, longo},
         AtualizaItensConcorrentesJSON},
        {"Atualizando fornecedores",
         "TB_FORNECEDOR_PRODUTO",
         "AtualizaFornecedorJSON",
         {vendedor},
         AtualizaFornecedorJSON},
        {"Atualizando histórico de pedidos",
         "TB_HISTORICO_PEDIDOS",
         "AtualizaHistoricoPedidosJSON",
         {vendedor, curto},
         AtualizaHistoricoPedidoJSON},
        {"Atualizando vendas dos últimos 6 meses",
         "TB_VENDAS",
         "AtualizaVendasJSON",
         {vendedor, curto},
         AtualizaVendasJSON},
        {"Atualizando códigos originais",
         "TB_CODIGO_ORIGINAL",
         "AtualizaCodigoOriginalJSON",
         {vendedor},
         AtualizaCodigoOriginalJSON},
        {"Atualizando estoque dos produtos",
         nullptr,
         "AtualizaEstoqueJSON",
         {vendedor, curto},
         AtualizaEstoqueJSON},
        {"Atualizando Ultimas Compras(s)",
         "TB_ULTIMASVENDAS",
         "AtualizaUltimasVendasJSON",
         {vendedor, longo},
         AtualizaUltimasVendasJSON},
    };
}

// One run of a step as the run calls it (no "Atualização Geral"), against the server on `porta`;
// `escritas` gets the rows it inserted, updated or deleted.
double ExecutaPassoSeparado(Conexao& local, int porta, const PassoSeparado& separado,
                            long long* escritas = nullptr) {
    ConexaoRest rest;
    auto dados = Dados(porta);
    auto sessao = Sessao();
    ProgressoMudo progresso;
    // Unlike PassoProdutos, the general-update flag is false here, as the run calls these steps.
    ContextoSincronizacao c{local, rest, dados, sessao, progresso, false, false, {}, false};
    // The difference in the connection's total change count across the step gives the rows it
    // inserted, updated or deleted. The count is kept only when escritas is given.
    const auto antes = sqlite3_total_changes64(local.Handle());
    const double s = Segundos([&] { separado.passo(c); });
    if (c.FalhaAtualizacao)
        throw std::runtime_error(std::string(separado.linha) + " falhou: " + c.MensagemErro);
    if (escritas)
        *escritas = sqlite3_total_changes64(local.Handle()) - antes;
    return s;
}

// The raw insert, `vezes` times: the converted rows with one prepared statement in one transaction
// into `tabela` emptied first (the DELETE not timed), with its indexes and triggers. Seconds of each.
std::vector<double> InsercoesBrutas(Conexao& local, const std::string& tabela,
                                    const std::vector<MapeamentoCampo>& mapeamento,
                                    const std::vector<std::vector<ValorCampo>>& linhas, int vezes) {
    // Builds the column list and the matching markers from the mapping's local names. Fields A and
    // B give "A, B" and "?, ?".
    std::string nomes, marcas;
    for (const auto& campo : mapeamento) {
        nomes += (nomes.empty() ? "" : ", ") + campo.local;
        marcas += marcas.empty() ? "?" : ", ?";
    }
    std::vector<double> segundos;
    for (int i = 0; i < vezes; ++i) {
        // Emptied outside the timed lambda, so each timing covers only the inserts and the commit.
        local.Executa("DELETE FROM " + tabela);
        segundos.push_back(Segundos([&] {
            // All rows go in one transaction, committed by Confirma, on a statement prepared once
            // per timing.
            Transacao transacao(local);
            auto insere =
                local.Prepara(fmt::format("INSERT INTO {} ({}) VALUES ({})", tabela, nomes, marcas));
            for (const auto& linha : linhas) {
                for (std::size_t c = 0; c < linha.size(); ++c) {
                    const int indice = static_cast<int>(c) + 1;
                    // SQLITE_STATIC makes SQLite use the string in place without copying it. That
                    // holds because linhas outlives every step of the statement.
                    if (const auto* t = std::get_if<std::string>(&linha[c]))
                        sqlite3_bind_text(insere.Handle(), indice, t->data(), static_cast<int>(t->size()),
                                          SQLITE_STATIC);
                    else if (const auto* r = std::get_if<double>(&linha[c]))
                        sqlite3_bind_double(insere.Handle(), indice, *r);
                    else if (const auto* n = std::get_if<std::int64_t>(&linha[c]))
                        sqlite3_bind_int64(insere.Handle(), indice, *n);
                    else
                        sqlite3_bind_null(insere.Handle(), indice);
                }
                // Each row is stepped, then reset so the same prepared statement can take the next
                // row.
                sqlite3_step(insere.Handle());
                sqlite3_reset(insere.Handle());
            }
            transacao.Confirma();
        }));
    }
    return segundos;
}

// The last purchases' raw insert: the rows of the reply converted beforehand, then inserted with one
// prepared statement in one transaction into the emptied table with its three indexes, against the
// step's reload into the emptied table (the column before).
void InsercaoBrutaUltimas(Conexao& local, const std::string& corpo, int vezes) {
    // Parses the last-purchases body once and takes the first table of the first result, the one
    // the step reloads.
    const MetodoServidor& metodo = *ProcuraMetodoTSM("AtualizaUltimasVendasJSON");
    LeitorResposta leitor(metodo);
    leitor.Acrescenta(corpo);
    const auto valores = leitor.Termina();
    const Tabela& recebida = std::get<TFDJSONDataSets>(valores.at(0)).TabelaNaPosicao(0);
    const auto mapeamento = MapeamentoUltimasVendas();
    // ConversaoLinhas turns each received row into the local table's values. Inicio is called with
    // the table before any Converte.
    ConversaoLinhas conversao(local, "TB_ULTIMASVENDAS", mapeamento);
    conversao.Inicio(recebida, recebida.Linhas());
    std::vector<std::vector<ValorCampo>> linhas;
    for (std::size_t l = 0; l < recebida.Linhas(); ++l) {
        std::vector<ValorCampo> linha;
        for (const auto& valor : conversao.Converte(recebida, l, 0)) {
            // Each converted value is stored as the ValorCampo alternative of its type: text
            // copied into a std::string, real, or integer. Any other type is appended
            // default-constructed.
            if (valor.tipo == ValorLigavel::Tipo::Texto)
                linha.emplace_back(std::string(valor.texto));
            else if (valor.tipo == ValorLigavel::Tipo::Real)
                linha.emplace_back(valor.real);
            else if (valor.tipo == ValorLigavel::Tipo::Inteiro)
                linha.emplace_back(valor.inteiro);
            else
                linha.emplace_back();
        }
        linhas.push_back(std::move(linha));
    }
    // The conversion happened above, outside the timing, so these times are the inserts alone.
    // They compare with the step's reload into the emptied table in the previous table.
    const std::vector<double> bruta = InsercoesBrutas(local, "TB_ULTIMASVENDAS", mapeamento, linhas, vezes);
    std::printf("\nLast purchases, raw insert of the same %zu converted rows into the emptied table with its "
                "indexes, median s: %.2f\n",
                linhas.size(), Mediana(bruta));
}

// The second run's large steps taken apart, each with nothing changed since the run before.
void SeparaPassos(Conexao& local, int porta, const std::string& copiaServidor, int vezes, bool semGuardadas) {
    // The in-process queries run on a copy of the server's store, so they never touch the file
    // that the server process has open.
    Conexao banco(copiaServidor);
    servidor::MetodosTSM metodos(banco);
    std::printf(
        "\nThe second run's large steps taken apart (nothing changed; medians of %d; the reference server "
        "%s):\n\n",
        vezes, semGuardadas ? "makes every answer anew" : "gives its kept answers again");
    std::printf(
        "| step (start line) | rows | server: query, s | server: encoding, s | reply, request to last "
        "byte, s | body, MB | client's share (memory server, whole step), s | rows written | the same "
        "into the emptied table, s | whole step, reference server, s "
        "|\n|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
    std::string corpoUltimas;
    for (const auto& separado : PassosSeparados()) {
        // ProcuraMetodoTSM is dereferenced directly, so each name in PassosSeparados must be a
        // known method.
        const MetodoServidor& metodo = *ProcuraMetodoTSM(separado.metodo);
        std::vector<double> consulta, codificacao, resposta, cliente, passo;
        std::string corpo;
        std::size_t linhas = 0;
        long long escritas = 0;
        for (int i = 0; i < vezes; ++i) {
            std::vector<ValorServidor> saida;
            // The server's query alone, run in this process with no HTTP or encoding.
            consulta.push_back(Segundos([&] { saida = metodos.Executa(metodo, separado.argumentos); }));
            // The row count comes from the first table of the TFDJSONDataSets result. If there are
            // several, the last one counted wins.
            for (const auto& valor : saida)
                if (const auto* lista = std::get_if<TFDJSONDataSets>(&valor))
                    linhas = lista->TabelaNaPosicao(0).Linhas();
            // The encoding builds the reply's JSON from the query's output. corpo keeps the last
            // one, which the memory server then serves.
            codificacao.push_back(Segundos([&] {
                nlohmann::ordered_json resultado = nlohmann::ordered_json::array();
                for (const auto& valor : saida)
                    resultado.push_back(JsonDoValor(valor));
                corpo = EscreveJsonAscii(nlohmann::ordered_json{{"result", std::move(resultado)}});
            }));
            // Request to last byte against the reference server, with the body dropped.
            resposta.push_back(Segundos([&] { (void)Corpo(porta, metodo, separado.argumentos, false); }));
        }
        std::vector<double> vazia;
        {
            // The memory server answers every request with corpo, so the times below are the
            // client's share. The block closes it before the steps against the reference server.
            bench::ServidorMemoria memoria(corpo);
            for (int i = 0; i < vezes; ++i)
                cliente.push_back(
                    ExecutaPassoSeparado(local, memoria.Porta(), separado, i == 0 ? &escritas : nullptr));
            // A reply that has nothing in common with the table: the table's whole reload, as in a
            // first run.
            for (int i = 0; separado.tabela && i < vezes; ++i) {
                // The table is emptied before each timed run, so the step reloads every row as in
                // a first run.
                local.Executa(fmt::format("DELETE FROM {}", separado.tabela));
                vazia.push_back(ExecutaPassoSeparado(local, memoria.Porta(), separado));
            }
        }
        // The whole step against the reference server, which does its own work and the transfer.
        for (int i = 0; i < vezes; ++i)
            passo.push_back(ExecutaPassoSeparado(local, porta, separado));
        std::printf("| %s | %zu | %.2f | %.2f | %.2f | %.1f | %.2f | %lld | %s | %.2f |\n", separado.linha,
                    linhas, Mediana(consulta), Mediana(codificacao), Mediana(resposta),
                    static_cast<double>(corpo.size()) / 1e6, Mediana(cliente), escritas,
                    vazia.empty() ? "—" : fmt::format("{:.2f}", Mediana(vazia)).c_str(), Mediana(passo));
        std::fflush(stdout);
        // Compared as std::string because metodo is a const char*. The body is kept for the
        // raw-insert comparison after the loop.
        if (separado.metodo == std::string("AtualizaUltimasVendasJSON"))
            corpoUltimas = corpo;
    }
    InsercaoBrutaUltimas(local, corpoUltimas, vezes);
}

// Asks the server to stop, then waits for the child to exit so it is reaped.
void EncerraServidor(pid_t servidor) {
    kill(servidor, SIGTERM);
    waitpid(servidor, nullptr, 0);
}

void ImprimePassos(const char* titulo, const std::vector<std::pair<std::string, double>>& passos) {
    std::printf("\n%s\n\n| step (start line) | s |\n|---|---:|\n", titulo);
    for (const auto& [passo, segundos] : passos)
        std::printf("| %s | %.2f |\n", passo.c_str(), segundos);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fputs("Uso: bench_sincronizacao SERVIDOR_BIN BANCO_SERVIDOR [VEZES]\n", stderr);
        return 2;
    }
    // VEZES must be the third argument and is read with atoi. The flags are taken only from the
    // fourth argument on, in any order.
    const int vezes = argc > 3 ? std::atoi(argv[3]) : 3;
    bool soPassos = false, semGuardadas = false;
    for (int i = 4; i < argc; ++i) {
        soPassos = soPassos || std::string(argv[i]) == "--passos";
        semGuardadas = semGuardadas || std::string(argv[i]) == "--sem-respostas-guardadas";
    }
    const std::string cargaInicio = Carga();
    // The port is chosen before forking, so the parent knows it without asking the child.
    const int porta = PortaLivre();
    const pid_t servidor = fork();
    // In the child, the server binary replaces this process, listening on the chosen port and
    // using the given store.
    if (servidor == 0) {
        const std::string textoPorta = std::to_string(porta);
        if (semGuardadas)
            execl(argv[1], argv[1], "--banco", argv[2], "--porta", textoPorta.c_str(),
                  "--sem-respostas-guardadas", nullptr);
        else
            execl(argv[1], argv[1], "--banco", argv[2], "--porta", textoPorta.c_str(), nullptr);
        // The child leaves with _exit when exec fails, so it runs none of the parent's exit
        // handlers and does not flush the stdio buffers it inherited.
        _exit(127);
    }
    // Polls up to 300 times, 100 ms apart, until the server answers a connection test. If it never
    // answers, the loop simply ends and the run goes on.
    for (int i = 0; i < 300; ++i) {
        try {
            ConexaoRest teste;
            teste.DefineServidor("127.0.0.1", porta);
            teste.DefineCredenciais(std::string(kUsuarioPadraoServidor), std::string(kSenhaPadraoServidor));
            teste.DefineTempos(1000, 5000);
            teste.TestaConexao();
            break;
        } catch (const std::exception&) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
    int codigo = 0;
    try {
        // A fixed folder, emptied at each start. It is left in place afterwards for bench_inicio.
        const std::string pasta = (std::filesystem::temp_directory_path() / "bench_sincronizacao/").string();
        std::filesystem::remove_all(pasta);
        std::filesystem::create_directories(pasta);
        InstalaBaseDados(pasta);
        {
            // Inside a block, so the module's connection is closed before the run's own connection
            // opens the same file.
            TdmDataModule modulo(pasta); // migrations and the catalogue's search indexes, as at start-up
            if (modulo.Cria().situacao != SituacaoModulo::Pronto)
                throw std::runtime_error("a base não ficou pronta");
            CriaIndicesBuscaProdutos(modulo.FDConnection());
            CriaIndicesProdutos(modulo.FDConnection());
        }
        Conexao local(pasta + "DADOS.FRM");
        local.Executa("PRAGMA secure_delete = FAST"); // as the run sets its own connection
        // The only local user is seller 123, with the password that Sessao sends, stored through
        // CriptografaTexto.
        local.Executa("DELETE FROM TB_USUARIO");
        local.Executa(
            fmt::format("INSERT INTO TB_USUARIO (CODIGO, NOME, LOGIN, SENHA, ATUALIZACAO, ACESSOS) VALUES "
                        "(123, 'DEMO', 'DEMO', '{}', '', 0)",
                        CriptografaTexto("12345")));

        // The whole first run, the client's peak memory, and the second run with nothing changed.
        ParametrosSincronizacao parametros;
        parametros.pastaSistema = pasta;
        parametros.dadosConexao = Dados(porta);
        parametros.sessao = Sessao();
        parametros.obtemIpExterno = false;
        ProgressoCronometrado primeira(Relogio::now());
        // The peak is read before and after. Since ru_maxrss only grows, memoriaPico covers
        // everything up to the end of the first run.
        const long memoriaAntes = PicoMemoriaKb();
        ResultadoSincronizacao resultado;
        // The first run starts from an empty stamp and loads every table.
        const double execucao = Segundos([&] { resultado = AtualizaTabelasSistema(parametros, primeira); });
        const auto fimPrimeira = Relogio::now();
        const long memoriaPico = PicoMemoriaKb();
        if (!resultado.sucesso)
            throw std::runtime_error("a primeira execução falhou");
        // The second run, `vezes` times over (nothing changes between them).
        std::vector<double> incrementais;
        std::vector<std::vector<std::pair<std::string, double>>> segundas;
        // Each second run keeps its own per-step times, because Passos needs that run's log lines.
        for (int i = 0; i < vezes; ++i) {
            ProgressoCronometrado segunda(Relogio::now());
            incrementais.push_back(
                Segundos([&] { resultado = AtualizaTabelasSistema(parametros, segunda); }));
            segundas.push_back(segunda.Passos(Relogio::now()));
            if (!resultado.sucesso)
                throw std::runtime_error("a segunda execução falhou");
        }
        const double incremental = Mediana(incrementais);
        std::printf("Load average at the start: %s; after the two runs: %s%s\n\n", cargaInicio.c_str(),
                    Carga().c_str(), semGuardadas ? " (the server makes every answer anew)" : "");
        std::printf("| measure | value |\n|---|---:|\n");
        std::printf("| whole first run (empty stamp), s | %.2f |\n", execucao);
        std::printf("| whole second run (incremental, nothing changed), median s | %.2f |\n", incremental);
        ImprimePassos("First run, step by step:", primeira.Passos(fimPrimeira));
        // Per step, the median of the second runs (the same steps in the same order each time).
        std::vector<std::pair<std::string, double>> medianas;
        // Steps are matched by position and named after the first second run. Because that run has
        // every position, tempos is never empty.
        for (std::size_t p = 0; p < segundas.front().size(); ++p) {
            std::vector<double> tempos;
            for (const auto& passos : segundas)
                if (p < passos.size())
                    tempos.push_back(passos[p].second);
            medianas.emplace_back(segundas.front()[p].first, Mediana(tempos));
        }
        ImprimePassos("Second run (nothing changed), step by step, medians:", medianas);
        {
            // A fresh copy of the server's store for the in-process queries, removed once the
            // steps are done.
            const std::string copia = pasta + "servidor-copia.db";
            std::filesystem::copy_file(argv[2], copia, std::filesystem::copy_options::overwrite_existing);
            SeparaPassos(local, porta, copia, vezes, semGuardadas);
            std::filesystem::remove(copia);
        }
        std::printf("\nLoad average after the steps taken apart: %s\n", Carga().c_str());
        // With --passos the server is stopped here and the product reply's analysis below is
        // skipped.
        if (soPassos) {
            EncerraServidor(servidor);
            return 0;
        }

        // The product reply from the reference server: request to last byte, then the same body
        // decoded whole (the list kept in memory).
        const MetodoServidor& produtos = *ProcuraMetodoTSM("AtualizaProdutoJSON");
        // The product method's arguments, in the types and order the request carries them.
        const std::vector<ValorServidor> argumentos{
            std::string("INICIAL"), 123.0,           std::string("VENDEDOR"), std::int64_t{0},
            std::int64_t{0},        std::int64_t{0}, std::int64_t{0}};
        std::string corpo;
        std::vector<double> respostaServidor;
        // corpo keeps the last reply. It is decoded below and later served from memory.
        for (int i = 0; i < vezes; ++i)
            respostaServidor.push_back(Segundos([&] { corpo = Corpo(porta, produtos, argumentos); }));
        std::vector<ValorServidor> valores;
        // The whole body decoded with the list kept in memory, the case the decoded-size rows
        // refer to.
        const double decodificaInteira = Segundos([&] {
            LeitorResposta leitor(produtos);
            leitor.Acrescenta(corpo);
            valores = leitor.Termina();
        });
        // The products table is table 0 of result 1. It is copied out before valores is cleared,
        // which frees the rest of the decoded reply.
        const Tabela tabelaProdutos = std::get<TFDJSONDataSets>(valores.at(1)).TabelaNaPosicao(0);
        valores.clear();
        const std::size_t bytesProdutos = TamanhoDecodificado(tabelaProdutos);
        ConexaoRest rest;
        rest.DefineServidor("127.0.0.1", porta);
        rest.DefineCredenciais(std::string(kUsuarioPadraoServidor), std::string(kSenhaPadraoServidor));
        TSMClient cliente(rest);
        // Both tables are fetched through TSMClient from the reference server. Their table 0 of
        // result 1 is sized for the memory rows.
        const std::size_t bytesHistorico = TamanhoDecodificado(
            ListaRecebida(cliente.AtualizaHistoricoPedidosJSON(123, "V"), 1).TabelaNaPosicao(0));
        const std::size_t bytesUltimas = TamanhoDecodificado(
            ListaRecebida(cliente.AtualizaUltimasVendasJSON(123, "VENDEDOR"), 1).TabelaNaPosicao(0));

        // The reference server's own work for that reply, on a copy of its store: the query into a
        // table, the table format, deflate, Base64, the JSON text.
        double consulta = 0, formato = 0, deflate = 0, base64 = 0, json = 0;
        std::string bruto, compactado, payload;
        {
            const std::string copia = pasta + "servidor-copia.db";
            std::filesystem::copy_file(argv[2], copia, std::filesystem::copy_options::overwrite_existing);
            Conexao banco(copia);
            servidor::MetodosTSM metodos(banco);
            std::vector<ValorServidor> saida;
            // The server's layers are timed one after another, each fed by the one before: query,
            // then table format (bruto), deflate (compactado), Base64 (payload), JSON text.
            consulta = Segundos([&] { saida = metodos.Executa(produtos, argumentos); });
            const Tabela& tabela = std::get<TFDJSONDataSets>(saida.at(1)).TabelaNaPosicao(0);
            formato = Segundos([&] { bruto = SerializaTabela(tabela); });
            deflate = Segundos([&] { compactado = Comprime(bruto); });
            base64 = Segundos([&] { payload = CodificaBase64(compactado, true); });
            std::string texto;
            json = Segundos([&] {
                // An envelope of the same shape as the reply's dataset value, holding payload
                // under qrProdutos, placed after the method's first result.
                nlohmann::ordered_json envelope{{"type", TFDJSONDataSets::kTipo},
                                                {"id", 1},
                                                {"fields", {{"FDataSets", {{"qrProdutos", payload}}}}}};
                texto = EscreveJsonAscii(nlohmann::ordered_json{
                    {"result",
                     nlohmann::ordered_json::array({std::get<std::string>(saida[0]), std::move(envelope)})}});
            });
            std::filesystem::remove(copia);
        }
        // Each decoding layer alone on the same data: the machine's limits for this payload.
        const double limiteBase64 = Segundos([&] { (void)DecodificaBase64(payload); });
        const double limiteInflate = Segundos([&] { (void)Descomprime(compactado); });
        const double limiteTabela = Segundos([&] { (void)DesserializaTabela(bruto); });
        // Streams the body through the reader with Descarta as receiver, so rows are decoded but
        // never kept.
        const double decodificaFluxo = Segundos([&] {
            Descarta descarta;
            LeitorResposta leitor(produtos, &descarta);
            leitor.Acrescenta(corpo);
            (void)leitor.Termina();
        });

        // The same body served from memory by a minimal loopback server: the transfer alone, then the
        // product step against it, fast and literal; the search indexes caught up after each fast one.
        bench::ServidorMemoria memoria(corpo);
        // The body from memory over loopback, dropped on arrival: the transfer with no server
        // work.
        std::vector<double> transferencia;
        for (int i = 0; i < vezes; ++i)
            transferencia.push_back(
                Segundos([&] { (void)Corpo(memoria.Porta(), produtos, argumentos, false); }));
        std::vector<double> rapidoTotal, rapidoCliente, literalTotal, literalCliente, indices;
        // Each iteration runs the fast step and times the search-index catch-up, then runs the
        // literal step and catches the indexes up untimed. Every step thus starts with indexes
        // current.
        for (int i = 0; i < vezes; ++i) {
            const Passo rapido = PassoProdutos(local, memoria.Porta(), false, &memoria);
            rapidoTotal.push_back(rapido.total);
            rapidoCliente.push_back(rapido.desdePrimeiro);
            indices.push_back(Segundos([&] { CriaIndicesBuscaProdutos(local); }));
            const Passo literal = PassoProdutos(local, memoria.Porta(), true, &memoria);
            literalTotal.push_back(literal.total);
            literalCliente.push_back(literal.desdePrimeiro);
            CriaIndicesBuscaProdutos(local);
        }
        // And against the reference server itself.
        std::vector<double> rapidoServidor;
        for (int i = 0; i < vezes; ++i)
            rapidoServidor.push_back(PassoProdutos(local, porta, false, nullptr).total);
        CriaIndicesBuscaProdutos(local);

        // The step's writes alone, on the reply already decoded, over the catalogue already there.
        // The notes the step takes before its request (while the server works) are timed apart.
        std::vector<double> escritaRapida, escritaLiteral, escritaAposNotas, notas;
        // Both write paths alternate in each iteration, over the catalogue already loaded.
        for (int i = 0; i < vezes; ++i)
            for (const auto carga : {CargaProdutos::Completa, CargaProdutos::CompletaLiteral}) {
                double preparo = 0;
                const double s = Segundos([&] {
                    Transacao transacao(local);
                    // Prepara is timed apart as the notes taken before the request. The rest of s
                    // is then the writes from the first row to the commit.
                    GravacaoProdutos gravacao(local, carga, nullptr);
                    preparo = Segundos([&] { gravacao.Prepara(); });
                    gravacao.Inicio(tabelaProdutos, tabelaProdutos.Linhas());
                    // The decoded table is fed in slices of LeitorTabela::kLinhasPorBloco rows,
                    // each with its starting row, as the reader hands blocks over during a reply.
                    for (std::size_t inicio = 0; inicio < tabelaProdutos.Linhas();
                         inicio += LeitorTabela::kLinhasPorBloco)
                        gravacao.Bloco(tabelaProdutos.Fatia(inicio, LeitorTabela::kLinhasPorBloco), inicio);
                    gravacao.Fim();
                    transacao.Confirma();
                });
                if (carga == CargaProdutos::Completa) {
                    escritaRapida.push_back(s);
                    escritaAposNotas.push_back(s - preparo);
                    notas.push_back(preparo);
                } else {
                    escritaLiteral.push_back(s);
                }
                // The indexes are caught up after every write, outside the timing, so each write
                // starts from the same state.
                CriaIndicesBuscaProdutos(local);
            }

        // The raw insert of the same converted rows into the emptied table with its two indexes and
        // its triggers: the machine's limit for the step's writes.
        const auto mapeamento = MapeamentoProdutos();
        std::vector<std::vector<ValorCampo>> linhas;
        // Text values are cut to their local column's width when that width is positive, so the
        // raw insert stores what the step stores.
        const auto larguras = LarguraColunas(local, "TB_PRODUTO");
        for (std::size_t l = 0; l < tabelaProdutos.Linhas(); ++l) {
            std::vector<ValorCampo> linha;
            for (const auto& campo : mapeamento) {
                // A field with a converte function is computed by it. Any other field is read from
                // the server column of the same name, which must exist in the table.
                ValorCampo v = campo.converte
                                   ? campo.converte(tabelaProdutos, l)
                                   : tabelaProdutos.Valor(l, *tabelaProdutos.ProcuraCampo(campo.servidor));
                if (auto* texto = std::get_if<std::string>(&v))
                    for (const auto& [nome, largura] : larguras)
                        if (nome == campo.local && largura > 0)
                            *texto = CortaCaracteres(*texto, largura);
                linha.push_back(std::move(v));
            }
            linhas.push_back(std::move(linha));
        }
        // The raw insert empties TB_PRODUTO before each timing, so the table must be refilled
        // afterwards.
        const std::vector<double> bruta = InsercoesBrutas(local, "TB_PRODUTO", mapeamento, linhas, vezes);
        // Leave the folder as a finished run does, for bench_inicio.
        linhas.clear();
        // One more fast step and index catch-up, so the folder ends with a full, indexed catalogue
        // for bench_inicio.
        PassoProdutos(local, porta, false, nullptr);
        CriaIndicesBuscaProdutos(local);

        // Every ratio row below divides by this raw-insert median.
        const double base = Mediana(bruta);
        const double mb = static_cast<double>(corpo.size()) / 1e6;
        std::printf("\nThe product reply (load average at the end: %s)\n\n", Carga().c_str());
        std::printf("| measure | value |\n|---|---:|\n");
        std::printf("| products in the reply | %zu |\n", tabelaProdutos.Linhas());
        std::printf("| reply body (JSON), MB | %.1f |\n", mb);
        std::printf("| table payload: format / zlib / Base64, MB | %.1f / %.1f / %.1f |\n",
                    static_cast<double>(bruto.size()) / 1e6, static_cast<double>(compactado.size()) / 1e6,
                    static_cast<double>(payload.size()) / 1e6);
        std::printf("| client peak RSS before the run, MiB | %.1f |\n", memoriaAntes / 1024.0);
        std::printf("| client peak RSS after the first run, MiB | %.1f |\n", memoriaPico / 1024.0);
        std::printf("| decoded products table, MiB | %.1f |\n", MiB(bytesProdutos));
        std::printf("| decoded order history table, MiB | %.1f |\n", MiB(bytesHistorico));
        std::printf("| decoded last-purchases table, MiB | %.1f |\n", MiB(bytesUltimas));
        // How many times the decoded products table the client's peak memory is.
        std::printf("| client peak RSS / decoded products table | %.2f |\n",
                    (memoriaPico / 1024.0) / MiB(bytesProdutos));
        std::printf("| reference server: query into a table, s | %.2f |\n", consulta);
        std::printf("| reference server: table format, s | %.2f |\n", formato);
        std::printf("| reference server: deflate, s | %.2f |\n", deflate);
        std::printf("| reference server: Base64, s | %.2f |\n", base64);
        std::printf("| reference server: JSON text, s | %.2f |\n", json);
        std::printf("| reply from the reference server, request to last byte, median s | %.2f |\n",
                    Mediana(respostaServidor));
        std::printf("| transfer alone from memory (loopback), median s | %.3f |\n", Mediana(transferencia));
        // The throughput figures divide the layer's input or output size in MB by its seconds.
        std::printf("| Base64 alone, s (MB/s of text) | %.3f (%.0f) |\n", limiteBase64,
                    static_cast<double>(payload.size()) / 1e6 / limiteBase64);
        std::printf("| inflate alone, s (MB/s inflated) | %.3f (%.0f) |\n", limiteInflate,
                    static_cast<double>(bruto.size()) / 1e6 / limiteInflate);
        std::printf("| table reader alone, s (MB/s) | %.3f (%.0f) |\n", limiteTabela,
                    static_cast<double>(bruto.size()) / 1e6 / limiteTabela);
        std::printf("| sum of the three layers alone, s | %.3f |\n",
                    limiteBase64 + limiteInflate + limiteTabela);
        std::printf("| client decode of the body in memory, streamed (rows dropped), s | %.3f |\n",
                    decodificaFluxo);
        std::printf("| client decode of the body in memory, table kept whole, s | %.3f |\n",
                    decodificaInteira);
        std::printf("| raw insert of the same rows, median s | %.2f |\n", base);
        std::printf("| product step (fast), memory server, first byte to commit, median s | %.2f |\n",
                    Mediana(rapidoCliente));
        std::printf("| product step (fast), memory server, whole step, median s | %.2f |\n",
                    Mediana(rapidoTotal));
        std::printf("| product step (literal), memory server, first byte to commit, median s | %.2f |\n",
                    Mediana(literalCliente));
        std::printf("| product step (fast), reference server, whole step, median s | %.2f |\n",
                    Mediana(rapidoServidor));
        std::printf(
            "| search indexes caught up after a full product reload (fast, nothing changed), median s | "
            "%.2f |\n",
            Mediana(indices));
        std::printf("| the step's writes alone (decoded reply in memory), fast path, median s | %.2f |\n",
                    Mediana(escritaRapida));
        std::printf("| the step's writes alone, literal statements, median s | %.2f |\n",
                    Mediana(escritaLiteral));
        // A value of 1.00 would mean the step's writes cost no more than the raw insert of the
        // same rows.
        std::printf("| writes alone, fast path / raw insert | %.2f |\n", Mediana(escritaRapida) / base);
        std::printf(
            "| of them the notes taken before the request (old rows' searched texts), median s | %.2f |\n",
            Mediana(notas));
        std::printf("| writes alone from the first row to the commit, fast path / raw insert | %.2f |\n",
                    Mediana(escritaAposNotas) / base);
        std::printf("| writes alone, literal / raw insert | %.2f |\n", Mediana(escritaLiteral) / base);
        std::printf("| product step fast, first byte to commit / raw insert | %.2f |\n",
                    Mediana(rapidoCliente) / base);
        std::printf("| product step fast, whole step against the memory server / raw insert | %.2f |\n",
                    Mediana(rapidoTotal) / base);
        std::printf("| product step literal, first byte to commit / raw insert | %.2f |\n",
                    Mediana(literalCliente) / base);
    } catch (const std::exception& erro) {
        // An error anywhere in the measurements is printed, and the exit status becomes 1.
        std::fprintf(stderr, "Erro: %s\n", erro.what());
        codigo = 1;
    }
    // Reached both after success and after an error, so the server process is stopped either way.
    EncerraServidor(servidor);
    return codigo;
}
