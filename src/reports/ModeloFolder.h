#pragma once

#include <QByteArray>
#include <QColor>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QString>

#include <map>
#include <string>
#include <vector>

namespace sisrep {

// A flyer template: a page of cards over a background picture, written in our own small XML format
// (docs/promotions.md) and drawn by the report module (RelatorioFolder.h).

/// Shown only when a template variable is (`igual`) or is not equal to `valor`; always when
/// `variavel` is empty.
struct CondicaoModelo {
    std::string variavel;
    bool igual = true;
    std::string valor;
};

/// @brief One thing drawn in a band or a card, placed in millimetres from the band's or card's top left.
struct ElementoModelo {
    enum class Tipo { Moldura, Texto, Imagem };
    Tipo tipo = Tipo::Texto;
    double x = 0;
    double y = 0;
    double largura = 0;
    double altura = 0;
    CondicaoModelo condicao;

    // Moldura: a rectangle, rounded by `raioMm`, with a border (when `borda` is valid) and a fill
    // (when `fundo` is valid).
    double raioMm = 0;
    QColor borda;
    double espessuraMm = 0.3;
    QColor fundo;

    // Texto: the field `campo` of the row, or the fixed `texto` ("[PAGE#]" and "[TOTALPAGES#]"
    // become the page number and count); `titulo` names the field's column in the exports.
    QString campo;
    QString texto;
    QString titulo;
    double tamanho = 8;
    bool negrito = false;
    QColor cor = Qt::black;
    Qt::Alignment alinhamento = Qt::AlignLeft | Qt::AlignVCenter;
    /// Wrapped into at most this many lines, the last one cut with "…".
    int linhas = 1;

    // Imagem: the product picture named by the field `campo` (the placeholder when it is missing).
};

/// A strip of the page (header, footer) or the card of the item band.
struct BandaModelo {
    double alturaMm = 0;
    std::vector<ElementoModelo> elementos;
};

/// @brief A template as read: the page, the variables with their current values, the header and
/// footer strips and the card grid of the items.
struct ModeloFolder {
    QString nome;
    /// Name of the data set the cards read.
    QString dados;
    QPageSize::PageSizeId tamanhoPagina = QPageSize::A4;
    QPageLayout::Orientation orientacao = QPageLayout::Portrait;
    QMarginsF margensMm;
    /// Declared variables and their values (the text inside the quotes).
    std::map<std::string, std::string> variaveis;
    BandaModelo cabecalho;
    BandaModelo rodape;
    /// The card: its height is the band's, its width `larguraCartaoMm`, `colunas` across.
    BandaModelo cartao;
    int colunas = 1;
    double larguraCartaoMm = 0;

    /// Sets a declared variable to a text expression ("'S'"); throws ErroSisrep for an undeclared
    /// variable or an expression that is not one quoted text.
    void DefineVariavel(const std::string& variavel, const std::string& expressao);
    /// Whether an element with this condition is shown under the current values.
    bool Satisfaz(const CondicaoModelo& condicao) const;
};

/// Reads a template; throws ErroSisrep ("Modelo de folder inválido: ...") naming the first fault:
/// malformed XML (with its offset), an unknown element or attribute, a missing or unreadable
/// measure, a condition on an undeclared variable, cards wider than the page or taller than its body.
ModeloFolder LeModeloFolder(const QByteArray& xml);

} // namespace sisrep
