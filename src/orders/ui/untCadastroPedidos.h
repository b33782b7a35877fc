#pragma once

#include "common/ui/TelaEmbutida.h"
#include "orders/ClientePedido.h"
#include "orders/ContextoPedido.h"
#include "orders/DadosProdutoPedido.h"
#include "orders/IncluiItensPedido.h"
#include "orders/ItensPedidoTela.h"
#include "orders/ParametrosPrecificacao.h"
#include "orders/PrazosPagamento.h"
#include "orders/RecalcularFrete.h"
#include "orders/TDadosItemPedido.h"
#include "orders/TDadosNovoCliente.h"
#include "orders/TotalizaPedido.h"
#include "orders/VerificacaoPreco.h"
#include "products/LinhaProduto.h"
#include "products/PerfilConsultaProdutos.h"
#include "products/ui/untImportacaoProdutosPed.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

class QAction;
class QKeySequence;
class QLineEdit;

namespace sisrep {

class Conexao;
class PainelCabecalhoPedido;
class PainelItemPedido;
class PainelTotaisPedido;
struct TSessaoSistema;

/// @brief The order entry screen ("Pedidos" → " Inclusão"): the header of one local order, its
/// item entry panel with the product's prices, the items, the totals and the payment condition,
/// and the order's life from new through saved to cancelled or deleted. Prices, totals and every
/// write come from the order core; this screen collects input and shows results.
///
/// Its three panels (PainelCabecalhoPedido, PainelItemPedido, PainelTotaisPedido) lay out the
/// fields and report the user's requests by signals; this class wires them, owns the order on
/// screen, checks the fields as they are left and holds the screen's keyboard shortcuts.
/// @brief One row of an automatic inclusion: a product code, its quantity and, when the source
/// numbers its items, the item number.
struct ItemInclusaoAutomatica {
    QString Codigo;
    double Saldo = 0;
    std::optional<std::int64_t> ItemPedido;
};

class TfrmCadastroPedidos : public TelaEmbutida, public DestinoImportacaoProdutos {
    Q_OBJECT
public:
    TfrmCadastroPedidos(Conexao& conexao, TSessaoSistema& sessao, QWidget* pai = nullptr);
    ~TfrmCadastroPedidos() override;

    /// Refuses while the order has unsaved changes and items.
    bool FechaTela() override;
    void DefineFoco() override;
    /// What the main window says when this screen keeps it from closing everything.
    QString MotivoRecusa() const override;
    /// An order for a customer is refused while a saved order is on screen.
    void AdmitePedido(const PedidoTela& pedido) const override;
    /// "&Adicionar Pedido" (PedidoIncluirPedido): the catalogue's product goes into the item's code
    /// field and is checked as if typed there, in the order on screen or in a new one; a new order
    /// gets the customer as if typed in its code field.
    void RecebePedido(const PedidoTela& pedido) override;

    /// Shows order `numero` (0: a new order), as the order query opens an existing one.
    void AbrePedido(std::int64_t numero);
    /// Started after every change of an order's state or payment: the open-order upload.
    void DefineEnvioPedidosAbertos(std::function<void()> envio) { m_envioPedidos = std::move(envio); }
    /// Run as a modal window over the order query: cancelling or deleting the order closes it.
    void DefineFechaAposAlterarSituacao(bool fecha) { m_fechaAposAlterarSituacao = fecha; }

    /// Adds every row to the saved order on screen as if typed (same checks, same pricing, the
    /// quantity rounded to the packaging); a row that cannot be written is reported and skipped.
    /// `progresso` hears (rows done, rows) after each row. Returns the number of items written.
    int IncluiItensAutomaticoConsulta(const std::vector<ItemInclusaoAutomatica>& itens,
                                      const std::function<void(int, int)>& progresso = {});
    /// The item import's destination ("&Imp"): the header saved, then every line added as typed,
    /// all or none; an ErroSisrep says why nothing was added.
    void RecebeImportacao(const std::vector<LinhaImportacao>& linhas, Progresso& progresso) override;

    // What the product lookup (F5) works with.
    /// Totals the order and reloads its items, as the lookup shows them each time it is activated.
    const TotaisPedido& AtualizaParaConsulta();
    const std::vector<LinhaItemPedido>& ItensPedido() const;
    /// The customer's profile the lookup prices under (state locked to the customer's).
    PerfilConsultaProdutos PerfilConsulta() const;
    std::int64_t CodigoCliente() const { return CodigoClienteNumerico(); }
    ContextoPedido ContextoAtual() const;
    /// The entry panel's discount choices (its tick box, maximum mode and the typed discounts).
    DescontosEntrada EntradaDescontos() const;
    /// Adds a product chosen in the lookup's price window, as if typed: the code checked, the
    /// quantity rounded to its multiple, the discounts (or the discount equivalent to `desejado`),
    /// the header and the item saved. False, with the message shown, when anything refused it.
    bool AdicionaDaConsulta(const std::string& codigo, double quantidade,
                            const std::array<double, 7>& descontos, double desejado);
    /// Removes an item from the lookup's grid (the question was already asked).
    bool ExcluiDaConsulta(std::int64_t idItem);
    bool ConsultaAberta() const { return m_consultaAberta; }

    std::int64_t NumeroPedido() const { return m_numeroPedido; }
    bool PedidoEmDigitacao() const { return m_pedidoEmDigitacao; }
    bool DescontoMaximoAtivado() const { return m_descontoMaximoAtivado; }

protected:
    /// The checked fields' Tab, Enter and focus loss (see CriaAtalhos).
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    // Wiring the panels (untCadastroPedidos.cpp).
    void LigaSinais();
    void CriaAtalhos();
    QAction* Atalho(QWidget* dono, const QKeySequence& tecla, Qt::ShortcutContext contexto,
                    const std::function<void()>& acao);
    void DefineOrdemTab();
    void Reprecifica();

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
    /// Drops the payment term and its surcharge; without free terms the instalments go back to one of 0 days.
    void LimpaPrazo();
    /// After items were removed: drops the term when the order's total no longer reaches it.
    void VerificaPrazoPagamento();
    void AlteraSituacaoPedido(const QString& pergunta, bool excluir);
    /// "&Transmitir Pedido": the transmission window; a transmitted order gives way to a new one.
    void Transmite();
    /// "Visua&lizar Pedido" and "En&viar E-mail": the saved order's report, previewed or e-mailed.
    bool PodeGerarDocumento();
    void VisualizaPedido();
    void EnviaEmailPedido();
    void CancelaAlteracao();
    void Salva();
    void Pagamento();
    void Aplica();
    void AtivaDesativaDescontoMaximo();
    void MostraTotaisFornecedor();
    void FechaPeloUsuario();
    void MarcaDigitacao();
    void IniciaEnvioPedidos();
    /// Queues the saved order's PDF after a change (written on a worker).
    void GeraPdfEmSegundoPlano();
    void AtualizaBotoes();
    bool Aberto() const;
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
    void EditaClienteNovo();
    void AbreBuscaTransportadora();
    /// F5 and the button beside the product code: the product lookup over this order.
    void AbreConsultaProdutos();
    /// "&Imp": the item import into this order.
    void AbreImportacao();
    /// "Estrutura Kit": the components of the typed product or of the selected item.
    void AbreEstruturaKit();

    // The item entry panel (untCadastroPedidosItens.cpp).
    /// `exato`: the code itself only (codes from the distributor's own data), not every code containing it.
    bool ValidaProduto(bool mostraMensagem, bool exato = false);
    void CalculaPrecoProduto();
    bool GravaItemPedido(bool foco);
    void Adiciona();
    void EditaItem();
    void ExcluiItem();
    void LimpaDadosProdutos();
    void MostraImagemPadrao();
    std::array<double, 7> DescontosDigitados() const;
    double QuantidadeDigitada() const;
    void AbreVerificacaoPreco();
    void AbreDescontosProduto();
    DadosVerificacaoPreco DadosVerificacao() const;
    /// The similar products' window for a product without stock; the chosen one, or nothing.
    std::optional<LinhaProduto> EscolheSimilar(const LinhaProduto& produto);
    std::vector<FalhaInclusao> IncluiItens(const std::vector<ItemInclusao>& itens, bool tudoOuNada,
                                           Progresso* progresso, const std::function<void(int, int)>& funcao);

    Conexao& m_conexao;
    TSessaoSistema& m_sessao;
    std::function<void()> m_envioPedidos;
    bool m_fechaAposAlterarSituacao = false;
    bool m_consultaAberta = false; ///< the product lookup is open: codes are exact, no similar window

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
    TotaisPedido m_totaisPedido;          ///< the totals last shown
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
    QStringList m_imagensProduto;              ///< the pictures of the product shown, the first on screen
    std::map<QObject*, QString> m_verificados; ///< each checked field's text when it last passed its check

    PainelCabecalhoPedido* m_cabecalho = nullptr;
    PainelItemPedido* m_itens = nullptr;
    PainelTotaisPedido* m_totais = nullptr;
    std::vector<QLineEdit*> m_camposVerificados; ///< the fields whose leaving is checked
};

} // namespace sisrep
