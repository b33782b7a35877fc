/*
 * Drives one full automatic synchronisation through the real main window. A copy of the current
 * database gets a DEMO user with an empty ATUALIZACAO stamp. ConfiguraAtualizacao wires the window
 * to a local test server, and the window is told to start the update on its own. The test then
 * waits for the single closing message and compares the stamp in the session, TB_USUARIO and the
 * title.
 */
#include "app/ui/AtualizacaoPrincipal.h"
#include "app/ui/untPrincipal.h"
#include "common/Relogio.h"
#include "common/SessaoSistema.h"
#include "common/TCriptografa.h"
#include "database/Conexao.h"
#include "server/DadosConexao.h"
#include "support/BancoAtual.h"
#include "support/LeitorMensagens.h"
#include "support/MainTela.h"
#include "support/PastaTemporaria.h"
#include "sync/AtualizaTabelasSistema.h"

#include "../server/ServidorDeTeste.h"

#include <QTest>

using namespace sisrep;

// The first start after a server login: the stamp is empty, so the main window opens the
// synchronisation by itself, the run goes against the reference server and the stamp is stored.
class PrimeiraAtualizacaoTest : public QObject {
    Q_OBJECT

private slots:
    void atualizacaoAutomaticaNaPrimeiraAbertura() {
        test::ServidorDeTeste servidor(30);
        test::PastaTemporaria pasta;
        Conexao conexao(test::CopiaBancoAtual(pasta.Pasta()));
        // Marks every version note as read, so the unread-notes dialog the main window shows on
        // first activation does not open during the run.
        conexao.Executa("UPDATE TB_VERSOES SET LIDA = 'S'");
        // The password is stored encrypted, while the session below keeps it in plain text.
        conexao
            .Prepara("INSERT INTO TB_USUARIO (CODIGO, NOME, LOGIN, SENHA, ATUALIZACAO, ACESSOS) VALUES "
                     "(123, 'REPRESENTANTE', 'DEMO', :SENHA, '', 1)")
            .Texto(":SENHA", CriptografaTexto("12345"))
            .Executa();

        TSessaoSistema sessao;
        sessao.PastaSistema = pasta.Pasta();
        sessao.Login = "DEMO";
        sessao.Senha = "12345";
        sessao.CodigoVendedor = 123;
        const DadosConexao dados = servidor.Dados();

        qputenv("SISREP_OFFLINE", "0");
        TfrmPrincipal principal(conexao, sessao);
        ConfiguraAtualizacao(principal, conexao, dados, sessao,
                             [](ParametrosSincronizacao& parametros) { parametros.obtemIpExterno = false; });
        principal.DefineIniciaAtualizacao(true);

        test::LeitorMensagens leitor;
        principal.show();

        // The wait is up to two minutes, because the whole synchronisation runs before the only
        // message appears.
        QTRY_VERIFY_WITH_TIMEOUT(!leitor.mensagens.isEmpty(), 120000);
        QCOMPARE(leitor.mensagens, QStringList{QStringLiteral("Atualização finalizada.")});
        QVERIFY(!sessao.DataAtualizacao.empty());
        Comando usuario = conexao.Prepara("SELECT ATUALIZACAO FROM TB_USUARIO");
        QVERIFY(usuario.Proxima());
        QCOMPARE(QString::fromStdString(usuario.TextoColuna(0)),
                 QString::fromStdString(sessao.DataAtualizacao));
        QVERIFY(conexao.ConsultaInteiro("SELECT COUNT(*) FROM TB_PRODUTO") > 0);
        // ACESSOS starts at 1 in the inserted row and must be 0 after the run.
        QCOMPARE(conexao.ConsultaInteiro("SELECT ACESSOS FROM TB_USUARIO"), 0);
        QVERIFY(principal.windowTitle().contains(
            QStringLiteral("Atualizado em ") +
            QString::fromStdString(MomentoParaExibir(sessao.DataAtualizacao))));
    }
};

SISREP_TESTE_TELA_MAIN(PrimeiraAtualizacaoTest)
#include "PrimeiraAtualizacaoTest.moc"
