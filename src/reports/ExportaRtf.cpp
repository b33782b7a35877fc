/*
 * Writes a report as an RTF document built in memory as a byte string. EscritorRtf works out the
 * column boundaries in twips from the printable width once. Documento then emits the preamble
 * (fonts, colours, page size, page-number header, footer, logo, title block) and turns each item
 * of the report sequence into paragraphs or table rows. Data rows, group captions and totals share
 * those column boundaries, and the column header row is emitted once, before the first of them.
 * ExportaRtfRelatorio validates the definition and writes the finished bytes through
 * ArquivoExportacao.
 */
#include "reports/ArquivoExportacao.h"
#include "reports/ExportacaoRelatorio.h"
#include "reports/SequenciaRelatorio.h"

#include <cmath>

namespace sisrep {

namespace {

// 1440 twips per inch over 25.4 mm per inch, about 56.69 twips per millimetre; 10 mm gives 567.
constexpr double kTwipsPorMm = 1440 / 25.4;

int Twips(double mm) {
    return static_cast<int>(std::lround(mm * kTwipsPorMm));
}

// RTF is 7-bit: everything past ASCII goes as \uN? (UTF-16 units, signed), with "?" as the fallback.
QByteArray Rtf(const QString& texto) {
    QByteArray saida;
    for (const QChar c : texto) {
        const char16_t u = c.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            saida += '\\';
            saida += static_cast<char>(u);
        } else if (u == '\n') {
            saida += "\\line ";
        } else if (u == '\t') {
            saida += "\\tab ";
        } else if (u == '\r') {
            continue;
        } else if (u >= 0x20 && u < 0x80) {
            saida += static_cast<char>(u);
        } else if (u >= 0x80) {
            saida += "\\u" + QByteArray::number(static_cast<qint16>(u)) + '?';
        }
    }
    return saida;
}

QByteArray Alinhamento(Qt::Alignment alinhamento) {
    // Right wins over centre; anything else is left-aligned.
    if (alinhamento & Qt::AlignRight)
        return "\\qr";
    if (alinhamento & Qt::AlignHCenter)
        return "\\qc";
    return "\\ql";
}

QByteArray Imagem(const QImage& imagem, double larguraMm, double alturaMm) {
    // picw and pich give the picture's own pixel size; the goal sizes give its printed size in
    // twips.
    QByteArray saida = "{\\pict\\pngblip\\picw" + QByteArray::number(imagem.width()) + "\\pich" +
                       QByteArray::number(imagem.height()) + "\\picwgoal" +
                       QByteArray::number(Twips(larguraMm)) + "\\pichgoal" +
                       QByteArray::number(Twips(alturaMm)) + "\n";
    const QByteArray hex = ArquivoExportacao::Png(imagem).toHex();
    // The hex data is split into lines of 128 characters instead of one huge line.
    for (qsizetype i = 0; i < hex.size(); i += 128)
        saida += hex.mid(i, 128) + '\n';
    return saida + "}";
}

class EscritorRtf {
public:
    explicit EscritorRtf(const DefinicaoRelatorio& definicao) : m_def(definicao) {
        // Boundaries are cumulative right edges over the printable width. Widths 1, 1 and 2 over
        // 180 mm give edges at 45, 90 and 180 mm, stored as 2551, 5102 and 10205 twips. With all
        // widths zero every edge is 0.
        const QRectF area = definicao.LayoutPagina().paintRect(QPageLayout::Millimeter);
        m_larguraMm = area.width();
        double soma = 0;
        for (const ColunaRelatorio& coluna : definicao.colunas)
            soma += coluna.largura;
        double x = 0;
        for (const ColunaRelatorio& coluna : definicao.colunas) {
            x += soma > 0 ? m_larguraMm * coluna.largura / soma : 0;
            m_limites.push_back(Twips(x));
        }
        // RTF font sizes are in half-points, so 9 pt becomes \fs18.
        m_fonte = "\\fs" + QByteArray::number(static_cast<int>(std::lround(definicao.tamanhoFonte * 2)));
    }

    QByteArray Documento() {
        Inicio();
        for (const ItemSequencia& item : SequenciaRelatorio::Monta(m_def, 1))
            Item(item);
        m_rtf += "\\pard\\par\n}\n";
        return m_rtf;
    }

private:
    void Inicio() {
        const QPageLayout layout = m_def.LayoutPagina();
        const QSizeF papel = layout.fullRect(QPageLayout::Millimeter).size();
        const QMarginsF margens = layout.margins(QPageLayout::Millimeter);
        // The colour table opens with an empty entry, so black is index 1, the header grey 2 and
        // the shading colour 3. Linha's `cor` argument uses these indexes, with 0 meaning no
        // shading.
        m_rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl{\\f0\\fswiss " + Rtf(m_def.familiaFonte) +
                ";}}\n{\\colortbl;\\red0\\green0\\blue0;\\red215\\green215\\blue215;\\red" +
                QByteArray::number(m_def.corSombra.red()) + "\\green" +
                QByteArray::number(m_def.corSombra.green()) + "\\blue" +
                QByteArray::number(m_def.corSombra.blue()) + ";}\n";
        m_rtf +=
            "{\\info{\\title " + Rtf(m_def.NomeDocumento()) + "}{\\author " + Rtf(m_def.criador) + "}}\n";
        m_rtf += "\\paperw" + QByteArray::number(Twips(papel.width())) + "\\paperh" +
                 QByteArray::number(Twips(papel.height())) + "\\margl" +
                 QByteArray::number(Twips(margens.left())) + "\\margr" +
                 QByteArray::number(Twips(margens.right())) + "\\margt" +
                 QByteArray::number(Twips(margens.top())) + "\\margb" +
                 QByteArray::number(Twips(margens.bottom()));
        if (m_def.orientacao == QPageLayout::Landscape)
            m_rtf += "\\landscape";
        // Page numbers are fields the word processor fills in; the "1" results only show until it
        // updates them.
        m_rtf += "\n{\\header\\pard\\qr\\fs16 " + Rtf(QStringLiteral("Página ")) +
                 "{\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}" + Rtf(QStringLiteral(" de ")) +
                 "{\\field{\\*\\fldinst NUMPAGES}{\\fldrslt 1}}\\par}\n";
        if (!m_def.rodape.isEmpty())
            m_rtf += "{\\footer\\pard\\qc\\fs14 " + Rtf(m_def.rodape.join(QLatin1Char('\n'))) + "\\par}\n";
        if (!m_def.logo.isNull()) {
            const double altura = 14;
            // The logo is 14 mm tall with a width that keeps its proportions; max(1, …) keeps a
            // zero-height picture from dividing by zero.
            const double largura = altura * m_def.logo.width() / std::max(1, m_def.logo.height());
            m_rtf += "\\pard\\plain\\f0 " + Imagem(m_def.logo, largura, altura) + "\\par\n";
        }
        // The title is 14 pt bold (\fs28), larger than the subtitle and date lines below it.
        m_rtf += "\\pard\\plain\\f0\\fs28\\b " + Rtf(m_def.titulo) + "\\b0\\par\n";
        for (const QString& linha : m_def.subtitulo)
            m_rtf += "\\pard\\plain\\f0\\fs18 " + Rtf(linha) + "\\par\n";
        m_rtf += "\\pard\\plain\\f0\\fs16 " + Rtf(m_def.TextoDataHora()) + "\\par\n";
    }

    // Emits one table row with one cell per column boundary, so textos and alinhamentos need an
    // entry for every column. `cabecalho` adds \trhdr, which marks the row as a header that word
    // processors repeat at the top of each page.
    void Linha(const std::vector<QString>& textos, const std::vector<Qt::Alignment>& alinhamentos,
               bool negrito, int cor, bool cabecalho) {
        m_rtf += "\\trowd\\trgaph60\\trleft0";
        if (cabecalho)
            m_rtf += "\\trhdr";
        for (const int limite : m_limites) {
            if (cor)
                m_rtf += "\\clcbpat" + QByteArray::number(cor);
            m_rtf += "\\cellx" + QByteArray::number(limite);
        }
        m_rtf += "\n";
        for (std::size_t i = 0; i < m_limites.size(); ++i) {
            m_rtf += "\\pard\\intbl\\plain\\f0" + m_fonte + Alinhamento(alinhamentos[i]) +
                     (negrito ? "\\b " : " ") + Rtf(textos[i]) + "\\cell\n";
        }
        m_rtf += "\\row\n";
        // Any row written here marks the table as started, which Cabecalho checks.
        m_temTabela = true;
    }

    // The bold, grey (colour 2) column header row is emitted only before the first row written by
    // Linha.
    void Cabecalho() {
        if (m_temTabela)
            return;
        std::vector<QString> textos;
        std::vector<Qt::Alignment> alinhamentos;
        for (const ColunaRelatorio& coluna : m_def.colunas) {
            textos.push_back(coluna.titulo);
            alinhamentos.push_back(coluna.alinhamento);
        }
        Linha(textos, alinhamentos, true, 2, true);
    }

    void Totais(const ItemSequencia& item) {
        std::vector<QString> textos;
        std::vector<Qt::Alignment> alinhamentos;
        QString rotulo = item.texto;
        for (std::size_t i = 0; i < m_def.colunas.size(); ++i) {
            const ColunaRelatorio& coluna = m_def.colunas[i];
            QString texto = item.totais[i].isValid() ? coluna.FormataTotal(item.totais[i]) : QString();
            // At column 0 this condition always holds while the label is pending, so the label
            // lands there. It is put in front of column 0's total if there is one, and stands
            // alone in that cell otherwise.
            if (!rotulo.isEmpty() && (item.totais[i].isValid() || i == 0)) {
                texto = item.totais[i].isValid() ? rotulo + QLatin1Char(' ') + texto : rotulo;
                rotulo.clear();
            }
            textos.push_back(texto);
            // Cells without a total are left-aligned, so the label reads from the left edge.
            alinhamentos.push_back(item.totais[i].isValid() ? coluna.alinhamento : Qt::AlignLeft);
        }
        Linha(textos, alinhamentos, true, 0, false);
    }

    void Banda(const BandaRelatorio& banda) {
        if (const auto* desenho = std::get_if<BandaDesenho>(&banda)) {
            m_rtf += "\\pard\\plain\\f0 " +
                     Imagem(ArquivoExportacao::ImagemBanda(m_def, *desenho), m_larguraMm, desenho->alturaMm) +
                     "\\par\n";
            return;
        }
        const BandaTexto& texto = std::get<BandaTexto>(banda);
        // A band font size of zero or less falls back to the report's size.
        const double tamanho = texto.tamanhoFonte > 0 ? texto.tamanhoFonte : m_def.tamanhoFonte;
        const QByteArray fonte = "\\fs" + QByteArray::number(static_cast<int>(std::lround(tamanho * 2)));
        for (const auto& trechos : texto.linhas) {
            double soma = 0;
            for (const TrechoBanda& trecho : trechos)
                soma += trecho.largura;
            m_rtf += "\\trowd\\trgaph60\\trleft0";
            double x = 0;
            for (const TrechoBanda& trecho : trechos) {
                // Each band line gets its own boundaries from its pieces' widths, spread over the
                // printable width like the columns.
                x += soma > 0 ? m_larguraMm * trecho.largura / soma : 0;
                m_rtf += "\\cellx" + QByteArray::number(Twips(x));
            }
            m_rtf += "\n";
            for (const TrechoBanda& trecho : trechos)
                m_rtf += "\\pard\\intbl\\plain\\f0" + fonte + Alinhamento(trecho.alinhamento) +
                         (trecho.negrito ? "\\b " : " ") + Rtf(trecho.texto) + "\\cell\n";
            m_rtf += "\\row\n";
        }
        // A tiny 4-point empty paragraph closes the band, keeping its rows apart from the table
        // rows that follow.
        m_rtf += "\\pard\\plain\\f0\\fs8\\par\n";
    }

    void Item(const ItemSequencia& item) {
        switch (item.tipo) {
        case ItemSequencia::Tipo::BandaTitulo:
            Banda(m_def.bandasTitulo[static_cast<std::size_t>(item.banda)]);
            break;
        case ItemSequencia::Tipo::BandaResumo:
            Banda(m_def.bandasResumo[static_cast<std::size_t>(item.banda)]);
            break;
        case ItemSequencia::Tipo::CabecalhoGrupo:
            Cabecalho();
            // A one-cell row rather than a paragraph: the rows stay one table, whose header row
            // the word processor repeats on every page.
            m_rtf += "\\trowd\\trgaph60\\trleft0\\clbrdrb\\brdrs\\brdrw10\\cellx" +
                     QByteArray::number(m_limites.empty() ? Twips(m_larguraMm) : m_limites.back()) +
                     "\n\\pard\\intbl\\plain\\f0\\fs" +
                     QByteArray::number(static_cast<int>(std::lround(m_def.tamanhoFonte * 2 + 2))) +
                     "\\b\\sb120 " + Rtf(item.texto) + "\\cell\n\\row\n";
            break;
        case ItemSequencia::Tipo::Detalhe: {
            Cabecalho();
            const RegistroRelatorio registro(m_def.dados, item.registros.front());
            std::vector<QString> textos;
            std::vector<Qt::Alignment> alinhamentos;
            for (const ColunaRelatorio& coluna : m_def.colunas) {
                textos.push_back(coluna.formato.Formata(coluna.ValorDe(registro)));
                alinhamentos.push_back(coluna.alinhamento);
            }
            // Shaded rows use colour index 3, the definition's shading colour.
            Linha(textos, alinhamentos, false, item.sombreados.front() ? 3 : 0, false);
            break;
        }
        case ItemSequencia::Tipo::RodapeGrupo:
        case ItemSequencia::Tipo::Totais:
            Cabecalho();
            Totais(item);
            break;
        }
    }

    const DefinicaoRelatorio& m_def;
    QByteArray m_rtf;
    QByteArray m_fonte;
    double m_larguraMm = 0;
    std::vector<int> m_limites;
    bool m_temTabela = false;
};

} // namespace

void ExportaRtfRelatorio(const DefinicaoRelatorio& definicao, const QString& arquivo) {
    definicao.Valida();
    // The whole document is built before the output file is opened.
    EscritorRtf escritor(definicao);
    const QByteArray documento = escritor.Documento();
    ArquivoExportacao saida(arquivo);
    saida.Escreve(documento);
    saida.Conclui();
}

} // namespace sisrep
