/*
 * Drives the main window against a copy of the current database, cut down to one user, one
 * company, one state and one product. The test opens the catalogue, finds the product by code,
 * opens both price windows from it, then adds the product to a new order. Each price window is
 * handled by a callback queued before the click that opens it. The message reader collects every
 * message shown to the user, so each step can be checked for exactly the messages it should raise.
 */
#include "app/ui/InicioAplicacao.h"
#include "app/ui/untPrincipal.h"
#include "common/SessaoSistema.h"
#include "database/Conexao.h"
#include "orders/ui/QuadroPrecos.h"
#include "orders/ui/untCadastroPedidos.h"
#include "orders/ui/untPrecoDigitado.h"
#include "orders/ui/untPrecoProduto.h"
#include "products/ui/untConsultaProdutos.h"
#include "support/BancoAtual.h"
#include "support/LeitorMensagens.h"
#include "support/MainTela.h"
#include "support/NaProximaJanela.h"
#include "support/PastaTemporaria.h"
#include "sync/NotasVersao.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace sisrep;

// The catalogue's order and price buttons in the main window, wired as the program wires them.
class CatalogoPedidoUiTest : public QObject {
    Q_OBJECT

private slots:
    void catalogoAbrePedidoEPrecos() {
        test::PastaTemporaria pasta;
        Conexao conexao(test::CopiaBancoAtual(pasta.Pasta()));
        MarcaNotasLidas(conexao);
        // The tables are emptied first, so the single rows inserted next are the only user,
        // company and state the screens can find.
        conexao.Executa("DELETE FROM TB_USUARIO; DELETE FROM TB_EMPRESA; DELETE FROM TB_ESTADO;");
        conexao.Executa("INSERT INTO TB_USUARIO (CODIGO, NOME, LOGIN, ATUALIZACAO, UF) "
                        "VALUES (7, 'Ana', 'ANA', '12/12/2026 08:00', 'SP')");
        conexao.Executa("INSERT INTO TB_EMPRESA (RAZAO, ESTADO, REGIME) VALUES ('BRELOND', 'SP', 'NORMAL')");
        conexao.Executa("INSERT INTO TB_ESTADO (SIGLA, DESCONTO) VALUES ('SP', 0)");
        // The product costs 100 and has DESCONTO01 of 10; the discount window later shows 90,0000,
        // and the verification window shows 10,0000.
        conexao.Executa(
            "INSERT INTO TB_PRODUTO (CODIGO, ORIGINAL, DESCRICAO, APLICACAO, DESCRICAO_RESUMIDA, ESTOQUE, "
            "PRECO, PROMOCAO, LIBERADO, STATUS_PRODUTO, UNIDADE, EMBALAGEM, DESCONTO01, DESCONTOAV, "
            "ADICIONAL_ESTADO) VALUES ('P001', 'REF-001', 'PASTILHA FREIO', 'GOL', 'PASTILHA FREIO GOL', 10, "
            "100, 0, 'S', 'N', 'JG', 1, 10, 'S', 'N')");
        TSessaoSistema sessao;
        sessao.PastaSistema = pasta.Pasta();
        sessao.PastaImagens = pasta.Pasta() + "Imagens/";
        sessao.PastaPdf = pasta.Pasta() + "PDF/";
        test::LeitorMensagens leitor;

        TfrmPrincipal principal(conexao, sessao);
        RegistraTelasPrincipal(principal, conexao, sessao);
        principal.show();
        QVERIFY(QTest::qWaitForWindowActive(&principal));
        // The products button opens the catalogue inside the main window; TelaAberta finds it by
        // its class name.
        QTest::mouseClick(principal.Botao("btProdutos"), Qt::LeftButton);
        auto* catalogo = qobject_cast<TfrmConsultaProdutos*>(principal.TelaAberta("TfrmConsultaProdutos"));
        QVERIFY(catalogo);
        auto* edCodigo = catalogo->findChild<QLineEdit*>("edCodigo");
        QTest::keyClicks(edCodigo, QStringLiteral("P001"));
        QTest::keyClick(edCodigo, Qt::Key_Return);
        // The search runs in the background; QTRY_VERIFY polls until it ends before the result is
        // checked.
        QTRY_VERIFY(!catalogo->Pesquisando());
        QVERIFY(catalogo->ResultadoAberto());

        // "P&reços" and a double-click on the price with taxes: the order screens' price windows.
        QString desconto, verificacao;
        // Runs when the price window appears: it captures the title and the first value, then
        // rejects the window so that the click that opened it returns.
        test::NaProximaJanela<TfrmPrecoProduto>([&desconto](TfrmPrecoProduto* janela) {
            desconto = janela->windowTitle() + " " + janela->Quadro()->Valor(0, 1)->text();
            janela->reject();
        });
        QTest::mouseClick(catalogo->findChild<QPushButton*>("btPrecos"), Qt::LeftButton);
        test::NaProximaJanela<TfrmPrecoDigitado>([&verificacao](TfrmPrecoDigitado* janela) {
            verificacao = janela->windowTitle() + " " + janela->Desconto(0)->text();
            // A desired price above the minimum is only confirmed: there is no order to take it.
            auto* desejado = janela->findChild<QLineEdit*>("edPrecoDesejado");
            // Typing 150, above the minimum, and Enter only gives the "Valor aceito." message. The
            // window may already have closed by then, hence the visibility check before reject.
            QTest::keyClicks(desejado, QStringLiteral("150"));
            QTest::keyClick(desejado, Qt::Key_Return);
            if (janela->isVisible())
                janela->reject();
        });
        QTest::mouseDClick(catalogo->findChild<QLabel*>("lbImposto"), Qt::LeftButton);
        // Worked: 100 less 10 % is 90, shown with four decimals and a comma.
        QCOMPARE(desconto, QStringLiteral("D E S C O N T O S    P R O D U T O 90,0000")); // 100 less 10 %
        QCOMPARE(verificacao, QStringLiteral("V E R I F I C A Ç Ã O   D E   P R E Ç O 10,0000"));
        QCOMPARE(leitor.mensagens, QStringList{QStringLiteral("Valor aceito.")});
        // Cleared so that the order step can be checked for no message at all.
        leitor.mensagens.clear();

        // "&Adicionar Pedido": " Inclusão" opens with the product in its code field.
        QVERIFY(!principal.TelaAberta("TfrmCadastroPedidos"));
        // Adding to an order hides the catalogue, shows the order screen with the inclusion button
        // in bold, and fills its code field, which brings up the short description.
        QTest::mouseClick(catalogo->findChild<QPushButton*>("btPedido"), Qt::LeftButton);
        auto* pedido = qobject_cast<TfrmCadastroPedidos*>(principal.TelaAberta("TfrmCadastroPedidos"));
        QVERIFY(pedido);
        QVERIFY(pedido->isVisible());
        QVERIFY(!catalogo->isVisible());
        QVERIFY(principal.Botao("btIncPed")->font().bold());
        QCOMPARE(pedido->findChild<QLineEdit*>("edCodigo")->text(), QStringLiteral("P001"));
        QCOMPARE(pedido->findChild<QLabel*>("lbDescricao")->text(), QStringLiteral("PASTILHA FREIO GOL"));
        QVERIFY2(leitor.mensagens.isEmpty(), qPrintable(leitor.mensagens.join('\n')));
    }
};

SISREP_TESTE_TELA_MAIN(CatalogoPedidoUiTest)
#include "CatalogoPedidoUiTest.moc"
