#pragma once

#include "common/ui/TelaEmbutida.h"
#include "common/ui/TrabalhoMaisRecente.h"
#include "orders/ConsultaPedidos.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace sisrep {

class Conexao;
class ModeloPedidos;
struct TSessaoSistema;

/// @brief The order query ("Pedidos" → " Consulta"): finds the local orders by state, number,
/// customer and typing dates, and reopens, transmits, cancels, deletes, previews or e-mails the
/// selected one. The conditions and the list come from the order core (ConsultaPedidos).
class TfrmConsultaPedidos : public TelaEmbutida {
    Q_OBJECT
public:
    TfrmConsultaPedidos(Conexao& conexao, TSessaoSistema& sessao, QWidget* pai = nullptr);

    void DefineFoco() override;
    /// Started after an order was cancelled, deleted, transmitted or edited here: the open-order upload.
    void DefineEnvioPedidosAbertos(std::function<void()> envio) { m_envioPedidos = std::move(envio); }

    /// "&Pesquisar Pedidos", on a worker: the rows are shown as they arrive, the total when the last one
    /// did; a changed search field cancels the search.
    void Pesquisa();
    /// A search or a refresh of the list was started and has not ended or been cancelled.
    bool Pesquisando() const { return m_pesquisa.Rodando(); }
    /// The orders listed now, shown or still to be shown (empty when the list is closed).
    const std::vector<LinhaPedido>& Pedidos() const { return m_pedidos; }

    QLineEdit* edNumeroPedido = nullptr;
    QComboBox* cbStatus = nullptr;
    QLineEdit* meDataI = nullptr;
    QLineEdit* meDataF = nullptr;
    QLineEdit* edCodCliente = nullptr;
    QLineEdit* edNomeCliente = nullptr;
    QTableView* dbgPedidos = nullptr;
    QLabel* lbTotal = nullptr;
    QPushButton* btPesquisar = nullptr;
    QPushButton* btTransmitir = nullptr;
    QPushButton* btCancelar = nullptr;
    QPushButton* btExcluir = nullptr;
    QPushButton* btVisualizar = nullptr;
    QPushButton* btEmail = nullptr;
    QPushButton* btFechar = nullptr;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void MontaTela();
    void FechaLista();
    void LimpaLista();
    void Atualiza();
    /// Starts the search of `filtro`; `manter`: the order the cursor goes back to; `avisaVazio`: an empty
    /// result is said so and the focus goes to the state, else a non-empty one puts it on the grid.
    void IniciaPesquisa(const FiltroPedidos& filtro, std::optional<std::int64_t> manter, bool avisaVazio);
    void RecebePedidos(std::vector<LinhaPedido> pedidos, bool foco);
    void ConcluiPesquisa(std::optional<std::int64_t> manter, bool avisaVazio);
    void FalhaPesquisa(const std::string& erro);
    void AtualizaBotoes();
    bool SaidaCliente();
    void AbreBuscaCliente();
    std::optional<LinhaPedido> PedidoAtual() const;
    /// The stored state read again; false (list refreshed, message shown) unless still "Aberto".
    bool PedidoAindaAberto(std::int64_t idPedido);
    void Transmite();
    void Cancela();
    void Exclui();
    void Visualiza();
    void EnviaEmail();
    void Reabre();
    void IniciaEnvioPedidos();

    Conexao& m_conexao;
    TSessaoSistema& m_sessao;
    std::function<void()> m_envioPedidos;
    std::vector<LinhaPedido> m_pedidos; ///< every row arrived, for the total and the current order
    bool m_listaAberta = false;
    bool m_listaDaPesquisa = false; ///< the running search has put its first rows in the list
    ModeloPedidos* m_modelo = nullptr;
    // Declared last, so destroyed first: its run is cancelled before anything a delivery touches goes.
    ui::TrabalhoMaisRecente m_pesquisa;
};

} // namespace sisrep
