/*
 * Converts between the instalment day fields and the stored "/"-separated condition text, capping
 * the count at kMaximoParcelas.
 */
#include "orders/CondicaoPagamento.h"

#include "common/Formatacao.h"
#include "common/Textos.h"

namespace sisrep {

// 0 or a negative count gives 1, and 25 gives 20. Large typed counts are clamped before any
// narrowing to int.
int LimitaParcelas(long long parcelas) {
    if (parcelas < 1)
        return 1;
    return parcelas > kMaximoParcelas ? kMaximoParcelas : static_cast<int>(parcelas);
}

std::string MontaCondicaoPagamento(const std::vector<std::string>& dias) {
    std::string condicao;
    for (const std::string& dia : dias) {
        const std::string digitos = ExtraiDigitos(dia);
        if (digitos.empty())
            continue;
        // Leading zeros go first so that a long typed value cannot overflow the number.
        const auto primeiro = digitos.find_first_not_of('0');
        const std::string numero = primeiro == std::string::npos ? "0" : digitos.substr(primeiro);
        if (!condicao.empty())
            condicao += '/';
        // Pads to at least three digits: "7" becomes "007", "0000" becomes "000", and "1234" stays
        // unchanged.
        condicao += numero.size() < 3 ? std::string(3 - numero.size(), '0') + numero : numero;
    }
    return condicao;
}

std::vector<std::string> CarregaPrazos(std::string_view condicao) {
    std::vector<std::string> dias;
    const std::string texto = Apara(condicao);
    if (!texto.empty()) {
        std::size_t inicio = 0;
        while (dias.size() < static_cast<std::size_t>(kMaximoParcelas)) {
            const auto barra = texto.find('/', inicio);
            // When no slash remains, barra is npos and the substring runs to the end. "030//060"
            // keeps an empty middle field.
            dias.push_back(ExtraiDigitos(std::string_view(texto).substr(inicio, barra - inicio)));
            if (barra == std::string::npos)
                break;
            inicio = barra + 1;
        }
    }
    if (dias.empty())
        dias.emplace_back("0");
    return dias;
}

} // namespace sisrep
