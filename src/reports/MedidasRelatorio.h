#pragma once

#include "reports/DefinicaoRelatorio.h"
#include "reports/SequenciaRelatorio.h"

#include <QFont>
#include <QPaintDevice>
#include <QStringList>

#include <vector>

namespace sisrep {

/// @brief Sizes of every band on one paint device, in its pixels.
///
/// Heights come from millimetres and point sizes, not from the font's own line spacing, so a
/// report breaks its pages the same way on the screen, the printer and the PDF; only wrapped text
/// depends on the glyph widths. The layout pass and the painting pass share this object.
class MedidasRelatorio {
public:
    MedidasRelatorio(const DefinicaoRelatorio& definicao, QPaintDevice& dispositivo);

    double Mm(double mm) const { return mm * m_pixelsPorMm; }
    double Largura() const { return m_largura; }
    double Altura() const { return m_altura; }
    QPaintDevice& Dispositivo() const { return *m_dispositivo; }

    QFont Fonte(double pontos, bool negrito = false) const;
    /// Height of one text line of that size.
    double AlturaLinha(double pontos) const;
    double FolgaHorizontal() const { return Mm(1.0); }
    double FolgaVertical() const { return Mm(0.5); }
    double TamanhoDetalhe() const { return m_definicao.tamanhoFonte; }

    /// The text cut into lines that fit `largura` (at least one line).
    QStringList QuebraTexto(const QString& texto, const QFont& fonte, double largura) const;
    /// One line, ending in "…" when it does not fit.
    QString Encurta(const QString& texto, const QFont& fonte, double largura) const;

    // Page frame.
    double LarguraLogo() const;
    double AlturaLogo() const;
    double LarguraBlocoPagina() const { return Mm(52); }
    double LarguraTitulo() const;
    QStringList LinhasTitulo() const;
    double AlturaCabecalhoPagina() const { return m_alturaCabecalho; }
    double AlturaRodapePagina() const { return m_alturaRodape; }
    double InicioCorpo() const { return m_alturaCabecalho; }
    double FimCorpo() const { return m_altura - m_alturaRodape; }

    // Body.
    /// Width of the slot of one record on a detail line.
    double LarguraRegistro() const;
    /// Left edge and width of each column inside a record slot.
    const std::vector<double>& InicioColunas() const { return m_inicioColunas; }
    const std::vector<double>& LarguraColunas() const { return m_larguraColunas; }
    double AlturaCabecalhoColunas() const;
    double AlturaCartao() const;
    double AlturaItem(const ItemSequencia& item) const;
    /// Lines of a cell text: wrapped for wrapping columns, else one shortened line.
    QStringList LinhasCelula(const ColunaRelatorio& coluna, double largura, const QString& texto,
                             const QFont& fonte) const;
    /// Widths of the pieces of a text band line.
    std::vector<double> LargurasTrechos(const std::vector<TrechoBanda>& trechos) const;
    double TamanhoBanda(const BandaTexto& banda) const;

private:
    const DefinicaoRelatorio& m_definicao;
    QPaintDevice* m_dispositivo;
    double m_pixelsPorMm;
    double m_largura;
    double m_altura;
    double m_alturaCabecalho = 0;
    double m_alturaRodape = 0;
    std::vector<double> m_inicioColunas;
    std::vector<double> m_larguraColunas;
};

} // namespace sisrep
