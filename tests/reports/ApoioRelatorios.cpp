/*
 * Test helpers that read report outputs by running pdftotext, pdfinfo and unzip as child processes
 * and parsing what they print. They give the text of a PDF, its words with boxes in millimetres,
 * and its page count; the rows of the first XLSX sheet with shared strings resolved; table rows
 * from a small RTF scanner; and the rows of an HTML table. Every process call goes through
 * Executa, which records a test failure and returns empty data on error, so callers then parse
 * nothing.
 */
#include "ApoioRelatorios.h"

#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <stdexcept>

namespace sisrep::test {

namespace {

QByteArray Executa(const QString& programa, const QStringList& argumentos) {
    QProcess processo;
    processo.start(programa, argumentos);
    // Waits up to 60 s. A timeout, a crash or a non-zero exit adds a non-fatal gtest failure with
    // stderr and returns empty output.
    if (!processo.waitForFinished(60000) || processo.exitStatus() != QProcess::NormalExit ||
        processo.exitCode() != 0) {
        ADD_FAILURE() << programa.toStdString() << " falhou (poppler-utils e unzip vêm de scripts/setup): "
                      << processo.readAllStandardError().toStdString();
        return {};
    }
    return processo.readAllStandardOutput();
}

// "AB12" -> column 27 (from 0) and row 12 (from 1).
void Celula(const QString& referencia, int& coluna, int& linha) {
    // Letters are read as bijective base 26. "AB": A gives 1, then 1*26+2 = 28, and the final
    // decrement makes it 27. The row is the number after the letters; with no digits it reads 0.
    coluna = 0;
    int i = 0;
    for (; i < referencia.size() && referencia[i].isLetter(); ++i)
        coluna = coluna * 26 + (referencia[i].unicode() - 'A' + 1);
    --coluna;
    linha = referencia.mid(i).toInt();
}

} // namespace

QByteArray LeArquivo(const QString& arquivo) {
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

QString TextoPaginaPdf(const QString& pdf, int pagina) {
    const QString n = QString::number(pagina);
    // The same page is passed as first and last, and "-" sends the text to stdout.
    return QString::fromUtf8(
        Executa(QStringLiteral("pdftotext"), {"-layout", "-enc", "UTF-8", "-f", n, "-l", n, pdf, "-"}));
}

QString TextoPdf(const QString& pdf) {
    return QString::fromUtf8(Executa(QStringLiteral("pdftotext"), {"-layout", "-enc", "UTF-8", pdf, "-"}));
}

std::vector<PalavraPdf> PalavrasPdf(const QString& pdf) {
    QXmlStreamReader leitor(Executa(QStringLiteral("pdftotext"), {"-bbox", "-enc", "UTF-8", pdf, "-"}));
    // pdftotext -bbox gives coordinates in points of 1/72 inch, so 72 points become 25.4 mm.
    constexpr double kMmPorPonto = 25.4 / 72;
    std::vector<PalavraPdf> palavras;
    // Incremented at each page element, so words get pages counted from 1.
    int pagina = 0;
    while (!leitor.atEnd()) {
        if (leitor.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (leitor.name() == QLatin1String("page")) {
            ++pagina;
        } else if (leitor.name() == QLatin1String("word")) {
            const QXmlStreamAttributes a = leitor.attributes();
            PalavraPdf p;
            p.pagina = pagina;
            p.x = a.value(QLatin1String("xMin")).toDouble() * kMmPorPonto;
            p.y = a.value(QLatin1String("yMin")).toDouble() * kMmPorPonto;
            p.direita = a.value(QLatin1String("xMax")).toDouble() * kMmPorPonto;
            p.base = a.value(QLatin1String("yMax")).toDouble() * kMmPorPonto;
            // Reads the word's text and moves past its end element.
            p.texto = leitor.readElementText();
            palavras.push_back(p);
        }
    }
    return palavras;
}

QString InfoPdf(const QString& pdf) {
    return QString::fromUtf8(Executa(QStringLiteral("pdfinfo"), {pdf}));
}

int PaginasPdf(const QString& pdf) {
    const QString info = InfoPdf(pdf);
    const auto achado = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    // -1 when no "Pages:" line is found, for example when pdfinfo failed and gave empty output.
    return achado.hasMatch() ? achado.captured(1).toInt() : -1;
}

QByteArray MembroZip(const QString& zip, const QString& membro) {
    return Executa(QStringLiteral("unzip"), {"-p", zip, membro});
}

std::vector<QStringList> LinhasXlsx(const QString& arquivo) {
    QStringList compartilhados;
    // Each si entry, rich-text runs included, is stored at its position, which is the index that
    // cells of type "s" refer to.
    QXmlStreamReader textos(MembroZip(arquivo, QStringLiteral("xl/sharedStrings.xml")));
    while (!textos.atEnd()) {
        textos.readNext();
        if (textos.isStartElement() && textos.name() == QLatin1String("si"))
            compartilhados << textos.readElementText(QXmlStreamReader::IncludeChildElements);
    }
    std::vector<QStringList> linhas;
    QXmlStreamReader folha(MembroZip(arquivo, QStringLiteral("xl/worksheets/sheet1.xml")));
    // Kept from the last c element and used by its v child. A cell with no v adds nothing.
    QString referencia, tipo;
    while (!folha.atEnd()) {
        folha.readNext();
        if (!folha.isStartElement())
            continue;
        if (folha.name() == QLatin1String("c")) {
            referencia = folha.attributes().value(QLatin1String("r")).toString();
            tipo = folha.attributes().value(QLatin1String("t")).toString();
        } else if (folha.name() == QLatin1String("v")) {
            QString valor = folha.readElementText();
            if (tipo == QLatin1String("s"))
                valor = compartilhados.value(valor.toInt());
            int coluna = 0, linha = 0;
            Celula(referencia, coluna, linha);
            // Rows are grown up to the row number, so rows missing from the sheet stay as empty
            // lists. Short rows are padded with empty cells up to the column.
            if (static_cast<int>(linhas.size()) < linha)
                linhas.resize(static_cast<std::size_t>(linha));
            QStringList& celulas = linhas[static_cast<std::size_t>(linha - 1)];
            while (celulas.size() <= coluna)
                celulas << QString();
            celulas[coluna] = valor;
        }
    }
    // Only errors from reading the sheet throw.
    if (folha.hasError())
        throw std::runtime_error("sheet1.xml: " + folha.errorString().toStdString());
    return linhas;
}

std::vector<QStringList> LinhasRtf(const QByteArray& rtf) {
    std::vector<QStringList> linhas;
    QStringList celulas;
    QString texto;
    // Depth at which an ignored group (pictures, tables of fonts, header, footer ...) started.
    int profundidade = 0;
    // -1 means not inside an ignored group. Depth is 1 inside the outermost brace.
    int ignorada = -1;
    int pular = 0;
    for (qsizetype i = 0; i < rtf.size(); ++i) {
        const char c = rtf[i];
        if (c == '{') {
            ++profundidade;
            if (ignorada < 0) {
                // Only the 10 bytes after the brace are checked. Groups nested inside an ignored
                // group leave ignorada alone, so only the closing brace of the group that started
                // the skip ends it.
                const QByteArray adiante = rtf.mid(i + 1, 10);
                for (const char* grupo :
                     {"\\*", "\\pict", "\\fonttbl", "\\colortbl", "\\info", "\\header", "\\footer"})
                    if (adiante.startsWith(grupo))
                        ignorada = profundidade;
            }
            continue;
        }
        if (c == '}') {
            if (profundidade == ignorada)
                ignorada = -1;
            --profundidade;
            continue;
        }
        if (c == '\\') {
            const char seguinte = i + 1 < rtf.size() ? rtf[i + 1] : '\0';
            // \\, \{ and \} are literal characters. The second byte is consumed here.
            if (seguinte == '\\' || seguinte == '{' || seguinte == '}') {
                if (ignorada < 0)
                    texto += QLatin1Char(seguinte);
                ++i;
                continue;
            }
            // A control word is its letters, then an optional signed number, then one delimiting
            // space that is swallowed. For "\fs24 Ab": palavra "fs", numero "24", and i is set so
            // that the loop's ++i lands on "A".
            qsizetype j = i + 1;
            while (j < rtf.size() && std::isalpha(static_cast<unsigned char>(rtf[j])))
                ++j;
            const QByteArray palavra = rtf.mid(i + 1, j - i - 1);
            qsizetype k = j;
            if (k < rtf.size() && (rtf[k] == '-' || std::isdigit(static_cast<unsigned char>(rtf[k])))) {
                ++k;
                while (k < rtf.size() && std::isdigit(static_cast<unsigned char>(rtf[k])))
                    ++k;
            }
            const QByteArray numero = rtf.mid(j, k - j);
            if (k < rtf.size() && rtf[k] == ' ')
                ++k;
            i = k - 1;
            if (ignorada >= 0)
                continue;
            if (palavra == "u") {
                texto += QChar(static_cast<char16_t>(static_cast<qint16>(numero.toInt())));
                pular = 1;
            } else if (palavra == "cell") {
                // \cell closes the current cell and \row closes the row. Text outside a table
                // becomes a one-cell row at \par, when it is not empty.
                celulas << texto;
                texto.clear();
            } else if (palavra == "row") {
                linhas.push_back(celulas);
                celulas.clear();
            } else if (palavra == "par") {
                if (!texto.isEmpty())
                    linhas.push_back({texto});
                texto.clear();
            } else if (palavra == "line") {
                texto += QLatin1Char('\n');
            }
            continue;
        }
        // Raw line breaks are not text in RTF.
        if (c == '\n' || c == '\r' || ignorada >= 0)
            continue;
        if (pular > 0) {
            --pular;
            continue;
        }
        texto += QLatin1Char(c);
    }
    return linhas;
}

std::vector<QStringList> LinhasHtml(const QString& arquivo) {
    std::vector<QStringList> linhas;
    // The page is read as XML, so it must be well-formed. Rows are taken only inside a table whose
    // class is exactly "dados". Any table end, nested ones included, stops the collection.
    QXmlStreamReader html(LeArquivo(arquivo));
    bool dentro = false;
    while (!html.atEnd()) {
        html.readNext();
        if (html.isStartElement() && html.name() == QLatin1String("table"))
            dentro = html.attributes().value(QLatin1String("class")) == QLatin1String("dados");
        else if (html.isEndElement() && html.name() == QLatin1String("table"))
            dentro = false;
        else if (dentro && html.isStartElement() && html.name() == QLatin1String("tr"))
            linhas.emplace_back();
        else if (dentro && html.isStartElement() &&
                 (html.name() == QLatin1String("td") || html.name() == QLatin1String("th")))
            linhas.back() << html.readElementText(QXmlStreamReader::IncludeChildElements);
    }
    if (html.hasError())
        throw std::runtime_error("HTML mal formado: " + html.errorString().toStdString());
    return linhas;
}

} // namespace sisrep::test
