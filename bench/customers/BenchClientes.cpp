// The customer search by a word of the name, over 20 000 customers with 100 000 open documents;
// reports the median and the 99th percentile of single searches.
// Run: build-bench/bin/bench_clientes --benchmark_counters_tabular=true

#include "customers/ConsultaClientes.h"
#include "customers/IndicesClientes.h"
#include "database/EsquemaBase.h"
#include "database/TdmDataModule.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

namespace sisrep {
namespace {

constexpr int kClientes = 20000;
constexpr int kDocumentos = 100000;

// One DADOS.FRM at the current version with the customers, names drawn from a small word pool so
// that a word matches a realistic share of them, in a temporary folder removed at exit.
struct BaseClientes {
    std::filesystem::path pasta;
    std::unique_ptr<Conexao> conexao;

    BaseClientes() {
        std::string modelo = (std::filesystem::temp_directory_path() / "sisrep-bench-XXXXXX").string();
        if (!mkdtemp(modelo.data()))
            std::abort();
        pasta = modelo;
        const std::string caminho = pasta.string() + "/";
        InstalaBaseDados(caminho);
        TdmDataModule(caminho).Cria();
        conexao = std::make_unique<Conexao>(caminho + "DADOS.FRM");
        static const char* const palavras[] = {
            "AUTO",     "PECAS",    "MECANICA", "COMERCIO", "DISTRIBUIDORA", "OFICINA", "CENTRO",
            "SILVA",    "SANTOS",   "OLIVEIRA", "SOUZA",    "LIMA",          "FREIOS",  "MOTORES",
            "RETIFICA", "ELETRICA", "BORRACHA", "DIESEL",   "NORTE",         "SUL"};
        std::uint64_t semente = 11;
        const auto sorteia = [&semente](std::uint64_t n) {
            semente = semente * 6364136223846793005ULL + 1442695040888963407ULL;
            return static_cast<std::size_t>((semente >> 33) % n);
        };
        Transacao t(*conexao);
        auto cliente = conexao->Prepara(
            "INSERT INTO TB_CLIENTE (CODIGO, RAZAO, FANTASIA, CIDADE, ESTADO, FISICAJURIDICA, VENDEDOR, "
            "LIMITE, "
            "ULTIMACOMPRA, ULTIMACOMPRABUSCA) VALUES (?, ?, ?, ?, 'SP', 'Jurídica', ?, 5000, '10/01/2028', "
            "'20280110')");
        for (int i = 1; i <= kClientes; ++i) {
            const std::string razao = fmt::format("{} {} {} LTDA", palavras[sorteia(20)],
                                                  palavras[sorteia(20)], palavras[sorteia(20)]);
            cliente.Texto(1, fmt::format("{:06}", i))
                .Texto(2, razao)
                .Texto(3, razao.substr(0, 20))
                .Texto(4, fmt::format("CIDADE {}", i % 300))
                .Texto(5, fmt::format("{:05}-VENDEDOR {}", i % 40 + 1, i % 40 + 1))
                .Executa();
        }
        auto documento = conexao->Prepara("INSERT INTO TB_DOCUMENTOS_ABERTOS (NUMERO, VENCIMENTOBUSCA, "
                                          "VALOR, VENDEDOR, CODIGOCLIENTE, ATRASADO) "
                                          "VALUES (?, ?, ?, ?, ?, ?)");
        for (int i = 0; i < kDocumentos; ++i) {
            const std::size_t codigo = sorteia(kClientes) + 1;
            documento.Texto(1, fmt::format("{}/1", 100000 + i))
                .Texto(2, fmt::format("2028{:02}{:02}", sorteia(12) + 1, sorteia(28) + 1))
                .Real(3, static_cast<double>(sorteia(500000)) / 100)
                .Texto(4, fmt::format("{:05}-VENDEDOR {}", codigo % 40 + 1, codigo % 40 + 1))
                .Texto(5, fmt::format("{:06}", codigo))
                .Texto(6, sorteia(5) == 0 ? "S" : "N")
                .Executa();
        }
        t.Confirma();
        CriaIndicesClientes(*conexao);
    }
    ~BaseClientes() {
        conexao.reset();
        std::error_code erro;
        std::filesystem::remove_all(pasta, erro);
    }
};

BaseClientes& Base() {
    static BaseClientes base;
    return base;
}

// One word of the company name, as the representative types it; the user sees every seller.
void BM_BuscaPorPalavraDaRazao(benchmark::State& estado) {
    Conexao& conexao = *Base().conexao;
    FiltroClientes filtro;
    filtro.Razao = "OLIVEIRA";
    const UsuarioConsulta usuario{1, "S"};
    std::vector<double> tempos;
    std::size_t linhas = 0;
    for (auto _ : estado) {
        const auto inicio = std::chrono::steady_clock::now();
        linhas = ConsultaClientes(conexao, filtro, usuario, "29/02/2028").Linhas.size();
        tempos.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - inicio).count());
    }
    std::sort(tempos.begin(), tempos.end());
    estado.counters["clientes"] = static_cast<double>(linhas);
    estado.counters["p50_ms"] = tempos[tempos.size() / 2];
    estado.counters["p99_ms"] = tempos[std::min(tempos.size() - 1, tempos.size() * 99 / 100)];
}
BENCHMARK(BM_BuscaPorPalavraDaRazao)->Unit(benchmark::kMillisecond)->Iterations(200);

} // namespace
} // namespace sisrep

BENCHMARK_MAIN();
