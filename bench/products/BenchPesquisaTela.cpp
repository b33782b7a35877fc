// bench_pesquisa_tela: the catalogue screen's searches on 100 000 generated products, as the user
// sees them (bench/TelaPesquisa.h): from the keystroke (Enter in "Produto") to the first screenful
// painted, to the count shown, the longest stall of the UI thread meanwhile, the CPU the keystroke
// that closes the previous result costs; beside them the worker's CPU time to its first block, and the
// search as the screen used to run it on the UI thread (sorted whole, read, then priced). And how
// long a broad search goes on after a keystroke cancels it. A timing program: prints tables, asserts
// nothing.
//
//   bench_pesquisa_tela [VEZES]
//
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise, with the program's style.
#include "TelaPesquisa.h"
#include "common/SessaoSistema.h"
#include "common/ui/TrabalhoMaisRecente.h"
#include "products/CondicaoProdutos.h"
#include "products/ConsultaProdutos.h"
#include "products/IndicesBuscaProdutos.h"
#include "products/IndicesProdutos.h"
#include "products/PrecoLiquido.h"
#include "products/TextoConsultaProdutos.h"
#include "products/ui/untConsultaProdutos.h"
#include "support/GeradorProdutos.h"

#include <QApplication>
#include <QLineEdit>
#include <QTableView>

#include <fmt/format.h>

#include <cstdio>
#include <string>
#include <vector>

namespace sisrep {
namespace {

using namespace bench;

FiltroProdutos FiltroDaDescricao(const QString& texto) {
    FiltroProdutos filtro;
    filtro.Descricao = texto.toStdString();
    filtro.UF = "MG";
    return filtro;
}

// One search as the user runs it: the text typed in "Produto", then Enter.
void Mede(TfrmConsultaProdutos& tela, Conexao& conexao, const QString& texto, int vezes) {
    auto* descricao = tela.findChild<QLineEdit*>(QStringLiteral("edDescricao"));
    MedidaTela medida;
    MedeTela(
        tela.GradeProdutos(), [descricao] { descricao->clear(); },
        [descricao, &texto] { descricao->setText(texto); }, [descricao] { Tecla(descricao, Qt::Key_Return); },
        [&tela] { return tela.Pesquisando(); }, vezes, medida);
    const int linhas = static_cast<int>(tela.LinhasMostradas().size());
    // The worker's own share, without the waits of a busy machine: its CPU time from opening its
    // connection to its first block, run here as the worker runs it.
    std::vector<double> blocoCpu;
    for (int vez = 0; vez < vezes; ++vez) {
        const double inicio = CpuDestaLinhaMs();
        Conexao propria(conexao.Caminho());
        ConsultaProdutos consulta(propria, ConfiguracaoPrecos{});
        consulta.Perfil().UF = "MG";
        struct Primeiro {};
        try {
            consulta.PesquisaEmBlocos(
                FiltroDaDescricao(texto), [](std::vector<LinhaProduto>) { throw Primeiro{}; }, Progresso());
        } catch (const Primeiro&) {
        }
        blocoCpu.push_back(CpuDestaLinhaMs() - inicio);
    }
    // What the screen used to block for: the query sorted whole through the indexes, read, then
    // priced, all on the UI thread.
    const FiltroProdutos filtro = FiltroDaDescricao(texto);
    const CondicaoProdutos condicao(filtro);
    PerfilConsultaProdutos perfil;
    perfil.UF = "MG";
    for (int vez = 0; vez < vezes; ++vez) {
        const auto inicio = Relogio::now();
        std::vector<LinhaProduto> todas = ConsultaProdutos::LeLinhas(
            conexao, TextoQrProdutos(condicao.ComIndices(), "ORDER BY +TB_PRODUTO.CODIGO"),
            ConsultaProdutos::ParametrosDoFiltro(filtro));
        for (LinhaProduto& linha : todas)
            CalculaPrecosCatalogo(linha, perfil, ConfiguracaoPrecos{});
        medida.antes.push_back(Ms(Relogio::now() - inicio));
    }
    ImprimeLinha(fmt::format("\"{}\" (1º bloco: CPU do trabalhador p50 {:.0f} ms)", texto.toStdString(),
                             Percentil(blocoCpu, 0.5)),
                 linhas, medida);
}

// A broad search cancelled by a keystroke as soon as its first rows show: how long its workers go on
// before they stop (SQLite interrupted between steps).
std::vector<double> MedeCancelamento(TfrmConsultaProdutos& tela, const QString& texto, int vezes) {
    auto* descricao = tela.findChild<QLineEdit*>(QStringLiteral("edDescricao"));
    std::vector<double> tempos;
    for (int vez = 0; vez < vezes; ++vez) {
        descricao->setText(texto);
        QApplication::processEvents();
        Tecla(descricao, Qt::Key_Return);
        Espera([&] { return tela.GradeProdutos()->model()->rowCount() > 0; });
        const auto inicio = Relogio::now();
        descricao->setText(texto + QStringLiteral(" ")); // a keystroke
        Espera([] { return ui::TrabalhoMaisRecente::RunsVivas() == 0; });
        tempos.push_back(Ms(Relogio::now() - inicio));
    }
    return tempos;
}

int Executa(int vezes) {
    const PastaComBase pasta("sisrep-bench-tela");
    {
        Conexao conexao(pasta.Banco());
        test::GeraCatalogo(conexao, test::OpcoesGerador{});
        CriaIndicesBuscaProdutos(conexao); // as every start of the program does
        CriaIndicesProdutos(conexao);
        conexao.Executa("DELETE FROM TB_USUARIO");
        conexao.Executa(
            "INSERT INTO TB_USUARIO (CODIGO, NOME, LOGIN, UF) VALUES (1, 'Bench', 'BENCH', 'MG')");
        conexao.Executa("VACUUM");
    }
    std::printf("carga antes: %s\n", Carga().c_str());
    Conexao conexao(pasta.Banco());
    TSessaoSistema sessao;
    sessao.PastaSistema = pasta.Barra();
    sessao.PastaImagens = pasta.Barra() + "Imagens/";
    {
        TfrmConsultaProdutos tela(conexao, sessao);
        MostraTela(tela);
        for (const char* texto : {"FILTRO AR", "PASTILHA GOL", "AMORTECEDOR DIANTEIRO"})
            Mede(tela, conexao, QString::fromUtf8(texto), vezes);
        std::vector<double> pintura;
        for (int vez = 0; vez < 50; ++vez) {
            const double antes = CpuDestaLinhaMs();
            tela.GradeProdutos()->viewport()->repaint();
            pintura.push_back(CpuDestaLinhaMs() - antes);
        }
        std::printf("a grade cheia pintada de novo: CPU da UI p50 %.1f ms\n", Percentil(pintura, 0.5));
        const std::vector<double> cancelamento = MedeCancelamento(tela, QStringLiteral("FILTRO AR"), vezes);
        std::printf(
            "\"FILTRO AR\" cancelada por uma tecla: o trabalhador termina em p50 %.1f / p99 %.1f ms\n",
            Percentil(cancelamento, 0.5), Percentil(cancelamento, 0.99));
    }
    std::printf("carga depois: %s\n", Carga().c_str());
    return 0;
}

} // namespace
} // namespace sisrep

int main(int argc, char** argv) {
    return sisrep::bench::ExecutaBench(argc, argv, sisrep::Executa);
}
