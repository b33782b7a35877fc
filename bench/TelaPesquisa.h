#pragma once

// What the search screens' benches share: a search timed as the user sees it, from the keystroke to
// the first screenful painted and to the count shown, with the longest time the UI thread could not
// run its event loop meanwhile (a 1 ms timer records the gaps between its ticks; on a busy machine a
// gap also holds the time the thread waited for a core, so the UI thread's own CPU time within the
// gaps is measured too).

#include "common/ui/EstiloAplicacao.h"
#include "database/EsquemaBase.h"
#include "database/TdmDataModule.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QEventLoop>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTableView>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace sisrep::bench {

using Relogio = std::chrono::steady_clock;

inline double Ms(Relogio::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

inline double Percentil(std::vector<double> v, double p) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5))];
}

/// The machine's load average (1, 5 and 15 minutes).
inline std::string Carga() {
    std::ifstream arquivo("/proc/loadavg");
    std::string um, cinco, quinze;
    arquivo >> um >> cinco >> quinze;
    return um + " " + cinco + " " + quinze;
}

inline double CpuDestaLinhaMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

/// The longest gap between two ticks of a 1 ms timer, in wall time and in the UI thread's CPU time.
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

/// Runs the event loop until `pronto`.
inline void Espera(const std::function<bool()>& pronto) {
    QEventLoop laco;
    QTimer verifica;
    QObject::connect(&verifica, &QTimer::timeout, &laco, [&] {
        if (pronto())
            laco.quit();
    });
    verifica.start(1);
    laco.exec();
}

/// The key, pressed and released on `alvo`.
inline void Tecla(QWidget* alvo, int tecla) {
    QKeyEvent aperta(QEvent::KeyPress, tecla, Qt::NoModifier);
    QKeyEvent solta(QEvent::KeyRelease, tecla, Qt::NoModifier);
    QApplication::sendEvent(alvo, &aperta);
    QApplication::sendEvent(alvo, &solta);
}

/// The same gaps with nothing to do: what the machine itself costs the event loop.
inline void ImprimeOciosa() {
    Vigia ocioso;
    ocioso.Inicia();
    Espera([inicio = Relogio::now()] { return Relogio::now() - inicio > std::chrono::seconds(2); });
    ocioso.Para();
    std::printf("ociosa por 2 s: maior intervalo entre dois tiques %.1f ms (CPU da UI nele %.2f ms)\n",
                ocioso.MaiorMs(), ocioso.MaiorCpuMs());
}

struct MedidaTela {
    std::vector<double> primeiraTela, contagem, travamento, travamentoCpu, fechamento, antes;
};

/// One search as the user runs it, `vezes` times. `fecha`: the keystroke that closes the last result
/// (its CPU time is measured: the rows it frees are the UI thread's); `prepara`: the filter typed;
/// `busca`: the keystroke that searches; `pesquisando`: the search still runs (the count is shown once
/// it does not); `grade`: the result's grid. The first screenful is on screen when the grid has
/// painted its visible rows filled (or the whole result, when it is shorter).
inline void MedeTela(QTableView* grade, const std::function<void()>& fecha,
                     const std::function<void()>& prepara, const std::function<void()>& busca,
                     const std::function<bool()>& pesquisando, int vezes, MedidaTela& medida) {
    const int visiveis = grade->viewport()->height() / grade->verticalHeader()->defaultSectionSize() + 1;
    Vigia vigia;
    for (int vez = 0; vez < vezes; ++vez) {
        const double antesDaTecla = CpuDestaLinhaMs();
        fecha();
        if (vez > 0)
            medida.fechamento.push_back(CpuDestaLinhaMs() - antesDaTecla);
        prepara();
        QApplication::processEvents();
        Relogio::time_point contagem;
        // Every paint of the grid with rows, timed once it is over and the event loop goes on.
        auto pinturas = std::make_shared<std::vector<std::pair<Relogio::time_point, int>>>();
        struct Pintura : QObject {
            std::function<void()> aoPintar;
            bool eventFilter(QObject*, QEvent* evento) override {
                if (evento->type() == QEvent::Paint)
                    aoPintar();
                return false;
            }
        } pintura;
        pintura.aoPintar = [&] {
            if (const int linhas = grade->model()->rowCount(); linhas > 0)
                QTimer::singleShot(0, grade,
                                   [pinturas, linhas] { pinturas->emplace_back(Relogio::now(), linhas); });
        };
        // The first screenful: the first paint with the visible rows filled, or with every row of a
        // shorter result.
        const auto primeiraTela = [&]() -> std::optional<Relogio::time_point> {
            const int precisa =
                contagem == Relogio::time_point{} ? visiveis : std::min(visiveis, grade->model()->rowCount());
            for (const auto& [quando, linhas] : *pinturas)
                if (linhas >= precisa && precisa > 0)
                    return quando;
            return std::nullopt;
        };
        grade->viewport()->installEventFilter(&pintura);
        vigia.Inicia();
        const auto inicio = Relogio::now();
        busca();
        bool repintou = false;
        Espera([&] {
            if (contagem == Relogio::time_point{} && !pesquisando())
                contagem = Relogio::now();
            if (contagem == Relogio::time_point{} || primeiraTela())
                return contagem != Relogio::time_point{};
            if (!repintou) {
                repintou = true; // the last rows of a short result came without a paint of their own
                grade->viewport()->update();
            }
            return false;
        });
        vigia.Para();
        grade->viewport()->removeEventFilter(&pintura);
        medida.travamento.push_back(vigia.MaiorMs());
        medida.travamentoCpu.push_back(vigia.MaiorCpuMs());
        medida.primeiraTela.push_back(Ms(*primeiraTela() - inicio));
        medida.contagem.push_back(Ms(contagem - inicio));
    }
}

inline void ImprimeCabecalho() {
    std::printf(
        "| pesquisa | linhas | 1ª tela p50 / p99 ms | contagem p50 / p99 ms | maior travamento da UI p50 / "
        "p99 ms | CPU da UI nele p50 / p99 ms | CPU da tecla que fecha o anterior p50 / p99 ms | antes, "
        "tudo na UI p50 / p99 ms |\n|---|---:|---|---|---|---|---|---|\n");
}

inline void ImprimeLinha(const std::string& pesquisa, int linhas, const MedidaTela& m) {
    const auto par = [](const std::vector<double>& v) {
        char texto[64];
        std::snprintf(texto, sizeof texto, "%.1f / %.1f", Percentil(v, 0.5), Percentil(v, 0.99));
        return std::string(texto);
    };
    std::printf("| %s | %d | %s | %s | %s | %s | %s | %s |\n", pesquisa.c_str(), linhas,
                par(m.primeiraTela).c_str(), par(m.contagem).c_str(), par(m.travamento).c_str(),
                par(m.travamentoCpu).c_str(), par(m.fechamento).c_str(), par(m.antes).c_str());
}

/// A temporary folder with a DADOS.FRM installed and brought to the current schema, removed at the end.
class PastaComBase {
public:
    explicit PastaComBase(const std::string& prefixo) {
        std::string modelo = (std::filesystem::temp_directory_path() / (prefixo + "-XXXXXX")).string();
        if (!mkdtemp(modelo.data()))
            throw std::runtime_error("não foi possível criar a pasta temporária " + modelo);
        m_pasta = modelo;
        m_barra = m_pasta.string() + "/";
        InstalaBaseDados(m_barra);
        TdmDataModule(m_barra).Cria();
    }
    ~PastaComBase() {
        std::error_code erro;
        std::filesystem::remove_all(m_pasta, erro);
    }
    PastaComBase(const PastaComBase&) = delete;
    PastaComBase& operator=(const PastaComBase&) = delete;

    /// The folder, with its trailing slash.
    const std::string& Barra() const { return m_barra; }
    std::string Banco() const { return m_barra + "DADOS.FRM"; }

private:
    std::filesystem::path m_pasta;
    std::string m_barra;
};

/// Shows `tela` at a laptop's size, then prints the idle event loop's gaps and the table's header.
inline void MostraTela(QWidget& tela) {
    tela.resize(1280, 760);
    tela.show();
    QApplication::processEvents();
    ImprimeOciosa();
    ImprimeCabecalho();
}

/// A screen bench's main: offscreen unless QT_QPA_PLATFORM says otherwise, the program's style sheet
/// (which the grids paint through), VEZES from the first argument (30 without it).
inline int ExecutaBench(int argc, char** argv, int (*executa)(int vezes)) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication aplicacao(argc, argv);
    ui::AplicaEstilo(aplicacao);
    try {
        return executa(argc > 1 ? std::max(1, std::atoi(argv[1])) : 30);
    } catch (const std::exception& erro) {
        std::fprintf(stderr, "%s\n", erro.what());
        return 1;
    }
}

} // namespace sisrep::bench
