/*
 * Turns a flyer template and its rows into a report definition: the template's header and footer
 * strips become the page's own bands, and its card becomes a fixed-size card painter called once
 * per row. DesenhaElementos draws each element in millimetres from the corner of its strip or
 * card, and skips it when the template's variables fail its condition. Card texts come from the
 * row's fields or from fixed text, and strip texts come from fixed text with page numbers filled
 * in. Card pictures are read through a per-flyer cache of decoded, scaled-down images.
 */
#include "reports/RelatorioFolder.h"

#include "common/Erro.h"
#include "common/ImagensProduto.h"
#include "reports/DesenhoRelatorio.h"

#include <QCache>
#include <QImageReader>
#include <QPen>

#include <memory>

namespace sisrep {

namespace {

// Pictures are decoded at this resolution at most: enough for print, and a large photo is decoded
// scaled down (JPEG) instead of whole, which keeps a flyer of hundreds of cards quick and small.
constexpr double kPontosPorPolegadaImagem = 200;
// The cache limit is in kilobytes, about 48 MB, and each picture costs its own decoded size in KB,
// at least 1.
constexpr qsizetype kCacheImagensKb = 48 * 1024;

// The pictures of one flyer: a card's picture repeated (the placeholder above all) is read once.
class ImagensFolder {
public:
    explicit ImagensFolder(const ContextoFolder& contexto)
        : m_pasta(contexto.pastaImagens.toStdString()), m_extensao(contexto.extensaoImagem.toStdString()) {}

    QImage Imagem(const QString& nome, const QSizeF& areaMm) {
        const QString arquivo =
            QString::fromStdString(ArquivoImagemProduto(m_pasta, nome.toStdString(), m_extensao));
        // An empty file name gives a null image without touching the cache or the disk.
        if (arquivo.isEmpty())
            return {};
        // The key includes the area, so the same file on elements of different sizes is decoded
        // once per size.
        const QString chave = arquivo + QLatin1Char('|') + QString::number(areaMm.width()) +
                              QLatin1Char('x') + QString::number(areaMm.height());
        if (const QImage* guardada = m_cache.object(chave))
            return *guardada;
        QImageReader leitor(arquivo);
        leitor.setAutoTransform(true);
        const QSize original = leitor.size();
        // A 50.8 × 38.1 mm area gives a target of 400 × 300 pixels at 200 dpi.
        const QSize alvo(static_cast<int>(areaMm.width() / 25.4 * kPontosPorPolegadaImagem),
                         static_cast<int>(areaMm.height() / 25.4 * kPontosPorPolegadaImagem));
        // This only shrinks: a 1600 × 1200 photo in that area is decoded at 400 × 300. A smaller
        // picture, or one whose size the reader cannot tell, is read at full size.
        if (original.isValid() && (original.width() > alvo.width() || original.height() > alvo.height()))
            leitor.setScaledSize(original.scaled(alvo, Qt::KeepAspectRatio));
        const QImage imagem = leitor.read();
        // Failed reads are not cached, so the file is tried again by the next card that names it.
        if (!imagem.isNull())
            m_cache.insert(chave, new QImage(imagem), std::max<qsizetype>(1, imagem.sizeInBytes() / 1024));
        return imagem;
    }

private:
    std::string m_pasta;
    std::string m_extensao;
    QCache<QString, QImage> m_cache{kCacheImagensKb};
};

QFont Fonte(const QString& familia, const ElementoModelo& e) {
    QFont fonte(familia);
    fonte.setPointSizeF(e.tamanho);
    fonte.setBold(e.negrito);
    fonte.setHintingPreference(QFont::PreferNoHinting);
    return fonte;
}

// Fills the page placeholders, so "Página [PAGE#] de [TOTALPAGES#]" on page 2 of 5 becomes "Página
// 2 de 5".
QString TextoFixo(QString texto, int pagina, int total) {
    return texto.replace(QStringLiteral("[PAGE#]"), QString::number(pagina))
        .replace(QStringLiteral("[TOTALPAGES#]"), QString::number(total));
}

struct Desenho {
    const ElementoModelo& e;
    QRectF area;
};

void DesenhaMoldura(QPainter& p, const Desenho& d) {
    const double espessura = d.e.borda.isValid() ? MmNoDispositivo(p, d.e.espessuraMm) : 0;
    // Insets the area by half the pen width so the stroke stays inside the element; a 0.4 mm
    // border moves each edge 0.2 mm in. Without a border colour the width is 0 and the area is
    // unchanged.
    const QRectF area = d.area.adjusted(espessura / 2, espessura / 2, -espessura / 2, -espessura / 2);
    const double raio = MmNoDispositivo(p, d.e.raioMm);
    p.save();
    p.setPen(d.e.borda.isValid() ? QPen(d.e.borda, espessura) : QPen(Qt::NoPen));
    p.setBrush(d.e.fundo.isValid() ? QBrush(d.e.fundo) : QBrush(Qt::NoBrush));
    p.drawRoundedRect(area, raio, raio);
    p.restore();
}

void DesenhaTexto(QPainter& p, const Desenho& d, const QString& familia, const QString& texto) {
    p.save();
    p.setPen(d.e.cor);
    DesenhaTextoLimitado(p, d.area, texto, Fonte(familia, d.e), d.e.alinhamento, d.e.linhas);
    p.restore();
}

// Elements of a strip or card, in the order written, each in millimetres from `origem`.
template <typename Texto, typename Imagem>
void DesenhaElementos(QPainter& p, const QPointF& origem, const std::vector<ElementoModelo>& elementos,
                      const ModeloFolder& modelo, const QString& familia, Texto texto, Imagem imagem) {
    for (const ElementoModelo& e : elementos) {
        if (!modelo.Satisfaz(e.condicao))
            continue;
        // Element positions and sizes are millimetres relative to the strip or card, converted to
        // the device units of the painter in use.
        const Desenho d{e, QRectF(origem.x() + MmNoDispositivo(p, e.x), origem.y() + MmNoDispositivo(p, e.y),
                                  MmNoDispositivo(p, e.largura), MmNoDispositivo(p, e.altura))};
        switch (e.tipo) {
        case ElementoModelo::Tipo::Moldura:
            DesenhaMoldura(p, d);
            break;
        case ElementoModelo::Tipo::Texto:
            DesenhaTexto(p, d, familia, texto(e));
            break;
        case ElementoModelo::Tipo::Imagem:
            DesenhaImagemAjustada(p, d.area, imagem(e));
            break;
        }
    }
}

// A strip with no elements keeps its height but gets no painter, which leaves blank space on the
// page.
BandaPagina Faixa(const BandaModelo& banda, const ModeloFolder& modelo, const QString& familia) {
    BandaPagina faixa;
    faixa.alturaMm = banda.alturaMm;
    if (banda.elementos.empty())
        return faixa;
    // Captures the strip and the template by copy so the painter stays usable after this call.
    // Strips draw no product pictures, so their image source always returns a null image.
    faixa.desenha = [banda, modelo, familia](QPainter& p, const QRectF& area, int pagina, int total) {
        DesenhaElementos(
            p, area.topLeft(), banda.elementos, modelo, familia,
            [pagina, total](const ElementoModelo& e) { return TextoFixo(e.texto, pagina, total); },
            [](const ElementoModelo&) { return QImage(); });
    };
    return faixa;
}

} // namespace

DefinicaoRelatorio DefinicaoFolder(const ModeloFolder& modelo, DadosRelatorio dados,
                                   const ContextoFolder& contexto) {
    // Only card elements are checked, because strip texts never read a field. The check runs
    // before anything is built, so a bad template fails at once.
    for (const ElementoModelo& e : modelo.cartao.elementos)
        if (!e.campo.isEmpty() && dados.IndiceCampo(e.campo) < 0)
            throw ErroSisrep("Campo do modelo de folder não encontrado: " + e.campo.toStdString());

    DefinicaoRelatorio r;
    r.titulo = contexto.titulo;
    r.nomeArquivo = contexto.titulo;
    r.tamanhoPagina = modelo.tamanhoPagina;
    r.orientacao = modelo.orientacao;
    r.margensMm = modelo.margensMm;
    r.fundoPagina = contexto.fundo;
    r.cabecalhoColunas = false;
    r.totaisGerais = false;
    r.cabecalhoPagina = Faixa(modelo.cabecalho, modelo, r.familiaFonte);
    r.rodapePagina = Faixa(modelo.rodape, modelo, r.familiaFonte);
    // Export columns are the card's text elements that are bound to a field and have a titulo,
    // filtered by the variables' values at this moment.
    for (const ElementoModelo& e : modelo.cartao.elementos)
        if (e.tipo == ElementoModelo::Tipo::Texto && !e.campo.isEmpty() && !e.titulo.isEmpty() &&
            modelo.Satisfaz(e.condicao))
            r.colunas.push_back(ColunaRelatorio::Texto(e.titulo, e.campo, e.largura));
    r.dados = std::move(dados);

    CartaoRelatorio cartao;
    cartao.colunas = modelo.colunas;
    cartao.larguraMm = modelo.larguraCartaoMm;
    cartao.alturaMm = modelo.cartao.alturaMm;
    // Spacing, gap and frame are zeroed so the template's own sizes and Moldura elements alone
    // decide how the cards look.
    cartao.espacoMm = 0;
    cartao.folgaMm = 0;
    cartao.moldura = false;
    // The cache is shared so every copy of the card painter uses one cache across all pages and
    // repaints of this flyer.
    auto imagens = std::make_shared<ImagensFolder>(contexto);
    cartao.desenha = [modelo, familia = r.familiaFonte, imagens](QPainter& p, const QRectF& area,
                                                                 const RegistroRelatorio& registro) {
        DesenhaElementos(
            p, area.topLeft(), modelo.cartao.elementos, modelo, familia,
            [&registro](const ElementoModelo& e) {
                // Elements without a field print their fixed text.
                return e.campo.isEmpty() ? e.texto : registro.Texto(e.campo);
            },
            [&registro, &imagens](const ElementoModelo& e) {
                return imagens->Imagem(registro.Texto(e.campo), QSizeF(e.largura, e.altura));
            });
    };
    r.cartao = std::move(cartao);
    return r;
}

} // namespace sisrep
