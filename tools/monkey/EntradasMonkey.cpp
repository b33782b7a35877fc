/*
 * Supplies the monkey's random inputs from numbers the caller draws: a key picked by weighted
 * bands, a text from a fixed list, the key's printable name, and whether a widget takes typed
 * text. The functions keep no state, so the same sequence of draws always gives the same inputs
 * and a seed replays a run.
 */
#include "EntradasMonkey.h"

#include <QAbstractSpinBox>
#include <QKeySequence>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <algorithm>
#include <array>
#include <iterator>

namespace sisrep::monkey {

namespace {

// What a representative types into a field: codes, quantities, prices, dates, names, and the
// characters that break a query or a number.
constexpr const char* kTextos[] = {
    "1",     "7",        "12",         "0",     "100",      "999999",     "1,5",       "0,01",
    "-3",    "A",        "FREIO",      "gol",   "GOL 1.0",  "%",          "_",         "'",
    "\"",    "' OR 1=1", "AÇÃO",       "ç",     "12122026", "31/02/2026", "  ",        "abc%d_e",
    "00001", "1.234,56", "9999999999", "P001 ", "CLI-0001", "13050-000",  "(19) 3232", "@"};
// Keeps the list's length and kQuantosTextos, which bounds the caller's draw, in step: adding a
// text without raising the constant fails to compile.
static_assert(std::size(kTextos) == kQuantosTextos);

} // namespace

// Read as UTF-8 because the list holds accented texts such as "AÇÃO".
QString TextoSorteado(int indice) {
    return QString::fromUtf8(kTextos[indice]);
}

TeclaSorteada SorteiaTecla(int sorteio, int letra) {
    // Weights out of 100: moving around and confirming come most, closing least. The F1 band stands
    // for F1 to F12, the A band for Alt+A to Alt+Z.
    struct Faixa {
        // Exclusive upper bound; a band runs from the previous band's bound up to this one, so its
        // weight is the difference.
        int ate;
        Qt::Key tecla;
    };
    static constexpr std::array<Faixa, 18> kFaixas{{{6, Qt::Key_Escape},
                                                    {16, Qt::Key_Return},
                                                    {18, Qt::Key_Enter},
                                                    {30, Qt::Key_Tab},
                                                    {36, Qt::Key_Backtab},
                                                    {43, Qt::Key_Down},
                                                    {49, Qt::Key_Up},
                                                    {52, Qt::Key_Left},
                                                    {55, Qt::Key_Right},
                                                    {59, Qt::Key_PageDown},
                                                    {62, Qt::Key_PageUp},
                                                    {64, Qt::Key_Home},
                                                    {66, Qt::Key_End},
                                                    {70, Qt::Key_Space},
                                                    {72, Qt::Key_Delete},
                                                    {75, Qt::Key_Backspace},
                                                    {87, Qt::Key_F1},
                                                    {100, Qt::Key_A}}};
    // Takes the first band whose bound exceeds the draw: sorteio 17 passes 6 and 16 and lands on
    // Enter (16 to 18, weight 2). Any draw in [0, 100) finds a band, since the last bound is 100.
    const Faixa& faixa =
        *std::find_if(kFaixas.begin(), kFaixas.end(), [sorteio](const Faixa& f) { return sorteio < f.ate; });
    if (faixa.tecla == Qt::Key_F1)
        return {static_cast<Qt::Key>(Qt::Key_F1 + letra % 12), Qt::NoModifier};
    if (faixa.tecla == Qt::Key_A)
        return {static_cast<Qt::Key>(Qt::Key_A + letra), Qt::AltModifier};
    return {faixa.tecla, Qt::NoModifier};
}

std::string NomeTecla(TeclaSorteada tecla) {
    // PortableText gives untranslated names such as "Alt+F", the same on every locale.
    return QKeySequence(QKeyCombination(tecla.modificadores, tecla.tecla))
        .toString(QKeySequence::PortableText)
        .toStdString();
}

bool Editavel(const QWidget* widget) {
    if (const auto* linha = qobject_cast<const QLineEdit*>(widget))
        return !linha->isReadOnly();
    if (const auto* texto = qobject_cast<const QPlainTextEdit*>(widget))
        return !texto->isReadOnly();
    if (const auto* texto = qobject_cast<const QTextEdit*>(widget))
        return !texto->isReadOnly();
    // Line and text edits count only when writable; any spin box, which includes Qt's date and
    // time edits, counts.
    return qobject_cast<const QAbstractSpinBox*>(widget) != nullptr;
}

} // namespace sisrep::monkey
