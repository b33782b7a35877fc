// The import of a customer's codes driven by the keyboard against the reference server: the path typed
// and read with Enter, the window held open while its pairs travel, and the codes it replaced listed.
#include "../server/ServidorDeTeste.h"
#include "common/SessaoSistema.h"
#include "customers/ui/untImportacao.h"
#include "database/Conexao.h"
#include "support/BancoAtual.h"
#include "support/BancoSincronizado.h"
#include "support/LeitorMensagens.h"
#include "support/MainTela.h"
#include "support/PastaTemporaria.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>

using namespace sisrep;
using servidor::TipoFalha;

class ImportacaoConversoesUiTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        qputenv("SISREP_OFFLINE", "0");
        const auto sessao =
            test::PreparaDemoSincronizada(m_pasta, m_servidor, m_local, "ESTACAO-IMPORTA-CONV");
        QVERIFY(sessao);
        m_sessao = *sessao;
        m_cliente = m_local->ConsultaInteiro(
            "SELECT CAST(CODIGO AS INTEGER) FROM TB_CLIENTE ORDER BY CODIGO LIMIT 1");
        Comando produto = m_local->Prepara("SELECT CODIGO FROM TB_PRODUTO ORDER BY CODIGO LIMIT 1");
        QVERIFY(produto.Proxima());
        m_produto = produto.TextoColuna(0);
        m_local->Executa("DELETE FROM TB_CONVCLIENTEPROD");
        m_servidor->Banco().Executa("DELETE FROM CONVCLIENTEPROD");
    }

    void cleanupTestCase() {
        m_local.reset();
        m_servidor.reset();
    }

    // Esc and "&Fechar" do nothing while the pairs are on their way; the second file's pair replaces
    // the first one's code, which is listed and counted, and the window stays to show it.
    void FicaAbertaEnquantoEnviaEListaSubstituidos() {
        QCOMPARE(Importa("MEU-1", true), QStringLiteral("Produtos Importados com Sucesso."));
        QCOMPARE(
            Importa("MEU-2", false),
            QStringLiteral("Produtos Importados com Sucesso: 1. Códigos do cliente substituídos: 1. Veja a "
                           "lista de erros."));
        QCOMPARE(
            m_local->ConsultaInteiro("SELECT COUNT(*) FROM TB_CONVCLIENTEPROD WHERE CODPRODCLIN = 'MEU-2'"),
            std::int64_t{1});
    }

private:
    // Imports one pair for the product with the keyboard; `segura` holds the server's answer and
    // tries to close the window meanwhile. Gives the message shown at the end.
    QString Importa(const std::string& codigo, bool segura) {
        const std::string arquivo = m_pasta->Arquivo("conversoes-" + codigo + ".txt");
        std::ofstream(arquivo) << m_produto << ";" << codigo << "\n";
        test::LeitorMensagens leitor;
        TfrmImportacao janela(*m_local, m_sessao);
        janela.iCliente = m_cliente;
        janela.show();
        QSignalSpy carregado(&janela, &TfrmImportacao::Carregado);
        janela.edCaminho->setFocus();
        QTest::keyClicks(janela.edCaminho, QString::fromStdString(arquivo));
        QTest::keyClick(janela.edCaminho, Qt::Key_Return);
        if (!carregado.wait(10000) || janela.Resultado().Pares.size() != 1u)
            return QStringLiteral("arquivo não lido");
        QSignalSpy importado(&janela, &TfrmImportacao::Importado);
        if (segura)
            m_servidor->Http().DefineFalha("IncluirouExcluirTabConvClienteProdJSON", TipoFalha::Retencao);
        janela.btConfirmar->setFocus();
        QTest::keyClick(janela.btConfirmar, Qt::Key_Return);
        if (segura) {
            const bool retida = m_servidor->Http().AguardaRetencao("IncluirouExcluirTabConvClienteProdJSON",
                                                                   std::chrono::seconds(30));
            QTest::keyClick(&janela, Qt::Key_Escape);
            janela.reject();
            const bool aberta = janela.isVisible();
            m_servidor->Http().LimpaFalhas();
            m_servidor->Http().LiberaRetidas();
            if (!retida || !aberta)
                return QStringLiteral("fechou durante o envio");
        }
        if (!importado.wait(30000) || leitor.mensagens.isEmpty())
            return QStringLiteral("sem desfecho");
        if (!janela.Resultado().Erros.empty() &&
            janela.Resultado().Erros.front().ERRO !=
                "(" + m_produto + ") Código do cliente MEU-1 substituído por " + codigo + ".")
            return QString::fromStdString(janela.Resultado().Erros.front().ERRO);
        if (janela.isVisible() != !janela.Resultado().Erros.empty())
            return QStringLiteral("janela aberta sem nada a mostrar, ou fechada com a lista");
        janela.reject();
        return leitor.mensagens.last();
    }

    std::unique_ptr<test::PastaTemporaria> m_pasta;
    std::unique_ptr<test::ServidorDeTeste> m_servidor;
    std::unique_ptr<Conexao> m_local;
    TSessaoSistema m_sessao;
    std::int64_t m_cliente = 0;
    std::string m_produto;
};

SISREP_TESTE_TELA_MAIN(ImportacaoConversoesUiTest)
#include "ImportacaoConversoesUiTest.moc"
