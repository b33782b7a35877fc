/*
 * Builds SQL condition text for searches by pasting literals quoted with TextoSql next to column
 * names, which go in verbatim.
 */
#include "common/FiltrosSql.h"

#include "common/Textos.h"
#include "common/Utf8.h"

namespace sisrep {

// Example: d'água becomes 'd''água'.
std::string TextoSql(std::string_view texto) {
    std::string saida = "'";
    for (const char c : texto) {
        if (c == '\'')
            saida += '\'';
        saida += c;
    }
    saida += '\'';
    return saida;
}

std::string FiltroPalavras(std::string_view coluna, std::string_view busca) {
    const std::string texto = Apara(busca);
    if (texto.empty())
        return {};
    const std::string prefixo = "(" + std::string(coluna) + " LIKE ";
    // With a "%" present the trimmed text is the whole pattern and is not split into words.
    if (texto.find('%') != std::string::npos)
        return prefixo + TextoSql(texto) + ")";

    // Split at every blank: two blanks in a row give an empty word, whose '%%' matches everything.
    std::string resultado = "(";
    std::size_t inicio = 0;
    bool primeira = true;
    while (true) {
        const auto fim = texto.find(' ', inicio);
        const std::string palavra = Apara(std::string_view(texto).substr(inicio, fim - inicio));
        resultado += primeira ? "(" : " AND (";
        // Example: column c and search "caneta azul" give ((c LIKE '%caneta%') AND (c LIKE
        // '%azul%')).
        resultado += std::string(coluna) + " LIKE " + TextoSql("%" + palavra + "%") + ")";
        primeira = false;
        if (fim == std::string::npos)
            break;
        inicio = fim + 1;
    }
    return resultado + ")";
}

std::string FiltroSemCaracteres(std::string_view coluna, std::string_view valor, std::string_view ignorar,
                                bool comLike) {
    std::string expressao(coluna);
    // Walking UTF-16 units makes a multi-byte character a single REPLACE; the first character ends
    // up innermost, so ".-" on cpf gives REPLACE(REPLACE(cpf,'.',''),'-','').
    for (const char16_t c : ParaUtf16(ignorar))
        expressao = "REPLACE(" + expressao + "," + TextoSql(ParaUtf8(std::u16string(1, c))) + ",'')";
    if (!comLike)
        return expressao;
    return "(" + expressao + " LIKE " + TextoSql("%" + RemoveCaracteres(valor, ignorar) + "%") + ")";
}

} // namespace sisrep
