#pragma once

#include "customers/DocumentosAbertos.h"

#include <QDialog>

#include <string>
#include <vector>

class QLabel;
class QPushButton;
class QTableView;

namespace sisrep {

class Conexao;
struct TSessaoSistema;

/// @brief "Relação de documentos em atraso": one customer's positive open documents with their days
/// overdue, the total line and the open-titles report.
class TfrmConsultaDocumentos : public QDialog {
    Q_OBJECT
public:
    TfrmConsultaDocumentos(Conexao& conexao, const TSessaoSistema& sessao, const std::string& cliente,
                           QWidget* pai = nullptr);

    const std::vector<DocumentoAberto>& Documentos() const { return m_documentos; }
    /// The customer's e-mail, kept for the window.
    std::string Email;

    QTableView* dbgDocumentos = nullptr;
    QLabel* lbTotal = nullptr;
    QPushButton* btRelatorio = nullptr;
    QPushButton* btFechar = nullptr;

private:
    const TSessaoSistema& m_sessao;
    std::vector<DocumentoAberto> m_documentos;
};

} // namespace sisrep
