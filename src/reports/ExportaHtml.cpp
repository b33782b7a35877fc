/*
 * Writes a report as one self-contained HTML page. The styles are inline, and the logo and drawn
 * bands are embedded as base64 PNG data, so the file needs nothing beside it. ExportaHtmlRelatorio
 * validates the definition, walks the item sequence from SequenciaRelatorio and maps each item to
 * markup. Bands become their own tables or pictures. Group headers, detail rows and totals go into
 * a data table that is opened lazily on the first such item and closed before summary bands and at
 * the end. The whole page is built in memory and handed to ArquivoExportacao in one write.
 */
#include "reports/ArquivoExportacao.h"
#include "reports/ExportacaoRelatorio.h"
#include "reports/SequenciaRelatorio.h"

#include <QStringBuilder>

namespace sisrep {

namespace {

// Escapes markup characters and keeps line breaks visible as <br/>. Escaping first means the
// inserted tags are not escaped themselves.
QString Esc(const QString& texto) {
    return texto.toHtmlEscaped().replace(QLatin1Char('\n'), QLatin1String("<br/>"));
}

// Returns an attribute with a leading space, or nothing for left alignment; right wins when both
// flags are set. The classes d and c carry !important in kEstilo so they override the table rules.
QString Classe(Qt::Alignment alinhamento) {
    if (alinhamento & Qt::AlignRight)
        return QStringLiteral(" class=\"d\"");
    if (alinhamento & Qt::AlignHCenter)
        return QStringLiteral(" class=\"c\"");
    return {};
}

QString Imagem(const QImage& imagem, const QString& classe) {
    return QStringLiteral("<img class=\"") % classe %
           QStringLiteral("\" alt=\"\" src=\"data:image/png;base64,") %
           QString::fromLatin1(ArquivoExportacao::Png(imagem).toBase64()) % QStringLiteral("\"/>\n");
}

QString Banda(const DefinicaoRelatorio& definicao, const BandaRelatorio& banda) {
    // A drawn band is painted into a picture by ArquivoExportacao::ImagemBanda and embedded; any
    // other band must hold a BandaTexto.
    if (const auto* desenho = std::get_if<BandaDesenho>(&banda))
        return QStringLiteral("<p>") % Imagem(ArquivoExportacao::ImagemBanda(definicao, *desenho), "banda") %
               QStringLiteral("</p>\n");
    const BandaTexto& texto = std::get<BandaTexto>(banda);
    QString html =
        texto.fundo.isValid()
            ? QStringLiteral("<table class=\"banda\" style=\"background:%1\">\n").arg(texto.fundo.name())
            : QStringLiteral("<table class=\"banda\">\n");
    for (const auto& trechos : texto.linhas) {
        double soma = 0;
        for (const TrechoBanda& trecho : trechos)
            soma += trecho.largura;
        html += QStringLiteral("<tr>");
        for (const TrechoBanda& trecho : trechos) {
            // Widths become truncated percentages of the line's total, so widths 1, 1 and 1 give
            // 33% each. A line whose widths sum to zero gets 0% cells.
            const int porcento = soma > 0 ? static_cast<int>(100 * trecho.largura / soma) : 0;
            QString estilo = QStringLiteral("width:%1%").arg(porcento);
            if (trecho.negrito)
                estilo += QStringLiteral(";font-weight:bold");
            if (trecho.alinhamento & Qt::AlignRight)
                estilo += QStringLiteral(";text-align:right");
            else if (trecho.alinhamento & Qt::AlignHCenter)
                estilo += QStringLiteral(";text-align:center");
            html += QStringLiteral("<td style=\"") % estilo % QStringLiteral("\">") % Esc(trecho.texto) %
                    QStringLiteral("</td>");
        }
        html += QStringLiteral("</tr>\n");
    }
    return html + QStringLiteral("</table>\n");
}

QString LinhaTotais(const DefinicaoRelatorio& definicao, const ItemSequencia& item) {
    // Finds the first column holding a total; `primeiro` stays n when no column has one.
    const auto n = definicao.colunas.size();
    std::size_t primeiro = n;
    for (std::size_t i = 0; i < n; ++i)
        if (item.totais[i].isValid()) {
            primeiro = i;
            break;
        }
    QString html = QStringLiteral("<tr class=\"total\">");
    QString rotulo = Esc(item.texto);
    // The label spans every column before the first total, so a first total in column 2 gives
    // colspan 2. When column 0 already holds a total, the label is put in front of that cell's
    // text instead.
    if (primeiro > 0) {
        html += QStringLiteral("<td colspan=\"%1\">").arg(primeiro) % rotulo % QStringLiteral("</td>");
        rotulo.clear();
    }
    for (std::size_t i = primeiro; i < n; ++i) {
        const ColunaRelatorio& coluna = definicao.colunas[i];
        QString texto = item.totais[i].isValid() ? Esc(coluna.FormataTotal(item.totais[i])) : QString();
        if (!rotulo.isEmpty()) {
            texto = rotulo % QLatin1Char(' ') % texto;
            rotulo.clear();
        }
        html += QStringLiteral("<td") % Classe(coluna.alinhamento) % QLatin1Char('>') % texto %
                QStringLiteral("</td>");
    }
    return html + QStringLiteral("</tr>\n");
}

// The style sheet placed in the page head, defining the classes the generated markup uses: logo,
// sub, hora, banda, dados, sombra, grupo, total, d and c.
const char* const kEstilo = R"(body { font-family: "DejaVu Sans", Arial, sans-serif; font-size: 9pt; }
header { border-bottom: 2px solid #000; margin-bottom: 8px; overflow: hidden; }
img.logo { float: left; height: 56px; margin-right: 12px; }
h1 { font-size: 14pt; margin: 0; }
p.sub { margin: 2px 0; }
p.hora { margin: 2px 0; font-size: 8pt; }
table { border-collapse: collapse; width: 100%; }
table.banda td { padding: 1px 4px; vertical-align: top; }
table.dados th { background: #d7d7d7; text-align: left; padding: 2px 4px; }
table.dados td { padding: 2px 4px; vertical-align: top; }
tr.sombra td { background: #ebebeb; }
tr.grupo td { font-weight: bold; padding-top: 6px; border-bottom: 1px solid #999; }
tr.total td { font-weight: bold; border-top: 1px solid #000; }
.d { text-align: right !important; }
.c { text-align: center !important; }
footer { border-top: 1px solid #000; margin-top: 8px; text-align: center; font-size: 8pt; }
)";

} // namespace

void ExportaHtmlRelatorio(const DefinicaoRelatorio& definicao, const QString& arquivo) {
    // Validation comes before the sequence is built or the file is opened.
    definicao.Valida();
    const auto sequencia = SequenciaRelatorio::Monta(definicao, 1);
    QString html =
        QStringLiteral("<!DOCTYPE html>\n<html lang=\"pt-BR\">\n<head>\n<meta charset=\"utf-8\"/>\n<title>") %
        Esc(definicao.titulo) % QStringLiteral("</title>\n<style>\n") % QLatin1String(kEstilo) %
        QStringLiteral("</style>\n</head>\n<body>\n<header>\n");
    if (!definicao.logo.isNull())
        html += Imagem(definicao.logo, QStringLiteral("logo"));
    html += QStringLiteral("<h1>") % Esc(definicao.titulo) % QStringLiteral("</h1>\n");
    for (const QString& linha : definicao.subtitulo)
        html += QStringLiteral("<p class=\"sub\">") % Esc(linha) % QStringLiteral("</p>\n");
    html += QStringLiteral("<p class=\"hora\">") % Esc(definicao.TextoDataHora()) %
            QStringLiteral("</p>\n</header>\n");

    bool tabelaAberta = false;
    // Writes the data table's opening and column header row at most once while it is open; the
    // flag lets group headers, details and totals all call it freely.
    auto abreTabela = [&] {
        if (tabelaAberta)
            return;
        html += QStringLiteral("<table class=\"dados\">\n<thead><tr>");
        for (const ColunaRelatorio& coluna : definicao.colunas)
            html += QStringLiteral("<th") % Classe(coluna.alinhamento) % QLatin1Char('>') %
                    Esc(coluna.titulo) % QStringLiteral("</th>");
        html += QStringLiteral("</tr></thead>\n<tbody>\n");
        tabelaAberta = true;
    };
    // Closes the open table, if any, so that whatever follows sits outside it.
    auto fechaTabela = [&] {
        if (tabelaAberta)
            html += QStringLiteral("</tbody>\n</table>\n");
        tabelaAberta = false;
    };

    for (const ItemSequencia& item : sequencia) {
        switch (item.tipo) {
        case ItemSequencia::Tipo::BandaTitulo:
            html += Banda(definicao, definicao.bandasTitulo[static_cast<std::size_t>(item.banda)]);
            break;
        case ItemSequencia::Tipo::BandaResumo:
            // A summary band ends the data table, so the band appears below it rather than inside
            // a row. The next data item then opens a new table with its header written again.
            fechaTabela();
            html += Banda(definicao, definicao.bandasResumo[static_cast<std::size_t>(item.banda)]);
            break;
        case ItemSequencia::Tipo::CabecalhoGrupo:
            abreTabela();
            // The group caption spans all columns in one cell.
            html += QStringLiteral("<tr class=\"grupo\"><td colspan=\"%1\">").arg(definicao.colunas.size()) %
                    Esc(item.texto) % QStringLiteral("</td></tr>\n");
            break;
        case ItemSequencia::Tipo::Detalhe: {
            abreTabela();
            // Only the item's first record and first shading flag are read.
            const RegistroRelatorio registro(definicao.dados, item.registros.front());
            html +=
                item.sombreados.front() ? QStringLiteral("<tr class=\"sombra\">") : QStringLiteral("<tr>");
            for (const ColunaRelatorio& coluna : definicao.colunas)
                html += QStringLiteral("<td") % Classe(coluna.alinhamento) % QLatin1Char('>') %
                        Esc(coluna.formato.Formata(coluna.ValorDe(registro))) % QStringLiteral("</td>");
            html += QStringLiteral("</tr>\n");
            break;
        }
        case ItemSequencia::Tipo::RodapeGrupo:
        case ItemSequencia::Tipo::Totais:
            abreTabela();
            html += LinhaTotais(definicao, item);
            break;
        }
    }
    fechaTabela();
    if (!definicao.rodape.isEmpty()) {
        html += QStringLiteral("<footer>\n");
        for (const QString& linha : definicao.rodape)
            html += QStringLiteral("<p>") % Esc(linha) % QStringLiteral("</p>\n");
        html += QStringLiteral("</footer>\n");
    }
    html += QStringLiteral("</body>\n</html>\n");

    // The finished page goes to ArquivoExportacao as a single write, then Conclui completes the
    // file.
    ArquivoExportacao saida(arquivo);
    saida.Escreve(html.toUtf8());
    saida.Conclui();
}

} // namespace sisrep
