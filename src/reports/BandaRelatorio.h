#pragma once

#include <QColor>
#include <QPainter>
#include <QRectF>
#include <QString>

#include <functional>
#include <variant>
#include <vector>

namespace sisrep {

/// A piece of a text line; pieces share the line by their relative widths.
struct TrechoBanda {
    QString texto;
    double largura = 1;
    Qt::Alignment alinhamento = Qt::AlignLeft;
    bool negrito = false;
};

/// @brief A band of text lines (title data, summary, notes): each line is a row of pieces that
/// wrap when long. Exported as text, so it reads the same in every format.
struct BandaTexto {
    std::vector<std::vector<TrechoBanda>> linhas;
    /// Font size in points; 0 takes the detail size.
    double tamanhoFonte = 0;
    /// Background colour; invalid for none.
    QColor fundo;
    /// A rule under the band.
    bool linhaInferior = false;

    BandaTexto& Linha(std::vector<TrechoBanda> trechos) {
        linhas.push_back(std::move(trechos));
        return *this;
    }
    /// A line of label/value pairs: "Cidade:" "Campinas" "Estado:" "SP" ...
    BandaTexto& Pares(const std::vector<std::pair<QString, QString>>& pares);
};

/// @brief A band painted by the caller (a chart, a picture): fixed height, full printable width.
/// The exports carry it as a picture of the same drawing.
struct BandaDesenho {
    double alturaMm = 40;
    std::function<void(QPainter&, const QRectF&)> desenha;
};

using BandaRelatorio = std::variant<BandaTexto, BandaDesenho>;

/// @brief A page header or footer of the report's own, in place of the shared one: a strip of fixed
/// height at the top or bottom of every page, painted knowing the page number and the page count. A
/// band without `desenha` only reserves its strip (a flyer whose background carries the heading).
struct BandaPagina {
    double alturaMm = 0;
    std::function<void(QPainter&, const QRectF& area, int pagina, int total)> desenha;
};

} // namespace sisrep
