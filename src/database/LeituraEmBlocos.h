#pragma once

#include "database/Conexao.h"

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace sisrep {

/// Reads every row of `consulta` with `le` (Linha(const Comando&)) and hands them to `aoReceber`
/// (void(std::vector<Linha>)) as they come, in blocks: `primeiro` rows, then `demais`, the last one
/// whatever is left. Returns how many rows were read.
template <typename Le, typename AoReceber>
std::size_t LeEmBlocos(Comando& consulta, Le le, const AoReceber& aoReceber, std::size_t primeiro,
                       std::size_t demais) {
    using Linha = decltype(le(consulta));
    std::size_t total = 0;
    std::size_t tamanho = std::max<std::size_t>(1, primeiro);
    std::vector<Linha> linhas;
    while (consulta.Proxima()) {
        linhas.push_back(le(consulta));
        if (linhas.size() == tamanho) {
            total += linhas.size();
            aoReceber(std::move(linhas));
            linhas = {};
            tamanho = std::max<std::size_t>(1, demais);
        }
    }
    total += linhas.size();
    if (!linhas.empty())
        aoReceber(std::move(linhas));
    return total;
}

} // namespace sisrep
