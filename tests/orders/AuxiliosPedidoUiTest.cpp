// The order entry's aids driven by the keyboard: the product lookup (F5) adding and removing items,
// and the item import; on a migrated database filled by the test.
#include "app/ui/untPrincipal.h"
#include "common/ArquivoIni.h"
#include "common/SessaoSistema.h"
#include "database/Conexao.h"
#include "orders/ui/untCadastroPedidos.h"
#include "orders/ui/untConsultaProPedido.h"
#include "orders/ui/untPrecoDigitado.h"
#include "products/ui/ModeloProdutos.h"
#include "products/ui/untImportacaoProdutosPed.h"
#include "reports/PreVisualizacaoRelatorio.h"
#include "support/BancoAtual.h"
#include "support/FocoTeclado.h"
#include "support/LeitorMensagens.h"
#include "support/MainTela.h"
#include "support/NaProximaJanela.h"
#include "support/PastaTemporaria.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include <fstream>
#include <memory>

using namespace sisrep;

namespace {

using test::Foco;

// Returns the focused widget's object name, or an empty string when nothing has focus.
// QTRY_COMPARE can therefore poll it while windows open and close without dereferencing a null
// pointer.
QString NomeFoco() {
    return Foco() ? Foco()->objectName() : QString();
}

// Sends one key press to whichever widget holds focus at that moment. Each step then follows the
// path a user's keyboard would take, and a misplaced focus shows up as a failed check instead of a
// silently retargeted key. `tecla` is an int so that Qt::Key values can be passed directly.
void Tecla(int tecla, Qt::KeyboardModifiers modificadores = Qt::NoModifier) {
    QTest::keyClick(Foco(), static_cast<Qt::Key>(tecla), modificadores);
}

void Digita(const QString& texto) {
    QTest::keyClicks(Foco(), texto);
}

void Enter() {
    Tecla(Qt::Key_Return);
}

} // namespace

// Qt Test runs init before each private slot and cleanup after it, so each test gets its own
// temporary folder, its own copy of the migrated database and a fresh order entry screen with
// customer 101 already chosen.
class AuxiliosPedidoUiTest : public QObject {
    Q_OBJECT

private slots:

    // The order of steps matters. The connection opens a copy of the database inside the new
    // folder, the seed rows go in, and the session is set. Only then is the main window built on
    // the connection and session and the order screen opened through its button.
    void init() {
        m_pasta = std::make_unique<test::PastaTemporaria>();
        m_conexao = std::make_unique<Conexao>(test::CopiaBancoAtual(m_pasta->Pasta()));
        // The seed drives every expected number. P001 costs 10 with packaging 6 and a 5 %
        // discount, giving 9.50. P002 costs 120 with a promotion of 100. P003 is not released.
        // P004 costs 7.50. P005 is not a filter, so the search for "filtro" finds only four
        // products. Customer 000101 is reached by typing 101.
        m_conexao->Executa(
            "UPDATE TB_VERSOES SET LIDA = 'S';"
            "INSERT INTO TB_EMPRESA (REGIME, ESTADO) VALUES ('NORMAL', 'SP');"
            "INSERT INTO TB_ESTADO (SIGLA, DESCONTO) VALUES ('SP', 0), ('MG', 2);"
            "INSERT INTO TB_USUARIO (CODIGO, NOME, LOGIN, ATUALIZACAO, UF) VALUES"
            " (7, 'Ana', 'ANA', '05/03/2026 08:00', 'SP');"
            "INSERT INTO TB_CLIENTE (CODIGO, RAZAO, ESTADO, FISICAJURIDICA, CLASSE, REGIME, CALCULAST,"
            " CALCULA_IMPOSTO, CODFAT) VALUES ('000101', 'AUTO PECAS BOA VIAGEM', 'SP', 'Jurídica', "
            "'ATACADO',"
            " 'NORMAL', 'N', 'N', '10000');"
            "INSERT INTO TB_PRODUTO (IDPRODUTO, CODIGO, ORIGINAL, DESCRICAO, APLICACAO, DESCRICAO_RESUMIDA, "
            "PRECO,"
            " PROMOCAO, EMBALAGEM, UNIDADE, DESCONTO01, DESCONTOMX01, LIBERADO, ESTOQUE, PESO) VALUES"
            " (1, 'P001', 'R1', 'FILTRO DE OLEO', 'GOL', 'FILTRO DE OLEO', 10, 0, 6, 'PC', 5, 10, 'S', 100, "
            "0.5),"
            " (2, 'P002', 'R2', 'FILTRO DE AR', 'UNO', 'FILTRO DE AR', 120, 100, 1, 'PC', 0, 10, 'S', 100, "
            "1),"
            " (3, 'P003', 'R3', 'FILTRO COMB', 'PALIO', 'FILTRO COMB', 30, 0, 1, 'PC', 0, 0, 'N', 100, 1),"
            " (4, 'P004', 'R4', 'FILTRO CABINE', 'KA', 'FILTRO CABINE', 7.5, 0, 1, 'PC', 0, 0, 'S', 100, "
            "0.1),"
            " (5, 'P005', 'R5', 'LAMPADA', 'KA', 'LAMPADA', 3, 0, 1, 'PC', 0, 0, 'S', 100, 0.1);");
        // The session is reset to defaults first so that no field set by an earlier test carries
        // over.
        m_sessao = TSessaoSistema{};
        m_sessao.NomeVendedor = "Ana";
        m_sessao.PrazoLivre = false;
        m_sessao.DecimaisArred = 2;
        m_sessao.TamanhoCodigoProduto = 20;
        m_sessao.DataAtualizacao = "05/03/2026 08:00";
        m_sessao.DescontoPromocao = true; // discounts reach promotions: a desired price below one is allowed
        m_sessao.PastaSistema = m_pasta->Pasta();
        m_sessao.PastaImagens = m_pasta->Pasta() + "Imagens/";
        m_principal = std::make_unique<TfrmPrincipal>(*m_conexao, m_sessao);
        // The factory captures `this`, so the order screen is built on this test's connection and
        // session when btIncPed runs.
        m_principal->RegistraTela("btIncPed", "TfrmCadastroPedidos", [this](QWidget* pai) {
            return new TfrmCadastroPedidos(*m_conexao, m_sessao, pai);
        });
        m_principal->show();
        // Key clicks reach a window only after it is active. Without this wait, the typing below
        // could be lost.
        QVERIFY(QTest::qWaitForWindowActive(m_principal.get()));
        m_principal->ExecutaBotao("btIncPed");
        m_tela = qobject_cast<TfrmCadastroPedidos*>(m_principal->TelaAberta("TfrmCadastroPedidos"));
        QVERIFY(m_tela);
        // On a new order the focus starts on the customer code. Typing 101 and Enter loads the
        // customer and moves to the product code, which every test assumes as its starting point.
        QTRY_COMPARE(NomeFoco(), QStringLiteral("edCodCliente"));
        Digita(QStringLiteral("101"));
        Enter();
        QTRY_COMPARE(NomeFoco(), QStringLiteral("edCodigo"));
    }

    // The main window and its screens are destroyed before the connection they use, and the
    // connection before the folder holding its file.
    void cleanup() {
        m_principal.reset();
        m_conexao.reset();
        m_pasta.reset();
    }

    // F5, a search, three products added from the price window (one at a desired price), one
    // product refused, an item removed from the lookup's grid, and back to the order.
    void ConsultaPeloTeclado() {
        // Collects the text of every message box shown while it lives. Its `respostas` list
        // answers confirmations, as in the delete below.
        test::LeitorMensagens leitor;
        QStringList passos;
        // With promotions applied, P002 is priced from its promotional 100 instead of its list
        // 120. The 90 typed later is measured against that 100.
        m_tela->findChild<QCheckBox*>(QStringLiteral("chbAplicarPromocao"))->setChecked(true);
        // The watcher runs NaConsulta when the lookup window appears, which happens during the F5
        // key press. QVERIFY returns early from NaConsulta on failure, so `passos` comes out short
        // and the comparison shows the last step reached.
        test::ObservadorJanela* observador = new test::ObservadorJanela(
            [](QWidget* janela) { return janela->objectName() == QStringLiteral("JanelaConsultaProPedido"); },
            [&](QWidget* janela) { NaConsulta(janela, leitor, passos); });
        Q_UNUSED(observador);
        Tecla(Qt::Key_F5);
        QCOMPARE(passos,
                 (QStringList{"pesquisa", "P001", "P002", "P003 recusado", "P004", "excluido P004", "fim"}));

        // Back in the order: the items stored with the lookup's prices, the order marked as typed.
        QCOMPARE(Valor("SELECT COUNT(*) FROM TB_ITENS_PEDIDO"), 2.0);
        QCOMPARE(Valor("SELECT QUANTIDADE FROM TB_ITENS_PEDIDO WHERE CODIGOPRODUTO = 'P001'"), 12.0);
        QCOMPARE(Valor("SELECT VALORLIQUIDO FROM TB_ITENS_PEDIDO WHERE CODIGOPRODUTO = 'P001'"), 9.5);
        QCOMPARE(Valor("SELECT DESCONTO01 FROM TB_ITENS_PEDIDO WHERE CODIGOPRODUTO = 'P002'"), 10.0);
        QCOMPARE(Valor("SELECT VALORLIQUIDO FROM TB_ITENS_PEDIDO WHERE CODIGOPRODUTO = 'P002'"), 90.0);
        QCOMPARE(Valor("SELECT VALOR FROM TB_PEDIDO"), 204.0);
        QVERIFY(m_tela->PedidoEmDigitacao());
        QCOMPARE(m_tela->findChild<QTableView*>(QStringLiteral("dbgItens"))->model()->rowCount(), 2);
        QCOMPARE(m_tela->findChild<QLabel*>(QStringLiteral("lbTotal"))->text(),
                 QStringLiteral("Total do Pedido: R$ 204,00"));
        QTRY_COMPARE(NomeFoco(), QStringLiteral("edCodigo"));
        // The messages are checked in order: the accepted desired price, the refused P003 and the
        // delete confirmation for P004.
        QVERIFY2(leitor.mensagens ==
                     (QStringList{"Valor aceito.", "Produto não liberado para venda.",
                                  "Tem certeza que deseja excluir o produto P004 do pedido? "}),
                 qPrintable(leitor.mensagens.join('|')));
    }

    // The import window on the order: a file with good and bad lines, the quantities rounded to the
    // sales multiple and listed, the error listing, the removal options kept in Representante.Ini, and
    // the confirmation adding every good line priced as typed. Enter on "..." opens the file dialog.
    void ImportacaoDeItens() {
        // Binary mode keeps the CRLF line endings. The file mixes a good line, a dashed code, a
        // blank line, an unreleased product, a non-numeric quantity and a fractional quantity.
        const std::string arquivo = m_pasta->Arquivo("itens.txt");
        std::ofstream(arquivo, std::ios::binary)
            << "P001;7;3\r\nP-002;2\r\n\r\nP003;1\r\nP004;abc\r\nP005;1,5;9;1\r\n";
        test::LeitorMensagens leitor;
        // Set only at the end of the callback. A QVERIFY failing inside the callback returns
        // before that line, and the check after the click catches it.
        bool verificado = false;
        // The callback is armed before the click that opens the window, and it runs while that
        // window is open. The click returns only after the callback has closed the window.
        test::NaProximaJanela<TfrmImportacaoProdutosPed>([&](TfrmImportacaoProdutosPed* janela) {
            QCOMPARE(janela->windowTitle(), QStringLiteral("TABELA DE IMPORTAÇÃO DE PRODUTOS NO  PEDIDO"));
            QVERIFY(!janela->btConfirmar->isEnabled());
            // An option unticked is written at once; the key choice when the window closes.
            janela->chbRemover[1]->click();
            QVERIFY(!janela->chbRemover[1]->isChecked());
            janela->chbRemover[1]->click();
            janela->rbReferencia->click();
            janela->rbCodigo->click();
            // Armed before Enter on "...", so the file dialog picks the test file and accepts
            // without any user input.
            test::NaProximaJanela<QFileDialog>([&arquivo](QFileDialog* dialogo) {
                dialogo->selectFile(QString::fromStdString(arquivo));
                QMetaObject::invokeMethod(dialogo, "accept");
            });
            // Loading finishes with the Carregado signal, so the test waits on the signal instead
            // of assuming the lines are ready when the key press returns.
            QSignalSpy carregado(janela, &TfrmImportacaoProdutosPed::Carregado);
            janela->btArquivo->setFocus();
            QTest::keyClick(janela->btArquivo, Qt::Key_Return);
            QVERIFY(carregado.wait(10000));
            // Three lines are usable: P001, the dashed P002 and P005. Five messages are listed,
            // and row 3 is not compared here.
            QCOMPARE(janela->Linhas().size(), 3u);
            QCOMPARE(janela->Erros().size(), 5u);
            const auto erro = [janela](int linha) {
                return janela->dbgErros->model()->data(janela->dbgErros->model()->index(linha, 1)).toString();
            };
            // The quantity moves to a multiple of the packaging. For P001, 7 becomes 6 on a
            // multiple of 6. For P005 below, 1.50 becomes 2 on a multiple of 1.
            QCOMPARE(
                erro(0),
                QStringLiteral(
                    "(P001) Quantidade alterada de 7,00 para 6,00 devido ao múltiplo de venda ser 6,00"));
            QCOMPARE(erro(1), QStringLiteral("Linha em Branco"));
            QCOMPARE(erro(2), QStringLiteral("(P003) Produto não liberado para venda."));
            QCOMPARE(
                erro(4),
                QStringLiteral(
                    "(P005) Quantidade alterada de 1,50 para 2,00 devido ao múltiplo de venda ser 1,00"));
            QCOMPARE(
                janela->dbgImportacao->model()->data(janela->dbgImportacao->model()->index(0, 2)).toString(),
                QStringLiteral("6,00"));
            QVERIFY(janela->btConfirmar->isEnabled());
            QVERIFY(janela->btImprimir->isEnabled());
            bool listagem = false;
            // The listing's preview is closed at once. The checks that follow show the buttons are
            // enabled again once the listing is over.
            test::NaProximaJanela<PreVisualizacaoRelatorio>([&listagem](PreVisualizacaoRelatorio* previa) {
                listagem = true;
                previa->reject();
            });
            janela->btImprimir->click();
            QVERIFY(listagem);
            QVERIFY2(janela->btConfirmar->isEnabled(), "depois da listagem os botões voltam");
            // Confirming writes the good lines and closes the window, which lets the btImportar
            // click below return.
            janela->btConfirmar->click();
            verificado = true;
        });
        QTest::mouseClick(m_tela->findChild<QPushButton*>(QStringLiteral("btImportar")), Qt::LeftButton);
        QVERIFY(verificado);
        QCOMPARE(leitor.mensagens, QStringList{QStringLiteral("Importado com Sucesso.")});
        QCOMPARE(Valor("SELECT COUNT(*) FROM TB_ITENS_PEDIDO"), 3.0);
        // P001 keeps its adjusted 6 and the net price of 9.50. P002 is priced at its list 120
        // because promotions are not ticked in this test.
        QCOMPARE(Valor("SELECT QUANTIDADE FROM TB_ITENS_PEDIDO WHERE CODIGOPRODUTO = 'P001'"), 6.0);
        QCOMPARE(Valor("SELECT NUMEROITEM FROM TB_ITENS_PEDIDO WHERE CODIGOPRODUTO = 'P001'"), 3.0);
        QCOMPARE(Valor("SELECT VALORLIQUIDO FROM TB_ITENS_PEDIDO WHERE CODIGOPRODUTO = 'P001'"), 9.5);
        QCOMPARE(Valor("SELECT VALORLIQUIDO FROM TB_ITENS_PEDIDO WHERE CODIGOPRODUTO = 'P002'"), 120.0);
        QCOMPARE(Valor("SELECT NUMEROITEM FROM TB_ITENS_PEDIDO WHERE CODIGOPRODUTO = 'P002'"), 4.0);
        QCOMPARE(Valor("SELECT QUANTIDADE FROM TB_ITENS_PEDIDO WHERE CODIGOPRODUTO = 'P005'"), 2.0);
        QCOMPARE(m_tela->findChild<QTableView*>(QStringLiteral("dbgItens"))->model()->rowCount(), 3);
        QVERIFY(!m_tela->findChild<QPushButton*>(QStringLiteral("btImportar"))->isEnabled());
        // The removal option and the key choice are persisted in the representative's ini file in
        // the session folder. TRACO true and CHAVE 0 match the last clicks made on the window.
        const ArquivoIni ini(m_pasta->Pasta() + kArquivoRepresentante);
        QVERIFY(ini.LeLogico("IMPORTACAO", "TRACO", false));
        QCOMPARE(ini.LeInteiro("IMPORTACAO", "CHAVE", -1), 0LL);
    }

    // A line that cannot be priced when confirmed (a product no longer released) leaves the order
    // without any of the file's items, with the reason; the window stays for another try. The path is
    // typed in "Caminho :" and read with Enter.
    void ImportacaoTudoOuNada() {
        const std::string arquivo = m_pasta->Arquivo("itens.txt");
        // Plain LF lines this time, with three lines that all load cleanly.
        std::ofstream(arquivo) << "P001;6\nP002;1\nP004;2\n";
        test::LeitorMensagens leitor;
        // Starts true so that the check after the click also fails when the callback never ran or
        // returned early.
        bool fechouSozinha = true;
        test::NaProximaJanela<TfrmImportacaoProdutosPed>([&](TfrmImportacaoProdutosPed* janela) {
            QSignalSpy carregado(janela, &TfrmImportacaoProdutosPed::Carregado);
            janela->edCaminho->setFocus();
            QTest::keyClicks(janela->edCaminho, QString::fromStdString(arquivo));
            QTest::keyClick(janela->edCaminho, Qt::Key_Return);
            QVERIFY(carregado.wait(10000));
            QCOMPARE(janela->Linhas().size(), 3u);
            // P004 is unreleased only after loading, so the line passes the load but fails when
            // the items are written on confirm.
            m_conexao->Executa("UPDATE TB_PRODUTO SET LIBERADO = 'N' WHERE CODIGO = 'P004'");
            // Confirm is called directly. The window stays open with Confirm still enabled. The
            // reject then closes it so the btImportar click can return.
            janela->Confirma();
            fechouSozinha = !janela->isVisible();
            QVERIFY(janela->btConfirmar->isEnabled());
            janela->reject();
        });
        QTest::mouseClick(m_tela->findChild<QPushButton*>(QStringLiteral("btImportar")), Qt::LeftButton);
        QVERIFY(!fechouSozinha);
        QCOMPARE(leitor.mensagens.size(), 1);
        QVERIFY2(leitor.mensagens.first().startsWith(QStringLiteral(
                     "Não foi possível gravar o item P004 no pedido: Produto não liberado para venda.")),
                 qPrintable(leitor.mensagens.first()));
        // Even P001 and P002, which could be priced, are not in the order.
        QCOMPARE(Valor("SELECT COUNT(*) FROM TB_ITENS_PEDIDO"), 0.0);
    }

private:
    // Drives the whole lookup by keyboard and appends a step name to `passos` after each stage
    // passes.
    void NaConsulta(QWidget* janela, test::LeitorMensagens& leitor, QStringList& passos) {
        // A failed check leaves the window: it must not stay open over the rest of the run.
        const auto fecha = qScopeGuard([janela] {
            if (janela->isVisible())
                static_cast<QDialog*>(janela)->done(QDialog::Rejected);
        });
        auto* consulta = janela->findChild<TfrmConsultaProPedido*>();
        QVERIFY(consulta);
        QVERIFY(QTest::qWaitForWindowActive(janela));
        QTRY_COMPARE(NomeFoco(), QStringLiteral("edCodigo"));
        // The order's lists and e-mail are not the lookup's; the state is the customer's, locked.
        QVERIFY(!consulta->findChild<QPushButton*>(QStringLiteral("btLista"))->isVisible());
        QVERIFY(!consulta->findChild<QPushButton*>(QStringLiteral("btPedido"))->isVisible());
        QCOMPARE(consulta->findChild<QPushButton*>(QStringLiteral("btFechar"))->text(),
                 QStringLiteral("&Voltar"));
        QVERIFY(!consulta->findChild<QWidget*>(QStringLiteral("cbUF"))->isEnabled());

        QCOMPARE(Foco(), consulta->findChild<QLineEdit*>(QStringLiteral("edCodigo")));
        // The tab order takes two steps from the product code to the description.
        Tecla(Qt::Key_Tab);
        Tecla(Qt::Key_Tab);
        QCOMPARE(NomeFoco(), QStringLiteral("edDescricao"));
        Digita(QStringLiteral("filtro"));
        Enter();
        QTRY_COMPARE(NomeFoco(), QStringLiteral("dbgProdutos"));
        QTableView* grade = consulta->GradeProdutos();
        // Four rows, P001 to P004, with P003 listed even though it cannot be sold.
        QCOMPARE(grade->model()->rowCount(), 4);
        passos << "pesquisa";

        // P001: the price window starts on the quantity (its packaging); 12 and Enter add it.
        test::NaProximaJanela<TfrmPrecoDigitado>([](TfrmPrecoDigitado* preco) {
            const auto fechaPreco = qScopeGuard([preco] {
                if (preco->isVisible())
                    preco->reject();
            });
            QVERIFY(QTest::qWaitForWindowActive(preco));
            QVERIFY(preco->Quantidade()->isVisible());
            QCOMPARE(NomeFoco(), QStringLiteral("edQuantidade"));
            // The quantity starts at the product's packaging, 6 for P001.
            QCOMPARE(preco->Quantidade()->text(), QStringLiteral("6,00"));
            Digita(QStringLiteral("12"));
            Enter();
        });
        Enter();
        QCOMPARE(Valor("SELECT QUANTIDADE FROM TB_ITENS_PEDIDO WHERE CODIGOPRODUTO = 'P001'"), 12.0);
        passos << "P001";
        // The code of a product in the order is drawn white on green; the grid went on to P002.
        QCOMPARE(
            grade->model()->data(grade->model()->index(0, 0), Qt::BackgroundRole).value<QBrush>().color(),
            QColor(0, 128, 0));
        QCOMPARE(grade->currentIndex().row(), 1);
        QTRY_COMPARE(NomeFoco(), QStringLiteral("dbgProdutos"));

        // P002 at a desired price of 90 over its promotional 100: "Valor aceito.", then the quantity.
        test::NaProximaJanela<TfrmPrecoDigitado>([](TfrmPrecoDigitado* preco) {
            const auto fechaPreco = qScopeGuard([preco] {
                if (preco->isVisible())
                    preco->reject();
            });
            QVERIFY(QTest::qWaitForWindowActive(preco));
            preco->PrecoDesejado()->setFocus();
            Digita(QStringLiteral("90"));
            Enter();
            QTRY_COMPARE(NomeFoco(), QStringLiteral("edQuantidade"));
            Enter();
        });
        Enter();
        QCOMPARE(Valor("SELECT DESCONTO01 FROM TB_ITENS_PEDIDO WHERE CODIGOPRODUTO = 'P002'"), 10.0);
        passos << "P002";
        // P003 is not released: refused, and the grid moves on to P004.
        QCOMPARE(grade->currentIndex().row(), 3);
        Tecla(Qt::Key_Up);
        Enter();
        QCOMPARE(grade->currentIndex().row(), 3);
        passos << "P003 recusado";

        test::NaProximaJanela<TfrmPrecoDigitado>([](TfrmPrecoDigitado* preco) {
            const auto fechaPreco = qScopeGuard([preco] {
                if (preco->isVisible())
                    preco->reject();
            });
            QVERIFY(QTest::qWaitForWindowActive(preco));
            // Focus starts on the quantity, so typing 3 sets it. P004 adds 3 × 7.50 = 22.50.
            Digita(QStringLiteral("3"));
            Enter();
        });
        Enter();
        QCOMPARE(Valor("SELECT QUANTIDADE FROM TB_ITENS_PEDIDO WHERE CODIGOPRODUTO = 'P004'"), 3.0);
        passos << "P004";
        QTableView* itens = consulta->GradeItens();
        // 114 + 90 + 22.50 = 226.50 for the products, and 12 + 1 + 3 = 16 pieces.
        QCOMPARE(itens->model()->rowCount(), 3);
        QCOMPARE(consulta->findChild<QLabel*>(QStringLiteral("lbTotalProdutos"))->text(),
                 QStringLiteral("Total dos Produtos R$ 226,50"));
        QCOMPARE(consulta->findChild<QLabel*>(QStringLiteral("lbItens"))->text(),
                 QStringLiteral("3 Itens  / 16 Peças"));
        // Moving in the product grid puts the item grid on the same product.
        Tecla(Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(itens->currentIndex().row(), 0);
        QVERIFY2(!itens->model()->data(itens->model()->index(1, 3), Qt::DecorationRole).isNull(),
                 "P002 vai pela promoção");

        // Delete in the item grid removes P004 and totals again at once.
        leitor.respostas = {true};
        itens->setFocus();
        itens->selectRow(2);
        Tecla(Qt::Key_Delete);
        QCOMPARE(itens->model()->rowCount(), 2);
        QCOMPARE(consulta->findChild<QLabel*>(QStringLiteral("lbTotalProdutos"))->text(),
                 QStringLiteral("Total dos Produtos R$ 204,00"));
        // Removing P004 takes its product row back to the default background, so the green marking
        // follows the order's items.
        QCOMPARE(grade->model()->data(grade->model()->index(3, 0), Qt::BackgroundRole).value<QBrush>(),
                 QBrush());
        passos << "excluido P004";
        // Escape closes the lookup. The scope guard then finds the window hidden and does nothing.
        Tecla(Qt::Key_Escape);
        passos << "fim";
    }

    // Returns -1 when the query yields no row, so a missing item fails every comparison against a
    // positive value.
    double Valor(const std::string& sql) {
        Comando c = m_conexao->Prepara(sql);
        return c.Proxima() ? c.RealColuna(0) : -1;
    }

    std::unique_ptr<test::PastaTemporaria> m_pasta;
    std::unique_ptr<Conexao> m_conexao;
    TSessaoSistema m_sessao;
    std::unique_ptr<TfrmPrincipal> m_principal;
    // Points to a screen owned through the main window. It is never deleted here, and it stops
    // being valid once m_principal is reset.
    TfrmCadastroPedidos* m_tela = nullptr;
};

SISREP_TESTE_TELA_MAIN(AuxiliosPedidoUiTest)
#include "AuxiliosPedidoUiTest.moc"
