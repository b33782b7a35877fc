#pragma once

#include "analytics/GraficosVendas.h"
#include "reports/Grafico.h"

#include <string>

class QWidget;

namespace sisrep {

class Conexao;
class TelaEmbutida;
struct PedidoGraficoCliente;
struct TSessaoSistema;

inline constexpr const char* kSemVendas6Meses = "Nenhuma venda encontrada nos últimos 6 meses.";

/// The bars of a monthly series: one bar per month with its own colour, titled with the series'
/// CLIENTE or VENDEDOR text (`tituloPadrao` without rows).
Grafico GraficoMensal(const SerieMensal& serie, const QString& tituloPadrao);
/// The pie of the sellers' shares, with its legend and the grand total under it.
Grafico GraficoParticipacao(const ParticipacaoVendedores& participacao);

/// The customer chart report ("Gráfico de cliente") of the sales under `condicao`, previewed
/// modally; without sales "Nenhuma venda encontrada nos últimos 6 meses." and false.
bool MostraGraficoCliente(QWidget* pai, Conexao& conexao, const TSessaoSistema& sessao,
                          const std::string& condicao);
/// The seller chart report ("Gráfico de Vendedor"), the same way.
bool MostraGraficoVendedor(QWidget* pai, Conexao& conexao, const TSessaoSistema& sessao,
                           const std::string& condicao);

/// The registry's opener of the customer chart: the chart of every sale of the request's customer.
/// It is a modal report, so no screen is returned.
TelaEmbutida* AbreGraficoCliente(QWidget* pai, Conexao& conexao, const TSessaoSistema& sessao,
                                 const PedidoGraficoCliente& pedido);

} // namespace sisrep
