// The customer ranking over a large sales table as the screen's worker runs it, its three parts
// (reading the rows, summing them per customer, sorting), the seller ranking, the ranking screen from
// search to filled grid, and one paint of a crowded pie.
// Run: build-bench/bin/bench_analise --benchmark_counters_tabular=true

#include "analytics/CalculoRanking.h"
#include "analytics/RankingVendas.h"
#include "analytics/TotaisClientes.h"
#include "analytics/ui/untRankingClientes.h"
#include "common/Progresso.h"
#include "common/RegistrosVetoriais.h"
#include "common/SessaoSistema.h"
#include "database/EsquemaBase.h"
#include "database/TdmDataModule.h"
#include "reports/DesenhoGrafico.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QTableView>

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string_view>
#include <thread>
#include <unordered_map>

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

// The screen ranks on a worker thread started from the UI thread, so each run here is made on a new
// thread started from this one, which has run Qt's start-up (main). The process's CPU time is counted.
template <typename Trabalho> void NumaLinhaNova(Trabalho&& trabalho) {
    std::thread linha(std::forward<Trabalho>(trabalho));
    linha.join();
}

const std::string kSelecaoClientes = "SELECT\nCLIENTE, VALOR\nFROM\nTB_VENDAS\nWHERE\n";

// The whole of what the customer ranking's worker does: its own connection, the rows, the ranking.
void BM_RankingClientes(benchmark::State& estado) {
    const PedidoRanking pedido{TipoRanking::Clientes, Base().conexao->Caminho(),
                               CondicaoRankingClientes("", "")};
    const Progresso semCancelamento;
    std::size_t linhas = 0;
    for (auto _ : estado)
        NumaLinhaNova([&] { linhas = CalculaRanking(pedido, semCancelamento).clientes.size(); });
    estado.counters["clientes"] = static_cast<double>(linhas);
    estado.counters["vendas"] = kVendas;
}
BENCHMARK(BM_RankingClientes)->Unit(benchmark::kMillisecond)->Iterations(5)->MeasureProcessCPUTime();

// The same ranking on a thread that keeps the vector registers it inherited (see RegistrosVetoriais.h).
void BM_RankingClientesRegistrosHerdados(benchmark::State& estado) {
    Conexao& conexao = *Base().conexao;
    const std::string condicao = CondicaoRankingClientes("", "");
    for (auto _ : estado)
        NumaLinhaNova([&] { benchmark::DoNotOptimize(RankingClientes(conexao, condicao).size()); });
}
BENCHMARK(BM_RankingClientesRegistrosHerdados)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->MeasureProcessCPUTime();

// The parts, each on a new thread that clears its registers as the worker does.
template <typename Trabalho> void NumaLinhaLimpa(Trabalho&& trabalho) {
    NumaLinhaNova([&] {
        LimpaRegistrosVetoriais();
        trabalho();
    });
}

// The rows the ranking reads, in memory, for timing the summing and the sorting without SQLite.
struct VendasEmMemoria {
    std::string textos;
    std::vector<std::uint32_t> inicios{0};
    std::vector<double> valores;

    std::string_view Cliente(std::size_t i) const {
        return std::string_view(textos).substr(inicios[i], inicios[i + 1] - inicios[i]);
    }
};

const VendasEmMemoria& Vendas() {
    static const VendasEmMemoria vendas = [] {
        VendasEmMemoria v;
        Comando consulta = Base().conexao->Prepara(kSelecaoClientes + CondicaoRankingClientes("", ""));
        while (consulta.Proxima()) {
            v.textos += consulta.TextoColuna(0);
            v.inicios.push_back(static_cast<std::uint32_t>(v.textos.size()));
            v.valores.push_back(consulta.RealColuna(1));
        }
        return v;
    }();
    return vendas;
}

// Part 1: the rows read from SQLite as the ranking reads them, nothing summed.
void BM_LeituraVendas(benchmark::State& estado) {
    Conexao& conexao = *Base().conexao;
    const std::string sql = kSelecaoClientes + CondicaoRankingClientes("", "");
    for (auto _ : estado) {
        NumaLinhaLimpa([&] {
            Comando consulta = conexao.Prepara(sql);
            std::size_t bytes = 0;
            double soma = 0;
            while (consulta.Proxima()) {
                benchmark::DoNotOptimize(sqlite3_column_text(consulta.Handle(), 0));
                bytes += static_cast<std::size_t>(sqlite3_column_bytes(consulta.Handle(), 0));
                soma += sqlite3_column_double(consulta.Handle(), 1);
            }
            benchmark::DoNotOptimize(bytes);
            benchmark::DoNotOptimize(soma);
        });
    }
}
BENCHMARK(BM_LeituraVendas)->Unit(benchmark::kMillisecond)->Iterations(5)->MeasureProcessCPUTime();

// Part 2: the 600 000 rows summed per customer.
void BM_SomaPorCliente(benchmark::State& estado) {
    const VendasEmMemoria& vendas = Vendas();
    for (auto _ : estado) {
        NumaLinhaLimpa([&] {
            TotaisClientes totais;
            for (std::size_t i = 0; i < vendas.valores.size(); ++i)
                totais.Soma(vendas.Cliente(i), vendas.valores[i]);
            benchmark::DoNotOptimize(totais);
        });
    }
}
BENCHMARK(BM_SomaPorCliente)->Unit(benchmark::kMillisecond)->Iterations(5)->MeasureProcessCPUTime();

// Part 2 as the ranking did it before, for comparison: a standard hash map of the texts.
void BM_SomaPorClienteMapaPadrao(benchmark::State& estado) {
    const VendasEmMemoria& vendas = Vendas();
    struct Soma {
        double total = 0;
        std::int64_t pedidos = 0;
    };
    for (auto _ : estado) {
        NumaLinhaLimpa([&] {
            std::unordered_map<std::string, Soma> totais;
            for (std::size_t i = 0; i < vendas.valores.size(); ++i) {
                Soma& s = totais[std::string(vendas.Cliente(i))];
                s.total += vendas.valores[i];
                ++s.pedidos;
            }
            benchmark::DoNotOptimize(totais);
        });
    }
}
BENCHMARK(BM_SomaPorClienteMapaPadrao)->Unit(benchmark::kMillisecond)->Iterations(5)->MeasureProcessCPUTime();

// Part 3: the 100 000 customers' totals sorted into the ranking's rows.
void BM_OrdenacaoRanking(benchmark::State& estado) {
    const VendasEmMemoria& vendas = Vendas();
    TotaisClientes totais;
    for (std::size_t i = 0; i < vendas.valores.size(); ++i)
        totais.Soma(vendas.Cliente(i), vendas.valores[i]);
    for (auto _ : estado)
        NumaLinhaLimpa([&] { benchmark::DoNotOptimize(totais.Ranking().size()); });
}
BENCHMARK(BM_OrdenacaoRanking)->Unit(benchmark::kMillisecond)->Iterations(5)->MeasureProcessCPUTime();

// The seller ranking's worker over the same rows (GROUP BY with COUNT DISTINCT in SQLite).
void BM_RankingVendedores(benchmark::State& estado) {
    const PedidoRanking pedido{TipoRanking::Vendedores, Base().conexao->Caminho(),
                               CondicaoRankingVendedores("")};
    const Progresso semCancelamento;
    for (auto _ : estado)
        NumaLinhaNova(
            [&] { benchmark::DoNotOptimize(CalculaRanking(pedido, semCancelamento).vendedores.size()); });
}
BENCHMARK(BM_RankingVendedores)->Unit(benchmark::kMillisecond)->Iterations(5)->MeasureProcessCPUTime();

// The customer ranking screen over the same rows, its period filled as it opens: from the search to the
// grid filled. "maior_passo_ms" is the longest the window's event loop was held, what the user would
// feel as a freeze; the rest of the time the window answers.
void BM_TelaRankingClientes(benchmark::State& estado) {
    TSessaoSistema sessao;
    TfrmRankingClientes tela(*Base().conexao, sessao);
    tela.show();
    qint64 maiorPasso = 0;
    int linhas = 0;
    for (auto _ : estado) {
        QElapsedTimer passo;
        passo.start();
        tela.Pesquisa();
        maiorPasso = std::max(maiorPasso, passo.elapsed());
        while (tela.Pesquisando()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            passo.start();
            QCoreApplication::processEvents();
            maiorPasso = std::max(maiorPasso, passo.elapsed());
        }
        linhas = tela.dbgRanking->model()->rowCount();
    }
    estado.counters["clientes"] = linhas;
    estado.counters["maior_passo_ms"] = static_cast<double>(maiorPasso);
}
BENCHMARK(BM_TelaRankingClientes)->Unit(benchmark::kMillisecond)->Iterations(5)->MeasureProcessCPUTime();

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
