#pragma once

#include "analytics/ConsultasServidor.h"
#include "analytics/HistoricoPedidos.h"
#include "analytics/RankingVendas.h"
#include "reports/DefinicaoRelatorio.h"
#include "reports/Grafico.h"

#include <QDateTime>
#include <QImage>
#include <QStringList>

#include <vector>

namespace sisrep {

struct TSessaoSistema;

/// What every analytics report shares: the company logo and footer lines, and the print time
/// (invalid: the moment the report is built).
struct ContextoRelatorioAnalise {
    QImage logo;
    QStringList rodape;
    QDateTime dataHora;
};

ContextoRelatorioAnalise ContextoRelatorioAnaliseDaSessao(const TSessaoSistema& sessao);

/// "Ranking de Clientes": Cliente, Pedidos, Posição, Valor; "Totais:" with the sums.
DefinicaoRelatorio RelRankingClientes(const std::vector<LinhaRankingCliente>& linhas, const QString& titulo,
                                      const ContextoRelatorioAnalise& contexto);
/// "Ranking de Vendedores": the same with Vendedor, and the Clientes column and its sum.
DefinicaoRelatorio RelRankingVendedores(const std::vector<LinhaRankingVendedor>& linhas,
                                        const QString& titulo, const ContextoRelatorioAnalise& contexto);
/// "Ranking de Produtos/Grupos/Marcas": Código (products only), Posição, Descrição/Grupo/Marca,
/// Peças; "Total de <tipo>" with the row count and the pieces.
DefinicaoRelatorio RelRankingProduto(const std::vector<LinhaRankingProduto>& linhas, const QString& tipo,
                                     const QString& titulo, const ContextoRelatorioAnalise& contexto);
/// "Histórico de Pedidos": Pedido, Cliente, Razão Social, Data, Faturado, Status, Valor; "Valor
/// Total:" and "Total de Pedidos:".
DefinicaoRelatorio RelHistoricoPedidosMes(const std::vector<LinhaHistorico>& linhas,
                                          const ContextoRelatorioAnalise& contexto);
/// A chart on its own page under `titulo` ("Gráfico de Vendedor", "Gráfico de cliente").
DefinicaoRelatorio RelGrafico(const Grafico& grafico, const QString& titulo,
                              const ContextoRelatorioAnalise& contexto, bool paisagem = false);

/// "Ranking de Clientes" + " Vendedor: X" + " Período de A a B" as the listing titles read.
QString TituloRanking(const QString& base, const QString& vendedor, const QString& inicial,
                      const QString& final);

} // namespace sisrep
