#pragma once

#include <QDialog>

namespace sisrep {

class Conexao;
class TfrmCadastroPedidos;
struct TSessaoSistema;

/// @brief The order entry screen run as a modal window, over the order query or the status
/// screen. Its "&Fechar", Esc and the close box refuse while an order with items is being typed.
class TfrmCadastroPedidosConsulta : public QDialog {
    Q_OBJECT
public:
    TfrmCadastroPedidosConsulta(Conexao& conexao, TSessaoSistema& sessao, QWidget* pai);

    void reject() override;

    TfrmCadastroPedidos* tela = nullptr;
};

} // namespace sisrep
