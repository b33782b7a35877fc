// bench_inicio: the program's start-up on a large database, from process start to the login window
// (the compaction at every start included), against a bare VACUUM of the same file. A timing program:
// prints a table, asserts nothing.
//
//   bench_inicio PASTA [VEZES]
//
// PASTA holds the DADOS.FRM to start on (bench_sincronizacao leaves one with 100 000 products in
// TMPDIR/bench_sincronizacao/). Each start is this program again with --filho: the real start-up
// (ExecutaSisrep) on the offscreen platform, which ends the process as soon as the login window shows.
#include "app/ui/InicioAplicacao.h"
#include "database/Conexao.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Relogio = std::chrono::steady_clock;

// Ends the process when the login window shows.
class FimNoAcesso : public QObject {
protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        if (evento->type() == QEvent::Show && objeto->isWidgetType() &&
            std::string_view(objeto->metaObject()->className()).ends_with("TfrmAcesso"))
            std::_Exit(0);
        return false;
    }
};

bool g_filho = false;

void InstalaFiltro() {
    if (g_filho)
        QCoreApplication::instance()->installEventFilter(new FimNoAcesso);
}
Q_COREAPP_STARTUP_FUNCTION(InstalaFiltro)

double Mediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

std::string Carga() {
    std::ifstream arquivo("/proc/loadavg");
    std::string um, cinco, quinze;
    arquivo >> um >> cinco >> quinze;
    return um + " " + cinco + " " + quinze;
}

// One start: seconds from the spawn to the exit at the login window; negative when it did not get there.
double UmInicio(const char* programa, const std::string& pasta) {
    std::vector<std::string> ambiente{"SISREP_PASTA=" + pasta, "QT_QPA_PLATFORM=offscreen",
                                      "SISREP_SERVICOS_IP=http://127.0.0.1:9/"};
    for (char** variavel = environ; *variavel; ++variavel)
        if (!std::string_view(*variavel).starts_with("SISREP_PASTA=") &&
            !std::string_view(*variavel).starts_with("QT_QPA_PLATFORM="))
            ambiente.emplace_back(*variavel);
    std::vector<char*> env;
    for (auto& v : ambiente)
        env.push_back(v.data());
    env.push_back(nullptr);
    char filho[] = "--filho";
    std::string nome(programa);
    char* argumentos[] = {nome.data(), filho, nullptr};
    pid_t pid = 0;
    const auto inicio = Relogio::now();
    if (posix_spawn(&pid, programa, nullptr, nullptr, argumentos, env.data()) != 0)
        return -1;
    int estado = 0;
    for (int espera = 0; espera < 6000; ++espera) {
        if (waitpid(pid, &estado, WNOHANG) == pid) {
            const double segundos = std::chrono::duration<double>(Relogio::now() - inicio).count();
            return WIFEXITED(estado) && WEXITSTATUS(estado) == 0 ? segundos : -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    kill(pid, SIGKILL);
    waitpid(pid, &estado, 0);
    return -1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--filho") == 0) {
        g_filho = true;
        char* argumentos[] = {argv[0], nullptr};
        int quantos = 1;
        return sisrep::ExecutaSisrep(quantos, argumentos);
    }
    if (argc < 2) {
        std::fputs("Uso: bench_inicio PASTA [VEZES]\n", stderr);
        return 2;
    }
    std::string pasta = argv[1];
    if (!pasta.ends_with('/'))
        pasta += '/';
    const int vezes = argc > 2 ? std::atoi(argv[2]) : 5;
    const std::string cargaInicio = Carga();
    const auto tamanho = std::filesystem::file_size(pasta + "DADOS.FRM");

    std::vector<double> vacuo;
    const std::string copia = pasta + "copia-vacuum.frm";
    for (int i = 0; i < vezes; ++i) {
        std::filesystem::copy_file(pasta + "DADOS.FRM", copia,
                                   std::filesystem::copy_options::overwrite_existing);
        sisrep::Conexao conexao(copia);
        const auto inicio = Relogio::now();
        conexao.Executa("VACUUM");
        vacuo.push_back(std::chrono::duration<double>(Relogio::now() - inicio).count());
    }
    std::filesystem::remove(copia);

    std::vector<double> inicios;
    for (int i = 0; i < vezes; ++i) {
        const double segundos = UmInicio(argv[0], pasta);
        if (segundos < 0) {
            std::fputs("Erro: o programa não chegou à tela de acesso.\n", stderr);
            return 1;
        }
        inicios.push_back(segundos);
    }
    const double vacuum = Mediana(vacuo);
    const double inicio = Mediana(inicios);
    std::printf("Load average at the start: %s; at the end: %s\n\n", cargaInicio.c_str(), Carga().c_str());
    std::printf("| measure | value |\n|---|---:|\n");
    std::printf("| DADOS.FRM, MB | %.1f |\n", static_cast<double>(tamanho) / 1e6);
    std::printf("| bare VACUUM of a copy, median s | %.2f |\n", vacuum);
    std::printf("| process start to the login window, median s | %.2f |\n", inicio);
    std::printf("| goal: 1.2 x VACUUM + 0.15 s | %.2f |\n", 1.2 * vacuum + 0.15);
    std::printf("| start-up / (1.2 x VACUUM + 0.15 s) | %.2f |\n", inicio / (1.2 * vacuum + 0.15));
    return 0;
}
