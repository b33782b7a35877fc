#pragma once

#include "analytics/ui/TelaRankingVendas.h"

namespace sisrep {

/// "Ranking Vendedores": sellers by the value they sold in a period, with orders and customers.
class TfrmRankingVendedores : public TelaRankingVendas {
public:
    TfrmRankingVendedores(Conexao& conexao, TSessaoSistema& sessao, QWidget* pai = nullptr)
        : TelaRankingVendas(Tipo::Vendedores, conexao, sessao, pai) {}
};

} // namespace sisrep
