// The order entry's choice, similar-products and kit windows on the demo data of the reference
// server, brought by a synchronisation run.
#include "../server/ServidorDeTeste.h"
#include "common/SessaoSistema.h"
#include "common/ui/untProdutosPedido.h"
#include "database/Conexao.h"
#include "orders/ui/untCadastroPedidos.h"
#include "orders/ui/untProdutosPedidoSimilar.h"
#include "products/ui/untComponentesKits.h"
#include "support/BancoAtual.h"
#include "support/BancoSincronizado.h"
#include "support/LeitorMensagens.h"
#include "support/MainTela.h"
#include "support/NaProximaJanela.h"
#include "support/PastaTemporaria.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

#include <memory>
#include <string>

using namespace sisrep;

namespace {

// A product P whose code no other code or reference contains: typed, it is found alone.
constexpr const char* kUnico =
    "NOT EXISTS (SELECT 1 FROM TB_PRODUTO O WHERE O.CODIGO <> P.CODIGO AND "
    "(O.CODIGO LIKE '%' || P.CODIGO || '%' OR O.ORIGINAL LIKE '%' || P.CODIGO || '%'))";

} // namespace

// Each test starts from a new order window with the same customer already entered. The database
// and the server are made once for all tests, by synchronising the reference server's demo data
// into a copy of the current database.
class AuxiliosDemoUiTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        m_leitor = std::make_unique<test::LeitorMensagens>();
        m_pasta = std::make_unique<test::PastaTemporaria>();
        m_servidor = std::make_unique<test::ServidorDeTeste>(400);
        m_local = std::make_unique<Conexao>(test::CopiaBancoAtual(m_pasta->Pasta()));
        // A failed synchronisation gives an empty result, and QVERIFY then stops the whole test
        // case before the session is taken from it.
        const auto sessao = test::SincronizaBancoDemo(*m_local, m_pasta->Pasta(), *m_servidor, "ESTACAO-AUX");
        QVERIFY(sessao);
        m_sessao = *sessao;
        // The window looks for pictures in an Imagens folder inside the temporary folder.
        m_sessao.PastaImagens = m_pasta->Pasta() + "Imagens/";
        // The customer is the lowest code among those with CODFAT '10000'; if there is none, Texto
        // returns empty and the check below stops the run.
        m_cliente = QString::fromStdString(
            Texto("SELECT CODIGO FROM TB_CLIENTE WHERE CODFAT = '10000' ORDER BY CODIGO LIMIT 1"));
        QVERIFY(!m_cliente.isEmpty());
    }

    // The customer is entered the way a user would: typed and confirmed with Enter. QTRY_VERIFY
    // waits until the name appears, so every test types product codes for a customer already
    // chosen.
    void init() {
        m_tela = std::make_unique<TfrmCadastroPedidos>(*m_local, m_sessao);
        m_tela->resize(1200, 700);
        m_tela->show();
        // Focus is set only once the window is active, so the key clicks go to the customer field.
        QVERIFY(QTest::qWaitForWindowActive(m_tela.get()));
        Campo("edCodCliente")->setFocus();
        QTest::keyClicks(Campo("edCodCliente"), m_cliente);
        QTest::keyClick(Campo("edCodCliente"), Qt::Key_Return);
        QTRY_VERIFY(!Campo("edNomeCliente")->text().isEmpty());
    }

    // The window is destroyed after each test, so the next init starts from an empty order.
    void cleanup() { m_tela.reset(); }

    // m_pasta is not reset here; it goes with the test object, so the folder holding the database
    // copy outlives the connection to it.
    void cleanupTestCase() {
        m_leitor.reset();
        m_local.reset();
        m_servidor.reset();
    }

    // A code typed in part matches several products: the choice starts on the first that begins with
    // it, and the row under the cursor when Enter is pressed becomes the product.
    void EscolhaDeProduto() {
        // MAX(CODIGO) gives a known row to move the cursor to, whichever row the window starts on.
        const std::string escolhido =
            Texto("SELECT MAX(CODIGO) FROM TB_PRODUTO WHERE CODIGO LIKE '10001%' AND ESTOQUE > 0");
        int linhas = 0;
        QString inicial;
        // The handler is set before Digita, whose Enter brings up the window; what it collects is
        // checked only after Digita returns.
        test::NaProximaJanela<TfrmProdutosPedido>([&](TfrmProdutosPedido* janela) {
            // accept() runs on every way out of the handler, so the window closes even if
            // something inside fails.
            const auto fecha = qScopeGuard([janela] { janela->accept(); });
            QTableView* grade = janela->Grade();
            linhas = grade->model()->rowCount();
            inicial = grade->model()->data(grade->currentIndex().siblingAtColumn(0)).toString();
            // If no row holds the chosen code, the cursor stays where it started and the
            // code-field check at the end fails.
            for (int r = 0; r < linhas; ++r)
                if (grade->model()->data(grade->model()->index(r, 0)).toString() ==
                    QString::fromStdString(escolhido))
                    grade->setCurrentIndex(grade->model()->index(r, 0));
            // Enter on the grid takes the row under the cursor as the order's product.
            QTest::keyClick(grade, Qt::Key_Return);
        });
        Digita("10001");
        QVERIFY2(linhas > 1, "vários produtos contêm 10001");
        QVERIFY2(inicial.startsWith(QStringLiteral("10001")), qPrintable(inicial));
        QCOMPARE(Campo("edCodigo")->text(), QString::fromStdString(escolhido));
        QVERIFY(!m_tela->findChild<QLabel*>(QStringLiteral("lbDescricao"))->text().isEmpty());
    }

    // A product without stock offers its similar products, itself included, with their prices with
    // taxes and the stock drawn white on red where there is none; the one chosen replaces it.
    void SimilaresDeProdutoSemEstoque() {
        // The product must have no stock, be released, belong to a similar group with at least one
        // product in stock, and match no other code. Typed, it is therefore found alone and its
        // similar products are offered.
        const std::string semEstoque = Texto(
            "SELECT P.CODIGO FROM TB_PRODUTO P WHERE P.ESTOQUE <= 0 AND P.LIBERADO = 'S' AND P.SIMILAR <> '' "
            "AND "
            "(SELECT COUNT(*) FROM TB_PRODUTO S WHERE S.SIMILAR = P.SIMILAR AND S.ESTOQUE > 0) > 0 AND " +
            std::string(kUnico) + " ORDER BY P.CODIGO LIMIT 1");
        QVERIFY2(!semEstoque.empty(), "os dados de demonstração têm um produto sem estoque com similares");
        // The first in-stock product of the same group, in code order, is the one chosen in the
        // window.
        const std::string outro =
            Texto("SELECT S.CODIGO FROM TB_PRODUTO S JOIN TB_PRODUTO P ON P.SIMILAR = S.SIMILAR "
                  "WHERE P.CODIGO = '" +
                  semEstoque + "' AND S.ESTOQUE > 0 ORDER BY S.CODIGO LIMIT 1");
        QString inicial, titulo;
        int linhas = 0;
        QColor corEstoque;
        QString comImposto;
        test::NaProximaJanela<TfrmProdutosPedidoSimilar>([&](TfrmProdutosPedidoSimilar* janela) {
            const auto fecha = qScopeGuard([janela] { janela->accept(); });
            titulo = janela->windowTitle();
            QTableView* grade = janela->Grade();
            linhas = grade->model()->rowCount();
            inicial = grade->model()->data(grade->currentIndex().siblingAtColumn(0)).toString();
            // Column 5 holds the stock. Its background on the starting row, the product without
            // stock, must be the red checked below.
            corEstoque = grade->model()
                             ->data(grade->currentIndex().siblingAtColumn(5), Qt::BackgroundRole)
                             .value<QBrush>()
                             .color();
            // While the cursor moves to the other product, that row's column 6, the price with
            // taxes, is read as well.
            for (int r = 0; r < linhas; ++r)
                if (grade->model()->data(grade->model()->index(r, 0)).toString() ==
                    QString::fromStdString(outro)) {
                    grade->setCurrentIndex(grade->model()->index(r, 0));
                    comImposto = grade->model()->data(grade->model()->index(r, 6)).toString();
                }
            QTest::keyClick(grade, Qt::Key_Escape);
        });
        Digita(QString::fromStdString(semEstoque));
        QCOMPARE(titulo, QStringLiteral("S E L E C I O N E    U M    P R O D U T O    S I M I L A R"));
        QVERIFY(linhas >= 2);
        // The window starts on the typed product itself, since it belongs to its own similar
        // group.
        QCOMPARE(inicial, QString::fromStdString(semEstoque));
        QCOMPARE(corEstoque, QColor(200, 30, 30));
        // Both an empty text and "0,0000" are refused: the chosen row must show a price.
        QVERIFY2(!comImposto.isEmpty() && comImposto != QStringLiteral("0,0000"), qPrintable(comImposto));
        // Esc also chooses: the similar product is the one in the code field now.
        QCOMPARE(Campo("edCodigo")->text(), QString::fromStdString(outro));
    }

    // "Estrutura Kit" lists the components of the typed kit; a product that is no kit says so.
    void ComponentesDoKit() {
        // The kit must be in stock, and its code must match no other product so it is found alone
        // when typed. Its number of rows in TB_COMPONENTES is what the window must list.
        const std::string kit =
            Texto("SELECT K.CODIGO_KIT FROM TB_COMPONENTES K JOIN TB_PRODUTO P ON P.CODIGO = "
                  "K.CODIGO_KIT WHERE P.ESTOQUE > 0 AND " +
                  std::string(kUnico) + " ORDER BY K.CODIGO_KIT LIMIT 1");
        QVERIFY(!kit.empty());
        const int componentes =
            static_cast<int>(Numero("SELECT COUNT(*) FROM TB_COMPONENTES WHERE CODIGO_KIT = '" + kit + "'"));
        Digita(QString::fromStdString(kit));
        QCOMPARE(Campo("edCodigo")->text(), QString::fromStdString(kit));
        auto* botao = m_tela->findChild<QPushButton*>(QStringLiteral("btEstruturaKit"));
        QVERIFY(botao->isEnabled());
        int linhas = -1;
        QString rotulo;
        // Enter may already close the window, so the guard rejects it only if it is still visible.
        test::NaProximaJanela<TfrmComponentesKits>([&](TfrmComponentesKits* janela) {
            const auto fecha = qScopeGuard([janela] {
                if (janela->isVisible())
                    janela->reject();
            });
            linhas = janela->Grade()->rowCount();
            rotulo = janela->findChild<QLabel*>(QStringLiteral("lbQuantidade"))->text();
            QTest::keyClick(janela->Grade(), Qt::Key_Return);
        });
        QTest::mouseClick(botao, Qt::LeftButton);
        QCOMPARE(linhas, componentes);
        // The label is the count followed by " Componentes": a kit with three rows reads "3
        // Componentes".
        QCOMPARE(rotulo, QString::number(componentes) + QStringLiteral(" Componentes"));

        // This product is in stock and is no kit. No window handler is set for it, because the
        // button is expected to show only a message.
        const std::string simples = Texto("SELECT P.CODIGO FROM TB_PRODUTO P WHERE P.ESTOQUE > 0 AND "
                                          "P.CODIGO NOT IN (SELECT CODIGO_KIT FROM "
                                          "TB_COMPONENTES) AND " +
                                          std::string(kUnico) + " ORDER BY P.CODIGO LIMIT 1");
        Digita(QString::fromStdString(simples));
        // Messages from earlier steps are dropped, so the comparison sees only what this click
        // produced.
        m_leitor->mensagens.clear();
        QTest::mouseClick(botao, Qt::LeftButton);
        QCOMPARE(m_leitor->mensagens, QStringList{QStringLiteral("Nenhum componente encontrado")});
    }

private:
    // Looks up a line edit of the order window by object name; findChild returns nullptr when no
    // child matches.
    QLineEdit* Campo(const char* nome) { return m_tela->findChild<QLineEdit*>(QString::fromUtf8(nome)); }

    // Types a product code and presses Enter in it, as the representative does.
    void Digita(const QString& codigo) {
        // Focus and clear come first, so the typed code replaces whatever an earlier step left in
        // the field.
        QLineEdit* campo = Campo("edCodigo");
        campo->setFocus();
        campo->clear();
        QTest::keyClicks(campo, codigo);
        QTest::keyClick(campo, Qt::Key_Return);
    }

    // Returns the first column of the first row, or an empty string when the query yields no row;
    // the emptiness checks in the tests rely on that.
    std::string Texto(const std::string& sql) {
        Comando c = m_local->Prepara(sql);
        return c.Proxima() ? c.TextoColuna(0) : std::string();
    }
    // Returns -1 when there is no row, a value no COUNT can give, so a missing result never passes
    // as zero.
    double Numero(const std::string& sql) {
        Comando c = m_local->Prepara(sql);
        return c.Proxima() ? c.RealColuna(0) : -1;
    }

    // Collects the messages shown to the user; ComponentesDoKit clears its list and compares it.
    std::unique_ptr<test::LeitorMensagens> m_leitor;
    std::unique_ptr<test::PastaTemporaria> m_pasta;
    std::unique_ptr<test::ServidorDeTeste> m_servidor;
    std::unique_ptr<Conexao> m_local;
    TSessaoSistema m_sessao;
    QString m_cliente;
    // Made anew by init and destroyed by cleanup for every test.
    std::unique_ptr<TfrmCadastroPedidos> m_tela;
};

SISREP_TESTE_TELA_MAIN(AuxiliosDemoUiTest)
#include "AuxiliosDemoUiTest.moc"
