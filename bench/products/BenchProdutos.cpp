// Catalogue search speed on a generated catalogue of 100 000 products: each search through our
// search indexes and literally, with the computed prices of every row found.
// Run: build/bin/bench_produtos --benchmark_counters_tabular=true

#include "database/EsquemaBase.h"
#include "database/TdmDataModule.h"
#include "products/ConsultaProdutos.h"
#include "products/IndicesBuscaProdutos.h"
#include "support/GeradorProdutos.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace sisrep {
namespace {

using Relogio = std::chrono::steady_clock;

// Wall seconds since inicio on the steady clock, which never jumps backwards. It times the
// catalogue's set-up phases, and it gives each search the manual iteration time that Google
// Benchmark reports.
double Segundos(Relogio::time_point inicio) {
    return std::chrono::duration<double>(Relogio::now() - inicio).count();
}

// One catalogue for the whole run, in a temporary folder removed at exit.
struct Catalogo {
    // The temporary folder made by mkdtemp, which holds the database. The destructor removes it
    // with everything in it.
    std::filesystem::path pasta;
    // Held through unique_ptr so that the destructor can close the database explicitly before it
    // deletes the folder holding the file.
    std::unique_ptr<Conexao> conexao;
    double segundosGeracao = 0;
    double segundosIndices = 0;
    // The file size after a VACUUM, so that pages left free by the generation do not count.
    // bytesComIndices is measured the same way after the search indexes are built.
    std::uintmax_t bytesSemIndices = 0;
    std::uintmax_t bytesComIndices = 0;
    // Read from the generated catalogue by a fixed rowid. It stays empty when no such row exists,
    // and then the supplier-code searches run with an empty code.
    std::string codigoFornecedor;
    std::string referencia;

    // The order matters. The schema is installed and created, the catalogue is generated and
    // timed, then VACUUMed and measured. Only then are the search indexes built, timed and
    // measured again, so the two sizes differ only by the indexes.
    Catalogo() {
        std::string modelo = (std::filesystem::temp_directory_path() / "sisrep-bench-XXXXXX").string();
        // mkdtemp rewrites the trailing XXXXXX inside modelo's own buffer, so modelo holds the
        // real folder name afterwards. Without a folder nothing can run, hence the abort.
        if (!mkdtemp(modelo.data()))
            std::abort();
        pasta = modelo;
        const std::string barra = pasta.string() + "/";
        InstalaBaseDados(barra);
        TdmDataModule modulo(barra);
        modulo.Cria();
        const std::string arquivo = modulo.CaminhoBanco();
        conexao = std::make_unique<Conexao>(arquivo);

        auto inicio = Relogio::now();
        test::GeraCatalogo(*conexao, test::OpcoesGerador{});
        segundosGeracao = Segundos(inicio);
        conexao->Executa("VACUUM");
        bytesSemIndices = std::filesystem::file_size(arquivo);
        inicio = Relogio::now();
        CriaIndicesBuscaProdutos(*conexao);
        segundosIndices = Segundos(inicio);
        conexao->Executa("VACUUM");
        bytesComIndices = std::filesystem::file_size(arquivo);

        // A supplier code and a reference code of the catalogue, typed whole.
        auto texto = [&](const char* sql) {
            Comando c = conexao->Prepara(sql);
            // Returns the first column of the first row, or an empty string when the query finds
            // no row.
            return c.Proxima() ? c.TextoColuna(0) : std::string();
        };
        codigoFornecedor = texto("SELECT CODIGOFORNECEDOR FROM TB_FORNECEDOR_PRODUTO WHERE rowid = 123457");
        referencia = texto("SELECT ORIGINAL FROM TB_PRODUTO WHERE IDPRODUTO = 54321");
        std::fprintf(
            stderr,
            "catálogo: 100000 produtos gerados em %.1f s; índices de busca criados em %.1f s; arquivo "
            "%.1f MB sem índices, %.1f MB com; código do fornecedor \"%s\", referência \"%s\"\n",
            segundosGeracao, segundosIndices, bytesSemIndices / 1e6, bytesComIndices / 1e6,
            codigoFornecedor.c_str(), referencia.c_str());
    }
    // The connection is reset first so that the file is closed before remove_all. The error_code
    // overload keeps a failed removal from throwing during static destruction at exit.
    ~Catalogo() {
        conexao.reset();
        std::error_code erro;
        std::filesystem::remove_all(pasta, erro);
    }
};

// A function-local static, so the catalogue is built once per process, on the first call from
// whichever benchmark runs first. Pesquisa and CargaComGatilhos take it outside their timed loops,
// so generating it never enters an iteration's manual time.
Catalogo& Dados() {
    static Catalogo catalogo;
    return catalogo;
}

enum class Busca { DuasPalavras, PalavrasAmplas, CodigoFornecedor, Referencia };

// Sets only the one field that the search is about. Every other field keeps FiltroProdutos's
// defaults; Pesquisa adds the UF afterwards.
FiltroProdutos Filtro(Busca busca) {
    FiltroProdutos f;
    switch (busca) {
    case Busca::DuasPalavras:
        f.Descricao = "PASTILHA GOL";
        break;
    case Busca::PalavrasAmplas:
        f.Descricao = "FILTRO AR";
        break;
    case Busca::CodigoFornecedor:
        f.IdFornecedor = Dados().codigoFornecedor;
        break;
    case Busca::Referencia:
        f.Original = Dados().referencia;
        break;
    }
    return f;
}

// One benchmark per search and mode, run against the shared catalogue. Only the Pesquisa call
// inside the loop is timed, and each iteration's milliseconds are kept for the percentiles.
void Pesquisa(benchmark::State& state, Busca busca, ModoCondicao modo) {
    Catalogo& dados = Dados();
    // Built once, outside the timed loop, so opening the query and setting the profile are not
    // counted in any iteration.
    ConsultaProdutos consulta(*dados.conexao, ConfiguracaoPrecos{});
    consulta.Perfil().UF = "MG";
    FiltroProdutos filtro = Filtro(busca);
    filtro.UF = "MG";
    std::vector<double> amostras;
    std::size_t linhas = 0;
    bool indices = false;
    for (auto _ : state) {
        const auto inicio = Relogio::now();
        const auto resultado = consulta.Pesquisa(filtro, modo);
        const double segundos = Segundos(inicio);
        state.SetIterationTime(segundos);
        amostras.push_back(segundos * 1000);
        // These hold the last iteration's values. Every iteration runs the same filter on
        // unchanged data.
        linhas = resultado.Linhas.size();
        indices = resultado.UsouIndices;
    }
    std::sort(amostras.begin(), amostras.end());
    // Nearest rank by rounding the index p·(n−1). With 300 samples, p50 is index 150 (149.5 + 0.5)
    // and p99 is index 296 (296.01 + 0.5). With 15 samples, p99 is index 14, the slowest. std::min
    // keeps p = 1 inside the vector.
    auto percentil = [&](double p) {
        return amostras[std::min(amostras.size() - 1,
                                 static_cast<std::size_t>(p * (amostras.size() - 1) + 0.5))];
    };
    state.counters["p50_ms"] = percentil(0.50);
    state.counters["p99_ms"] = percentil(0.99);
    state.counters["linhas"] = static_cast<double>(linhas);
    // Reported as 1 when the query's result says it used the search indexes, and 0 when it went
    // the literal way.
    state.counters["indices"] = indices ? 1 : 0;
}

// The whole catalogue is rewritten over the one already indexed, so the triggers have all 100 000
// products to queue. The iteration time covers the generation and the catch-up together;
// indexacao_pendentes_s is the catch-up alone. This changes the catalogue the other benchmarks
// share.
void CargaComGatilhos(benchmark::State& state) {
    // What the search indexes cost a full catalogue load of the synchronisation: the same 100 000
    // products written again while the triggers queue them, then the queue moved into the indexes.
    Catalogo& dados = Dados();
    double segundosPendentes = 0;
    for (auto _ : state) {
        const auto inicio = Relogio::now();
        test::GeraCatalogo(*dados.conexao, test::OpcoesGerador{});
        const auto indexacao = Relogio::now();
        CriaIndicesBuscaProdutos(*dados.conexao);
        segundosPendentes = Segundos(indexacao);
        state.SetIterationTime(Segundos(inicio));
    }
    state.counters["indexacao_pendentes_s"] = segundosPendentes;
    // These copy the first build's measurements from the Catalogo constructor, so one run's table
    // shows them next to the cost with triggers.
    state.counters["geracao_sem_indices_s"] = dados.segundosGeracao;
    state.counters["criacao_indices_s"] = dados.segundosIndices;
    state.counters["MB_sem_indices"] = dados.bytesSemIndices / 1e6;
    state.counters["MB_com_indices"] = dados.bytesComIndices / 1e6;
}

// Iteration counts per benchmark: 300 for the indexed searches, 15 for the literal ones, and 60
// (kLentas · 4) for the broad indexed search.
constexpr int kRapidas = 300;
constexpr int kLentas = 15;

// With UseManualTime, the reported time is the value passed to SetIterationTime, not the loop's
// own wall time.
BENCHMARK_CAPTURE(Pesquisa, duas_palavras_indices, Busca::DuasPalavras, ModoCondicao::Automatico)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kRapidas);
BENCHMARK_CAPTURE(Pesquisa, codigo_fornecedor_indices, Busca::CodigoFornecedor, ModoCondicao::Automatico)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kRapidas);
BENCHMARK_CAPTURE(Pesquisa, referencia_indices, Busca::Referencia, ModoCondicao::Automatico)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kRapidas);
BENCHMARK_CAPTURE(Pesquisa, palavras_amplas_indices, Busca::PalavrasAmplas, ModoCondicao::Automatico)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kLentas * 4);
BENCHMARK_CAPTURE(Pesquisa, duas_palavras_literal, Busca::DuasPalavras, ModoCondicao::Literal)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kLentas);
BENCHMARK_CAPTURE(Pesquisa, codigo_fornecedor_literal, Busca::CodigoFornecedor, ModoCondicao::Literal)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kLentas);
BENCHMARK_CAPTURE(Pesquisa, referencia_literal, Busca::Referencia, ModoCondicao::Literal)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kLentas);
BENCHMARK(CargaComGatilhos)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
} // namespace sisrep

BENCHMARK_MAIN();
