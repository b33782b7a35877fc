/*
 * Side-bar actions: one lists overdue open documents in the open-titles report, and the other
 * counts customers due for a reminder and opens the customer search on them.
 */
#include "customers/ui/AvisosClientes.h"

#include "common/Relogio.h"
#include "common/SessaoSistema.h"
#include "common/ui/Dialogos.h"
#include "common/ui/RegistroTelas.h"
#include "customers/ConsultaClientes.h"
#include "customers/DocumentosAbertos.h"
#include "customers/ui/RelatoriosClientes.h"
#include "reports/PreVisualizacaoRelatorio.h"

#include <QApplication>

#include <exception>

namespace sisrep {

void MostraTitulosAtrasados(QWidget* pai, Conexao& conexao, const TSessaoSistema& sessao) {
    try {
        const auto documentos = ConsultaDocumentosAbertos(
            conexao, CondicaoTitulosAtrasados(LeUsuarioConsulta(conexao)), DataHoje());
        // An empty result gets a message instead of an empty report.
        if (documentos.empty()) {
            ui::MensagemInformacao(pai, QStringLiteral("Nenhum título em atraso encontrado."));
            return;
        }
        MostraRelatorio(RelatorioTitulosEmAberto(documentos, sessao), pai,
                        QString::fromStdString(sessao.PastaPdf));
    } catch (const std::exception& erro) {
        // Failures of the query or the report reach the user as an error dialog.
        ui::MensagemErro(pai, QString::fromUtf8(erro.what()));
    }
}

void AvisaClientesSemCompras(QWidget* pai, Conexao& conexao, const TSessaoSistema& sessao) {
    std::size_t quantidade = 0;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        quantidade = ClientesParaLembrete(conexao, sessao.VerClientes, sessao.CodigoVendedor, DataHoje());
    } catch (const std::exception&) {
        // A reminder that cannot be counted is not shown; the search itself will say what is wrong.
    }
    // The cursor is restored on both paths, because the catch above swallows the error. A count of
    // zero, whether from no customers or a failed count, shows nothing.
    QApplication::restoreOverrideCursor();
    if (quantidade == 0)
        return;
    ui::MensagemInformacao(pai, QString::fromStdString(MensagemLembreteClientes(quantidade)));
    // The search opens through the registry with the same 90-day window as the reminder.
    RegistroTelas::Instancia().Abre(PedidoClientesSemCompras{90});
}

} // namespace sisrep
