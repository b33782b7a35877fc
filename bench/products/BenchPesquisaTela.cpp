// bench_pesquisa_tela: the catalogue screen's searches on 100 000 generated products, as the user
// sees them: from the keystroke (Enter in "Produto") to the first screenful painted, to the count
// shown, and the longest time the UI thread could not run its event loop meanwhile (a 1 ms timer
// records the gaps between its ticks; on a busy machine a gap also holds the time the thread waited
// for a core, so the UI thread's own CPU time within the gaps is given too). Beside them: the CPU the
// keystroke that closes the previous result costs, the worker's CPU time to its first block, and the
// search as the screen used to run it on the UI thread (sorted whole, read, then priced). And how long
// a broad search goes on after a keystroke cancels it. A timing program: prints tables, asserts nothing.
//
//   bench_pesquisa_tela [VEZES]
//
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise, with the program's style.
#include "common/SessaoSistema.h"
#include "common/ui/EstiloAplicacao.h"
#include "common/ui/TrabalhoMaisRecente.h"
#include "database/EsquemaBase.h"
#include "database/TdmDataModule.h"
#include "products/CondicaoProdutos.h"
#include "products/ConsultaProdutos.h"
#include "products/IndicesBuscaProdutos.h"
#include "products/PrecoLiquido.h"
#include "products/TextoConsultaProdutos.h"
#include "products/ui/untConsultaProdutos.h"
#include "support/GeradorProdutos.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sisrep {
namespace {

using Relogio = std::chrono::steady_clock;

double Ms(Relogio::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

double Percentil(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5))];
}

std::string Carga() {
    std::ifstream arquivo("/proc/loadavg");
    std::string um, cinco, quinze;
    arquivo >> um >> cinco >> quinze;
    return um + " " + cinco + " " + quinze;
}

double CpuDestaLinhaMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The longest gap between two ticks of a 1 ms timer: how long the UI thread could not react. On a
// busy machine a gap also holds the time the thread waited for a core; the UI thread's own CPU time
// within the gap is what the program itself spent there.
class Vigia : public QObject {
public:
    Vigia() {
        m_tique.setTimerType(Qt::PreciseTimer);
        m_tique.setInterval(1);
        connect(&m_tique, &QTimer::timeout, this, [this] { Tique(); });
    }
    void Inicia() {
        m_maior = {};
        m_maiorCpu = 0;
        m_anterior = Relogio::now();
        m_anteriorCpu = CpuDestaLinhaMs();
        m_tique.start();
    }
    void Para() {
        Tique();
        m_tique.stop();
    }
    double MaiorMs() const { return Ms(m_maior); }
    double MaiorCpuMs() const { return m_maiorCpu; }

private:
    void Tique() {
        const auto agora = Relogio::now();
        const double cpu = CpuDestaLinhaMs();
        m_maior = std::max(m_maior, agora - m_anterior);
        m_maiorCpu = std::max(m_maiorCpu, cpu - m_anteriorCpu);
        m_anterior = agora;
        m_anteriorCpu = cpu;
    }

    QTimer m_tique;
    Relogio::time_point m_anterior;
    Relogio::duration m_maior{};
    double m_anteriorCpu = 0;
    double m_maiorCpu = 0;
};

// Calls `aoPintar` when `alvo` is about to paint.
class Pintura : public QObject {
public:
    Pintura(QWidget* alvo, std::function<void()> aoPintar) : m_alvo(alvo), m_aoPintar(std::move(aoPintar)) {
        alvo->installEventFilter(this);
    }
    ~Pintura() override { m_alvo->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        if (objeto == m_alvo && evento->type() == QEvent::Paint)
            m_aoPintar();
        return false;
    }

private:
    QWidget* m_alvo;
    std::function<void()> m_aoPintar;
};

struct Medida {
    std::vector<double> primeiraTela, contagem, travamento, travamentoCpu, antes, fechamento, blocoCpu;
    int linhas = 0;
};

void Enter(QWidget* campo) {
    QKeyEvent aperta(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QKeyEvent solta(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(campo, &aperta);
    QApplication::sendEvent(campo, &solta);
}

void Espera(const std::function<bool()>& pronto) {
    QEventLoop laco;
    QTimer verifica;
    QObject::connect(&verifica, &QTimer::timeout, &laco, [&] {
        if (pronto())
            laco.quit();
    });
    verifica.start(1);
    laco.exec();
}

// One search as the user runs it: the text typed in "Produto", then Enter.
void Mede(TfrmConsultaProdutos& tela, Conexao& conexao, const QString& texto, int vezes, Medida& medida) {
    auto* descricao = tela.findChild<QLineEdit*>(QStringLiteral("edDescricao"));
    QTableView* grade = tela.GradeProdutos();
    const int visiveis = grade->viewport()->height() / grade->verticalHeader()->defaultSectionSize() + 1;
    Vigia vigia;
    for (int vez = 0; vez < vezes; ++vez) {
        // The keystroke that closes the last result (and frees its rows) is the UI thread's too.
        const double antesDaTecla = CpuDestaLinhaMs();
        descricao->clear();
        if (vez > 0)
            medida.fechamento.push_back(CpuDestaLinhaMs() - antesDaTecla);
        descricao->setText(texto);
        QApplication::processEvents();
        Relogio::time_point inicio, primeiraTela, contagem;
        bool concluida = false;
        // The first screenful is on screen when the grid paints with its visible rows filled (or the
        // whole result, when it is shorter).
        bool pintando = false;
        Pintura pintura(grade->viewport(), [&] {
            if (pintando ||
                (grade->model()->rowCount() < visiveis && !(concluida && grade->model()->rowCount() > 0)))
                return;
            pintando = true; // the time is taken once the paint is over and the event loop goes on
            QTimer::singleShot(0, grade, [&] { primeiraTela = Relogio::now(); });
        });
        const auto fim = QObject::connect(&tela, &TfrmConsultaProdutos::PesquisaConcluida, grade, [&] {
            contagem = Relogio::now();
            concluida = true;
        });
        vigia.Inicia();
        inicio = Relogio::now();
        Enter(descricao);
        Espera([&] { return concluida && primeiraTela != Relogio::time_point{}; });
        vigia.Para();
        medida.travamento.push_back(vigia.MaiorMs());
        medida.travamentoCpu.push_back(vigia.MaiorCpuMs());
        QObject::disconnect(fim);
        medida.primeiraTela.push_back(Ms(primeiraTela - inicio));
        medida.contagem.push_back(Ms(contagem - inicio));
        medida.linhas = static_cast<int>(tela.LinhasMostradas().size());
    }
    // The worker's own share, without the waits of a busy machine: its CPU time from opening its
    // connection to its first block, run here as the worker runs it.
    for (int vez = 0; vez < vezes; ++vez) {
        const double inicio = CpuDestaLinhaMs();
        Conexao propria(conexao.Caminho());
        ConsultaProdutos consulta(propria, ConfiguracaoPrecos{});
        consulta.Perfil().UF = "MG";
        FiltroProdutos filtro;
        filtro.Descricao = texto.toStdString();
        filtro.UF = "MG";
        struct Primeiro {};
        try {
            consulta.PesquisaEmBlocos(
                filtro, [](std::vector<LinhaProduto>) { throw Primeiro{}; }, Progresso());
        } catch (const Primeiro&) {
        }
        medida.blocoCpu.push_back(CpuDestaLinhaMs() - inicio);
    }
    // What the screen used to block for: the query sorted whole through the indexes, read, then
    // priced, all on the UI thread.
    FiltroProdutos filtro;
    filtro.Descricao = texto.toStdString();
    filtro.UF = "MG";
    const CondicaoProdutos condicao(filtro);
    PerfilConsultaProdutos perfil;
    perfil.UF = "MG";
    for (int vez = 0; vez < vezes; ++vez) {
        const auto inicio = Relogio::now();
        std::vector<LinhaProduto> linhas = ConsultaProdutos::LeLinhas(
            conexao, TextoQrProdutos(condicao.ComIndices(), "ORDER BY +TB_PRODUTO.CODIGO"),
            ConsultaProdutos::ParametrosDoFiltro(filtro));
        for (LinhaProduto& linha : linhas)
            CalculaPrecosCatalogo(linha, perfil, ConfiguracaoPrecos{});
        medida.antes.push_back(Ms(Relogio::now() - inicio));
    }
}

// A broad search cancelled by a keystroke as soon as its first rows show: how long its worker goes
// on before it stops (SQLite interrupted between steps).
std::vector<double> MedeCancelamento(TfrmConsultaProdutos& tela, const QString& texto, int vezes) {
    auto* descricao = tela.findChild<QLineEdit*>(QStringLiteral("edDescricao"));
    std::vector<double> tempos;
    for (int vez = 0; vez < vezes; ++vez) {
        descricao->setText(texto);
        QApplication::processEvents();
        Enter(descricao);
        Espera([&] { return tela.GradeProdutos()->model()->rowCount() > 0; });
        const auto inicio = Relogio::now();
        descricao->setText(texto + QStringLiteral(" ")); // a keystroke
        Espera([] { return ui::TrabalhoMaisRecente::RunsVivas() == 0; });
        tempos.push_back(Ms(Relogio::now() - inicio));
    }
    return tempos;
}

int Executa(int vezes) {
    std::string modelo = (std::filesystem::temp_directory_path() / "sisrep-bench-tela-XXXXXX").string();
    if (!mkdtemp(modelo.data()))
        return 1;
    const std::filesystem::path pasta = modelo;
    const std::string barra = pasta.string() + "/";
    std::string arquivo;
    {
        InstalaBaseDados(barra);
        TdmDataModule modulo(barra);
        modulo.Cria();
        arquivo = modulo.CaminhoBanco();
    }
    {
        Conexao conexao(arquivo);
        test::GeraCatalogo(conexao, test::OpcoesGerador{});
        CriaIndicesBuscaProdutos(conexao);
        conexao.Executa("DELETE FROM TB_USUARIO");
        conexao.Executa(
            "INSERT INTO TB_USUARIO (CODIGO, NOME, LOGIN, UF) VALUES (1, 'Bench', 'BENCH', 'MG')");
        conexao.Executa("VACUUM");
    }
    std::printf("carga antes: %s\n", Carga().c_str());
    Conexao conexao(arquivo);
    TSessaoSistema sessao;
    sessao.PastaSistema = barra;
    sessao.PastaImagens = barra + "Imagens/";
    {
        TfrmConsultaProdutos tela(conexao, sessao);
        tela.resize(1280, 760);
        tela.show();
        QApplication::processEvents();
        // The same gaps with nothing to do: what the machine itself costs the event loop.
        Vigia ocioso;
        ocioso.Inicia();
        Espera([inicio = Relogio::now()] { return Relogio::now() - inicio > std::chrono::seconds(2); });
        ocioso.Para();
        std::printf("ociosa por 2 s: maior intervalo entre dois tiques %.1f ms (CPU da UI nele %.2f ms)\n",
                    ocioso.MaiorMs(), ocioso.MaiorCpuMs());
        std::printf(
            "| pesquisa | linhas | 1ª tela p50 / p99 ms | contagem p50 / p99 ms | maior travamento da UI "
            "p50 / p99 ms | CPU da UI nele p50 / p99 ms | CPU da tecla que fecha o anterior p50 / p99 ms | "
            "1º bloco, CPU do "
            "trabalhador p50 ms | antes, tudo na UI p50 / p99 ms "
            "|\n|---|---:|---|---|---|---|---|---|---|\n");
        for (const char* texto : {"FILTRO AR", "PASTILHA GOL", "AMORTECEDOR DIANTEIRO"}) {
            Medida m;
            Mede(tela, conexao, QString::fromUtf8(texto), vezes, m);
            std::printf("| \"%s\" | %d | %.1f / %.1f | %.1f / %.1f | %.1f / %.1f | %.1f / %.1f | %.1f / %.1f "
                        "| %.1f | "
                        "%.1f / %.1f |\n",
                        texto, m.linhas, Percentil(m.primeiraTela, 0.5), Percentil(m.primeiraTela, 0.99),
                        Percentil(m.contagem, 0.5), Percentil(m.contagem, 0.99), Percentil(m.travamento, 0.5),
                        Percentil(m.travamento, 0.99), Percentil(m.travamentoCpu, 0.5),
                        Percentil(m.travamentoCpu, 0.99), Percentil(m.fechamento, 0.5),
                        Percentil(m.fechamento, 0.99), Percentil(m.blocoCpu, 0.5), Percentil(m.antes, 0.5),
                        Percentil(m.antes, 0.99));
        }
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
    std::error_code erro;
    std::filesystem::remove_all(pasta, erro);
    return 0;
}

} // namespace
} // namespace sisrep

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication aplicacao(argc, argv);
    sisrep::ui::AplicaEstilo(aplicacao); // the program's style sheet, which the grids paint through
    const int vezes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
    return sisrep::Executa(vezes);
}
