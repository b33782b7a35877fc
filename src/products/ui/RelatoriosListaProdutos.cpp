/*
 * Builds report definitions for printing a product list: two shaded price tables and a photo
 * catalogue drawn as cards. Each report starts from Base, which copies the context's title, logo,
 * footer and time, fixes A4 portrait and loads the rows through DadosLista into named fields. The
 * columns then refer to those field names, and the photo report's card painter reads the same
 * fields from each record.
 */
#include "products/ui/RelatoriosListaProdutos.h"

#include "common/ImagensProduto.h"
#include "products/ListaProdutos.h"
#include "reports/DesenhoRelatorio.h"

#include <QImageReader>

#include <algorithm>

namespace sisrep {

namespace {

QString Q(const std::string& texto) {
    return QString::fromStdString(texto);
}

DadosRelatorio DadosLista(const std::vector<LinhaProduto>& linhas) {
    // These names are the keys the columns and the card painter look up, and each value list given
    // to Adiciona must follow this order.
    DadosRelatorio dados({QStringLiteral("ORIGINAL"), QStringLiteral("CODPRODCLIN"),
                          QStringLiteral("LiquidoST"), QStringLiteral("PAGINA"), QStringLiteral("DESCRICAO"),
                          QStringLiteral("APLICACAO"), QStringLiteral("DESCRICAO_PRO"),
                          QStringLiteral("IMAGEM")});
    for (const LinhaProduto& l : linhas)
        dados.Adiciona({Q(l.ORIGINAL), Q(l.CODPRODCLIN), l.LiquidoST, Q(l.PAGINA), Q(l.DESCRICAO),
                        Q(l.APLICACAO), Q(l.DESCRICAO + " " + l.APLICACAO), Q(l.IMAGEM)});
    return dados;
}

DefinicaoRelatorio Base(const std::vector<LinhaProduto>& linhas, const ContextoListaProdutos& contexto) {
    DefinicaoRelatorio r;
    r.titulo = contexto.titulo;
    r.logo = contexto.logo;
    r.rodape = contexto.rodape;
    r.dataHora = contexto.dataHora;
    r.orientacao = QPageLayout::Portrait;
    r.tamanhoPagina = QPageSize::A4;
    r.dados = DadosLista(linhas);
    // The lists print no grand totals.
    r.totaisGerais = false;
    return r;
}

ColunaRelatorio Preco() {
    // The price reads LiquidoST, 14 wide with 4 decimals, and all three reports share it.
    return ColunaRelatorio::Valor(QStringLiteral("Preço"), QStringLiteral("LiquidoST"), 14, 4);
}

void Sombreia(DefinicaoRelatorio& r) {
    // Turns on grid lines and the price-list shading, using a grey with kCinzaListaPrecos in each
    // channel.
    r.grade = true;
    r.sombreado = SombraListaPrecos;
    r.corSombra = QColor(kCinzaListaPrecos, kCinzaListaPrecos, kCinzaListaPrecos);
}

QFont Fonte(double pontos, bool negrito) {
    // If the named family is not installed, Qt substitutes another one.
    QFont fonte(QStringLiteral("DejaVu Sans"));
    fonte.setPointSizeF(pontos);
    fonte.setBold(negrito);
    return fonte;
}

// The picture of a card: the product's own, else the placeholder; none when neither can be read.
QImage ImagemCartao(const ContextoListaProdutos& contexto, const QString& imagem) {
    const std::string arquivo = ArquivoImagemProduto(
        contexto.pastaImagens.toStdString(), imagem.toStdString(), contexto.extensaoImagem.toStdString());
    // An empty path gives a null image, and the card then leaves the photo area blank.
    if (arquivo.empty())
        return {};
    QImageReader leitor(Q(arquivo));
    // Applies the orientation stored in the image file, so rotated photos print upright.
    leitor.setAutoTransform(true);
    return leitor.read();
}

// One line of a card: a smaller type (down to 5 points) before the text is cut.
void DesenhaTexto(QPainter& p, const QRectF& area, const QString& texto, const QFont& fonte,
                  Qt::Alignment alinha) {
    QFont ajustada = fonte;
    p.setFont(ajustada);
    // The text is measured at the requested size first.
    const double largura = p.fontMetrics().horizontalAdvance(texto);
    if (largura > area.width() && largura > 0) {
        // The size is scaled to fit, with 5% slack and a floor of 5 points. At 8 pt with text 120
        // wide in an area of 100, 8 × 0.95 × 100 / 120 ≈ 6.3 pt. Text 200 wide would give 3.8,
        // which is raised to 5. The width test also keeps the division away from zero.
        ajustada.setPointSizeF(std::max(5.0, fonte.pointSizeF() * 0.95 * area.width() / largura));
        p.setFont(ajustada);
    }
    // Whatever still overflows at the new size is cut with an ellipsis on the right, on a single
    // line.
    p.drawText(area, static_cast<int>(alinha | Qt::TextSingleLine),
               p.fontMetrics().elidedText(texto, Qt::ElideRight, static_cast<int>(area.width())));
}

} // namespace

DefinicaoRelatorio RelListaDePrecoResumo(const std::vector<LinhaProduto>& linhas,
                                         const ContextoListaProdutos& contexto) {
    DefinicaoRelatorio r = Base(linhas, contexto);
    r.nomeArquivo = QStringLiteral("Lista de Precos");
    // Two records are printed side by side on each line.
    r.registrosPorLinha = 2;
    Sombreia(r);
    r.colunas.push_back(ColunaRelatorio::Texto(QStringLiteral("Código"), QStringLiteral("ORIGINAL"), 20));
    r.colunas.push_back(
        ColunaRelatorio::Texto(QStringLiteral("Código Cliente"), QStringLiteral("CODPRODCLIN"), 17));
    r.colunas.push_back(Preco());
    r.colunas.push_back(
        ColunaRelatorio::Texto(QStringLiteral("Pág"), QStringLiteral("PAGINA"), 6).Alinha(Qt::AlignRight));
    return r;
}

DefinicaoRelatorio RelListaDePrecoDescricao(const std::vector<LinhaProduto>& linhas,
                                            const ContextoListaProdutos& contexto) {
    DefinicaoRelatorio r = Base(linhas, contexto);
    r.nomeArquivo = QStringLiteral("Lista de Precos com Descricao");
    Sombreia(r);
    r.colunas.push_back(ColunaRelatorio::Texto(QStringLiteral("Código"), QStringLiteral("ORIGINAL"), 16));
    r.colunas.push_back(
        ColunaRelatorio::Texto(QStringLiteral("Descrição"), QStringLiteral("DESCRICAO_PRO"), 52).Quebra());
    r.colunas.push_back(Preco());
    r.colunas.push_back(
        ColunaRelatorio::Texto(QStringLiteral("Pág"), QStringLiteral("PAGINA"), 6).Alinha(Qt::AlignRight));
    r.colunas.push_back(
        ColunaRelatorio::Texto(QStringLiteral("Código Cliente"), QStringLiteral("CODPRODCLIN"), 14));
    return r;
}

DefinicaoRelatorio RelProdutosFotos(const std::vector<LinhaProduto>& linhas,
                                    const ContextoListaProdutos& contexto, const OpcoesCatalogoFotos& opcoes,
                                    const std::function<std::string(double)>& textoPreco) {
    DefinicaoRelatorio r = Base(linhas, contexto);
    r.nomeArquivo = QStringLiteral("Lista");
    // The context's footer is replaced by the company line and the contact line.
    r.rodape = QStringList{opcoes.razao, opcoes.linhaContato};
    // Cards carry their own labels, so no column header row is printed.
    r.cabecalhoColunas = false;
    r.colunas.push_back(ColunaRelatorio::Texto(QStringLiteral("Código"), QStringLiteral("ORIGINAL"), 18));
    r.colunas.push_back(
        ColunaRelatorio::Texto(QStringLiteral("Descrição"), QStringLiteral("DESCRICAO_PRO"), 60).Quebra());
    // The price column, and the price on each card, appear only when prices are to be printed.
    if (opcoes.imprimirPreco)
        r.colunas.push_back(Preco());

    const GradeCatalogo grade = GradeDoModelo(opcoes.modelo);
    // Only tml4C5L uses the large card layout; every other model uses the smaller fonts and
    // heights.
    const bool grande = opcoes.modelo == TModeloLista::tml4C5L;
    const bool preco = opcoes.imprimirPreco;
    CartaoRelatorio cartao;
    cartao.colunas = grade.colunas;
    cartao.linhasPorPagina = grade.linhas;
    // PrecoCatalogo is used when no price formatter is given.
    const std::function<std::string(double)> formata = textoPreco ? textoPreco : PrecoCatalogo;
    // The lambda captures by value, so the context and formatter outlive this function while the
    // pages are drawn.
    cartao.desenha = [contexto, grande, preco, formata](QPainter& p, const QRectF& celula,
                                                        const RegistroRelatorio& registro) {
        // Sizes are given in millimetres and converted for the device, so a card measures the same
        // on screen and on paper.
        const double margem = MmNoDispositivo(p, 1.2);
        const QRectF area = celula.adjusted(margem, margem, -margem, -margem);
        const QFont negrito = Fonte(grande ? 8 : 7, true);
        const QFont descricao = Fonte(grande ? 6.5 : 5.5, false);
        const double linha = MmNoDispositivo(p, grande ? 4.2 : 3.6);
        // Without a price line the description takes its place.
        const double memo = MmNoDispositivo(p, grande ? (preco ? 8.5 : 12.7) : 7);
        const QString original = registro.Texto(QStringLiteral("ORIGINAL"));
        const QString valor = preco ? Q(formata(registro.Numero(QStringLiteral("LiquidoST")))) : QString();
        p.save();
        p.setPen(Qt::black);
        QRectF topo(area.left(), area.top(), area.width(), linha);
        // `base` is the bottom of the description block, and it moves up one line when the price
        // sits at the card's foot.
        double base = area.bottom();
        // A large card centres the code on top and the price at the bottom; a small card puts both
        // on the top line.
        if (grande) {
            DesenhaTexto(p, topo, original, negrito, Qt::AlignHCenter | Qt::AlignVCenter);
            if (preco) {
                DesenhaTexto(p, QRectF(area.left(), area.bottom() - linha, area.width(), linha), valor,
                             negrito, Qt::AlignHCenter | Qt::AlignVCenter);
                base -= linha;
            }
        } else {
            // Code and price share the line: a smaller type before either is cut.
            QFont fonte = negrito;
            p.setFont(fonte);
            const auto largura = [&p](const QString& t) { return p.fontMetrics().horizontalAdvance(t); };
            const double espaco = MmNoDispositivo(p, 1.5);
            // The code and price are measured together, plus a gap when there is a price, and
            // scaled down by the same rule as DesenhaTexto.
            const double necessario = largura(original) + (preco ? largura(valor) + espaco : 0);
            if (necessario > area.width()) {
                fonte.setPointSizeF(std::max(5.0, fonte.pointSizeF() * 0.95 * area.width() / necessario));
                p.setFont(fonte);
            }
            // The price gets at most 60% of the width and the code gets the rest, so a long price
            // cannot push the code out of sight.
            const double larguraPreco = preco ? std::min(area.width() * 0.6, largura(valor) + espaco) : 0;
            const double metade = area.width() - larguraPreco;
            DesenhaTexto(p, QRectF(topo.left(), topo.top(), metade, linha), original, fonte,
                         Qt::AlignLeft | Qt::AlignVCenter);
            if (preco)
                DesenhaTexto(p, QRectF(topo.left() + metade, topo.top(), larguraPreco, linha), valor, fonte,
                             Qt::AlignRight | Qt::AlignVCenter);
        }
        // The description ends at `base`; the photo fills the space between the top line and the
        // description.
        const QRectF texto(area.left(), base - memo, area.width(), memo);
        DesenhaTextoQuebrado(p, texto, registro.Texto(QStringLiteral("DESCRICAO_PRO")), descricao,
                             Qt::AlignHCenter | Qt::AlignTop);
        const QRectF foto(area.left(), topo.bottom() + margem, area.width(),
                          texto.top() - topo.bottom() - 2 * margem);
        // On a small cell the photo height can be zero or negative; the image is then neither read
        // nor drawn.
        if (foto.height() > 0) {
            const QImage imagem = ImagemCartao(contexto, registro.Texto(QStringLiteral("IMAGEM")));
            if (!imagem.isNull())
                DesenhaImagemAjustada(p, foto, imagem);
        }
        // Restores the pen and font saved above, so the next card starts from the painter's own
        // state.
        p.restore();
    };
    r.cartao = std::move(cartao);
    return r;
}

} // namespace sisrep
