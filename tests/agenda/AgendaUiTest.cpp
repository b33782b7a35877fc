// The message window and the agenda query against the reference server, driven with the keyboard
// and the mouse on the offscreen platform.
#include "../server/ServidorDeTeste.h"
#include "ComunicacaoServidor.h"
#include "agenda/ui/untComunicacao.h"
#include "agenda/ui/untConsultaAgendamento.h"
#include "agenda/ui/untNovaInteracao.h"
#include "agenda/ui/untNovaMensagem.h"
#include "agenda/ui/untNovoAgendamento.h"
#include "common/Relogio.h"
#include "common/SessaoSistema.h"
#include "database/Conexao.h"
#include "support/BancoAtual.h"
#include "support/BancoSincronizado.h"
#include "support/LeitorMensagens.h"
#include "support/MainTela.h"
#include "support/NaProximaJanela.h"
#include "support/PastaTemporaria.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <chrono>
#include <memory>

using namespace sisrep;

// The QTest slots run in the order written and share one server and one local database. Rows left
// by one slot stay for the next, which is why DatasInvalidasAoReabrirALista empties TB_COMUNICACAO
// first.
class AgendaUiTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<test::PastaTemporaria> m_pasta;
    std::unique_ptr<test::ServidorDeTeste> m_servidor;
    std::unique_ptr<Conexao> m_local;
    TSessaoSistema m_sessao;

    // "&Atualizar Comunicações", answered Yes, and the wait for the worker's completion.
    void Atualiza(TfrmComunicacao& tela, test::LeitorMensagens& leitor) {
        // A Yes is queued for the confirmation question the click asks.
        leitor.respostas.push_back(true);
        QTest::mouseClick(tela.btAtualizar, Qt::LeftButton);
        // The wait polls, processing events, for up to 20 seconds until the window leaves its
        // updating state.
        QVERIFY(QTest::qWaitFor([&tela] { return !tela.Atualizando(); }, 20000));
    }

private slots:
    void initTestCase() {
        // The variable is set before the server and the local database are prepared.
        qputenv("SISREP_OFFLINE", "0");
        m_pasta = std::make_unique<test::PastaTemporaria>();
        m_servidor = std::make_unique<test::ServidorDeTeste>();
        servidor::DefineRespostaAutomatica(m_servidor->Banco(), false);
        m_local = std::make_unique<Conexao>(test::CopiaBancoAtual(m_pasta->Pasta()));
        const auto sessao = test::SincronizaBancoDemo(*m_local, m_pasta->Pasta(), *m_servidor, "ESTACAO-UI");
        QVERIFY(sessao);
        m_sessao = *sessao;
        // This name is the heading expected on the representative's own balloons.
        m_sessao.NomeVendedor = "REPRESENTANTE";
    }

    void cleanupTestCase() {
        // The objects are released in reverse order of creation, and the temporary folder holding
        // the database goes last.
        m_local.reset();
        m_servidor.reset();
        m_pasta.reset();
    }

    void MensagemEnviadaRespondidaEContinuada() {
        RelogioFixo relogio("2028-02-29 10:00:00");
        test::LeitorMensagens leitor;
        TfrmComunicacao tela(*m_local, m_sessao);
        tela.resize(1000, 600);
        tela.show();
        QCOMPARE(tela.cbStatus->currentText(), QStringLiteral("Aberto"));
        QVERIFY(!tela.btAtualizar->isEnabled());

        // The steps for the dialog that the next click opens are registered before that click.
        test::NaProximaJanela<TfrmNovaMensagem>([](TfrmNovaMensagem* dialogo) {
            QStringList rotulos;
            for (const QLabel* rotulo : dialogo->findChildren<QLabel*>())
                rotulos << rotulo->text();
            QVERIFY(rotulos.contains(QStringLiteral("Assunto:")));
            QTest::keyClicks(dialogo->edAssunto, QStringLiteral("prazo"));
            // A subject alone does not enable Salvar; a message is also needed.
            QVERIFY(!dialogo->btSalvar->isEnabled());
            QTest::keyClick(dialogo->edAssunto, Qt::Key_Return);
            // After 300 characters the counter reads zero. The text is then replaced with the real
            // message.
            QTest::keyClicks(dialogo->mMensagem, QString(300, QLatin1Char('x')));
            QCOMPARE(dialogo->lbCaracteres->text(), QStringLiteral("0 caracteres restantes."));
            dialogo->mMensagem->setPlainText(QStringLiteral("Pode ser 60 dias? 👍"));
            QTest::mouseClick(dialogo->btSalvar, Qt::LeftButton);
        });
        leitor.respostas.push_back(true);
        QTest::mouseClick(tela.btNovaMensagem, Qt::LeftButton);
        QCOMPARE(leitor.mensagens, QStringList{QStringLiteral("Confirma a inclusão da mensagem?")});
        QCOMPARE(tela.Conversas().size(), std::size_t{1});
        // The subject is saved in capitals, so "prazo" becomes "PRAZO".
        QCOMPARE(tela.Conversas()[0].ASSUNTO, std::string("PRAZO"));
        // The representative's unsent balloon has the name, two spaces and no date. Compare ANA's
        // reply below, which carries the fixed clock's date and time.
        QCOMPARE(tela.Baloes(), QStringList{QStringLiteral("REPRESENTANTE  \n\nPode ser 60 dias? 👍")});
        // An unsent message of its own can be deleted, but no new interaction can follow it.
        QVERIFY(tela.btExcluir->isEnabled());
        QVERIFY(!tela.btNovaInteracao->isEnabled());

        leitor.mensagens.clear();
        Atualiza(tela, leitor);
        QCOMPARE(leitor.mensagens,
                 QStringList{QStringLiteral("Tem certeza que deseja atualizar as informações?")});
        QVERIFY2(!tela.btExcluir->isEnabled(), "enviada, não se apaga mais");
        // The local row's IDINTERNO identifies the conversation when the server's reply is
        // written.
        const auto conversa = m_local->ConsultaInteiro("SELECT IDINTERNO FROM TB_COMUNICACAO");
        QVERIFY(conversa > 0);

        servidor::RespondeConversa(m_servidor->Banco(), conversa, "Pode, até 60 dias.", "ANA");
        Atualiza(tela, leitor);
        QCOMPARE(tela.Baloes().size(), 2);
        // The reply appears as a second balloon with the fixed clock's moment.
        QCOMPARE(tela.Baloes()[1], QStringLiteral("ANA 29/02/2028 10:00\n\nPode, até 60 dias."));
        QVERIFY(tela.btNovaInteracao->isEnabled());
        // A refresh with nothing new keeps the conversation and what it allows, without a click.
        Atualiza(tela, leitor);
        QCOMPARE(tela.Baloes().size(), 2);
        QVERIFY(tela.btNovaInteracao->isEnabled());
        QVERIFY(!tela.btExcluir->isEnabled());

        test::NaProximaJanela<TfrmNovaInteracao>([](TfrmNovaInteracao* dialogo) {
            dialogo->mMensagem->insertPlainText(QStringLiteral("Obrigado; fechado 'então'."));
            QTest::mouseClick(dialogo->btSalvar, Qt::LeftButton);
        });
        leitor.respostas.push_back(true);
        QTest::mouseClick(tela.btNovaInteracao, Qt::LeftButton);
        QCOMPARE(tela.Baloes().size(), 3);
        QVERIFY(tela.Baloes()[2].endsWith(QStringLiteral("Obrigado; fechado 'então'.")));
        // After its own interaction, the last balloon is the representative's again and unsent, so
        // deleting is allowed and a new interaction is not.
        QVERIFY(tela.btExcluir->isEnabled());
        QVERIFY(!tela.btNovaInteracao->isEnabled());

        // "Fechado" finds nothing: no part of the system writes that status.
        leitor.mensagens.clear();
        // Index 1 is "Fechado".
        tela.cbStatus->setCurrentIndex(1);
        QTest::mouseClick(tela.btPesquisar, Qt::LeftButton);
        QCOMPARE(leitor.mensagens, QStringList{QStringLiteral("Nenhuma mensagem encontrada.")});
        QVERIFY(tela.Baloes().isEmpty());
    }

    void AgendaListadaEEditadaPelaTela() {
        RelogioFixo relogio("2028-02-29 10:00:00");
        // The server's agenda is replaced with one open visit and one closed visit for vendor 123.
        m_servidor->Banco().Executa("DELETE FROM AGENDA");
        m_servidor->Banco().Executa(R"SQL(
INSERT INTO AGENDA (AG_ID, AG_IDINTERNO, AG_CODCLI, AG_VENDEDOR, AG_STATUS, AG_DATA, AG_DATA_BUSCA, AG_MENSAGEM,
  AG_RETORNO) VALUES
  (1, 1, 1, 123, 'ABERTO', '2028-02-29 00:00:00.000', '20280229', 'Levar catálogo', NULL),
  (2, 2, 1, 123, 'FECHADO', '2028-02-20 00:00:00.000', '20280220', 'Cobrar', 'Pagou'))SQL");
        test::LeitorMensagens leitor;
        TfrmConsultaAgendamento tela(*m_local, m_sessao);
        QList<bool> barra;
        // The bar is blocked at the start of the query and released at its end, so exactly true
        // then false is recorded.
        tela.DefineBloqueioBarra([&barra](bool bloqueia) { barra.append(bloqueia); });
        tela.show();
        // Showing the window starts a query by itself, and the test waits for both its data and
        // its end.
        QVERIFY(QTest::qWaitFor([&tela] { return tela.RecebeuCadastro; }, 20000));
        QVERIFY(QTest::qWaitFor([&tela] { return !tela.Consultando(); }, 20000));
        QCOMPARE(barra, (QList<bool>{true, false}));
        // Only the open visit is listed, under the initial status filter.
        QCOMPARE(tela.Agendamentos().size(), std::size_t{1});
        QCOMPARE(tela.dbgAgendamentos->model()->index(0, 2).data().toString(), QStringLiteral("ABERTO"));

        tela.cbStatus->setCurrentIndex(0);
        QVERIFY2(tela.Agendamentos().empty(), "mudar um filtro fecha a grade");
        tela.meDataInicio->setFocus();
        // "30022028" is 30/02/2028, which does not exist. The keypress that follows is expected to
        // report it.
        QTest::keyClicks(tela.meDataInicio, QStringLiteral("30022028"));
        QTest::keyClick(tela.meDataInicio, Qt::Key_PageDown);
        QCOMPARE(leitor.mensagens, QStringList{QStringLiteral("Data inválida.")});
        // With the start date cleared and status index 0, both visits come back.
        tela.meDataInicio->clear();
        QTest::mouseClick(tela.btPesquisar, Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&tela] { return !tela.Consultando() && tela.Agendamentos().size() == 2; },
                                20000));

        // The closed one cannot be edited.
        leitor.mensagens.clear();
        // Row 0 is the closed visit, dated 20/02, which is earlier than 29/02.
        tela.dbgAgendamentos->setCurrentIndex(tela.dbgAgendamentos->model()->index(0, 0));
        QCOMPARE(tela.Agendamentos()[0].AG_ID, 2);
        QTest::mouseClick(tela.btEditar, Qt::LeftButton);
        QCOMPARE(leitor.mensagens,
                 QStringList{QStringLiteral("Agendamento finalizado, alteração não permitida.")});
    }

    // A bad pair of dates typed after a search: a new message reopens the list, which says which date
    // is wrong and stays closed, without a library message.
    void DatasInvalidasAoReabrirALista() {
        RelogioFixo relogio("2028-03-01 09:00:00");
        m_local->Executa("DELETE FROM TB_COMUNICACAO");
        test::LeitorMensagens leitor;
        TfrmComunicacao tela(*m_local, m_sessao);
        tela.show();
        // 31/02 is not a date, while the end date 01/03/2028 is valid.
        QTest::keyClicks(tela.meDataI, QStringLiteral("31022028"));
        QTest::keyClicks(tela.meDataF, QStringLiteral("01032028"));
        test::NaProximaJanela<TfrmNovaMensagem>([](TfrmNovaMensagem* dialogo) {
            QTest::keyClicks(dialogo->edAssunto, QStringLiteral("entrega"));
            dialogo->mMensagem->setPlainText(QStringLiteral("Quando chega?"));
            QTest::mouseClick(dialogo->btSalvar, Qt::LeftButton);
        });
        leitor.respostas.push_back(true);
        QTest::mouseClick(tela.btNovaMensagem, Qt::LeftButton);
        // The message is confirmed and saved, then reloading the list fails on the start date. The
        // list stays empty while the row exists.
        QCOMPARE(leitor.mensagens, (QStringList{QStringLiteral("Confirma a inclusão da mensagem?"),
                                                QStringLiteral("Data inicial inválida.")}));
        QVERIFY(tela.Conversas().empty());
        QCOMPARE(m_local->ConsultaInteiro("SELECT COUNT(*) FROM TB_COMUNICACAO"), std::int64_t{1}); // kept

        leitor.mensagens.clear();
        tela.meDataI->clear();
        // With the start date corrected to the clock's day, the saved message is found and no
        // message box appears.
        QTest::keyClicks(tela.meDataI, QStringLiteral("01032028"));
        QTest::mouseClick(tela.btPesquisar, Qt::LeftButton);
        QVERIFY(leitor.mensagens.isEmpty());
        QCOMPARE(tela.Conversas().size(), std::size_t{1});
    }

    // While the search waits for the server its filters cannot change: the rows that come back are
    // those of the filters shown.
    void FiltrosDaAgendaParadosDuranteAConsulta() {
        RelogioFixo relogio("2028-02-29 10:00:00");
        // Retencao holds the query on the server, and AguardaRetencao returns once the request has
        // arrived there.
        m_servidor->Http().DefineFalha("BuscaCadastroAgendaNovoJSON", servidor::TipoFalha::Retencao);
        TfrmConsultaAgendamento tela(*m_local, m_sessao);
        tela.show();
        QTest::mouseClick(tela.btPesquisar, Qt::LeftButton);
        QVERIFY(m_servidor->Http().AguardaRetencao("BuscaCadastroAgendaNovoJSON", std::chrono::seconds(30)));
        QVERIFY(tela.Consultando());
        // All five filters must be disabled while the query is held.
        for (QWidget* filtro : std::initializer_list<QWidget*>{
                 tela.edCodCliente, tela.sbPesqCli, tela.cbStatus, tela.meDataInicio, tela.meDataFim})
            QVERIFY2(!filtro->isEnabled(), qPrintable(filtro->objectName()));
        // Clearing the failures lets the held query finish, after which the filters are enabled
        // again.
        m_servidor->Http().LimpaFalhas();
        QVERIFY(QTest::qWaitFor([&tela] { return !tela.Consultando(); }, 20000));
        QVERIFY(tela.edCodCliente->isEnabled());
        QVERIFY(tela.cbStatus->isEnabled());
    }

    // A short year is written in full on leaving the field; a date that is none is said at once.
    void DataDoAgendamentoConferidaAoSair() {
        RelogioFixo relogio("2028-02-29 10:00:00");
        test::LeitorMensagens leitor;
        TfrmNovoAgendamento editor(*m_local, m_sessao);
        // The first client code in the local table, as an integer, gives a client that exists.
        editor.DefineCliente(QString::number(m_local->ConsultaInteiro(
            "SELECT CAST(CODIGO AS INTEGER) FROM TB_CLIENTE ORDER BY CODIGO LIMIT 1")));
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        editor.meDataAgenda->setFocus();
        // "201228" with a two-digit year becomes 20/12/2028 on Tab. QTRY_COMPARE retries until the
        // field is rewritten.
        QTest::keyClicks(editor.meDataAgenda, QStringLiteral("201228"));
        QTest::keyClick(editor.meDataAgenda, Qt::Key_Tab);
        QTRY_COMPARE(editor.meDataAgenda->text(), QStringLiteral("20/12/2028"));
        editor.mMensagem->setPlainText(QStringLiteral("Levar o catálogo"));
        QVERIFY(editor.btIncluir->isEnabled());
        QVERIFY(leitor.mensagens.isEmpty());

        editor.meDataAgenda->setFocus();
        editor.meDataAgenda->selectAll();
        // Month 13 is not a date. The message appears, focus stays in the field and Incluir is
        // disabled.
        QTest::keyClicks(editor.meDataAgenda, QStringLiteral("311328"));
        QTest::keyClick(editor.meDataAgenda, Qt::Key_Tab);
        QTRY_COMPARE(leitor.mensagens, QStringList{QStringLiteral("Data inválida, verifique")});
        QCOMPARE(QApplication::focusWidget(), editor.meDataAgenda);
        QVERIFY(!editor.btIncluir->isEnabled());
    }
};

SISREP_TESTE_TELA_MAIN(AgendaUiTest)
#include "AgendaUiTest.moc"
