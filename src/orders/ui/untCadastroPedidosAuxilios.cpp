// The order entry screen's entry aids: the product lookup (F5) and what it asks of the order, the
// similar products of a product without stock, the kit structure and the item import.
#include "common/Erro.h"
#include "common/Formatacao.h"
#include "common/SessaoSistema.h"
#include "common/ui/Dialogos.h"
#include "database/Conexao.h"
#include "fiscal/PerfilFiscalCliente.h"
#include "orders/GravaPedido.h"
#include "orders/ProdutoPedido.h"
#include "orders/ProdutosSimilaresPedido.h"
#include "orders/ui/ModeloItensPedido.h"
#include "orders/ui/PainelCabecalhoPedido.h"
#include "orders/ui/PainelItemPedido.h"
#include "orders/ui/untCadastroPedidos.h"
#include "orders/ui/untConsultaProPedido.h"
#include "orders/ui/untProdutosPedidoSimilar.h"
#include "products/FornecedoresProduto.h"
#include "products/ui/untComponentesKits.h"
#include "products/ui/untImportacaoProdutosPed.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTableView>

namespace sisrep {

namespace {

QString Texto(const std::string& texto) {
    return QString::fromStdString(texto);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The product lookup

void TfrmCadastroPedidos::AbreConsultaProdutos() {
    // Returns silently when the header is disabled (an inclusion is running), when the order is
    // not open, or when the lookup is already open, so the lookup never nests.
    if (!m_cabecalho->isEnabled() || !Aberto() || m_consultaAberta)
        return;
    // The header must pass its checks before anything can be priced. A saved order must also pass
    // VerificaPedido, because the lookup can add items to it or remove them.
    if (!ValidaDadosPedido())
        return;
    if (m_numeroPedido > 0 && !VerificaPedido())
        return;
    // While this flag is set, ValidaProduto searches by exact code and skips the similar-products
    // window. The guard clears the flag even if the lookup throws.
    m_consultaAberta = true;
    {
        struct Guarda {
            bool& aberta;
            ~Guarda() { aberta = false; }
        } guarda{m_consultaAberta};
        AbreConsultaProPedido(*this, m_conexao, m_sessao);
    }
    // What the lookup added or removed is the order's now: its PDF, its totals, its header.
    GeraPdfEmSegundoPlano();
    // Totals and freight are recomputed first. A saved order's header is then written again, so
    // the header holds them.
    TotalizaEFrete(false);
    if (m_numeroPedido > 0)
        GravaPedido();
    AtualizaBotoes();
    m_itens->edCodigo->setFocus();
}

// Totals the order, then reloads the grid, and returns the member the lookup reads. The reference
// stays valid as long as this screen exists.
const TotaisPedido& TfrmCadastroPedidos::AtualizaParaConsulta() {
    TotalizaEFrete(false);
    CarregaItensPedido();
    return m_totaisPedido;
}

// These are the grid model's rows as CarregaItensPedido last loaded them.
const std::vector<LinhaItemPedido>& TfrmCadastroPedidos::ItensPedido() const {
    return m_itens->modeloItens->Linhas();
}

// Combines the customer's fiscal profile with the current order context. The state surcharge is
// passed only when the context says it applies; otherwise it is 0.
PerfilConsultaProdutos TfrmCadastroPedidos::PerfilConsulta() const {
    const ContextoPedido contexto = ContextoAtual();
    PerfilConsultaProdutos perfil;
    perfil.UF = m_perfil.UFCliente;
    perfil.TipoCliente = m_perfil.TipoCliente;
    perfil.ClasseCliente = std::string(NomeClasseCliente(m_perfil.ClasseCliente));
    perfil.DescontoMaximo = m_descontoMaximoAtivado;
    perfil.CalculaSTCliente = m_perfil.CalculaSTCliente;
    perfil.CalculaIPICliente = m_perfil.CalculaIPICliente;
    perfil.DescontoManga = contexto.DescontoManga;
    perfil.DescontoAvista = contexto.DescontoAvista;
    perfil.AdicionalEstado = contexto.AdicionalUF ? contexto.AdicionalEstado : 0;
    return perfil;
}

DescontosEntrada TfrmCadastroPedidos::EntradaDescontos() const {
    DescontosEntrada entrada;
    entrada.Padrao = m_itens->chbDesconto->isChecked();
    entrada.Maximo = m_descontoMaximoAtivado;
    entrada.Digitados = DescontosDigitados();
    return entrada;
}

// Runs the same steps as typing: the code is validated, the quantity left, the discounts left,
// then the header and the item are written. The first step that refuses makes it return false.
bool TfrmCadastroPedidos::AdicionaDaConsulta(const std::string& codigo, double quantidade,
                                             const std::array<double, 7>& descontos, double desejado) {
    m_itens->edCodigo->setText(Texto(codigo));
    m_codigoValidado.clear();
    // ValidaProduto runs without messages, so the only message for an unknown code is the one
    // below. The similar-products window is also skipped, because the lookup is open.
    if (!ValidaProduto(false)) {
        ui::MensagemErro(this, QStringLiteral("Produto não localizado."));
        return false;
    }
    m_itens->edQuantidade->setText(Texto(FormataBR(quantidade, 2)));
    if (!SaidaQuantidade())
        return false;
    // With a desired price, the first field gets the equivalent discount to three decimals and the
    // other six get zero. Otherwise the lookup's seven discounts are copied as they are.
    if (desejado > 0) {
        // The desired price is the first discount alone, as in the order's own price check.
        const double equivalente =
            DescontoEquivalente(desejado, m_dadosProduto, m_cabecalho->chbAplicarPromocao->isChecked());
        m_itens->edDesconto[0]->setText(Texto(FormataBR(equivalente, 3)));
        for (std::size_t i = 1; i < m_itens->edDesconto.size(); ++i)
            m_itens->edDesconto[i]->setText(QStringLiteral("0,0000"));
    } else {
        for (std::size_t i = 0; i < m_itens->edDesconto.size(); ++i)
            m_itens->edDesconto[i]->setText(Texto(FormataBR(descontos[i], 4)));
    }
    // Only the first field is left, but SaidaDesconto checks all typed discounts together against
    // the product's maximums.
    if (!SaidaDesconto(0))
        return false;
    if (!GravaPedido()) {
        ui::MensagemErro(this, QStringLiteral("Não foi possível gravar o pedido."));
        return false;
    }
    if (!GravaItemPedido(false)) {
        ui::MensagemErro(this, QStringLiteral("Não foi possível gravar o item no pedido."));
        return false;
    }
    {
        // CarregandoTela is raised while the fields are cleared, so handlers do not take the
        // clearing for user typing. Its earlier value is then restored.
        const bool anterior = m_sessao.CarregandoTela;
        m_sessao.CarregandoTela = true;
        LimpaDadosProdutos();
        m_sessao.CarregandoTela = anterior;
    }
    m_pedidoEmDigitacao = true;
    AtualizaBotoes();
    return true;
}

// VerificaPedido can still refuse, even though the lookup has already asked the question. After a
// deletion, the payment term is dropped if the new total no longer reaches it.
bool TfrmCadastroPedidos::ExcluiDaConsulta(std::int64_t idItem) {
    if (!VerificaPedido())
        return false;
    try {
        ExcluiItemPedido(m_conexao, idItem);
    } catch (const std::exception& erro) {
        ui::MensagemErro(this, QString::fromUtf8(erro.what()));
        return false;
    }
    MarcaDigitacao();
    TotalizaEFrete(false);
    CarregaItensPedido();
    VerificaPrazoPagamento();
    AtualizaBotoes();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Similar products, kits and the item import

std::optional<LinhaProduto> TfrmCadastroPedidos::EscolheSimilar(const LinhaProduto& produto) {
    std::vector<LinhaProduto> similares;
    try {
        similares = ProdutosSimilaresPedido(
            m_conexao, produto, ParametrosProdutoPedido(m_perfil.UFCliente, CodigoClienteNumerico()),
            PerfilConsulta(), ConfiguracaoPrecosDaSessao(m_sessao, m_empresa));
    } catch (const std::exception&) {
        // Any failure while reading the similar products gives no window and no message.
        return std::nullopt; // the window is an aid; the typed product stands
    }
    // With fewer than two rows, no window is opened.
    if (similares.size() < 2)
        return std::nullopt;
    TfrmProdutosPedidoSimilar janela(std::move(similares), Texto(produto.CODIGO), this);
    janela.exec();
    const LinhaProduto* escolhido = janela.Escolhido();
    // Closing without a choice, or choosing the same code, keeps the typed product.
    if (!escolhido || escolhido->CODIGO == produto.CODIGO)
        return std::nullopt;
    // The chosen product is read again by its exact code, as the order reads a typed one.
    try {
        // The chosen code is searched exactly (true), and the first row is used. A read error is
        // shown and the typed product is kept.
        const auto linhas =
            BuscaProdutosPedido(m_conexao, escolhido->CODIGO, true,
                                ParametrosProdutoPedido(m_perfil.UFCliente, CodigoClienteNumerico()),
                                ConfiguracaoPrecosDaSessao(m_sessao, m_empresa));
        if (!linhas.empty())
            return linhas.front();
    } catch (const std::exception& erro) {
        ui::MensagemErro(this, QString::fromUtf8(erro.what()));
    }
    return std::nullopt;
}

void TfrmCadastroPedidos::AbreEstruturaKit() {
    QString codigo = m_itens->edCodigo->text().trimmed();
    const QModelIndex atual = m_itens->dbgItens->currentIndex();
    // The typed code takes precedence; the selected grid row is used only when the field is empty.
    // With neither, nothing happens.
    if (codigo.isEmpty() && atual.isValid())
        codigo = Texto(m_itens->modeloItens->Linha(atual.row()).CODIGOPRODUTO);
    if (codigo.isEmpty())
        return;
    try {
        const std::vector<ComponenteKit> componentes = ComponentesKit(m_conexao, codigo.toStdString());
        if (componentes.empty()) {
            ui::MensagemInformacao(this, QStringLiteral("Nenhum componente encontrado"));
            return;
        }
        TfrmComponentesKits janela(componentes, this);
        janela.exec();
    } catch (const ErroSisrep& erro) {
        ui::MensagemErro(this, QString::fromUtf8(erro.what()));
    }
}

void TfrmCadastroPedidos::AbreImportacao() {
    // Allowed only for an open order with no items and a valid header. The window is given this
    // screen as its destination, so it calls RecebeImportacao on it.
    if (m_temItens || !Aberto() || !ValidaDadosPedido())
        return;
    if (m_numeroPedido > 0 && !VerificaPedido())
        return;
    TfrmImportacaoProdutosPed janela(m_conexao, m_sessao, TipoImportacao::tiItemPedido,
                                     CodigoClienteNumerico(), *this, this);
    janela.exec();
    // Refreshes the buttons, since the import may have added items.
    AtualizaBotoes();
}

} // namespace sisrep
