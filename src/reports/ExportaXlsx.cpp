/*
 * Writes a report as an Excel workbook with libxlsxwriter. ExportaXlsxRelatorio validates the
 * definition and switches numeric formatting to the C locale. EscritorXlsx then writes a single
 * sheet into a temporary folder, and the file is read back and passed to ArquivoExportacao like
 * the other formats. EscritorXlsx fills the sheet top to bottom with a running row counter: page
 * setup and column widths, then logo, title block, the report sequence item by item, and the
 * footer lines. Cell formats are made on demand and cached by their settings, so equal settings
 * share one format.
 */
#include "reports/ArquivoExportacao.h"
#include "reports/ExportacaoRelatorio.h"
#include "reports/FormatoColuna.h"
#include "reports/SequenciaRelatorio.h"

#include <QFile>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <locale.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

namespace sisrep {

namespace {

std::string Utf8(const QString& texto) {
    // toStdString yields UTF-8, the encoding libxlsxwriter takes for strings.
    return texto.toStdString();
}

// Excel header and footer codes start with "&"; a literal one is doubled.
std::string CodigoCabecalho(const QString& texto) {
    QString saida = texto;
    // For example "A & B" becomes "A && B".
    return Utf8(saida.replace(QLatin1Char('&'), QLatin1String("&&")));
}

// libxlsxwriter prints numbers with the C library, which follows LC_NUMERIC: under pt_BR the
// sheet would read "3,5" and the file would be broken. The writing thread uses "C" meanwhile.
class NumerosNaFormaC {
public:
    NumerosNaFormaC()
        : m_c(newlocale(LC_NUMERIC_MASK, "C", duplocale(LC_GLOBAL_LOCALE))),
          m_anterior(m_c ? uselocale(m_c) : nullptr) {}
    ~NumerosNaFormaC() {
        if (m_c) {
            // Restores the thread's previous locale before freeing the one this object created.
            uselocale(m_anterior);
            freelocale(m_c);
        }
    }
    NumerosNaFormaC(const NumerosNaFormaC&) = delete;
    NumerosNaFormaC& operator=(const NumerosNaFormaC&) = delete;

private:
    locale_t m_c;
    locale_t m_anterior;
};

class EscritorXlsx {
public:
    EscritorXlsx(const DefinicaoRelatorio& definicao, const QString& caminho)
        : m_def(definicao), m_caminho(caminho) {
        m_livro = workbook_new(caminho.toLocal8Bit().constData());
        // A null workbook is reported through ArquivoExportacao::Falha, naming the function that
        // failed.
        if (!m_livro)
            ArquivoExportacao::Falha(caminho, QStringLiteral("workbook_new"));
        m_planilha = workbook_add_worksheet(m_livro, "Relatório");
    }
    ~EscritorXlsx() {
        // Closes a workbook left open when Fecha was never reached, for instance after a failure
        // while writing.
        if (m_livro)
            workbook_close(m_livro);
    }
    EscritorXlsx(const EscritorXlsx&) = delete;
    EscritorXlsx& operator=(const EscritorXlsx&) = delete;

    void Escreve() {
        Pagina();
        Larguras();
        lxw_format* titulo = workbook_add_format(m_livro);
        format_set_bold(titulo);
        format_set_font_size(titulo, 14);
        if (!m_def.logo.isNull()) {
            // The logo is scaled to 56 pixels high and kept in m_imagens, and four rows are
            // reserved for it below the current row.
            m_imagens.push_back(
                ArquivoExportacao::Png(m_def.logo.scaledToHeight(56, Qt::SmoothTransformation)));
            lxw_image_options opcoes{};
            opcoes.object_position = LXW_OBJECT_DONT_MOVE_DONT_SIZE;
            worksheet_insert_image_buffer_opt(m_planilha, m_linha, 0, Bytes(m_imagens.back()),
                                              static_cast<size_t>(m_imagens.back().size()), &opcoes);
            m_linha += 4;
        }
        Texto(m_linha++, 0, m_def.titulo, titulo);
        for (const QString& linha : m_def.subtitulo)
            Texto(m_linha++, 0, linha, nullptr);
        Texto(m_linha++, 0, m_def.TextoDataHora(), nullptr);
        // One empty row separates the title block from the report body.
        ++m_linha;
        for (const ItemSequencia& item : SequenciaRelatorio::Monta(m_def, 1))
            Item(item);
        if (!m_def.rodape.isEmpty()) {
            ++m_linha;
            for (const QString& linha : m_def.rodape)
                Texto(m_linha++, 0, linha, nullptr);
        }
    }

    void Fecha() {
        // Closing writes the file and returns its error. m_livro is cleared first, so the
        // destructor will not close it again.
        const lxw_error erro = workbook_close(m_livro);
        m_livro = nullptr;
        if (erro != LXW_NO_ERROR)
            ArquivoExportacao::Falha(m_caminho, QString::fromUtf8(lxw_strerror(erro)));
    }

private:
    static const unsigned char* Bytes(const QByteArray& bytes) {
        return reinterpret_cast<const unsigned char*>(bytes.constData());
    }

    void Pagina() {
        if (m_def.orientacao == QPageLayout::Landscape)
            worksheet_set_landscape(m_planilha);
        // Only an A4 page sets a paper code; other sizes keep the sheet's default.
        if (m_def.tamanhoPagina == QPageSize::A4)
            worksheet_set_paper(m_planilha, 9);
        // One page wide, and as many pages tall as needed.
        worksheet_fit_to_pages(m_planilha, 1, 0);
        // "&R" puts the text in the right section; &P and &N are the page number and the page
        // count.
        worksheet_set_header(m_planilha, "&RPágina &P de &N");
        if (!m_def.rodape.isEmpty()) {
            const std::string rodape = "&C" + CodigoCabecalho(m_def.rodape.join(QLatin1Char('\n')));
            // Excel refuses header and footer texts past 255 characters; the sheet keeps the lines anyway.
            if (rodape.size() <= 255)
                worksheet_set_footer(m_planilha, rodape.c_str());
        }
    }

    void Larguras() {
        // A total width in Excel character units, shared by the columns in proportion. Widths 1
        // and 3 in portrait give 27.5 and 82.5. With all widths zero each column gets 10, and no
        // column is narrower than 4.
        const double total = m_def.orientacao == QPageLayout::Landscape ? 160 : 110;
        double soma = 0;
        for (const ColunaRelatorio& coluna : m_def.colunas)
            soma += coluna.largura;
        for (std::size_t i = 0; i < m_def.colunas.size(); ++i) {
            const double largura = soma > 0 ? total * m_def.colunas[i].largura / soma : 10;
            worksheet_set_column(m_planilha, static_cast<lxw_col_t>(i), static_cast<lxw_col_t>(i),
                                 std::max(4.0, largura), nullptr);
        }
    }

    lxw_format* Formato(const std::string& mascara, bool negrito, Qt::Alignment alinhamento, bool fundo) {
        // The key joins mask, bold, alignment bits and fill, so each distinct combination creates
        // one format and later calls reuse it.
        const std::string chave = mascara + (negrito ? "|n" : "|") +
                                  std::to_string(static_cast<int>(alinhamento)) + (fundo ? "|f" : "|");
        auto achado = m_formatos.find(chave);
        if (achado != m_formatos.end())
            return achado->second;
        lxw_format* formato = workbook_add_format(m_livro);
        // "@" stands for text here and gets no number format.
        if (!mascara.empty() && mascara != "@")
            format_set_num_format(formato, mascara.c_str());
        if (negrito)
            format_set_bold(formato);
        if (alinhamento & Qt::AlignRight)
            format_set_align(formato, LXW_ALIGN_RIGHT);
        else if (alinhamento & Qt::AlignHCenter)
            format_set_align(formato, LXW_ALIGN_CENTER);
        if (fundo) {
            format_set_bg_color(formato, 0xD7D7D7);
            format_set_bottom(formato, LXW_BORDER_THIN);
        }
        // Each format made here wraps text and aligns to the top, so long cells grow downward.
        format_set_text_wrap(formato);
        format_set_align(formato, LXW_ALIGN_VERTICAL_TOP);
        m_formatos.emplace(chave, formato);
        return formato;
    }

    void Texto(lxw_row_t linha, lxw_col_t coluna, const QString& texto, lxw_format* formato) {
        // Empty text without a format is skipped. With a format, an empty string is still written
        // so the cell carries the format.
        if (texto.isEmpty() && !formato)
            return;
        worksheet_write_string(m_planilha, linha, coluna, Utf8(texto).c_str(), formato);
    }

    // A number stays a number so the sheet can add it up; text that is no number stays text.
    void Valor(lxw_row_t linha, lxw_col_t coluna, const ColunaRelatorio& definicao, const QVariant& valor,
               bool negrito) {
        double numero = 0;
        // In a count total row the value is a count: it is a number whatever the column's format,
        // and it gets the integer mask. Elsewhere a value is written as a number only when the
        // column format is numeric and ValorNumerico converts it.
        const bool numerico = definicao.totalizacao == Totalizacao::Contagem && negrito
                                  ? ValorNumerico(valor, &numero)
                                  : definicao.formato.Numerico() && ValorNumerico(valor, &numero);
        if (numerico) {
            const std::string mascara = definicao.totalizacao == Totalizacao::Contagem && negrito
                                            ? FormatoColuna::Inteiro().MascaraXlsx()
                                            : definicao.formato.MascaraXlsx();
            worksheet_write_number(m_planilha, linha, coluna, numero,
                                   Formato(mascara, negrito, definicao.alinhamento, false));
        } else {
            const QString texto = definicao.formato.Formata(valor);
            lxw_format* formato = Formato("@", negrito, definicao.alinhamento, false);
            // An empty formatted text leaves the cell unwritten.
            if (!texto.isEmpty())
                worksheet_write_string(m_planilha, linha, coluna, Utf8(texto).c_str(), formato);
        }
    }

    void Cabecalho() {
        if (m_linhaCabecalho >= 0)
            return;
        // The recorded row (no longer -1) keeps later calls from writing a second header.
        m_linhaCabecalho = static_cast<int>(m_linha);
        for (std::size_t i = 0; i < m_def.colunas.size(); ++i)
            Texto(m_linha, static_cast<lxw_col_t>(i), m_def.colunas[i].titulo,
                  Formato("@", true, m_def.colunas[i].alinhamento, true));
        // The header row repeats on each printed page and stays frozen above the rows that scroll.
        worksheet_repeat_rows(m_planilha, m_linha, m_linha);
        worksheet_freeze_panes(m_planilha, m_linha + 1, 0);
        ++m_linha;
    }

    void Banda(const BandaRelatorio& banda) {
        if (const auto* desenho = std::get_if<BandaDesenho>(&banda)) {
            const QImage imagem = ArquivoExportacao::ImagemBanda(m_def, *desenho);
            m_imagens.push_back(ArquivoExportacao::Png(imagem));
            lxw_image_options opcoes{};
            // Placed at 96 dpi, as the sheet measures its rows (20 pixels each).
            opcoes.x_scale = opcoes.y_scale = 96.0 / 150.0;
            opcoes.object_position = LXW_OBJECT_DONT_MOVE_DONT_SIZE;
            worksheet_insert_image_buffer_opt(m_planilha, m_linha, 0, Bytes(m_imagens.back()),
                                              static_cast<size_t>(m_imagens.back().size()), &opcoes);
            // Rows advance by the placed height in 20-pixel rows, plus one spare. A 300-pixel
            // picture is placed 192 pixels tall, which is ceil(9.6) = 10 rows, or 11 with the
            // spare.
            m_linha += static_cast<lxw_row_t>(std::ceil(imagem.height() * opcoes.y_scale / 20.0)) + 1;
            return;
        }
        // Text-band pieces go one per column, starting at column 0; their widths are not used
        // here.
        for (const auto& trechos : std::get<BandaTexto>(banda).linhas) {
            lxw_col_t coluna = 0;
            for (const TrechoBanda& trecho : trechos)
                Texto(m_linha, coluna++, trecho.texto,
                      Formato("@", trecho.negrito, trecho.alinhamento, false));
            ++m_linha;
        }
        // A blank row follows each band.
        ++m_linha;
    }

    void Item(const ItemSequencia& item) {
        switch (item.tipo) {
        case ItemSequencia::Tipo::BandaTitulo:
            Banda(m_def.bandasTitulo[static_cast<std::size_t>(item.banda)]);
            break;
        case ItemSequencia::Tipo::BandaResumo:
            // A blank row separates a summary band from the data above it.
            ++m_linha;
            Banda(m_def.bandasResumo[static_cast<std::size_t>(item.banda)]);
            break;
        case ItemSequencia::Tipo::CabecalhoGrupo:
            Cabecalho();
            Texto(m_linha++, 0, item.texto, Formato("@", true, Qt::AlignLeft, false));
            break;
        case ItemSequencia::Tipo::Detalhe: {
            Cabecalho();
            const RegistroRelatorio registro(m_def.dados, item.registros.front());
            for (std::size_t i = 0; i < m_def.colunas.size(); ++i)
                Valor(m_linha, static_cast<lxw_col_t>(i), m_def.colunas[i],
                      m_def.colunas[i].ValorDe(registro), false);
            ++m_linha;
            break;
        }
        case ItemSequencia::Tipo::RodapeGrupo:
        case ItemSequencia::Tipo::Totais: {
            Cabecalho();
            bool rotulo = false;
            for (std::size_t i = 0; i < m_def.colunas.size(); ++i) {
                // Each total goes under its own column, and the label takes the first column
                // without a total.
                if (item.totais[i].isValid())
                    Valor(m_linha, static_cast<lxw_col_t>(i), m_def.colunas[i], item.totais[i], true);
                else if (!rotulo) {
                    Texto(m_linha, static_cast<lxw_col_t>(i), item.texto,
                          Formato("@", true, Qt::AlignLeft, false));
                    rotulo = true;
                }
            }
            // Every column holds a total: the label goes just past them.
            if (!rotulo)
                Texto(m_linha, static_cast<lxw_col_t>(m_def.colunas.size()), item.texto,
                      Formato("@", true, Qt::AlignLeft, false));
            ++m_linha;
            break;
        }
        }
    }

    const DefinicaoRelatorio& m_def;
    QString m_caminho;
    lxw_workbook* m_livro = nullptr;
    lxw_worksheet* m_planilha = nullptr;
    // The next free sheet row, advanced by every step that writes.
    lxw_row_t m_linha = 0;
    // -1 until the column header row has been written.
    int m_linhaCabecalho = -1;
    // Formats cached by the key built in Formato; the workbook made them and releases them on
    // close.
    std::map<std::string, lxw_format*> m_formatos;
    // libxlsxwriter keeps pointers to picture bytes until the workbook is closed.
    std::vector<QByteArray> m_imagens;
};

} // namespace

void ExportaXlsxRelatorio(const DefinicaoRelatorio& definicao, const QString& arquivo) {
    definicao.Valida();
    // libxlsxwriter writes to a file name: the sheet goes to a private temporary folder first and
    // then through the same complete-or-nothing writer as the other formats.
    ArquivoExportacao saida(arquivo);
    // The temporary folder and its file are removed when it goes out of scope, after the bytes
    // have been read.
    QTemporaryDir temporario;
    if (!temporario.isValid())
        ArquivoExportacao::Falha(arquivo, temporario.errorString());
    const QString planilha = temporario.filePath(QStringLiteral("relatorio.xlsx"));
    {
        // The C-locale scope also covers Fecha, since closing the workbook writes the file.
        const NumerosNaFormaC formaC;
        EscritorXlsx escritor(definicao, planilha);
        escritor.Escreve();
        escritor.Fecha();
    }
    QFile lida(planilha);
    if (!lida.open(QIODevice::ReadOnly))
        ArquivoExportacao::Falha(arquivo, lida.errorString());
    // The sheet's bytes reach the target only through ArquivoExportacao, like the other exports.
    saida.Escreve(lida.readAll());
    saida.Conclui();
}

} // namespace sisrep
