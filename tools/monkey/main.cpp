// sisrep-monkey: the program's main window under seeded random input, over the reference server in
// this process (scripts/monkey runs it under the sanitizers).
#include "ArgumentosMonkey.h"
#include "ExecucaoMonkey.h"
#include "PastaMonkey.h"
#include "ProgramaDemo.h"
#include "RegistroMonkey.h"

#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string>

#ifdef SISREP_MONKEY_ASAN
#include <sanitizer/lsan_interface.h>
#endif

namespace {

using namespace sisrep::monkey;

QtMessageHandler g_anterior = nullptr;

// QTest warns of every key or click its target did not take, and the offscreen platform of every
// window it cannot raise or resize: random input makes thousands of those lines, which would bury
// the program's own.
void FiltraMensagens(QtMsgType tipo, const QMessageLogContext& contexto, const QString& texto) {
    if (tipo == QtWarningMsg && (texto.endsWith(QLatin1String("not accepted by receiving widget")) ||
                                 texto.startsWith(QLatin1String("This plugin does not support"))))
        return;
    g_anterior(tipo, contexto, texto);
}

void PreparaAmbiente(const PastaMonkey& pasta) {
    ::setenv("SISREP_PASTA", pasta.Programa().c_str(), 1);
    // The demo's "Internet" is the reference server in this process: the online screens work.
    ::setenv("SISREP_OFFLINE", "0", 1);
    // Qt's own settings and data (the file dialogs' history) stay in the run's folder.
    const std::string xdg = pasta.Configuracoes().string();
    ::setenv("XDG_CONFIG_HOME", (xdg + "/config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (xdg + "/data").c_str(), 1);
    ::setenv("XDG_STATE_HOME", (xdg + "/state").c_str(), 1);
    const std::filesystem::path execucao = pasta.Configuracoes() / "runtime";
    std::filesystem::create_directories(execucao);
    std::filesystem::permissions(execucao, std::filesystem::perms::owner_all);
    ::setenv("XDG_RUNTIME_DIR", execucao.c_str(), 1);
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

} // namespace

int main(int argc, char** argv) {
    ArgumentosMonkey argumentos;
    try {
        argumentos = LeArgumentos(argc, argv);
    } catch (const std::invalid_argument& erro) {
        std::fprintf(stderr, "Erro: %s\n%s", erro.what(), kUsoMonkey);
        return 2;
    }
    std::printf("monkey: semente %llu, %lld s de eventos\n",
                static_cast<unsigned long long>(argumentos.semente),
                static_cast<long long>(argumentos.duracao.count()));
    const PastaMonkey pasta;
    std::printf("monkey: eventos em %s\n", pasta.Eventos().c_str());
    std::fflush(stdout);
    PreparaAmbiente(pasta);
    g_anterior = qInstallMessageHandler(&FiltraMensagens);
    RegistroMonkey registro(argumentos.semente, pasta.Eventos());
    registro.InstalaTratadoresFatais();

    // The application object sees only the program's name: the monkey's options are not Qt's.
    int argumentosQt = 1;
    try {
        ExecutaPrograma(argumentosQt, argv, argumentos, pasta, registro);
        const std::string integridade = IntegridadeBanco(pasta.Programa() + "DADOS.FRM");
        if (integridade != "ok")
            registro.Falha("PRAGMA integrity_check de DADOS.FRM: " + integridade);
    } catch (const std::exception& erro) {
        registro.Falha(std::string("a execução parou: ") + erro.what());
    }
#ifdef SISREP_MONKEY_ASAN
    // Leaks are looked for now rather than at the exit, so that a report still ends with the seed,
    // the last events and the summary.
    __lsan_do_leak_check();
#endif
    if (registro.Falhas() > 0)
        registro.ImprimeUltimos();
    std::printf("%s\n", registro.Resumo().c_str());
    std::fflush(stdout);
    return registro.Falhas() > 0 ? EXIT_FAILURE : EXIT_SUCCESS;
}
