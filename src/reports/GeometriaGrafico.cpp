/*
 * Computes, without painting, where each part of a bar or pie chart falls inside an area,
 * measuring text at the device's resolution. CalculaGeometria sets the default fonts and cuts the
 * title and footer off the area. It then either records the no-data text or hands the rest to
 * Barras or Pizza, which shrink the label font when crowded and fill the GeometriaGrafico. Pizza
 * stacks each side's value labels with EspalhaRotulos before ending the leader lines at them.
 */
#include "reports/GeometriaGrafico.h"

#include <QFontMetricsF>
#include <QPaintDevice>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sisrep {

namespace {

// Shrinking steps down by kPassoFonte while text does not fit and the size is above kMenorFonte,
// so it stops at the first size at or below 3.5: a start of 9 reaches 3.5, a start of 3.7 ends at
// 3.2.
constexpr double kMenorFonte = 3.5;
constexpr double kPassoFonte = 0.5;
constexpr double kAlturaLinha = 1.15; // text line height, in font heights

QFont Fonte(double pontos, bool negrito = false) {
    QFont fonte(QStringLiteral("DejaVu Sans"));
    fonte.setPointSizeF(pontos);
    fonte.setBold(negrito);
    return fonte;
}

QFontMetricsF Medidas(const QFont& fonte, const QPaintDevice* dispositivo) {
    // QFontMetricsF takes a non-const device but only reads its resolution.
    return QFontMetricsF(fonte, const_cast<QPaintDevice*>(dispositivo));
}

// Title on top and footer at the bottom; what is left is the chart's area.
QRectF TituloERodape(const Grafico& grafico, GeometriaGrafico& g, QRectF area,
                     const QPaintDevice* dispositivo) {
    if (!grafico.titulo.isEmpty()) {
        // The title band is 1.6 title-font heights tall and the footer band 1.8 label-font
        // heights; each band is taken off the area so the chart is not placed under it.
        const double altura = Medidas(g.fonteTitulo, dispositivo).height() * 1.6;
        g.titulo = {grafico.titulo, QRectF(area.left(), area.top(), area.width(), altura)};
        area.setTop(area.top() + altura);
    }
    if (!grafico.rodape.isEmpty()) {
        const double altura = Medidas(g.fonte, dispositivo).height() * 1.8;
        g.rodape = {grafico.rodape, QRectF(area.left(), area.bottom() - altura, area.width(), altura)};
        area.setBottom(area.bottom() - altura);
    }
    return area;
}

void Barras(const Grafico& grafico, GeometriaGrafico& g, const QRectF& area,
            const QPaintDevice* dispositivo) {
    const std::size_t n = grafico.pontos.size();
    // n is never zero here, because CalculaGeometria returns earlier for an empty point list; each
    // bar owns one slot of width faixa.
    const double faixa = area.width() / static_cast<double>(n);
    // Crowded bars: the labels and values shrink until each fits the width of its bar's place.
    double pontos = grafico.tamanhoFonte;
    const auto maiorTexto = [&](const QFontMetricsF& m) {
        double maior = 0;
        for (const PontoGrafico& p : grafico.pontos)
            maior = std::max(
                {maior, m.horizontalAdvance(p.rotulo), m.horizontalAdvance(TextoValorGrafico(p.valor))});
        return maior;
    };
    while (pontos > kMenorFonte && maiorTexto(Medidas(Fonte(pontos), dispositivo)) > faixa * 0.95)
        pontos -= kPassoFonte;
    g.fonte = Fonte(pontos);
    const QFontMetricsF m = Medidas(g.fonte, dispositivo);
    const double linha = m.height() * kAlturaLinha;

    // Both limits start at 0, so the range always contains zero: values 10 and -5 give amplitude
    // 15 and a baseline two thirds of the way from topo to fundo.
    double maximo = 0, minimo = 0;
    for (const PontoGrafico& p : grafico.pontos) {
        maximo = std::max(maximo, p.valor);
        minimo = std::min(minimo, p.valor);
    }
    const double topo = area.top() + linha;
    const double linhaRotulos = area.bottom() - linha * 1.3;
    // A negative value needs one more line below its bar for its value text; the max keeps fundo
    // from rising above topo in a very short area.
    const double fundo = std::max(topo, linhaRotulos - (minimo < 0 ? linha : 0.0));
    const double amplitude = maximo - minimo;
    // When every value is 0 the scale is 0, so all bars get height 0 and sit on fundo.
    const double escala = amplitude > 0 ? (fundo - topo) / amplitude : 0.0;
    g.linhaBase = amplitude > 0 ? topo + maximo * escala : fundo;

    const double largura = faixa * 0.6;
    for (std::size_t i = 0; i < n; ++i) {
        const PontoGrafico& p = grafico.pontos[i];
        const double x = area.left() + faixa * static_cast<double>(i);
        const double altura = std::abs(p.valor) * escala;
        BarraPosicionada b;
        b.cor = grafico.Cor(i);
        b.barra = p.valor >= 0 ? QRectF(x + (faixa - largura) / 2, g.linhaBase - altura, largura, altura)
                               : QRectF(x + (faixa - largura) / 2, g.linhaBase, largura, altura);
        const QString valor = m.elidedText(TextoValorGrafico(p.valor), Qt::ElideRight, faixa);
        b.valor = {valor, p.valor >= 0 ? QRectF(x, b.barra.top() - linha, faixa, linha)
                                       : QRectF(x, b.barra.bottom(), faixa, linha)};
        b.rotulo = {m.elidedText(p.rotulo, Qt::ElideRight, faixa),
                    QRectF(x, linhaRotulos, faixa, linha * 1.3)};
        g.barras.push_back(std::move(b));
    }
}

// Places one side's labels in the order of their wished heights, each clear of the one above it,
// then pushes the column up when it ran past the bottom.
void EspalhaRotulos(std::vector<FatiaPosicionada*>& lado, const std::vector<double>& desejado, double altura,
                    double topo, double fundo) {
    // ordem lists the labels by wished height; stable_sort keeps equal wishes in slice order.
    std::vector<std::size_t> ordem(lado.size());
    for (std::size_t i = 0; i < ordem.size(); ++i)
        ordem[i] = i;
    std::stable_sort(ordem.begin(), ordem.end(),
                     [&](std::size_t a, std::size_t b) { return desejado[a] < desejado[b]; });
    std::vector<double> y(ordem.size());
    double livre = topo;
    for (std::size_t k = 0; k < ordem.size(); ++k) {
        // In the top-down pass each label is centred on its wish unless that would overlap the one
        // above: with altura 10, topo 0 and wishes 50 and 52, the tops become 45 and 55.
        y[k] = std::max(desejado[ordem[k]] - altura / 2, livre);
        livre = y[k] + altura;
    }
    // In the bottom-up pass each label is pulled up to end at the next one's top, or at fundo for
    // the last, but it is never placed above topo.
    for (std::size_t k = ordem.size(); k-- > 0;) {
        const double limite = k + 1 < ordem.size() ? y[k + 1] - altura : fundo - altura;
        y[k] = std::max(std::min(y[k], limite), topo);
    }
    for (std::size_t k = 0; k < ordem.size(); ++k)
        lado[ordem[k]]->valor.retangulo.moveTop(y[k]);
}

// Only positive values become slices, ordered from largest to smallest; stable_sort keeps equal
// values in point order, and each slice keeps its point index for its colour and text.
void Pizza(const Grafico& grafico, GeometriaGrafico& g, const QRectF& area, const QPaintDevice* dispositivo) {
    std::vector<std::size_t> ordem;
    double total = 0;
    for (std::size_t i = 0; i < grafico.pontos.size(); ++i)
        if (grafico.pontos[i].valor > 0) {
            ordem.push_back(i);
            total += grafico.pontos[i].valor;
        }
    std::stable_sort(ordem.begin(), ordem.end(), [&](std::size_t a, std::size_t b) {
        return grafico.pontos[a].valor > grafico.pontos[b].valor;
    });
    // !(total > 0) is also true for a NaN total.
    if (ordem.empty() || !(total > 0) || !std::isfinite(total)) {
        g.semDados = {grafico.semDados, area};
        return;
    }

    // Angles first: they decide how many labels each side of the pie carries.
    double inicio = 90;
    std::size_t direita = 0;
    for (std::size_t i : ordem) {
        FatiaPosicionada f;
        f.ponto = i;
        f.inicio = inicio;
        f.extensao = -360.0 * grafico.pontos[i].valor / total;
        f.percentual = 100.0 * grafico.pontos[i].valor / total;
        f.cor = grafico.Cor(i);
        inicio += f.extensao;
        const double meio = (f.inicio + f.extensao / 2) * std::numbers::pi / 180;
        direita += std::cos(meio) >= 0 ? 1 : 0;
        g.fatias.push_back(std::move(f));
    }
    // The fuller side, or the legend when it has more lines, sets how many text lines must fit the
    // area's height while the font shrinks.
    const std::size_t porLado = std::max(direita, g.fatias.size() - direita);
    const std::size_t linhasLegenda = grafico.legenda ? g.fatias.size() : 0;
    const std::size_t maisLinhas = std::max(porLado, linhasLegenda);

    double pontos = grafico.tamanhoFonte;
    while (pontos > kMenorFonte &&
           Medidas(Fonte(pontos), dispositivo).height() * kAlturaLinha * static_cast<double>(maisLinhas) >
               area.height())
        pontos -= kPassoFonte;
    g.fonte = Fonte(pontos);
    const QFontMetricsF m = Medidas(g.fonte, dispositivo);
    const double linha = m.height() * kAlturaLinha;

    QRectF regiao = area;
    if (grafico.legenda) {
        double largura = 0;
        for (const FatiaPosicionada& f : g.fatias) {
            const QString texto = grafico.pontos[f.ponto].rotulo + QStringLiteral(" - ") +
                                  TextoValorGrafico(f.percentual) + QStringLiteral("%");
            largura = std::max(largura, m.horizontalAdvance(texto));
        }
        const double marca = m.height() * 0.7;
        // The legend fits its widest line plus the colour square and a half-line gap, capped at
        // 40% of the area's width; the legend block is centred vertically but not placed above the
        // area's top.
        const double larguraLegenda = std::min(largura + marca + linha * 0.5, area.width() * 0.4);
        double y = std::max(area.top(), area.center().y() - linha * static_cast<double>(g.fatias.size()) / 2);
        for (FatiaPosicionada& f : g.fatias) {
            const QString sufixo =
                QStringLiteral(" - ") + TextoValorGrafico(f.percentual) + QStringLiteral("%");
            // The percentage suffix stays whole and the name is elided into the width that
            // remains, with zero as the least.
            const double espacoNome = larguraLegenda - marca - linha * 0.5 - m.horizontalAdvance(sufixo);
            const QString nome =
                m.elidedText(grafico.pontos[f.ponto].rotulo, Qt::ElideRight, std::max(0.0, espacoNome));
            f.marcaLegenda = QRectF(area.left(), y + (linha - marca) / 2, marca, marca);
            f.legenda = {nome + sufixo, QRectF(area.left() + marca + linha * 0.5, y,
                                               larguraLegenda - marca - linha * 0.5, linha)};
            y += linha;
        }
        regiao.setLeft(area.left() + larguraLegenda + linha);
    }

    double larguraValor = 0;
    for (const FatiaPosicionada& f : g.fatias)
        larguraValor =
            std::max(larguraValor, m.horizontalAdvance(TextoValorGrafico(grafico.pontos[f.ponto].valor)));
    larguraValor += m.height() * 0.3;
    // The radius leaves room on each side for the widest value text plus two lines of leader, and
    // one line above and below; a negative result becomes 0.
    const double raio = std::max(
        0.0, std::min((regiao.width() - 2 * (larguraValor + linha * 2)) / 2, regiao.height() / 2 - linha));
    const QPointF centro = regiao.center();
    g.circulo = QRectF(centro.x() - raio, centro.y() - raio, 2 * raio, 2 * raio);

    std::vector<FatiaPosicionada*> ladoDireito, ladoEsquerdo;
    std::vector<double> desejadoDireito, desejadoEsquerdo;
    for (FatiaPosicionada& f : g.fatias) {
        const double meio = (f.inicio + f.extensao / 2) * std::numbers::pi / 180;
        const double c = std::cos(meio), s = std::sin(meio);
        // Screen y grows downward, so the sine is subtracted. The elbow lies 0.6 line beyond the
        // rim, and the label's wished centre lies one line beyond it.
        f.borda = QPointF(centro.x() + c * raio, centro.y() - s * raio);
        f.cotovelo = QPointF(centro.x() + c * (raio + linha * 0.6), centro.y() - s * (raio + linha * 0.6));
        const bool aDireita = c >= 0;
        const double x =
            aDireita ? centro.x() + raio + linha * 1.5 : centro.x() - raio - linha * 1.5 - larguraValor;
        f.valor = {TextoValorGrafico(grafico.pontos[f.ponto].valor), QRectF(x, 0, larguraValor, linha)};
        (aDireita ? ladoDireito : ladoEsquerdo).push_back(&f);
        (aDireita ? desejadoDireito : desejadoEsquerdo).push_back(centro.y() - s * (raio + linha));
    }
    EspalhaRotulos(ladoDireito, desejadoDireito, linha, regiao.top(), regiao.bottom());
    EspalhaRotulos(ladoEsquerdo, desejadoEsquerdo, linha, regiao.top(), regiao.bottom());
    for (FatiaPosicionada* f : ladoDireito)
        f->ponta = QPointF(f->valor.retangulo.left(), f->valor.retangulo.center().y());
    for (FatiaPosicionada* f : ladoEsquerdo)
        f->ponta = QPointF(f->valor.retangulo.right(), f->valor.retangulo.center().y());
}

} // namespace

GeometriaGrafico CalculaGeometria(const Grafico& grafico, const QRectF& area,
                                  const QPaintDevice* dispositivo) {
    GeometriaGrafico g;
    // Fonts are set before the empty check so the no-data text has a font; Barras and Pizza later
    // replace fonte with the shrunk size.
    g.fonte = Fonte(grafico.tamanhoFonte);
    g.fonteTitulo = Fonte(grafico.tamanhoFonte * 1.5, true);
    const QRectF resto = TituloERodape(grafico, g, area, dispositivo);
    if (grafico.pontos.empty() || resto.width() <= 0 || resto.height() <= 0) {
        g.semDados = {grafico.semDados, resto};
        return g;
    }
    if (grafico.tipo == TipoGrafico::Barras)
        Barras(grafico, g, resto, dispositivo);
    else
        Pizza(grafico, g, resto, dispositivo);
    return g;
}

} // namespace sisrep
