/*
 * Draws every demo picture with Qt's painter into in-memory images, encodes them as JPEG and packs
 * them with libzip into the folder the caller names. GeraImagensDemo reads up to `produtos`
 * products that have a picture name and writes the advertising package first, built by Propaganda.
 * It then splits the products into packages of `porPacote` and, inside one transaction, replaces
 * the rows of IMAGENS with one row per package written. The frames' clickable areas come from the
 * store through Distintos, and each frame's areas are written beside it as a links file.
 */
#include "ImagensDemo.h"

#include "common/Erro.h"
#include "common/Relogio.h"
#include "database/Conexao.h"

#include <QBuffer>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <fmt/format.h>
#include <zip.h>

#include <filesystem>
#include <functional>
#include <vector>

namespace sisrep::servidor {

namespace {

// One entry of a package: its name inside the zip and its encoded bytes, which must stay alive
// until the zip is closed because GravaZip hands them to libzip without giving it ownership.
struct ItemPacote {
    std::string nome;
    QByteArray dados;
};

// The four columns read per product, in query order: code, picture file name, description and
// group.
struct ProdutoDemo {
    std::string codigo;
    std::string imagem;
    std::string descricao;
    std::string grupo;
};

/// A clickable area drawn on a slideshow frame and written to its links file.
struct AreaDemo {
    QRect retangulo;
    std::string tipo;
    std::string valor;
    QString legenda;
};

QByteArray Jpeg(const QImage& imagem) {
    QByteArray dados;
    QBuffer saida(&dados);
    saida.open(QIODevice::WriteOnly);
    imagem.save(&saida, "JPG", 82);
    return dados;
}

// Creates or truncates the zip and adds every item under its UTF-8 name. libzip reads the
// registered buffers only during zip_close, so `itens` must outlive this call, and it does because
// the close happens here. Each failure discards the archive instead of writing it, then throws.
void GravaZip(const std::string& caminho, const std::vector<ItemPacote>& itens) {
    int codigo = 0;
    zip_t* zip = zip_open(caminho.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &codigo);
    if (!zip)
        throw ErroSisrep("Não foi possível criar o pacote " + caminho + ".");
    for (const auto& item : itens) {
        zip_source_t* fonte = zip_source_buffer(zip, item.dados.constData(), item.dados.size(), 0);
        // A null source skips zip_file_add and takes the same failure path with index -1.
        const zip_int64_t indice = fonte ? zip_file_add(zip, item.nome.c_str(), fonte, ZIP_FL_ENC_UTF_8) : -1;
        if (indice < 0) {
            zip_source_free(fonte);
            zip_discard(zip);
            throw ErroSisrep("Não foi possível montar o pacote " + caminho + ".");
        }
        // Pictures are compressed already.
        if (item.nome.ends_with(".jpg"))
            zip_set_file_compression(zip, static_cast<zip_uint64_t>(indice), ZIP_CM_STORE, 0);
    }
    // On failure the archive is still open, so its error text is copied before zip_discard
    // releases it.
    if (zip_close(zip) != 0) {
        const std::string erro = zip_strerror(zip);
        zip_discard(zip);
        throw ErroSisrep("Não foi possível gravar o pacote " + caminho + ".", erro);
    }
}

// The hue is the hash of the text modulo 360, so within a run the same group always gets the same
// colour. std::hash is implementation-defined, so the colours can differ between standard
// libraries.
QColor CorDe(const std::string& texto, int saturacao, int valor) {
    return QColor::fromHsv(static_cast<int>(std::hash<std::string>{}(texto) % 360), saturacao, valor);
}

/// The shape that suggests the parts of a group: 0 disc, 1 cylinder, 2 block, 3 lamp.
int FormaDoGrupo(const std::string& grupo) {
    // The comparison is exact and case-sensitive against these UTF-8 names. Any other group,
    // including the empty one of the placeholder picture, falls through to the block.
    for (const char* disco : {"FREIOS", "TRANSMISSÃO", "DIREÇÃO"})
        if (grupo == disco)
            return 0;
    for (const char* cilindro : {"FILTROS", "ARREFECIMENTO", "MOTOR"})
        if (grupo == cilindro)
            return 1;
    for (const char* lampada : {"ELÉTRICA", "IGNIÇÃO", "ACESSÓRIOS"})
        if (grupo == lampada)
            return 3;
    return 2;
}

/// A product's picture: the part drawn as a simple shape in the colour of its group, with its code.
QImage FotoProduto(const ProdutoDemo& produto, int variante) {
    QImage imagem(320, 240, QImage::Format_RGB32);
    imagem.fill(Qt::white);
    QPainter pintor(&imagem);
    pintor.setRenderHint(QPainter::Antialiasing);
    const QColor cor = CorDe(produto.grupo, 160, 200);
    QLinearGradient fundo(0, 0, 0, 240);
    fundo.setColorAt(0, QColor(250, 250, 252));
    fundo.setColorAt(1, QColor(225, 229, 236));
    pintor.fillRect(imagem.rect(), fundo);
    pintor.setPen(QPen(cor.darker(160), 3));
    // Variant 0 is the main picture. Any later variant is lighter and also gets the dashed frame
    // below, so a product's second picture looks different.
    pintor.setBrush(variante == 0 ? cor : cor.lighter(130));
    const int forma = FormaDoGrupo(produto.grupo);
    // Every shape is placed in this 160x130 box, centred at (160,100); the disc's radius of 65 is
    // half its height.
    const QRectF area(80, 35, 160, 130);
    switch (forma) {
    case 0: // disc
        pintor.drawEllipse(area.center(), 65, 65);
        pintor.setBrush(QColor(250, 250, 252));
        pintor.drawEllipse(area.center(), 18, 18);
        break;
    case 1: // cylinder
        pintor.drawRoundedRect(QRectF(105, 40, 110, 120), 20, 20);
        for (int y = 60; y < 150; y += 14)
            pintor.drawLine(112, y, 208, y);
        break;
    case 2: { // block with bolts
        QPainterPath bloco;
        bloco.addRoundedRect(area.adjusted(0, 20, 0, -20), 12, 12);
        pintor.drawPath(bloco);
        pintor.setBrush(cor.darker(140));
        for (int x : {100, 220})
            pintor.drawEllipse(QPointF(x, area.center().y()), 9, 9);
        break;
    }
    default: // lamp
        pintor.drawEllipse(QRectF(115, 35, 90, 90));
        pintor.drawRect(QRectF(140, 122, 40, 38));
        break;
    }
    if (variante > 0) {
        pintor.setPen(QPen(cor.darker(200), 2, Qt::DashLine));
        pintor.setBrush(Qt::NoBrush);
        pintor.drawRect(area.adjusted(-10, -10, 10, 10));
    }
    pintor.setPen(QColor(40, 44, 52));
    QFont fonte = pintor.font();
    fonte.setPixelSize(18);
    fonte.setBold(true);
    pintor.setFont(fonte);
    // The code is drawn on one bold 18-pixel line under the shape. The description is elided to
    // the 300-pixel box it is drawn in, so a long name never overflows.
    pintor.drawText(QRect(0, 172, 320, 26), Qt::AlignCenter, QString::fromStdString(produto.codigo));
    fonte.setPixelSize(12);
    fonte.setBold(false);
    pintor.setFont(fonte);
    const QString descricao =
        pintor.fontMetrics().elidedText(QString::fromStdString(produto.descricao), Qt::ElideRight, 300);
    pintor.drawText(QRect(10, 200, 300, 30), Qt::AlignCenter, descricao);
    return imagem;
}

// Builds a 960x600 frame with a diagonal gradient from a darker shade to `cor`, a white title and
// subtitle, and each area as a translucent rounded box with its caption wrapped inside. Links
// writes the same rectangles, so the drawn boxes match the clickable ones.
QImage Quadro(const QString& titulo, const QString& subtitulo, const QColor& cor,
              const std::vector<AreaDemo>& areas) {
    QImage imagem(960, 600, QImage::Format_RGB32);
    QPainter pintor(&imagem);
    pintor.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fundo(0, 0, 960, 600);
    fundo.setColorAt(0, cor.darker(170));
    fundo.setColorAt(1, cor);
    pintor.fillRect(imagem.rect(), fundo);
    pintor.setPen(Qt::white);
    QFont fonte = pintor.font();
    fonte.setPixelSize(44);
    fonte.setBold(true);
    pintor.setFont(fonte);
    pintor.drawText(QRect(40, 40, 880, 60), Qt::AlignLeft | Qt::AlignVCenter, titulo);
    fonte.setPixelSize(20);
    fonte.setBold(false);
    pintor.setFont(fonte);
    pintor.drawText(QRect(40, 105, 880, 30), Qt::AlignLeft | Qt::AlignVCenter, subtitulo);
    for (const AreaDemo& area : areas) {
        pintor.setPen(QPen(QColor(255, 255, 255, 220), 2));
        pintor.setBrush(QColor(255, 255, 255, 45));
        pintor.drawRoundedRect(area.retangulo, 14, 14);
        fonte.setPixelSize(22);
        fonte.setBold(true);
        pintor.setFont(fonte);
        pintor.drawText(area.retangulo.adjusted(16, 10, -16, -10), Qt::AlignCenter | Qt::TextWordWrap,
                        area.legenda);
    }
    return imagem;
}

// Writes one section per area, numbered from 1 in vector order, with CRLF line ends.
// QRect::right() and bottom() are inclusive, so QRect(40, 180, 420, 160) gives ESQUERDAX=40,
// ESQUERDAY=180, DIREITAX=459 and DIREITAY=339.
QByteArray Links(const std::vector<AreaDemo>& areas) {
    std::string texto;
    for (std::size_t i = 0; i < areas.size(); ++i) {
        const QRect& r = areas[i].retangulo;
        texto +=
            fmt::format("[IMAGEM{}]\r\nTIPO={}\r\nVALOR={}\r\nESQUERDAX={}\r\nESQUERDAY={}\r\nDIREITAX={}\r\n"
                        "DIREITAY={}\r\n",
                        i + 1, areas[i].tipo, areas[i].valor, r.left(), r.top(), r.right(), r.bottom());
    }
    return QByteArray::fromStdString(texto);
}

// The font's pixel size is half the height, for example 18 for the 36-pixel footer.
QImage Faixa(int largura, int altura, const QString& texto, const QColor& inicio, const QColor& fim) {
    QImage imagem(largura, altura, QImage::Format_RGB32);
    QPainter pintor(&imagem);
    QLinearGradient fundo(0, 0, largura, 0);
    fundo.setColorAt(0, inicio);
    fundo.setColorAt(1, fim);
    pintor.fillRect(imagem.rect(), fundo);
    pintor.setPen(Qt::white);
    QFont fonte = pintor.font();
    fonte.setPixelSize(altura / 2);
    fonte.setBold(true);
    pintor.setFont(fonte);
    pintor.drawText(imagem.rect().adjusted(12, 0, -12, 0), Qt::AlignCenter, texto);
    return imagem;
}

// Returns up to `quantos` values, the most frequent first and by value on equal counts. The column
// name is pasted into the SQL text, so only column names written in the code belong here.
std::vector<std::string> Distintos(Conexao& banco, const char* coluna, int quantos) {
    std::vector<std::string> valores;
    auto consulta = banco.Prepara(fmt::format(
        "SELECT {0} FROM PRODUTOS WHERE {0} IS NOT NULL GROUP BY {0} ORDER BY COUNT(*) DESC, {0} LIMIT {1}",
        coluna, quantos));
    while (consulta.Proxima())
        valores.push_back(consulta.TextoColuna(0));
    return valores;
}

std::vector<ItemPacote> Propaganda(Conexao& banco, const std::vector<ProdutoDemo>& produtos) {
    // Fewer than two groups or suppliers can come back; valorDe turns a missing entry into an
    // empty string, so the captions and VALOR fields still build.
    const auto grupos = Distintos(banco, "GRU_DESGRU", 2);
    const auto fornecedores = Distintos(banco, "FR_FANTASIA", 2);
    const auto valorDe = [](const std::vector<std::string>& lista, std::size_t i) {
        return i < lista.size() ? lista[i] : std::string();
    };
    const std::string produtoA = produtos.size() > 0 ? produtos[0].codigo : "100001";
    const std::string produtoB = produtos.size() > 1 ? produtos[1].codigo : "100002";
    const std::string site = "https://www.demonstracao.example/ofertas";

    const std::vector<AreaDemo> ofertas{
        {QRect(40, 180, 420, 160), "PRODUTO", produtoA + "," + produtoB,
         QString::fromStdString("Peças " + produtoA + " e " + produtoB + " em oferta")},
        {QRect(500, 180, 420, 160), "GRUPO", valorDe(grupos, 0) + "," + valorDe(grupos, 1),
         QString::fromStdString("Linha completa: " + valorDe(grupos, 0) + " e " + valorDe(grupos, 1))},
        {QRect(40, 380, 880, 160), "LINK", site,
         QStringLiteral("Todas as ofertas no site da distribuidora")}};
    const std::vector<AreaDemo> marcas{{QRect(40, 200, 420, 300), "FORNECEDOR", valorDe(fornecedores, 0),
                                        QString::fromStdString("Produtos " + valorDe(fornecedores, 0))},
                                       {QRect(500, 200, 420, 300), "FORNECEDOR", valorDe(fornecedores, 1),
                                        QString::fromStdString("Produtos " + valorDe(fornecedores, 1))}};
    const std::vector<AreaDemo> lancamentos{
        {QRect(40, 200, 880, 140), "PRODUTO", produtoB, QString::fromStdString("Lançamento: " + produtoB)},
        {QRect(40, 380, 880, 140), "LINK", "https://www.demonstracao.example/",
         QStringLiteral("Conheça a distribuidora")}};

    // The names pair each frame with its links file by suffix: fundo_principal.jpg goes with
    // links.ini, and the 1 and 2 frames with links1.ini and links2.ini. The vector's order is the
    // order inside the zip.
    std::vector<ItemPacote> itens;
    itens.push_back(
        {"fundo_principal.jpg", Jpeg(Quadro(QStringLiteral("Ofertas da semana"),
                                            QStringLiteral("Clique numa oferta para ver as peças"),
                                            QColor(20, 110, 170), ofertas))});
    itens.push_back({"links.ini", Links(ofertas)});
    itens.push_back({"fundo_principal1.jpg",
                     Jpeg(Quadro(QStringLiteral("Marcas parceiras"), QStringLiteral("Qualidade de fábrica"),
                                 QColor(150, 60, 40), marcas))});
    itens.push_back({"links1.ini", Links(marcas)});
    itens.push_back({"fundo_principal2.jpg",
                     Jpeg(Quadro(QStringLiteral("Lançamentos"), QStringLiteral("Novidades do catálogo"),
                                 QColor(40, 120, 70), lancamentos))});
    itens.push_back({"links2.ini", Links(lancamentos)});
    itens.push_back({"rodape_principal.jpg",
                     Jpeg(Faixa(1200, 36, QStringLiteral("DISTRIBUIDORA DEMONSTRAÇÃO DE AUTOPEÇAS"),
                                QColor(120, 20, 20), QColor(200, 60, 40)))});
    itens.push_back({"copyright.jpg", Jpeg(Faixa(200, 28, QStringLiteral("Tavrix Technology"),
                                                 QColor(30, 30, 30), QColor(90, 90, 90)))});
    // This is the picture for products without one. It is the product drawing with an empty group,
    // so it gets the block shape, drawn as variant 1 with the dashed frame.
    itens.push_back(
        {"fundo_produto.jpg", Jpeg(FotoProduto({"SEM IMAGEM", "", "Imagem não disponível", ""}, 1))});
    return itens;
}

} // namespace

ResumoImagensDemo GeraImagensDemo(Conexao& banco, const std::string& pasta, int produtos, int porPacote) {
    std::error_code erro;
    std::filesystem::create_directories(pasta, erro);
    if (erro)
        throw ErroSisrep("Não foi possível criar a pasta " + pasta + ".", erro.message());
    std::vector<ProdutoDemo> lista;
    {
        // Only products with a picture name are read, in code order. `produtos` is bound as the
        // LIMIT, and in SQLite a negative limit means no limit.
        auto consulta = banco.Prepara("SELECT PR_CODPRO, PR_NOME_IMAGEM, PR_DESCRI2, GRU_DESGRU FROM "
                                      "PRODUTOS WHERE PR_NOME_IMAGEM IS NOT NULL "
                                      "ORDER BY PR_CODPRO LIMIT ?");
        consulta.Inteiro(1, produtos);
        while (consulta.Proxima())
            lista.push_back({consulta.TextoColuna(0), consulta.TextoColuna(1), consulta.TextoColuna(2),
                             consulta.TextoColuna(3)});
    }
    const std::filesystem::path base(pasta);
    // The advertising package is written before the transaction opens and before IMAGENS is
    // touched, so it stays on disk even if a later step throws.
    GravaZip((base / kPacotePropaganda).string(), Propaganda(banco, lista));

    ResumoImagensDemo resumo;
    Transacao transacao(banco);
    // IMAGENS is rebuilt: every row is deleted, and each package written below gets one row, all
    // with the single timestamp taken here.
    banco.Executa("DELETE FROM IMAGENS");
    auto insere = banco.Prepara("INSERT INTO IMAGENS (NOME_ARQUIVO, ALTERACAO) VALUES (?, ?)");
    const std::string agora = Agora().Iso();
    // A porPacote of zero or less becomes 1, so the loop always advances. For example, 300
    // products at 20 per package give 15 packages, named imagens_demo_001.zip to
    // imagens_demo_015.zip.
    const std::size_t tamanho = static_cast<std::size_t>(std::max(1, porPacote));
    for (std::size_t inicio = 0; inicio < lista.size(); inicio += tamanho) {
        std::vector<ItemPacote> itens;
        for (std::size_t i = inicio; i < std::min(lista.size(), inicio + tamanho); ++i) {
            const ProdutoDemo& produto = lista[i];
            itens.push_back({produto.imagem, Jpeg(FotoProduto(produto, 0))});
            ++resumo.imagens;
            // Every seventh product has a second picture, for the catalogue's "next picture".
            if (i % 7 == 0) {
                // The second name puts " (1)" before the last dot, so "X.jpg" becomes "X (1).jpg".
                // The choice uses the position in the list, not the code: for 300 products,
                // positions 0, 7, …, 294 add 43 pictures, 343 in all.
                const auto ponto = produto.imagem.rfind('.');
                itens.push_back({produto.imagem.substr(0, ponto) + " (1)" + produto.imagem.substr(ponto),
                                 Jpeg(FotoProduto(produto, 1))});
                ++resumo.imagens;
            }
        }
        const std::string nome = fmt::format("imagens_demo_{:03}.zip", inicio / tamanho + 1);
        GravaZip((base / nome).string(), itens);
        // A package's row is inserted only after its zip was written.
        insere.Texto(1, nome).Texto(2, agora).Executa();
        ++resumo.pacotes;
    }
    transacao.Confirma();
    return resumo;
}

} // namespace sisrep::servidor
