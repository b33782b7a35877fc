// The customer ranking over a large sales table, and one paint of a crowded pie.
// Run: build/bin/bench_analise --benchmark_counters_tabular=true

#include "analytics/RankingVendas.h"
#include "database/EsquemaBase.h"
#include "database/TdmDataModule.h"
#include "reports/DesenhoGrafico.h"

#include <QApplication>
#include <QImage>

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace sisrep {
namespace {

constexpr int kClientes = 100000;
constexpr int kVendas = 600000;

// One DADOS.FRM at the current version with 600 000 sales of 100 000 customers and 40 sellers over six
// months, in a temporary folder removed at exit.
struct BaseVendas {
    std::filesystem::path pasta;
    std::unique_ptr<Conexao> conexao;

    BaseVendas() {
        std::string modelo = (std::filesystem::temp_directory_path() / "sisrep-bench-XXXXXX").string();
        if (!mkdtemp(modelo.data()))
            std::abort();
        pasta = modelo;
        const std::string caminho = pasta.string() + "/";
        InstalaBaseDados(caminho);
        TdmDataModule(caminho).Cria();
        conexao = std::make_unique<Conexao>(caminho + "DADOS.FRM");
        Transacao t(*conexao);
        auto insere = conexao->Prepara(
            "INSERT INTO TB_VENDAS (CLIENTE, VALOR, MESNOME, VENDEDOR, DATA_BUSCA) VALUES (?, ?, ?, ?, ?)");
        const char* meses[] = {"SET", "OUT", "NOV", "DEZ", "JAN", "FEV"};
        std::uint64_t semente = 7;
        for (int i = 0; i < kVendas; ++i) {
            semente = semente * 6364136223846793005ULL + 1442695040888963407ULL;
            const int cliente = static_cast<int>((semente >> 33) % kClientes) + 1;
            const int mes = i % 6;
            insere.Texto(1, fmt::format("{:06}-CLIENTE NUMERO {}", cliente, cliente))
                .Real(2, static_cast<double>((semente >> 20) % 500000) / 100)
                .Texto(3, meses[mes])
                .Texto(4, fmt::format("{:05}-VENDEDOR {}", cliente % 40 + 1, cliente % 40 + 1))
                .Texto(5, fmt::format("2027{:02}{:02}", mes + 9 > 12 ? mes - 3 : mes + 9, i % 28 + 1))
                .Executa();
        }
        t.Confirma();
    }
    ~BaseVendas() {
        conexao.reset();
        std::error_code erro;
        std::filesystem::remove_all(pasta, erro);
    }
};

BaseVendas& Base() {
    static BaseVendas base;
    return base;
}

void BM_RankingClientes(benchmark::State& estado) {
    Conexao& conexao = *Base().conexao;
    const std::string condicao = CondicaoRankingClientes("", "");
    std::size_t linhas = 0;
    for (auto _ : estado) {
        linhas = RankingClientes(conexao, condicao).size();
        benchmark::DoNotOptimize(linhas);
    }
    estado.counters["clientes"] = static_cast<double>(linhas);
    estado.counters["vendas"] = kVendas;
}
BENCHMARK(BM_RankingClientes)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_RankingVendedores(benchmark::State& estado) {
    Conexao& conexao = *Base().conexao;
    for (auto _ : estado)
        benchmark::DoNotOptimize(RankingVendedores(conexao, CondicaoRankingVendedores("")).size());
}
BENCHMARK(BM_RankingVendedores)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_PizzaDe25Fatias(benchmark::State& estado) {
    Grafico g;
    g.tipo = TipoGrafico::Pizza;
    g.titulo = QStringLiteral("Gráfico dos Vendedores");
    g.legenda = true;
    g.rodape = QStringLiteral("Total geral: R$ 1.234.567,89");
    for (int i = 0; i < 26; ++i)
        g.pontos.push_back({QStringLiteral("%1-VENDEDOR %2").arg(i + 1, 5, 10, QChar('0')).arg(i + 1),
                            100000.0 / (i + 1),
                            {}});
    QImage imagem(1000, 600, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : estado) {
        imagem.fill(Qt::white);
        QPainter painter(&imagem);
        DesenhaGrafico(painter, QRectF(0, 0, 1000, 600), g);
    }
}
BENCHMARK(BM_PizzaDe25Fatias)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace sisrep

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication aplicacao(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
