/*
 * Qt Test cases that drive TfrmAtualizaTabelasSistema through each way an update run can end: an
 * automatic run that logs in order and closes, a failure, no internet, another version announced,
 * an erase order, closing mid-run, and the history button. Each window gets the connection, a work
 * function that takes a Progresso and the geral flag and returns a DesfechoAtualizacao, and a flag
 * that is true in the mandatory cases, where the run starts on show. With false, the run waits for
 * the update button. DefineVerificaConexao replaces the internet check, and LeitorMensagens
 * collects message-box texts so they can be compared.
 */
#include "common/Progresso.h"
#include "common/ui/AtualizacaoSistema.h"
#include "database/Conexao.h"
#include "support/BancoAtual.h"
#include "support/LeitorMensagens.h"
#include "support/MainTela.h"
#include "support/NaProximaJanela.h"
#include "support/PastaTemporaria.h"
#include "sync/ui/untAtualizaTabelasSistema.h"
#include "sync/ui/untAtualizacoes.h"

#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <thread>

using namespace sisrep;

using test::LeitorMensagens;

class AtualizaTabelasUiTest : public QObject {
    Q_OBJECT

private slots:
    // Each case works on a fresh copy of the current database inside its own temporary folder, so
    // rows written by one case never reach another.
    void init() {
        m_pasta = std::make_unique<test::PastaTemporaria>();
        m_conexao = std::make_unique<Conexao>(test::CopiaBancoAtual(m_pasta->Pasta()));
    }
    // The connection is released before the folder so the database file is closed before the
    // folder holding it goes away.
    void cleanup() {
        m_conexao.reset();
        m_pasta.reset();
    }

    void inicioAutomaticoMostraOLogEmOrdemEFecha() {
        // The flag starts true so the check at the end proves the window passed geral as false
        // rather than never calling the work. It is atomic because the work runs off the GUI
        // thread.
        std::atomic<bool> geralRecebido{true};
        TfrmAtualizaTabelasSistema janela(
            *m_conexao,
            [&geralRecebido](Progresso& progresso, bool geral) {
                geralRecebido = geral;
                // The work writes 200 lines and moves the gauge up to 200 of 200. The checks below
                // require all 200 lines in order and a full bar once the run ends.
                for (int i = 1; i <= 200; ++i) {
                    progresso.Log("linha " + std::to_string(i));
                    progresso.Gauge(i, 200);
                }
                return DesfechoAtualizacao{true, false, "1.01.021"};
            },
            true);
        janela.DefineVerificaConexao([] { return true; });
        LeitorMensagens leitor;
        janela.show();
        // QTRY_VERIFY keeps the event loop turning until the asynchronous run reports success.
        QTRY_VERIFY(janela.Sucesso());
        QCOMPARE(leitor.mensagens, QStringList{QStringLiteral("Atualização finalizada.")});
        QVERIFY(!geralRecebido);
        const QStringList linhas = janela.Log()->toPlainText().split('\n');
        QCOMPARE(linhas.size(), 200);
        QCOMPARE(linhas.first(), QStringLiteral("linha 1"));
        QCOMPARE(linhas.last(), QStringLiteral("linha 200"));
        QVERIFY(!janela.isVisible());
        QVERIFY(!janela.EncerrarPrograma());
        const auto* gauge = janela.findChild<QProgressBar*>(QStringLiteral("Gauge1"));
        QCOMPARE(gauge->value(), gauge->maximum()); // a finished run reads full, not 0 %
    }

    // A failed mandatory run leaves the window open with the failure message. Leaving it with
    // Escape before a successful run adds a second message and sets EncerrarPrograma.
    void falhaMantemAJanelaEFecharSemAtualizarEncerra() {
        TfrmAtualizaTabelasSistema janela(
            *m_conexao,
            [](Progresso& progresso, bool) {
                progresso.Log("Erro na atualização de clientes");
                return DesfechoAtualizacao{false, false, "1.01.021"};
            },
            true);
        janela.DefineVerificaConexao([] { return true; });
        LeitorMensagens leitor;
        janela.show();
        QTRY_COMPARE(leitor.mensagens, QStringList{QStringLiteral("Falha na atualização. Tente novamente")});
        QVERIFY(janela.isVisible());
        // The close button is only enabled again once the run has ended, so the test waits for it
        // before sending Escape.
        QTRY_VERIFY(janela.BotaoFechar()->isEnabled());
        QTest::keyClick(janela.Log(), Qt::Key_Escape);
        QTRY_COMPARE(leitor.mensagens.size(), 2);
        QCOMPARE(leitor.mensagens.last(),
                 QStringLiteral("Necessário finalizar a atualização para utilizar o sistema"));
        QVERIFY(janela.EncerrarPrograma());
    }

    // With the connection check returning false, the update button shows the internet message and
    // the work is never called. F8 reveals the OpcaoArquivos checkbox, which starts hidden.
    void semInternetNaoComecaEF8MostraAOpcaoDeImagens() {
        bool executou = false;
        TfrmAtualizaTabelasSistema janela(
            *m_conexao,
            [&executou](Progresso&, bool) {
                executou = true;
                return DesfechoAtualizacao{true, false, "1.01.021"};
            },
            false);
        janela.DefineVerificaConexao([] { return false; });
        LeitorMensagens leitor;
        janela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&janela));
        QVERIFY(!janela.OpcaoArquivos()->isVisible());
        QTest::keyClick(janela.BotaoAtualizar(), Qt::Key_F8);
        QVERIFY(janela.OpcaoArquivos()->isVisible());
        QTest::mouseClick(janela.BotaoAtualizar(), Qt::LeftButton);
        QTRY_COMPARE(leitor.mensagens,
                     QStringList{QStringLiteral(
                         "Necessário conexão com a internet para realizar a atualização dos dados.")});
        QVERIFY(!executou);
        QTest::mouseClick(janela.BotaoFechar(), Qt::LeftButton);
        QVERIFY(!janela.isVisible());
        // This window was built with false, so closing it by the button leaves EncerrarPrograma
        // false.
        QVERIFY2(!janela.EncerrarPrograma(), "aberta pelo botão, fechar não encerra");
    }

    // Another version announced: the update window opens; when it comes back (a failed update), the
    // program goes on and this window stays, as after any run that did not happen.
    void outraVersaoAbreAJanelaDeAtualizacao() {
        int aberturas = 0;
        // The factory counts how often the update screen is asked for and returns a null screen,
        // so no screen is built.
        RegistroTelas::Instancia().Registra(ui::kTelaAtualizaSistema, [&aberturas](const PedidoTela&) {
            ++aberturas;
            return static_cast<TelaEmbutida*>(nullptr);
        });
        // The scope guard removes the registration on every exit from the case, including an early
        // return from a failed QCOMPARE, so the singleton registry does not carry it into other
        // cases.
        const auto remove = qScopeGuard([] { RegistroTelas::Instancia().Remove(ui::kTelaAtualizaSistema); });
        TfrmAtualizaTabelasSistema janela(
            *m_conexao,
            [](Progresso&, bool) {
                // The version 1.01.022, unlike the 1.01.021 used in the other cases, is what makes
                // the window announce a system update.
                return DesfechoAtualizacao{false, false, "1.01.022"};
            },
            false);
        janela.DefineVerificaConexao([] { return true; });
        LeitorMensagens leitor;
        janela.show();
        QTest::mouseClick(janela.BotaoAtualizar(), Qt::LeftButton);
        QTRY_COMPARE(aberturas, 1);
        QCOMPARE(leitor.mensagens,
                 QStringList{QStringLiteral("Existe uma atualização do sistema disponível")});
        QVERIFY(janela.isVisible());
        QVERIFY(janela.BotaoFechar()->isEnabled());
        QVERIFY(!janela.EncerrarPrograma());
        QVERIFY(!janela.Sucesso());
    }

    void ordemDeApagarEncerraMesmoQuandoAExclusaoFalhou() {
        // The worker's erase failed (the database was locked, say): the window erases once more and
        // the program ends all the same.
        m_conexao->Executa("INSERT INTO TB_ESTADO (SIGLA) VALUES ('SP')");
        // The fourth DesfechoAtualizacao field is set to true, which is the erase order. The row
        // inserted above lets the count at the end show that the window's own erase emptied
        // TB_ESTADO, with no message shown.
        TfrmAtualizaTabelasSistema janela(
            *m_conexao,
            [](Progresso&, bool) {
                return DesfechoAtualizacao{false, false, "1.01.021", true};
            },
            true);
        janela.DefineVerificaConexao([] { return true; });
        LeitorMensagens leitor;
        janela.show();
        QTRY_VERIFY(janela.EncerrarPrograma());
        QVERIFY(!janela.isVisible());
        QCOMPARE(m_conexao->ConsultaInteiro("SELECT COUNT(*) FROM TB_ESTADO"), 0);
        QVERIFY(leitor.mensagens.isEmpty());
    }

    void fecharDuranteAAtualizacaoObrigatoriaAvisaEEncerraAoFim() {
        std::atomic<bool> solta{false};
        TfrmAtualizaTabelasSistema janela(
            *m_conexao,
            [&solta](Progresso&, bool) {
                // The work spins until released, which holds the run open. The disabled close
                // button then shows that the run has started.
                while (!solta)
                    std::this_thread::yield();
                return DesfechoAtualizacao{true, false, "1.01.021"};
            },
            true);
        janela.DefineVerificaConexao([] { return true; });
        LeitorMensagens leitor;
        janela.show();
        QTRY_VERIFY(!janela.BotaoFechar()->isEnabled());
        // close() returns false while the run is in progress and shows the mandatory-update
        // warning.
        QVERIFY2(!janela.close(), "a janela fica enquanto o trabalho escreve");
        QVERIFY(janela.isVisible());
        QCOMPARE(leitor.mensagens,
                 QStringList{QStringLiteral("Necessário finalizar atualização para acesso ao sistema!")});
        // Once released, the window closes itself and sets EncerrarPrograma, even though the work
        // returned success; Sucesso stays false.
        solta = true;
        QTRY_VERIFY(!janela.isVisible());
        QVERIFY(janela.EncerrarPrograma());
        QVERIFY(!janela.Sucesso());
    }

    void historicoMarcaAsNotasComoLidas() {
        // TB_VERSOES is reset to a single unread note so the final count can only reach 0 if the
        // history button marked it read.
        m_conexao->Executa(
            "DELETE FROM TB_VERSOES; INSERT INTO TB_VERSOES (VERSAO, DATA, TITULO, HISTORICO, LIDA) "
            "VALUES ('1.01.021', '01/12/2026', 'Novidades', 'Texto.', 'N')");
        TfrmAtualizaTabelasSistema janela(
            *m_conexao,
            [](Progresso&, bool) {
                return DesfechoAtualizacao{true, false, "1.01.021"};
            },
            false);
        janela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&janela));
        // The next TfrmAtualizacoes that opens is closed at once, so the click on btHistorico
        // returns and the test can go on.
        test::NaProximaJanela<TfrmAtualizacoes>([](TfrmAtualizacoes* notas) { notas->close(); });
        QTest::mouseClick(janela.findChild<QPushButton*>(QStringLiteral("btHistorico")), Qt::LeftButton);
        QCOMPARE(m_conexao->ConsultaInteiro("SELECT COUNT(*) FROM TB_VERSOES WHERE LIDA = 'N'"), 0);
    }

private:
    // m_conexao is declared after m_pasta, so when the test object is destroyed the connection is
    // also released before the folder.
    std::unique_ptr<test::PastaTemporaria> m_pasta;
    std::unique_ptr<Conexao> m_conexao;
};

SISREP_TESTE_TELA_MAIN(AtualizaTabelasUiTest)
#include "AtualizaTabelasUiTest.moc"
