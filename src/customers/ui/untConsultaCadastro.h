#pragma once

#include "common/ui/TelaEmbutida.h"
#include "customers/ConsultaCadastro.h"

#include <functional>
#include <vector>

class QComboBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStandardItemModel;
class QTableView;

namespace sisrep {

class Conexao;
struct TSessaoSistema;

/// @brief The registry look-up ("Clientes" → " Busca Cadastro"): asks the distributor's server
/// whether a prospect is already a customer, whose customer he is and whether he is in arrears.
class TfrmConsultaCadastro : public TelaEmbutida {
    Q_OBJECT
public:
    TfrmConsultaCadastro(Conexao& conexao, TSessaoSistema& sessao, QWidget* pai = nullptr);

    void DefineFoco() override;
    bool FechaTela() override;
    QString MotivoRecusa() const override;
    /// "&Pesquisar Cadastro".
    void Pesquisa();
    bool Consultando() const { return m_consultando; }
    /// Disables (true) and enables again the main window's side bar around a query.
    void DefineBloqueioBarra(std::function<void(bool)> bloqueia) { m_bloqueiaBarra = std::move(bloqueia); }
    const std::vector<LinhaCadastro>& Linhas() const { return m_linhas; }

    QLineEdit* edRazao = nullptr;
    QLineEdit* meCNPJCFP = nullptr;
    QLineEdit* edCidade = nullptr;
    QComboBox* cbUF = nullptr;
    QTableView* dbgCadastro = nullptr;
    QProgressBar* pbAnimacao = nullptr;
    QPushButton* btPesquisar = nullptr;
    QPushButton* btFechar = nullptr;

private:
    void FechaLista();
    void MostraLinhas();
    void FimConsulta(const ResultadoConsultaCadastro& resultado);

    Conexao& m_conexao;
    TSessaoSistema& m_sessao;
    QStandardItemModel* m_modelo = nullptr;
    std::vector<LinhaCadastro> m_linhas;
    bool m_consultando = false;
    std::function<void(bool)> m_bloqueiaBarra;
};

} // namespace sisrep
