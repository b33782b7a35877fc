// A sample promotion flyer and its price list from a generated catalogue, for docs/img (not a test):
//   folder-exemplo PASTA [TELA.png]
// writes folder.pdf (with a background and a picture per card) and lista-promocao.pdf into PASTA and,
// with TELA.png, a picture of the assembly window with the promotion.

#include "common/SessaoSistema.h"
#include "database/Conexao.h"
#include "products/ItensPromocao.h"
#include "products/ListaProdutos.h"
#include "products/Promocoes.h"
#include "products/ui/RelatoriosPromocao.h"
#include "products/ui/untMontagemPromocoes.h"
#include "reports/ExportacaoRelatorio.h"
#include "support/BancoAtual.h"
#include "support/GeradorProdutos.h"
#include "support/PastaTemporaria.h"

#include <QApplication>
#include <QDir>
#include <QLinearGradient>
#include <QPainter>
#include <QTableView>
#include <QTest>

#include <iostream>

using namespace sisrep;

namespace {

// A plain drawing of a part, coloured by the product.
QImage Peca(int semente) {
    // Draws a 320 by 240 picture of a part on white, so each product card has an image to show.
    // The hue is (semente × 47) mod 360, which keeps neighbouring seeds apart: seed 0 gives hue 0,
    // seed 1 gives 47, seed 8 gives 376 mod 360 = 16. Saturation and value are fixed, and the
    // outline uses the same colour darkened.
    QImage imagem(320, 240, QImage::Format_RGB32);
    imagem.fill(Qt::white);
    QPainter p(&imagem);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor cor = QColor::fromHsv((semente * 47) % 360, 140, 170);
    p.setPen(QPen(cor.darker(160), 6));
    p.setBrush(cor);
    // Odd seeds draw a ring, a filled circle of radius 90 with a white hole of radius 35. Even
    // seeds draw a rounded rectangle. Consecutive products therefore alternate in shape as well as
    // in colour.
    if (semente % 2) {
        p.drawEllipse(QPointF(160, 120), 90, 90);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(160, 120), 35, 35);
    } else {
        p.drawRoundedRect(QRectF(50, 60, 220, 120), 30, 30);
    }
    return imagem;
}

// A background with its own heading in the strip the template leaves free.
QImage Fundo() {
    // Fills the whole page with a vertical gradient from red at the top to yellow at the bottom,
    // then writes two centred white lines of text near the top.
    QImage fundo(1240, 1754, QImage::Format_RGB32);
    QPainter p(&fundo);
    QLinearGradient cor(0, 0, 0, 1754);
    cor.setColorAt(0, QColor(190, 20, 30));
    cor.setColorAt(1, QColor(250, 190, 60));
    p.fillRect(fundo.rect(), cor);
    p.setPen(Qt::white);
    p.setFont(QFont(QStringLiteral("DejaVu Sans"), 70, QFont::Bold));
    p.drawText(QRect(0, 80, 1240, 180), Qt::AlignCenter, QStringLiteral("OFERTAS DE MARÇO"));
    p.setFont(QFont(QStringLiteral("DejaVu Sans"), 28));
    p.drawText(QRect(0, 250, 1240, 80), Qt::AlignCenter,
               QStringLiteral("Freios e embreagens com preço especial"));
    return fundo;
}

} // namespace

int main(int argc, char** argv) {
    // Set before the QApplication is built, so the offscreen platform is the one loaded and the
    // program runs without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication aplicacao(argc, argv);
    // Exits with 2, and before touching any database, when no output folder is given.
    if (argc < 2) {
        std::cerr << "uso: folder-exemplo PASTA [TELA.png]\n";
        return 2;
    }
    // Absolute path with a trailing slash, so the output file names can be appended to it
    // directly. mkpath creates any missing levels.
    const QString saida = QDir(QString::fromLocal8Bit(argv[1])).absolutePath() + "/";
    QDir().mkpath(saida);

    test::PastaTemporaria pasta;
    Conexao conexao(test::CopiaBancoAtual(pasta.Pasta()));
    test::GeraCatalogo(conexao, {40, 20280229});
    // Names every product's image after its code, which is exactly the file the loop below writes.
    // It also marks every product as released and in stock.
    conexao.Executa("UPDATE TB_PRODUTO SET IMAGEM = CODIGO || '.jpg', LIBERADO = 'S', ESTOQUE = 10");
    std::vector<std::string> codigos;
    // Only the first twelve codes in code order get a picture, and these same twelve are the ones
    // put into the promotion.
    Comando c = conexao.Prepara("SELECT CODIGO FROM TB_PRODUTO ORDER BY CODIGO LIMIT 12");
    while (c.Proxima())
        codigos.push_back(c.TextoColuna(0));
    const QString imagens = QString::fromStdString(pasta.Pasta());
    // The position in the list is the seed, so the cards alternate ring and rectangle. Each
    // picture is saved as a JPEG at quality 85.
    for (std::size_t i = 0; i < codigos.size(); ++i)
        Peca(static_cast<int>(i)).save(imagens + QString::fromStdString(codigos[i]) + ".jpg", "JPG", 85);
    const std::int64_t id = CriaPromocao(conexao, "OFERTAS DE MARÇO");
    AdicionaProdutosPromocao(conexao, id, codigos);
    // Reads the promotion's items for the state "SP" with a default price configuration. Both PDFs
    // below are built from this one list.
    const std::vector<ItemPromocao> itens = LeItensPromocao(conexao, id, "SP", ConfiguracaoPrecos{});

    // Only the two PDF reports are guarded. Any std::exception from them is printed and ends the
    // program with 1, before the screenshot step.
    try {
        ContextoFolderPromocao folder;
        folder.fundo = Fundo();
        // The folder where the pictures were just saved, so each card finds its code.jpg.
        folder.pastaImagens = imagens;
        folder.titulo = QStringLiteral("OFERTAS DE MARÇO");
        GeraPdfRelatorio(RelFolderPromocao(itens, folder), saida + "folder.pdf");

        const EmpresaCatalogo empresa = LeEmpresaCatalogo(conexao);
        ContextoListaPromocao lista;
        lista.titulo = QStringLiteral("OFERTAS DE MARÇO");
        lista.razao = QString::fromStdString(empresa.RAZAO);
        lista.linhaContato = QStringLiteral("Maria das Graças - (19) 99999-0000");
        lista.pastaImagens = imagens;
        GeraPdfRelatorio(RelListaPromocao(itens, lista), saida + "lista-promocao.pdf");
    } catch (const std::exception& erro) {
        std::cerr << erro.what() << "\n";
        return 1;
    }
    // The screenshot is taken only when a second argument names the PNG file.
    if (argc > 2) {
        // Adds two more promotions so the grid shows three rows. Index 2 below selects the third
        // row.
        conexao.Executa("INSERT INTO TB_PROMOCAO (DESCRICAO) VALUES ('QUEIMA DE ESTOQUE'), ('LANÇAMENTOS')");
        TSessaoSistema sessao;
        sessao.PastaSistema = pasta.Pasta();
        sessao.PastaImagens = pasta.Pasta();
        TfrmMontagemPromocoes tela(conexao, sessao);
        tela.resize(1280, 700);
        tela.show();
        // Gives up with 1 if the window is never exposed, since grabbing it then would not show
        // the promotion.
        if (!QTest::qWaitForWindowExposed(&tela))
            return 1;
        tela.dbgPromocao->setCurrentIndex(tela.dbgPromocao->model()->index(2, 0));
        // A short wait lets the change of selection load that promotion's items before the window
        // is grabbed.
        QTest::qWait(100);
        tela.grab().save(QString::fromLocal8Bit(argv[2]));
    }
    // Prints the path of the flyer on standard output.
    std::cout << saida.toStdString() << "folder.pdf\n";
    return 0;
}
