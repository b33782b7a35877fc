#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace sisrep::test {

/// Text of one page of a PDF (pdftotext -layout); fails the test when pdftotext is missing.
QString TextoPaginaPdf(const QString& pdf, int pagina);
/// pdfinfo's report of a PDF (Title:, Creator:, Pages: ...).
QString InfoPdf(const QString& pdf);
/// Pages of a PDF as pdfinfo counts them.
int PaginasPdf(const QString& pdf);
/// Whole text of a PDF (pdftotext -layout).
QString TextoPdf(const QString& pdf);
/// A word of a PDF and where it is printed: its page (from 1) and its box in millimetres from the
/// page's top left.
struct PalavraPdf {
    int pagina = 0;
    double x = 0;
    double y = 0;
    double direita = 0;
    double base = 0;
    QString texto;
};
/// Every word of a PDF with its box (pdftotext -bbox).
std::vector<PalavraPdf> PalavrasPdf(const QString& pdf);
/// One member of a zip file (unzip -p).
QByteArray MembroZip(const QString& zip, const QString& membro);
/// Rows of cells of an XLSX sheet, shared strings resolved; numbers in the C form ("12.5").
std::vector<QStringList> LinhasXlsx(const QString& arquivo);
/// Rows of cells of the RTF tables (\cell, \row), escapes decoded; pictures and fields skipped.
std::vector<QStringList> LinhasRtf(const QByteArray& rtf);
/// Rows of cells of the HTML table with class "dados"; throws when the page is not well-formed.
std::vector<QStringList> LinhasHtml(const QString& arquivo);
QByteArray LeArquivo(const QString& arquivo);

} // namespace sisrep::test
