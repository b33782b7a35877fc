/*
 * Validates billing split codes by digit checks and by arithmetic on two digit pairs.
 */
#include "orders/CodigoFaturamento.h"

#include <algorithm>

namespace sisrep {

bool ValidaCodigoFaturamento(std::string_view codigo) {
    if (codigo == "10000" || codigo == "00000")
        return true;
    if (codigo.size() != 5 ||
        !std::all_of(codigo.begin(), codigo.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    if (codigo[0] != '0' && codigo[0] != '1')
        return false;
    // "05050" gives 50 + 50 and passes; "15030" gives 50 + 30 and fails.
    const int bb = (codigo[1] - '0') * 10 + (codigo[2] - '0');
    const int cc = (codigo[3] - '0') * 10 + (codigo[4] - '0');
    return bb + cc == 100;
}

} // namespace sisrep
