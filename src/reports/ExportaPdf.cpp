/*
 * Renders a report to PDF through MotorRelatorio at 600 dpi, using the definition's page layout,
 * creator and title.
 */
#include "reports/ArquivoExportacao.h"
#include "reports/ExportacaoRelatorio.h"
#include "reports/MotorRelatorio.h"

#include <QPdfWriter>

namespace sisrep {

void GeraPdfRelatorio(const DefinicaoRelatorio& definicao, const QString& arquivo) {
    const MotorRelatorio motor(definicao);
    ArquivoExportacao saida(arquivo);
    {
        // The writer lives in its own scope, so it is gone before Conclui is called on the file.
        QPdfWriter escritor(&saida.Dispositivo());
        escritor.setResolution(600);
        escritor.setPageLayout(definicao.LayoutPagina());
        escritor.setCreator(definicao.criador);
        escritor.setTitle(definicao.NomeDocumento());
        motor.Desenha(escritor);
    }
    saida.Conclui();
}

} // namespace sisrep
