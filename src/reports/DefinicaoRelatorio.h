#pragma once

#include "reports/BandaRelatorio.h"
#include "reports/CartaoRelatorio.h"
#include "reports/ColunaRelatorio.h"
#include "reports/DadosRelatorio.h"
#include "reports/GrupoRelatorio.h"

#include <QColor>
#include <QDateTime>
#include <QImage>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace sisrep {

/// @brief Everything one report prints: the shared page layout (logo, title, "Página N de M",
/// print time, company footer), the columns, the rows, the groups and the free bands.
///
/// Bands, top to bottom: page header (every page), title bands (first page), column header
/// (every page with rows, grey), detail (every row, alternate rows shaded), group headers and
/// footers, the totals row and the summary bands (after the last row), page footer (every page).
/// One definition feeds the painted pages (preview, printer, PDF) and the HTML, RTF and XLSX
/// exports alike.
struct DefinicaoRelatorio {
    QString titulo;
    /// Lines under the title on every page ("Cliente: 000123 - ...").
    QStringList subtitulo;
    QImage logo;
    /// Page footer lines: the company address and contact lines.
    QStringList rodape;
    /// Print time shown in the header; invalid means the time the report is built.
    QDateTime dataHora;

    QPageLayout::Orientation orientacao = QPageLayout::Portrait;
    QPageSize::PageSizeId tamanhoPagina = QPageSize::A4;
    QMarginsF margensMm{10, 10, 10, 10};
    QString familiaFonte = QStringLiteral("DejaVu Sans");
    /// Detail font size in points; captions and totals follow it.
    double tamanhoFonte = 8;

    std::vector<ColunaRelatorio> colunas;
    /// Records side by side on one detail line, the column set repeated (two-column price list).
    int registrosPorLinha = 1;
    bool cabecalhoColunas = true;
    /// Rules around the cells (price lists); without it only the shading separates rows.
    bool grade = false;
    /// Shading of a detail by its number among the printed rows (from 0); by default every second.
    std::function<bool(int)> sombreado;
    QColor corSombra{235, 235, 235};

    /// Outer level first; the rows must come sorted by these keys.
    std::vector<GrupoRelatorio> grupos;
    /// The totals row after the last row, when some column adds up.
    bool totaisGerais = true;
    QString rotuloTotais = QStringLiteral("Totais:");

    std::vector<BandaRelatorio> bandasTitulo;
    std::vector<BandaRelatorio> bandasResumo;
    std::optional<CartaoRelatorio> cartao;

    /// The report's own page header and footer, in place of the shared ones (a flyer, a banner).
    std::optional<BandaPagina> cabecalhoPagina;
    std::optional<BandaPagina> rodapePagina;
    /// A picture stretched over the printable area of every page, under everything else: with no
    /// margins, the whole sheet. The exports leave it out.
    QImage fundoPagina;

    DadosRelatorio dados;

    /// Creator field of the PDF.
    QString criador = QStringLiteral("sisrep");
    /// Suggested name of an exported file, without extension; the title when empty.
    QString nomeArquivo;
    /// Name of the print job and title of the PDF; the title when empty.
    QString nomeDocumento;

    /// Throws ErroSisrep when a column or group names a field the data lack, or nothing is printable.
    void Valida() const;
    /// Print time to show: `dataHora`, or now when it is not set.
    QDateTime MomentoImpressao() const;
    /// "Data/Hora: dd/mm/yyyy hh:mm:ss".
    QString TextoDataHora() const;
    /// Page size, orientation and margins for a printer or a PDF writer.
    QPageLayout LayoutPagina() const;
    /// Detail records per line on paper (card columns, or `registrosPorLinha`).
    int RegistrosPorLinhaImpressa() const;
    /// `nomeDocumento`, or the title.
    QString NomeDocumento() const { return nomeDocumento.isEmpty() ? titulo : nomeDocumento; }
    bool Sombreado(int numeroDetalhe) const;
};

} // namespace sisrep
