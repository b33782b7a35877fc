#pragma once

#include "common/ui/TelaEmbutida.h"
#include "orders/ClientePedido.h"
#include "orders/ContextoPedido.h"
#include "orders/DadosProdutoPedido.h"
#include "orders/ParametrosPrecificacao.h"
#include "orders/PrazosPagamento.h"
#include "orders/RecalcularFrete.h"
#include "orders/TDadosItemPedido.h"
#include "orders/TDadosNovoCliente.h"
#include "orders/VerificacaoPreco.h"
#include "products/LinhaProduto.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableView;
class QToolButton;

namespace sisrep {

class Conexao;
class ModeloItensPedido;
struct TSessaoSistema;

/// @brief The order entry screen ("Pedidos" → " Inclusão"): the header of one local order, its
/// item entry panel with the product's prices, the items, the totals and the payment condition,
/// and the order's life from new through saved to cancelled or deleted. Prices, totals and every
/// write come from the order core; this screen collects input and shows results.
class TfrmCadastroPedidos : public TelaEmbutida {
    Q_OBJECT
public:
    TfrmCadastroPedidos(Conexao& conexao, TSessaoSistema& sessao, QWidget* pai = nullptr);
    ~TfrmCadastroPedidos() override;

    /// Refuses while the order has unsaved changes and items.
    bool FechaTela() override;
    void DefineFoco() override;

    /// Shows order `numero` (0: a new order), as the order query opens an existing one.
    void AbrePedido(std::int64_t numero);
    /// Started after every change of an order's state or payment: the open-order upload.
    void DefineEnvioPedidosAbertos(std::function<void()> envio) { m_envioPedidos = std::move(envio); }

    std::int64_t NumeroPedido() const { return m_numeroPedido; }
    bool PedidoEmDigitacao() const { return m_pedidoEmDigitacao; }
    bool DescontoMaximoAtivado() const { return m_descontoMaximoAtivado; }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;

private:
    // Building the screen (untCadastroPedidos.cpp).
    void MontaTela();
    QWidget* MontaCabecalho();
    QWidget* MontaPainelProduto();
    QWidget* MontaRodape();
    void LigaSinais();
    void DefineOrdemTab();

    // The header and the order's life.
    void NovoPedido();
    void CarregaPedido();
    bool CarregaCliente(bool mostraMensagem);
    void DefineClasseCliente();
    bool ValidaCodigoFaturamento() const;
    bool ValidaDadosPedido();
    bool GravaPedido();
    bool VerificaPedido();
    bool AtualizaItens(bool carregandoDados, const std::optional<std::array<double, 7>>& padrao = {});
    void TotalizaPedido(bool carregandoDados);
    void RecalculaFrete();
    void TotalizaEFrete(bool carregandoDados);
    void CarregaItensPedido(const QString& posicionarEm = {});
    void CarregaDescontoAVista();
    void VerificaDescontoAvista();
    void MudouFaixaAVista(int indice);
    void MudouAVista(bool marcado);
    std::string MontaCondicaoPagamento() const;
    void CarregaPrazos(const std::string& condicao);
    void MostraParcelas(int quantidade);
    void AlteraSituacaoPedido(const QString& pergunta, bool excluir);
    void CancelaAlteracao();
    void Salva();
    void Pagamento();
    void Aplica();
    void AtivaDesativaDescontoMaximo();
    void MostraTotaisFornecedor();
    void FechaPeloUsuario();
    void MarcaDigitacao();
    void IniciaEnvioPedidos();
    void AtualizaBotoes();
    bool Aberto() const;
    ContextoPedido ContextoAtual() const;
    ParametrosPrecificacao Parametros() const;
    std::int64_t CodigoClienteNumerico() const;

    // Leaving a field: false keeps the focus there.
    bool SaidaCliente();
    bool SaidaTransportadora();
    bool SaidaCodigoFaturamento();
    bool SaidaCodigoProduto();
    bool SaidaQuantidade();
    bool SaidaDesconto(int indice);
    bool SaidaCampo(QObject* campo);
    void AbreBuscaCliente();
    void AbreBuscaTransportadora();

    // The item entry panel (untCadastroPedidosItens.cpp).
    bool ValidaProduto(bool mostraMensagem);
    void CalculaPrecoProduto();
    bool GravaItemPedido(bool foco);
    void Adiciona();
    void EditaItem();
    void ExcluiItem();
    void LimpaDadosProdutos();
    std::array<double, 7> DescontosDigitados() const;
    double QuantidadeDigitada() const;
    void AbreVerificacaoPreco();
    void AbreDescontosProduto();
    DadosVerificacaoPreco DadosVerificacao() const;

    Conexao& m_conexao;
    TSessaoSistema& m_sessao;
    std::function<void()> m_envioPedidos;

    // The order on screen.
    std::int64_t m_numeroPedido = 0;
    bool m_pedidoEmDigitacao = false;
    TDadosNovoCliente m_dadosNovoCliente;
    std::optional<ClientePedido> m_cliente;
    PerfilFiscalCliente m_perfil;
    double m_adicionalEstado = 0;
    double m_acrescimo = 0; ///< the payment term's surcharge (Acrescimo_CadastroPedidos)
    double m_valorDescontoAvista = 0;
    std::int64_t m_codigoPagamento = 0;
    bool m_descontoMaximoAtivado = false;
    bool m_temItens = false;
    std::vector<DescontoAVista> m_faixas; ///< the tiers behind cbPrazoAVista (after its empty entry)
    RegraFreteAplicada m_regraFrete;
    DadosFiscaisEmpresa m_empresa;
    std::string m_ufUsuario;
    QString m_codCliAnt;
    QString m_codFatAnt;

    // The product being entered.
    std::optional<LinhaProduto> m_produto;
    DadosProdutoPedido m_dadosProduto;
    TDadosItemPedido m_dadosItensPedido;
    QString
        m_codigoValidado; ///< the code text last validated: leaving it unchanged does not look it up again
    std::map<QObject*, QString> m_verificados; ///< each checked field's text when it last passed its check

    // Controls (names as the screen's documentation gives them).
    QFrame* m_pnConsulta = nullptr;
    QFrame* m_pnProduto = nullptr;
    QLineEdit* m_edNumero = nullptr;
    QLineEdit* m_edData = nullptr;
    QLabel* m_lbStatus = nullptr;
    QLineEdit* m_edCodCliente = nullptr;
    QToolButton* m_sbCliente = nullptr;
    QLineEdit* m_edNomeCliente = nullptr;
    QLabel* m_lbUF = nullptr;
    QLineEdit* m_edCodTransportadora = nullptr;
    QToolButton* m_sbTransportadora = nullptr;
    QLineEdit* m_edNomeTransportadora = nullptr;
    QLineEdit* m_edCodFat = nullptr;
    QComboBox* m_cbTipoFrete = nullptr;
    QCheckBox* m_chbAVista = nullptr;
    QComboBox* m_cbPrazoAVista = nullptr;
    QLabel* m_lbDescontoAvista = nullptr;
    QLineEdit* m_edNParcelas = nullptr;
    std::array<QLineEdit*, 20> m_edPrazo{};
    QPushButton* m_btPagamento = nullptr;
    QCheckBox* m_chbCotacao = nullptr;
    QCheckBox* m_chbMIFF = nullptr;
    QCheckBox* m_chbRetira = nullptr;
    QCheckBox* m_chbPicado = nullptr;
    QCheckBox* m_chbComplemento = nullptr;
    QCheckBox* m_cbManga = nullptr;
    QCheckBox* m_chbAdicionalEstado = nullptr;
    QLabel* m_lbAdicionalEstado = nullptr;
    QCheckBox* m_chbAplicarPromocao = nullptr;
    QCheckBox* m_chbUsarFrete = nullptr;
    QLabel* m_lbFrete = nullptr;
    QLineEdit* m_edObservacoes = nullptr;

    QLineEdit* m_edItem = nullptr;
    QLineEdit* m_edCodigo = nullptr;
    QLabel* m_lbDescricao = nullptr;
    QLineEdit* m_edQuantidade = nullptr;
    QLabel* m_lbEmbalagem = nullptr;
    QLabel* m_lbUnidade = nullptr;
    QLabel* m_lbEstoque = nullptr;
    std::array<QLineEdit*, 7> m_edDesconto{};
    QCheckBox* m_chbDesconto = nullptr;
    QLabel* m_lbDescontoMaximo = nullptr;
    QLabel* m_lbPrecoBruto = nullptr;
    QLabel* m_lbPrecoLiq = nullptr;
    QLabel* m_lbPrecoLiqST = nullptr;
    QLineEdit* m_edAdicionaEstado = nullptr;
    QComboBox* m_cbSimilar = nullptr;
    QPushButton* m_btAdicionar = nullptr;
    QPushButton* m_btAplicar = nullptr;

    QTableView* m_dbgItens = nullptr;
    ModeloItensPedido* m_modeloItens = nullptr;
    QLabel* m_lbTotal = nullptr;
    QLabel* m_lbTotalImposto = nullptr;
    QLabel* m_lbItens = nullptr;
    QLabel* m_lbPeso = nullptr;
    QFrame* m_pnProgresso = nullptr;
    QProgressBar* m_ggProgresso = nullptr;

    QPushButton* m_btCancelarAlteracao = nullptr;
    QPushButton* m_btSalvar = nullptr;
    QPushButton* m_btExcluir = nullptr;
    QPushButton* m_btCancelar = nullptr;
    QPushButton* m_btTransmitir = nullptr;
    QPushButton* m_btVisualizar = nullptr;
    QPushButton* m_btEmail = nullptr;
    QPushButton* m_btTotalFornecedor = nullptr;
    QPushButton* m_btEstruturaKit = nullptr;
    QPushButton* m_btImportar = nullptr;
    QPushButton* m_btFechar = nullptr;
};

} // namespace sisrep
