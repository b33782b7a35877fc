#pragma once

#include "common/ui/TelaEmbutida.h"
#include "products/ItensPromocao.h"
#include "products/PerfilConsultaProdutos.h"
#include "products/Promocoes.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStandardItemModel;
class QTableView;
class QToolButton;

namespace sisrep {

class Conexao;
class ModeloItensPromocao;
struct TSessaoSistema;

inline constexpr const char* kTelaMontagemPromocoes = "TfrmMontagemPromocoes";

/// @brief "Montagem Promoções": the representative's promotion lists and their products, assembled
/// from the catalogue (by reference, by a selection of group, supplier, offer and car maker, or by
/// the item import), priced by the catalogue's rules, and printed as a price list in cards, e-mailed
/// as "Promocao.PDF" or printed as the flyer. Embedded in the main window.
class TfrmMontagemPromocoes : public TelaEmbutida {
    Q_OBJECT
public:
    TfrmMontagemPromocoes(Conexao& conexao, TSessaoSistema& sessao, QWidget* pai = nullptr);

    /// "En&viar E-mail" hands the PDF to this (the e-mail window); without it, it only writes the PDF.
    void DefineEnvioEmail(std::function<void(const QString& arquivoPdf)> envia) {
        m_enviaEmail = std::move(envia);
    }

    bool FechaTela() override;
    QString MotivoRecusa() const override;
    void DefineFoco() override;

    // The actions of the buttons and keys.
    void NovaPromocao();
    void RenomeiaPromocao();
    void ExcluiPromocao();
    void ExcluiItem();
    /// "Adicionar &Produto": the products of the selection (group, supplier, offer, car maker).
    void AdicionaSelecao();
    /// The product field left with a reference in it: every product of that reference. Not
    /// `explicito` (the field lost the focus), a reference just refused is not checked again.
    void AdicionaOriginal(bool explicito = true);
    void ListaPrecos();
    void EnviaEmail();
    void Folder();
    void Importa();

    /// The selected promotion; nullopt without one.
    std::optional<std::int64_t> PromocaoAtual() const;
    const std::vector<Promocao>& Promocoes() const { return m_promocoes; }
    /// The items of the selected promotion in the order shown.
    const std::vector<ItemPromocao>& Itens() const;
    bool AdicionandoProduto() const { return m_adicionando; }

    QTableView* dbgPromocao = nullptr;
    QTableView* dbgItensPromocao = nullptr;
    QGroupBox* gbLancamento = nullptr;
    QLineEdit* edCodProduto = nullptr;
    QToolButton* sbPesqProduto = nullptr;
    QLineEdit* edDescricaoProduto = nullptr;
    QComboBox* cbGrupo = nullptr;
    QComboBox* cbFornecedor = nullptr;
    QComboBox* cbOferta = nullptr;
    QLineEdit* edMontadora = nullptr;
    QLineEdit* edContato = nullptr;
    QComboBox* cbOrdem = nullptr;
    QLabel* lbQuantidade = nullptr;
    QProgressBar* pbProgresso = nullptr;
    QPushButton* btAdicionar = nullptr;
    QPushButton* btNovaPromocao = nullptr;
    QPushButton* btLista = nullptr;
    QPushButton* btEmail = nullptr;
    QPushButton* btFolder = nullptr;
    QPushButton* btImportar = nullptr;
    QPushButton* btFechar = nullptr;

protected:
    void showEvent(QShowEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void MontaTela();
    void PrimeiraExibicao();
    void CarregaPromocoes(std::optional<std::int64_t> selecionar, int linhaPadrao = 0);
    void CarregaItens(int linha = 0);
    void OrdemMudou(int indice);
    void AtualizaBotoes();
    void InsereCandidatos(std::vector<std::string> codigos);
    void FimInsercao(const std::string& erro);
    std::optional<std::string> PedeDescricao(const QString& titulo, const QString& inicial);
    /// Saves the contact line; a failure to save is shown, the work goes on.
    void GravaContato();
    std::string DescricaoAtual() const;
    std::vector<ItemPromocao> ItensComEstoque() const;

    Conexao& m_conexao;
    TSessaoSistema& m_sessao;
    ConfiguracaoPrecos m_configuracao;
    std::string m_uf;
    bool m_mostrada = false;
    bool m_adicionando = false;
    bool m_conferindoOriginal = false;
    std::string m_originalRecusado; ///< the reference last answered with "Produto não localizado."
    std::vector<Promocao> m_promocoes;
    QStandardItemModel* m_modeloPromocoes = nullptr;
    ModeloItensPromocao* m_modeloItens = nullptr;
    std::function<void(const QString&)> m_enviaEmail;
};

} // namespace sisrep
