/*
 * Turns a product's release flag, stock, package size and unit into the stock text shown for it,
 * with the choice made by the company's `MostraEstoqueReal` setting.
 */
#include "products/InformacaoEstoque.h"

#include "common/Arredondamento.h"
#include "common/Formatacao.h"

namespace sisrep {

std::string InformacaoEstoque(std::string_view liberado, double estoque, double embalagem,
                              std::string_view unidade, std::string_view mostraEstoqueReal) {
    // The release flag is checked before the stock, so a product that is not released never shows
    // a quantity, whatever its stock.
    if (liberado == "N")
        return "Não liberado";
    // Zero or negative stock gives this text under every setting, before the setting is looked at.
    if (estoque <= 0)
        return "Não disponível";
    if (mostraEstoqueReal == "S")
        return FormataValor(2, true, false, estoque);
    if (mostraEstoqueReal == "N") {
        // The bands are integer ranges: a stock between them (9.5, 25.5, 50.5) gets no text.
        if (estoque <= 9)
            return "Abaixo de 10";
        if (estoque >= 10 && estoque <= 25)
            return "Acima de 10";
        if (estoque >= 26 && estoque <= 50)
            return "Abaixo de 50";
        if (estoque >= 51)
            return "Acima de 50";
        return {};
    }
    if (mostraEstoqueReal == "M") {
        // A package size of zero or less counts as 1, which keeps the division defined.
        const double pacote = embalagem > 0 ? embalagem : 1;
        const double pacotes = Arredonda(estoque / pacote, 0);
        // A stock well below one package can round to zero packages, so it shows as unavailable
        // even though it is positive; for example 2 units with packages of 12 give 0.17, which
        // rounds to 0.
        if (pacotes == 0)
            return "Não disponível";
        if (pacotes <= 10)
            return FormataValor(2, true, false, estoque) + " " + std::string(unidade);
        // The text names ten packages rather than the stock; for example 120 units with packages
        // of 5 are 24 packages, so it shows 50 (5 × 10) and the unit.
        return "Mais de " + FormataValor(2, true, false, pacote * 10) + " " + std::string(unidade);
    }
    return "Disponível";
}

} // namespace sisrep
