#pragma once

#include "common/ArquivoImportacao.h"
#include "common/SessaoSistema.h"
#include "reports/DefinicaoRelatorio.h"

#include <QString>

#include <vector>

class QWidget;

namespace sisrep {

/// @brief "Lista de Erros da Importação": the refused lines of an imported file ("Linha", "Erro")
/// under "Caminho do Arquivo : " and the file's name, with the company's logo and footer. Shared by
/// the item import of orders and promotions and by the import of customer product codes.
class TfrmRelListaErrosImportacao {
public:
    TfrmRelListaErrosImportacao(std::vector<ErroImportacao> erros, QString arquivo,
                                const TSessaoSistema& sessao);

    /// The report as defined for the preview, a printer or a PDF.
    DefinicaoRelatorio Definicao() const;
    /// The modal preview (print and export from it).
    void Visualiza(QWidget* pai) const;

private:
    std::vector<ErroImportacao> m_erros;
    QString m_arquivo;
    const TSessaoSistema& m_sessao;
};

} // namespace sisrep
