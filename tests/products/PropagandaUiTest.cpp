/*
 * Qt UI test that runs the main window with the advertising screen over a copy of the current
 * database. The setup seeds one user and five products in three groups, and writes two picture
 * frames, one file that is not a picture, and a links file for each. One slot then walks through
 * the whole screen in order: loading, the running slideshow, pause and step buttons, hit-testing
 * and the hand cursor, clicks that open an address or the product catalogue, and a reload.
 */
#include "app/ui/untPrincipal.h"
#include "common/SessaoSistema.h"
#include "database/Conexao.h"
#include "products/ui/untConsultaProdutos.h"
#include "products/ui/untPropaganda.h"
#include "support/BancoAtual.h"
#include "support/LeitorMensagens.h"
#include "support/MainTela.h"
#include "support/PastaTemporaria.h"
#include "sync/NotasVersao.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <fmt/format.h>

#include <fstream>

using namespace sisrep;

// The advertising screen in the main window, over a real catalogue: frames, buttons, the areas under
// the pointer and what a click on them opens.
class PropagandaUiTest : public QObject {
    Q_OBJECT

    test::PastaTemporaria m_pasta;
    // Created in initTestCase and released in cleanupTestCase, after the single test slot has used
    // it.
    std::unique_ptr<Conexao> m_conexao;
    // Its folders are pointed into the temporary folder in initTestCase; the screens read their
    // pictures and links from there.
    TSessaoSistema m_sessao;

    // Writes a plain 400x300 JPG of one colour into the pictures folder. A failed QVERIFY here
    // returns only from this helper.
    void Quadro(const QString& nome, QColor cor) {
        QImage imagem(400, 300, QImage::Format_ARGB32);
        imagem.fill(cor);
        QVERIFY(imagem.save(QString::fromStdString(m_sessao.PastaImagens) + nome, "JPG"));
    }
    void Links(const std::string& nome, const std::string& texto) {
        // Writes the text byte for byte with \n line ends; PastaImagens ends in "/", so plain
        // concatenation gives the path.
        std::ofstream(m_sessao.PastaImagens + nome) << texto;
    }
    static QToolButton* Botao(TfrmPropaganda* tela, const char* nome) {
        // Looks the button up by object name; a name that is not there gives a null pointer.
        return tela->findChild<QToolButton*>(QString::fromUtf8(nome));
    }
    // The coordinates are relative to the animation widget, which is the same space as the frame's
    // area corners.
    static void Move(TfrmPropaganda* tela, int x, int y) { QTest::mouseMove(tela->Animacao(), QPoint(x, y)); }
    static bool Mao(TfrmPropaganda* tela) {
        // A widget with no cursor of its own still reports a shape, so the hand only counts when a
        // cursor was explicitly set.
        return tela->Animacao()->testAttribute(Qt::WA_SetCursor) &&
               tela->Animacao()->cursor().shape() == Qt::PointingHandCursor;
    }

private slots:
    void initTestCase() {
        m_conexao = std::make_unique<Conexao>(test::CopiaBancoAtual(m_pasta.Pasta()));
        MarcaNotasLidas(*m_conexao);
        // Leaves exactly one user: code 7, in SP.
        m_conexao->Executa("DELETE FROM TB_USUARIO");
        m_conexao->Executa("INSERT INTO TB_USUARIO (CODIGO, NOME, LOGIN, UF) VALUES (7, 'Ana', 'ANA', 'SP')");
        // Three FREIOS, one EMBREAGEM and one SUSPENSAO, so an area for FREIOS,EMBREAGEM should
        // find 4 products.
        const char* grupos[] = {"FREIOS", "FREIOS", "FREIOS", "EMBREAGEM", "SUSPENSAO"};
        for (int i = 1; i <= 5; ++i)
            m_conexao->Executa(fmt::format(
                "INSERT INTO TB_PRODUTO (CODIGO, DESCRICAO, DESCRICAO_RESUMIDA, ESTOQUE, PRECO, LIBERADO, "
                "GRUPO, "
                "FORNECEDOR) VALUES ('P00{0}', 'PECA {0}', 'PECA {0}', 5, 10, 'S', '{1}', 'FRASLE')",
                i, grupos[i - 1]));
        m_sessao.PastaSistema = m_pasta.Pasta();
        m_sessao.PastaImagens = m_pasta.Pasta() + "Imagens/";
        m_sessao.PastaPdf = m_pasta.Pasta() + "PDF/";
        QDir().mkpath(QString::fromStdString(m_sessao.PastaImagens));
        Quadro(QStringLiteral("fundo_principal.jpg"), Qt::darkBlue);
        // Frame 0 has a LINK area (10,10)-(100,60), an area with no TIPO over the whole 400x300
        // picture, and a GRUPO area (10,100)-(200,150).
        Links("links.ini", "[IMAGEM1]\nTIPO=LINK\nVALOR=https://www.demonstracao.example/\nESQUERDAX=10\n"
                           "ESQUERDAY=10\nDIREITAX=100\nDIREITAY=60\n"
                           "[IMAGEM2]\nVALOR=inativa\nESQUERDAX=0\nESQUERDAY=0\nDIREITAX=399\nDIREITAY=299\n"
                           "[IMAGEM3]\nTIPO=GRUPO\nVALOR=FREIOS,EMBREAGEM\nESQUERDAX=10\nESQUERDAY=100\n"
                           "DIREITAX=200\nDIREITAY=150\n");
        Quadro(QStringLiteral("fundo_principal1.jpg"), Qt::darkRed);
        // Frame 1 has a single PRODUTO area (0,0)-(50,50) for P005.
        Links("links1.ini", "[IMAGEM1]\nTIPO=PRODUTO\nVALOR=P005\nESQUERDAX=0\nESQUERDAY=0\nDIREITAX=50\n"
                            "DIREITAY=50\n");
        // Not a picture: left out with its areas, without a message.
        std::ofstream(m_sessao.PastaImagens + "fundo_principal3.jpg") << "isto não é uma imagem";
        // There is no frame 2, and frame 3 is not a readable picture, so links3.ini should never
        // be used.
        Links("links3.ini", "[IMAGEM1]\nTIPO=LINK\nVALOR=x\n");
    }
    void cleanupTestCase() { m_conexao.reset(); }

    void slideshowPausaAreasECliques() {
        TfrmPrincipal principal(*m_conexao, m_sessao);
        Conexao& conexao = *m_conexao;
        TSessaoSistema& sessao = m_sessao;
        // Gives the main window the factory for the catalogue under the btProdutos button. The
        // references captured point at this object's members, which outlive the window.
        principal.RegistraTela("btProdutos", "TfrmConsultaProdutos", [&conexao, &sessao](QWidget* pai) {
            return new TfrmConsultaProdutos(conexao, sessao, pai);
        });
        auto* tela = new TfrmPropaganda(m_sessao);
        QStringList abertos;
        // The clicks on LINK areas then land in abertos, where the test can check them.
        tela->DefineAbreEndereco([&abertos](const QString& endereco) { abertos << endereco; });
        // The second argument is the loader; the test expects it to have run once the window is
        // shown.
        principal.DefinePropaganda(tela, [tela] { tela->CarregaImagem(); });
        test::LeitorMensagens leitor;
        principal.show();
        QVERIFY(QTest::qWaitForWindowExposed(&principal));

        // Loaded at first activation, shown while nothing else is open.
        QTRY_COMPARE(tela->NomesQuadros().size(), std::size_t(2));
        // Frame 1 follows frame 0. The non-picture frame 3 is dropped together with its areas.
        QCOMPARE(tela->NomesQuadros()[1], QStringLiteral("fundo_principal1.jpg"));
        QCOMPARE(tela->Links().size(), std::size_t(2));
        // Each frame's area list holds 21 slots, like the helper that reads the links file.
        QCOMPARE(tela->Links()[0].size(), std::size_t(21));
        QVERIFY(tela->isVisible());
        QVERIFY(tela->Rodando());
        auto* animacao = tela->findChild<QTimer*>(QStringLiteral("tmAnimacao"));
        // Frames change every 4000 ms by default.
        QCOMPARE(animacao->interval(), 4000);
        QVERIFY(Botao(tela, "btPausa")->isEnabled());
        QVERIFY(!Botao(tela, "btContinua")->isEnabled());
        QVERIFY(!Botao(tela, "btAnterior")->isEnabled());
        QVERIFY(!Botao(tela, "btProxima")->isEnabled());

        // Running: the frames loop, and nothing under the pointer is selected or clicked.
        animacao->setInterval(20);
        // With a 20 ms step the frame moves to 1 and then wraps back to 0.
        QTRY_COMPARE(tela->QuadroAtual(), 1);
        QTRY_COMPARE(tela->QuadroAtual(), 0);
        // A long interval keeps frame 0 in place for the checks that follow.
        animacao->setInterval(60000);
        // (50,30) is inside the LINK area, yet while running nothing is selected and the click
        // below opens nothing.
        Move(tela, 50, 30);
        QVERIFY(!tela->LinkSelecionado().Ativa());
        QTest::mouseClick(tela->Animacao(), Qt::LeftButton, {}, QPoint(50, 30));
        QVERIFY(abertos.isEmpty());

        // Pausing keeps the current frame. On the first frame only Continua and Proxima are
        // enabled.
        QTest::mouseClick(Botao(tela, "btPausa"), Qt::LeftButton);
        QVERIFY(!tela->Rodando());
        QCOMPARE(tela->QuadroAtual(), 0);
        QVERIFY(Botao(tela, "btContinua")->isEnabled());
        QVERIFY(!Botao(tela, "btPausa")->isEnabled());
        QVERIFY(!Botao(tela, "btAnterior")->isEnabled());
        QVERIFY(Botao(tela, "btProxima")->isEnabled());

        // Paused: the corners are inside the area, one pixel beyond is not; the inactive area that
        // covers the frame selects nothing.
        for (const QPoint& canto : {QPoint(10, 10), QPoint(100, 10), QPoint(10, 60), QPoint(100, 60)}) {
            // Each corner of (10,10)-(100,60) is inside and shows the hand.
            Move(tela, canto.x(), canto.y());
            QCOMPARE(QString::fromStdString(tela->LinkSelecionado().Tipo), QStringLiteral("LINK"));
            QVERIFY(Mao(tela));
        }
        // (300,250) lies only in the inactive full-frame area, which must select nothing.
        for (const QPoint& fora : {QPoint(9, 10), QPoint(101, 60), QPoint(100, 61), QPoint(300, 250)}) {
            Move(tela, fora.x(), fora.y());
            QVERIFY(!tela->LinkSelecionado().Ativa());
            QVERIFY(!Mao(tela));
        }
        // Exactly one address is expected, the one from IMAGEM1.
        QTest::mouseClick(tela->Animacao(), Qt::LeftButton, {}, QPoint(100, 60));
        QCOMPARE(abertos, QStringList{QStringLiteral("https://www.demonstracao.example/")});

        // Two groups in one area: the catalogue opens and finds the products of either.
        QTest::mouseClick(tela->Animacao(), Qt::LeftButton, {}, QPoint(200, 150));
        // The catalogue was opened through the factory registered above and is found by its class
        // name.
        auto* catalogo = qobject_cast<TfrmConsultaProdutos*>(principal.TelaAberta("TfrmConsultaProdutos"));
        QVERIFY(catalogo);
        QVERIFY(catalogo->isVisible());
        // 4 = three FREIOS + one EMBREAGEM. QTRY waits until the label shows the result of the
        // search.
        QTRY_COMPARE(catalogo->findChild<QLabel*>(QStringLiteral("lbProdutosEncontrados"))->text(),
                     QStringLiteral("4 produtos encontrados."));
        // No message boxes were raised while the catalogue opened.
        QVERIFY(leitor.mensagens.isEmpty());

        // Closing the catalogue brings the advertising back; the buttons step through the frames.
        catalogo->Fecha();
        QTRY_VERIFY(tela->isVisible());
        // Stepping onto the last frame disables Proxima and enables Anterior.
        QTest::mouseClick(Botao(tela, "btProxima"), Qt::LeftButton);
        QCOMPARE(tela->QuadroAtual(), 1);
        QVERIFY(!Botao(tela, "btProxima")->isEnabled());
        QVERIFY(Botao(tela, "btAnterior")->isEnabled());
        Move(tela, 1, 1); // (0, 0) would be taken for "no position": the centre
        // (1,1) falls in frame 1's (0,0)-(50,50) area.
        QCOMPARE(QString::fromStdString(tela->LinkSelecionado().Valor), QStringLiteral("P005"));
        // While paused, the Left key steps back one frame, like btAnterior.
        QTest::keyClick(tela, Qt::Key_Left);
        QCOMPARE(tela->QuadroAtual(), 0);
        // Continuing disables the step buttons again.
        QTest::mouseClick(Botao(tela, "btContinua"), Qt::LeftButton);
        QVERIFY(tela->Rodando());
        QVERIFY(!Botao(tela, "btAnterior")->isEnabled());

        // A reload after a refresh takes the new set of frames.
        QFile::remove(QString::fromStdString(m_sessao.PastaImagens) + "fundo_principal1.jpg");
        // The reload picks up the removed file: one frame is left and the slideshow keeps running.
        tela->CarregaImagem();
        QCOMPARE(tela->NomesQuadros().size(), std::size_t(1));
        QVERIFY(tela->Rodando());
    }
};

// The .moc include is needed because the Q_OBJECT class is defined in this .cpp.
SISREP_TESTE_TELA_MAIN(PropagandaUiTest)
#include "PropagandaUiTest.moc"
