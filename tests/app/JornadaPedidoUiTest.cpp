// The order road through the program's own main window, on the reference server's demo data: the
// catalogue with a customer and its price windows, "&Adicionar Pedido", items typed, looked up (F5),
// chosen among several, replaced by a similar one and a kit, the payment, the transmission, the
// distributor's status of that order and a new order of its balances, then the side bar again.
// Keyboard first; the mouse only where a representative clicks, through the window system.
#include "common/Formatacao.h"
#include "common/SessaoSistema.h"
#include "common/ui/untProdutosPedido.h"
#include "customers/ui/untConsultaClientes.h"
#include "database/Conexao.h"
#include "orders/ui/untCadastroPedidos.h"
#include "orders/ui/untCadastroPedidosConsulta.h"
#include "orders/ui/untCondicaoPagamento.h"
#include "orders/ui/untConsultaProPedido.h"
#include "orders/ui/untConsultaStatusPedidos.h"
#include "orders/ui/untPrecoDigitado.h"
#include "orders/ui/untPrecoProduto.h"
#include "orders/ui/untProdutosPedidoSimilar.h"
#include "products/ui/untComponentesKits.h"
#include "products/ui/untConsultaProdutos.h"
#include "support/AplicacaoDemo.h"
#include "support/FocoTeclado.h"
#include "support/LeitorMensagens.h"
#include "support/MainTela.h"
#include "support/NaProximaJanela.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QToolBox>
#include <QWindow>

#include <map>
#include <memory>
#include <string>

using namespace sisrep;

namespace {

// A product P whose code no other code or reference contains: typed, it is found alone.
constexpr const char* kUnico =
    "NOT EXISTS (SELECT 1 FROM TB_PRODUTO O WHERE O.CODIGO <> P.CODIGO AND "
    "(O.CODIGO LIKE '%' || P.CODIGO || '%' OR O.ORIGINAL LIKE '%' || P.CODIGO || '%'))";

// Sold as typed: released, in stock, priced, in line, no kit.
constexpr const char* kVendavel = "P.LIBERADO = 'S' AND P.ESTOQUE > 0 AND P.PRECO > 0 AND "
                                  "COALESCE(P.STATUS_PRODUTO, '') <> 'F' AND "
                                  "P.CODIGO NOT IN (SELECT CODIGO_KIT FROM TB_COMPONENTES)";

using test::Foco;

QString NomeFoco() {
    QWidget* foco = Foco();
    return foco ? foco->objectName() : QString();
}

void Tecla(int tecla, Qt::KeyboardModifiers modificadores = Qt::NoModifier) {
    if (QWidget* foco = Foco())
        QTest::keyClick(foco, static_cast<Qt::Key>(tecla), modificadores);
}

void Digita(const QString& texto) {
    if (QWidget* foco = Foco())
        QTest::keyClicks(foco, texto);
}

void Enter() {
    Tecla(Qt::Key_Return);
}

// A left click through the window system, as the representative's mouse gives it: a window blocked by a
// modal one, or a widget covered by another, does not get it.
void Clica(QWidget* alvo, QPoint ponto = {}, bool duplo = false) {
    QWindow* janela = alvo->window()->windowHandle();
    const QPoint local =
        janela->mapFromGlobal(alvo->mapToGlobal(ponto.isNull() ? alvo->rect().center() : ponto));
    if (duplo)
        QTest::mouseDClick(janela, Qt::LeftButton, {}, local);
    else
        QTest::mouseClick(janela, Qt::LeftButton, {}, local);
}

// A side-bar button: its group's title first when the group is closed, then the button.
void ClicaLateral(TfrmPrincipal& principal, const char* nome) {
    QPushButton* botao = principal.Botao(nome);
    auto* barra = principal.findChild<QToolBox*>(QStringLiteral("barraLateral"));
    QVERIFY(botao && barra);
    for (int i = 0; i < barra->count(); ++i)
        if (barra->widget(i)->isAncestorOf(botao) && barra->currentIndex() != i) {
            const auto titulos = barra->findChildren<QAbstractButton*>(
                QStringLiteral("qt_toolbox_toolboxbutton"), Qt::FindDirectChildrenOnly);
            QVERIFY(i < titulos.size());
            Clica(titulos.at(i));
            QTRY_VERIFY(botao->isVisible());
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        }
    Clica(botao);
}

// The row of a grid whose `coluna` reads `codigo` (-1 without one).
int LinhaDoCodigo(QTableView* grade, const QString& codigo, int coluna = 0) {
    for (int r = 0; r < grade->model()->rowCount(); ++r)
        if (grade->model()->data(grade->model()->index(r, coluna)).toString().trimmed() == codigo)
            return r;
    return -1;
}

// Moves a grid's cursor there with the arrow keys.
void VaiParaLinha(QTableView* grade, int linha) {
    for (int passos = 0; grade->currentIndex().row() < linha && passos < 1000; ++passos)
        Tecla(Qt::Key_Down);
    for (int passos = 0; grade->currentIndex().row() > linha && passos < 1000; ++passos)
        Tecla(Qt::Key_Up);
}

QLineEdit* Campo(QWidget* tela, const char* nome) {
    return tela->findChild<QLineEdit*>(QString::fromUtf8(nome));
}

// "code=quantity" pairs, for comparisons that show what differs.
QString Descreve(const std::map<std::string, double>& itens) {
    QStringList pares;
    for (const auto& [codigo, quantidade] : itens)
        pares << QString::fromStdString(codigo) + QStringLiteral("=") + QString::number(quantidade);
    return pares.join(QStringLiteral(", "));
}

// Closes a window left open by a failed check, so that the run goes on instead of hanging.
auto FechaNoFim(QDialog* janela) {
    return qScopeGuard([alvo = QPointer<QDialog>(janela)] {
        if (alvo && alvo->isVisible())
            alvo->done(QDialog::Rejected);
    });
}

} // namespace

class JornadaPedidoUiTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // Alive before the window: the first activation's reminders are standard dialogs.
        m_leitor = std::make_unique<test::LeitorMensagens>();
        m_app = std::make_unique<test::AplicacaoDemo>(400);
        EscolheDados();
        QTRY_VERIFY(!QApplication::activeModalWidget());
    }

    void cleanupTestCase() {
        if (!m_leitor->mensagens.isEmpty())
            qInfo("mensagens: %s", qPrintable(m_leitor->mensagens.join(QStringLiteral(" | "))));
        m_app.reset();
        m_leitor.reset();
    }

    // The catalogue searched for a product under a customer; its price windows price for him.
    void CatalogoComClienteEPrecos() {
        TfrmPrincipal& principal = m_app->Principal();
        ClicaLateral(principal, "btProdutos");
        QVERIFY(!QTest::currentTestFailed());
        auto* catalogo = qobject_cast<TfrmConsultaProdutos*>(principal.TelaAberta("TfrmConsultaProdutos"));
        QVERIFY(catalogo);
        QTRY_VERIFY(catalogo->isVisible());

        // The customer first (Enter in a filled filter searches; Tab leaves the field), then the code.
        Clica(Campo(catalogo, "edCodCliente"));
        QTRY_COMPARE(NomeFoco(), QStringLiteral("edCodCliente"));
        Digita(QString::number(m_cliente.toInt()));
        Tecla(Qt::Key_Tab);
        QTRY_COMPARE(Campo(catalogo, "edNomeCliente")->text(), m_razao);
        Clica(Campo(catalogo, "edCodigo"));
        QTRY_COMPARE(NomeFoco(), QStringLiteral("edCodigo"));
        Digita(m_produto);
        Enter();
        QTRY_VERIFY(catalogo->ResultadoAberto() && !catalogo->Pesquisando());
        QTableView* grade = catalogo->GradeProdutos();
        QCOMPARE(grade->model()->data(grade->currentIndex().siblingAtColumn(0)).toString().trimmed(),
                 m_produto);

        // "P&reços": the product's discount window.
        QString titulo;
        test::NaProximaJanela<TfrmPrecoProduto>([&titulo](TfrmPrecoProduto* janela) {
            const auto fecha = FechaNoFim(janela);
            titulo = janela->windowTitle();
            Tecla(Qt::Key_Escape);
        });
        Clica(catalogo->findChild<QPushButton*>(QStringLiteral("btPrecos")));
        QCOMPARE(titulo, QStringLiteral("D E S C O N T O S    P R O D U T O"));

        // A double-click on the price with taxes: the price check, with this customer's last purchase.
        QString ultimaVenda;
        test::NaProximaJanela<TfrmPrecoDigitado>([&ultimaVenda](TfrmPrecoDigitado* janela) {
            const auto fecha = FechaNoFim(janela);
            ultimaVenda = janela->findChild<QLabel*>(QStringLiteral("lbUltimaVenda"))->text();
            Tecla(Qt::Key_Escape);
        });
        Clica(catalogo->findChild<QLabel*>(QStringLiteral("lbImposto")), {}, true);
        QVERIFY2(ultimaVenda.startsWith(QStringLiteral("Última venda: R$ ")) &&
                     ultimaVenda.contains(QStringLiteral(" em ") + m_dataUltimaVenda),
                 qPrintable(ultimaVenda));
        QTRY_VERIFY(!QApplication::activeModalWidget());
    }

    // "&Adicionar Pedido" to the transmission: the catalogue's customer and product reach the order,
    // items go in every way the order screen offers, the order is paid, saved and sent.
    void PedidoDoCatalogoAteATransmissao() {
        TfrmPrincipal& principal = m_app->Principal();
        auto* catalogo = principal.TelaAberta("TfrmConsultaProdutos");
        QVERIFY(catalogo);
        Clica(catalogo->findChild<QPushButton*>(QStringLiteral("btPedido")));
        auto* pedido = qobject_cast<TfrmCadastroPedidos*>(principal.TelaAberta("TfrmCadastroPedidos"));
        QVERIFY(pedido);
        QTRY_VERIFY(pedido->isVisible());
        QVERIFY(!catalogo->isVisible());
        QCOMPARE(Campo(pedido, "edCodCliente")->text(), m_cliente);
        QCOMPARE(Campo(pedido, "edNomeCliente")->text(), m_razao);
        QCOMPARE(Campo(pedido, "edCodigo")->text(), m_produto);
        QVERIFY(!pedido->findChild<QLabel*>(QStringLiteral("lbDescricao"))->text().isEmpty());

        // The catalogue's product: its code is in place, Enter goes on to the quantity.
        QTRY_COMPARE(NomeFoco(), QStringLiteral("edCodigo"));
        Enter();
        Quantidade(m_produto);
        QVERIFY(!QTest::currentTestFailed());
        QVERIFY(pedido->NumeroPedido() > 0);
        const std::int64_t numero = pedido->NumeroPedido();
        QCOMPARE(Texto("SELECT CODIGOCLIENTE FROM TB_PEDIDO WHERE IDPEDIDO = " + std::to_string(numero)),
                 m_cliente.toStdString());

        // Typed: code, Enter, quantity.
        Item(m_digitado);
        QVERIFY(!QTest::currentTestFailed());

        // F5: the product lookup over the order; the product searched, Enter, the quantity, Enter.
        bool consultou = false;
        new test::ObservadorJanela(
            [](QWidget* janela) { return janela->objectName() == QStringLiteral("JanelaConsultaProPedido"); },
            [&](QWidget* janela) { NaConsulta(static_cast<QDialog*>(janela), consultou); });
        QTRY_COMPARE(NomeFoco(), QStringLiteral("edCodigo"));
        Tecla(Qt::Key_F5);
        QVERIFY(consultou);
        QCOMPARE(QuantidadeNoPedido(numero, m_consulta), 2 * m_embalagem[m_consulta]);
        QTRY_COMPARE(NomeFoco(), QStringLiteral("edCodigo"));

        // A code that several products contain: the choice, moved to the wanted row with the arrows.
        QString inicial;
        test::NaProximaJanela<TfrmProdutosPedido>([&](TfrmProdutosPedido* janela) {
            const auto fecha = FechaNoFim(janela);
            inicial = janela->Grade()->currentIndex().siblingAtColumn(0).data().toString();
            const int linha = LinhaDoCodigo(janela->Grade(), m_escolhido);
            QVERIFY(linha >= 0);
            VaiParaLinha(janela->Grade(), linha);
            Enter();
        });
        Digita(m_prefixoEscolha);
        Enter();
        QVERIFY2(inicial.startsWith(m_prefixoEscolha), qPrintable(inicial));
        QCOMPARE(Campo(pedido, "edCodigo")->text(), m_escolhido);
        Quantidade(m_escolhido);
        QVERIFY(!QTest::currentTestFailed());

        // A product without stock: its similar products, one with stock chosen in its place.
        QString titulo;
        test::NaProximaJanela<TfrmProdutosPedidoSimilar>([&](TfrmProdutosPedidoSimilar* janela) {
            const auto fecha = FechaNoFim(janela);
            titulo = janela->windowTitle();
            QCOMPARE(janela->Grade()->currentIndex().siblingAtColumn(0).data().toString(), m_semEstoque);
            const int linha = LinhaDoCodigo(janela->Grade(), m_similar);
            QVERIFY(linha >= 0);
            VaiParaLinha(janela->Grade(), linha);
            Enter();
        });
        QTRY_COMPARE(NomeFoco(), QStringLiteral("edCodigo"));
        Digita(m_semEstoque);
        Enter();
        QCOMPARE(titulo, QStringLiteral("S E L E C I O N E    U M    P R O D U T O    S I M I L A R"));
        QCOMPARE(Campo(pedido, "edCodigo")->text(), m_similar);
        Quantidade(m_similar);
        QVERIFY(!QTest::currentTestFailed());
        QCOMPARE(QuantidadeNoPedido(numero, m_semEstoque), 0.0);

        // A kit typed as any product; its row clicked, "Estrutura Kit" lists its components.
        Item(m_kit);
        QVERIFY(!QTest::currentTestFailed());
        auto* itens = pedido->findChild<QTableView*>(QStringLiteral("dbgItens"));
        const int linhaKit = LinhaDoCodigo(itens, m_kit, 1);
        QVERIFY(linhaKit >= 0);
        Clica(itens->viewport(), itens->visualRect(itens->model()->index(linhaKit, 0)).center());
        QCOMPARE(itens->currentIndex().row(), linhaKit);
        int componentes = -1;
        test::NaProximaJanela<TfrmComponentesKits>([&componentes](TfrmComponentesKits* janela) {
            const auto fecha = FechaNoFim(janela);
            componentes = janela->Grade()->rowCount();
            Enter();
        });
        Clica(pedido->findChild<QPushButton*>(QStringLiteral("btEstruturaKit")));
        QCOMPARE(componentes, m_componentesKit);

        const std::map<std::string, double> esperados = {
            {m_produto.toStdString(), 2 * m_embalagem[m_produto]},
            {m_digitado.toStdString(), 2 * m_embalagem[m_digitado]},
            {m_consulta.toStdString(), 2 * m_embalagem[m_consulta]},
            {m_escolhido.toStdString(), 2 * m_embalagem[m_escolhido]},
            {m_similar.toStdString(), 2 * m_embalagem[m_similar]},
            {m_kit.toStdString(), 2 * m_embalagem[m_kit]}};
        QCOMPARE(Descreve(Itens(numero)), Descreve(esperados));
        QCOMPARE(itens->model()->rowCount(), 6);

        // Save: the payment window lists the terms the total allows; Enter takes the one under the cursor.
        int prazos = -1;
        test::NaProximaJanela<TfrmCondicaoPagamento>([&prazos](TfrmCondicaoPagamento* janela) {
            const auto fecha = FechaNoFim(janela);
            prazos = janela->Grade()->model()->rowCount();
            QCOMPARE(Foco(), static_cast<QWidget*>(janela->Grade()));
            Enter();
        });
        Tecla(Qt::Key_S, Qt::AltModifier);
        QTRY_VERIFY(prazos > 0);
        QTRY_VERIFY(!pedido->PedidoEmDigitacao());
        QVERIFY(!m_app->Sessao().RespostaPagamento.empty());
        QCOMPARE(
            Texto("SELECT CONDICAOPAGAMENTONF FROM TB_PEDIDO WHERE IDPEDIDO = " + std::to_string(numero)),
            m_app->Sessao().RespostaPagamento);

        // "&Transmitir Pedido": sent to the distributor, the screen closes.
        m_leitor->mensagens.clear();
        Tecla(Qt::Key_T, Qt::AltModifier);
        QTRY_VERIFY(!principal.TelaAberta("TfrmCadastroPedidos"));
        QVERIFY2(m_leitor->mensagens.contains(QStringLiteral("Pedido transmitido com sucesso.")),
                 qPrintable(m_leitor->mensagens.join('|')));
        QCOMPARE(Texto("SELECT STATUS_PEDIDO FROM TB_PEDIDO WHERE IDPEDIDO = " + std::to_string(numero)),
                 std::string("Transmitido"));
        m_transmitido = m_app->Sessao().UltimoPedidoTransmitido;
        m_pedidoCatalogo = numero;
        QVERIFY(m_transmitido > 0);
        // A connection of its own: the main window's background upload may be using the server's.
        Conexao servidor(m_app->Servidor().ArquivoBanco());
        auto noServidor = servidor.Prepara(
            "SELECT PD_CODCLI, (SELECT COUNT(*) FROM ITENS_PEDIDO I WHERE I.PD_NUMPED = P.PD_NUMPED) "
            "FROM PEDIDOS P WHERE PD_NUMPED = ?");
        noServidor.Inteiro(1, m_transmitido);
        QVERIFY(noServidor.Proxima());
        QCOMPARE(noServidor.InteiroColuna(0), static_cast<std::int64_t>(m_cliente.toInt()));
        QCOMPARE(noServidor.InteiroColuna(1), std::int64_t{6});
        m_itensTransmitidos = esperados;
    }

    // The customer's orders at the distributor from the customer screen: the order just sent, a new
    // order of its balances, back on the status screen, closed, and the side bar answers the mouse.
    void StatusGeraPedidoEVoltaABarra() {
        QVERIFY2(m_transmitido > 0, "depende do pedido transmitido no passo anterior");
        TfrmPrincipal& principal = m_app->Principal();
        ClicaLateral(principal, "btConsultaClientes");
        QVERIFY(!QTest::currentTestFailed());
        auto* clientes = qobject_cast<TfrmConsultaClientes*>(principal.TelaAberta("TfrmConsultaClientes"));
        QVERIFY(clientes);
        QTRY_VERIFY(clientes->isVisible());
        // The first activation may have left it on the customers without purchases: that filter goes.
        if (!clientes->edDias->text().isEmpty()) {
            Clica(clientes->edDias);
            Tecla(Qt::Key_A, Qt::ControlModifier);
            Tecla(Qt::Key_Backspace);
            QCOMPARE(clientes->edDias->text(), QString());
        }
        Clica(clientes->edCodigo);
        QTRY_COMPARE(NomeFoco(), QStringLiteral("edCodigo"));
        Digita(QString::number(m_cliente.toInt()));
        Tecla(Qt::Key_P, Qt::AltModifier);
        QTRY_COMPARE(clientes->dbgClientes->model()->rowCount(), 1);
        QTRY_VERIFY(!clientes->lbQuantidade->text().startsWith(QStringLiteral("Pesquisando")));
        QCOMPARE(clientes->findChild<QLabel*>(QStringLiteral("lbCODIGO"))->text(), m_cliente);

        bool viuStatus = false;
        test::NaProximaJanela<TfrmConsultaStatusPedidos>([&](TfrmConsultaStatusPedidos* status) {
            viuStatus = true;
            NoStatus(*status);
        });
        Clica(clientes->btStatusPedidos);
        QVERIFY(viuStatus);
        QVERIFY2(m_voltouAoStatus, "a tela de status não voltou depois do pedido gerado");
        QVERIFY(!QTest::currentTestFailed());
        QTRY_VERIFY(!QApplication::activeModalWidget());

        // The generated order waits, open, for this customer.
        QVERIFY(m_gerado > 0);
        QCOMPARE(Texto("SELECT CODIGOCLIENTE || ' ' || STATUS_PEDIDO FROM TB_PEDIDO WHERE IDPEDIDO = " +
                       std::to_string(m_gerado)),
                 m_cliente.toStdString() + " Aberto");
        QCOMPARE(Descreve(Itens(m_gerado)), Descreve(m_itensTransmitidos));
        // The generated order prices every product for its customer, loaded first: the catalogue's product,
        // checked before the customer's code reached the order, was priced for him all the same.
        for (const QString& codigo : {m_produto, m_digitado})
            QCOMPARE(Precos(m_pedidoCatalogo, codigo), Precos(m_gerado, codigo));

        // The main window takes the mouse again: a click on the side bar opens the order query.
        ClicaLateral(principal, "btConsultaPedido");
        QVERIFY(!QTest::currentTestFailed());
        QWidget* consulta = principal.TelaAberta("TfrmConsultaPedidos");
        QVERIFY2(consulta, "o clique na barra lateral não chegou à janela principal");
        QTRY_VERIFY(consulta->isVisible());
        QVERIFY(principal.Botao("btConsultaPedido")->font().bold());
    }

private:
    void NoStatus(TfrmConsultaStatusPedidos& status) {
        const auto fecha = qScopeGuard([&status] {
            if (QTest::currentTestFailed() && status.isVisible())
                status.done(QDialog::Rejected);
        });
        QTRY_VERIFY_WITH_TIMEOUT(status.RecebeuPedidos && !status.Consultando(), 30000);
        QCOMPARE(status.lbCliente->text(),
                 QStringLiteral("Cliente: ") + m_cliente + QStringLiteral("-") + m_razao);
        int linha = -1;
        for (std::size_t i = 0; i < status.Pedidos().size(); ++i)
            if (static_cast<std::int64_t>(status.Pedidos()[i].PEDIDO) == m_transmitido)
                linha = static_cast<int>(i);
        QVERIFY2(linha >= 0, "o pedido transmitido está entre os do cliente");
        QTRY_COMPARE(NomeFoco(), QStringLiteral("dbgPedidos"));
        VaiParaLinha(status.dbgPedidos, linha);
        QCOMPARE(status.dbgPedidos->currentIndex().row(), linha);
        std::map<std::string, double> saldos;
        for (const ItemPedidoServidor& item : status.ItensPedidoAtual())
            saldos[item.CODIGO] = item.SALDO;
        QCOMPARE(Descreve(saldos), Descreve(m_itensTransmitidos));

        // "&Gerar Pedido", confirmed: the new order comes up over the status screen with the balances.
        bool gerada = false;
        test::NaProximaJanela<TfrmCadastroPedidosConsulta>([&](TfrmCadastroPedidosConsulta* janela) {
            gerada = true;
            NaGerada(*janela);
        });
        m_leitor->respostas = {true};
        Tecla(Qt::Key_G, Qt::AltModifier);
        QTRY_VERIFY(gerada);
        QVERIFY(!QTest::currentTestFailed());
        // The rest runs from the status screen's own loop: only if that loop still runs after the
        // generated order's window closed (a screen destroyed meanwhile drops it).
        QMetaObject::invokeMethod(
            &status, [this, &status, linha] { DeVoltaAoStatus(status, linha); }, Qt::QueuedConnection);
    }

    // Back on the status screen: still shown, the modal window over the main one, asking the server
    // again and then on the same order.
    void DeVoltaAoStatus(TfrmConsultaStatusPedidos& status, int linha) {
        const auto fecha = FechaNoFim(&status);
        m_voltouAoStatus = true;
        QVERIFY(status.isVisible());
        QCOMPARE(QApplication::activeModalWidget(), static_cast<QWidget*>(&status));
        QTRY_VERIFY_WITH_TIMEOUT(!status.Consultando() && status.btFechar->isEnabled(), 30000);
        QCOMPARE(status.dbgPedidos->currentIndex().row(), linha);
        Tecla(Qt::Key_Escape);
        QVERIFY(!status.isVisible());
    }

    void NaGerada(TfrmCadastroPedidosConsulta& janela) {
        const auto fecha = FechaNoFim(&janela);
        QTRY_COMPARE(janela.tela->ItensPedido().size(), m_itensTransmitidos.size());
        m_gerado = janela.tela->NumeroPedido();
        QVERIFY(m_gerado > 0);
        QCOMPARE(Campo(janela.tela, "edCodCliente")->text(), m_cliente);
        test::NaProximaJanela<TfrmCondicaoPagamento>([](TfrmCondicaoPagamento* pagamento) {
            const auto fechaPagamento = FechaNoFim(pagamento);
            Enter();
        });
        Tecla(Qt::Key_S, Qt::AltModifier);
        QTRY_VERIFY(!janela.tela->PedidoEmDigitacao());
        Tecla(Qt::Key_Escape);
        QTRY_VERIFY(!janela.isVisible());
    }

    // In the product lookup: the code, Enter (the search), Enter on the row, the quantity, Enter; Esc.
    void NaConsulta(QDialog* janela, bool& consultou) {
        const auto fecha = FechaNoFim(janela);
        auto* consulta = janela->findChild<TfrmConsultaProPedido*>();
        QVERIFY(consulta);
        QTRY_COMPARE(NomeFoco(), QStringLiteral("edCodigo"));
        Digita(m_consulta);
        Enter();
        QTRY_COMPARE(NomeFoco(), QStringLiteral("dbgProdutos"));
        QTableView* grade = consulta->GradeProdutos();
        QCOMPARE(grade->currentIndex().siblingAtColumn(0).data().toString().trimmed(), m_consulta);
        const int antes = consulta->GradeItens()->model()->rowCount();
        QString quantidade;
        test::NaProximaJanela<TfrmPrecoDigitado>([&](TfrmPrecoDigitado* preco) {
            const auto fechaPreco = FechaNoFim(preco);
            QTRY_COMPARE(NomeFoco(), QStringLiteral("edQuantidade"));
            quantidade = preco->Quantidade()->text();
            Digita(QString::number(2 * m_embalagem[m_consulta]));
            Enter();
        });
        Enter();
        QCOMPARE(quantidade, QString::fromStdString(FormataBR(m_embalagem[m_consulta], 2)));
        QTRY_COMPARE(consulta->GradeItens()->model()->rowCount(), antes + 1);
        Tecla(Qt::Key_Escape);
        QTRY_VERIFY(!janela->isVisible());
        consultou = true;
    }

    // A product by its code: code, Enter, then its quantity.
    void Item(const QString& codigo) {
        QTRY_COMPARE(NomeFoco(), QStringLiteral("edCodigo"));
        Digita(codigo);
        Enter();
        Quantidade(codigo);
    }

    // Twice the packaging typed in the quantity, Enter through the discounts: the item stored.
    void Quantidade(const QString& codigo) {
        QTRY_COMPARE(NomeFoco(), QStringLiteral("edQuantidade"));
        Digita(QString::number(2 * m_embalagem[codigo]));
        for (int i = 0; i < 4; ++i)
            Enter();
        QTRY_COMPARE(NomeFoco(), QStringLiteral("edCodigo"));
    }

    double QuantidadeNoPedido(std::int64_t pedido, const QString& codigo) {
        const std::string q =
            Texto("SELECT COALESCE(SUM(QUANTIDADE), 0) FROM TB_ITENS_PEDIDO WHERE IDPEDIDO = " +
                  std::to_string(pedido) + " AND TRIM(CODIGOPRODUTO) = '" + codigo.toStdString() + "'");
        return std::stod(q);
    }

    // What an item was priced at: unit price, the three discounts, net price.
    QString Precos(std::int64_t pedido, const QString& codigo) {
        return QString::fromStdString(Texto(
            "SELECT printf('%.4f %.4f %.4f %.4f %.4f', VALORUNITARIO, DESCONTO01, DESCONTO02, DESCONTO03, "
            "VALORLIQUIDO) FROM TB_ITENS_PEDIDO WHERE IDPEDIDO = " +
            std::to_string(pedido) + " AND TRIM(CODIGOPRODUTO) = '" + codigo.toStdString() + "'"));
    }

    std::map<std::string, double> Itens(std::int64_t pedido) {
        std::map<std::string, double> itens;
        auto c = m_app->Local().Prepara(
            "SELECT TRIM(CODIGOPRODUTO), QUANTIDADE FROM TB_ITENS_PEDIDO WHERE IDPEDIDO = ?");
        c.Inteiro(1, pedido);
        while (c.Proxima())
            itens[c.TextoColuna(0)] += c.RealColuna(1);
        return itens;
    }

    std::string Texto(const std::string& sql) { return m_app->Texto(sql); }

    // The demo data's customer and products for each step, all different.
    void EscolheDados() {
        // A customer with a billing code and purchases of his own (the price check shows the last one).
        m_cliente = QString::fromStdString(
            Texto("SELECT C.CODIGO FROM TB_CLIENTE C WHERE C.CODFAT = '10000' AND EXISTS (SELECT 1 FROM "
                  "TB_ULTIMASVENDAS U JOIN TB_PRODUTO P ON P.CODIGO = U.PRODUTO WHERE U.CLIENTE = C.CODIGO) "
                  "ORDER BY C.CODIGO <> '000001', C.CODIGO LIMIT 1"));
        QVERIFY(!m_cliente.isEmpty());
        m_razao = QString::fromStdString(
            Texto("SELECT RAZAO FROM TB_CLIENTE WHERE CODIGO = '" + m_cliente.toStdString() + "'"));
        std::string usados = "''";
        const auto escolhe = [this, &usados](const std::string& condicao) {
            const std::string codigo =
                Texto("SELECT P.CODIGO FROM TB_PRODUTO P WHERE " + condicao + " AND P.CODIGO NOT IN (" +
                      usados + ") ORDER BY P.CODIGO LIMIT 1");
            if (!codigo.empty()) {
                usados += ",'" + codigo + "'";
                m_embalagem[QString::fromStdString(codigo)] = std::max(
                    1.0, std::stod(Texto("SELECT COALESCE(EMBALAGEM, 1) FROM TB_PRODUTO WHERE CODIGO = '" +
                                         codigo + "'")));
            }
            return QString::fromStdString(codigo);
        };
        const std::string vendavelUnico = std::string(kVendavel) + " AND " + kUnico;
        m_produto = escolhe(vendavelUnico +
                            " AND P.CODIGO IN (SELECT PRODUTO FROM TB_ULTIMASVENDAS WHERE CLIENTE = '" +
                            m_cliente.toStdString() + "')");
        m_dataUltimaVenda = QString::fromStdString(
            Texto("SELECT DATA_VENDA FROM TB_ULTIMASVENDAS WHERE CLIENTE = '" + m_cliente.toStdString() +
                  "' AND PRODUTO = '" + m_produto.toStdString() + "' ORDER BY DATA_BUSCA DESC LIMIT 1"));
        m_digitado = escolhe(vendavelUnico);
        m_consulta = escolhe(vendavelUnico);
        m_semEstoque =
            escolhe("P.ESTOQUE <= 0 AND P.LIBERADO = 'S' AND P.SIMILAR <> '' AND "
                    "(SELECT COUNT(*) FROM TB_PRODUTO S WHERE S.SIMILAR = P.SIMILAR AND S.ESTOQUE > 0 "
                    "AND S.LIBERADO = 'S') > 0 AND " +
                    std::string(kUnico));
        m_similar = escolhe(std::string(kVendavel) +
                            " AND P.SIMILAR = (SELECT SIMILAR FROM TB_PRODUTO WHERE CODIGO = '" +
                            m_semEstoque.toStdString() + "')");
        m_escolhido =
            escolhe(std::string(kVendavel) + " AND P.CODIGO LIKE '" + m_prefixoEscolha.toStdString() +
                    "%' AND P.CODIGO <> '" + m_prefixoEscolha.toStdString() + "'");
        m_kit =
            escolhe("P.LIBERADO = 'S' AND P.ESTOQUE > 0 AND P.PRECO > 0 AND P.CODIGO IN (SELECT CODIGO_KIT "
                    "FROM TB_COMPONENTES) AND " +
                    std::string(kUnico));
        for (const QString* codigo :
             {&m_produto, &m_digitado, &m_consulta, &m_semEstoque, &m_similar, &m_escolhido, &m_kit})
            QVERIFY2(!codigo->isEmpty(), "os dados de demonstração têm um produto para cada passo");
        QVERIFY(!m_dataUltimaVenda.isEmpty());
        m_componentesKit = std::stoi(
            Texto("SELECT COUNT(*) FROM TB_COMPONENTES WHERE CODIGO_KIT = '" + m_kit.toStdString() + "'"));
    }

    std::unique_ptr<test::LeitorMensagens> m_leitor;
    std::unique_ptr<test::AplicacaoDemo> m_app;
    QString m_cliente;
    QString m_razao;
    QString m_produto;
    QString m_dataUltimaVenda;
    QString m_digitado;
    QString m_consulta;
    QString m_semEstoque;
    QString m_similar;
    const QString m_prefixoEscolha = QStringLiteral("10001");
    QString m_escolhido;
    QString m_kit;
    int m_componentesKit = 0;
    std::map<QString, double> m_embalagem;
    std::int64_t m_transmitido = 0;
    std::int64_t m_gerado = 0;
    std::int64_t m_pedidoCatalogo = 0;
    bool m_voltouAoStatus = false;
    std::map<std::string, double> m_itensTransmitidos;
};

SISREP_TESTE_TELA_MAIN(JornadaPedidoUiTest)
#include "JornadaPedidoUiTest.moc"
