// The order entry screen driven by the keyboard alone, inside the main window, on a migrated
// database filled by the test.
#include "app/ui/untPrincipal.h"
#include "common/Formatacao.h"
#include "common/SessaoSistema.h"
#include "common/ui/Dialogos.h"
#include "common/ui/untProdutosPedido.h"
#include "customers/ui/untClienteNovo.h"
#include "database/Conexao.h"
#include "orders/ui/untCadastroPedidos.h"
#include "orders/ui/untCondicaoPagamento.h"
#include "orders/ui/untPrecoDigitado.h"
#include "support/BancoAtual.h"
#include "support/MainTela.h"
#include "support/NaProximaJanela.h"
#include "support/PastaTemporaria.h"

#include <QAbstractButton>
#include <QAbstractItemModelTester>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace sisrep;

namespace {

// Reads every message box that shows up and answers it: "&Sim" when asked, else its first button.
class LeitorMensagens : public QObject {
public:
    // Polling starts in the constructor and stops when the member timer is destroyed, so one
    // reader covers exactly the scope of the test method that declares it.
    LeitorMensagens() {
        // A message box runs its own modal event loop, which blocks the test's code, but the timer
        // still fires inside that loop, so the box is answered from there.
        m_relogio.setInterval(20);
        QObject::connect(&m_relogio, &QTimer::timeout, [this] {
            // Only a QMessageBox that is the active modal widget counts; the screens' own modal
            // windows are left to the tests' separate timers.
            auto* caixa = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!caixa || !caixa->isVisible())
                return;
            // Texts are appended in the order the boxes appear, so tests can compare `size()`,
            // `last()` or `mid(n)` against the sequence of messages the screen raised.
            mensagens << caixa->text();
            // A confirmation is accepted whenever it offers "&Sim", so every "Tem certeza…"
            // question in these tests is answered yes.
            for (QAbstractButton* botao : caixa->buttons())
                if (botao->text() == QStringLiteral("&Sim")) {
                    botao->click();
                    return;
                }
            // Any other box, such as a plain warning, is closed by its first button.
            caixa->buttons().first()->click();
        });
        m_relogio.start();
    }
    // Read by the test between steps; `QTRY_COMPARE` on its size is how a test waits for a message
    // to have been shown and answered.
    QStringList mensagens;

private:
    // Owned by the reader, so no box is answered after the reader goes out of scope.
    QTimer m_relogio;
};

// After a message box closes, a window manager gives the main window the keyboard back; the
// offscreen platform has none, so the test does it.
QWidget* Foco() {
    // The main window is activated only when nothing has focus and no modal window is open;
    // activating it during a modal would take the keyboard from the dialog.
    if (!QApplication::focusWidget() && !QApplication::activeModalWidget())
        for (QWidget* janela : QApplication::topLevelWidgets())
            if (qobject_cast<TfrmPrincipal*>(janela))
                janela->activateWindow();
    // The wait's result is ignored; if focus never arrives within 1000 ms the caller gets null,
    // and the comparison that follows fails instead.
    [[maybe_unused]] const bool ativa =
        QTest::qWaitFor([] { return QApplication::focusWidget() != nullptr; }, 1000);
    return QApplication::focusWidget();
}

// An empty name when nothing has focus, so `QTRY_COMPARE` on a field name keeps retrying instead
// of dereferencing null.
QString NomeFoco() {
    return Foco() ? Foco()->objectName() : QString();
}

// Keys go to whatever widget has focus at that moment, exactly as a user typing would send them,
// so each step depends on the screen having moved focus correctly before.
void Digita(const QString& texto) {
    QTest::keyClicks(Foco(), texto);
}

// The key's value is cast back to `Qt::Key` so callers can pass plain `Qt::Key_*` constants with
// or without modifiers, such as Alt+S or Ctrl+D.
void Tecla(int tecla, Qt::KeyboardModifiers modificadores = Qt::NoModifier) {
    QTest::keyClick(Foco(), static_cast<Qt::Key>(tecla), modificadores);
    // Pending events are processed after each key, so slots queued by the key, such as focus moves
    // and field checks, have run before the next step types.
    QCoreApplication::processEvents();
}

void Enter() {
    Tecla(Qt::Key_Return);
}

} // namespace

// Every test starts from a fresh copy of the database in its own folder and a new main window; the
// private helpers read the database directly to check what the screen wrote.
class CadastroPedidosUiTest : public QObject {
    Q_OBJECT

private slots:

    // Runs before each test: a temporary folder, a copy of the current schema, the rows the tests
    // rely on, a session and a shown main window.
    void init() {
        m_pasta = std::make_unique<test::PastaTemporaria>();
        // The connection opens a copy inside the temporary folder, so rows written by one test
        // never reach another.
        m_conexao = std::make_unique<Conexao>(test::CopiaBancoAtual(m_pasta->Pasta()));
        // Fixture: the customer 000101, products P001 (10,00, sold by 6, 5 % default discount, 10
        // % maximum), P002 (20,00, 10 % maximum) and P003 (7,50, no discount), two payment terms
        // (030/060 with 2 % surcharge, 028 without) and one cash tier of 3 %.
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
            "INSERT INTO TB_PRODUTO (IDPRODUTO, CODIGO, DESCRICAO, APLICACAO, PRECO, PROMOCAO, EMBALAGEM, "
            "UNIDADE,"
            " DESCONTO01, DESCONTOMX01, LIBERADO, ESTOQUE, PESO) VALUES"
            " (1, 'P001', 'FILTRO DE OLEO', 'GOL', 10, 0, 6, 'PC', 5, 10, 'S', 100, 0.5),"
            " (2, 'P002', 'PASTILHA', 'UNO', 20, 0, 1, 'JG', 0, 10, 'S', 100, 1),"
            " (3, 'P003', 'LAMPADA', 'PALIO', 7.5, 0, 1, 'PC', 0, 0, 'S', 100, 0.1);"
            "INSERT INTO TB_PRAZO (CODIGO, PRAZO, DESCRICAO, VALORINICIAL, VALORFINAL, ACRESCIMO) VALUES"
            " (1, '030/060', '30/60 DIAS', 0, 99999, 2), (2, '028', '28 DIAS', 0, 99999, 0);"
            "INSERT INTO TB_DESCONTO_AV (CODIGO, DESCRICAO, DESCONTO, PRAZO, VALOR) VALUES"
            " (1, 'AV', 3, 'A VISTA 3%', 0);");
        // Reset to a default session first, so fields set by one test's run, such as
        // `RespostaPagamento`, do not carry into the next.
        m_sessao = TSessaoSistema{};
        m_sessao.NomeVendedor = "Ana";
        m_sessao.PrazoLivre = false;
        m_sessao.DecimaisArred = 2;
        m_sessao.TamanhoCodigoProduto = 20;
        m_sessao.DataAtualizacao = "05/03/2026 08:00";
        // Images are looked up under the temporary folder;
        // `produtoEscolhidoImagemEQuantidadeGrandeDemais` writes its pictures there.
        m_sessao.PastaImagens = m_pasta->Pasta() + "Imagens/";
        // The window and the screens it creates keep references to this connection and session, so
        // both must outlive it; `cleanup` destroys it first.
        m_principal = std::make_unique<TfrmPrincipal>(*m_conexao, m_sessao);
        // The screen is built through the factory registered under "btIncPed", so `AbreTela` opens
        // it the way the main window's button would, as a child of the main window.
        m_principal->RegistraTela("btIncPed", "TfrmCadastroPedidos", [this](QWidget* pai) {
            return new TfrmCadastroPedidos(*m_conexao, m_sessao, pai);
        });
        m_principal->show();
        // Keyboard tests need an active window; offscreen this waits until the platform reports
        // the window active.
        QVERIFY(QTest::qWaitForWindowActive(m_principal.get()));
    }

    // Destroyed in reverse order of dependence: the window uses the connection, and the
    // connection's database file lives in the folder.
    void cleanup() {
        m_principal.reset();
        m_conexao.reset();
        m_pasta.reset();
    }

    // Whole order typed by keyboard: customer, three items, save with a term, reprice, close,
    // reopen and cancel, checking fields, messages and rows at each step.
    void pedidoInteiroPeloTeclado() {
        // Answers the multiple-of-sale warning, the discount refusal and the confirmations of
        // "Aplica&r" and cancel.
        LeitorMensagens leitor;
        TfrmCadastroPedidos* tela = AbreTela();
        QVERIFY(tela);
        // The screen opens with the keyboard on the customer code.
        QTRY_COMPARE(NomeFoco(), QStringLiteral("edCodCliente"));
        // Every insert, repricing and clearing of the grid keeps its model consistent.
        QAbstractItemModelTester testador(tela->findChild<QTableView*>(QStringLiteral("dbgItens"))->model(),
                                          QAbstractItemModelTester::FailureReportingMode::QtTest);

        // The billing code, the carrier and the freight type are not the representative's to choose.
        for (const char* nome : {"lbCodFat", "edCodFat", "lbTransportadora", "edCodTransportadora",
                                 "edNomeTransportadora", "sbTransportadora", "lbTipoFrete", "cbTipoFrete"})
            QVERIFY2(!tela->findChild<QWidget*>(QString::fromUtf8(nome))->isVisible(), nome);
        // Hidden alone would still let the combo take focus by code; it must also be disabled.
        QVERIFY(!tela->findChild<QWidget*>(QStringLiteral("cbTipoFrete"))->isEnabled());

        // The customer by its code; Enter goes on to the product.
        Digita(QStringLiteral("101"));
        // "101" is completed to six digits, "000101", and the customer's name and billing code
        // fill in.
        Enter();
        QCOMPARE(Campo(tela, "edCodCliente")->text(), QStringLiteral("000101"));
        QCOMPARE(Campo(tela, "edNomeCliente")->text(), QStringLiteral("AUTO PECAS BOA VIAGEM"));
        QCOMPARE(Campo(tela, "edCodFat")->text(), QStringLiteral("10000"));
        QTRY_COMPARE(NomeFoco(), QStringLiteral("edCodigo"));

        // Item 1: 7 pieces of a product sold by 6 become 6, with the message; its own 5 % discount.
        Digita(QStringLiteral("p001"));
        // The product code is accepted in lower case: "p001" finds P001.
        Enter();
        QTRY_COMPARE(NomeFoco(), QStringLiteral("edQuantidade"));
        QCOMPARE(Rotulo(tela, "lbDescricao")->text(), QStringLiteral("FILTRO DE OLEO GOL"));
        // The quantity is suggested as the product's sale multiple, 6, and the discount as the
        // product's own 5 %.
        QCOMPARE(Campo(tela, "edQuantidade")->text(), QStringLiteral("6,00"));
        QCOMPARE(Campo(tela, "edDesconto01")->text(), QStringLiteral("5,0000"));
        // 7 is not a multiple of 6, so the screen rounds it down to 6 and shows the message the
        // reader records next.
        Digita(QStringLiteral("7"));
        Enter();
        QTRY_COMPARE(leitor.mensagens.size(), 1);
        QCOMPARE(
            leitor.mensagens.last(),
            QStringLiteral("Quantidade alterada de 7,00 para 6,00 devido ao múltiplo de venda ser 6,00"));
        QCOMPARE(Campo(tela, "edQuantidade")->text(), QStringLiteral("6,00"));
        // Net price 10,00 less 5 % gives 9,5000; the label carries a trailing space.
        QCOMPARE(Rotulo(tela, "lbPrecoLiq")->text(), QStringLiteral("9,5000 "));
        QTRY_COMPARE(NomeFoco(), QStringLiteral("edDesconto01"));
        // Entered after the message, the discount is selected: typing replaces it.
        QTRY_COMPARE(Campo(tela, "edDesconto01")->selectedText(), QStringLiteral("5,0000"));
        // The first Enter keeps the selected 5 %, the second passes the next discount field, the
        // third (after the check) records the item.
        Enter();
        Enter();
        QTRY_COMPARE(NomeFoco(), QStringLiteral("edDesconto03"));
        Enter();
        QTRY_COMPARE(NomeFoco(), QStringLiteral("edCodigo"));
        // The first recorded item creates the order, so from here the screen carries a number.
        QVERIFY(tela->NumeroPedido() > 0);
        const std::int64_t numero = tela->NumeroPedido();
        // The database holds the adjusted quantity 6, not the 7 typed.
        QCOMPARE(Valor("SELECT QUANTIDADE FROM TB_ITENS_PEDIDO WHERE CODIGOPRODUTO = 'P001'"), 6.0);
        QCOMPARE(Valor("SELECT VALORLIQUIDO FROM TB_ITENS_PEDIDO WHERE CODIGOPRODUTO = 'P001'"), 9.5);
        // While an order is being typed the screen refuses to close, and so does the main window's
        // close of all screens.
        QVERIFY(!tela->FechaTela());
        QVERIFY(!m_principal->FechaTelas());

        // Item 2: 15 % against a maximum of 10 % is refused and the field starts again.
        Digita(QStringLiteral("P002"));
        Enter();
        Digita(QStringLiteral("3"));
        Enter();
        QTRY_COMPARE(NomeFoco(), QStringLiteral("edDesconto01"));
        // 15 exceeds P002's 10 % maximum.
        Digita(QStringLiteral("15"));
        Enter();
        QTRY_COMPARE(leitor.mensagens.size(), 2);
        QCOMPARE(leitor.mensagens.last(), QStringLiteral("Desconto maior que o permitido."));
        QTRY_COMPARE(NomeFoco(), QStringLiteral("edDesconto01"));
        // After the refusal the field is reset to "0,00", not to the value typed.
        QCOMPARE(Campo(tela, "edDesconto01")->text(), QStringLiteral("0,00"));
        // 8 is within the maximum: 20,00 less 8 % gives the 18,40 checked below.
        Digita(QStringLiteral("8"));
        Enter();
        Enter();
        Enter();
        QTRY_COMPARE(NomeFoco(), QStringLiteral("edCodigo"));
        QCOMPARE(Valor("SELECT DESCONTO01 FROM TB_ITENS_PEDIDO WHERE CODIGOPRODUTO = 'P002'"), 8.0);
        QCOMPARE(Valor("SELECT VALORLIQUIDO FROM TB_ITENS_PEDIDO WHERE CODIGOPRODUTO = 'P002'"), 18.4);

        // Item 3 with the defaults.
        Digita(QStringLiteral("P003"));
        Enter();
        // 2 pieces of P003, with no discount of its own: 2 × 7,50 = 15,00.
        Digita(QStringLiteral("2"));
        Enter();
        // The four Enters walk the remaining fields and record the item, as in `AdicionaItem`.
        Enter();
        Enter();
        Enter();
        QTRY_COMPARE(NomeFoco(), QStringLiteral("edCodigo"));
        // No new message: P003's quantity and discounts passed every check.
        QCOMPARE(leitor.mensagens.size(), 2);
        auto* grade = tela->findChild<QTableView*>(QStringLiteral("dbgItens"));
        QCOMPARE(grade->model()->rowCount(), 3);
        // 6 × 9,50 + 3 × 18,40 + 2 × 7,50 = 57,00 + 55,20 + 15,00 = 127,20.
        QCOMPARE(Rotulo(tela, "lbTotal")->text(), QStringLiteral("Total do Pedido: R$ 127,20"));
        // 6 + 3 + 2 = 11 pieces in 3 items.
        QCOMPARE(Rotulo(tela, "lbItens")->text(), QStringLiteral("3 Itens  / 11 Peças"));
        QCOMPARE(Valor("SELECT NUMEROITEM FROM TB_ITENS_PEDIDO WHERE CODIGOPRODUTO = 'P003'"), 3.0);
        // Recording items leaves the grid scrolled to its first column.
        QCOMPARE(grade->horizontalScrollBar()->value(), 0);
        // No carrier is stored, matching the hidden carrier fields.
        QCOMPARE(Valor("SELECT CODIGOTRANSPORTADORA FROM TB_PEDIDO"), 0.0);

        // Save: the payment window lists the terms the total allows; the second is chosen.
        // The window takes the keyboard on its terms: Down moves to the second, Enter confirms it.
        QString totalJanela;
        // Starts at -1 so a window that never opened fails the count comparison instead of passing
        // by chance.
        int prazos = -1;
        bool focoNaGrade = false;
        QTimer espera;
        espera.setInterval(20);
        // Like the message reader, this timer fires inside the payment window's modal loop and
        // plays the user's part there.
        QObject::connect(&espera, &QTimer::timeout, [&] {
            auto* janela = qobject_cast<TfrmCondicaoPagamento*>(QApplication::activeModalWidget());
            if (!janela || !janela->isVisible())
                return;
            // Stopped before pressing keys, so later ticks while the window is still visible do
            // not press Down and Enter a second time.
            espera.stop();
            totalJanela = janela->findChild<QLabel*>(QStringLiteral("lbValorTotal"))->text();
            prazos = janela->Grade()->model()->rowCount();
            // Checked before the keys, since Down and Enter only choose a term if the window put
            // focus on its grid.
            focoNaGrade = janela->focusWidget() == janela->Grade();
            // The first row is the current one; Down moves to the second, 030/060, which Enter
            // confirms.
            QTest::keyClick(janela->focusWidget(), Qt::Key_Down);
            QTest::keyClick(janela->focusWidget(), Qt::Key_Return);
        });
        espera.start();
        // Alt+S triggers the save, which opens the payment window handled by the timer above.
        Tecla(Qt::Key_S, Qt::AltModifier);
        // Saving ends the typing state; that is what allows the screen to close further down.
        QTRY_VERIFY(!tela->PedidoEmDigitacao());
        QVERIFY(focoNaGrade);
        QCOMPARE(totalJanela, QStringLiteral("Valor Total do Pedido: R$ 127,20"));
        QCOMPARE(prazos, 2);
        // The chosen term 030/060 is split into its instalments, one per field.
        QCOMPARE(Campo(tela, "edPrazo01")->text(), QStringLiteral("030"));
        QCOMPARE(Campo(tela, "edPrazo02")->text(), QStringLiteral("060"));
        // The window's answer also lands in the shared session.
        QCOMPARE(m_sessao.RespostaPagamento, std::string("030/060"));
        QCOMPARE(Texto("SELECT CONDICAOPAGAMENTONF FROM TB_PEDIDO"), QStringLiteral("030/060"));
        QCOMPARE(Valor("SELECT CODIGOPRAZO FROM TB_PEDIDO"), 1.0);
        // The term's 2 % surcharge reached every item: 6 × 0,19 + 3 × 0,368 + 2 × 0,15 = 2,544.
        QCOMPARE(Rotulo(tela, "lbTotal")->text(), QStringLiteral("Total do Pedido: R$ 129,74"));
        // The order's entry in `TB_PEDIDOSABERTO` reads "NA" once saved.
        QCOMPARE(Texto("SELECT ENVIADO || TIPOATUALIZACAO FROM TB_PEDIDOSABERTO WHERE IDPEDIDO = " +
                       std::to_string(numero)),
                 QStringLiteral("NA"));
        // After the save the screen can close, unlike at the earlier check.
        QVERIFY(tela->FechaTela());

        // "Aplica&r" reprices under the same term: the instalments stay as chosen.
        Campo(tela, "edCodigo")->setFocus();
        // With focus on the product code, Alt+R asks for confirmation, answered "&Sim" by the
        // reader, and reprices every item.
        Tecla(Qt::Key_R, Qt::AltModifier);
        QTRY_COMPARE(leitor.mensagens.last(),
                     QStringLiteral("Tem certeza que deseja aplicar os descontos em todos os produtos?"));
        QCOMPARE(Campo(tela, "edPrazo01")->text(), QStringLiteral("030"));
        QCOMPARE(Texto("SELECT CONDICAOPAGAMENTONF || CAST(CODIGOPRAZO AS INTEGER) FROM TB_PEDIDO"),
                 QStringLiteral("030/0601"));
        // Saved again: the window starts on the order's term, kept by Down and Enter.
        espera.start();
        Tecla(Qt::Key_S, Qt::AltModifier);
        QTRY_VERIFY(!tela->PedidoEmDigitacao());
        QCOMPARE(Texto("SELECT CONDICAOPAGAMENTONF || CAST(CODIGOPRAZO AS INTEGER) FROM TB_PEDIDO"),
                 QStringLiteral("030/0601"));

        // Close and reload the saved order.
        Tecla(Qt::Key_Escape);
        // Escape closes the screen; this waits until the main window no longer lists it.
        QTRY_VERIFY(!m_principal->TelaAberta("TfrmCadastroPedidos"));
        tela = AbreTela();
        QVERIFY(tela);
        // A fresh screen starts with no order; `AbrePedido` loads one by its number.
        QCOMPARE(tela->NumeroPedido(), std::int64_t{0});
        tela->AbrePedido(numero);
        // The number shows zero-padded to six digits.
        QCOMPARE(Campo(tela, "edNumero")->text(), QStringLiteral("%1").arg(numero, 6, 10, QChar('0')));
        QCOMPARE(Campo(tela, "edCodCliente")->text(), QStringLiteral("000101"));
        QCOMPARE(Campo(tela, "edNomeCliente")->text(), QStringLiteral("AUTO PECAS BOA VIAGEM"));
        QCOMPARE(Campo(tela, "edPrazo01")->text(), QStringLiteral("030"));
        QCOMPARE(Campo(tela, "edPrazo02")->text(), QStringLiteral("060"));
        QCOMPARE(tela->findChild<QTableView*>(QStringLiteral("dbgItens"))->model()->rowCount(), 3);
        // "Aplica&r" gave every item the panel's empty discounts: 135,00 plus the term's 2 %.
        QCOMPARE(Rotulo(tela, "lbTotal")->text(), QStringLiteral("Total do Pedido: R$ 137,70"));
        // A loaded order is not in typing state until it is changed.
        QVERIFY(!tela->PedidoEmDigitacao());

        // Cancel it: the order stays, cancelled, and the screen starts a new one.
        Tecla(Qt::Key_C, Qt::AltModifier);
        // Cancelling keeps the row: its status becomes "Cancelado" and `ATIVO` becomes "C".
        QTRY_COMPARE(Texto("SELECT STATUS_PEDIDO || ATIVO FROM TB_PEDIDO"), QStringLiteral("CanceladoC"));
        QCOMPARE(leitor.mensagens.last(),
                 QStringLiteral("Tem certeza que deseja cancelar o pedido selecionado?"));
        QCOMPARE(tela->NumeroPedido(), std::int64_t{0});
        QCOMPARE(Rotulo(tela, "lbStatus")->text(), QStringLiteral("Aberto"));
        QCOMPARE(tela->findChild<QTableView*>(QStringLiteral("dbgItens"))->model()->rowCount(), 0);
        // The same open-orders entry now records "C" as its update type.
        QCOMPARE(Texto("SELECT TIPOATUALIZACAO FROM TB_PEDIDOSABERTO"), QStringLiteral("C"));
    }

    // Customer code rules (the "0" code and an unknown one), an item refused without a customer,
    // and an order whose status another window changed.
    void clienteNovoClienteInexistenteEPedidoMudadoPorOutraJanela() {
        LeitorMensagens leitor;
        TfrmCadastroPedidos* tela = AbreTela();
        QTRY_COMPARE(NomeFoco(), QStringLiteral("edCodCliente"));
        // "0" is a customer not registered yet: accepted, and F2 asks for his data.
        Digita(QStringLiteral("0"));
        // "0" is taken without a message and focus moves on.
        Enter();
        QTRY_VERIFY(NomeFoco() != QStringLiteral("edCodCliente"));
        QVERIFY(leitor.mensagens.isEmpty());
        bool pediuFicha = false;
        // The customer-data window is rejected as soon as it shows, so the name stays empty.
        test::NaProximaJanela<TfrmClienteNovo>([&pediuFicha](TfrmClienteNovo* janela) {
            pediuFicha = true;
            janela->reject();
        });
        Campo(tela, "edCodCliente")->setFocus();
        // Sent to the focused widget directly, since the customer code field must be the one
        // receiving F2.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
        QTRY_VERIFY(pediuFicha);
        QCOMPARE(Campo(tela, "edNomeCliente")->text(), QString());

        Campo(tela, "edCodCliente")->setFocus();
        // Selecting first makes the typed "999" replace the "0" instead of being appended to it.
        Campo(tela, "edCodCliente")->selectAll();
        Digita(QStringLiteral("999"));
        Enter();
        // An unknown code raises one message and keeps focus on the field.
        QTRY_COMPARE(leitor.mensagens.size(), 1);
        QCOMPARE(leitor.mensagens.last(), QStringLiteral("Cliente não localizado."));
        QTRY_COMPARE(NomeFoco(), QStringLiteral("edCodCliente"));

        // Adding an item without a customer refuses the header first.
        Campo(tela, "edCodCliente")->clear();
        // With the customer cleared, Alt+A tries to save the header before the item and stops
        // there.
        Campo(tela, "edCodigo")->setFocus();
        Digita(QStringLiteral("P002"));
        Enter();
        Tecla(Qt::Key_A, Qt::AltModifier);
        // Two more messages: the customer check, then the failed save; no order row is written.
        QTRY_COMPARE(leitor.mensagens.size(), 3);
        QCOMPARE(leitor.mensagens.mid(1),
                 (QStringList{QStringLiteral("Necessário informar cliente corretamente."),
                              QStringLiteral("Não foi possível gravar o pedido.")}));
        QCOMPARE(Valor("SELECT COUNT(*) FROM TB_PEDIDO"), 0.0);

        // An order transmitted meanwhile by another window is not written again.
        Campo(tela, "edCodCliente")->setText(QStringLiteral("101"));
        // The customer is set without Enter; Alt+A still records the order and the P002 still in
        // the panel.
        Campo(tela, "edCodigo")->setFocus();
        Tecla(Qt::Key_A, Qt::AltModifier);
        QTRY_VERIFY(tela->NumeroPedido() > 0);
        // Changes the status behind the screen's back, as another window would.
        m_conexao->Executa("UPDATE TB_PEDIDO SET STATUS_PEDIDO = 'Transmitido'");
        const int antes = static_cast<int>(leitor.mensagens.size());
        Campo(tela, "edCodigo")->setFocus();
        Digita(QStringLiteral("P003"));
        Enter();
        Tecla(Qt::Key_A, Qt::AltModifier);
        // The next item finds the order no longer open, reports its new status and starts over
        // with no order.
        QTRY_COMPARE(static_cast<int>(leitor.mensagens.size()), antes + 1);
        QCOMPARE(leitor.mensagens.last(),
                 QStringLiteral("Pedido não está mais em aberto. Novo Status: Transmitido"));
        QCOMPARE(tela->NumeroPedido(), std::int64_t{0});
        QCOMPARE(Valor("SELECT COUNT(*) FROM TB_ITENS_PEDIDO WHERE CODIGOPRODUTO = 'P003'"), 0.0);
    }

    // F6 asks for a desired price and turns it into the item's discount.
    void precoDesejadoViraODescontoDoItem() {
        LeitorMensagens leitor;
        TfrmCadastroPedidos* tela = AbreTela();
        QTRY_COMPARE(NomeFoco(), QStringLiteral("edCodCliente"));
        Campo(tela, "edCodigo")->setFocus();
        Digita(QStringLiteral("P002"));
        Enter();
        QTRY_COMPARE(NomeFoco(), QStringLiteral("edQuantidade"));

        // F6: the price check; 17 is below the minimum (20 less the 10 % maximum), 19 is taken.
        QTimer espera;
        // Drives the price window in two steps: first a price below the minimum, then, after the
        // refusal is recorded, one above it.
        espera.setInterval(20);
        int passo = 0;
        QString minimo;
        QObject::connect(&espera, &QTimer::timeout, [&] {
            auto* janela = qobject_cast<TfrmPrecoDigitado*>(QApplication::activeModalWidget());
            if (!janela || !janela->isVisible())
                return;
            // `passo` keeps each step from repeating on the following ticks while the window stays
            // open.
            if (passo == 0) {
                passo = 1;
                minimo = janela->findChild<QLabel*>(QStringLiteral("lbMinimo"))->text();
                QTest::keyClicks(janela->PrecoDesejado(), QStringLiteral("17"));
                QTest::keyClick(janela->PrecoDesejado(), Qt::Key_Return);
            } else if (passo == 1 && leitor.mensagens.size() == 1) {
                passo = 2;
                // Selected so 19 replaces the rejected 17.
                janela->PrecoDesejado()->selectAll();
                QTest::keyClicks(janela->PrecoDesejado(), QStringLiteral("19"));
                QTest::keyClick(janela->PrecoDesejado(), Qt::Key_Return);
            }
        });
        espera.start();
        Tecla(Qt::Key_F6);
        // Both steps done means the window accepted 19.
        QTRY_COMPARE(passo, 2);
        // P002: 20,00 less its 10 % maximum = 18,00.
        QCOMPARE(minimo, QStringLiteral("Preço mínimo: R$ 18,0000"));
        QCOMPARE(leitor.mensagens.first(),
                 QStringLiteral("Preço solicitado menor do que o valor mínimo: R$ 18,0000."));
        // 19 from 20,00 is 1,00 off, i.e. 5 %, stored as the first discount.
        QTRY_COMPARE(Campo(tela, "edDesconto01")->text(), QStringLiteral("5,0000"));
        QCOMPARE(Rotulo(tela, "lbPrecoLiq")->text(), QStringLiteral("19,0000 "));
        QCOMPARE(leitor.mensagens.size(), 1);
    }

    // The grid's own keys (Enter edits, Delete removes), Ctrl+D from a field, and a field check
    // queued while the order is repriced: it runs after the repricing's write, never inside it.
    void teclasDaGradeEVerificacaoForaDaReprecificacao() {
        // Dialogs here are answered by the callback, not by boxes on screen, so the reader is not
        // needed.
        QStringList mensagens;
        QList<bool> emTransacao;
        ui::DefineRespostaDialogos([&](ui::TipoDialogo, const QString& texto) {
            mensagens << texto;
            // Records, per message, whether the connection was in a transaction when it showed;
            // the test expects no message inside the repricing's write.
            emTransacao << m_conexao->EmTransacao();
            return true;
        });
        struct Restaura {
            ~Restaura() { ui::DefineRespostaDialogos({}); }
        } restaura;
        TfrmCadastroPedidos* tela = AbreTela();
        QTRY_COMPARE(NomeFoco(), QStringLiteral("edCodCliente"));
        auto* grade = tela->findChild<QTableView*>(QStringLiteral("dbgItens"));
        QAbstractItemModelTester testador(grade->model(),
                                          QAbstractItemModelTester::FailureReportingMode::QtTest);
        Digita(QStringLiteral("101"));
        Enter();
        QTRY_COMPARE(NomeFoco(), QStringLiteral("edCodigo"));
        // Four Enters take each product's defaults: quantity, discounts, then record.
        for (const char* codigo : {"P002", "P003"}) {
            Digita(QString::fromUtf8(codigo));
            Enter();
            QTRY_COMPARE(NomeFoco(), QStringLiteral("edQuantidade"));
            Enter();
            Enter();
            Enter();
            Enter();
            QTRY_COMPARE(NomeFoco(), QStringLiteral("edCodigo"));
        }
        QCOMPARE(grade->model()->rowCount(), 2);
        QVERIFY(mensagens.isEmpty());

        // Ctrl+D from a field shows the maximum-discount label; pressing it again hides it.
        Tecla(Qt::Key_D, Qt::ControlModifier);
        QCOMPARE(Rotulo(tela, "lbDescontoMaximo")->text(), QStringLiteral("Desconto Máximo"));
        Tecla(Qt::Key_D, Qt::ControlModifier);
        QCOMPARE(Rotulo(tela, "lbDescontoMaximo")->text(), QString());

        // An unknown product typed, then a click on a flag that reprices every item.
        QTRY_COMPARE(NomeFoco(), QStringLiteral("edCodigo"));
        // Left typed but unchecked: the click below takes focus away and the check runs.
        Digita(QStringLiteral("ZZZ9"));
        auto* promocao = tela->findChild<QCheckBox*>(QStringLiteral("chbAplicarPromocao"));
        // The click sets the flag, stored as "S", and reprices every item.
        QTest::mouseClick(promocao, Qt::LeftButton);
        QVERIFY(promocao->isChecked());
        QTRY_COMPARE(mensagens, QStringList{QStringLiteral("Produto não localizado.")});
        // One message, raised outside any transaction: the product check ran after the repricing
        // had written.
        QCOMPARE(emTransacao, QList<bool>{false});
        QCOMPARE(Texto("SELECT APLICAR_PROMOCAO FROM TB_PEDIDO"), QStringLiteral("S"));
        QTRY_COMPARE(NomeFoco(), QStringLiteral("edCodigo"));
        // The refused code is selected: typing replaces it.
        QCOMPARE(Campo(tela, "edCodigo")->selectedText(), QStringLiteral("ZZZ9"));
        // Cleared so the panel is empty before the grid's keys are tried.
        Campo(tela, "edCodigo")->clear();

        // Enter on a row brings the item back to the entry panel; Delete removes it after asking.
        grade->setFocus();
        // The row is made current so Enter acts on P002.
        grade->setCurrentIndex(grade->model()->index(0, 0));
        Enter();
        QTRY_COMPARE(NomeFoco(), QStringLiteral("edCodigo"));
        QCOMPARE(Campo(tela, "edCodigo")->text(), QStringLiteral("P002"));
        grade->setFocus();
        grade->setCurrentIndex(grade->model()->index(1, 0));
        // Delete asks first, answered yes by the callback, then removes P003 from grid and
        // database.
        Tecla(Qt::Key_Delete);
        QCOMPARE(mensagens.last(),
                 QStringLiteral("Tem certeza que deseja excluir o produto P003 do pedido? "));
        QCOMPARE(grade->model()->rowCount(), 1);
        QCOMPARE(Valor("SELECT COUNT(*) FROM TB_ITENS_PEDIDO"), 1.0);
    }

    // The payment term chosen stays with the order while items are added, changed and removed:
    // the stored term, its surcharge in every item and the totals agree all along. "A vista?"
    // checked alone waits for its tier; the tier then reprices without the term.
    void prazoAcompanhaOsItensEAVistaEsperaAFaixa() {
        // Checks after each change that the stored term, each item's surcharge and the totals
        // still agree.
        LeitorMensagens leitor;
        TfrmCadastroPedidos* tela = AbreTela();
        QTRY_COMPARE(NomeFoco(), QStringLiteral("edCodCliente"));
        Digita(QStringLiteral("101"));
        Enter();
        // P002 × 3 before the term exists.
        AdicionaItem(QStringLiteral("P002"), QStringLiteral("3"));
        QTimer espera;
        espera.setInterval(20);
        QObject::connect(&espera, &QTimer::timeout, [&] {
            auto* janela = qobject_cast<TfrmCondicaoPagamento*>(QApplication::activeModalWidget());
            if (!janela || !janela->isVisible())
                return;
            espera.stop();
            // As in the first test, Down and Enter choose the second term, 030/060, with its 2 %
            // surcharge.
            QTest::keyClick(janela->focusWidget(), Qt::Key_Down);
            QTest::keyClick(janela->focusWidget(), Qt::Key_Return);
        });
        espera.start();
        Tecla(Qt::Key_S, Qt::AltModifier);
        QTRY_VERIFY(!tela->PedidoEmDigitacao());
        // Empty means consistent: header "030/060|1", every item surcharged 2 %, totals matching.
        QCOMPARE(Inconsistencia(tela, "030/060", 1), QString());

        Campo(tela, "edCodigo")->setFocus();
        AdicionaItem(QStringLiteral("P003"), QStringLiteral("2"));
        QCOMPARE(Inconsistencia(tela, "030/060", 1), QString());
        // P002 again with 5: the existing item's quantity becomes 5, as the next line checks.
        AdicionaItem(QStringLiteral("P002"), QStringLiteral("5"));
        QCOMPARE(Valor("SELECT QUANTIDADE FROM TB_ITENS_PEDIDO WHERE CODIGOPRODUTO = 'P002'"), 5.0);
        QCOMPARE(Inconsistencia(tela, "030/060", 1), QString());
        // A repricing reads the stored term: the surcharge stays.
        Tecla(Qt::Key_R, Qt::AltModifier);
        // The only message so far is the repricing's confirmation.
        QTRY_COMPARE(leitor.mensagens.size(), 1);
        QCOMPARE(Inconsistencia(tela, "030/060", 1), QString());
        // P002 5 × 20,00 + P003 2 × 7,50 = 115,00, plus 2 % = 117,30.
        QCOMPARE(Rotulo(tela, "lbTotal")->text(), QStringLiteral("Total do Pedido: R$ 117,30"));

        auto* grade = tela->findChild<QTableView*>(QStringLiteral("dbgItens"));
        grade->setFocus();
        grade->setCurrentIndex(grade->model()->index(1, 0));
        Tecla(Qt::Key_Delete);
        // Row 1 is P003; without it 100,00 plus 2 % = 102,00.
        QTRY_COMPARE(grade->model()->rowCount(), 1);
        QCOMPARE(Inconsistencia(tela, "030/060", 1), QString());
        QCOMPARE(Rotulo(tela, "lbTotal")->text(), QStringLiteral("Total do Pedido: R$ 102,00"));

        const int antes = static_cast<int>(leitor.mensagens.size());
        auto* aVista = tela->findChild<QCheckBox*>(QStringLiteral("chbAVista"));
        QTest::mouseClick(aVista, Qt::LeftButton);
        QVERIFY(aVista->isChecked());
        // Gives a wrongly triggered repricing or message time to appear before asserting none did.
        QTest::qWait(100);
        QCOMPARE(leitor.mensagens.mid(antes), QStringList());
        // Checking "A vista?" alone writes nothing: `AVISTA` stays "N" until a tier is chosen.
        QCOMPARE(Texto("SELECT AVISTA FROM TB_PEDIDO"), QStringLiteral("N"));
        // Choosing tier 1 stores the cash payment and its tier, then reprices.
        tela->findChild<QComboBox*>(QStringLiteral("cbPrazoAVista"))->setCurrentIndex(1);
        QTRY_COMPARE(Texto("SELECT AVISTA || CAST(DESCONTO_AVISTA AS INTEGER) FROM TB_PEDIDO"),
                     QStringLiteral("S1"));
        QCOMPARE(leitor.mensagens.mid(antes), QStringList());
        // The header now holds the tier's term with code 0, so the check expects no surcharge:
        // `COALESCE` turns the missing term into 0.
        QCOMPARE(Inconsistencia(tela, "A VISTA 3%", 0), QString());
        // 5 × 20 less 3 %, without the term's surcharge.
        QCOMPARE(Rotulo(tela, "lbTotal")->text(), QStringLiteral("Total do Pedido: R$ 97,00"));
    }

    // The choice window starts on the code typed, the item panel shows the product's picture (the
    // default one without a product), and a quantity too large for the field is refused as typed.
    void produtoEscolhidoImagemEQuantidadeGrandeDemais() {
        // Two pictures told apart by size: the 8 × 8 default and the 16 × 16 one of product
        // 100010.
        QDir().mkpath(QString::fromStdString(m_sessao.PastaImagens));
        QImage fundo(8, 8, QImage::Format_RGB32);
        fundo.fill(Qt::gray);
        QVERIFY(fundo.save(QString::fromStdString(m_sessao.PastaImagens + "fundo_produto.jpg"), "JPG"));
        QImage foto(16, 16, QImage::Format_RGB32);
        foto.fill(Qt::blue);
        QVERIFY(foto.save(QString::fromStdString(m_sessao.PastaImagens + "100010.jpg"), "JPG"));
        // Both codes begin with "10001", so typing that prefix does not name a single product;
        // 100011 has no picture.
        m_conexao->Executa("INSERT INTO TB_PRODUTO (IDPRODUTO, CODIGO, DESCRICAO, PRECO, EMBALAGEM, "
                           "LIBERADO, ESTOQUE, IMAGEM)"
                           " VALUES (4, '100010', 'CORREIA', 30, 1, 'S', 10, '100010.jpg'),"
                           " (5, '100011', 'CORREIA LONGA', 35, 1, 'S', 10, '');");
        LeitorMensagens leitor;
        TfrmCadastroPedidos* tela = AbreTela();
        QTRY_COMPARE(NomeFoco(), QStringLiteral("edCodCliente"));
        auto* imagem = tela->findChild<QLabel*>(QStringLiteral("imgProduto"));
        // No product yet: the default picture shows.
        QCOMPARE(imagem->pixmap().size(), QSize(8, 8));
        Digita(QStringLiteral("101"));
        Enter();
        QTRY_COMPARE(NomeFoco(), QStringLiteral("edCodigo"));

        QString inicial;
        QTimer espera;
        espera.setInterval(20);
        QObject::connect(&espera, &QTimer::timeout, [&] {
            auto* janela = qobject_cast<TfrmProdutosPedido*>(QApplication::activeModalWidget());
            if (!janela || !janela->isVisible())
                return;
            espera.stop();
            // Reads the code of the row the choice window starts on, then Enter picks it.
            inicial = janela->Grade()->currentIndex().siblingAtColumn(0).data().toString();
            QTest::keyClick(janela->Grade(), Qt::Key_Return);
        });
        espera.start();
        // The timer handles the choice window that this code opens.
        Digita(QStringLiteral("10001"));
        Enter();
        QTRY_COMPARE(NomeFoco(), QStringLiteral("edQuantidade"));
        QCOMPARE(inicial, QStringLiteral("100010"));
        QCOMPARE(Campo(tela, "edCodigo")->text(), QStringLiteral("100010"));
        // The chosen product's own picture replaces the default.
        QCOMPARE(imagem->pixmap().size(), QSize(16, 16));

        // Nine nines typed: the field takes eight, and 99.999.999 is refused, never cut.
        Digita(QStringLiteral("999999999"));
        // The field takes at most eight characters, so the ninth nine is dropped.
        QCOMPARE(Campo(tela, "edQuantidade")->text(), QStringLiteral("99999999"));
        // 99.999.999 exceeds 999.999,99; the field keeps the value as typed.
        Enter();
        QTRY_COMPARE(leitor.mensagens,
                     QStringList{QStringLiteral("Quantidade maior que a permitida (999.999,99).")});
        QTRY_COMPARE(NomeFoco(), QStringLiteral("edQuantidade"));
        QCOMPARE(Campo(tela, "edQuantidade")->text(), QStringLiteral("99999999"));
        // Alt+A checks the quantity again and refuses the item, so nothing is written.
        Tecla(Qt::Key_A, Qt::AltModifier);
        QTRY_COMPARE(leitor.mensagens.size(), 3);
        QCOMPARE(leitor.mensagens.mid(1),
                 (QStringList{QStringLiteral("Quantidade maior que a permitida (999.999,99)."),
                              QStringLiteral("Não foi possível gravar o item do pedido.")}));
        QCOMPARE(Valor("SELECT COUNT(*) FROM TB_ITENS_PEDIDO"), 0.0);

        // The largest quantity shows whole and is stored as typed.
        Campo(tela, "edQuantidade")->setFocus();
        // Selected so the new quantity replaces the refused one.
        Campo(tela, "edQuantidade")->selectAll();
        Digita(QStringLiteral("999999"));
        Enter();
        // Once accepted, 999999 is shown formatted with thousands and two decimals.
        QTRY_COMPARE(Campo(tela, "edQuantidade")->text(), QStringLiteral("999.999,00"));
        Tecla(Qt::Key_A, Qt::AltModifier);
        QTRY_COMPARE(Valor("SELECT QUANTIDADE FROM TB_ITENS_PEDIDO"), 999999.0);
        // After the item is recorded the panel returns to the default picture.
        QCOMPARE(imagem->pixmap().size(), QSize(8, 8));
    }

    // The cash payment has no grid to take Enter: Tab reaches "&Confirmar Condições" and Enter there
    // confirms, as a click does; Enter in the tier list only moves on.
    void pagamentoAVistaConfirmadoPeloTeclado() {
        // The window is built directly from a state with "A vista" on and a single tier selected.
        EstadoCondicaoPagamento estado;
        estado.AVista = true;
        estado.Faixas = {DescontoAVista{1, "A VISTA 3%", 3, "A VISTA 3%", 0}};
        estado.Faixa = 1;
        TfrmCondicaoPagamento janela(*m_conexao, m_sessao, estado);
        janela.open();
        QVERIFY(QTest::qWaitForWindowActive(&janela));
        // The cash mode starts on the tier list.
        QTRY_COMPARE(NomeFoco(), QStringLiteral("cbPrazoAVista"));
        Enter();
        // Enter in the tier list leaves the window open.
        QVERIFY(janela.isVisible());
        // At most six Tabs, so a button that can never be reached fails the comparison instead of
        // looping.
        for (int i = 0; i < 6 && Foco() != janela.BotaoConfirmar(); ++i)
            Tecla(Qt::Key_Tab);
        QCOMPARE(Foco(), janela.BotaoConfirmar());
        Enter();
        // Enter on the focused button accepts the window, as a click would.
        QCOMPARE(janela.result(), static_cast<int>(QDialog::Accepted));
        QCOMPARE(janela.Resposta(), std::string("PEDIDO A VISTA"));
    }

private:
    // Adds a product by the keyboard from the product code field.
    void AdicionaItem(const QString& codigo, const QString& quantidade) {
        // Must start on the product code field and ends back there once the four Enters have
        // recorded the item.
        QTRY_COMPARE(NomeFoco(), QStringLiteral("edCodigo"));
        Digita(codigo);
        Enter();
        QTRY_COMPARE(NomeFoco(), QStringLiteral("edQuantidade"));
        Digita(quantidade);
        for (int i = 0; i < 4; ++i)
            Enter();
        QTRY_COMPARE(NomeFoco(), QStringLiteral("edCodigo"));
    }
    // Where the stored term, the items' surcharges and the totals disagree; empty when they agree.
    QString Inconsistencia(TfrmCadastroPedidos* tela, const QString& condicao, int prazo) {
        // Checks the header first, then each item's surcharge, the order's total surcharge and the
        // label, returning what disagrees first.
        const QString cabecalho = Texto("SELECT CONDICAOPAGAMENTONF || '|' || CAST(CODIGOPRAZO AS INTEGER)"
                                        " FROM TB_PEDIDO");
        // E.g. "030/060" and 1 expect "030/060|1".
        if (cabecalho != condicao + QStringLiteral("|") + QString::number(prazo))
            return QStringLiteral("prazo ") + cabecalho;
        // The surcharge percent of the stored term; 0 when the code names no term.
        const double acrescimo =
            Valor("SELECT COALESCE((SELECT ACRESCIMO FROM TB_PRAZO WHERE CODIGO = " + std::to_string(prazo) +
                  "), 0)");
        // QString::number writes a point whatever the process locale (std::to_string would write a comma).
        if (Valor("SELECT COUNT(*) FROM TB_ITENS_PEDIDO WHERE ABS(DESPESANF - ROUND(VALORNF * " +
                  QString::number(acrescimo, 'g', 17).toStdString() + " / 100, 4)) > 0.00001") != 0)
            return QStringLiteral("acréscimo dos itens");
        // Order-level expenses must equal the sum over items of quantity times surcharge, for both
        // quantity columns.
        if (Valor("SELECT ABS(DESPESAS - (SELECT SUM(QUANTIDADENF * DESPESANF + QUANTIDADEOS * DESPESAOS)"
                  " FROM TB_ITENS_PEDIDO)) FROM TB_PEDIDO") > 0.00001)
            return QStringLiteral("despesas do pedido");
        // E.g. VALOR 100 and DESPESAS 2 give "Total do Pedido: R$ 102,00".
        const QString total =
            QStringLiteral("Total do Pedido: R$ ") +
            QString::fromStdString(FormataBR(Valor("SELECT VALOR + DESPESAS FROM TB_PEDIDO"), 2));
        if (Rotulo(tela, "lbTotal")->text() != total)
            return Rotulo(tela, "lbTotal")->text() + QStringLiteral(" <> ") + total;
        return {};
    }

    TfrmCadastroPedidos* AbreTela() {
        // Opens the screen as the main window's button does; null when the registered screen did
        // not open.
        m_principal->ExecutaBotao("btIncPed");
        return qobject_cast<TfrmCadastroPedidos*>(m_principal->TelaAberta("TfrmCadastroPedidos"));
    }
    static QLineEdit* Campo(QWidget* tela, const char* nome) {
        return tela->findChild<QLineEdit*>(QString::fromUtf8(nome));
    }
    static QLabel* Rotulo(QWidget* tela, const char* nome) {
        return tela->findChild<QLabel*>(QString::fromUtf8(nome));
    }
    double Valor(const std::string& sql) {
        Comando c = m_conexao->Prepara(sql);
        // -1 when the query returns no row, so a missing row does not compare equal to 0.
        return c.Proxima() ? c.RealColuna(0) : -1;
    }
    QString Texto(const std::string& sql) {
        Comando c = m_conexao->Prepara(sql);
        // "?" when no row is returned, distinct from an empty column.
        return c.Proxima() ? QString::fromStdString(c.TextoColuna(0)) : QStringLiteral("?");
    }

    // Destroyed last in `cleanup`, after the connection that uses the database file inside it.
    std::unique_ptr<test::PastaTemporaria> m_pasta;
    std::unique_ptr<Conexao> m_conexao;
    TSessaoSistema m_sessao;
    std::unique_ptr<TfrmPrincipal> m_principal;
};

SISREP_TESTE_TELA_MAIN(CadastroPedidosUiTest)
#include "CadastroPedidosUiTest.moc"
