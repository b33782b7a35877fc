/*
 * Drives the TfrmAcesso login dialog by keyboard and mouse, each case starting from a fresh copy
 * of the current database in its own temporary folder. DefineVerificaConexao replaces the dialog's
 * internet check with a lambda, so a case picks online or offline. ServidorAusente gives
 * connection data that nothing answers, and one case uses a ServidorDeTeste instead. Messages the
 * dialog shows are caught by LeitorMensagens and compared as text.
 */
#include "../server/ServidorDeTeste.h"
#include "app/ui/untAcesso.h"
#include "common/SessaoSistema.h"
#include "common/TCriptografa.h"
#include "database/Conexao.h"
#include "support/BancoAtual.h"
#include "support/LeitorMensagens.h"
#include "support/MainTela.h"
#include "support/PastaTemporaria.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace sisrep;

namespace {

// This is the same unreachable loopback port 1 data used by the non-UI tests. User and password
// share one encrypted value.
DadosConexao ServidorAusente() {
    DadosConexao dados;
    dados.hostA = dados.hostB = CriptografaTexto("127.0.0.1");
    dados.portaA = dados.portaB = CriptografaTexto("1");
    dados.usuario = dados.senha = CriptografaTexto("x");
    return dados;
}

} // namespace

class AcessoUiTest : public QObject {
    Q_OBJECT

private slots:

    // QtTest calls init before each test slot. The session is reset so that Logado and Login from
    // a previous case do not carry over.
    void init() {
        m_pasta = std::make_unique<test::PastaTemporaria>();
        m_conexao = std::make_unique<Conexao>(test::CopiaBancoAtual(m_pasta->Pasta()));
        m_sessao = TSessaoSistema{};
    }
    // The connection is closed before the temporary folder that holds its file is removed.
    void cleanup() {
        m_conexao.reset();
        m_pasta.reset();
    }

    // The stored login is filled in and focus starts on the password. Typed "ab12c" becomes
    // "AB12C", matching the stored password. Return moves focus to the button, and Return there
    // accepts the dialog. ACESSOS goes from 1 to 2.
    void usuarioGuardadoSemInternetSoPeloTeclado() {
        GravaUsuario();
        TfrmAcesso janela(*m_conexao, ServidorAusente(), m_sessao);
        janela.DefineVerificaConexao([] { return false; });
        janela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&janela));
        QCOMPARE(janela.CampoLogin()->text(), QStringLiteral("ANA"));
        QTRY_COMPARE(QApplication::focusWidget(), janela.CampoSenha());
        QTest::keyClicks(janela.CampoSenha(), QStringLiteral("ab12c"));
        QCOMPARE(janela.CampoSenha()->text(), QStringLiteral("AB12C"));
        QTest::keyClick(janela.CampoSenha(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), janela.BotaoAcessar());
        QTest::keyClick(janela.BotaoAcessar(), Qt::Key_Return);
        QTRY_COMPARE(janela.result(), int(QDialog::Accepted));
        QVERIFY(m_sessao.Logado);
        QCOMPARE(m_conexao->ConsultaInteiro("SELECT ACESSOS FROM TB_USUARIO"), 2);
    }

    // After the refusal the dialog stays open with the button enabled, so the user can try again.
    void senhaErradaSemInternetMostraOMotivo() {
        GravaUsuario();
        TfrmAcesso janela(*m_conexao, ServidorAusente(), m_sessao);
        janela.DefineVerificaConexao([] { return false; });
        janela.show();
        QTest::keyClicks(janela.CampoSenha(), QStringLiteral("99999"));
        test::LeitorMensagens leitor;
        QTest::mouseClick(janela.BotaoAcessar(), Qt::LeftButton);
        QTRY_COMPARE(leitor.mensagens, QStringList{QStringLiteral("Nome de usuário ou senha inválidos.")});
        QVERIFY(janela.isVisible());
        QVERIFY(janela.BotaoAcessar()->isEnabled());
        QVERIFY(!m_sessao.Logado);
    }

    // A stored user's login hears of a newer program from the server and offers it, as the server's
    // login does.
    void usuarioGuardadoComOutraVersaoNoServidorOfereceAAtualizacao() {
        test::ServidorDeTeste servidor(20);
        servidor.Banco().Executa("UPDATE EMPRESA SET VERSAO = '1.01.022'");
        GravaUsuario();
        TfrmAcesso janela(*m_conexao, servidor.Dados(), m_sessao);
        janela.DefineVerificaConexao([] { return true; });
        janela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&janela));
        QTest::keyClicks(janela.CampoSenha(), QStringLiteral("ab12c"));
        test::LeitorMensagens leitor;
        QTest::mouseClick(janela.BotaoAcessar(), Qt::LeftButton);
        // The dialog closes itself after the server's answer, hence the longer bound.
        QTRY_VERIFY_WITH_TIMEOUT(!janela.isVisible(), 30000);
        QCOMPARE(leitor.mensagens,
                 QStringList{QStringLiteral("Existe uma atualização do sistema disponível")});
        QVERIFY(janela.AtualizacaoOferecida());
        QCOMPARE(janela.result(), int(QDialog::Rejected));
    }

    // The message is checked without QTRY, so it is shown before any work starts. The enabled
    // login field and the empty session login confirm that nothing began.
    void semUsuarioESemInternetRecusaAntesDeVerificar() {
        TfrmAcesso janela(*m_conexao, ServidorAusente(), m_sessao);
        janela.DefineVerificaConexao([] { return false; });
        janela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&janela));
        QTRY_COMPARE(QApplication::focusWidget(), janela.CampoLogin());
        QTest::keyClicks(janela.CampoLogin(), QStringLiteral("demo"));
        QTest::keyClicks(janela.CampoSenha(), QStringLiteral("12345"));
        test::LeitorMensagens leitor;
        QTest::mouseClick(janela.BotaoAcessar(), Qt::LeftButton);
        QCOMPARE(leitor.mensagens,
                 QStringList{QStringLiteral("Necessário conexão com a internet para liberação do acesso e "
                                            "atualização da base de dados.")});
        QVERIFY2(janela.CampoLogin()->isEnabled(), "o trabalho não começou");
        QVERIFY(m_sessao.Login.empty());
    }

private:
    // The row is inserted without deleting first; init's fresh copy is relied on. The password is
    // stored in upper case, so only a login that upper-cases what is typed matches it.
    void GravaUsuario() {
        m_conexao
            ->Prepara("INSERT INTO TB_USUARIO (CODIGO, NOME, LOGIN, SENHA, ATUALIZACAO, ACESSOS) VALUES "
                      "(7, 'ANA', 'ANA', :SENHA, '01/12/2026', 1)")
            .Texto(":SENHA", CriptografaTexto("AB12C"))
            .Executa();
    }

    std::unique_ptr<test::PastaTemporaria> m_pasta;
    std::unique_ptr<Conexao> m_conexao;
    TSessaoSistema m_sessao;
};

SISREP_TESTE_TELA_MAIN(AcessoUiTest)
#include "AcessoUiTest.moc"
