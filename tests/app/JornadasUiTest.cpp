#include "common/LinhasTrabalho.h"
#include "customers/ui/ModeloClientes.h"
#include "customers/ui/untBuscaCadastro.h"
#include "customers/ui/untConsultaClientes.h"
#include "customers/ui/untInfoCliente.h"
#include "orders/ui/untCadastroPedidos.h"
#include "support/AplicacaoDemo.h"
#include "support/FocoTeclado.h"
#include "support/LeitorMensagens.h"
#include "support/MainTela.h"
#include "support/NaProximaJanela.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <chrono>
#include <memory>

using namespace sisrep;
using namespace std::chrono_literals;

namespace {

template <typename T = QWidget> T* Filho(QWidget* tela, const char* nome) {
    return tela->findChild<T*>(QString::fromUtf8(nome));
}

using test::Foco;

// After a pop-up closed a window manager gives the main window the keyboard back; the offscreen
// platform has none, so the journey does it.
void DevolveTeclado(QWidget* janela) {
    janela->activateWindow();
    static_cast<void>(QTest::qWaitForWindowActive(janela));
}

} // namespace

// The application as one piece: journeys through the real main window, its registry and the program's
// own key rules, over the reference server's demo data.
class JornadasUiTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::LeitorMensagens> m_leitor;
    std::unique_ptr<test::AplicacaoDemo> m_app;

    TfrmPrincipal& Principal() { return m_app->Principal(); }

    TfrmConsultaClientes* AbreClientes(const QString& razao) {
        QTest::mouseClick(Principal().Botao("btConsultaClientes"), Qt::LeftButton);
        auto* tela = qobject_cast<TfrmConsultaClientes*>(Principal().TelaAberta("TfrmConsultaClientes"));
        if (!tela)
            return nullptr;
        tela->edDias->clear(); // the first activation's 90-day reminder may have left its filter
        tela->edRazao->setFocus();
        tela->edRazao->clear();
        QTest::keyClicks(tela->edRazao, razao);
        // "&Pesquisar": a mnemonic clicks its button a moment later.
        QTest::keyClick(tela->edRazao, Qt::Key_P, Qt::AltModifier);
        static_cast<void>(
            QTest::qWaitFor([tela] { return tela->Modelo().rowCount() > 0 && !tela->Pesquisando(); }, 10000));
        return tela;
    }

private slots:
    void init() {
        m_leitor = std::make_unique<test::LeitorMensagens>();
        m_app = std::make_unique<test::AplicacaoDemo>();
        m_leitor->mensagens.clear(); // the first activation's reminders
    }

    void cleanup() {
        m_app.reset();
        m_leitor.reset();
    }

    // Customers → "i" → Esc closes the pop-up only; "&Adicionar Pedido" hands the customer to the order
    // screen as if typed; with a saved order on screen the request is refused with its message.
    void clientesInfoEAdicionarPedido() {
        QPointer<TfrmConsultaClientes> clientes = AbreClientes(QStringLiteral("AUTO"));
        QVERIFY(clientes);
        QVERIFY(clientes->Modelo().rowCount() > 1);
        const std::string codigo = clientes->Modelo().Linha(0).CODIGO;

        bool popupAbriu = false;
        test::NaProximaJanela<TfrmInfoCliente>([&popupAbriu](TfrmInfoCliente* janela) {
            popupAbriu = true;
            // Keys go to the pop-up on top, as the window system delivers them.
            QTest::keyClick(janela->focusWidget() ? janela->focusWidget() : janela, Qt::Key_Escape);
        });
        QTest::mouseClick(clientes->sbInfoCliente, Qt::LeftButton);
        QVERIFY(popupAbriu);
        DevolveTeclado(&Principal());
        QVERIFY(clientes);
        QVERIFY(clientes->isVisible());
        QCOMPARE(Principal().TelaAberta("TfrmConsultaClientes"), clientes.data());

        QTest::mouseClick(clientes->btAdicionarPedido, Qt::LeftButton);
        auto* pedido = qobject_cast<TfrmCadastroPedidos*>(Principal().TelaAberta("TfrmCadastroPedidos"));
        QVERIFY(pedido);
        QVERIFY(pedido->isVisible());
        QCOMPARE(Filho<QLineEdit>(pedido, "edCodCliente")->text().toStdString(), codigo);
        QVERIFY(!Filho<QLineEdit>(pedido, "edNomeCliente")->text().isEmpty());
        QTRY_COMPARE(Foco(), Filho(pedido, "edCodigo"));

        // An item saves the order: from now on another customer's order must wait.
        const std::string produto = m_app->Texto(
            "SELECT CODIGO FROM TB_PRODUTO WHERE LIBERADO = 'S' AND ESTOQUE > 10 AND EMBALAGEM = 1 "
            "AND COALESCE(SIMILAR, '') = '' ORDER BY CODIGO LIMIT 1");
        QVERIFY(!produto.empty());
        QTest::keyClicks(Foco(), QString::fromStdString(produto));
        QTest::keyClick(Foco(), Qt::Key_Return);
        QTRY_COMPARE(Foco(), Filho(pedido, "edQuantidade"));
        QTest::keyClicks(Foco(), QStringLiteral("2"));
        for (int campo = 0; campo < 8 && Foco() != Filho(pedido, "edCodigo"); ++campo)
            QTest::keyClick(Foco(), Qt::Key_Return);
        QTRY_VERIFY(pedido->NumeroPedido() > 0);

        m_leitor->mensagens.clear();
        QTest::mouseClick(Principal().Botao("btConsultaClientes"), Qt::LeftButton);
        QVERIFY(clientes->isVisible());
        clientes->dbgClientes->setCurrentIndex(clientes->Modelo().index(1, 0));
        QTest::mouseClick(clientes->btAdicionarPedido, Qt::LeftButton);
        QCOMPARE(m_leitor->mensagens, QStringList{QStringLiteral("Já existe um pedido em digitação.")});
        QVERIFY(clientes->isVisible());
        QCOMPARE(Filho<QLineEdit>(pedido, "edCodCliente")->text().toStdString(), codigo);
    }

    // The order screen's "i" → Esc closes the pop-up only; Esc on an order with unsaved items says so
    // and keeps it; the main window's close names the order too.
    void pedidoInfoEscEFecharComAlteracoes() {
        QTest::mouseClick(Principal().Botao("btIncPed"), Qt::LeftButton);
        QPointer<TfrmCadastroPedidos> pedido =
            qobject_cast<TfrmCadastroPedidos*>(Principal().TelaAberta("TfrmCadastroPedidos"));
        QVERIFY(pedido);
        const QString cliente =
            QString::fromStdString(m_app->Texto("SELECT CODIGO FROM TB_CLIENTE ORDER BY CODIGO LIMIT 1"));
        QTRY_COMPARE(Foco(), Filho(pedido, "edCodCliente"));
        QTest::keyClicks(Foco(), cliente);
        QTest::keyClick(Foco(), Qt::Key_Return);
        QTRY_VERIFY(!Filho<QLineEdit>(pedido, "edNomeCliente")->text().isEmpty());

        bool popupAbriu = false;
        test::NaProximaJanela<TfrmInfoCliente>([&popupAbriu](TfrmInfoCliente* janela) {
            popupAbriu = true;
            // Keys go to the pop-up on top, as the window system delivers them.
            QTest::keyClick(janela->focusWidget() ? janela->focusWidget() : janela, Qt::Key_Escape);
        });
        QTest::mouseClick(Filho<QToolButton>(pedido, "sbInfoCliente"), Qt::LeftButton);
        QVERIFY(popupAbriu);
        DevolveTeclado(&Principal());
        QVERIFY(pedido);
        QVERIFY(pedido->isVisible());
        QVERIFY(QApplication::activePopupWidget() == nullptr);
        QVERIFY(m_leitor->mensagens.isEmpty());

        const std::string produto = m_app->Texto(
            "SELECT CODIGO FROM TB_PRODUTO WHERE LIBERADO = 'S' AND ESTOQUE > 10 AND EMBALAGEM = 1 "
            "AND COALESCE(SIMILAR, '') = '' ORDER BY CODIGO LIMIT 1");
        Filho(pedido, "edCodigo")->setFocus();
        QTest::keyClicks(Foco(), QString::fromStdString(produto));
        QTest::keyClick(Foco(), Qt::Key_Return);
        QTRY_COMPARE(Foco(), Filho(pedido, "edQuantidade"));
        QTest::keyClicks(Foco(), QStringLiteral("1"));
        for (int campo = 0; campo < 8 && Foco() != Filho(pedido, "edCodigo"); ++campo)
            QTest::keyClick(Foco(), Qt::Key_Return);
        QTRY_VERIFY(pedido->NumeroPedido() > 0);
        QVERIFY(pedido->PedidoEmDigitacao());

        QTest::keyClick(Foco(), Qt::Key_Escape);
        QCOMPARE(m_leitor->mensagens,
                 QStringList{QStringLiteral("Necessário gravar ou desistir das alterações efetuadas.")});
        QVERIFY(pedido);
        QVERIFY(pedido->isVisible());

        m_leitor->mensagens.clear();
        QVERIFY(!m_app->Fecha());
        QCOMPARE(m_leitor->mensagens,
                 QStringList{QStringLiteral("Existe um pedido em digitação. Necessário "
                                            "salvar ou desistir das alterações efetuadas.")});
    }

    // Every quick look-up: typed text narrows the list, and one Enter picks the highlighted row into the
    // field the magnifier belongs to.
    void buscasRapidasUmEnterEscolhe_data() {
        QTest::addColumn<QString>("botao");
        QTest::addColumn<QString>("lupa");
        QTest::newRow("pedido: cliente") << "btIncPed"
                                         << "sbCliente";
        QTest::newRow("catálogo: cliente") << "btProdutos"
                                           << "sbPesqCli";
        QTest::newRow("consulta de pedidos: cliente") << "btConsultaPedido"
                                                      << "btBuscaCliente";
        QTest::newRow("agenda: cliente") << "btAgenda"
                                         << "sbPesqCli";
        QTest::newRow("ranking de produtos: cliente") << "btRankingProdutos"
                                                      << "btBuscaCliente";
        QTest::newRow("produtos faturados: cliente") << "btProdutosFaturados"
                                                     << "btBuscaCliente";
        QTest::newRow("produtos faturados: produto") << "btProdutosFaturados"
                                                     << "btBuscaProduto";
        QTest::newRow("pedidos do mês: cliente") << "btPedidosMes"
                                                 << "btBuscaCliente";
    }
    void buscasRapidasUmEnterEscolhe() {
        QFETCH(QString, botao);
        QFETCH(QString, lupa);
        QTest::mouseClick(Principal().Botao(botao.toStdString()), Qt::LeftButton);
        TelaEmbutida* tela = nullptr;
        for (TelaEmbutida* aberta : Principal().findChildren<TelaEmbutida*>())
            if (aberta->isVisible())
                tela = aberta;
        QVERIFY(tela);
        auto* botaoLupa = tela->findChild<QToolButton*>(lupa);
        QVERIFY2(botaoLupa, qPrintable(lupa));
        QVERIFY(botaoLupa->isEnabled());

        QString escolhido;
        QPointer<QLineEdit> campo;
        int resultado = -1;
        test::NaProximaJanela<TfrmBuscaCadastro>([&](TfrmBuscaCadastro* busca) {
            campo = qobject_cast<QLineEdit*>(busca->parentWidget());
            auto* grade = busca->findChild<QTableView*>(QStringLiteral("dbgBusca"));
            auto* edBusca = busca->findChild<QLineEdit*>(QStringLiteral("edBusca"));
            QTRY_VERIFY(grade->model()->rowCount() > 1);
            // Two letters of the second row's description narrow the list to rows that hold them.
            const QString descricao = grade->model()->index(1, 1).data().toString();
            QTest::keyClicks(edBusca, descricao.left(2));
            QTRY_VERIFY(grade->currentIndex().isValid());
            escolhido = grade->model()->index(grade->currentIndex().row(), 0).data().toString().trimmed();
            connect(busca, &QDialog::finished, busca, [&resultado](int r) { resultado = r; });
            QTest::keyClick(edBusca, Qt::Key_Return);
        });
        QTest::mouseClick(botaoLupa, Qt::LeftButton);
        QCOMPARE(resultado, int(QDialog::Accepted));
        QVERIFY(!escolhido.isEmpty());
        QVERIFY(campo);
        QCOMPARE(campo->text().trimmed().toLongLong(), escolhido.toLongLong());
        QVERIFY(QApplication::activePopupWidget() == nullptr);
    }

    // Closing the program while online screens wait for the server: a busy screen says why it keeps
    // the program open, in its own words; one that may close does, its worker gives up within the
    // bound, and no thread is left behind.
    void fecharComTrabalhosEmAndamento() {
        servidor::ServidorAplicacao& http = m_app->Servidor().Http();
        http.DefineFalha("BuscaCadastroNovoJSON", servidor::TipoFalha::Retencao);
        QTest::mouseClick(Principal().Botao("btConsultaCadastro"), Qt::LeftButton);
        auto* cadastro = Principal().TelaAberta("TfrmConsultaCadastro");
        QVERIFY(cadastro);
        auto* razao = Filho<QLineEdit>(cadastro, "edRazao");
        razao->setFocus();
        QTest::keyClicks(razao, QStringLiteral("AUTO"));
        QTest::mouseClick(Filho<QPushButton>(cadastro, "btPesquisar"), Qt::LeftButton);
        QVERIFY(http.AguardaRetencao("BuscaCadastroNovoJSON", 10s));
        m_leitor->mensagens.clear();
        QVERIFY(!m_app->Fecha());
        QCOMPARE(m_leitor->mensagens, QStringList{QStringLiteral("Aguarde o fim da consulta ao cadastro.")});
        http.LiberaRetidas();
        QTRY_VERIFY(Filho<QPushButton>(cadastro, "btPesquisar")->isEnabled());

        http.DefineFalha("VendasProdutosJSON", servidor::TipoFalha::Retencao);
        QTest::mouseClick(Principal().Botao("btRankingProdutos"), Qt::LeftButton);
        auto* ranking = Principal().TelaAberta("TfrmRankingProduto");
        QVERIFY(ranking);
        QTest::mouseClick(Filho<QPushButton>(ranking, "btPesquisar"), Qt::LeftButton);
        QVERIFY(http.AguardaRetencao("VendasProdutosJSON", 10s));
        QVERIFY(m_app->Fecha());
        QVERIFY(LinhasTrabalho::Encerra(ui::AplicacaoSisrep::kEsperaTrabalhos));
        QCOMPARE(LinhasTrabalho::Vivas(), 0);
        http.LiberaRetidas();
    }
};

SISREP_TESTE_TELA_MAIN(JornadasUiTest)
#include "JornadasUiTest.moc"
