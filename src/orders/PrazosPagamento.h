#pragma once

#include "database/Conexao.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sisrep {

/// One payment term of `TB_PRAZO` as the payment window lists it.
struct PrazoPagamento {
    std::int64_t CODIGO = 0;
    std::string PRAZO; ///< days separated by "/", or "AV"
    std::string DESCRICAO;
    double VALORINICIAL = 0;
    double VALORFINAL = 0;
    double ACRESCIMO = 0;
    int NumeroParcelas = 1;
    long long PrazoMedio = 0;
};

/// One cash-discount tier of `TB_DESCONTO_AV`.
struct DescontoAVista {
    std::int64_t CODIGO = 0;
    std::string DESCRICAO;
    double DESCONTO = 0;
    std::string PRAZO;
    double VALOR = 0; ///< the minimum products total
};

/// The products total that the minimums are measured against: Σ (QUANTIDADENF × VALORNF +
/// QUANTIDADEOS × VALOROS) of the items whose product exists (and was delivered before, with
/// `validaEntrada`).
double TotalProdutosPedido(Conexao& conexao, std::int64_t idPedido, bool validaEntrada);

/// The terms the order's total T allows: those whose band holds T and those whose band lies wholly
/// below it, by highest `VALORFINAL` then `PRAZO`. With `retira` (the customer collects) a band
/// starts at `VALORINICIALRETIRA` when one is set.
std::vector<PrazoPagamento> PrazosPermitidos(Conexao& conexao, std::int64_t idPedido, bool retira,
                                             bool validaEntrada);

/// The cash-discount tiers whose minimum the order's total reaches, by code.
/// The cash-discount tiers in code order; with `totalMaximo`, only those whose minimum it reaches.
std::vector<DescontoAVista> LeDescontosAVista(Conexao& conexao, std::optional<double> totalMaximo);

std::vector<DescontoAVista> DescontosAVistaPermitidos(Conexao& conexao, std::int64_t idPedido,
                                                      bool validaEntrada);

/// False when the order's total has fallen below the minimum of the chosen tier `codigo` (or the
/// tier no longer exists): the order entry then drops the choice.
bool DescontoAVistaAindaPermitido(Conexao& conexao, std::int64_t idPedido, std::int64_t codigo,
                                  bool validaEntrada);

/// Instalments of a condition text: its "/"-separated parts; 1 for "AV" or an empty text.
int NumeroParcelas(std::string_view prazo);
/// The mean of the day values, rounded to whole days; 0 for "AV" or an empty text.
long long PrazoMedio(std::string_view prazo);

} // namespace sisrep
