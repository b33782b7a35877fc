#pragma once

#include "common/ui/TelaEmbutida.h"
#include "common/ui/TrabalhoMaisRecente.h"
#include "products/ConsultaProdutos.h"
#include "products/FiltroProdutos.h"

#include <QStringList>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;
class QSortFilterProxyModel;
class QSplitter;
class QTableView;
class QToolButton;

namespace sisrep {

class Conexao;
class ModeloProdutos;
struct TSessaoSistema;

/// What a price window over `linha` gets from the catalogue: its customer `cliente` (six digits,
/// "000000" without one) and profile `perfil`; the state discount is 0 when the product takes none,
/// unless `verificacao`; the five starting discounts are the maximum ones for a `verificacao` under
/// `DescontoMaximo`.
DadosPrecosCatalogo MontaPrecosCatalogo(const LinhaProduto& linha, const PerfilConsultaProdutos& perfil,
                                        bool verificacao, const std::string& cliente,
                                        const std::string& origem);

/// What the catalogue hands to the e-mail window; without it the photo catalogue by e-mail only
/// writes the PDF.
struct AcoesCatalogo {
    /// "En&viar E-mail": the e-mail window with the catalogue PDF attached.
    std::function<void(const QString& arquivoPdf)> enviaEmail;
};

/// @brief The product catalogue screen: filter panel, result grid with net prices, prices with taxes
/// and stock, similar products, pictures, detail panel, suppliers, kit components, and the price
/// lists and photo catalogues of the result. Embedded in the main window.
class TfrmConsultaProdutos : public TelaEmbutida {
    Q_OBJECT
public:
    TfrmConsultaProdutos(Conexao& conexao, TSessaoSistema& sessao, QWidget* pai = nullptr);
    ~TfrmConsultaProdutos() override;

    /// The customer profile of the prices (the order lookup sets it before showing the screen).
    PerfilConsultaProdutos& Perfil() { return m_consulta.Perfil(); }
    /// An extra condition for the next search only (the advertising window).
    void DefineBuscaPropaganda(std::string condicao) { m_buscaPropaganda = std::move(condicao); }
    void DefineAcoes(AcoesCatalogo acoes);
    const QString& NomeRelatorio() const { return m_nomeRelatorio; }

    /// "&Pesquisar": runs the search of the filters on a worker, cancelling the one before it. The rows
    /// are shown as they arrive, the count when the last one did (PesquisaConcluida); a filter changed
    /// meanwhile cancels the search.
    void Pesquisa();
    /// A search was started and has not ended or been cancelled.
    bool Pesquisando() const { return m_pesquisa.Rodando(); }
    /// "&Limpar": empties every filter; a variant's locked box stays checked and the state's discount
    /// stays until the user picks another state.
    void Limpa();

    bool FechaTela() override;
    void DefineFoco() override;
    /// The advertising's click (PedidoCatalogoPropaganda): the products its area names.
    void RecebePedido(const PedidoTela& pedido) override;

    bool ResultadoAberto() const { return m_resultadoAberto; }
    /// The rows of the result in the order shown (after a click on a column title); every row of the
    /// result goes into the grid first.
    std::vector<LinhaProduto> LinhasMostradas();
    /// The current row of the result, null without one.
    const LinhaProduto* LinhaAtual() const;
    QTableView* GradeProdutos() const { return m_dbgProdutos; }
    QTableView* GradeSimilar() const { return m_dbgSimilar; }
    const QStringList& ImagensProduto() const { return m_imagensProduto; }
    int NumeroImagem() const { return m_numeroImagem; }

signals:
    /// The search's last row arrived, or it found nothing, or it failed.
    void PesquisaConcluida();
    /// The similar products of the current row are in their grid.
    void SimilaresCarregados();

protected:
    /// `Pedido`: the order's product lookup (its own class in the orders), without the lists, the
    /// e-mail and "&Adicionar Pedido", closed by "&Voltar", on the order's customer and state.
    enum class Variante { Geral, Promocao, Lancamentos, Pedido };
    TfrmConsultaProdutos(Conexao& conexao, TSessaoSistema& sessao, Variante variante, QWidget* pai);

    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void showEvent(QShowEvent* evento) override;

    // What the order's lookup builds on.
    /// Enter or a double click on a product of either grid, in the order variant.
    virtual void EscolheProduto(const LinhaProduto&) {}
    /// The current product of either grid changed (null when none).
    virtual void ProdutoAtualMudou(const LinhaProduto*) {}
    /// The state of the taxes, selected and locked; the customer whose prices and codes are shown.
    void DefineClienteFixo(const std::string& uf, std::int64_t cliente);
    QSplitter* DivisorCentro() const { return m_divisorCentro; }
    QLayout* BarraBotoes() const { return m_barraBotoes; }
    ModeloProdutos* ModeloResultado() const { return m_modelo; }
    ModeloProdutos* ModeloSimilares() const { return m_modeloSimilar; }
    /// The product of row `linha` of the grid as shown (its sort).
    LinhaProduto LinhaDaGrade(const QTableView* grade, int linha) const;

private:
    /// The customer block's code in six digits, as the data store it (empty without one).
    std::string CodigoClienteCatalogo() const;
    void MontaTela();
    QWidget* MontaFiltros();
    QWidget* MontaDetalhe();
    QWidget* MontaBotoes();
    void ConfiguraGrade(QTableView* grade, QSortFilterProxyModel* proxy);
    void PrimeiraExibicao();
    FiltroProdutos Filtro() const;
    void MudancaFiltro();
    void CancelaPesquisa();
    void RecebeLinhas(std::vector<LinhaProduto> linhas);
    void AbreResultado();
    void ConcluiPesquisa(const ResultadoPesquisaProdutos& resultado);
    void FalhaPesquisa(const std::string& erro);
    void CarregaSimilares(const LinhaProduto& linha);
    void FechaResultado();
    void SelecionaUF();
    void AtualizaLinha();
    void MostraImagemAtual();
    void AvancaImagem(int passo);
    void AtualizaBotoes();
    void CoresDetalhe();
    void GuardaLarguras();
    void RestauraLarguras();
    void MostraFundo();
    bool AtalhoAmbiguo(QObject* objeto, QEvent* evento);
    LinhaProduto LinhaDoProxy(const QSortFilterProxyModel* proxy, int linha) const;

    void AdicionaPedido();
    void Precos();
    void PrecoDigitado(QLabel* rotulo);
    void Fornecedores();
    void EstruturaKit();
    void ListaPrecos(bool comDescricao);
    void ListaComFotos();
    void EnviaEmail();
    void SelecionaData(QLineEdit* campo);
    void PesquisaSimilar(const QModelIndex& indice);
    /// Checks (or unchecks) the locked box of the promotion or launch variant; nothing elsewhere.
    void MarcaVariante(bool marcada);
    void GradeAcionada(QTableView* grade, const QModelIndex& indice);
    QWidget* MontaCliente();
    void SaidaCliente();
    void BuscaCliente();
    void ConversoesCliente();

    Conexao& m_conexao;
    TSessaoSistema& m_sessao;
    Variante m_variante;
    ConsultaProdutos m_consulta;
    AcoesCatalogo m_acoes;

    std::string m_uf;
    std::string m_buscaPropaganda;
    QString m_nomeRelatorio;
    bool m_mostrada = false;
    bool m_resultadoAberto = false;
    bool m_resultadoDaPesquisa = false; ///< the running search has put its first rows in the grid
    bool m_limpandoDados = false;
    bool m_similarSelecionado = false;
    QStringList m_imagensProduto;
    int m_numeroImagem = 1;

    // Filters.
    QLineEdit* m_edCodigo = nullptr;
    QLineEdit* m_edOriginal = nullptr;
    QLineEdit* m_edDescricao = nullptr;
    QLineEdit* m_edMontadora = nullptr;
    QComboBox* m_cbGrupo = nullptr;
    QComboBox* m_cbFornecedor = nullptr;
    QLineEdit* m_edIdFornecedor = nullptr;
    QLineEdit* m_edConversao = nullptr;
    QLineEdit* m_edCodConversao = nullptr;
    QComboBox* m_cbOferta = nullptr;
    QComboBox* m_cbUF = nullptr;
    QLineEdit* m_meDataInicio = nullptr;
    QLineEdit* m_meDataFim = nullptr;
    QCheckBox* m_chbLancamento = nullptr;
    QCheckBox* m_chbPromocao = nullptr;
    QCheckBox* m_chbCatalogo = nullptr;
    QCheckBox* m_chbDisponivel = nullptr;
    QCheckBox* m_chbIgnorarForaLinha = nullptr;
    QCheckBox* m_chbSemST = nullptr;
    std::vector<QWidget*> m_filtros;

    // The customer block: its prices and own codes in the search, and its conversions.
    QLineEdit* m_edCodCliente = nullptr;
    QLineEdit* m_edNomeCliente = nullptr;
    QToolButton* m_sbPesqCli = nullptr;
    QPushButton* m_sbConversoesCliente = nullptr;

    // Result.
    ModeloProdutos* m_modelo = nullptr;
    ModeloProdutos* m_modeloSimilar = nullptr;
    QSortFilterProxyModel* m_proxy = nullptr;
    QSortFilterProxyModel* m_proxySimilar = nullptr;
    QSplitter* m_divisorResultado = nullptr;
    QSplitter* m_divisorCentro = nullptr;
    QTableView* m_dbgProdutos = nullptr;
    QTableView* m_dbgSimilar = nullptr;
    QLabel* m_lbProdutosEncontrados = nullptr;
    QLabel* m_imgProduto = nullptr;
    QLabel* m_imgPromocao = nullptr;
    QToolButton* m_tbAnterior = nullptr;
    QToolButton* m_tbProximo = nullptr;
    std::vector<std::pair<QLabel*, std::function<QString(const LinhaProduto&)>>> m_detalhe;
    QLabel* m_lbEstoque = nullptr;
    QLabel* m_lbPrecoLiquido = nullptr;
    QLabel* m_lbPromocao = nullptr;
    QLabel* m_lbImposto = nullptr;

    // Buttons.
    QPushButton* m_btPesquisar = nullptr;
    QPushButton* m_btLimpar = nullptr;
    QPushButton* m_btFechar = nullptr;
    std::vector<QPushButton*> m_botoesLinha;
    std::vector<QPushButton*> m_botoesLista; ///< the lists and the e-mail: they need the whole result
    QPushButton* m_btLista = nullptr;
    QPushButton* m_btPedido = nullptr;
    QPushButton* m_btPrecos = nullptr;
    QPushButton* m_btEmail = nullptr;
    QLayout* m_barraBotoes = nullptr;

    // Declared last, so destroyed first: their runs are cancelled before anything a delivery touches goes.
    ui::TrabalhoMaisRecente m_pesquisa;
    ui::TrabalhoMaisRecente m_similares;
};

/// @brief The catalogue restricted to promotions: "Promoção" checked and locked; searches on first show.
class TfrmConsultaPromocao : public TfrmConsultaProdutos {
    Q_OBJECT
public:
    TfrmConsultaPromocao(Conexao& conexao, TSessaoSistema& sessao, QWidget* pai = nullptr);
};

/// @brief The catalogue restricted to launches: "Lançamento" checked and locked; searches on first show.
class TfrmConsultaLancamentos : public TfrmConsultaProdutos {
    Q_OBJECT
public:
    TfrmConsultaLancamentos(Conexao& conexao, TSessaoSistema& sessao, QWidget* pai = nullptr);
};

} // namespace sisrep
