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
struct PedidoInfoCliente;

/// @brief The financial information pop-up of one customer: the credit still available and the
/// open documents with their days overdue. Enter, Esc or a double click closes it.
class TfrmInfoCliente : public QDialog {
    Q_OBJECT
public:
    TfrmInfoCliente(Conexao& conexao, const std::string& cliente, QWidget* pai = nullptr);

    /// The customer shown.
    const std::string Cliente;
    const std::vector<DocumentoAberto>& Documentos() const { return m_documentos; }

    QLabel* lbLimiteDisponivel = nullptr;
    QLabel* lbTotal = nullptr;
    QTableView* dbgDocumentos = nullptr;
    QPushButton* btVoltar = nullptr;

private:
    std::vector<DocumentoAberto> m_documentos;
};

/// Opens the pop-up modally under the mouse for the request's customer.
void AbreInfoCliente(QWidget* pai, Conexao& conexao, const PedidoInfoCliente& pedido);

} // namespace sisrep
