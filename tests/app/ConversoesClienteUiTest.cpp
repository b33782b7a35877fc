// "TABELA DE CONVERSÃO DE PRODUTOS" opened from the catalogue's customer block through the screen
// registry, as the program wires it, against the reference server: a pair accepted, one refused,
// a deletion, the import of pairs, and a synchronisation that brings the server's pairs back.
#include "../server/ServidorDeTeste.h"
#include "app/ui/InicioAplicacao.h"
#include "app/ui/untPrincipal.h"
#include "common/SessaoSistema.h"
#include "customers/ui/untConsultaTabConvProdutoCliente.h"
#include "customers/ui/untImportacao.h"
#include "database/Conexao.h"
#include "products/ui/untConsultaProdutos.h"
#include "support/BancoAtual.h"
#include "support/BancoSincronizado.h"
#include "support/LeitorMensagens.h"
#include "support/MainTela.h"
#include "support/NaProximaJanela.h"
#include "support/PastaTemporaria.h"
#include "sync/NotasVersao.h"

#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include <fstream>
#include <memory>
#include <string>
#include <type_traits>

using namespace sisrep;

// State is built once in initTestCase and shared by both cases, which Qt runs in declaration
// order; the second case types into the customer field the first one cleared.
class ConversoesClienteUiTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // Set to 0 so the screens treat the program as online and talk to the server.
        qputenv("SISREP_OFFLINE", "0");
        // Fills the folder, the server and the local connection, and returns a session that is
        // empty on failure, which the next check catches.
        const auto sessao = test::PreparaDemoSincronizada(m_pasta, m_servidor, m_local, "ESTACAO-CONV-UI");
        QVERIFY(sessao);
        m_sessao = *sessao;
        MarcaNotasLidas(*m_local);
        // The customer is the lowest code and the products are the first two codes in order, so
        // the test adapts to whatever the synchronised demo holds.
        m_cliente =
            Texto<std::int64_t>("SELECT CAST(CODIGO AS INTEGER) FROM TB_CLIENTE ORDER BY CODIGO LIMIT 1");
        m_produtoA = Texto("SELECT CODIGO FROM TB_PRODUTO ORDER BY CODIGO LIMIT 1");
        m_produtoB = Texto("SELECT CODIGO FROM TB_PRODUTO ORDER BY CODIGO LIMIT 1 OFFSET 1");
        // Both the local and the server conversion tables start empty, so every pair counted later
        // comes from this test.
        m_local->Executa("DELETE FROM TB_CONVCLIENTEPROD");
        m_servidor->Banco().Executa("DELETE FROM CONVCLIENTEPROD");
        m_principal = std::make_unique<TfrmPrincipal>(*m_local, m_sessao);
        RegistraTelasPrincipal(*m_principal, *m_local, m_sessao);
        m_principal->show();
        QVERIFY(QTest::qWaitForWindowActive(m_principal.get()));
        QTest::mouseClick(m_principal->Botao("btProdutos"), Qt::LeftButton);
        m_catalogo = qobject_cast<TfrmConsultaProdutos*>(m_principal->TelaAberta("TfrmConsultaProdutos"));
        QVERIFY(m_catalogo);
    }

    // Released in order: the window before the connection it uses, then the server.
    void cleanupTestCase() {
        m_principal.reset();
        m_local.reset();
        m_servidor.reset();
    }

    // Without a customer the opener says so; a customer with a program of its own keeps its codes there.
    void ClienteInvalidoOuComSistema() {
        test::LeitorMensagens leitor;
        // With the customer field empty, the conversions button refuses with a message.
        m_catalogo->findChild<QLineEdit*>(QStringLiteral("edCodCliente"))->clear();
        QTest::mouseClick(m_catalogo->findChild<QPushButton*>(QStringLiteral("sbConversoesCliente")),
                          Qt::LeftButton);
        QCOMPARE(leitor.mensagens, QStringList{QStringLiteral("Necessário informar o cliente corretamente")});

        // Marks customer 2 on the server as having its own program. The request for "2", opened
        // through the registry, answers with a message that arrives later, hence the polling
        // compare.
        m_servidor->Banco()
            .Prepara("UPDATE CLIENTES SET TEM_SISTEMA = 'S' WHERE CL_SEQCLI = ?")
            .Inteiro(1, 2)
            .Executa();
        RegistroTelas::Instancia().Abre(PedidoConversoesCliente{"2", {}});
        QTRY_COMPARE(leitor.mensagens.size(), 2);
        QCOMPARE(leitor.mensagens.last(), QStringLiteral("Cliente tem sistema instalado. Os lançamentos das "
                                                         "conversões não podem ser feitos aqui."));
    }

    void IncluiRecusaExcluiEImporta() {
        test::LeitorMensagens leitor;
        auto* edCliente = m_catalogo->findChild<QLineEdit*>(QStringLiteral("edCodCliente"));
        // Typing the customer code and Tab fills in the customer's name, which the conversions
        // button needs.
        edCliente->setFocus();
        QTest::keyClicks(edCliente, QString::number(m_cliente));
        QTest::keyClick(edCliente, Qt::Key_Tab);
        QVERIFY(!m_catalogo->findChild<QLineEdit*>(QStringLiteral("edNomeCliente"))->text().isEmpty());

        bool aberta = false;
        test::NaProximaJanela<TfrmConsultaTabConvProdutoCliente>(
            [&](TfrmConsultaTabConvProdutoCliente* tela) {
                // Whatever NaTela does, including an early return from a failed check, the guard
                // closes the table window so its modal loop ends and the click below returns.
                const auto fecha = qScopeGuard([tela] {
                    if (tela->isVisible())
                        tela->done(QDialog::Rejected);
                });
                aberta = true;
                NaTela(*tela, leitor);
            });
        QTest::mouseClick(m_catalogo->findChild<QPushButton*>(QStringLiteral("sbConversoesCliente")),
                          Qt::LeftButton);
        QTRY_VERIFY(aberta);
        // Waits until no modal window remains before checking the data.
        QTRY_VERIFY(!QApplication::activeModalWidget());

        // The server kept what it accepted: a synchronisation that empties the local table brings it back.
        const std::vector<std::string> antes = Pares();
        // Two pairs are left: the two imported lines the server accepted, after the first pair was
        // deleted.
        QCOMPARE(antes.size(), 2u);
        m_local->Executa("DELETE FROM TB_CONVCLIENTEPROD");
        // The server's copy is the source: emptying the local table and synchronising must restore
        // exactly the same pairs.
        QVERIFY(test::SincronizaBancoDemo(*m_local, m_pasta->Pasta(), *m_servidor, "ESTACAO-CONV-UI"));
        QCOMPARE(Pares(), antes);
    }

private:
    // Walks the table window through steps that depend on each other; each step leaves the window
    // idle and focused for the next.
    void NaTela(TfrmConsultaTabConvProdutoCliente& tela, test::LeitorMensagens& leitor) {
        QVERIFY(QTest::qWaitForWindowActive(&tela));
        QCOMPARE(tela.IdCliente(), m_cliente);
        QVERIFY(tela.gbBusca->title().startsWith(QStringLiteral("Parâmetros para busca - Cliente: ") +
                                                 QString::number(m_cliente) + "-"));
        QCOMPARE(tela.dbgConversoes->model()->rowCount(), 0);

        // Product code, Enter, the customer's code, Enter: accepted by the server and kept here.
        tela.activateWindow(); // no window manager here to give the new window the keyboard
        QTRY_COMPARE(QApplication::focusWidget(), tela.edCodigo);
        QTest::keyClicks(tela.edCodigo, QString::fromStdString(m_produtoA));
        QTest::keyClick(tela.edCodigo, Qt::Key_Return);
        // Enter on a product code enters insert mode "I" and moves focus to the customer's code;
        // import and the list are disabled while editing.
        QVERIFY(tela.Editando());
        QCOMPARE(tela.Modo(), std::string("I"));
        QCOMPARE(QApplication::focusWidget(), tela.edCodCliente);
        QVERIFY(!tela.btImportar->isEnabled() && !tela.dbgConversoes->isEnabled() &&
                tela.btIncluir->isEnabled());
        QTest::keyClicks(tela.edCodCliente, QStringLiteral("CLI-A"));
        QTest::keyClick(tela.edCodCliente, Qt::Key_Return);
        QVERIFY2(leitor.mensagens.isEmpty(), qPrintable(leitor.mensagens.join('|')));
        QVERIFY(!tela.Editando());
        QCOMPARE(tela.dbgConversoes->model()->rowCount(), 1);
        // Pares reads the local table, so this shows what was kept here after the server accepted
        // the pair.
        QCOMPARE(Pares(), std::vector<std::string>{m_produtoA + "=CLI-A"});

        // The same customer code for another product: the server refuses, nothing changes here.
        QTest::keyClicks(tela.edCodigo, QString::fromStdString(m_produtoB));
        QTest::keyClick(tela.edCodigo, Qt::Key_Return);
        QTest::keyClicks(tela.edCodCliente, QStringLiteral("CLI-A"));
        QTest::keyClick(tela.edCodCliente, Qt::Key_Return);
        QCOMPARE(leitor.mensagens,
                 QStringList{QStringLiteral("O servidor não aceitou a conversão do produto ") +
                             QString::fromStdString(m_produtoB) + QStringLiteral(". Nada foi alterado.")});
        QCOMPARE(Pares(), std::vector<std::string>{m_produtoA + "=CLI-A"});

        // Leaving while editing asks first; "Não" keeps the typed values.
        QTest::keyClicks(tela.edCodigo, QString::fromStdString(m_produtoB));
        QTest::keyClick(tela.edCodigo, Qt::Key_Return);
        QTest::keyClicks(tela.edCodCliente, QStringLiteral("CLI-B"));
        // respostas queues the answers to the next questions; false answers "Não".
        leitor.respostas = {false};
        QTest::keyClick(tela.edCodCliente, Qt::Key_Escape);
        QVERIFY(tela.isVisible());
        QCOMPARE(tela.edCodCliente->text(), QStringLiteral("CLI-B"));
        QCOMPARE(leitor.mensagens.last(),
                 QStringLiteral("Você esta em Modo de Edição, Deseja sair mesmo assim?"));
        // Cancela leaves edit mode without saving, so the list can take focus next.
        tela.Cancela();

        // Delete on the list's row, confirmed: gone from the server and from here.
        leitor.respostas = {true};
        tela.dbgConversoes->setFocus();
        // Delete on the list asks for confirmation; the queued true confirms, and the pair goes
        // from the server and from here.
        QTest::keyClick(tela.dbgConversoes, Qt::Key_Delete);
        QCOMPARE(leitor.mensagens.last(), QStringLiteral("Tem certeza que deseja excluir o produto ") +
                                              QString::fromStdString(m_produtoA) +
                                              QStringLiteral(" da tabela de conversão? "));
        QCOMPARE(Pares(), std::vector<std::string>());

        // "Importar": two good lines, one bad; confirmed, the good ones reach the server and the list.
        const std::string arquivo = m_pasta->Arquivo("conversoes.txt");
        // Three lines of "product;customer code": two real products and one unknown product, which
        // lands among the errors.
        std::ofstream(arquivo) << m_produtoA << ";CLI-1\n" << m_produtoB << ";CLI-2\nNAOEXISTE;CLI-3\n";
        bool importou = false;
        test::NaProximaJanela<TfrmImportacao>([&](TfrmImportacao* janela) {
            const auto fecha = qScopeGuard([janela] {
                if (janela->isVisible())
                    janela->reject();
            });
            // Loading and importing run in the background and announce their end through signals;
            // the waits give up after 10 and 20 seconds.
            QSignalSpy carregado(janela, &TfrmImportacao::Carregado);
            janela->Carrega(QString::fromStdString(arquivo));
            QVERIFY(carregado.wait(10000));
            QCOMPARE(janela->Resultado().Pares.size(), 2u);
            QCOMPARE(janela->Resultado().Erros.size(), 1u);
            QSignalSpy importado(janela, &TfrmImportacao::Importado);
            janela->Confirma();
            QVERIFY(importado.wait(20000));
            QVERIFY2(janela->isVisible(), "a linha recusada segue na lista de erros");
            QCOMPARE(janela->Resultado().Erros.size(), 1u);
            importou = true;
        });
        QTest::mouseClick(tela.btImportar, Qt::LeftButton);
        QVERIFY(importou);
        QCOMPARE(leitor.mensagens.last(), QStringLiteral("Produtos Importados com Sucesso."));
        QCOMPARE(tela.dbgConversoes->model()->rowCount(), 2);
        QTest::mouseClick(tela.btFechar, Qt::LeftButton);
    }

    // Reads this customer's pairs as "product=customer code", ordered by product, so the
    // comparisons do not depend on insertion order.
    std::vector<std::string> Pares() {
        std::vector<std::string> pares;
        Comando c = m_local->Prepara("SELECT CODPROD || '=' || CODPRODCLIN FROM TB_CONVCLIENTEPROD WHERE "
                                     "IDCLIENTE = ? ORDER BY CODPROD");
        c.Real(1, static_cast<double>(m_cliente));
        while (c.Proxima())
            pares.push_back(c.TextoColuna(0));
        return pares;
    }

    // Returns the first column of the first row, or a default-built T (empty string or zero) when
    // the query returns no row; only std::string and integer types are handled.
    template <typename T = std::string> T Texto(const std::string& sql) {
        Comando c = m_local->Prepara(sql);
        if (!c.Proxima())
            return T{};
        if constexpr (std::is_same_v<T, std::string>)
            return c.TextoColuna(0);
        else
            return c.InteiroColuna(0);
    }

    // Held by pointer so that cleanupTestCase can release the window, the connection and the
    // server in a set order.
    std::unique_ptr<test::PastaTemporaria> m_pasta;
    std::unique_ptr<test::ServidorDeTeste> m_servidor;
    std::unique_ptr<Conexao> m_local;
    TSessaoSistema m_sessao;
    std::unique_ptr<TfrmPrincipal> m_principal;
    // Not owned: the catalogue belongs to the main window and dies with it.
    TfrmConsultaProdutos* m_catalogo = nullptr;
    std::int64_t m_cliente = 0;
    std::string m_produtoA;
    std::string m_produtoB;
};

SISREP_TESTE_TELA_MAIN(ConversoesClienteUiTest)
#include "ConversoesClienteUiTest.moc"
