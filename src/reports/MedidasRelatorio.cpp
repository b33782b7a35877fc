/*
 * Turns a report definition into pixel measures for one paint device. The constructor fixes the
 * page header and footer heights and splits the record slot among the columns, and the other
 * methods derive line, cell, band and item heights from those values. Line heights come from point
 * sizes scaled by the device's logical horizontal DPI, while wrapping and eliding lay text out
 * with fonts on that same device. The object holds a reference to the definition, which must
 * outlive it.
 */
#include "reports/MedidasRelatorio.h"

#include <QFontMetricsF>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>

namespace sisrep {

namespace {
// Point sizes of the frame texts: title, subtitle lines, page text and footer lines; the detail
// size comes from the definition instead.
constexpr double kTamanhoTitulo = 13;
constexpr double kTamanhoSubtitulo = 9;
constexpr double kTamanhoPagina = 8;
constexpr double kTamanhoRodape = 7;
// A present logo is always drawn this tall; its width follows its proportions.
constexpr double kAlturaLogoMm = 14;
} // namespace

// Members initialise in declaration order, so the scale and device size exist before the body
// calls LinhasTitulo and LarguraRegistro, which read them.
MedidasRelatorio::MedidasRelatorio(const DefinicaoRelatorio& definicao, QPaintDevice& dispositivo)
    : m_definicao(definicao), m_dispositivo(&dispositivo), m_pixelsPorMm(dispositivo.logicalDpiX() / 25.4),
      m_largura(dispositivo.width()), m_altura(dispositivo.height()) {
    const double titulo = static_cast<double>(LinhasTitulo().size()) * AlturaLinha(kTamanhoTitulo) +
                          static_cast<double>(definicao.subtitulo.size()) * AlturaLinha(kTamanhoSubtitulo);
    // The header's first row is as tall as its tallest part. Example at 96 dpi, one title line, no
    // subtitle, no logo: the 13 pt title gives about 25.1 px, two 8 pt lines about 30.9 px, so the
    // page text decides.
    const double linha1 = std::max({AlturaLogo(), titulo, 2 * AlturaLinha(kTamanhoPagina)});
    m_alturaCabecalho = definicao.cabecalhoPagina ? Mm(definicao.cabecalhoPagina->alturaMm) : linha1 + Mm(4);
    // The footer height stays 0 with neither a drawn footer band nor footer text; each footer text
    // line adds a 7 pt line to 2.5 mm of padding.
    if (definicao.rodapePagina)
        m_alturaRodape = Mm(definicao.rodapePagina->alturaMm);
    else if (!definicao.rodape.isEmpty())
        m_alturaRodape = Mm(2.5) + static_cast<double>(definicao.rodape.size()) * AlturaLinha(kTamanhoRodape);

    // Columns share the record slot by their declared widths. Example: a 600 px slot and widths 1,
    // 2, 3 give widths 100, 200, 300 starting at 0, 100, 300; widths adding to 0 give every column
    // width 0.
    double soma = 0;
    for (const ColunaRelatorio& coluna : definicao.colunas)
        soma += coluna.largura;
    double x = 0;
    const double slot = LarguraRegistro();
    for (const ColunaRelatorio& coluna : definicao.colunas) {
        const double largura = soma > 0 ? slot * coluna.largura / soma : 0;
        m_inicioColunas.push_back(x);
        m_larguraColunas.push_back(largura);
        x += largura;
    }
}

QFont MedidasRelatorio::Fonte(double pontos, bool negrito) const {
    QFont fonte(m_definicao.familiaFonte);
    fonte.setPointSizeF(pontos);
    fonte.setBold(negrito);
    // Whole-pixel hinting would change widths with the device resolution.
    fonte.setHintingPreference(QFont::PreferNoHinting);
    return fonte;
}

double MedidasRelatorio::AlturaLinha(double pontos) const {
    // Points to inches to millimetres to device pixels, with 1.45 as line spacing. Example: 8 pt
    // at 96 dpi is 8 × 1.45 / 72 inch, about 4.09 mm or 15.47 px.
    return pontos * 1.45 / 72.0 * 25.4 * m_pixelsPorMm;
}

QStringList MedidasRelatorio::QuebraTexto(const QString& texto, const QFont& fonte, double largura) const {
    // Line feeds and CRLF pairs become line separators so QTextLayout forces a break there; the
    // separator is then stripped from each line.
    QString corrido = texto;
    corrido.replace(QLatin1String("\r\n"), QLatin1String("\n"))
        .replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(corrido, fonte, m_dispositivo);
    QTextOption opcao;
    // Breaks at word boundaries, and splits a word wider than the line anywhere.
    opcao.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(opcao);
    QStringList linhas;
    layout.beginLayout();
    for (QTextLine linha = layout.createLine(); linha.isValid(); linha = layout.createLine()) {
        // Widths under one pixel, as when padding exceeds a narrow column, are raised to one.
        linha.setLineWidth(std::max(1.0, largura));
        QString parte = corrido.mid(linha.textStart(), linha.textLength());
        parte.remove(QChar::LineSeparator);
        linhas << parte.trimmed();
    }
    layout.endLayout();
    // Guarantees at least one line, so callers can multiply the count by a line height.
    if (linhas.isEmpty())
        linhas << QString();
    return linhas;
}

QString MedidasRelatorio::Encurta(const QString& texto, const QFont& fonte, double largura) const {
    QString linha = texto;
    // Newlines become spaces and carriage returns are dropped so the text stays on one line; a
    // negative width counts as 0.
    linha.replace(QLatin1Char('\n'), QLatin1Char(' ')).remove(QLatin1Char('\r'));
    return QFontMetricsF(fonte, m_dispositivo).elidedText(linha, Qt::ElideRight, std::max(0.0, largura));
}

double MedidasRelatorio::AlturaLogo() const {
    return m_definicao.logo.isNull() ? 0 : Mm(kAlturaLogoMm);
}

double MedidasRelatorio::LarguraLogo() const {
    if (m_definicao.logo.isNull())
        return 0;
    // A height of 0 is taken as 1 to avoid dividing by zero. Example: a 200×100 image, 14 mm tall,
    // is 28 mm wide, under the 45 mm cap.
    const double proporcao =
        static_cast<double>(m_definicao.logo.width()) / std::max(1, m_definicao.logo.height());
    return std::min(Mm(45), AlturaLogo() * proporcao);
}

double MedidasRelatorio::LarguraTitulo() const {
    // The title starts after the logo and a 3 mm gap, leaves the 52 mm page block plus 2 mm, and
    // is never narrower than 20 mm.
    const double inicio = LarguraLogo() > 0 ? LarguraLogo() + Mm(3) : 0;
    return std::max(Mm(20), m_largura - inicio - LarguraBlocoPagina() - Mm(2));
}

QStringList MedidasRelatorio::LinhasTitulo() const {
    return QuebraTexto(m_definicao.titulo, Fonte(kTamanhoTitulo, true), LarguraTitulo());
}

double MedidasRelatorio::LarguraRegistro() const {
    // A card with its own width keeps it; otherwise the device width is split evenly among the
    // records printed side by side.
    if (m_definicao.cartao && m_definicao.cartao->larguraMm > 0)
        return Mm(m_definicao.cartao->larguraMm);
    const int n = m_definicao.RegistrosPorLinhaImpressa();
    return m_largura / std::max(1, n);
}

double MedidasRelatorio::AlturaCabecalhoColunas() const {
    if (!m_definicao.cabecalhoColunas || m_definicao.cartao)
        return 0;
    const QFont fonte = Fonte(TamanhoDetalhe(), true);
    int linhas = 1;
    for (std::size_t i = 0; i < m_definicao.colunas.size(); ++i) {
        // m_larguraColunas has one entry per column, as the constructor fills it; the most wrapped
        // column title sets the line count.
        const double largura = m_larguraColunas[i] - 2 * FolgaHorizontal();
        linhas = std::max(
            linhas, static_cast<int>(QuebraTexto(m_definicao.colunas[i].titulo, fonte, largura).size()));
    }
    return linhas * AlturaLinha(TamanhoDetalhe()) + 2 * FolgaVertical();
}

double MedidasRelatorio::AlturaCartao() const {
    if (m_definicao.cartao && m_definicao.cartao->alturaMm > 0)
        return Mm(m_definicao.cartao->alturaMm);
    // Without a fixed height the body is split among the card lines per page, e.g. a 900 px body
    // and 3 lines give 300 px; with no card the whole body is one item.
    const int linhas = m_definicao.cartao ? m_definicao.cartao->linhasPorPagina : 1;
    return (FimCorpo() - InicioCorpo()) / std::max(1, linhas);
}

QStringList MedidasRelatorio::LinhasCelula(const ColunaRelatorio& coluna, double largura,
                                           const QString& texto, const QFont& fonte) const {
    if (coluna.quebraLinha)
        return QuebraTexto(texto, fonte, largura);
    return {Encurta(texto, fonte, largura)};
}

std::vector<double> MedidasRelatorio::LargurasTrechos(const std::vector<TrechoBanda>& trechos) const {
    // Negative widths count as 0; pieces share the device width in proportion, e.g. 1 and 3 on 800
    // px give 200 and 600.
    double soma = 0;
    for (const TrechoBanda& trecho : trechos)
        soma += std::max(0.0, trecho.largura);
    std::vector<double> larguras;
    for (const TrechoBanda& trecho : trechos)
        larguras.push_back(soma > 0 ? m_largura * std::max(0.0, trecho.largura) / soma : 0);
    return larguras;
}

double MedidasRelatorio::TamanhoBanda(const BandaTexto& banda) const {
    return banda.tamanhoFonte > 0 ? banda.tamanhoFonte : TamanhoDetalhe();
}

double MedidasRelatorio::AlturaItem(const ItemSequencia& item) const {
    const double linha = AlturaLinha(TamanhoDetalhe());
    switch (item.tipo) {
    case ItemSequencia::Tipo::BandaTitulo:
    case ItemSequencia::Tipo::BandaResumo: {
        const auto& bandas = item.tipo == ItemSequencia::Tipo::BandaTitulo ? m_definicao.bandasTitulo
                                                                           : m_definicao.bandasResumo;
        const BandaRelatorio& banda = bandas[static_cast<std::size_t>(item.banda)];
        if (const auto* desenho = std::get_if<BandaDesenho>(&banda))
            return Mm(desenho->alturaMm);
        const BandaTexto& texto = std::get<BandaTexto>(banda);
        const double tamanho = TamanhoBanda(texto);
        // A little air between a band and the rows before or after it.
        double altura = 2 * FolgaVertical() + Mm(1.5);
        // Each band line is as tall as its most wrapped piece.
        for (const auto& trechos : texto.linhas) {
            const std::vector<double> larguras = LargurasTrechos(trechos);
            int linhas = 1;
            for (std::size_t i = 0; i < trechos.size(); ++i) {
                const QFont fonte = Fonte(tamanho, trechos[i].negrito);
                const double largura = larguras[i] - 2 * FolgaHorizontal();
                linhas =
                    std::max(linhas, static_cast<int>(QuebraTexto(trechos[i].texto, fonte, largura).size()));
            }
            altura += linhas * AlturaLinha(tamanho);
        }
        return altura;
    }
    case ItemSequencia::Tipo::CabecalhoGrupo:
        return AlturaLinha(TamanhoDetalhe() + 1) + 2 * FolgaVertical() + Mm(1);
    case ItemSequencia::Tipo::RodapeGrupo:
    case ItemSequencia::Tipo::Totais:
        return linha + 2 * FolgaVertical() + Mm(1);
    case ItemSequencia::Tipo::Detalhe: {
        if (m_definicao.cartao)
            return AlturaCartao();
        const QFont fonte = Fonte(TamanhoDetalhe());
        int linhas = 1;
        // Every record on the printed line is measured, but only wrapping columns can add lines,
        // since other cells are elided to one. Example: one cell wrapping to 3 lines gives 3 line
        // heights plus the vertical padding.
        for (const int r : item.registros) {
            const RegistroRelatorio registro(m_definicao.dados, r);
            for (std::size_t i = 0; i < m_definicao.colunas.size(); ++i) {
                const ColunaRelatorio& coluna = m_definicao.colunas[i];
                if (!coluna.quebraLinha)
                    continue;
                const QString texto = coluna.formato.Formata(coluna.ValorDe(registro));
                const double largura = m_larguraColunas[i] - 2 * FolgaHorizontal();
                linhas = std::max(linhas, static_cast<int>(QuebraTexto(texto, fonte, largura).size()));
            }
        }
        return linhas * linha + 2 * FolgaVertical();
    }
    }
    // Reached only for a type the switch does not list.
    return linha;
}

} // namespace sisrep
