/*
 * Tests the system update window end to end. Each case builds a temporary program folder holding
 * an old shell-script program and a data file. It also builds a download folder, served over HTTP,
 * holding a zip with a new script and its detached signature. The window is registered with those
 * parameters and opened, then the user messages, the restart flag, the files left behind and the
 * output of a restart are checked. A scope guard removes the registered window when each case
 * ends, so the next case can register it again.
 */
#include "common/ui/AtualizacaoSistema.h"
#include "ArquivosDownload.h"
#include "app/ReiniciaPrograma.h"
#include "app/ui/InicioAplicacao.h"
#include "common/AssinaturaPacote.h"
#include "support/LeitorMensagens.h"
#include "support/MainTela.h"
#include "support/NaProximaJanela.h"
#include "support/PacoteZip.h"
#include "support/PastaTemporaria.h"
#include "sync/AtualizaAplicacao.h"
#include "sync/ui/untAtualizaSistema.h"

#include "../server/ServidorDeTeste.h"

#include <QEventLoop>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <iterator>

using namespace sisrep;
namespace fs = std::filesystem;

namespace {

// The two scripts differ only in the version they print, and both echo the folder found in
// SISREP_PASTA, so a restart's output shows which program ran and on which folder.
constexpr const char* kProgramaVelho = "#!/bin/sh\necho \"1.01.021 $SISREP_PASTA\"\n";
constexpr const char* kProgramaNovo = "#!/bin/sh\necho \"1.01.022 $SISREP_PASTA\"\n";

// Reads the whole file as raw bytes; a file that cannot be opened yields an empty string, which
// then fails the comparison that uses it.
std::string Le(const std::string& arquivo) {
    std::ifstream entrada(arquivo, std::ios::binary);
    return {std::istreambuf_iterator<char>(entrada), std::istreambuf_iterator<char>()};
}

/// What the restarted program writes: ReiniciaPrograma in a child whose output comes back here.
std::string SaidaDoReinicio(const std::string& programa, const std::string& pasta) {
    // canal[0] is the read end kept by the parent; canal[1] is the write end that becomes the
    // child's standard output.
    int canal[2];
    if (::pipe(canal) != 0)
        return "pipe falhou";
    const pid_t filho = ::fork();
    // In the child, stdout is redirected into the pipe before the restart, so whatever the started
    // program prints comes back here. If ReiniciaPrograma returns instead of replacing the
    // process, _exit(127) ends the child at once, without running this process's exit handlers.
    if (filho == 0) {
        ::dup2(canal[1], STDOUT_FILENO);
        ::close(canal[0]);
        ReiniciaPrograma(programa, pasta);
        ::_exit(127);
    }
    ::close(canal[1]);
    // The parent closed its write end just above; without that, read would never see end of file,
    // because the pipe would still have a writer. The loop appends each chunk of up to 256 bytes
    // until the child and the program it started have exited.
    std::string saida;
    char bloco[256];
    for (ssize_t lidos; (lidos = ::read(canal[0], bloco, sizeof bloco)) > 0;)
        saida.append(bloco, static_cast<std::size_t>(lidos));
    ::close(canal[0]);
    // The exit status is collected only to reap the child. It is never checked, so the captured
    // output alone decides the result.
    int estado = 0;
    ::waitpid(filho, &estado, 0);
    return saida;
}

} // namespace

// The update window as the program registers it, against the reference server's download host:
// the signed package switched in and the new program started on the same folder.
class AtualizacaoSistemaTest : public QObject {
    Q_OBJECT

    struct Ambiente {
        test::PastaTemporaria downloads;
        // Built from downloads.Pasta(), so downloads must stay declared before it; members are
        // constructed in declaration order.
        servidor::ArquivosDownload arquivos{downloads.Pasta()};
        test::ServidorDeTeste servidor{10};
        test::PastaTemporaria programa;
        // A fresh key pair per environment. The package is signed with its secret key and the
        // parameters carry its public key, so only this pair verifies.
        ParChavesAssinatura chaves = GeraParChavesAssinatura();
        ParametrosAtualizacaoAplicacao parametros;

        Ambiente() {
            servidor.Http().ServeArquivos(arquivos);
            // The program starts as the old script, made executable for its owner so that a
            // restart can run it.
            std::ofstream(programa.Arquivo("sisrep")) << kProgramaVelho;
            fs::permissions(programa.Arquivo("sisrep"), fs::perms::owner_all);
            // A data file in the same folder that the package does not touch.
            std::ofstream(programa.Arquivo("DADOS.FRM")) << "dados";
            // The package holds a single entry: the new program under the same name as the
            // installed one.
            test::CriaPacoteZip(downloads.Arquivo(kPacoteAtualizacaoPadrao),
                                {{"sisrep", kProgramaNovo, false, true}});
            // The signature sits next to the package, under the package's name plus ".sig".
            std::ofstream(downloads.Arquivo(fmt::format("{}.sig", kPacoteAtualizacaoPadrao)))
                << AssinaArquivo(downloads.Arquivo(kPacoteAtualizacaoPadrao), chaves.secreta);
            parametros.pastaPrograma = programa.Pasta();
            parametros.programa = "sisrep";
            // Both the main and the alternative update address point at the local server's
            // downloads path, so either route reaches the same package.
            parametros.enderecos.atualizacao = parametros.enderecos.atualizacaoAlternativa =
                "http://127.0.0.1:" + std::to_string(servidor.Porta()) + "/downloads/";
            parametros.enderecos.pacoteAtualizacao = kPacoteAtualizacaoPadrao;
            parametros.enderecos.chavePublica = chaves.publica;
        }
    };

private slots:
    void atualizaEReiniciaNaMesmaPasta() {
        Ambiente a;
        bool reiniciar = false;
        // reiniciar is held by reference and set to true by a successful update; it stays false
        // otherwise.
        RegistraAtualizacaoSistema(a.parametros, reiniciar);
        const auto remove = qScopeGuard([] { RegistroTelas::Instancia().Remove(ui::kTelaAtualizaSistema); });
        bool fecharDesabilitado = false;
        // Queued before the window opens and run once it shows while the update works: it records
        // whether the close button is disabled, then presses Escape, which must not interrupt the
        // update.
        test::NaProximaJanela<TfrmAtualizaSistema>([&fecharDesabilitado](TfrmAtualizaSistema* janela) {
            fecharDesabilitado = !janela->BotaoFechar()->isEnabled();
            QTest::keyClick(janela, Qt::Key_Escape); // no way out while it works
        });
        test::LeitorMensagens leitor;
        ui::AbreAtualizacaoSistema();

        QCOMPARE(leitor.mensagens,
                 QStringList{QStringLiteral("Atualização efetuada com sucesso. O sistema será reiniciado.")});
        QVERIFY(fecharDesabilitado);
        QVERIFY(reiniciar);
        // On success the program file holds the new script, the old one is kept with a .BAK
        // suffix, and the preparation folder is gone.
        QCOMPARE(Le(a.programa.Arquivo("sisrep")), std::string(kProgramaNovo));
        QCOMPARE(Le(a.programa.Arquivo("sisrep.BAK")), std::string(kProgramaVelho));
        QVERIFY(!fs::exists(a.programa.Caminho() / kPastaPreparoAtualizacao));
        // The restart runs the new program on the same folder.
        QCOMPARE(SaidaDoReinicio(a.programa.Arquivo("sisrep"), a.programa.Pasta()),
                 "1.01.022 " + a.programa.Pasta() + "\n");
    }

    // From a running program (the main window's loop, a modal window over it): a success ends every
    // event loop, so that the program unwinds and the new one starts.
    void sucessoComOProgramaRodandoEncerraOsLacos() {
        Ambiente a;
        bool reiniciar = false;
        RegistraAtualizacaoSistema(a.parametros, reiniciar);
        const auto remove = qScopeGuard([] { RegistroTelas::Instancia().Remove(ui::kTelaAtualizaSistema); });
        test::LeitorMensagens leitor;
        // The window is opened inside a nested event loop that itself runs inside the
        // application's main loop, as a modal window over the main window would. exec must return
        // 0, not the 99 of the 60-second timer, so the success must have ended both loops.
        QTimer::singleShot(0, qApp, [] {
            QEventLoop janelaModal; // as the transmission window's exec() would be
            QTimer::singleShot(0, &janelaModal, [] { ui::AbreAtualizacaoSistema(); });
            janelaModal.exec();
        });
        QTimer::singleShot(60000, qApp, [] { QCoreApplication::exit(99); }); // never hang the suite
        QCOMPARE(QCoreApplication::exec(), 0);
        QVERIFY(reiniciar);
        QCOMPARE(Le(a.programa.Arquivo("sisrep")), std::string(kProgramaNovo));
    }

    void falhaDizPorqueEOProgramaContinua() {
        Ambiente a;
        // A public key from a different pair makes the signature check fail, so the package is
        // refused.
        a.parametros.enderecos.chavePublica = GeraParChavesAssinatura().publica; // not the signer's
        bool reiniciar = false;
        RegistraAtualizacaoSistema(a.parametros, reiniciar);
        const auto remove = qScopeGuard([] { RegistroTelas::Instancia().Remove(ui::kTelaAtualizaSistema); });
        test::LeitorMensagens leitor;
        ui::AbreAtualizacaoSistema();
        QCOMPARE(leitor.mensagens, QStringList{QStringLiteral(
                                       "Falha na atualização do sistema: O pacote de atualização não tem uma "
                                       "assinatura válida da distribuidora e foi recusado.")});
        // On refusal nothing is swapped: no restart flag, the old program unchanged, no backup
        // file, and a restart still runs the old version.
        QVERIFY(!reiniciar);
        QCOMPARE(Le(a.programa.Arquivo("sisrep")), std::string(kProgramaVelho));
        QVERIFY(!fs::exists(a.programa.Arquivo("sisrep.BAK")));
        QCOMPARE(SaidaDoReinicio(a.programa.Arquivo("sisrep"), a.programa.Pasta()),
                 "1.01.021 " + a.programa.Pasta() + "\n");
    }

    void reinicioImpossivelDizPorque() {
        test::PastaTemporaria pasta;
        // For a program that does not exist, the forked child prints nothing.
        QCOMPARE(SaidaDoReinicio(pasta.Arquivo("inexistente"), pasta.Pasta()), std::string());
        // In this process: nothing replaces it, and the reason comes back.
        const auto restaura = qScopeGuard([] { qunsetenv("SISREP_PASTA"); });
        // When the program cannot be started, the call returns the system's error text instead of
        // replacing this process.
        QCOMPARE(ReiniciaPrograma(pasta.Arquivo("inexistente"), pasta.Pasta()),
                 std::string("No such file or directory"));
    }
};

SISREP_TESTE_TELA_MAIN(AtualizacaoSistemaTest)
#include "AtualizacaoSistemaTest.moc"
