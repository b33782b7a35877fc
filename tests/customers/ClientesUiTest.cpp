/*
 * Exercises the customer screens end to end. It covers the customer query with its worker search,
 * colours, notes and paging; the conversion screens opened per customer against a test server; the
 * registry look-up; and the new-customer window with its checks, its postal look-up and its data
 * carried into a saved order. init copies the current database into a temporary folder, inserts
 * one user, three customers and two open bills, and starts each test with an empty session. The
 * fixed clock keeps the dates of those rows at a known distance from today. cleanup closes the
 * database before deleting its folder.
 */
#include "../server/ServidorBruto.h"
#include "../server/ServidorDeTeste.h"
#include "common/LinhasTrabalho.h"
#include "common/Relogio.h"
#include "common/SessaoSistema.h"
#include "common/ui/RegistroTelas.h"
#include "common/ui/TrabalhoMaisRecente.h"
#include "customers/AnotacoesCliente.h"
#include "customers/ui/ModeloClientes.h"
#include "customers/ui/untClienteNovo.h"
#include "customers/ui/untConsultaCadastro.h"
#include "customers/ui/untConsultaClientes.h"
#include "customers/ui/untConsultaTabConvProdutoCliente.h"
#include "database/Conexao.h"
#include "orders/CabecalhoPedido.h"
#include "orders/GravaPedido.h"
#include "orders/PayloadPedido.h"
#include "orders/ui/PainelCabecalhoPedido.h"
#include "server/TFDJSONDataSets.h"
#include "server/Tabela.h"
#include "support/BancoAtual.h"
#include "support/BancoSincronizado.h"
#include "support/LeitorMensagens.h"
#include "support/MainTela.h"
#include "support/NaProximaJanela.h"
#include "support/PastaTemporaria.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTextCursor>
#include <QToolButton>

using namespace sisrep;

namespace {

// Every conversion screen that opens: its caption noted, then closed.
class ContaTelasConversao : public QObject {
public:
    // Installed on the application, the filter sees every object's events, so it catches
    // conversion screens however and wherever they are created. The destructor removes it.
    ContaTelasConversao() { qApp->installEventFilter(this); }
    ~ContaTelasConversao() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject* objeto, QEvent* evento) override {
        // On Show, the screen's box caption is recorded and reject is queued rather than called.
        // The dialog then closes from the event loop once showing has finished, not in the middle
        // of it.
        if (evento->type() == QEvent::Show)
            if (auto* tela = qobject_cast<TfrmConsultaTabConvProdutoCliente*>(objeto)) {
                titulos << tela->gbBusca->title();
                QMetaObject::invokeMethod(tela, &QDialog::reject, Qt::QueuedConnection);
            }
        // Returning false lets every event go on to its target as usual.
        return false;
    }

    QStringList titulos;
};

} // namespace

class ClientesUiTest : public QObject {
    Q_OBJECT

    // The fixtures' purchases and bills are dated around this day, whatever moment the suite runs at.
    RelogioFixo m_relogio{"2028-02-29 00:20:00"};
    std::unique_ptr<test::PastaTemporaria> m_pasta;
    std::unique_ptr<Conexao> m_banco;
    TSessaoSistema m_sessao;

    // Reads the colour of a cell's background brush, as the model's BackgroundRole gives it.
    QColor Fundo(const ModeloClientes& modelo, int linha, int coluna) {
        return modelo.data(modelo.index(linha, coluna), Qt::BackgroundRole).value<QBrush>().color();
    }

private slots:
    void init() {
        // SISREP_OFFLINE is forced to 0 so the online paths run. The postal test sets it to 1 and
        // back to 0.
        qputenv("SISREP_OFFLINE", "0");
        m_pasta = std::make_unique<test::PastaTemporaria>();
        // Each test gets its own copy of the current database inside a fresh folder, so one test's
        // writes never reach another.
        m_banco = std::make_unique<Conexao>(test::CopiaBancoAtual(m_pasta->Pasta()));
        // Resetting the session keeps values set by one test out of the next. Only the system
        // folder is filled in.
        m_sessao = TSessaoSistema{};
        m_sessao.PastaSistema = m_pasta->Pasta();
        // Customer 000001 has a limit of 1000 and an overdue bill of 100. 000002 has rating N and
        // a bill not yet due. 000003 has no purchase at all.
        m_banco->Executa(R"SQL(
INSERT INTO TB_USUARIO (CODIGO, NOME, SUPERVISOR) VALUES (123, 'REPRESENTANTE', 'S');
INSERT INTO TB_CLIENTE (CODIGO, RAZAO, CIDADE, VENDEDOR, FISICAJURIDICA, LIMITE, CONCEITO, ULTIMACOMPRA,
  ULTIMACOMPRABUSCA) VALUES
 ('000001', 'AUTO PECAS SILVA LTDA', 'CAMPINAS', '00123 - REP', 'Jurídica', 1000, 'A', '19/02/2028', '20280219'),
 ('000002', 'SILVA & FILHOS', 'SAO PAULO', '00123 - REP', 'Jurídica', 500, 'N', '01/01/2027', '20270101'),
 ('000003', 'OFICINA SEM CONTAS', 'CAMPINAS', '00123 - REP', 'Física', 0, 'A', NULL, NULL);
INSERT INTO TB_DOCUMENTOS_ABERTOS (NUMERO, VENCIMENTO, VENCIMENTOBUSCA, VALOR, VENDEDOR, CODIGOCLIENTE, ATRASADO)
 VALUES ('1/01', '10/02/2028', '20280210', 100, '00123', '000001', 'S'),
        ('2/01', '10/03/2028', '20280310', 40, '00123', '000002', 'N');
)SQL");
    }
    void cleanup() {
        // The connection closes before the folder holding its file is deleted.
        m_banco.reset();
        m_pasta.reset();
    }

    // Typed filters, the list with its colours, the notes kept per customer, a filter change closing the
    // list.
    void PesquisaCoresEObservacoes() {
        test::LeitorMensagens leitor;
        TfrmConsultaClientes tela(*m_banco, m_sessao);
        // The checker stays on for the whole test and reports any inconsistency in the model's
        // signals as a failure.
        new QAbstractItemModelTester(const_cast<ModeloClientes*>(&tela.Modelo()),
                                     QAbstractItemModelTester::FailureReportingMode::QtTest, &tela);
        tela.show();
        QVERIFY(QTest::qWaitForWindowActive(&tela));
        tela.edRazao->setFocus();
        QTest::keyClicks(tela.edRazao, QStringLiteral("silva"));
        // Typing in the name filter is upper-cased.
        QCOMPARE(tela.edRazao->text(), QStringLiteral("SILVA"));
        // PageDown in a filter starts the search. The search runs on a worker, so the test waits
        // until Pesquisando turns false.
        QTest::keyClick(tela.edRazao, Qt::Key_PageDown);
        QTRY_VERIFY(!tela.Pesquisando());
        const ModeloClientes& modelo = tela.Modelo();
        QCOMPARE(modelo.rowCount(), 2);
        QCOMPARE(tela.lbQuantidade->text(), QStringLiteral("2 Cliente(s) Encontrado(s)."));
        // 000001's overdue bill paints EmAberto red, and 000002's bill, not yet late, paints it
        // light green. The N rating paints 000002's code red, while 000001's code cell has no
        // background at all.
        QCOMPARE(Fundo(modelo, 0, ModeloClientes::EmAberto), QColor(Qt::red));
        QCOMPARE(Fundo(modelo, 1, ModeloClientes::EmAberto), QColor(206, 255, 206));
        QCOMPARE(Fundo(modelo, 1, ModeloClientes::Codigo), QColor(Qt::red)); // rating "N"
        QVERIFY(!modelo.data(modelo.index(0, ModeloClientes::Codigo), Qt::BackgroundRole).isValid());
        // The available limit is the limit less the open bills, 1000 - 100 = 900, written with a
        // decimal comma.
        QCOMPARE(modelo.data(modelo.index(0, ModeloClientes::LimiteDisponivel)).toString(),
                 QStringLiteral("900,00"));
        QCOMPARE(tela.Detalhes.at("RAZAO")->text(), QStringLiteral("AUTO PECAS SILVA LTDA"));
        QVERIFY(tela.btDocumentos->isEnabled());

        // Save stays off until the notes change, and it goes off again after saving.
        QVERIFY(!tela.btSalvarObservacoes->isEnabled());
        tela.mmAnotacoes->setFocus();
        QTest::keyClicks(tela.mmAnotacoes, QStringLiteral("Ligar antes da visita"));
        QVERIFY(tela.btSalvarObservacoes->isEnabled());
        QTest::mouseClick(tela.btSalvarObservacoes, Qt::LeftButton);
        QVERIFY(!tela.btSalvarObservacoes->isEnabled());
        // The notes are read back from the database, not from the screen, which shows the save
        // reached it.
        QCOMPARE(LeAnotacoesCliente(*m_banco, "000001"), std::string("Ligar antes da visita"));
        // Moving to the other customer loads that customer's empty notes with save off. Moving
        // back brings the saved text again.
        tela.dbgClientes->setCurrentIndex(modelo.index(1, 0));
        QCOMPARE(tela.mmAnotacoes->toPlainText(), QString());
        QVERIFY(!tela.btSalvarObservacoes->isEnabled());
        tela.dbgClientes->setCurrentIndex(modelo.index(0, 0));
        QCOMPARE(tela.mmAnotacoes->toPlainText(), QStringLiteral("Ligar antes da visita"));

        // A keystroke in a filter clears the list: zero rows, notes read-only and the list button
        // off.
        QTest::keyClicks(tela.edCidade, QStringLiteral("X"));
        QCOMPARE(modelo.rowCount(), 0);
        QVERIFY(tela.mmAnotacoes->isReadOnly());
        QVERIFY(!tela.btListaClientes->isEnabled());
        // A search with city X finds nobody and says so through a message.
        QTest::mouseClick(tela.btPesquisar, Qt::LeftButton);
        QTRY_COMPARE(leitor.mensagens, QStringList{QStringLiteral("Nenhum cliente encontrado.")});
    }

    // Notes typed and not saved are offered for saving, to their own customer, when another customer
    // is chosen or the screen closes; every button has an Alt key of its own, and Alt+O saves.
    void ObservacoesPendentesEAtalhos() {
        test::LeitorMensagens leitor;
        TfrmConsultaClientes tela(*m_banco, m_sessao);
        tela.show();
        QVERIFY(QTest::qWaitForWindowActive(&tela));
        QSet<int> teclas;
        // Each push button must have an Alt mnemonic, and the set catches any two sharing one.
        for (const QPushButton* botao : tela.findChildren<QPushButton*>()) {
            const int tecla = QKeySequence::mnemonic(botao->text())[0].toCombined();
            QVERIFY2(tecla != 0 && !teclas.contains(tecla), qPrintable(botao->text()));
            teclas.insert(tecla);
        }

        // With no filters the search returns all three customers.
        tela.Pesquisa();
        QTRY_VERIFY(!tela.Pesquisando());
        const ModeloClientes& modelo = tela.Modelo();
        QCOMPARE(modelo.rowCount(), 3);
        const std::string primeiro = modelo.Linha(0).CODIGO;
        const std::string segundo = modelo.Linha(1).CODIGO;
        const auto pergunta = [](const std::string& cliente) {
            return QStringLiteral("As observações do cliente ") + QString::fromStdString(cliente) +
                   QStringLiteral(" foram alteradas e não foram salvas. Deseja salvá-las?");
        };
        tela.mmAnotacoes->setFocus();
        QTest::keyClicks(tela.mmAnotacoes, QStringLiteral("Visitar na terca"));
        // The queued yes answers the question asked on leaving. The notes are then saved to the
        // customer they were typed for, the first, not the one now selected.
        leitor.respostas = {true};
        tela.dbgClientes->setCurrentIndex(modelo.index(1, 0));
        QCOMPARE(leitor.mensagens, QStringList{pergunta(primeiro)});
        QCOMPARE(LeAnotacoesCliente(*m_banco, primeiro), std::string("Visitar na terca"));
        QCOMPARE(tela.mmAnotacoes->toPlainText(), QString());

        // "&Não" leaves them out; the next customer's notes come in.
        tela.mmAnotacoes->setFocus();
        QTest::keyClicks(tela.mmAnotacoes, QStringLiteral("Descartar"));
        // Answering no drops the typed text, so the second customer's notes stay empty in the
        // database.
        leitor.respostas = {false};
        tela.dbgClientes->setCurrentIndex(modelo.index(0, 0));
        QCOMPARE(leitor.mensagens.last(), pergunta(segundo));
        QCOMPARE(LeAnotacoesCliente(*m_banco, segundo), std::string());
        QCOMPARE(tela.mmAnotacoes->toPlainText(), QStringLiteral("Visitar na terca"));

        // Alt+O saves from the memo itself.
        tela.mmAnotacoes->setFocus();
        tela.mmAnotacoes->moveCursor(QTextCursor::End);
        QTest::keyClicks(tela.mmAnotacoes, QStringLiteral(" cedo"));
        // Alt+O reaches the save button even with focus inside the memo. The test polls until the
        // database holds the new text.
        QTest::keyClick(tela.mmAnotacoes, Qt::Key_O, Qt::AltModifier);
        QTRY_COMPARE(LeAnotacoesCliente(*m_banco, primeiro), std::string("Visitar na terca cedo"));
        QVERIFY(!tela.btSalvarObservacoes->isEnabled());

        // Esc closes the screen, after the question.
        const auto perguntas = leitor.mensagens.size();
        // One more unsaved character makes Esc ask before closing. Answering yes saves it, and
        // Fechou fires exactly once.
        QTest::keyClicks(tela.mmAnotacoes, QStringLiteral("!"));
        leitor.respostas = {true};
        QSignalSpy fechou(&tela, &TelaEmbutida::Fechou);
        QTest::keyClick(tela.mmAnotacoes, Qt::Key_Escape);
        QCOMPARE(fechou.count(), 1);
        QCOMPARE(leitor.mensagens.size(), perguntas + 1);
        QCOMPARE(LeAnotacoesCliente(*m_banco, primeiro), std::string("Visitar na terca cedo!"));
    }

    // While a customer's check runs on the server, a second click for that customer opens no second
    // screen and another customer is told to wait; once the screen closed, the next request opens.
    void ConversoesUmaTelaPorVerificacao() {
        test::LeitorMensagens leitor;
        test::ServidorDeTeste servidor;
        test::PastaTemporaria pasta;
        Conexao local(test::CopiaBancoAtual(pasta.Pasta()));
        // Synchronises the copy with the test server under a station name of its own, giving a
        // session that reaches that server.
        const auto sessao = test::SincronizaBancoDemo(local, pasta.Pasta(), servidor, "ESTACAO-CONV-DUPLA");
        QVERIFY(sessao);
        TSessaoSistema s = *sessao;
        ContaTelasConversao telas;
        QWidget dono;
        dono.show();
        // Retention holds the check request on the server, so the first customer's check is still
        // running when the next calls arrive.
        servidor.Http().DefineFalha("VerificaSistemaClienteJSON", servidor::TipoFalha::Retencao);
        AbreConversoesCliente(&dono, local, s, PedidoConversoesCliente{"000001", "PRIMEIRO"});
        // Waits until the held request has reached the server before trying the repeat and the
        // other customer.
        QVERIFY(servidor.Http().AguardaRetencao("VerificaSistemaClienteJSON", std::chrono::seconds(10)));
        // A repeat for the same customer is dropped silently, while the other customer gets the
        // wait message: one message in all.
        AbreConversoesCliente(&dono, local, s, PedidoConversoesCliente{"000001", "PRIMEIRO"});
        AbreConversoesCliente(&dono, local, s, PedidoConversoesCliente{"000002", "SEGUNDO"});
        QCOMPARE(leitor.mensagens,
                 QStringList{QStringLiteral("Aguarde o fim da verificação do cliente 000001.")});
        // Releasing the held request lets the first check finish and open its one screen. The test
        // then waits for every worker line to end and drains pending events, so a late second
        // screen would still show up in titulos.
        servidor.Http().LiberaRetidas();
        QTRY_COMPARE(telas.titulos.size(), 1);
        QTRY_COMPARE(LinhasTrabalho::Vivas(), 0);
        QCoreApplication::processEvents();
        QCOMPARE(telas.titulos,
                 QStringList{QStringLiteral("Parâmetros para busca - Cliente: 000001-PRIMEIRO")});

        // With the first check over, the second customer's request now opens its own screen, and
        // no new message appears.
        AbreConversoesCliente(&dono, local, s, PedidoConversoesCliente{"000002", "SEGUNDO"});
        QTRY_COMPARE(telas.titulos.size(), 2);
        QCOMPARE(telas.titulos.last(), QStringLiteral("Parâmetros para busca - Cliente: 000002-SEGUNDO"));
        QCOMPARE(leitor.mensagens.size(), 1);
    }

    // The registry look-up against a server that runs another version offers the update, as the other
    // online screens do, instead of calling it a connection failure.
    void CadastroOfereceAtualizacao() {
        test::LeitorMensagens leitor;
        test::ServidorDeTeste servidor;
        test::PastaTemporaria pasta;
        Conexao local(test::CopiaBancoAtual(pasta.Pasta()));
        const auto sessao = test::SincronizaBancoDemo(local, pasta.Pasta(), servidor, "ESTACAO-CAD-VERSAO");
        QVERIFY(sessao);
        TSessaoSistema s = *sessao;
        // A server version that differs from the client's makes the look-up offer an update, not a
        // connection error.
        servidor.Banco().Executa("UPDATE EMPRESA SET VERSAO = '9.99.999'");
        int atualizacoes = 0;
        // The update screen is replaced by a counter that opens nothing. It is removed after the
        // search so that later tests see the registry as before.
        RegistroTelas::Instancia().Registra(PedidoAtualizaSistema::kClasse,
                                            [&atualizacoes](const PedidoTela&) -> TelaEmbutida* {
                                                ++atualizacoes;
                                                return nullptr;
                                            });
        TfrmConsultaCadastro tela(local, s);
        tela.show();
        tela.cbUF->setCurrentText(QStringLiteral("SP"));
        QTest::mouseClick(tela.btPesquisar, Qt::LeftButton);
        QTRY_VERIFY(!tela.Consultando());
        RegistroTelas::Instancia().Remove(PedidoAtualizaSistema::kClasse);
        QCOMPARE(leitor.mensagens,
                 QStringList{QStringLiteral("Existe uma atualização do sistema disponível")});
        QCOMPARE(atualizacoes, 1);
        // The search button is enabled again after the update path.
        QVERIFY(tela.btPesquisar->isEnabled());
    }

    // The type sets the tax number's caption and mask; the title click toggles the purchase order;
    // a screen nobody registered is "Disponível em breve".
    void TipoOrdemEBotoesSemTela() {
        test::LeitorMensagens leitor;
        TfrmConsultaClientes tela(*m_banco, m_sessao);
        // Index 1 gives the CNPJ caption, 2 the CPF caption and 0 the other caption.
        tela.cbFisicaJuridica->setCurrentIndex(1);
        QCOMPARE(tela.lbCNPJCPF->text(), QStringLiteral("CNPJ:"));
        tela.cbFisicaJuridica->setCurrentIndex(2);
        QCOMPARE(tela.lbCNPJCPF->text(), QStringLiteral("CPF:"));
        tela.cbFisicaJuridica->setCurrentIndex(0);
        QCOMPARE(tela.lbCNPJCPF->text(), QStringLiteral("Outro:"));
        // A 90-day filter leaves out 000001, whose last purchase was ten days before the fixed
        // clock. 000002 bought over a year earlier and 000003 never did.
        QTest::keyClicks(tela.edDias, QStringLiteral("90"));
        tela.Pesquisa();
        QTRY_VERIFY(!tela.Pesquisando());
        const ModeloClientes& modelo = tela.Modelo();
        QCOMPARE(modelo.rowCount(), 2);
        QCOMPARE(modelo.Linha(0).CODIGO, std::string("000002"));
        QCOMPARE(modelo.Linha(1).CODIGO, std::string("000003")); // never bought: last
        // The default order puts the customer that never bought last; the title click reverses it,
        // bringing 000003 first.
        const_cast<ModeloClientes&>(modelo).OrdenaPorTitulo(ModeloClientes::UltimaCompra);
        QCOMPARE(modelo.Linha(0).CODIGO, std::string("000003"));
        // With no registration for the chart screen, its button falls back to the notice.
        RegistroTelas::Instancia().Remove("TfrmRelGraficoCliente");
        QTest::mouseClick(tela.btGrafico, Qt::LeftButton);
        QCOMPARE(leitor.mensagens, QStringList{QStringLiteral("Disponível em breve")});

        // The customer's own product codes: asked of the registry for the current customer.
        std::vector<PedidoTela> pedidos;
        // The factory records the request and opens nothing, so the test can read what the button
        // asked for.
        RegistroTelas::Instancia().Registra("TfrmConsultaTabConvProdutoCliente",
                                            [&pedidos](const PedidoTela& pedido) -> TelaEmbutida* {
                                                pedidos.push_back(pedido);
                                                return nullptr;
                                            });
        QTest::mouseClick(tela.btConversoes, Qt::LeftButton);
        RegistroTelas::Instancia().Remove("TfrmConsultaTabConvProdutoCliente");
        QCOMPARE(pedidos.size(), std::size_t{1});
        const auto& conversoes = std::get<PedidoConversoesCliente>(pedidos[0]);
        // The request names the current customer, 000003 here, with a name that is not empty.
        QCOMPARE(conversoes.cliente, std::string("000003"));
        QVERIFY(!conversoes.nome.empty());
    }

    // The search runs on a worker. Held at the database's lock, a search cancelled by a keystroke in a
    // filter never shows and the one asked last does; closing the screen meanwhile neither waits for
    // the worker nor leaves it anything to touch.
    void TeclaCancelaPesquisaEFecharNaoEspera() {
        test::LeitorMensagens leitor;
        auto tela = std::make_unique<TfrmConsultaClientes>(*m_banco, m_sessao);
        tela->show();
        QVERIFY(QTest::qWaitForWindowExposed(tela.get()));
        // An exclusive transaction on the same database blocks the worker's read until COMMIT.
        m_banco->Executa("BEGIN EXCLUSIVE"); // the worker waits for the database
        QTest::keyClicks(tela->edRazao, QStringLiteral("SILVA"));
        tela->Pesquisa();
        QVERIFY(tela->Pesquisando());
        // Typing cancels the running search at once, so Pesquisando is false before the database
        // is released.
        QTest::keyClicks(tela->edRazao, QStringLiteral(" &")); // a keystroke in a filter
        QVERIFY(!tela->Pesquisando());
        // A new search follows with the longer filter. After COMMIT both workers finish, and the
        // live runs are waited to zero before events are drained, so any result the cancelled
        // search handed over would reach the model.
        tela->Pesquisa();
        m_banco->Executa("COMMIT");
        QTRY_VERIFY(!tela->Pesquisando());
        QTRY_COMPARE(ui::TrabalhoMaisRecente::RunsVivas(), 0);
        QCoreApplication::processEvents(); // whatever the cancelled worker handed over
        // Only 000002 matches the longer filter, so the single row shows that the search asked
        // last won.
        QCOMPARE(tela->Modelo().rowCount(), 1);
        QCOMPARE(tela->Modelo().Linha(0).CODIGO, std::string("000002"));
        QCOMPARE(tela->lbQuantidade->text(), QStringLiteral("1 Cliente(s) Encontrado(s)."));

        m_banco->Executa("BEGIN EXCLUSIVE");
        tela->Pesquisa();
        QVERIFY(tela->Pesquisando());
        // Destroying the screen while its worker waits on the lock returns at once. After the lock
        // goes, the worker ends without raising any message.
        tela.reset();
        m_banco->Executa("COMMIT");
        QTRY_COMPARE(ui::TrabalhoMaisRecente::RunsVivas(), 0);
        QCoreApplication::processEvents();
        QVERIFY2(leitor.mensagens.isEmpty(), qPrintable(leitor.mensagens.join('|')));
    }

    // A long list goes into the grid a page at a time as it scrolls; the count and the sort by a title
    // are of the whole list.
    void PaginasAoRolarEOrdemDeTodas() {
        // A recursive query adds 250 customers in CAMPINAS, codes 000010 to 000259, with limits (i
        // * 37) mod 1000. With the two fixture customers there, the filter finds 252.
        m_banco->Executa("WITH RECURSIVE n(i) AS (SELECT 10 UNION ALL SELECT i + 1 FROM n WHERE i < 259) "
                         "INSERT INTO TB_CLIENTE (CODIGO, RAZAO, CIDADE, LIMITE) SELECT printf('%06d', i), "
                         "printf('OFICINA %03d', i), 'CAMPINAS', (i * 37) % 1000 FROM n");
        TfrmConsultaClientes tela(*m_banco, m_sessao);
        new QAbstractItemModelTester(const_cast<ModeloClientes*>(&tela.Modelo()),
                                     QAbstractItemModelTester::FailureReportingMode::QtTest, &tela);
        tela.resize(1000, 600);
        tela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tela));
        QTest::keyClicks(tela.edCidade, QStringLiteral("CAMPINAS"));
        tela.Pesquisa();
        QTRY_VERIFY(!tela.Pesquisando());
        QCOMPARE(tela.lbQuantidade->text(), QStringLiteral("252 Cliente(s) Encontrado(s)."));
        const ModeloClientes& modelo = tela.Modelo();
        // Only the first page is in the model, though the label counts all 252.
        QCOMPARE(modelo.rowCount(), ModeloClientes::kLinhasPorPagina);
        // Scrolling to the end brings in one more page.
        tela.dbgClientes->scrollToBottom();
        QCOMPARE(modelo.rowCount(), 2 * ModeloClientes::kLinhasPorPagina);
        // Sorting by a title loads every row first. The order then covers all 252, checked pair by
        // pair as non-decreasing.
        emit tela.dbgClientes->horizontalHeader()->sectionClicked(ModeloClientes::LimiteTotal);
        QCOMPARE(modelo.rowCount(), 252);
        for (int linha = 1; linha < modelo.rowCount(); ++linha)
            QVERIFY(modelo.Linha(linha - 1).LIMITE <= modelo.Linha(linha).LIMITE);
    }

    // The new customer's window: the checks' first failure, the question on closing with changes.
    void ClienteNovoChecagensEFechamento() {
        test::LeitorMensagens leitor;
        TfrmClienteNovo janela(m_sessao);
        QCOMPARE(janela.windowTitle(), QStringLiteral("D A D O S   N O V O   C L I E N T E"));
        janela.show();
        QVERIFY(QTest::qWaitForWindowActive(&janela));
        // Confirming an untouched window reports the first failed check and moves focus to its
        // field.
        QTest::mouseClick(janela.btConfirmar, Qt::LeftButton);
        QCOMPARE(leitor.mensagens, QStringList{QStringLiteral("Campo Razão social inválido.")});
        QCOMPARE(QApplication::focusWidget(), janela.edRazao);
        // In this window, index 1 is the CPF type.
        janela.cbFisicaJuridica->setCurrentIndex(1);
        QCOMPARE(janela.lbCNPJCPF->text(), QStringLiteral("CPF:"));
        // The IE field upper-cases what is typed, and the e-mail field lower-cases it.
        QTest::keyClicks(janela.edIE, QStringLiteral("isento"));
        QCOMPARE(janela.edIE->text(), QStringLiteral("ISENTO"));
        QTest::keyClicks(janela.edEmail, QStringLiteral("Compras@Novo.Example"));
        QCOMPARE(janela.edEmail->text(), QStringLiteral("compras@novo.example"));
        QVERIFY(janela.DadosAlterados);
        // With changes made, reject asks first: no keeps the window open and yes closes it.
        leitor.respostas = {false};
        janela.reject();
        QVERIFY(janela.isVisible());
        QCOMPARE(leitor.mensagens.last(),
                 QStringLiteral(
                     "Alterações das informações não confirmadas. Tem certeza que seja fechar a janela?"));
        leitor.respostas = {true};
        janela.reject();
        QVERIFY(!janela.isVisible());
    }

    // The postal look-up on its worker: the reference server's address, and a service that never answers.
    void PesquisaCepNoServidorEServicoMudo() {
        test::LeitorMensagens leitor;
        test::ServidorDeTeste servidor;
        TfrmClienteNovo janela(m_sessao);
        ConfiguracaoCep configuracao;
        // The postal service is pointed at the local test server's port.
        configuracao.Endereco = "http://127.0.0.1:" + std::to_string(servidor.Porta());
        janela.DefineConfiguracaoCep(configuracao);
        janela.show();
        // With no postal code typed, the button refuses with a message before any request.
        QTest::mouseClick(janela.sbCep, Qt::LeftButton);
        QCOMPARE(leitor.mensagens, QStringList{QStringLiteral("CEP inválido.")});
        janela.meCEP->setFocus();
        QTest::keyClicks(janela.meCEP, QStringLiteral("13015904"));
        QTest::mouseClick(janela.sbCep, Qt::LeftButton);
        // The button stays off while the worker runs and comes back when it ends. qWaitFor gives
        // it up to ten seconds.
        QVERIFY(!janela.sbCep->isEnabled());
        QVERIFY(QTest::qWaitFor([&] { return !janela.PesquisandoCep(); }, 10000));
        QVERIFY(janela.sbCep->isEnabled());
        QCOMPARE(janela.edBairro->text(), QStringLiteral("CENTRO"));
        QCOMPARE(janela.edCidade->text(), QStringLiteral("CAMPINAS"));
        QCOMPARE(janela.cbUF->currentText(), QStringLiteral("SP"));
        // The street is cut at a word's end, never mid-word.
        QCOMPARE(janela.edEndereco->text(),
                 QStringLiteral("AVENIDA FRANCISCO GLICERIO, DO PATIO DA ESTACAO ATE O"));

        // A failed look-up keeps what was typed: street, district, city and state.
        janela.edEndereco->setText(QStringLiteral("RUA DIGITADA"));
        janela.edBairro->setText(QStringLiteral("BAIRRO DIGITADO"));
        janela.edCidade->setText(QStringLiteral("CIDADE DIGITADA"));
        janela.cbUF->setCurrentText(QStringLiteral("MG"));
        // This server never answers, so the 300 ms limit ends the look-up with the not-found
        // message.
        test::ServidorBruto mudo({}, true);
        configuracao.Endereco = "http://127.0.0.1:" + std::to_string(mudo.Porta());
        configuracao.Limite = std::chrono::milliseconds(300);
        janela.DefineConfiguracaoCep(configuracao);
        QTest::mouseClick(janela.sbCep, Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return !janela.PesquisandoCep(); }, 10000));
        QVERIFY(janela.sbCep->isEnabled());
        QCOMPARE(leitor.mensagens.last(), QStringLiteral("Cep não localizado."));
        QCOMPARE(janela.edEndereco->text(), QStringLiteral("RUA DIGITADA"));
        QCOMPARE(janela.edBairro->text(), QStringLiteral("BAIRRO DIGITADO"));
        QCOMPARE(janela.edCidade->text(), QStringLiteral("CIDADE DIGITADA"));
        QCOMPARE(janela.cbUF->currentText(), QStringLiteral("MG"));
        // After the failure, focus returns to the postal code field.
        QCOMPARE(janela.focusWidget(), janela.meCEP);

        // Offline mode stops the look-up before any request, with a message of its own. The
        // variable is then set back to 0.
        qputenv("SISREP_OFFLINE", "1");
        QTest::mouseClick(janela.sbCep, Qt::LeftButton);
        QCOMPARE(leitor.mensagens.last(),
                 QStringLiteral("Necessário conexão com a internet para a busca do Cep."));
        qputenv("SISREP_OFFLINE", "0");
    }

    // An order for code "0": the data typed in the window reach the order's snapshot, survive a
    // reload and travel in the payload sent to the server.
    void PedidoDeClienteNovoLevaAFicha() {
        test::LeitorMensagens leitor;
        PainelCabecalhoPedido painel(m_sessao);
        TDadosNovoCliente dados;
        dados.RazaoSocial = "AUTO PECAS NOVO LTDA";
        dados.UF = "SP";
        // The observer acts on the new-customer window once it opens: it fills the remaining
        // fields and confirms. Name and state come preset from dados.
        test::ObservadorJanela observador(
            [](QWidget* janela) { return qobject_cast<TfrmClienteNovo*>(janela) != nullptr; },
            [](QWidget* w) {
                auto* janela = static_cast<TfrmClienteNovo*>(w);
                janela->meCNPJCFP->setFocus();
                // The cursor goes to 0 so that the masked field takes the digits from its start.
                janela->meCNPJCFP->setCursorPosition(0);
                QTest::keyClicks(janela->meCNPJCFP, QStringLiteral("11222333000181"));
                QTest::keyClicks(janela->edIE, QStringLiteral("110.042.490.114"));
                janela->meCEP->setFocus();
                janela->meCEP->setCursorPosition(0);
                QTest::keyClicks(janela->meCEP, QStringLiteral("13015904"));
                QTest::keyClicks(janela->edEndereco, QStringLiteral("Rua Barao de Jaguara"));
                QTest::keyClicks(janela->edNumero, QStringLiteral("100"));
                QTest::keyClicks(janela->edBairro, QStringLiteral("Centro"));
                QTest::keyClicks(janela->edCidade, QStringLiteral("Campinas"));
                QTest::keyClicks(janela->edEmailNFE, QStringLiteral("nfe@novo.example"));
                QTest::mouseClick(janela->btConfirmar, Qt::LeftButton);
                // A refused check leaves the window open: close it so the test reports the message.
                if (janela->isVisible())
                    janela->done(QDialog::Rejected);
            });
        // EditaClienteNovo returns true on confirm. If it does not, the gathered messages are
        // printed to explain why.
        QVERIFY2(painel.EditaClienteNovo(dados), qPrintable(leitor.mensagens.join('|')));
        QVERIFY(dados.Alterou);
        // The window stores the CNPJ with its mask and the city upper-cased.
        QCOMPARE(dados.CNPJ, std::string("11.222.333/0001-81"));
        QCOMPARE(dados.Cidade, std::string("CAMPINAS"));

        CabecalhoPedido cabecalho;
        // Code 0 marks an order for a new customer, whose form data travel with the header.
        cabecalho.CODIGOCLIENTE = "0";
        cabecalho.NovoCliente = dados;
        // The order is saved, read back and turned into the server payload, and the new customer's
        // data must survive each step.
        const auto numero = GravaPedido(*m_banco, cabecalho, "29/02/2028", "");
        const auto lido = CarregaPedido(*m_banco, numero);
        QVERIFY(lido);
        QCOMPARE(lido->CODIGOCLIENTE, std::string("0"));
        QCOMPARE(lido->NovoCliente.RazaoSocial, std::string("AUTO PECAS NOVO LTDA"));
        QCOMPARE(lido->NovoCliente.Cep, std::string("13015-904"));
        QCOMPARE(lido->NovoCliente.EmailNFE, std::string("nfe@novo.example"));
        const TFDJSONDataSets payload = MontaPayloadPedido(*m_banco, numero);
        // The payload's first table carries the customer fields, with CODIGOCLIENTE still 0.
        const Tabela& t = payload.TabelaNaPosicao(0);
        QCOMPARE(t.Texto(0, "RAZAO"), std::string("AUTO PECAS NOVO LTDA"));
        QCOMPARE(t.Texto(0, "CNPJ"), std::string("11.222.333/0001-81"));
        QCOMPARE(t.Texto(0, "CEP"), std::string("13015-904"));
        QCOMPARE(t.Texto(0, "CODIGOCLIENTE"), std::string("0"));
    }
};

SISREP_TESTE_TELA_MAIN(ClientesUiTest)
#include "ClientesUiTest.moc"
