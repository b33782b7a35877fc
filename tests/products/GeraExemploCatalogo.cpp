// Sample price lists and photo catalogues of a generated catalogue, for docs/img (not a test):
//   catalogo-exemplo PASTA [TELA.png]
// writes lista-precos.pdf, lista-descricao.pdf, catalogo-4x5.pdf and catalogo-5x7.pdf into PASTA and,
// with TELA.png, a picture of the catalogue screen after a search.

#include "common/SessaoSistema.h"
#include "database/Conexao.h"
#include "products/ListaProdutos.h"
#include "products/ui/RelatoriosListaProdutos.h"
#include "products/ui/untConsultaProdutos.h"
#include "reports/ExportacaoRelatorio.h"
#include "support/BancoAtual.h"
#include "support/GeradorProdutos.h"
#include "support/PastaTemporaria.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPainter>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include <iostream>

using namespace sisrep;

namespace {

// A plain drawing of a part, coloured by the product, so the cards show pictures.
void DesenhaPeca(const QString& arquivo, int semente) {
    QImage imagem(320, 240, QImage::Format_RGB32);
    imagem.fill(Qt::white);
    QPainter p(&imagem);
    p.setRenderHint(QPainter::Antialiasing);
    // The hue steps by 47 degrees per product modulo 360, so neighbouring products get distinct
    // colours; semente 8 gives 376 % 360 = 16.
    const QColor cor = QColor::fromHsv((semente * 47) % 360, 140, 170);
    p.setPen(QPen(cor.darker(160), 6));
    p.setBrush(cor);
    // semente % 3 picks the drawing: a ring, a rounded bar with a line, or a rectangle crossed by
    // bars.
    switch (semente % 3) {
    case 0:
        p.drawEllipse(QPointF(160, 120), 90, 90);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(160, 120), 35, 35);
        break;
    case 1:
        p.drawRoundedRect(QRectF(50, 60, 220, 120), 30, 30);
        p.drawLine(QPointF(80, 120), QPointF(240, 120));
        break;
    default:
        p.drawRect(QRectF(120, 30, 80, 180));
        for (int y = 50; y < 200; y += 25)
            p.drawLine(QPointF(110, y), QPointF(210, y));
        break;
    }
    // The painter is ended before saving, so all drawing is done on the image when it is written.
    p.end();
    imagem.save(arquivo, "JPG", 85);
}

} // namespace

int main(int argc, char** argv) {
    // The offscreen platform must be set before QApplication is built, so that the program runs
    // without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication aplicacao(argc, argv);
    if (argc < 2) {
        std::cerr << "uso: catalogo-exemplo PASTA [TELA.png]\n";
        return 2;
    }
    // The output path is made absolute and ends in "/", because the file names below are appended
    // to it directly.
    const QString saida = QDir(QString::fromLocal8Bit(argv[1])).absolutePath() + "/";
    QDir().mkpath(saida);

    test::PastaTemporaria pasta;
    Conexao conexao(test::CopiaBancoAtual(pasta.Pasta()));
    test::GeraCatalogo(conexao, {2000, 20261212});
    // Every product's picture name becomes its code plus .jpg, matching the files that DesenhaPeca
    // writes into PastaImagens.
    conexao.Executa("UPDATE TB_PRODUTO SET IMAGEM = CODIGO || '.jpg'");
    conexao.Executa("UPDATE TB_EMPRESA SET FONE = '(19) 3200-0000', DDG = '0800 700 1000', "
                    "EMAIL = 'vendas@demonstracao.com.br', SITE = 'www.demonstracao.com.br'");
    // The user table is replaced by a single user for SP.
    conexao.Executa("DELETE FROM TB_USUARIO; INSERT INTO TB_USUARIO (CODIGO, NOME, LOGIN, UF) "
                    "VALUES (31, 'MARIA DAS GRAÇAS', 'MARIA', 'SP')");

    TSessaoSistema sessao;
    sessao.PastaSistema = pasta.Pasta();
    sessao.PastaImagens = pasta.Pasta() + "Imagens/";
    sessao.PastaPdf = pasta.Pasta() + "PDF/";
    sessao.EnderecoEmpresa = "Rua das Indústrias, 1500 Distrito Industrial - Campinas - SP - CEP 13054-000";
    sessao.FoneEmpresa = "Fone: (19) 3200-0000 - DDG: 0800 700 1000 - E-mail: vendas@demonstracao.com.br - "
                         "Site: www.demonstracao.com.br";
    // The image folder must exist before the pictures are saved into it.
    QDir().mkpath(QString::fromStdString(sessao.PastaImagens));

    ConfiguracaoPrecos configuracao;
    configuracao.Empresa = ConsultaProdutos::LeDadosFiscaisEmpresa(conexao);
    ConsultaProdutos consulta(conexao, configuracao);
    consulta.Perfil().UF = "SP";
    FiltroProdutos filtro;
    filtro.Descricao = "PASTILHA";
    filtro.UF = "SP";
    // The same search is run that the screen later performs, products whose description matches
    // PASTILHA for SP, and it is capped at 40 lines.
    std::vector<LinhaProduto> linhas = consulta.Pesquisa(filtro).Linhas;
    if (linhas.size() > 40)
        linhas.resize(40);
    // Indexes 6, 13, 20, … get no picture file.
    for (std::size_t i = 0; i < linhas.size(); ++i)
        if (i % 7 != 6) // a few products without a picture print their card without one
            DesenhaPeca(QString::fromStdString(sessao.PastaImagens + linhas[i].CODIGO + ".jpg"),
                        static_cast<int>(i));

    ContextoListaProdutos contexto;
    contexto.titulo = QStringLiteral("Lista de Preços");
    contexto.rodape << QString::fromStdString(sessao.EnderecoEmpresa)
                    << QString::fromStdString(sessao.FoneEmpresa);
    contexto.pastaImagens = QString::fromStdString(sessao.PastaImagens);
    // A fixed date and time are printed, so the sample documents do not change between runs.
    contexto.dataHora = QDateTime(QDate(2026, 12, 12), QTime(14, 30, 0));
    GeraPdfRelatorio(RelListaDePrecoResumo(linhas, contexto), saida + "lista-precos.pdf");
    GeraPdfRelatorio(RelListaDePrecoDescricao(linhas, contexto), saida + "lista-descricao.pdf");

    const EmpresaCatalogo empresa = LeEmpresaCatalogo(conexao);
    contexto.titulo = QStringLiteral("Pastilhas de Freio");
    // The same options serve both catalogues; only the model changes before the second one.
    OpcoesCatalogoFotos opcoes{TModeloLista::tml4C5L, true, QString::fromStdString(empresa.RAZAO),
                               QString::fromStdString(LinhaContatoCatalogo("", empresa))};
    GeraPdfRelatorio(RelProdutosFotos(linhas, contexto, opcoes), saida + "catalogo-4x5.pdf");
    opcoes.modelo = TModeloLista::tml5C7L;
    GeraPdfRelatorio(RelProdutosFotos(linhas, contexto, opcoes), saida + "catalogo-5x7.pdf");

    // The screen picture is taken only when a second argument is given.
    if (argc > 2) {
        TfrmConsultaProdutos tela(conexao, sessao);
        tela.resize(1280, 760);
        tela.show();
        if (!QTest::qWaitForWindowExposed(&tela))
            return 1;
        QTest::keyClicks(tela.findChild<QLineEdit*>("edDescricao"), QStringLiteral("PASTILHA"));
        tela.Pesquisa();
        // The search must finish within 30 seconds; otherwise the program exits with 1 and takes
        // no picture.
        if (!QTest::qWaitFor([&tela] { return !tela.Pesquisando(); }, 30000))
            return 1;
        // The spy is created before the key press, so a SimilaresCarregados emitted right after
        // the Down key is still caught.
        QSignalSpy similares(&tela, &TfrmConsultaProdutos::SimilaresCarregados);
        QTest::keyClick(tela.GradeProdutos(), Qt::Key_Down);
        // The wait's result is ignored, so after 30 seconds the picture is taken even if the
        // similar products never loaded.
        similares.wait(30000);
        // Pending events run for 100 ms, so the grid and panels are repainted before the window is
        // grabbed.
        QTest::qWait(100);
        tela.grab().save(QString::fromLocal8Bit(argv[2]));
    }
    std::cout << linhas.size() << " produtos nas listas de " << saida.toStdString() << "\n";
    return 0;
}
