// The order entry aids on a generated catalogue of 100 000 products: a 5 000-line item file imported
// into an order (read, checked, priced, stored and shown on the order screen), and the product lookup
// opened over the order until its first screen is painted (and a search until its rows are).
// Run: build-bench/bin/bench_auxilios --benchmark_counters_tabular=true

#include "common/ArquivoImportacao.h"
#include "common/Progresso.h"
#include "common/SessaoSistema.h"
#include "database/EsquemaBase.h"
#include "database/TdmDataModule.h"
#include "orders/GravaPedido.h"
#include "orders/ui/untCadastroPedidos.h"
#include "orders/ui/untConsultaProPedido.h"
#include "products/ImportacaoProdutos.h"
#include "products/IndicesBuscaProdutos.h"
#include "products/OpcoesFiltroProdutos.h"
#include "support/GeradorProdutos.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace sisrep {
namespace {

using Relogio = std::chrono::steady_clock;

double Segundos(Relogio::time_point inicio) {
    return std::chrono::duration<double>(Relogio::now() - inicio).count();
}

// One catalogue, a customer of it and a 5 000-line file, in a temporary folder removed at exit.
struct Cenario {
    std::filesystem::path pasta;
    std::unique_ptr<Conexao> conexao;
    TSessaoSistema sessao;
    std::string arquivo;

    Cenario() {
        std::string modelo = (std::filesystem::temp_directory_path() / "sisrep-bench-XXXXXX").string();
        if (!mkdtemp(modelo.data()))
            std::abort();
        pasta = modelo;
        const std::string barra = pasta.string() + "/";
        InstalaBaseDados(barra);
        TdmDataModule modulo(barra);
        modulo.Cria();
        conexao = std::make_unique<Conexao>(modulo.CaminhoBanco());
        test::GeraCatalogo(*conexao, test::OpcoesGerador{});
        CriaIndicesBuscaProdutos(*conexao);
        conexao->Executa(
            "INSERT INTO TB_USUARIO (CODIGO, NOME, LOGIN, UF) VALUES (123, 'REPRESENTANTE', 'DEMO', 'SP');"
            "INSERT INTO TB_CLIENTE (CODIGO, RAZAO, ESTADO, FISICAJURIDICA, CLASSE, REGIME, CALCULAST, "
            "CALCULA_IMPOSTO, CODFAT) VALUES ('000123', 'AUTO PECAS BENCH', 'MG', 'Jurídica', 'ATACADO', "
            "'NORMAL', 'S', 'S', '10000');");
        sessao.PastaSistema = barra;
        sessao.DecimaisArred = 2;
        sessao.TamanhoCodigoProduto = 20;

        // 5 000 released products with a price, each on its own line with a quantity.
        arquivo = barra + "itens.txt";
        std::ofstream saida(arquivo, std::ios::binary);
        Comando codigos = conexao->Prepara(
            "SELECT CODIGO FROM TB_PRODUTO WHERE LIBERADO = 'S' AND PRECO > 0 ORDER BY IDPRODUTO LIMIT 5000");
        int linha = 0;
        while (codigos.Proxima())
            saida << codigos.TextoColuna(0) << ';' << (++linha % 7 + 1) * 2 << "\r\n";
        std::fprintf(stderr, "cenário: 100000 produtos, arquivo de %d linhas\n", linha);
    }
    ~Cenario() {
        conexao.reset();
        std::error_code erro;
        std::filesystem::remove_all(pasta, erro);
    }

    // A new stored order of the customer, without items.
    std::int64_t NovoPedido() {
        CabecalhoPedido c;
        c.CODIGOCLIENTE = "000123";
        return GravaPedido(*conexao, c, "05/03/2026", "");
    }
};

Cenario& Dados() {
    static Cenario cenario;
    return cenario;
}

void Percentis(benchmark::State& state, std::vector<double> amostras) {
    std::sort(amostras.begin(), amostras.end());
    const auto percentil = [&](double p) {
        return amostras[std::min(amostras.size() - 1,
                                 static_cast<std::size_t>(p * (amostras.size() - 1) + 0.5))];
    };
    state.counters["p50_ms"] = percentil(0.50);
    state.counters["p99_ms"] = percentil(0.99);
}

// Processes events until `viewport` was painted once (the first screen of the window or of the rows).
void AguardaPintura(QWidget* viewport) {
    struct Observador : QObject {
        bool pintado = false;
        bool eventFilter(QObject*, QEvent* evento) override {
            if (evento->type() == QEvent::Paint)
                pintado = true;
            return false;
        }
    } observador;
    viewport->installEventFilter(&observador);
    viewport->update();
    while (!observador.pintado)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    viewport->removeEventFilter(&observador);
}

// From the file to the items priced, stored, totalled and shown on the order screen: the reading and
// checking of the import window, then its confirmation into the order.
void ImportacaoDeItens(benchmark::State& state) {
    Cenario& dados = Dados();
    std::vector<double> amostras;
    std::size_t itens = 0;
    double leitura = 0;
    for (auto _ : state) {
        const std::int64_t numero = dados.NovoPedido();
        TfrmCadastroPedidos tela(*dados.conexao, dados.sessao);
        tela.AbrePedido(numero);
        const auto inicio = Relogio::now();
        ParametrosImportacao parametros;
        parametros.Cliente = 123;
        parametros.Arquivo = dados.arquivo;
        const ResultadoImportacao lidas =
            ValidaImportacao(*dados.conexao, LeLinhasArquivoImportacao(dados.arquivo), parametros);
        leitura += Segundos(inicio) * 1000;
        Progresso silencioso;
        tela.RecebeImportacao(lidas.Linhas, silencioso);
        const double segundos = Segundos(inicio);
        state.SetIterationTime(segundos);
        amostras.push_back(segundos * 1000);
        itens = static_cast<std::size_t>(dados.conexao->ConsultaInteiro(
            "SELECT COUNT(*) FROM TB_ITENS_PEDIDO WHERE IDPEDIDO = " + std::to_string(numero)));
        if (!lidas.Erros.empty() || itens != lidas.Linhas.size())
            state.SkipWithError("o arquivo não entrou inteiro");
    }
    Percentis(state, amostras);
    state.counters["itens"] = static_cast<double>(itens);
    state.counters["leitura_ms"] = leitura / static_cast<double>(amostras.size());
}

// F5: the lookup built over the order, shown, and painted once.
void AberturaDaConsulta(benchmark::State& state) {
    Cenario& dados = Dados();
    TfrmCadastroPedidos tela(*dados.conexao, dados.sessao);
    tela.AbrePedido(dados.NovoPedido());
    std::vector<double> amostras;
    for (auto _ : state) {
        const auto inicio = Relogio::now();
        QDialog janela(&tela);
        auto* layout = new QVBoxLayout(&janela);
        auto* consulta = new TfrmConsultaProPedido(*dados.conexao, dados.sessao, tela, &janela);
        layout->addWidget(consulta);
        janela.resize(1280, 720);
        janela.show();
        AguardaPintura(consulta->GradeProdutos()->viewport());
        const double segundos = Segundos(inicio);
        state.SetIterationTime(segundos);
        amostras.push_back(segundos * 1000);
    }
    Percentis(state, amostras);
    // The filter lists the first show fills (distinct groups and suppliers of the whole catalogue).
    const auto inicio = Relogio::now();
    LeOpcoesFiltroProdutos(*dados.conexao);
    state.counters["listas_filtro_ms"] = Segundos(inicio) * 1000;
    {
        const auto pedido = Relogio::now();
        tela.AtualizaParaConsulta();
        state.counters["itens_totais_ms"] = Segundos(pedido) * 1000;
    }
}

// A description search in the open lookup (on its worker) until its rows are all in and painted.
void PesquisaNaConsulta(benchmark::State& state, const char* descricao) {
    Cenario& dados = Dados();
    TfrmCadastroPedidos tela(*dados.conexao, dados.sessao);
    tela.AbrePedido(dados.NovoPedido());
    QDialog janela(&tela);
    auto* layout = new QVBoxLayout(&janela);
    auto* consulta = new TfrmConsultaProPedido(*dados.conexao, dados.sessao, tela, &janela);
    layout->addWidget(consulta);
    janela.resize(1280, 720);
    janela.show();
    AguardaPintura(consulta->GradeProdutos()->viewport());
    auto* campo = consulta->findChild<QLineEdit*>(QStringLiteral("edDescricao"));
    std::vector<double> amostras;
    int linhas = 0;
    for (auto _ : state) {
        campo->setText(QString::fromUtf8(descricao));
        const auto inicio = Relogio::now();
        consulta->Pesquisa();
        while (consulta->Pesquisando())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        AguardaPintura(consulta->GradeProdutos()->viewport());
        const double segundos = Segundos(inicio);
        state.SetIterationTime(segundos);
        amostras.push_back(segundos * 1000);
        linhas = consulta->GradeProdutos()->model()->rowCount();
    }
    Percentis(state, amostras);
    state.counters["linhas"] = linhas;
}

} // namespace
} // namespace sisrep

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication aplicacao(argc, argv);
    benchmark::Initialize(&argc, argv);
    using namespace sisrep;
    benchmark::RegisterBenchmark("importacao_5000_linhas", ImportacaoDeItens)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(10);
    benchmark::RegisterBenchmark("abertura_consulta_produtos", AberturaDaConsulta)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(30);
    benchmark::RegisterBenchmark("consulta_pesquisa_PASTILHA_GOL",
                                 [](benchmark::State& s) { PesquisaNaConsulta(s, "PASTILHA GOL"); })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(30);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
