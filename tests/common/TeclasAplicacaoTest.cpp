#include "common/Erro.h"
#include "common/ui/AplicacaoSisrep.h"
#include "common/ui/TelaEmbutida.h"
#include "support/LeitorMensagens.h"
#include "support/MainTela.h"
#include "support/NaProximaJanela.h"

#include <QAction>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <stdexcept>

using namespace sisrep;

namespace {

// A pop-up list as the program's look-ups are: a search field whose Enter picks, Esc closes.
class ListaTeste : public QDialog {
    Q_OBJECT
public:
    explicit ListaTeste(QWidget* pai) : QDialog(pai, Qt::Popup) {
        busca = new QLineEdit(this);
        busca->installEventFilter(this);
        (new QVBoxLayout(this))->addWidget(busca);
    }
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        if (objeto == busca && evento->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(evento)->key() == Qt::Key_Return) {
            accept();
            return true;
        }
        return QDialog::eventFilter(objeto, evento);
    }
    QLineEdit* busca;
};

// A screen with the program's usual Esc: an action on the whole screen that closes it.
class TelaTeste : public TelaEmbutida {
public:
    explicit TelaTeste(QWidget* pai = nullptr) : TelaEmbutida(pai) {
        campo = new QLineEdit(this);
        (new QVBoxLayout(this))->addWidget(campo);
        auto* esc = new QAction(this);
        esc->setShortcut(QKeySequence(Qt::Key_Escape));
        esc->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(esc, &QAction::triggered, this, [this] {
            ++escs;
            Fecha();
        });
        addAction(esc);
        connect(this, &TelaEmbutida::Fechou, this, [this] { fechou = true; });
    }
    int AbreLista() {
        ListaTeste lista(this);
        lista.busca->setFocus();
        return lista.exec();
    }
    QLineEdit* campo;
    int escs = 0;
    bool fechou = false;
};

} // namespace

class TeclasAplicacaoTest : public QObject {
    Q_OBJECT

private slots:
    // Esc in a pop-up a screen opened closes the pop-up only: the screen's own Esc (a shortcut that Qt
    // matches through a pop-up) never runs under the pop-up's loop. Enter in its search field picks at
    // the first press, though the field is not marked: the Enter-as-Tab rule leaves pop-ups alone.
    void escEEnterNoPopupSaoDoPopup() {
        TelaTeste tela;
        tela.show();
        QVERIFY(QTest::qWaitForWindowActive(&tela));
        tela.campo->setFocus();

        test::NaProximaJanela<ListaTeste>(
            [](ListaTeste* lista) { QTest::keyClick(lista->busca, Qt::Key_Escape); });
        QCOMPARE(tela.AbreLista(), int(QDialog::Rejected));
        QCOMPARE(tela.escs, 0);
        QVERIFY(!tela.fechou);

        test::NaProximaJanela<ListaTeste>(
            [](ListaTeste* lista) { QTest::keyClick(lista->busca, Qt::Key_Return); });
        QCOMPARE(tela.AbreLista(), int(QDialog::Accepted));

        // With nothing above it, the screen's Esc is the screen's (the offscreen platform has no window
        // manager to give the keyboard back).
        tela.activateWindow();
        tela.campo->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), tela.campo);
        QTest::keyClick(tela.campo, Qt::Key_Escape);
        QCOMPARE(tela.escs, 1);
        QVERIFY(tela.fechou);
    }

    // A field whose Enter runs something (a connected returnPressed) keeps it; others move on.
    void enterConectadoFicaNoCampo() {
        QWidget janela;
        auto* busca = new QLineEdit(&janela);
        auto* proximo = new QLineEdit(&janela);
        auto* layout = new QVBoxLayout(&janela);
        layout->addWidget(busca);
        layout->addWidget(proximo);
        int buscas = 0;
        connect(busca, &QLineEdit::returnPressed, &janela, [&buscas] { ++buscas; });
        janela.show();
        QVERIFY(QTest::qWaitForWindowActive(&janela));
        busca->setFocus();
        QTest::keyClick(busca, Qt::Key_Return);
        QCOMPARE(buscas, 1);
        QCOMPARE(QApplication::focusWidget(), busca);
    }

    // Enter on a focused button of a screen presses it once (Return or the keypad's Enter); a disabled
    // button stays unpressed.
    void enterNoBotaoPressiona() {
        QWidget tela;
        auto* botao = new QPushButton(QStringLiteral("&Importar"), &tela);
        auto* desligado = new QPushButton(QStringLiteral("&Fechar"), &tela);
        new QVBoxLayout(&tela);
        tela.layout()->addWidget(botao);
        tela.layout()->addWidget(desligado);
        int cliques = 0;
        int cliquesDesligado = 0;
        connect(botao, &QPushButton::clicked, &tela, [&cliques] { ++cliques; });
        connect(desligado, &QPushButton::clicked, &tela, [&cliquesDesligado] { ++cliquesDesligado; });
        tela.show();
        QVERIFY(QTest::qWaitForWindowActive(&tela));
        botao->setFocus();
        QTest::keyClick(botao, Qt::Key_Return);
        QTest::keyClick(botao, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(cliques, 2);
        desligado->setEnabled(false);
        QTest::keyClick(desligado, Qt::Key_Return);
        QCOMPARE(cliquesDesligado, 0);
    }

    // A screen told to close while a pop-up of its own runs its loop closes the pop-up and goes only
    // once that loop has returned: its code after exec() still has its screen.
    void fechaComPopupAbertoEsperaOPopupVoltar() {
        QPointer<TelaTeste> tela = new TelaTeste;
        tela->show();
        QVERIFY(QTest::qWaitForWindowActive(tela));
        connect(tela, &TelaEmbutida::Fechou, tela, &QObject::deleteLater);
        bool telaViva = false;
        test::NaProximaJanela<ListaTeste>([&tela](ListaTeste*) { tela->Fecha(); });
        const int resultado = tela->AbreLista();
        telaViva = !tela.isNull() && !tela->fechou;
        QVERIFY(telaViva);
        QCOMPARE(resultado, int(QDialog::Rejected));
        QTRY_VERIFY(tela.isNull());
    }

    // An error leaving an event handler is shown and the program goes on: a known one with its
    // Portuguese message, anything else once, and the observer hears both kinds.
    void erroQueEscapaDoTratadorViraMensagem() {
        test::LeitorMensagens leitor;
        std::vector<bool> conhecidos;
        ui::AplicacaoSisrep::DefineObservador(
            [&conhecidos](const std::exception*, bool conhecido) { conhecidos.push_back(conhecido); });
        // Handlers run from the event loop, as a slot queued by a worker's end or a timer would.
        QObject alvo;
        int vez = 0;
        for (int i = 0; i < 3; ++i)
            QMetaObject::invokeMethod(
                &alvo,
                [&vez] {
                    if (++vez == 1)
                        throw ErroSisrep("Falha ao gravar o pedido.", "INSERT INTO TB_PEDIDO ...");
                    throw std::runtime_error("vector::at");
                },
                Qt::QueuedConnection);
        QTRY_COMPARE(leitor.mensagens.size(), 2);
        QCOMPARE(leitor.mensagens[0], QStringLiteral("Falha ao gravar o pedido."));
        QCOMPARE(leitor.mensagens[1],
                 QStringLiteral("Ocorreu um erro inesperado; o programa continua em uso. "
                                "Informe o suporte: vector::at"));
        QCOMPARE(conhecidos, (std::vector<bool>{true, false, false}));
        ui::AplicacaoSisrep::DefineObservador({});
    }
};

SISREP_TESTE_TELA_MAIN(TeclasAplicacaoTest)
#include "TeclasAplicacaoTest.moc"
