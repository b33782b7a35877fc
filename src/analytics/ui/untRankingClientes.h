#pragma once

#include "analytics/ui/TelaRankingVendas.h"

namespace sisrep {

/// "Ranking Clientes": customers by the value they bought, for a seller and a period.
class TfrmRankingClientes : public TelaRankingVendas {
public:
    TfrmRankingClientes(Conexao& conexao, TSessaoSistema& sessao, QWidget* pai = nullptr)
        : TelaRankingVendas(Tipo::Clientes, conexao, sessao, pai) {}
};

} // namespace sisrep
