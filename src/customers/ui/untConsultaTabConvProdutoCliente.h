#pragma once

#include "common/ui/RegistroTelas.h"
#include "customers/TabConvClienteProd.h"

#include <QDialog>

#include <cstdint>
#include <string>
#include <vector>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;
class QToolButton;

namespace sisrep {

class Conexao;
struct TSessaoSistema;

/// @brief "TABELA DE CONVERSÃO DE PRODUTOS": one customer's own codes for the distributor's
/// products. A product is found by code (or the customer's code) and description, its customer
/// code typed and saved; every change goes to the server first and is written locally only when
/// the server accepts it. "Importar" brings pairs from a text file.
class TfrmConsultaTabConvProdutoCliente : public QDialog {
    Q_OBJECT
public:
    TfrmConsultaTabConvProdutoCliente(Conexao& conexao, TSessaoSistema& sessao, QWidget* pai = nullptr);

    /// The customer (set by the opener; 0 keeps the representative's own code).
    std::int64_t iCliente = 0;
    std::int64_t IdCliente() const;
    bool Editando() const { return m_editando; }
    /// "A" when the customer already has a code for the product, "I" otherwise; empty when idle.
    const std::string& Modo() const { return m_modo; }
    const std::vector<ConversaoProduto>& Lista() const { return m_lista; }

    /// "Parâmetros para busca", with the customer appended by the opener.
    QGroupBox* gbBusca = nullptr;
    QLineEdit* edCodigo = nullptr;
    QLineEdit* edDescricao = nullptr;
    QToolButton* sbBuscaProduto = nullptr;
    QLineEdit* edCodCliente = nullptr;
    QTableView* dbgConversoes = nullptr;
    QPushButton* btIncluir = nullptr;
    QPushButton* btCancelar = nullptr;
    QPushButton* btExcluir = nullptr;
    QPushButton* btPesquisar = nullptr;
    QPushButton* btImportar = nullptr;
    QPushButton* btFechar = nullptr;

    /// Finds the product of the code and description fields ("Produto não localizado." when none).
    void LocalizaProduto();
    /// "&Incluir": the pair to the server, then to the local table.
    void Inclui();
    void Cancela();
    /// "&Excluir" and Delete on a row of the list.
    void Exclui();
    /// "&Pesquisar Produto": the list narrowed by the filled fields.
    void Pesquisa(bool peloBotao);

protected:
    void showEvent(QShowEvent* evento) override;
    void reject() override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void CarregaLista(const FiltroConversoes& filtro = {});
    void PosicionaLista(const QString& codigo);
    void LimpaCampos();
    void TerminaEdicao();
    void AtualizaEstado();
    void BuscaDescricao();
    void Importa();
    ServidorConversoes Servidor();

    Conexao& m_conexao;
    TSessaoSistema& m_sessao;
    std::vector<ConversaoProduto> m_lista;
    QStandardItemModel* m_modelo = nullptr;
    bool m_editando = false;
    bool m_localizando = false;
    std::string m_modo;
};

/// The screen's opener, for one customer: the customer's code
/// is checked, then, on a worker, the server session and whether the customer runs a program of its
/// own (`VerificaSistemaClienteJSON`); the screen opens modally when it does not.
void AbreConversoesCliente(QWidget* pai, Conexao& conexao, TSessaoSistema& sessao,
                           const PedidoConversoesCliente& pedido);

} // namespace sisrep
