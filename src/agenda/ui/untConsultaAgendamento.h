#pragma once

#include "agenda/Agenda.h"
#include "common/ui/TelaEmbutida.h"

#include <functional>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStandardItemModel;
class QTableView;
class QToolButton;

namespace sisrep {

class Conexao;

inline constexpr const char* kTelaConsultaAgendamento = PedidoConsultaAgendamento::kClasse;

/// @brief The agenda query: the user's visits on the server by customer, status and period, asked
/// on a worker; adds and edits visits in the editor.
class TfrmConsultaAgendamento : public TelaEmbutida {
    Q_OBJECT
public:
    TfrmConsultaAgendamento(Conexao& conexao, TSessaoSistema& sessao, QWidget* pai = nullptr);

    void DefineFoco() override;
    /// Refuses a customer's visits while a search runs (its rows would show under his code).
    void AdmitePedido(const PedidoTela& pedido) const override;
    /// {"cliente", code}: that customer's visits.
    void RecebePedido(const PedidoTela& pedido) override;

    /// "&Pesquisar Agendamento".
    void Pesquisa();
    void Adiciona();
    void Edita();
    bool Consultando() const { return m_consultando; }
    /// Disables (true) and enables again the main window's side bar around a query.
    void DefineBloqueioBarra(std::function<void(bool)> bloqueia) { m_bloqueiaBarra = std::move(bloqueia); }
    const std::vector<Agendamento>& Agendamentos() const { return m_agendamentos; }

    bool IsEmulando = false;
    bool ConectouServidor = false;
    bool RecebeuCadastro = false;
    std::string MensagemErro;

    QLineEdit* edCodCliente = nullptr;
    QToolButton* sbPesqCli = nullptr;
    QLabel* lbNomCliente = nullptr;
    QComboBox* cbStatus = nullptr;
    QLineEdit* meDataInicio = nullptr;
    QLineEdit* meDataFim = nullptr;
    QTableView* dbgAgendamentos = nullptr;
    QLabel* lbDetalhe = nullptr;
    QPushButton* btPesquisar = nullptr;
    QPushButton* btAdicionar = nullptr;
    QPushButton* btEditar = nullptr;
    QPushButton* btFechar = nullptr;
    QProgressBar* pbAnimacao = nullptr;

protected:
    void showEvent(QShowEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;

private:
    void MontaTela();
    void FiltroMudou();
    void Trabalhando(bool sim);
    void Fim(ResultadoConsultaAgenda resultado);
    void MostraAgendamentos();
    void MostraDetalhe();

    Conexao& m_conexao;
    TSessaoSistema& m_sessao;
    bool m_consultando = false;
    bool m_mostrada = false;
    std::vector<Agendamento> m_agendamentos;
    QStandardItemModel* m_modelo = nullptr;
    std::function<void(bool)> m_bloqueiaBarra;
};

} // namespace sisrep
