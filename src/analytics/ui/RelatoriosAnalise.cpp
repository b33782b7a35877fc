/*
 * Builds the printable report definitions for the analytics screens: customer and seller rankings,
 * product, group or brand rankings, the order history and a chart page. Each builder starts from
 * Base, which copies the title and the shared logo, footer and print time, then fills a
 * DadosRelatorio table whose field names are fixed first and whose rows are added in that same
 * field order. The printed columns are listed separately and refer to the data fields by name, so
 * their print order can differ from the data order. The Posição column reads no field and numbers
 * each record as it prints.
 */
#include "analytics/ui/RelatoriosAnalise.h"

#include "analytics/PeriodoVendas.h"
#include "common/SessaoSistema.h"
#include "products/ui/RelatoriosListaProdutos.h"
#include "reports/DesenhoGrafico.h"

namespace sisrep {

namespace {

// Converts with QString::fromStdString, which reads the bytes as UTF-8.
QString Q(const std::string& texto) {
    return QString::fromStdString(texto);
}

// Only title, logo, footer and print time are set here; each caller adds its own data, columns and
// totals afterwards.
DefinicaoRelatorio Base(const QString& titulo, const ContextoRelatorioAnalise& contexto) {
    DefinicaoRelatorio r;
    r.titulo = titulo;
    r.logo = contexto.logo;
    r.rodape = contexto.rodape;
    r.dataHora = contexto.dataHora;
    return r;
}

// The field name is empty because the text is computed, not read: a record printed third shows
// "3º".
ColunaRelatorio ColunaPosicao() {
    // Counted as the rows print, so the listing numbers them in the order they are shown.
    return ColunaRelatorio::Texto(QStringLiteral("Posição"), QString(), 8)
        .Alinha(Qt::AlignRight)
        .Calcula(
            [](const RegistroRelatorio& r) { return QString::number(r.Posicao()) + QStringLiteral("º"); });
}

} // namespace

// Each footer line is added only when the session holds it, so a company with neither address nor
// phone gets an empty footer. The print time is left unset.
ContextoRelatorioAnalise ContextoRelatorioAnaliseDaSessao(const TSessaoSistema& sessao) {
    ContextoRelatorioAnalise contexto;
    contexto.logo = LogoRelatorio(sessao);
    if (!sessao.EnderecoEmpresa.empty())
        contexto.rodape << Q(sessao.EnderecoEmpresa);
    if (!sessao.FoneEmpresa.empty())
        contexto.rodape << Q(sessao.FoneEmpresa);
    return contexto;
}

// A seller made only of spaces adds nothing, while any other seller is appended as given,
// untrimmed. The period is added only when DataPreenchida accepts both dates; if either is blank
// the title has no period.
QString TituloRanking(const QString& base, const QString& vendedor, const QString& inicial,
                      const QString& final) {
    QString titulo = base;
    if (!vendedor.trimmed().isEmpty())
        titulo += QStringLiteral(" Vendedor: ") + vendedor;
    if (DataPreenchida(inicial.toStdString()) && DataPreenchida(final.toStdString()))
        titulo += QStringLiteral(" Período de ") + inicial + QStringLiteral(" a ") + final;
    return titulo;
}

DefinicaoRelatorio RelRankingClientes(const std::vector<LinhaRankingCliente>& linhas, const QString& titulo,
                                      const ContextoRelatorioAnalise& contexto) {
    DefinicaoRelatorio r = Base(titulo, contexto);
    // These field names are what the columns below look up, and each Adiciona must give its values
    // in this same order.
    r.dados = DadosRelatorio({QStringLiteral("CLIENTE"), QStringLiteral("PEDIDOS"), QStringLiteral("TOTAL")});
    for (const auto& l : linhas)
        r.dados.Adiciona({Q(l.CLIENTE), static_cast<qlonglong>(l.PEDIDOS), l.TOTAL});
    r.colunas.push_back(ColunaRelatorio::Texto(QStringLiteral("Cliente"), QStringLiteral("CLIENTE"), 50));
    r.colunas.push_back(
        ColunaRelatorio::Inteiro(QStringLiteral("Pedidos"), QStringLiteral("PEDIDOS"), 10).Soma());
    // Posição prints third, between Pedidos and Valor, although it reads no data field.
    r.colunas.push_back(ColunaPosicao());
    // Soma on Pedidos and Valor gives the totals line its two sums.
    r.colunas.push_back(ColunaRelatorio::Valor(QStringLiteral("Valor"), QStringLiteral("TOTAL"), 16).Soma());
    return r;
}

DefinicaoRelatorio RelRankingVendedores(const std::vector<LinhaRankingVendedor>& linhas,
                                        const QString& titulo, const ContextoRelatorioAnalise& contexto) {
    DefinicaoRelatorio r = Base(titulo, contexto);
    r.dados = DadosRelatorio({QStringLiteral("VENDEDOR"), QStringLiteral("PEDIDOS"), QStringLiteral("TOTAL"),
                              QStringLiteral("CLIENTES")});
    for (const auto& l : linhas)
        r.dados.Adiciona(
            {Q(l.VENDEDOR), static_cast<qlonglong>(l.PEDIDOS), l.TOTAL, static_cast<qlonglong>(l.CLIENTES)});
    r.colunas.push_back(ColunaRelatorio::Texto(QStringLiteral("Vendedor"), QStringLiteral("VENDEDOR"), 44));
    r.colunas.push_back(
        ColunaRelatorio::Inteiro(QStringLiteral("Pedidos"), QStringLiteral("PEDIDOS"), 10).Soma());
    r.colunas.push_back(ColunaPosicao());
    r.colunas.push_back(ColunaRelatorio::Valor(QStringLiteral("Valor"), QStringLiteral("TOTAL"), 16).Soma());
    r.colunas.push_back(
        ColunaRelatorio::Inteiro(QStringLiteral("Clientes"), QStringLiteral("CLIENTES"), 10).Soma());
    return r;
}

DefinicaoRelatorio RelRankingProduto(const std::vector<LinhaRankingProduto>& linhas, const QString& tipo,
                                     const QString& titulo, const ContextoRelatorioAnalise& contexto) {
    DefinicaoRelatorio r = Base(titulo, contexto);
    r.nomeDocumento = titulo;
    r.dados =
        DadosRelatorio({QStringLiteral("IT_CODPRO"), QStringLiteral("PR_DESCRI"), QStringLiteral("TOTAL")});
    for (const auto& l : linhas)
        r.dados.Adiciona({Q(l.IT_CODPRO), Q(l.PR_DESCRI), l.TOTAL});
    // The code column appears only for the exact text "Produtos". Groups, brands and any other
    // kind start with Posição.
    if (tipo == QStringLiteral("Produtos"))
        r.colunas.push_back(
            ColunaRelatorio::Texto(QStringLiteral("Código"), QStringLiteral("IT_CODPRO"), 12));
    r.colunas.push_back(ColunaPosicao());
    // "Grupos" gives the title "Grupo", "Marcas" gives "Marca", and any other kind gives
    // "Descrição".
    const QString descricao = tipo == QStringLiteral("Grupos")   ? QStringLiteral("Grupo")
                              : tipo == QStringLiteral("Marcas") ? QStringLiteral("Marca")
                                                                 : QStringLiteral("Descrição");
    r.colunas.push_back(ColunaRelatorio::Texto(descricao, QStringLiteral("PR_DESCRI"), 56));
    // The TOTAL field prints as an integer column titled Peças and is summed.
    r.colunas.push_back(
        ColunaRelatorio::Inteiro(QStringLiteral("Peças"), QStringLiteral("TOTAL"), 12).Soma());
    // With kind "Marcas" and 12 rows the label reads "Total de Marcas: 12".
    r.rotuloTotais =
        QStringLiteral("Total de ") + tipo + QStringLiteral(": ") + QString::number(linhas.size());
    return r;
}

DefinicaoRelatorio RelHistoricoPedidosMes(const std::vector<LinhaHistorico>& linhas,
                                          const ContextoRelatorioAnalise& contexto) {
    DefinicaoRelatorio r = Base(QStringLiteral("Histórico de Pedidos"), contexto);
    r.dados = DadosRelatorio({QStringLiteral("Pedido"), QStringLiteral("Codigo_Cliente"),
                              QStringLiteral("Nome_Cliente"), QStringLiteral("Data"),
                              QStringLiteral("Faturado"), QStringLiteral("Status"), QStringLiteral("Valor")});
    // The value is summed while the rows are added, so the summary band can show it without a
    // second pass.
    double total = 0;
    for (const auto& l : linhas) {
        r.dados.Adiciona({Q(l.Pedido), Q(l.Codigo_Cliente), Q(l.Nome_Cliente), Q(l.Data), Q(l.Faturado),
                          Q(l.Status), l.Valor});
        total += l.Valor;
    }
    r.colunas.push_back(ColunaRelatorio::Texto(QStringLiteral("Pedido"), QStringLiteral("Pedido"), 10));
    r.colunas.push_back(
        ColunaRelatorio::Texto(QStringLiteral("Cliente"), QStringLiteral("Codigo_Cliente"), 9));
    r.colunas.push_back(
        ColunaRelatorio::Texto(QStringLiteral("Razão Social"), QStringLiteral("Nome_Cliente"), 36));
    r.colunas.push_back(ColunaRelatorio::Texto(QStringLiteral("Data"), QStringLiteral("Data"), 11));
    r.colunas.push_back(ColunaRelatorio::Texto(QStringLiteral("Faturado"), QStringLiteral("Faturado"), 11));
    r.colunas.push_back(ColunaRelatorio::Texto(QStringLiteral("Status"), QStringLiteral("Status"), 14));
    r.colunas.push_back(ColunaRelatorio::Valor(QStringLiteral("Valor"), QStringLiteral("Valor"), 13));
    // The general totals line is turned off. The summary band below prints the value total and the
    // order count in its place.
    r.totaisGerais = false;
    BandaTexto resumo;
    resumo.Linha({{QStringLiteral("Valor Total:"), 2, Qt::AlignRight, true},
                  {TextoValorGrafico(total), 1, Qt::AlignRight, true}});
    resumo.Linha({{QStringLiteral("Total de Pedidos:"), 2, Qt::AlignRight, true},
                  {QString::number(linhas.size()), 1, Qt::AlignRight, true}});
    r.bandasResumo.push_back(std::move(resumo));
    return r;
}

DefinicaoRelatorio RelGrafico(const Grafico& grafico, const QString& titulo,
                              const ContextoRelatorioAnalise& contexto, bool paisagem) {
    DefinicaoRelatorio r = Base(titulo, contexto);
    // Portrait unless `paisagem` is set. The same flag also picks the chart band's height below.
    r.orientacao = paisagem ? QPageLayout::Landscape : QPageLayout::Portrait;
    // The engine wants columns; without rows only the chart band prints.
    r.dados = DadosRelatorio({QStringLiteral("ROTULO")});
    // A single empty-titled field and a one-unit column, because the data table takes no rows.
    r.colunas.push_back(ColunaRelatorio::Texto(QString(), QStringLiteral("ROTULO"), 1));
    r.totaisGerais = false;
    // The chart is copied so that font size 9 applies only to the printed copy and the caller's
    // chart is unchanged.
    Grafico impresso = grafico;
    impresso.tamanhoFonte = 9;
    // The chart goes in a title band, 150 tall in landscape and 140 in portrait.
    r.bandasTitulo.emplace_back(std::in_place_type<BandaDesenho>,
                                BandaGrafico(std::move(impresso), paisagem ? 150 : 140));
    return r;
}

} // namespace sisrep
