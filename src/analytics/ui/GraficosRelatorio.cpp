/*
 * Turns monthly sales series and seller shares into Grafico descriptions and shows chart reports
 * through the preview. MostraGraficoCliente and MostraGraficoVendedor fetch a series under the
 * given condition and show an information message when it has no months. Otherwise they build the
 * report with the session's analysis context and PDF folder. Any std::exception from fetching or
 * showing is shown in an error dialog and gives false. AbreGraficoCliente normalises the customer
 * code first and returns nullptr on every path.
 */
#include "analytics/ui/GraficosRelatorio.h"

#include "analytics/CadastrosAnalise.h"
#include "analytics/ui/RelatoriosAnalise.h"
#include "common/SessaoSistema.h"
#include "common/ui/Dialogos.h"
#include "common/ui/RegistroTelas.h"
#include "reports/PreVisualizacaoRelatorio.h"

#include <exception>

namespace sisrep {

namespace {

// The result tells callers whether a report was shown, so an empty series can be told apart from a
// displayed chart.
bool MostraSerie(QWidget* pai, const TSessaoSistema& sessao, const SerieMensal& serie,
                 const QString& titulo) {
    if (serie.Meses.empty()) {
        ui::MensagemInformacao(pai, QString::fromUtf8(kSemVendas6Meses));
        return false;
    }
    MostraRelatorio(
        RelGrafico(GraficoMensal(serie, titulo), titulo, ContextoRelatorioAnaliseDaSessao(sessao)), pai,
        QString::fromStdString(sessao.PastaPdf));
    return true;
}

} // namespace

Grafico GraficoMensal(const SerieMensal& serie, const QString& tituloPadrao) {
    Grafico g;
    g.tipo = TipoGrafico::Barras;
    // The series' own title wins; tituloPadrao is used only when that title is empty.
    g.titulo = serie.Titulo.empty() ? tituloPadrao : QString::fromStdString(serie.Titulo);
    g.semDados = QString::fromUtf8(kSemVendas6Meses);
    for (const MesGrafico& mes : serie.Meses)
        g.pontos.push_back({QString::fromStdString(mes.MESNOME), mes.TOTAL, {}});
    return g;
}

Grafico GraficoParticipacao(const ParticipacaoVendedores& participacao) {
    Grafico g;
    g.tipo = TipoGrafico::Pizza;
    g.titulo = QStringLiteral("Gráfico dos Vendedores");
    g.legenda = true;
    g.rodape = QString::fromStdString(RodapeParticipacao(participacao.TotalGeral));
    for (const FatiaVendedor& f : participacao.Fatias)
        g.pontos.push_back({QString::fromStdString(f.VENDEDOR), f.TOTAL, {}});
    return g;
}

bool MostraGraficoCliente(QWidget* pai, Conexao& conexao, const TSessaoSistema& sessao,
                          const std::string& condicao) {
    // Errors from the query and from building or showing the report all end up here.
    try {
        return MostraSerie(pai, sessao, SerieMensalCliente(conexao, condicao),
                           QStringLiteral("Gráfico de cliente"));
    } catch (const std::exception& erro) {
        ui::MensagemErro(pai, QString::fromUtf8(erro.what()));
        return false;
    }
}

bool MostraGraficoVendedor(QWidget* pai, Conexao& conexao, const TSessaoSistema& sessao,
                           const std::string& condicao) {
    try {
        return MostraSerie(pai, sessao, SerieMensalVendedor(conexao, condicao),
                           QStringLiteral("Gráfico de Vendedor"));
    } catch (const std::exception& erro) {
        ui::MensagemErro(pai, QString::fromUtf8(erro.what()));
        return false;
    }
}

TelaEmbutida* AbreGraficoCliente(QWidget* pai, Conexao& conexao, const TSessaoSistema& sessao,
                                 const PedidoGraficoCliente& pedido) {
    // A code that normalises to empty cannot have sales, so the no-sales message is shown without
    // querying.
    const std::string codigo = CodigoClienteSeisDigitos(pedido.cliente);
    if (codigo.empty()) {
        ui::MensagemInformacao(pai, QString::fromUtf8(kSemVendas6Meses));
        return nullptr;
    }
    MostraGraficoCliente(pai, conexao, sessao, CondicaoGraficoClienteCodigo(codigo));
    // The chart is a modal report that has already closed, so there is no embedded screen to
    // return.
    return nullptr;
}

} // namespace sisrep
