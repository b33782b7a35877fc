// The customer search by a word of the name, over 20 000 customers with 100 000 open documents;
// reports the median and the 99th percentile of single searches.
// Run: build-bench/bin/bench_clientes --benchmark_counters_tabular=true

#include "BaseClientes.h"
#include "customers/ConsultaClientes.h"
#include "database/EsquemaBase.h"
#include "database/TdmDataModule.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

namespace sisrep {
namespace {

// One DADOS.FRM at the current version with the customers (BaseClientes.h), in a temporary folder
// removed at exit.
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
        GeraClientes(*conexao);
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
