/*
 * Builds the two printed forms of a promotion. RelListaPromocao copies each item's product into a
 * catalogue row, sets its LiquidoST to its Liquido and maps the promotion context onto the photo
 * catalogue's context and options. It then hands them to RelProdutosFotos, and a header picture,
 * when given, replaces the page header and footer. The flyer path reads the template from the
 * program's resources, sets two of its variables and fills it with the items flattened into a
 * fixed set of named columns. The resources must be registered before the template file can be
 * opened.
 */
#include "products/ui/RelatoriosPromocao.h"

#include "common/Erro.h"
#include "products/ui/RelatoriosListaProdutos.h"
#include "reports/DesenhoRelatorio.h"
#include "reports/RelatorioFolder.h"

#include <QFile>
#include <QPen>

// The resources of a static library are linked in only when something names them.
static void CarregaRecursosPromocoes() {
    Q_INIT_RESOURCE(promocoes);
}

namespace sisrep {

namespace {

// Height of the picture header band in millimetres; the picture fills it less a 2 mm gap at its
// foot.
constexpr double kAlturaCabecalhoMm = 30;
// Footer height in millimetres: the rule at 1.2 mm and two 3.6 mm text lines starting 2.5 mm down
// end at 2.5 + 2 × 3.6 = 9.7 mm, inside the 11 mm band.
constexpr double kAlturaRodapeMm = 11;

QString Q(const std::string& texto) {
    return QString::fromStdString(texto);
}

// Every report text here uses this font at a possibly fractional point size, bold when asked, with
// hinting turned off.
QFont Fonte(double pontos, bool negrito = false) {
    QFont fonte(QStringLiteral("DejaVu Sans"));
    fonte.setPointSizeF(pontos);
    fonte.setBold(negrito);
    fonte.setHintingPreference(QFont::PreferNoHinting);
    return fonte;
}

// The footer that goes with a picture header: the company name and contact line centred, the page
// number at the right (the shared header that would show it gives way to the picture).
BandaPagina RodapeComPagina(const QString& razao, const QString& contato) {
    // The band is a height plus a drawing callback that gets the band's area, the page number and
    // the page total.
    return {
        kAlturaRodapeMm, [razao, contato](QPainter& p, const QRectF& area, int pagina, int total) {
            // Every length below is a multiple of this factor, the device size MmNoDispositivo
            // gives for 1 mm, so the layout keeps its millimetre sizes on whatever device the
            // painter draws on.
            const double mm = MmNoDispositivo(p, 1);
            // The pen and font set below are undone by the matching restore, so they do not carry
            // into the rest of the page.
            p.save();
            p.setPen(QPen(Qt::black, 0.2 * mm));
            p.drawLine(QPointF(area.left(), area.top() + 1.2 * mm),
                       QPointF(area.right(), area.top() + 1.2 * mm));
            p.setFont(Fonte(7));
            const double linha = 3.6 * mm;
            const QRectF primeira(area.left(), area.top() + 2.5 * mm, area.width(), linha);
            const QString numero = QStringLiteral("Página %1 de %2").arg(pagina).arg(total);
            const double largura = 30 * mm;
            // The name and contact lines are kept 30 mm away from each side, so the right-aligned
            // page number never overlaps them; an area 190 mm wide leaves 130 mm for the centred
            // text.
            const QRectF centro = primeira.adjusted(largura, 0, -largura, 0);
            // Text wider than the centre column is cut with an ellipsis at the right instead of
            // spilling under the page number.
            p.drawText(centro, Qt::AlignHCenter | Qt::AlignVCenter,
                       p.fontMetrics().elidedText(razao, Qt::ElideRight, static_cast<int>(centro.width())));
            p.drawText(primeira, Qt::AlignRight | Qt::AlignVCenter, numero);
            // The contact line sits one line (3.6 mm) below the company name, in the same centred
            // column.
            p.drawText(centro.translated(0, linha), Qt::AlignHCenter | Qt::AlignVCenter,
                       p.fontMetrics().elidedText(contato, Qt::ElideRight, static_cast<int>(centro.width())));
            p.restore();
        }};
}

} // namespace

// The card price comes from TextoPrecoPromocao, and the report's file name is fixed as "Promocao".
DefinicaoRelatorio RelListaPromocao(const std::vector<ItemPromocao>& itens,
                                    const ContextoListaPromocao& contexto) {
    // The window offers no customer: a promotion's price with taxes is its selling price.
    std::vector<LinhaProduto> linhas;
    linhas.reserve(itens.size());
    for (const ItemPromocao& item : itens) {
        linhas.push_back(item.Produto);
        // The card prints LiquidoST, so overwriting the copy makes each card show the promotion's
        // own Liquido.
        linhas.back().LiquidoST = item.Produto.Liquido;
    }
    // The footer lines and the print time of the list context stay at their defaults here.
    ContextoListaProdutos lista;
    lista.titulo = contexto.titulo;
    lista.logo = contexto.logo;
    lista.pastaImagens = contexto.pastaImagens;
    lista.extensaoImagem = contexto.extensaoImagem;
    OpcoesCatalogoFotos opcoes;
    opcoes.modelo = contexto.modelo;
    opcoes.imprimirPreco = contexto.imprimirPreco;
    opcoes.razao = contexto.razao;
    opcoes.linhaContato = contexto.linhaContato;
    DefinicaoRelatorio r = RelProdutosFotos(linhas, lista, opcoes, TextoPrecoPromocao);
    r.nomeArquivo = QStringLiteral("Promocao");
    // With no header picture, the header and footer that RelProdutosFotos set stay as they are;
    // with one, both are replaced together.
    if (!contexto.cabecalho.isNull()) {
        r.cabecalhoPagina = BandaPagina{
            kAlturaCabecalhoMm, [imagem = contexto.cabecalho](QPainter& p, const QRectF& area, int, int) {
                // The picture is fitted into the band less 2 mm at the bottom, leaving a gap
                // between it and the cards.
                DesenhaImagemAjustada(p, area.adjusted(0, 0, 0, -MmNoDispositivo(p, 2)), imagem);
            }};
        r.rodapePagina = RodapeComPagina(contexto.razao, contexto.linhaContato);
    }
    return r;
}

// The names and the values are matched by position: the 23 names here and the 23 values added per
// item must stay in the same order, so a new column goes into both lists at the same place.
DadosRelatorio DadosItensPromocao(const std::vector<ItemPromocao>& itens) {
    DadosRelatorio dados({QStringLiteral("IDITENS"),
                          QStringLiteral("IDPROMOCAO"),
                          QStringLiteral("CODIGO_PRODUTO"),
                          QStringLiteral("DESCRICAO_PRO"),
                          QStringLiteral("ESTOQUE"),
                          QStringLiteral("PRECO"),
                          QStringLiteral("PROMOCAO"),
                          QStringLiteral("LIBERADO"),
                          QStringLiteral("IMAGEM"),
                          QStringLiteral("DESCRICAO_BUSCA"),
                          QStringLiteral("DESCRICAO"),
                          QStringLiteral("FORNECEDOR"),
                          QStringLiteral("MONTADORA"),
                          QStringLiteral("ORIGINAL"),
                          QStringLiteral("GRUPO"),
                          QStringLiteral("EMBALAGEM"),
                          QStringLiteral("UNIDADE"),
                          QStringLiteral("CODPRODCLIN"),
                          QStringLiteral("Liquido"),
                          QStringLiteral("LiquidoTela"),
                          QStringLiteral("InfEstoque"),
                          QStringLiteral("IndiceFolder"),
                          QStringLiteral("IndiceGrupoMontadoraAplicacao")});
    for (const ItemPromocao& item : itens) {
        const LinhaProduto& p = item.Produto;
        // Most values come from the item's product, but the ids, LiquidoTela and the two index
        // columns come from the item itself; CODIGO_PRODUTO holds the product's CODIGO.
        dados.Adiciona({static_cast<qlonglong>(item.IDITENS),
                        static_cast<qlonglong>(item.IDPROMOCAO),
                        Q(p.CODIGO),
                        Q(p.DESCRICAO_PRO),
                        p.ESTOQUE,
                        p.PRECO,
                        p.PROMOCAO,
                        Q(p.LIBERADO),
                        Q(p.IMAGEM),
                        Q(p.DESCRICAO_BUSCA),
                        Q(p.DESCRICAO),
                        Q(p.FORNECEDOR),
                        Q(p.MONTADORA),
                        Q(p.ORIGINAL),
                        Q(p.GRUPO),
                        p.EMBALAGEM,
                        Q(p.UNIDADE),
                        Q(p.CODPRODCLIN),
                        p.Liquido,
                        Q(item.LiquidoTela),
                        Q(p.InfEstoque),
                        Q(item.IndiceFolder),
                        Q(item.IndiceGrupoMontadoraAplicacao)});
    }
    return dados;
}

// Each call registers the resources and parses the template again, so every caller gets its own
// model; a missing resource throws ErroSisrep.
ModeloFolder ModeloFolderPadrao() {
    CarregaRecursosPromocoes();
    QFile arquivo(QStringLiteral(":/folder/RC_FOLDERPADRAO"));
    if (!arquivo.open(QIODevice::ReadOnly))
        throw ErroSisrep("O modelo do folder não está no programa (RC_FOLDERPADRAO).");
    return LeModeloFolder(arquivo.readAll());
}

DefinicaoRelatorio RelFolderPromocao(const std::vector<ItemPromocao>& itens,
                                     const ContextoFolderPromocao& contexto) {
    ModeloFolder modelo = ModeloFolderPadrao();
    // The variable values carry their own single quotes; UsaOriginal is always 'S' and only
    // VerPreco follows the context.
    modelo.DefineVariavel("UsaOriginal", "'S'");
    modelo.DefineVariavel("VerPreco", contexto.verPreco ? "'S'" : "'N'");
    ContextoFolder folder;
    folder.fundo = contexto.fundo;
    folder.pastaImagens = contexto.pastaImagens;
    folder.extensaoImagem = contexto.extensaoImagem;
    folder.titulo = contexto.titulo;
    // The flyer's data keeps the items in the order given.
    return DefinicaoFolder(modelo, DadosItensPromocao(itens), folder);
}

} // namespace sisrep
