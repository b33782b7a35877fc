/*
 * Paints a report in two passes: `MotorRelatorio` builds measures for the target device, expands
 * the definition into a sequence of items, has `PaginacaoRelatorio` place them on pages, and then
 * hands each page to the local `Pintor` class. `Pintor` holds references to the definition, the
 * sequence and the measures, so all three must outlive it. Each `ItemPagina` it receives already
 * carries a y and a height fixed by the first pass; `Pintor` never moves an item and only draws
 * inside those bands. `ContaPaginas` runs the same measure, sequence and paging steps as `Desenha`
 * but does not paint. `Desenha` throws `ErroSisrep` when the painter cannot start, a new page
 * cannot be opened, or the painter cannot finish.
 */
#include "reports/MotorRelatorio.h"

#include "common/Erro.h"
#include "reports/DesenhoRelatorio.h"
#include "reports/MedidasRelatorio.h"
#include "reports/PaginacaoRelatorio.h"
#include "reports/SequenciaRelatorio.h"

#include <QPainter>
#include <QPen>

namespace sisrep {

namespace {

// Fill for the column-header band; the grey below is the pen shared by cell grid lines, card
// frames and the rule under group headers.
const QColor kCinzaCabecalho(215, 215, 215);
const QColor kCinzaGrade(150, 150, 150);

// The second pass: paints placed bands with the device's measures.
class Pintor {
public:
    // The date/time text is built once here, so every page of one painting shows the same moment.
    Pintor(const DefinicaoRelatorio& definicao, const std::vector<ItemSequencia>& sequencia,
           const MedidasRelatorio& medidas, QPainter& painter)
        : m_def(definicao), m_seq(sequencia), m_med(medidas), m_p(painter),
          m_dataHora(definicao.TextoDataHora()) {}

    // Draws in this order: background image, page header, body items, page footer. Later drawing
    // covers earlier drawing, so the background must come first. A custom header or footer band
    // replaces the built-in one entirely.
    void Pagina(const PaginaRelatorio& pagina, int numero, int total) {
        // The image is stretched to the whole page. save/restore keeps the smooth-pixmap hint from
        // reaching the rest of the page.
        if (!m_def.fundoPagina.isNull()) {
            m_p.save();
            m_p.setRenderHint(QPainter::SmoothPixmapTransform);
            m_p.drawImage(QRectF(0, 0, m_med.Largura(), m_med.Altura()), m_def.fundoPagina);
            m_p.restore();
        }
        if (m_def.cabecalhoPagina)
            BandaDaPagina(*m_def.cabecalhoPagina, 0, m_med.AlturaCabecalhoPagina(), numero, total);
        else
            Cabecalho(numero, total);
        for (const ItemPagina& item : pagina.itens) {
            // An index of -1 marks the column header that paging inserted; any other value indexes
            // `m_seq`.
            if (item.indice < 0)
                CabecalhoColunas(item.y, item.altura);
            else
                Item(m_seq[static_cast<std::size_t>(item.indice)], item.y, item.altura, item.continuacao);
        }
        if (m_def.rodapePagina)
            BandaDaPagina(*m_def.rodapePagina, m_med.FimCorpo(), m_med.AlturaRodapePagina(), numero, total);
        else
            Rodape();
    }

private:
    // Each string gets its own row of height `alturaLinha`, starting at the area's top, and the
    // area's own height is ignored (callers pass 0). Only the horizontal part of the alignment is
    // kept; every line is centred vertically in its row. Example: three lines at height 10 go to
    // rows at y, y+10 and y+20.
    void Linhas(const QRectF& area, const QStringList& linhas, Qt::Alignment alinhamento,
                double alturaLinha) {
        const int horizontal = static_cast<int>(alinhamento & Qt::AlignHorizontal_Mask);
        for (int i = 0; i < linhas.size(); ++i)
            m_p.drawText(QRectF(area.x(), area.y() + i * alturaLinha, area.width(), alturaLinha),
                         horizontal | Qt::AlignVCenter, linhas[i]);
    }

    // A band without a callback draws nothing, and the built-in header or footer is not drawn
    // either. The clip keeps the callback inside its band, and restore undoes the clip and any pen
    // or font the callback set.
    void BandaDaPagina(const BandaPagina& banda, double y, double altura, int numero, int total) {
        if (!banda.desenha)
            return;
        const QRectF area(0, y, m_med.Largura(), altura);
        m_p.save();
        m_p.setClipRect(area);
        banda.desenha(m_p, area, numero, total);
        m_p.restore();
    }

    // Draws a full-width horizontal rule whose thickness is given in millimetres and converted to
    // device units by `Mm`.
    void Regua(double y, double espessuraMm) {
        m_p.save();
        m_p.setPen(QPen(Qt::black, m_med.Mm(espessuraMm)));
        m_p.drawLine(QPointF(0, y), QPointF(m_med.Largura(), y));
        m_p.restore();
    }

    // The built-in header puts the logo at top-left, the title and subtitles to its right, and the
    // page/date block right-aligned. A rule sits 2 mm above the bottom of the header area.
    void Cabecalho(int numero, int total) {
        DesenhaImagemAjustada(m_p, QRectF(0, 0, m_med.LarguraLogo(), m_med.AlturaLogo()), m_def.logo);
        // The title starts 3 mm to the right of the logo, or at the left edge when the logo width
        // is 0.
        const double x = m_med.LarguraLogo() > 0 ? m_med.LarguraLogo() + m_med.Mm(3) : 0;
        const QStringList titulo = m_med.LinhasTitulo();
        m_p.setFont(m_med.Fonte(13, true));
        Linhas(QRectF(x, 0, m_med.LarguraTitulo(), 0), titulo, Qt::AlignLeft, m_med.AlturaLinha(13));
        // Subtitles start under the last title line. Each subtitle is cut to one line with
        // `Encurta` instead of wrapping.
        double y = titulo.size() * m_med.AlturaLinha(13);
        const QFont fonteSubtitulo = m_med.Fonte(9);
        m_p.setFont(fonteSubtitulo);
        for (const QString& linha : m_def.subtitulo) {
            Linhas(QRectF(x, y, m_med.LarguraTitulo(), 0),
                   {m_med.Encurta(linha, fonteSubtitulo, m_med.LarguraTitulo())}, Qt::AlignLeft,
                   m_med.AlturaLinha(9));
            y += m_med.AlturaLinha(9);
        }
        const double bloco = m_med.LarguraBlocoPagina();
        m_p.setFont(m_med.Fonte(8));
        // The total is known here because paging ran over the whole report before painting began.
        const QString pagina = QStringLiteral("Página %1 de %2").arg(numero).arg(total);
        Linhas(QRectF(m_med.Largura() - bloco, 0, bloco, 0), {pagina, m_dataHora}, Qt::AlignRight,
               m_med.AlturaLinha(8));
        Regua(m_med.AlturaCabecalhoPagina() - m_med.Mm(2), 0.3);
    }

    // Draws nothing when there are no footer lines. Otherwise it draws a rule 1.2 mm below the end
    // of the body, then centred lines starting 2.5 mm below the body's end, each cut to the page
    // width.
    void Rodape() {
        if (m_def.rodape.isEmpty())
            return;
        const double inicio = m_med.FimCorpo();
        Regua(inicio + m_med.Mm(1.2), 0.2);
        const QFont fonte = m_med.Fonte(7);
        m_p.setFont(fonte);
        QStringList linhas;
        for (const QString& linha : m_def.rodape)
            linhas << m_med.Encurta(linha, fonte, m_med.Largura());
        Linhas(QRectF(0, inicio + m_med.Mm(2.5), m_med.Largura(), 0), linhas, Qt::AlignHCenter,
               m_med.AlturaLinha(7));
    }

    // `slot` picks which of the records printed side by side on one line the cell belongs to.
    // Example: with a record width of 300 and a column start of 80, slot 2 of that column begins
    // at x = 680.
    QRectF Celula(int slot, std::size_t coluna, double y, double altura) const {
        const double x = slot * m_med.LarguraRegistro() + m_med.InicioColunas()[coluna];
        return {x, y, m_med.LarguraColunas()[coluna], altura};
    }

    // Shrinks the cell by the horizontal and vertical padding on every side, giving the rectangle
    // the text is laid into.
    QRectF Texto(const QRectF& celula) const {
        return celula.adjusted(m_med.FolgaHorizontal(), m_med.FolgaVertical(), -m_med.FolgaHorizontal(),
                               -m_med.FolgaVertical());
    }

    // Grid lines are drawn only when the definition asks for them; save/restore keeps the grey pen
    // from leaking into text drawing.
    void Grade(const QRectF& celula) {
        if (!m_def.grade)
            return;
        m_p.save();
        m_p.setPen(QPen(kCinzaGrade, m_med.Mm(0.15)));
        m_p.drawRect(celula);
        m_p.restore();
    }

    // The grey fill spans the whole width. Column titles are repeated for every record slot on the
    // line, and they wrap with `QuebraTexto`.
    void CabecalhoColunas(double y, double altura) {
        m_p.fillRect(QRectF(0, y, m_med.Largura(), altura), kCinzaCabecalho);
        const QFont fonte = m_med.Fonte(m_med.TamanhoDetalhe(), true);
        m_p.setFont(fonte);
        for (int slot = 0; slot < m_def.RegistrosPorLinhaImpressa(); ++slot) {
            for (std::size_t i = 0; i < m_def.colunas.size(); ++i) {
                const ColunaRelatorio& coluna = m_def.colunas[i];
                const QRectF celula = Celula(slot, i, y, altura);
                const QRectF area = Texto(celula);
                Linhas(area, m_med.QuebraTexto(coluna.titulo, fonte, area.width()), coluna.alinhamento,
                       m_med.AlturaLinha(m_med.TamanhoDetalhe()));
                Grade(celula);
            }
        }
    }

    // One detail item can hold several records, one per slot, laid side by side. In card mode the
    // shading, columns and grid are all skipped for that slot.
    void Detalhe(const ItemSequencia& item, double y, double altura) {
        const QFont fonte = m_med.Fonte(m_med.TamanhoDetalhe());
        for (std::size_t k = 0; k < item.registros.size(); ++k) {
            const int slot = static_cast<int>(k);
            const RegistroRelatorio registro(m_def.dados, item.registros[k]);
            const QRectF area(slot * m_med.LarguraRegistro(), y, m_med.LarguraRegistro(), altura);
            if (m_def.cartao) {
                Cartao(registro, area);
                continue;
            }
            // `sombreados` runs parallel to `registros`. The shade fills the whole slot before the
            // text, so the text paints on top of it.
            if (item.sombreados[k])
                m_p.fillRect(area, m_def.corSombra);
            m_p.setFont(fonte);
            for (std::size_t i = 0; i < m_def.colunas.size(); ++i) {
                const ColunaRelatorio& coluna = m_def.colunas[i];
                const QRectF celula = Celula(slot, i, y, altura);
                const QRectF texto = Texto(celula);
                // `ValorDe` reads the column's value from the record and the column format turns
                // it into text. `LinhasCelula` then splits that text into the lines that fit the
                // cell width.
                const QString valor = coluna.formato.Formata(coluna.ValorDe(registro));
                Linhas(texto, m_med.LinhasCelula(coluna, texto.width(), valor, fonte), coluna.alinhamento,
                       m_med.AlturaLinha(m_med.TamanhoDetalhe()));
                Grade(celula);
            }
        }
    }

    // Half the spacing is trimmed from each side, so two neighbouring cards end up the full
    // `espacoMm` apart. Example: `espacoMm` 4 gives 2 mm per side. The frame is drawn unclipped;
    // the callback gets the card inset by `folgaMm` and clipped to the card.
    void Cartao(const RegistroRelatorio& registro, const QRectF& area) {
        const CartaoRelatorio& cartao = *m_def.cartao;
        const double espaco = m_med.Mm(cartao.espacoMm);
        const QRectF celula = area.adjusted(espaco / 2, espaco / 2, -espaco / 2, -espaco / 2);
        if (cartao.moldura) {
            m_p.save();
            m_p.setPen(QPen(kCinzaGrade, m_med.Mm(0.2)));
            m_p.drawRect(celula);
            m_p.restore();
        }
        m_p.save();
        m_p.setClipRect(celula);
        const double folga = m_med.Mm(cartao.folgaMm);
        cartao.desenha(m_p, celula.adjusted(folga, folga, -folga, -folga), registro);
        m_p.restore();
    }

    // The indent is 3 mm per nesting level, so level 2 gives 6 mm. The font is bold and one point
    // above the detail size. A header repeated on a following page gets the continuation suffix
    // before it is cut to the width.
    void CabecalhoGrupo(const ItemSequencia& item, double y, double altura, bool continuacao) {
        const double recuo = item.nivel * m_med.Mm(3);
        const double tamanho = m_med.TamanhoDetalhe() + 1;
        const QFont fonte = m_med.Fonte(tamanho, true);
        m_p.setFont(fonte);
        const double largura = m_med.Largura() - recuo - 2 * m_med.FolgaHorizontal();
        Linhas(QRectF(recuo + m_med.FolgaHorizontal(), y + m_med.Mm(1) + m_med.FolgaVertical(), largura, 0),
               {m_med.Encurta(continuacao ? item.texto + QStringLiteral(" (continuação)") : item.texto, fonte,
                              largura)},
               Qt::AlignLeft, m_med.AlturaLinha(tamanho));
        // The underline runs from the indent to the right edge, 0.2 mm above the band's bottom.
        m_p.save();
        m_p.setPen(QPen(kCinzaGrade, m_med.Mm(0.15)));
        m_p.drawLine(QPointF(recuo, y + altura - m_med.Mm(0.2)),
                     QPointF(m_med.Largura(), y + altura - m_med.Mm(0.2)));
        m_p.restore();
    }

    // Serves both group footers and grand totals: a black rule near the top of the band, then the
    // label and each valid total on one line.
    void Totais(const ItemSequencia& item, double y, double altura) {
        m_p.save();
        m_p.setPen(QPen(Qt::black, m_med.Mm(0.2)));
        m_p.drawLine(QPointF(0, y + m_med.Mm(0.5)), QPointF(m_med.Largura(), y + m_med.Mm(0.5)));
        m_p.restore();
        const QFont fonte = m_med.Fonte(m_med.TamanhoDetalhe(), true);
        m_p.setFont(fonte);
        const double linha = m_med.AlturaLinha(m_med.TamanhoDetalhe());
        const double topo = y + m_med.Mm(1);
        // `primeiro` is the first column holding a valid total, or the column count when no column
        // does.
        std::size_t primeiro = m_def.colunas.size();
        for (std::size_t i = 0; i < m_def.colunas.size(); ++i)
            if (item.totais[i].isValid()) {
                primeiro = i;
                break;
            }
        QString rotulo = item.texto;
        // When column 0 itself holds a total, the label has no space of its own and is prefixed to
        // the first total's text instead. Example: totals in columns 3 and 5 put the label across
        // columns 0–2; a total in column 0 prints "label value" in that cell.
        if (primeiro > 0) {
            // The label takes the columns before the first total (all of the width when none adds up).
            const double fim =
                primeiro < m_def.colunas.size() ? m_med.InicioColunas()[primeiro] : m_med.LarguraRegistro();
            const double largura = fim - 2 * m_med.FolgaHorizontal();
            Linhas(QRectF(m_med.FolgaHorizontal(), topo + m_med.FolgaVertical(), largura, 0),
                   {m_med.Encurta(rotulo, fonte, largura)}, Qt::AlignLeft, linha);
            rotulo.clear();
        }
        for (std::size_t i = primeiro; i < m_def.colunas.size(); ++i) {
            if (!item.totais[i].isValid())
                continue;
            const ColunaRelatorio& coluna = m_def.colunas[i];
            QString texto = coluna.FormataTotal(item.totais[i]);
            if (!rotulo.isEmpty()) {
                texto = rotulo + QLatin1Char(' ') + texto;
                rotulo.clear();
            }
            // Totals use slot 0 only. The cell starts at `topo`, 1 mm below the band top, so its
            // height is reduced by the same 1 mm.
            const QRectF area = Texto(Celula(0, i, topo, altura - m_med.Mm(1)));
            Linhas(area, {m_med.Encurta(texto, fonte, area.width())}, coluna.alinhamento, linha);
        }
    }

    // The background fill stops 1.5 mm short of the band's bottom. Each row of pieces is laid out
    // left to right at the widths from `LargurasTrechos`. A row advances by its tallest wrapped
    // piece, and by at least one line: pieces wrapping to 1, 3 and 2 lines move down 3 line
    // heights.
    void BandaDeTexto(const BandaTexto& banda, double y, double altura) {
        if (banda.fundo.isValid())
            m_p.fillRect(QRectF(0, y, m_med.Largura(), altura - m_med.Mm(1.5)), banda.fundo);
        const double tamanho = m_med.TamanhoBanda(banda);
        const double alturaLinha = m_med.AlturaLinha(tamanho);
        double topo = y + m_med.FolgaVertical();
        for (const auto& trechos : banda.linhas) {
            const std::vector<double> larguras = m_med.LargurasTrechos(trechos);
            double x = 0;
            int usadas = 1;
            for (std::size_t i = 0; i < trechos.size(); ++i) {
                const QFont fonte = m_med.Fonte(tamanho, trechos[i].negrito);
                m_p.setFont(fonte);
                const QRectF area(x + m_med.FolgaHorizontal(), topo,
                                  larguras[i] - 2 * m_med.FolgaHorizontal(), 0);
                const QStringList linhas = m_med.QuebraTexto(trechos[i].texto, fonte, area.width());
                Linhas(area, linhas, trechos[i].alinhamento, alturaLinha);
                usadas = std::max(usadas, static_cast<int>(linhas.size()));
                x += larguras[i];
            }
            topo += usadas * alturaLinha;
        }
        // The bottom rule sits 1.2 mm above the band's bottom edge.
        if (banda.linhaInferior)
            Regua(y + altura - m_med.Mm(1.2), 0.2);
    }

    // Dispatches on the item's kind. `continuacao` matters only for group headers repeated at the
    // top of a page.
    void Item(const ItemSequencia& item, double y, double altura, bool continuacao) {
        switch (item.tipo) {
        case ItemSequencia::Tipo::BandaTitulo:
        case ItemSequencia::Tipo::BandaResumo: {
            const auto& bandas =
                item.tipo == ItemSequencia::Tipo::BandaTitulo ? m_def.bandasTitulo : m_def.bandasResumo;
            // `item.banda` indexes the title list or the summary list, chosen by the item's kind.
            const BandaRelatorio& banda = bandas[static_cast<std::size_t>(item.banda)];
            // A band is either a drawing callback or a text band. A drawing band with no callback
            // leaves its clipped area blank.
            if (const auto* desenho = std::get_if<BandaDesenho>(&banda)) {
                const QRectF area(0, y, m_med.Largura(), altura);
                m_p.save();
                m_p.setClipRect(area);
                if (desenho->desenha)
                    desenho->desenha(m_p, area);
                m_p.restore();
            } else {
                BandaDeTexto(std::get<BandaTexto>(banda), y, altura);
            }
            break;
        }
        case ItemSequencia::Tipo::CabecalhoGrupo:
            CabecalhoGrupo(item, y, altura, continuacao);
            break;
        case ItemSequencia::Tipo::Detalhe:
            Detalhe(item, y, altura);
            break;
        // Group footers and totals share one layout: label before the first total, then the
        // formatted totals.
        case ItemSequencia::Tipo::RodapeGrupo:
        case ItemSequencia::Tipo::Totais:
            Totais(item, y, altura);
            break;
        }
    }

    // References only: the definition, sequence and measures belong to the caller, which in
    // `Desenha` are locals that outlive the painter.
    const DefinicaoRelatorio& m_def;
    const std::vector<ItemSequencia>& m_seq;
    const MedidasRelatorio& m_med;
    QPainter& m_p;
    QString m_dataHora;
};

} // namespace

// Validation runs at construction, so an engine never exists for a definition that failed it. Only
// a reference is kept, so the definition must outlive the engine.
MotorRelatorio::MotorRelatorio(const DefinicaoRelatorio& definicao) : m_definicao(definicao) {
    definicao.Valida();
}

// Accepts any paint device, because the first pass needs only the device's metrics and never
// paints.
int MotorRelatorio::ContaPaginas(QPaintDevice& dispositivo) const {
    const MedidasRelatorio medidas(m_definicao, dispositivo);
    // Passes how many records share one printed line, the same value `Pintor` uses for its slot
    // loops.
    const auto sequencia = SequenciaRelatorio::Monta(m_definicao, m_definicao.RegistrosPorLinhaImpressa());
    return static_cast<int>(PaginacaoRelatorio::Pagina(m_definicao, sequencia, medidas).size());
}

int MotorRelatorio::Desenha(QPagedPaintDevice& dispositivo) const {
    const MedidasRelatorio medidas(m_definicao, dispositivo);
    const auto sequencia = SequenciaRelatorio::Monta(m_definicao, m_definicao.RegistrosPorLinhaImpressa());
    const auto paginas = PaginacaoRelatorio::Pagina(m_definicao, sequencia, medidas);

    QPainter painter;
    // Failing to begin throws before anything is painted.
    if (!painter.begin(&dispositivo))
        throw ErroSisrep("Não foi possível iniciar a impressão do relatório.");
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    Pintor pintor(m_definicao, sequencia, medidas, painter);
    const int total = static_cast<int>(paginas.size());
    for (int i = 0; i < total; ++i) {
        // The device already holds one page when painting begins, so `newPage` is called only
        // between pages. The painter is ended before the throw, so the device is not left open.
        if (i > 0 && !dispositivo.newPage()) {
            painter.end();
            throw ErroSisrep("Não foi possível criar uma nova página do relatório.");
        }
        // Page numbers shown start at 1.
        pintor.Pagina(paginas[static_cast<std::size_t>(i)], i + 1, total);
    }
    // A failure reported by `end` also becomes an `ErroSisrep`.
    if (!painter.end())
        throw ErroSisrep("Não foi possível concluir a impressão do relatório.");
    return total;
}

} // namespace sisrep
