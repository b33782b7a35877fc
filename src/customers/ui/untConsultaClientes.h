#pragma once

#include "common/ui/TelaEmbutida.h"
#include "common/ui/TrabalhoMaisRecente.h"
#include "customers/ConsultaClientes.h"

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QToolButton;

namespace sisrep {

class Conexao;
class ModeloClientes;
struct TSessaoSistema;

/// @brief The customer search ("Clientes" → " Consulta"): finds the local customers with their
/// open bills and credit, keeps the representative's notes about each, and starts the follow-up
/// of the current customer (documents, order status, a new order, the chart, a visit).
class TfrmConsultaClientes : public TelaEmbutida {
    Q_OBJECT
public:
    TfrmConsultaClientes(Conexao& conexao, TSessaoSistema& sessao, QWidget* pai = nullptr);

    /// Closes the list first: notes typed and not saved are offered for saving.
    bool FechaTela() override;
    void DefineFoco() override;
    /// {"dias", "90"}: the days filter filled and the search run (the 90-day reminder).
    void RecebePedido(const PedidoTela& pedido) override;

    /// "&Pesquisar Cliente", on a worker: the rows are shown as they arrive, the count when the last
    /// one did; a filter changed meanwhile cancels the search. `peloBotao` puts the focus on the grid
    /// when rows come back.
    void Pesquisa(bool peloBotao = true);
    /// A search was started and has not ended or been cancelled.
    bool Pesquisando() const { return m_pesquisa.Rodando(); }
    const ModeloClientes& Modelo() const { return *m_modelo; }
    std::optional<LinhaCliente> ClienteAtual() const;
    /// True while the notes of a row are being loaded (their change is not an edit).
    bool CarregandoDados = false;

    QLineEdit* edCodigo = nullptr;
    QLineEdit* edRazao = nullptr;
    QLineEdit* edFantasia = nullptr;
    QLineEdit* edCidade = nullptr;
    QComboBox* cbVendedor = nullptr;
    QComboBox* cbFisicaJuridica = nullptr;
    QLabel* lbCNPJCPF = nullptr;
    QLineEdit* meCNPJCFP = nullptr;
    QLineEdit* edDias = nullptr;
    QTableView* dbgClientes = nullptr;
    QLabel* lbQuantidade = nullptr;
    QPlainTextEdit* mmAnotacoes = nullptr;
    QToolButton* sbInfoCliente = nullptr;
    QPushButton* btPesquisar = nullptr;
    QPushButton* btListaClientes = nullptr;
    QPushButton* btSalvarObservacoes = nullptr;
    QPushButton* btStatusPedidos = nullptr;
    QPushButton* btAdicionarPedido = nullptr;
    QPushButton* btDocumentos = nullptr;
    QPushButton* btGrafico = nullptr;
    QPushButton* btAgendar = nullptr;
    QPushButton* btAgendamentos = nullptr;
    QPushButton* btConversoes = nullptr;
    QPushButton* btFechar = nullptr;
    /// The current row's registration data, by column name ("RAZAO", "CIDADE", ...).
    std::map<std::string, QLabel*> Detalhes;

private:
    void MontaTela();
    QWidget* MontaFiltros();
    QWidget* MontaDetalhes();
    void MudouTipo();
    void FechaLista();
    void RecebeClientes(std::vector<LinhaCliente> linhas, bool peloBotao, bool ultimaCompra);
    void ConcluiPesquisa(std::size_t total);
    void FalhaPesquisa(const std::string& erro);
    void OrdenaPeloTitulo(int coluna);
    void MudouLinha();
    void AtualizaBotoes();
    void SalvaObservacoes();
    /// Notes edited and not saved: asks, and saves them to their own customer on "&Sim", before the
    /// memo takes another customer's notes or none.
    void SalvaAnotacoesPendentes();
    void AbreDocumentos();
    void AbreInfoCliente();
    /// Hands the current customer to another screen, as the request `pedido` builds.
    void AbreTelaDoCliente(const std::function<PedidoTela(const LinhaCliente&)>& pedido);
    void ImprimeLista();

    Conexao& m_conexao;
    TSessaoSistema& m_sessao;
    ModeloClientes* m_modelo = nullptr;
    bool m_listaDaPesquisa = false; ///< the running search has put its first rows in the list
    int m_tituloPendente = -1;      ///< a title clicked before the last row arrived
    std::string m_clienteAnotacoes; ///< the customer whose notes the memo holds
    bool m_anotacoesAlteradas = false;
    // Declared last, so destroyed first: its run is cancelled before anything a delivery touches goes.
    ui::TrabalhoMaisRecente m_pesquisa;
};

} // namespace sisrep
