#pragma once

#include "reports/DefinicaoRelatorio.h"

#include <QString>

#include <optional>

namespace sisrep {

/// The files a report can be saved as; PDF is the default everywhere.
enum class FormatoExportacao { Pdf, Html, Rtf, Xlsx };

/// "pdf", "html", "rtf", "xlsx".
QString ExtensaoExportacao(FormatoExportacao formato);
/// Filter of the save dialog: "Documento PDF (*.pdf)" ...
QString FiltroExportacao(FormatoExportacao formato);
/// The format a file name asks for by its extension, in any letter case.
std::optional<FormatoExportacao> FormatoPorExtensao(const QString& arquivo);

// Each writer replaces an existing file only once the new one is complete, and throws ErroSisrep
// ("Não foi possível gravar o arquivo ...") when it cannot.

/// The painted pages, as the preview shows them.
void GeraPdfRelatorio(const DefinicaoRelatorio& definicao, const QString& arquivo);
/// One HTML page (UTF-8, pictures embedded), the rows in one table.
void ExportaHtmlRelatorio(const DefinicaoRelatorio& definicao, const QString& arquivo);
/// An RTF document with the page layout, a repeated header row and "Página N de M" fields.
void ExportaRtfRelatorio(const DefinicaoRelatorio& definicao, const QString& arquivo);
/// A spreadsheet: numbers stay numbers, with their formats; group and total rows in bold.
void ExportaXlsxRelatorio(const DefinicaoRelatorio& definicao, const QString& arquivo);
/// Dispatches on `formato`.
void ExportaRelatorio(const DefinicaoRelatorio& definicao, const QString& arquivo, FormatoExportacao formato);

} // namespace sisrep
