/*
 * Exercises TfrmPrincipal on a small hand-made database. It covers the side bar's captions, its
 * disabled future buttons and the title, and one screen instance per registered screen with the
 * front screen's button in bold. It also covers the Esc and close paths with their questions and
 * refusals, and the modal notes shown for unread versions. init gives each test a new temporary
 * folder, a DADOS.FRM with only TB_USUARIO and TB_VERSOES, and a fresh session; cleanup closes the
 * database before removing the folder. Message boxes are answered and recorded through
 * LeitorMensagens.
 */
#include "app/ui/untPrincipal.h"
#include "common/SessaoSistema.h"
#include "common/ui/TelaEmbutida.h"
#include "database/Conexao.h"
#include "support/LeitorMensagens.h"
#include "support/MainTela.h"
#include "support/NaProximaJanela.h"
#include "support/PastaTemporaria.h"

#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>

using namespace sisrep;

namespace {

// A screen whose answer to closing, and whose refusal text, the test sets directly.
class TelaTeste : public TelaEmbutida {
public:
    using TelaEmbutida::TelaEmbutida;
    bool FechaTela() override { return podeFechar; }
    QString MotivoRecusa() const override { return motivo; }
    bool podeFechar = true;
    QString motivo;
};

} // namespace

class PrincipalTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        m_pasta = std::make_unique<test::PastaTemporaria>();
        m_conexao = std::make_unique<Conexao>(m_pasta->Arquivo("DADOS.FRM"), true);
        m_conexao->Executa(
            "CREATE TABLE TB_USUARIO (CODIGO REAL, NOME VARCHAR(100), LOGIN VARCHAR(20), SENHA "
            "VARCHAR(20), ATUALIZACAO VARCHAR(25), SUPERVISOR VARCHAR(1), ACESSOS INTEGER, PERCPRECO "
            "REAL);"
            "INSERT INTO TB_USUARIO VALUES (7, 'Ana', 'ANA', '', '12/12/2026 08:00', 'N', 1, 0);"
            "CREATE TABLE TB_VERSOES (ID INTEGER PRIMARY KEY AUTOINCREMENT, VERSAO VARCHAR(10), "
            "DATA VARCHAR(10), TITULO VARCHAR(100), HISTORICO TEXT, LIDA VARCHAR(1) DEFAULT 'N');");
        // Reset so that a session change in one test never reaches the next.
        m_sessao = TSessaoSistema{};
        m_sessao.NomeVendedor = "Ana";
        m_sessao.PastaImagens = m_pasta->Pasta() + "Imagens/";
    }

    void cleanup() {
        // The connection goes first, so the database file is closed before its folder is deleted.
        m_conexao.reset();
        m_pasta.reset();
    }

    void barraLateralComLegendasEBotoesFuturosDesabilitados() {
        TfrmPrincipal janela(*m_conexao, m_sessao);
        QCOMPARE(janela.Botao("btIncPed")->text(), QStringLiteral(" Inclusão"));
        QCOMPARE(janela.Botao("btGrafico6meses")->text(), QStringLiteral(" Gráfico por Período"));
        QCOMPARE(janela.Botao("btSair")->text(), QStringLiteral(" Fechar a Aplicação"));
        QVERIFY(!janela.Botao("btProdutos")->isEnabled());
        QCOMPARE(janela.Botao("btProdutos")->toolTip(), QStringLiteral("Disponível em breve"));
        QVERIFY(janela.Botao("btSair")->isEnabled());
        // The title joins the version, the session's NomeVendedor and the user's ATUALIZACAO.
        QCOMPARE(janela.windowTitle(), QStringLiteral("Sistema de representante versão 1.01.021 - Brelond - "
                                                      "Representante: Ana - Atualizado em 12/12/2026 08:00"));
    }

    void umaInstanciaPorTelaEBotaoMaisRecenteEmNegrito() {
        TfrmPrincipal janela(*m_conexao, m_sessao);
        int criadas = 0;
        // Counts how many screens get built, to show that reopening reuses the existing instance.
        const auto fabrica = [&criadas](QWidget* pai) {
            ++criadas;
            return new TelaTeste(pai);
        };
        janela.RegistraTela("btProdutos", "TfrmConsultaProdutos", fabrica);
        janela.RegistraTela("btIncPed", "TfrmCadastroPedidos", fabrica);
        janela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&janela));

        QTest::mouseClick(janela.Botao("btProdutos"), Qt::LeftButton);
        QTest::mouseClick(janela.Botao("btIncPed"), Qt::LeftButton);
        // The button of the most recently opened screen is the bold one.
        QVERIFY(janela.Botao("btIncPed")->font().bold());
        QVERIFY(!janela.Botao("btProdutos")->font().bold());
        TelaEmbutida* produtos = janela.TelaAberta("TfrmConsultaProdutos");
        QTest::mouseClick(janela.Botao("btProdutos"), Qt::LeftButton);
        // The second click on btProdutos brought back the existing screen, so only two were ever
        // built.
        QCOMPARE(criadas, 2);
        QCOMPARE(janela.TelaAberta("TfrmConsultaProdutos"), produtos);
        QVERIFY(janela.Botao("btProdutos")->font().bold());

        // Closing the front screen brings the previous one back.
        produtos->Fecha();
        QVERIFY(!janela.TelaAberta("TfrmConsultaProdutos"));
        QVERIFY(janela.Botao("btIncPed")->font().bold());
        QCOMPARE(janela.Controle().Botoes(), std::vector<std::string>{"btIncPed"});
        QVERIFY(janela.TelaAberta("TfrmCadastroPedidos")->isVisible());
    }

    void escComTelaAbertaNaoOfereceFechar() {
        TfrmPrincipal janela(*m_conexao, m_sessao);
        janela.RegistraTela("btProdutos", "TfrmConsultaProdutos",
                            [](QWidget* pai) { return new TelaTeste(pai); });
        janela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&janela));
        QTest::mouseClick(janela.Botao("btProdutos"), Qt::LeftButton);
        // Esc while a screen is open leaves the program running.
        QTest::keyClick(&janela, Qt::Key_Escape);
        QVERIFY(janela.isVisible());

        // With nothing open, Esc asks; "Não" keeps the program.
        QVERIFY(janela.FechaTelas());
        test::LeitorMensagens leitor;
        // Answers are used in order: the first question gets "Não", the second "Sim".
        leitor.respostas = {false, true};
        QTest::keyClick(&janela, Qt::Key_Escape);
        QCOMPARE(leitor.mensagens, QStringList{QStringLiteral("Deseja realmente fechar a aplicação?")});
        QVERIFY(janela.isVisible());
        QTest::keyClick(&janela, Qt::Key_Escape);
        QCOMPARE(leitor.mensagens.size(), 2);
        // Both answers were used, one per Esc.
        QVERIFY(leitor.respostas.empty());
        QVERIFY(!janela.isVisible());
    }

    // A screen that keeps the program open is named by its own words: a busy screen never speaks of an
    // order, and one that gives none gets a plain "wait".
    void fecharRecusadoPelasPalavrasDaTela() {
        TfrmPrincipal janela(*m_conexao, m_sessao);
        TelaTeste* ocupada = nullptr;
        janela.RegistraTela("btAvisos", "TfrmComunicacao", [&ocupada](QWidget* pai) {
            ocupada = new TelaTeste(pai);
            ocupada->podeFechar = false;
            ocupada->motivo = QStringLiteral("Aguarde o fim da atualização das comunicações.");
            return ocupada;
        });
        janela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&janela));
        QTest::mouseClick(janela.Botao("btAvisos"), Qt::LeftButton);
        test::LeitorMensagens leitor;
        // Closing is refused while the screen's FechaTela returns false, and the screen's own
        // motivo is shown.
        janela.close();
        QVERIFY(janela.isVisible());
        // With no motivo, the window falls back to its own generic wait text.
        ocupada->motivo.clear();
        janela.close();
        QCOMPARE(leitor.mensagens,
                 (QStringList{QStringLiteral("Aguarde o fim da atualização das comunicações."),
                              QStringLiteral("Aguarde o fim do processo em andamento na tela aberta.")}));
        ocupada->podeFechar = true;
        // Once the screen agrees, closing goes ahead with no further message.
        janela.close();
        QVERIFY(!janela.isVisible());
        QCOMPARE(leitor.mensagens.size(), 2);
    }

    void primeiraAtivacaoMostraNotasNaoLidas() {
        // LIDA is left at its default 'N', so this note counts as unread.
        m_conexao->Executa(
            "INSERT INTO TB_VERSOES (VERSAO, DATA, TITULO, HISTORICO) VALUES ('1.01.021', "
            "'22/06/2017', 'Nova funcionalidade', 'Abrir a consulta de produtos usando a tecla F5.')");
        TfrmPrincipal janela(*m_conexao, m_sessao);
        QString texto;
        bool modal = false;
        // Installed before show because the notes dialog is modal; the handler reads the history
        // text and closes the dialog.
        test::NaProximaJanela<QDialog>([&texto, &modal](QDialog* notas) {
            modal = notas->isModal();
            if (auto* historico = notas->findChild<QTextBrowser*>(QStringLiteral("reAtualizacoes")))
                texto = historico->toPlainText();
            notas->close();
        });
        janela.show();
        QTRY_VERIFY(!texto.isEmpty());
        QVERIFY(modal);
        QVERIFY(texto.contains(QStringLiteral("Versão: 1.01.021")));
        QVERIFY(texto.contains(QStringLiteral("Abrir a consulta de produtos usando a tecla F5.")));
        // Showing the notes marks every unread version as read.
        QCOMPARE(m_conexao->ConsultaInteiro("SELECT COUNT(*) FROM TB_VERSOES WHERE LIDA = 'N'"), 0);
    }

private:
    std::unique_ptr<test::PastaTemporaria> m_pasta;
    std::unique_ptr<Conexao> m_conexao;
    TSessaoSistema m_sessao;
};

SISREP_TESTE_TELA_MAIN(PrincipalTest)
#include "PrincipalTest.moc"
