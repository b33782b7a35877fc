/*
 * Runs the open-visits reminder. It gives up silently without Internet or without readable
 * connection data. Otherwise it queries the server on a worker and, when the result comes back,
 * shows the count only if the server answered with at least one visit.
 */
#include "agenda/ui/LembreteAgenda.h"

#include "agenda/Agenda.h"
#include "common/Relogio.h"
#include "common/Sistema.h"
#include "common/ui/Dialogos.h"
#include "common/ui/TrabalhoSegundoPlano.h"

#include <QWidget>

#include <exception>

namespace sisrep {

void LembraAgendamentosAbertos(QWidget* janela, const std::string& caminhoBanco,
                               const TSessaoSistema& sessao) {
    if (!ConectadoInternet())
        return;
    ParametrosServidorAgenda p;
    p.caminhoBanco = caminhoBanco;
    p.sessao = sessao;
    try {
        p.dados = LeDadosConexao(sessao.PastaSistema);
    } catch (const std::exception&) {
        return;
    }
    // The filter has status "Aberto" and only an end date, so the condition becomes open visits
    // dated up to today.
    const FiltroAgenda filtro = FiltroLembreteAgenda(sessao.CodigoVendedor, DataHoje());
    ui::ExecutaEmSegundoPlano<ResultadoConsultaAgenda>(
        janela, [p, filtro] { return ConsultaAgenda(p, filtro); },
        [janela](ResultadoConsultaAgenda r) {
            if (r.RecebeuCadastro && !r.Agendamentos.empty())
                ui::MensagemInformacao(janela,
                                       QString::fromStdString(TextoLembreteAgenda(r.Agendamentos.size())));
        });
}

} // namespace sisrep
