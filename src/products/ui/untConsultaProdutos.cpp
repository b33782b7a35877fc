/*
 * Runs the product lookup screen: filters, a search on a worker that hands rows over in blocks, a
 * result grid with a detail panel, pictures and similar products, and actions on the current row.
 * Pesquisa checks the dates, then starts a worker with its own connection. Each block reaches
 * RecebeLinhas, where the first block opens the result and later ones append, and ConcluiPesquisa
 * or FalhaPesquisa end the search. Any filter change goes through MudancaFiltro, which cancels the
 * search and closes the result. The flags m_resultadoAberto, m_resultadoDaPesquisa and
 * m_limpandoDados tie these steps together. The variant locks the promotion or new-products box,
 * or, for an order, hides the list buttons and makes Enter pick a product.
 */
#include "products/ui/untConsultaProdutos.h"

#include "common/Erro.h"
#include "common/ImagensProduto.h"
#include "common/SessaoSistema.h"
#include "common/ui/Dialogos.h"
#include "common/ui/ImagemProduto.h"
#include "common/ui/MemoriaJanela.h"
#include "common/ui/untBuscaData.h"
#include "customers/BuscaCadastro.h"
#include "customers/TabConvClienteProd.h"
#include "customers/ui/untBuscaCadastro.h"
#include "database/Conexao.h"
#include "database/InterrupcaoConsulta.h"
#include "products/CondicaoProdutos.h"
#include "products/ErroDataInvalida.h"
#include "products/FornecedoresProduto.h"
#include "products/ListaProdutos.h"
#include "products/MemoriaTelaProdutos.h"
#include "products/OpcoesFiltroProdutos.h"
#include "products/ui/CoresCatalogo.h"
#include "products/ui/ModeloProdutos.h"
#include "products/ui/untComponentesKits.h"
#include "products/ui/untFornecedoresProduto.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcutEvent>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <fmt/format.h>

#include <malloc.h>

namespace sisrep {

using namespace catalogo;

namespace {

QString Q(const std::string& texto) {
    return QString::fromStdString(texto);
}

// Hands the freed heap back to the system after a large result.
void LiberaMemoria() {
    // Called on the worker after each search, once its rows have been handed over.
    malloc_trim(0);
}

// Price settings come from the session plus the company's fiscal data; if reading that data
// throws, a default-built DadosFiscaisEmpresa is used.
ConfiguracaoPrecos Configuracao(Conexao& conexao, const TSessaoSistema& sessao) {
    DadosFiscaisEmpresa empresa;
    try {
        empresa = ConsultaProdutos::LeDadosFiscaisEmpresa(conexao);
    } catch (const std::exception&) {
        // Without the company row the ST at home is simply not known.
    }
    return ConfiguracaoPrecosDaSessao(sessao, empresa);
}

bool DataPreenchida(const QLineEdit* campo) {
    // A masked field's displayText includes the mask's blanks, so only an untouched date equals
    // kDataVaziaMascara; a date that is only partly typed counts as filled.
    return campo->displayText() != QString::fromUtf8(kDataVaziaMascara);
}

} // namespace

// Builds what the price windows need for one row. With verificacao false, or with a profile that
// has no DescontoMaximo, the standard DESCONTO values are used; only a price check for a profile
// with DescontoMaximo takes DESCONTOMX.
DadosPrecosCatalogo MontaPrecosCatalogo(const LinhaProduto& linha, const PerfilConsultaProdutos& perfil,
                                        bool verificacao, const std::string& cliente,
                                        const std::string& origem) {
    // The discount window starts from the standard discounts; the price check from the maximum ones
    // when the customer has them.
    const std::array<double, 7>& descontos =
        verificacao && perfil.DescontoMaximo ? linha.DESCONTOMX : linha.DESCONTO;
    // The state's extra discount applies to every price check, and otherwise only to rows whose
    // ADICIONAL_ESTADO is "S"; in all other cases it is 0.
    const bool adicional = verificacao || linha.ADICIONAL_ESTADO == "S";
    DadosPrecosCatalogo dados;
    dados.produto = linha.CODIGO;
    dados.uf = perfil.UF;
    dados.tipoCliente = perfil.TipoCliente;
    dados.classeCliente = perfil.ClasseCliente;
    dados.calculaST = perfil.CalculaSTCliente;
    dados.calculaIPI = perfil.CalculaIPICliente;
    dados.adicionalEstado = adicional ? perfil.AdicionalEstado : 0.0;
    // Copies as many of the seven discounts as dados.descontos holds.
    std::copy_n(descontos.begin(), dados.descontos.size(), dados.descontos.begin());
    // An empty customer becomes "000000", the same six-digit form CodigoClienteCatalogo gives a
    // typed code.
    dados.cliente = cliente.empty() ? std::string("000000") : cliente;
    dados.origem = origem;
    return dados;
}

TfrmConsultaProdutos::TfrmConsultaProdutos(Conexao& conexao, TSessaoSistema& sessao, QWidget* pai)
    : TfrmConsultaProdutos(conexao, sessao, Variante::Geral, pai) {}

// m_consulta is built in the initialiser list, so the company's fiscal data is read before the
// screen exists.
TfrmConsultaProdutos::TfrmConsultaProdutos(Conexao& conexao, TSessaoSistema& sessao, Variante variante,
                                           QWidget* pai)
    : TelaEmbutida(pai), m_conexao(conexao), m_sessao(sessao), m_variante(variante),
      m_consulta(conexao, Configuracao(conexao, sessao)) {
    setObjectName(QStringLiteral("frmConsultaProdutos"));
    try {
        // If the user's state cannot be read, m_uf stays empty and the state box later falls back
        // to index 0.
        m_uf = UfUsuario(conexao);
    } catch (const std::exception&) {
        m_uf.clear();
    }
    Perfil().UF = m_uf;
    MontaTela();
    // Widths are restored after MontaTela because the grids must exist and their column counts are
    // compared with the stored ones.
    RestauraLarguras();
    try {
        ui::RestauraDivisor(m_divisorResultado, m_sessao.PastaSistema, "CONSULTA_PRODUTOS_RESULTADO");
        ui::RestauraDivisor(m_divisorCentro, m_sessao.PastaSistema, "CONSULTA_PRODUTOS_CENTRO");
    } catch (const std::exception&) {
        // Unreadable settings leave the standard proportions.
    }
    // The variant's box is checked and disabled: Limpa skips disabled boxes, and MarcaVariante
    // sets it again.
    if (m_variante == Variante::Promocao) {
        m_chbPromocao->setChecked(true);
        m_chbPromocao->setEnabled(false);
    } else if (m_variante == Variante::Lancamentos) {
        m_chbLancamento->setChecked(true);
        m_chbLancamento->setEnabled(false);
    } else if (m_variante == Variante::Pedido) {
        // The lookup adds to its order: the lists, the e-mail and "&Adicionar Pedido" do not belong.
        for (const char* nome : {"btLista", "btListaDescricao", "btListaComFotos", "btEmail", "btPedido"})
            findChild<QPushButton*>(QString::fromUtf8(nome))->hide();
        m_btFechar->setText(QStringLiteral("&Voltar"));
    }
    // Starts in the closed state: both models empty, the background picture shown, row buttons
    // disabled.
    FechaResultado();
}

TfrmConsultaProdutos::~TfrmConsultaProdutos() = default;

TfrmConsultaPromocao::TfrmConsultaPromocao(Conexao& conexao, TSessaoSistema& sessao, QWidget* pai)
    : TfrmConsultaProdutos(conexao, sessao, Variante::Promocao, pai) {
    setObjectName(QStringLiteral("frmConsultaPromocao"));
}

TfrmConsultaLancamentos::TfrmConsultaLancamentos(Conexao& conexao, TSessaoSistema& sessao, QWidget* pai)
    : TfrmConsultaProdutos(conexao, sessao, Variante::Lancamentos, pai) {
    setObjectName(QStringLiteral("frmConsultaLancamentos"));
}

void TfrmConsultaProdutos::DefineAcoes(AcoesCatalogo acoes) {
    m_acoes = std::move(acoes);
    // Buttons depend on the actions and the current row, so they are refreshed whenever the
    // actions change.
    AtualizaBotoes();
}

// ---------------------------------------------------------------------------------------------
// First show, filters and search

void TfrmConsultaProdutos::showEvent(QShowEvent* evento) {
    TelaEmbutida::showEvent(evento);
    // The embedded screen can be shown many times; the filter lists are loaded and the first
    // search started only on the first show.
    if (!m_mostrada) {
        m_mostrada = true;
        PrimeiraExibicao();
    }
}

void TfrmConsultaProdutos::PrimeiraExibicao() {
    OpcoesFiltroProdutos opcoes;
    try {
        // If the options cannot be read, the error is shown and the boxes keep only the entries
        // they already had.
        opcoes = LeOpcoesFiltroProdutos(m_conexao);
    } catch (const ErroSisrep& erro) {
        ui::MensagemErro(this, QString::fromUtf8(erro.what()));
    }
    {
        // The boxes are filled with their change signals blocked, so loading them starts no filter
        // change.
        const QSignalBlocker b1(m_cbGrupo), b2(m_cbFornecedor), b3(m_cbOferta), b4(m_cbUF);
        const QString grupo = m_cbGrupo->currentText();
        for (const std::string& g : opcoes.Grupos)
            m_cbGrupo->addItem(Q(g));
        // Keeps the group that was already showing if the new list has it, and otherwise falls
        // back to the first entry.
        m_cbGrupo->setCurrentIndex(std::max(0, m_cbGrupo->findText(grupo)));
        for (const std::string& f : opcoes.Fornecedores)
            m_cbFornecedor->addItem(Q(f));
        for (const OfertaFiltro& o : opcoes.Ofertas)
            m_cbOferta->addItem(Q(o.TITULO), QVariant::fromValue<qlonglong>(o.ID));
        for (const std::string& e : opcoes.Estados)
            m_cbUF->addItem(Q(e));
        // Selects the user's state; an empty or unknown state gives -1 from findText, and max
        // turns that into index 0.
        m_cbUF->setCurrentIndex(std::max(0, m_cbUF->findText(Q(m_uf))));
    }
    // The state in the box is preselected for the taxes only: its discount applies once the user
    // chooses a state, as in a new order, where it waits for "Adicional UF".
    m_nomeRelatorio = Q(NomeRelatorioCatalogo(m_chbPromocao->isChecked(), m_chbLancamento->isChecked()));
    if (!m_resultadoAberto)
        MostraFundo();
    m_edCodigo->setFocus();
    // The promotion and new-products screens search at once; the zero-delay timer runs the search
    // after the show event has returned.
    if (m_chbPromocao->isChecked() || m_chbLancamento->isChecked())
        QTimer::singleShot(0, this, &TfrmConsultaProdutos::Pesquisa);
}

// Reads the current filters into a FiltroProdutos. In the group, supplier and offer boxes, index 0
// means no choice, so only entries above it filter. Dates go through as displayed, mask blanks
// included, and are checked later by CondicaoProdutos.
FiltroProdutos TfrmConsultaProdutos::Filtro() const {
    FiltroProdutos f;
    f.BuscaPropaganda = m_buscaPropaganda;
    f.Codigo = m_edCodigo->text().toStdString();
    f.Original = m_edOriginal->text().toStdString();
    f.Descricao = m_edDescricao->text().toStdString();
    f.Montadora = m_edMontadora->text().toStdString();
    f.Grupo = m_cbGrupo->currentIndex() > 0 ? m_cbGrupo->currentText().toStdString() : std::string();
    f.Fornecedor =
        m_cbFornecedor->currentIndex() > 0 ? m_cbFornecedor->currentText().toStdString() : std::string();
    f.IdFornecedor = m_edIdFornecedor->text().toStdString();
    f.Conversao = m_edConversao->text().toStdString();
    f.CodConversao = m_edCodConversao->text().toStdString();
    if (m_cbOferta->currentIndex() > 0)
        f.Oferta = m_cbOferta->currentData().toLongLong();
    f.Lancamento = m_chbLancamento->isChecked();
    f.Promocao = m_chbPromocao->isChecked();
    f.Catalogo = m_chbCatalogo->isChecked();
    f.Disponivel = m_chbDisponivel->isChecked();
    f.IgnorarForaLinha = m_chbIgnorarForaLinha->isChecked();
    f.SemST = m_chbSemST->isChecked();
    f.DataInicio = m_meDataInicio->displayText().toStdString();
    f.DataFim = m_meDataFim->displayText().toStdString();
    f.UF = m_cbUF->currentText().toStdString();
    f.CodCliente = m_edCodCliente->text().toStdString();
    return f;
}

void TfrmConsultaProdutos::Pesquisa() {
    const FiltroProdutos filtro = Filtro();
    try {
        const CondicaoProdutos condicao(filtro); // a date that is no date stops here, before any work
    } catch (const ErroDataInvalida& erro) {
        ui::MensagemErro(this, QString::fromUtf8(erro.what()));
        (erro.Campo() == CampoData::Inicio ? m_meDataInicio : m_meDataFim)->setFocus();
        return;
    }
    m_buscaPropaganda.clear(); // it serves one search only
    // Cleared so the first block of this search opens a fresh result instead of being appended to
    // the previous rows.
    m_resultadoDaPesquisa = false;
    setCursor(Qt::BusyCursor);
    // The worker reads through its own connection with copies of the profile and the filter; what it
    // hands over reaches this screen only while this search is the latest.
    m_pesquisa.Inicia(
        [this, caminho = m_conexao.Caminho(), configuracao = m_consulta.Configuracao(), perfil = Perfil(),
         filtro](ui::TrabalhoMaisRecente::Execucao& execucao) {
            Conexao conexao(caminho);
            ConsultaProdutos consulta(conexao, configuracao);
            consulta.Perfil() = perfil;
            const ResultadoPesquisaProdutos resultado = consulta.PesquisaEmBlocos(
                filtro,
                [this, &execucao](std::vector<LinhaProduto> linhas) {
                    execucao.Entrega(
                        [this, linhas = std::move(linhas)]() mutable { RecebeLinhas(std::move(linhas)); });
                },
                execucao);
            // The summary is delivered after PesquisaEmBlocos returns, once every block has been
            // handed to Entrega.
            execucao.Entrega([this, resultado] { ConcluiPesquisa(resultado); });
            LiberaMemoria();
        },
        [this](const std::string& erro) { FalhaPesquisa(erro); });
}

void TfrmConsultaProdutos::CancelaPesquisa() {
    // Also resets the busy cursor that Pesquisa set.
    m_pesquisa.Cancela();
    unsetCursor();
}

void TfrmConsultaProdutos::AbreResultado() {
    m_resultadoDaPesquisa = true;
    // Sorting by -1 removes any sort, so rows stay in the query's order while they load; the
    // header's indicator is hidden to match.
    m_proxy->sort(-1);
    m_dbgProdutos->horizontalHeader()->setSortIndicatorShown(false);
    m_modelo->IniciaCarga();
    m_resultadoAberto = true;
    m_lbProdutosEncontrados->setText(QStringLiteral("Pesquisando..."));
    m_lbProdutosEncontrados->show();
}

// Example: a first block of 500 rows finds m_resultadoDaPesquisa false, opens the result (which
// sets it true), appends the rows and moves to row 0; a second block then only appends.
void TfrmConsultaProdutos::RecebeLinhas(std::vector<LinhaProduto> linhas) {
    if (m_resultadoDaPesquisa) {
        m_modelo->AcrescentaLinhas(std::move(linhas));
        return;
    }
    // The first rows: the result opens on its first product, the grid takes the keyboard and the code
    // typed is emptied for the next search, as soon as there is something to look at.
    AbreResultado();
    m_modelo->AcrescentaLinhas(std::move(linhas));
    const QModelIndex primeira = m_proxy->index(0, 0);
    // If row 0 was already current, no change of current row happens, so AtualizaLinha is called
    // directly to fill the detail.
    if (primeira.isValid() && m_dbgProdutos->currentIndex() != primeira)
        m_dbgProdutos->setCurrentIndex(primeira); // the current row's change fills the detail
    else
        AtualizaLinha();
    m_dbgProdutos->setFocus();
    // While the flag is set, MudancaFiltro returns at once, so emptying the code field does not
    // close the result that has just opened.
    m_limpandoDados = true;
    m_edCodigo->clear();
    m_limpandoDados = false;
}

void TfrmConsultaProdutos::ConcluiPesquisa(const ResultadoPesquisaProdutos& resultado) {
    unsetCursor();
    // LinhasConsulta 0 means the query found nothing: only the message is shown and no result
    // opens.
    if (resultado.LinhasConsulta == 0) {
        ui::MensagemInformacao(this, QString::fromUtf8(kMensagemNenhumProduto));
        emit PesquisaConcluida();
        return;
    }
    if (!m_resultadoDaPesquisa)
        RecebeLinhas({}); // "Sem ST" left out every row: the result opens empty
    // Once the load is marked complete, AtualizaBotoes can enable the list buttons, which need
    // CargaConcluida.
    m_modelo->ConcluiCarga();
    m_lbProdutosEncontrados->setText(QString::number(static_cast<qulonglong>(resultado.LinhasMostradas)) +
                                     QString::fromUtf8(kSufixoProdutosEncontrados));
    AtualizaBotoes();
    // PesquisaConcluida is emitted whichever way a search ends: no rows, rows, or failure.
    emit PesquisaConcluida();
}

void TfrmConsultaProdutos::FalhaPesquisa(const std::string& erro) {
    // A failed query leaves the filters as they were and says why; rows it had shown go.
    unsetCursor();
    // Only a result this search had opened is closed; a failure before the first block leaves the
    // screen as it was.
    if (m_resultadoDaPesquisa)
        FechaResultado();
    ui::MensagemErro(this, QString::fromUtf8(erro));
    emit PesquisaConcluida();
}

void TfrmConsultaProdutos::Limpa() {
    // Boxes go back to index 0, the no-choice entry. Disabled boxes and check boxes are left
    // alone.
    for (QWidget* filtro : m_filtros) {
        if (auto* campo = qobject_cast<QLineEdit*>(filtro))
            campo->clear();
        else if (auto* caixa = qobject_cast<QComboBox*>(filtro); caixa && caixa->isEnabled())
            caixa->setCurrentIndex(0); // a state locked by the order keeps its customer's state
        else if (auto* marca = qobject_cast<QCheckBox*>(filtro); marca && marca->isEnabled())
            marca->setChecked(false);
    }
    // The state's discount stays until the user picks another state; the variant's locked box is
    // checked again, so the screen stays what its side-bar button says.
    MarcaVariante(true);
    m_edCodigo->setFocus();
}

// Only the promotion and new-products variants have a box to set; the general and order variants
// ignore this call.
void TfrmConsultaProdutos::MarcaVariante(bool marcada) {
    if (m_variante == Variante::Promocao)
        m_chbPromocao->setChecked(marcada);
    else if (m_variante == Variante::Lancamentos)
        m_chbLancamento->setChecked(marcada);
}

void TfrmConsultaProdutos::MudancaFiltro() {
    if (m_limpandoDados)
        return;
    // A search still running no longer answers the filters.
    CancelaPesquisa();
    // With nothing open, the only work is to cancel a running search.
    if (!m_resultadoAberto)
        return;
    FechaResultado();
    m_imgPromocao->hide();
    // Puts the promotion picture and label colour back, since no row is current any more.
    m_lbPromocao->setStyleSheet(QString::fromUtf8(kCorDetalhe));
    // The order's lookup keeps its customer's profile: a filter changes the rows, not who pays IPI.
    if (m_variante != Variante::Pedido)
        Perfil().CalculaIPICliente = true;
}

void TfrmConsultaProdutos::FechaResultado() {
    // The flags are reset first, so LinhaAtual returns null in CoresDetalhe and AtualizaBotoes
    // below and they show the empty state.
    m_resultadoAberto = false;
    m_resultadoDaPesquisa = false;
    // A similar-products worker still running for the old row is cancelled before its grid is
    // cleared.
    m_similares.Cancela();
    m_modelo->Limpa();
    m_modeloSimilar->Limpa();
    m_lbProdutosEncontrados->hide();
    m_imagensProduto.clear();
    m_numeroImagem = 1;
    m_tbAnterior->hide();
    m_tbProximo->hide();
    m_imgPromocao->hide();
    MostraFundo();
    for (auto& [rotulo, valor] : m_detalhe)
        rotulo->clear();
    CoresDetalhe();
    AtualizaBotoes();
}

void TfrmConsultaProdutos::SelecionaUF() {
    // Changing the state closes the result like any filter change.
    MudancaFiltro();
    // A state locked by DefineClienteFixo keeps its extra discount.
    if (!m_cbUF->isEnabled())
        return;
    try {
        // Index 0 (no state) means no extra discount; any other state's discount is read from the
        // database. On error the message is shown, the old discount stays, and the state is still
        // taken below.
        Perfil().AdicionalEstado =
            m_cbUF->currentIndex() <= 0
                ? 0
                : ConsultaProdutos::DescontoEstado(m_conexao, m_cbUF->currentText().toStdString());
    } catch (const ErroSisrep& erro) {
        ui::MensagemErro(this, QString::fromUtf8(erro.what()));
    }
    m_uf = m_cbUF->currentText().toStdString();
    Perfil().UF = m_uf;
}

// ---------------------------------------------------------------------------------------------
// The current row

LinhaProduto TfrmConsultaProdutos::LinhaDoProxy(const QSortFilterProxyModel* proxy, int linha) const {
    // The source is taken to be a ModeloProdutos. The proxy row is mapped to the source row, and
    // the row is returned as a copy.
    const auto* modelo = static_cast<const ModeloProdutos*>(proxy->sourceModel());
    return modelo->Linha(proxy->mapToSource(proxy->index(linha, 0)).row());
}

std::vector<LinhaProduto> TfrmConsultaProdutos::LinhasMostradas() {
    // The model may hold back rows it has loaded (see Ctrl+End below); MostraTodas first makes
    // every loaded row visible, so the list covers the whole result, in the grid's sort order.
    m_modelo->MostraTodas();
    std::vector<LinhaProduto> linhas;
    linhas.reserve(static_cast<std::size_t>(m_proxy->rowCount()));
    for (int r = 0; r < m_proxy->rowCount(); ++r)
        linhas.push_back(LinhaDoProxy(m_proxy, r));
    return linhas;
}

// Returns a pointer into the model's row, not a copy. It is null when the result is closed or the
// grid has no current index.
const LinhaProduto* TfrmConsultaProdutos::LinhaAtual() const {
    const QModelIndex atual = m_dbgProdutos->currentIndex();
    if (!m_resultadoAberto || !atual.isValid())
        return nullptr;
    return &m_modelo->Linha(m_proxy->mapToSource(atual).row());
}

void TfrmConsultaProdutos::CoresDetalhe() {
    const LinhaProduto* linha = LinhaAtual();
    // Stock shows red when it is zero or below, or when the product is not released ("N").
    m_lbEstoque->setStyleSheet(QString::fromUtf8(
        linha && (linha->ESTOQUE <= 0 || linha->LIBERADO == "N") ? kCorVermelha : kCorDetalhe));
    // A row with PROMOCAO above 0 turns the label green and brings the promotion picture above the
    // product picture.
    const bool promocao = linha && linha->PROMOCAO > 0;
    m_lbPromocao->setStyleSheet(QString::fromUtf8(promocao ? kCorVerde : kCorDetalhe));
    m_imgPromocao->setVisible(promocao);
    if (promocao)
        m_imgPromocao->raise();
}

void TfrmConsultaProdutos::AtualizaLinha() {
    const LinhaProduto* linha = LinhaAtual();
    if (!linha) {
        for (auto& [rotulo, valor] : m_detalhe)
            rotulo->clear();
        m_modeloSimilar->Limpa();
        CoresDetalhe();
        AtualizaBotoes();
        return;
    }
    // Each detail label gets its text from its own function applied to the row.
    for (auto& [rotulo, valor] : m_detalhe)
        rotulo->setText(valor(*linha));
    // The third detail label's tooltip shows the row's DESCRICAO_BUSCA.
    m_detalhe[2].first->setToolTip(Q(linha->DESCRICAO_BUSCA));

    // Returns the product's picture names, which drive the navigation below, and loads into
    // m_imgProduto; an empty pixmap afterwards falls back to the background.
    m_imagensProduto = ui::CarregaImagemProduto(Q(m_sessao.PastaImagens), Q(linha->IMAGEM),
                                                QStringLiteral(")"), QStringLiteral(" ("), m_imgProduto);
    m_numeroImagem = 1;
    // Each product starts at its first picture, so back is disabled and forward enabled; both stay
    // hidden when there is only one picture.
    m_tbAnterior->setEnabled(false);
    m_tbProximo->setEnabled(true);
    m_tbAnterior->setVisible(m_imagensProduto.size() > 1);
    m_tbProximo->setVisible(m_imagensProduto.size() > 1);
    if (m_imgProduto->pixmap().isNull())
        MostraFundo();

    // Clears the old similars before the worker runs, so they are not shown next to the new
    // product.
    m_modeloSimilar->Limpa();
    CarregaSimilares(*linha);
    CoresDetalhe();
    AtualizaBotoes();
    ProdutoAtualMudou(linha);
}

// The similar products come from a scan of the catalogue: read on a worker, the next row cancelling
// the last one's, so moving through the grid never waits for them.
void TfrmConsultaProdutos::CarregaSimilares(const LinhaProduto& linha) {
    // The row and the filter are captured by value, so the worker does not depend on the model or
    // the boxes changing meanwhile. An InterrupcaoConsulta is built over the worker's connection
    // and its execution.
    m_similares.Inicia(
        [this, caminho = m_conexao.Caminho(), configuracao = m_consulta.Configuracao(), perfil = Perfil(),
         filtro = Filtro(), linha](ui::TrabalhoMaisRecente::Execucao& execucao) {
            Conexao conexao(caminho);
            const InterrupcaoConsulta interrupcao(conexao, execucao);
            ConsultaProdutos consulta(conexao, configuracao);
            consulta.Perfil() = perfil;
            execucao.Entrega([this, similares = consulta.Similares(linha, filtro)]() mutable {
                m_modeloSimilar->DefineLinhas(std::move(similares));
                emit SimilaresCarregados();
            });
        },
        [this](const std::string&) {
            // On error only the similar grid empties, and SimilaresCarregados is still emitted, as
            // it is on success.
            m_modeloSimilar->Limpa(); // the similar grid is an aid; the product itself stays shown
            emit SimilaresCarregados();
        });
}

void TfrmConsultaProdutos::AvancaImagem(int passo) {
    if (m_imagensProduto.isEmpty())
        return;
    // Positions count from 1 and are clamped: with 3 pictures, +1 from 3 stays at 3 and -1 from 1
    // stays at 1.
    m_numeroImagem = std::clamp(m_numeroImagem + passo, 1, static_cast<int>(m_imagensProduto.size()));
    MostraImagemAtual();
}

void TfrmConsultaProdutos::MostraFundo() {
    // The background file name is the pictures folder, kImagemFundoProduto and the session's
    // picture extension joined together.
    if (ui::MostraImagem(Q(m_sessao.PastaImagens + kImagemFundoProduto + m_sessao.ExtensaoImagem),
                         m_imgProduto))
        return;
    // Without the pictures folder (before the first picture download) a quiet text, not a blank box.
    m_imgProduto->setText(QStringLiteral("Sem imagem"));
}

void TfrmConsultaProdutos::MostraImagemAtual() {
    // m_numeroImagem counts from 1, hence the -1; a picture that fails to load shows the
    // background instead.
    const QString nome = m_imagensProduto.at(m_numeroImagem - 1);
    if (!ui::MostraImagem(Q(m_sessao.PastaImagens) + nome, m_imgProduto))
        MostraFundo();
    m_tbAnterior->setEnabled(m_numeroImagem > 1);
    m_tbProximo->setEnabled(m_numeroImagem < m_imagensProduto.size());
}

void TfrmConsultaProdutos::AtualizaBotoes() {
    const bool linha = LinhaAtual() != nullptr;
    // Row buttons need a current row; list buttons also need the load to be complete.
    for (QPushButton* botao : m_botoesLinha)
        botao->setEnabled(linha);
    for (QPushButton* botao : m_botoesLista)
        botao->setEnabled(linha && m_modelo->CargaConcluida());
    // A program without the order screens (a test of the catalogue alone) keeps these two disabled.
    const RegistroTelas& registro = RegistroTelas::Instancia();
    m_btPedido->setEnabled(linha && registro.Registrado<PedidoIncluirPedido>());
    m_btPrecos->setEnabled(linha && registro.Registrado<PedidoPrecoProduto>());
    m_sbConversoesCliente->setEnabled(registro.Registrado<PedidoConversoesCliente>());
}

// ---------------------------------------------------------------------------------------------
// Keyboard and mouse

// "&Limpar" and "&Lista de Preços" share Alt+L. Qt would only move the focus between them; the key
// instead belongs to the part of the screen that has the focus: the result (grids and the buttons
// under them) prints the list, anywhere else the filters are cleared.
bool TfrmConsultaProdutos::AtalhoAmbiguo(QObject* objeto, QEvent* evento) {
    // Only the Shortcut event of these two buttons for Alt+L is taken; returning true stops Qt's
    // own handling.
    if (evento->type() != QEvent::Shortcut || (objeto != m_btLimpar && objeto != m_btLista))
        return false;
    if (static_cast<QShortcutEvent*>(evento)->key() != QKeySequence(Qt::ALT | Qt::Key_L))
        return false;
    QWidget* foco = QApplication::focusWidget();
    const bool noResultado =
        foco && (foco == m_dbgProdutos || foco == m_dbgSimilar ||
                 std::find(m_botoesLinha.begin(), m_botoesLinha.end(), foco) != m_botoesLinha.end());
    // From the result, with the list button disabled, the key clears the filters instead.
    if (noResultado && m_btLista->isEnabled())
        m_btLista->click();
    else
        m_btLimpar->click();
    return true;
}

bool TfrmConsultaProdutos::eventFilter(QObject* objeto, QEvent* evento) {
    if (AtalhoAmbiguo(objeto, evento))
        return true;
    auto* widget = qobject_cast<QWidget*>(objeto);
    const bool grade = objeto == m_dbgProdutos || objeto == m_dbgSimilar;
    // Remembers which grid had the focus last; AdicionaPedido uses it to choose between a similar
    // and the main row.
    if (evento->type() == QEvent::FocusIn && grade) {
        m_similarSelecionado = objeto == m_dbgSimilar;
    } else if (evento->type() == QEvent::KeyPress && widget) {
        auto* tecla = static_cast<QKeyEvent*>(evento);
        switch (tecla->key()) {
        case Qt::Key_Escape:
            // Esc closes the screen from any filtered widget.
            Fecha();
            return true;
        case Qt::Key_End:
            // Ctrl+End on a grid first shows every loaded row, then breaks so the view still moves
            // to the end.
            if (grade && (tecla->modifiers() & Qt::ControlModifier))
                static_cast<ModeloProdutos*>(
                    static_cast<QSortFilterProxyModel*>(static_cast<QTableView*>(widget)->model())
                        ->sourceModel())
                    ->MostraTodas(); // the last row of the result, not of the rows shown so far
            break;
        case Qt::Key_PageDown:
            // PageDown is left to the grids for paging; anywhere else it starts a search.
            if (grade)
                break;
            Pesquisa();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (grade) {
                // Outside the order lookup, Enter on a grid keeps its normal handling; in the
                // order lookup it picks the current row.
                if (m_variante != Variante::Pedido)
                    break;
                auto* tabela = static_cast<QTableView*>(widget);
                GradeAcionada(tabela, tabela->currentIndex());
                return true;
            }
            if (auto* botao = qobject_cast<QPushButton*>(widget)) {
                botao->click();
                return true;
            }
            if (auto* campo = qobject_cast<QLineEdit*>(widget)) {
                // A plain field searches when it holds text other than spaces, and a masked date
                // field when its date is filled; an empty field passes the focus on instead.
                const bool preenchido =
                    campo->inputMask().isEmpty() ? !campo->text().trimmed().isEmpty() : DataPreenchida(campo);
                if (preenchido)
                    Pesquisa();
                else
                    focusNextChild();
                return true;
            }
            if (qobject_cast<QCheckBox*>(widget) || qobject_cast<QComboBox*>(widget)) {
                focusNextChild();
                return true;
            }
            break;
        default:
            break;
        }
    } else if (evento->type() == QEvent::MouseButtonDblClick) {
        // Double-clicking any filtered label copies its text; the net price, promotion and tax
        // labels also open the typed-price window.
        if (auto* rotulo = qobject_cast<QLabel*>(widget)) {
            QApplication::clipboard()->setText(rotulo->text());
            if (rotulo == m_lbPrecoLiquido || rotulo == m_lbPromocao || rotulo == m_lbImposto)
                PrecoDigitado(rotulo);
            return true;
        }
    }
    return TelaEmbutida::eventFilter(objeto, evento);
}

bool TfrmConsultaProdutos::FechaTela() {
    // Saves the widths and divider positions, then closes the result and cancels any search; it
    // always allows the close.
    GuardaLarguras();
    try {
        ui::GuardaDivisor(m_divisorResultado, m_sessao.PastaSistema, "CONSULTA_PRODUTOS_RESULTADO");
        ui::GuardaDivisor(m_divisorCentro, m_sessao.PastaSistema, "CONSULTA_PRODUTOS_CENTRO");
    } catch (const std::exception&) {
        // As with the column widths: a settings file that cannot be written costs nothing else.
    }
    MudancaFiltro();
    m_imagensProduto.clear();
    return true;
}

void TfrmConsultaProdutos::GuardaLarguras() {
    try {
        for (const auto& [grade, nome] :
             {std::pair{m_dbgProdutos, "PRODUTOS"}, std::pair{m_dbgSimilar, "SIMILAR"}}) {
            std::vector<int> larguras;
            for (int coluna = 0; coluna < grade->model()->columnCount(); ++coluna)
                larguras.push_back(grade->isColumnHidden(coluna) ? 0 : grade->columnWidth(coluna));
            GravaLargurasColunasCatalogo(m_sessao.PastaSistema, nome, larguras);
        }
    } catch (const std::exception&) {
        // Column widths are a convenience; a settings file that cannot be written costs nothing else.
    }
}

void TfrmConsultaProdutos::RestauraLarguras() {
    try {
        for (const auto& [grade, nome] :
             {std::pair{m_dbgProdutos, "PRODUTOS"}, std::pair{m_dbgSimilar, "SIMILAR"}}) {
            const std::vector<int> larguras = LeLargurasColunasCatalogo(m_sessao.PastaSistema, nome);
            // Stored widths are only used when there is one per column: 12 stored widths for a
            // 13-column grid are all ignored.
            if (static_cast<int>(larguras.size()) != grade->model()->columnCount())
                continue;
            for (int coluna = 0; coluna < grade->model()->columnCount(); ++coluna)
                if (larguras[static_cast<std::size_t>(coluna)] >= 16)
                    grade->setColumnWidth(coluna, larguras[static_cast<std::size_t>(coluna)]);
        }
    } catch (const std::exception&) {
        // Unreadable settings leave the standard widths.
    }
}

void TfrmConsultaProdutos::DefineFoco() {
    if (m_resultadoAberto)
        m_dbgProdutos->setFocus();
    else
        m_edCodigo->setFocus();
}

void TfrmConsultaProdutos::SelecionaData(QLineEdit* campo) {
    sisrep::SelecionaData(campo);
}

void TfrmConsultaProdutos::GradeAcionada(QTableView* grade, const QModelIndex& indice) {
    // In the order lookup either grid picks its row; otherwise only the similar grid acts,
    // starting a search for that product.
    if (!indice.isValid())
        return;
    if (m_variante == Variante::Pedido)
        EscolheProduto(LinhaDaGrade(grade, indice.row()));
    else if (grade == m_dbgSimilar)
        PesquisaSimilar(indice);
}

LinhaProduto TfrmConsultaProdutos::LinhaDaGrade(const QTableView* grade, int linha) const {
    return LinhaDoProxy(grade == m_dbgSimilar ? m_proxySimilar : m_proxy, linha);
}

void TfrmConsultaProdutos::DefineClienteFixo(const std::string& uf, std::int64_t cliente) {
    m_uf = uf;
    Perfil().UF = uf;
    {
        // Setting the state with signals blocked does not run SelecionaUF. While the box is still
        // empty it is left unset, and PrimeiraExibicao later selects m_uf, which is set above.
        const QSignalBlocker bloqueio(m_cbUF);
        if (m_cbUF->count() > 0)
            m_cbUF->setCurrentIndex(std::max(0, m_cbUF->findText(Q(uf))));
    }
    m_cbUF->setEnabled(false);
    // The customer is shown padded to six digits, 42 as "000042"; 0 or below leaves the field
    // empty.
    m_edCodCliente->setText(cliente > 0 ? QStringLiteral("%1").arg(cliente, 6, 10, QLatin1Char('0'))
                                        : QString());
    // The name is looked up while the field is still enabled, so an unknown customer still gets
    // its message before the field is locked.
    SaidaCliente();
    m_edCodCliente->setEnabled(false);
    m_sbPesqCli->setEnabled(false);
}

void TfrmConsultaProdutos::SaidaCliente() {
    const QString codigo = m_edCodCliente->text().trimmed();
    // Looks up only when there is a code and no name yet. Text that is not a number converts to 0.
    if (codigo.isEmpty() || !m_edNomeCliente->text().isEmpty())
        return;
    try {
        if (const auto nome = NomeClienteConversao(m_conexao, codigo.toLongLong()))
            m_edNomeCliente->setText(Q(*nome));
        else if (m_edCodCliente->isEnabled())
            ui::MensagemInformacao(this, QStringLiteral("Cliente não localizado."));
    } catch (const ErroSisrep& erro) {
        ui::MensagemErro(this, QString::fromUtf8(erro.what()));
    }
}

void TfrmConsultaProdutos::BuscaCliente() {
    if (!m_edCodCliente->isEnabled())
        return;
    if (const auto codigo = TfrmBuscaCadastro::Seleciona(m_conexao, BuscaClientes(), m_edCodCliente, 520)) {
        // The chosen code goes into the field and its name is looked up at once.
        m_edCodCliente->setText(*codigo);
        SaidaCliente();
    }
    m_edCodCliente->setFocus();
}

std::string TfrmConsultaProdutos::CodigoClienteCatalogo() const {
    // Typed as "1", stored everywhere as "000001": the price windows compare it as text.
    const QString codigo = m_edCodCliente->text().trimmed();
    bool numero = false;
    const qlonglong valor = codigo.toLongLong(&numero);
    if (!numero || valor <= 0)
        return codigo.toStdString();
    return QStringLiteral("%1").arg(valor, 6, 10, QLatin1Char('0')).toStdString();
}

void TfrmConsultaProdutos::RecebePedido(const PedidoTela& pedido) {
    // Only a request carrying an advertising condition is handled here; any other request goes to
    // TelaEmbutida.
    const auto* propaganda = std::get_if<PedidoCatalogoPropaganda>(&pedido);
    if (!propaganda) {
        TelaEmbutida::RecebePedido(pedido);
        return;
    }
    // The condition is read by the next Filtro, and Pesquisa clears it once that filter is taken.
    DefineBuscaPropaganda(propaganda->condicao);
    Pesquisa();
}

void TfrmConsultaProdutos::ConversoesCliente() {
    // The code as typed: it goes to the server and into the window's caption so.
    RegistroTelas::Instancia().Abre(PedidoConversoesCliente{m_edCodCliente->text().trimmed().toStdString(),
                                                            m_edNomeCliente->text().toStdString()});
}

void TfrmConsultaProdutos::PesquisaSimilar(const QModelIndex& indice) {
    if (!indice.isValid())
        return;
    // The code is read before Limpa clears the filters.
    const std::string codigo = LinhaDoProxy(m_proxySimilar, indice.row()).CODIGO;
    Limpa();
    // A similar product need not be on promotion or new: the variant's box is left out of this search
    // (shown unchecked), and "&Limpar" puts it back.
    MarcaVariante(false);
    m_edCodigo->setText(Q(codigo));
    Pesquisa();
}

// ---------------------------------------------------------------------------------------------
// Actions on the current row

void TfrmConsultaProdutos::AdicionaPedido() {
    std::optional<LinhaProduto> linha;
    // The similar grid's row wins when that grid had the focus last and has a current row;
    // otherwise the main grid's current row is used.
    if (m_similarSelecionado && m_dbgSimilar->currentIndex().isValid())
        linha = LinhaDoProxy(m_proxySimilar, m_dbgSimilar->currentIndex().row());
    else if (const LinhaProduto* atual = LinhaAtual())
        linha = *atual;
    if (!linha)
        return;
    // A product whose LIBERADO is "N" cannot go into an order.
    if (linha->LIBERADO == "N") {
        ui::MensagemErro(this, QStringLiteral("Produto não liberado para venda."));
        return;
    }
    // The order entry starts or continues its order with the product in its code field; a new order
    // takes the catalogue's customer.
    RegistroTelas::Instancia().Abre(PedidoIncluirPedido{CodigoClienteCatalogo(), linha->CODIGO});
}

void TfrmConsultaProdutos::Precos() {
    const LinhaProduto* linha = LinhaAtual();
    if (!linha)
        return;
    // The standard price window uses the standard discounts (verificacao false), with the screen's
    // object name as origin.
    RegistroTelas::Instancia().Abre(PedidoPrecoProduto{
        MontaPrecosCatalogo(*linha, Perfil(), false, CodigoClienteCatalogo(), objectName().toStdString())});
    m_dbgProdutos->setFocus();
}

void TfrmConsultaProdutos::PrecoDigitado(QLabel*) {
    // The order lookup shows its prices for the order itself: there the label only copies its text.
    if (objectName() == QStringLiteral("frmConsultaProPedido"))
        return;
    const LinhaProduto* linha = LinhaAtual();
    // The typed-price window is a price check (verificacao true), so it may use the maximum
    // discounts.
    if (linha)
        RegistroTelas::Instancia().Abre(PedidoPrecoDigitado{MontaPrecosCatalogo(
            *linha, Perfil(), true, CodigoClienteCatalogo(), objectName().toStdString())});
}

void TfrmConsultaProdutos::Fornecedores() {
    const LinhaProduto* linha = LinhaAtual();
    if (!linha)
        return;
    // The window opens modally, 20 pixels in from the grid's top-left corner, with the description
    // and application as its caption text.
    TfrmFornecedoresProduto janela(m_conexao, Q(linha->CODIGO), Q(linha->DESCRICAO + " " + linha->APLICACAO),
                                   this);
    janela.move(m_dbgProdutos->mapToGlobal(QPoint(20, 20)));
    janela.exec();
    m_dbgProdutos->setFocus();
}

void TfrmConsultaProdutos::EstruturaKit() {
    const LinhaProduto* linha = LinhaAtual();
    if (!linha)
        return;
    try {
        // An empty kit only shows a message, and a database error shows its own message; in every
        // case the focus goes back to the grid.
        const std::vector<ComponenteKit> componentes = ComponentesKit(m_conexao, linha->CODIGO);
        if (componentes.empty()) {
            ui::MensagemInformacao(this, QStringLiteral("Nenhum componente encontrado"));
        } else {
            TfrmComponentesKits janela(componentes, this);
            janela.move(m_dbgProdutos->mapToGlobal(QPoint(20, 20)));
            janela.exec();
        }
    } catch (const ErroSisrep& erro) {
        ui::MensagemErro(this, QString::fromUtf8(erro.what()));
    }
    m_dbgProdutos->setFocus();
}

} // namespace sisrep
