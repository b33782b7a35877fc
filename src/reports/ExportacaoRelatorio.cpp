/*
 * Maps each export format to its file extension and save-dialog filter, recovers a format from a
 * file name's extension, and routes a report definition to the writer for the chosen format.
 */
#include "reports/ExportacaoRelatorio.h"

#include <QFileInfo>

namespace sisrep {

QString ExtensaoExportacao(FormatoExportacao formato) {
    switch (formato) {
    case FormatoExportacao::Pdf:
        return QStringLiteral("pdf");
    case FormatoExportacao::Html:
        return QStringLiteral("html");
    case FormatoExportacao::Rtf:
        return QStringLiteral("rtf");
    case FormatoExportacao::Xlsx:
        return QStringLiteral("xlsx");
    }
    // Reached only when formato holds a value outside the four enumerators; such a value falls
    // back to the PDF extension, while the filter below gives an empty string.
    return QStringLiteral("pdf");
}

QString FiltroExportacao(FormatoExportacao formato) {
    switch (formato) {
    case FormatoExportacao::Pdf:
        return QStringLiteral("Documento PDF (*.pdf)");
    case FormatoExportacao::Html:
        return QStringLiteral("Página HTML (*.html *.htm)");
    case FormatoExportacao::Rtf:
        return QStringLiteral("Documento RTF (*.rtf)");
    case FormatoExportacao::Xlsx:
        return QStringLiteral("Planilha Excel (*.xlsx)");
    }
    return {};
}

std::optional<FormatoExportacao> FormatoPorExtensao(const QString& arquivo) {
    // The suffix after the last dot, lower-cased: "Vendas.HTM" gives "htm" and so Html, while
    // "dados.csv" or a name without a dot gives nullopt.
    const QString extensao = QFileInfo(arquivo).suffix().toLower();
    if (extensao == QLatin1String("pdf"))
        return FormatoExportacao::Pdf;
    if (extensao == QLatin1String("html") || extensao == QLatin1String("htm"))
        return FormatoExportacao::Html;
    if (extensao == QLatin1String("rtf"))
        return FormatoExportacao::Rtf;
    if (extensao == QLatin1String("xlsx"))
        return FormatoExportacao::Xlsx;
    return std::nullopt;
}

void ExportaRelatorio(const DefinicaoRelatorio& definicao, const QString& arquivo,
                      FormatoExportacao formato) {
    // With no default branch, a value outside the enumerators writes nothing and throws nothing
    // here.
    switch (formato) {
    case FormatoExportacao::Pdf:
        GeraPdfRelatorio(definicao, arquivo);
        break;
    case FormatoExportacao::Html:
        ExportaHtmlRelatorio(definicao, arquivo);
        break;
    case FormatoExportacao::Rtf:
        ExportaRtfRelatorio(definicao, arquivo);
        break;
    case FormatoExportacao::Xlsx:
        ExportaXlsxRelatorio(definicao, arquivo);
        break;
    }
}

} // namespace sisrep
