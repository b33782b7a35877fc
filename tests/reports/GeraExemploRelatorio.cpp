/*
 * A command-line program that writes the tests' sample sales report to the named file. It picks
 * the format from the file's extension and falls back to PDF when the extension is unknown. A
 * wrong argument count exits with 2, and an export error prints its message and exits with 1.
 */
#include "RelatorioExemplo.h"

#include "reports/ExportacaoRelatorio.h"

#include <QApplication>

#include <cstdio>
#include <exception>

// Writes the sample report of the tests as PDF (docs/img shows its pages):
//   relatorio-exemplo ARQUIVO.pdf
int main(int argc, char** argv) {
    // The offscreen platform lets it run without a display, unless the caller has already chosen a
    // platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication aplicacao(argc, argv);
    if (argc != 2) {
        std::fputs("uso: relatorio-exemplo ARQUIVO.pdf\n", stderr);
        return 2;
    }
    try {
        sisrep::ExportaRelatorio(sisrep::test::RelatorioVendas(40), QString::fromLocal8Bit(argv[1]),
                                 sisrep::FormatoPorExtensao(QString::fromLocal8Bit(argv[1]))
                                     .value_or(sisrep::FormatoExportacao::Pdf));
    } catch (const std::exception& erro) {
        std::fprintf(stderr, "%s\n", erro.what());
        return 1;
    }
    return 0;
}
