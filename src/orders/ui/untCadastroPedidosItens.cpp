// The order entry screen's side of the items: looking the typed product up, pricing it, and
// writing, editing and removing items. The panel itself is PainelItemPedido.
#include "orders/ui/untCadastroPedidos.h"

#include "common/ArredondaMultiplo.h"
#include "common/Arredondamento.h"
#include "common/Erro.h"
#include "common/Formatacao.h"
#include "common/ImagensProduto.h"
#include "common/SessaoSistema.h"
#include "common/ui/Dialogos.h"
#include "common/ui/ImagemProduto.h"
#include "common/ui/untProdutosPedido.h"
#include "database/Conexao.h"
#include "orders/CalculaPrecoProduto.h"
#include "orders/CarregaContextoPedido.h"
#include "orders/DescontosMaximos.h"
#include "orders/ErroItemPedido.h"
#include "orders/GravaItemPedido.h"
#include "orders/GravaPedido.h"
#include "orders/MontaItemPedido.h"
#include "orders/ProdutoPedido.h"
#include "orders/TotaisFornecedor.h"
#include "orders/ui/ModeloItensPedido.h"
#include "orders/ui/PainelCabecalhoPedido.h"
#include "orders/ui/PainelItemPedido.h"
#include "orders/ui/untPrecoDigitado.h"
#include "orders/ui/untPrecoProduto.h"
#include "products/PerfilConsultaProdutos.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace sisrep {

namespace {

QString Texto(const std::string& texto) {
    return QString::fromStdString(texto);
}

} // namespace

double TfrmCadastroPedidos::QuantidadeDigitada() const {
    return m_itens->QuantidadeDigitada();
}

std::array<double, 7> TfrmCadastroPedidos::DescontosDigitados() const {
    return m_itens->DescontosDigitados();
}

// Drops the product, its priced data and the validated code. Only the code and quantity are
// removed from m_verificados, so the next time either field is left it is checked again.
void TfrmCadastroPedidos::LimpaDadosProdutos() {
    m_produto.reset();
    m_dadosProduto = DadosProdutoPedido{};
    m_codigoValidado.clear();
    m_itens->Limpa();
    m_verificados.erase(m_itens->edCodigo);
    m_verificados.erase(m_itens->edQuantidade);
    MostraImagemPadrao();
}

void TfrmCadastroPedidos::MostraImagemPadrao() {
    m_imagensProduto.clear();
    // The default picture's path is the session's image folder, then kImagemFundoProduto, then the
    // session's extension.
    ui::MostraImagem(Texto(m_sessao.PastaImagens + kImagemFundoProduto + m_sessao.ExtensaoImagem),
                     m_itens->imgProduto);
}

// An empty code clears the product and lets the focus leave. Text that is unchanged since it was
// validated is not looked up again. Anything else gets a full validation with messages.
bool TfrmCadastroPedidos::SaidaCodigoProduto() {
    const QString codigo = m_itens->edCodigo->text().trimmed();
    if (codigo.isEmpty()) {
        LimpaDadosProdutos();
        return true;
    }
    if (m_produto && codigo == m_codigoValidado)
        return true;
    return ValidaProduto(true);
}

bool TfrmCadastroPedidos::ValidaProduto(bool mostraMensagem, bool exato) {
    const QString digitado = m_itens->edCodigo->text().trimmed();
    // An empty code returns false without a message and without clearing anything.
    if (digitado.isEmpty())
        return false;
    DefineClasseCliente();
    const ParametrosQrProdutos parametros =
        ParametrosProdutoPedido(m_perfil.UFCliente, CodigoClienteNumerico());
    ConfiguracaoPrecos configuracao = ConfiguracaoPrecosDaSessao(m_sessao, m_empresa);
    std::vector<LinhaProduto> produtos;
    try {
        // While the lookup is open its rows carry exact codes.
        produtos = BuscaProdutosPedido(m_conexao, digitado.toStdString(), exato || m_consultaAberta,
                                       parametros, configuracao);
    } catch (const std::exception& erro) {
        ui::MensagemErro(this, QString::fromUtf8(erro.what()));
        return false;
    }
    std::optional<LinhaProduto> achado;
    // Several matches open a chooser listing each code with its short description, or the full
    // description when the short one is empty. A choice below 0 leaves no product, which leads to
    // "not found".
    if (produtos.size() > 1) {
        std::vector<OpcaoProduto> opcoes;
        for (const LinhaProduto& p : produtos)
            opcoes.push_back(
                {Texto(p.CODIGO), Texto(p.DESCRICAO_RESUMIDA.empty() ? p.DESCRICAO : p.DESCRICAO_RESUMIDA)});
        TfrmProdutosPedido escolha(opcoes, digitado, this);
        escolha.exec();
        const int linha = escolha.Escolhido();
        if (linha >= 0)
            achado = produtos[static_cast<std::size_t>(linha)];
    } else if (!produtos.empty()) {
        achado = produtos.front();
    }
    // A typed product without stock offers its similar ones; one already in the order is being
    // changed, not chosen, and the lookup shows the similar products itself.
    if (achado && mostraMensagem && !m_consultaAberta && achado->ESTOQUE <= 0 &&
        m_itens->modeloItens->LinhaDoProduto(Texto(achado->CODIGO).trimmed()) < 0)
        if (auto similar = EscolheSimilar(*achado))
            achado = std::move(similar);

    // recusa shows the message only when messages are on, as an error or as information. It clears
    // the product data but puts the typed text back so it can be corrected. It always returns
    // false.
    const auto recusa = [&](const QString& mensagem, bool erro) {
        if (mostraMensagem) {
            if (erro)
                ui::MensagemErro(this, mensagem);
            else
                ui::MensagemInformacao(this, mensagem);
        }
        const QString codigoDigitado = m_itens->edCodigo->text();
        LimpaDadosProdutos();
        m_itens->edCodigo->setText(codigoDigitado);
        // Selected after the text is put back (setting it clears the selection): typing replaces it.
        if (mostraMensagem) {
            m_itens->edCodigo->setFocus();
            m_itens->edCodigo->selectAll();
        }
        AtualizaBotoes();
        return false;
    };
    if (!achado)
        return recusa(QStringLiteral("Produto não localizado."), true);
    // A product with LIBERADO "N" is refused with information, not an error.
    if (achado->LIBERADO == "N")
        return recusa(QStringLiteral("Produto não liberado para venda.\n") + Texto(achado->DESCRICAO), false);

    {
        // Filled by the program: no handler below may take it for the user's typing.
        struct Guarda {
            // The guard restores CarregandoTela on every exit from this block, including
            // exceptions from the calls inside it.
            TSessaoSistema& sessao;
            bool anterior;
            ~Guarda() { sessao.CarregandoTela = anterior; }
        } guarda{m_sessao, m_sessao.CarregandoTela};
        m_sessao.CarregandoTela = true;

        // STATUS_PRODUTO "F" only informs; the product is still accepted.
        if (mostraMensagem && achado->STATUS_PRODUTO == "F")
            ui::MensagemInformacao(this, QStringLiteral("Produto fora de linha."));
        m_produto = *achado;
        m_dadosProduto = DadosProdutoDaLinha(*achado);
        const QString codigo = Texto(m_dadosProduto.CODIGO);
        // The field is rewritten with the product's own code, which can differ from the typed text
        // when the search was not exact. That text is recorded as validated, so leaving the field
        // unchanged does not search again.
        m_itens->edCodigo->setText(codigo);
        m_codigoValidado = codigo;
        m_itens->lbDescricao->setText(Texto(achado->DESCRICAO + " " + achado->APLICACAO));

        // The similar-codes list is rebuilt on every validation. If reading it fails, the list
        // stays empty.
        m_itens->cbSimilar->clear();
        try {
            for (const std::string& similar : CodigosSimilares(m_conexao, *achado, parametros))
                m_itens->cbSimilar->addItem(Texto(similar));
        } catch (const std::exception&) {
            // The similar list is a help; the product itself was found.
        }

        const int linhaPedido = m_itens->modeloItens->LinhaDoProduto(codigo);
        const QModelIndex selecionado = m_itens->dbgItens->currentIndex();
        // True only when the grid's current row is this product's item and that row is selected,
        // which is the state EditaItem leaves.
        const bool itemSelecionado = linhaPedido >= 0 && selecionado.isValid() &&
                                     selecionado.row() == linhaPedido &&
                                     m_itens->dbgItens->selectionModel()->isRowSelected(linhaPedido, {});
        // For a product already in the order, the quantity and item number come from its item.
        // Otherwise the quantity is the packaging, or 1 when the packaging is 0 or below. The item
        // number is the next one from the database for a saved order, and 1 for a new order.
        if (linhaPedido >= 0) {
            const LinhaItemPedido& item = m_itens->modeloItens->Linha(linhaPedido);
            m_itens->edQuantidade->setText(Texto(FormataBR(item.QUANTIDADE, 2)));
            m_itens->edItem->setText(QString::number(item.NUMEROITEM));
        } else {
            m_itens->edQuantidade->setText(achado->EMBALAGEM > 0 ? Texto(FormataBR(achado->EMBALAGEM, 2))
                                                                 : QStringLiteral("1"));
            m_itens->edItem->setText(
                QString::number(m_numeroPedido > 0 ? PegaNumItemPedido(m_conexao, m_numeroPedido) : 1));
        }
        m_itens->lbEmbalagem->setText(Texto(FormataBR(achado->EMBALAGEM, 2)));
        m_itens->lbUnidade->setText(Texto(achado->UNIDADE));
        m_itens->lbEstoque->setText(Texto(achado->InfEstoque));

        // The default discounts are filled only when the tick box is on and the selected item is
        // not being edited; EditaItem has already put that item's own discounts in the fields. A
        // promotion without discount puts 0,00 in every field and makes them read-only.
        if (m_itens->chbDesconto->isChecked() && !itemSelecionado) {
            const ContextoPedido contexto = ContextoAtual();
            const bool bloqueados = PromocaoSemDesconto(m_dadosProduto, contexto);
            const auto padrao = DescontosIniciais(m_dadosProduto, contexto, EntradaDescontos());
            for (std::size_t i = 0; i < m_itens->edDesconto.size(); ++i) {
                m_itens->edDesconto[i]->setText(bloqueados ? QStringLiteral("0,00")
                                                           : Texto(FormataBR(padrao[i], 4)));
                m_itens->edDesconto[i]->setReadOnly(bloqueados);
            }
        }
        // The price is computed after the quantity and discounts are in place, because it reads
        // them from the fields.
        CalculaPrecoProduto();
        m_imagensProduto =
            ui::CarregaImagemProduto(Texto(m_sessao.PastaImagens), Texto(achado->IMAGEM), QStringLiteral(")"),
                                     QStringLiteral(" ("), m_itens->imgProduto);
        // The stock label turns red at 0 or below. An empty style sheet removes the red.
        m_itens->lbEstoque->setStyleSheet(
            achado->ESTOQUE <= 0 ? QStringLiteral("background: rgb(200,30,30); color: white;") : QString());
        m_itens->edQuantidade->selectAll();
    }
    // Done after the program-filled block. The texts of the code, all discounts and the quantity
    // are recorded as passed, so leaving them unchanged is not checked again.
    m_verificados[m_itens->edCodigo] = m_itens->edCodigo->text();
    for (QLineEdit* campo : m_itens->edDesconto)
        m_verificados[campo] = campo->text();
    m_verificados[m_itens->edQuantidade] = m_itens->edQuantidade->text();
    AtualizaBotoes();
    return true;
}

// With no product, the prices are cleared. Otherwise m_dadosItensPedido is computed from the
// product, the context and the typed quantity and discounts. The net price with taxes shows 0,00
// unless the net value is above 0. The state surcharge shows 0 when the product's ADICIONAL_ESTADO
// is "N".
void TfrmCadastroPedidos::CalculaPrecoProduto() {
    if (!m_produto) {
        m_itens->LimpaPrecos();
        return;
    }
    const ContextoPedido contexto = ContextoAtual();
    sisrep::CalculaPrecoProduto(m_dadosItensPedido, m_dadosProduto, contexto, QuantidadeDigitada(),
                                DescontosDigitados());
    const QString liquido = Texto(FormataBR(PrecoLiquidoExibido(m_dadosItensPedido, contexto), 4) + " ");
    const QString liquidoST =
        !(m_dadosItensPedido.VlrLiq() > 0)
            ? QStringLiteral("0,00")
            : Texto(FormataBR(PrecoLiquidoComImpostos(m_dadosItensPedido, m_dadosProduto, contexto), 4) +
                    " ");
    m_itens->MostraPrecos(
        Texto(FormataBR(m_dadosProduto.PRECO, 4)), liquido, liquidoST,
        m_dadosProduto.PROMOCAO > 0 && m_cabecalho->chbAplicarPromocao->isChecked(),
        Texto(FormataBR(m_dadosProduto.ADICIONAL_ESTADO == "N" ? 0 : m_adicionalEstado, 2)));
}

// The quantity is refused if it is above kQuantidadeMaximaItem as typed, or after rounding to a
// multiple of the packaging. Refusing keeps the focus in the field with its text selected.
bool TfrmCadastroPedidos::SaidaQuantidade() {
    const double quantidade = QuantidadeDigitada();
    // Refused as typed: a larger quantity would not show whole in the field.
    if (quantidade > kQuantidadeMaximaItem ||
        (m_produto && quantidade > 0 && m_dadosProduto.EMBALAGEM > 0 &&
         ArredondaMultiplo(2, m_dadosProduto.EMBALAGEM, quantidade) > kQuantidadeMaximaItem)) {
        ui::MensagemErro(this, QString::fromUtf8(kMensagemQuantidadeMaxima));
        m_itens->edQuantidade->setFocus();
        m_itens->edQuantidade->selectAll();
        return false;
    }
    if (m_produto && quantidade > 0 && m_dadosProduto.EMBALAGEM > 0) {
        const double nova = ArredondaMultiplo(2, m_dadosProduto.EMBALAGEM, quantidade);
        m_itens->edQuantidade->setText(Texto(FormataBR(nova, 2)));
        // The user is told only when the rounded value differs from the typed one rounded to two
        // places. For example, if the rounding returns 5,00 for a typed 5,001, no message appears,
        // since 5,001 rounded to two places is also 5,00.
        if (nova != Arredonda(quantidade, 2))
            ui::MensagemInformacao(
                this, Texto(MensagemQuantidadeAlterada(quantidade, nova, m_dadosProduto.EMBALAGEM)));
    }
    // The billing code is checked here as well. The focus moves to it only when the field is
    // visible, and either way false is returned.
    if (!ValidaCodigoFaturamento()) {
        ui::MensagemErro(this, QStringLiteral("Codigo de faturamento inválido."));
        if (m_cabecalho->edCodFat->isVisible())
            m_cabecalho->edCodFat->setFocus();
        return false;
    }
    CalculaPrecoProduto();
    return true;
}

// Text that does not parse is refused and keeps the focus. Valid text is rewritten with four
// decimals.
bool TfrmCadastroPedidos::SaidaDesconto(int indice) {
    QLineEdit* campo = m_itens->edDesconto[static_cast<std::size_t>(indice)];
    double valor = 0;
    try {
        valor = TextoParaValor(campo->text().trimmed().toStdString());
    } catch (const ErroSisrep&) {
        ui::MensagemErro(this, QStringLiteral("Valor digitado inválido."));
        campo->setFocus();
        return false;
    }
    campo->setText(Texto(FormataBR(valor, 4)));
    if (m_produto && !m_itens->edCodigo->text().trimmed().isEmpty()) {
        const auto digitados = DescontosDigitados();
        const auto maximos = DescontosMaximosProduto(m_dadosProduto);
        // All seven typed discounts are checked together against the product's maximums, copied
        // into brace-built ranges. On failure, only the field being left is set to 0,00, and the
        // prices are recomputed.
        if (!ValidaDescontoMaximo({digitados.begin(), digitados.end()}, {maximos.begin(), maximos.end()})) {
            ui::MensagemErro(this, QStringLiteral("Desconto maior que o permitido."));
            campo->setText(QStringLiteral("0,00"));
            campo->setFocus();
            campo->selectAll();
            CalculaPrecoProduto();
            return false;
        }
        CalculaPrecoProduto();
    }
    return true;
}

// Every failure shows a message and returns false. An ErroItemPedido names the field at fault,
// which gets the focus only when `foco` is set. A missing product is raised as that error,
// pointing at the code field.
bool TfrmCadastroPedidos::GravaItemPedido(bool foco) {
    try {
        if (!m_produto)
            throw ErroItemPedido("Código de produto inválido.", ErroItemPedido::Campo::CodigoProduto);
        DefineClasseCliente();
        EntradaItemPedido entrada;
        entrada.IDPEDIDO = m_numeroPedido;
        entrada.Produto = m_dadosProduto;
        entrada.Quantidade = QuantidadeDigitada();
        entrada.Descontos = DescontosDigitados();
        entrada.NUMEROITEM = m_itens->edItem->text().toLongLong();
        ItemPedido item = MontaItemPedido(entrada, ContextoAtual());
        // MontaItemPedido can change the quantity. The field is then given the changed quantity
        // and the user is told.
        if (item.QUANTIDADE != Arredonda(entrada.Quantidade, 2)) {
            m_itens->edQuantidade->setText(Texto(FormataBR(item.QUANTIDADE, 2)));
            ui::MensagemInformacao(this, Texto(MensagemQuantidadeAlterada(entrada.Quantidade, item.QUANTIDADE,
                                                                          m_dadosProduto.EMBALAGEM)));
        }
        sisrep::GravaItemPedido(m_conexao, item);
    } catch (const ErroItemPedido& erro) {
        ui::MensagemErro(this, QString::fromUtf8(erro.what()));
        if (foco) {
            switch (erro.campo()) {
            case ErroItemPedido::Campo::CodigoFaturamento:
                if (m_cabecalho->edCodFat->isVisible())
                    m_cabecalho->edCodFat->setFocus();
                break;
            case ErroItemPedido::Campo::CodigoProduto:
                m_itens->edCodigo->setFocus();
                break;
            case ErroItemPedido::Campo::Quantidade:
                m_itens->edQuantidade->setFocus();
                break;
            default:
                break;
            }
        }
        return false;
    } catch (const std::exception& erro) {
        ui::MensagemErro(this, QStringLiteral("Erro ao gravar o item do pedido: ") +
                                   QString::fromUtf8(erro.what()));
        return false;
    }
    // The code is captured before the reload, so the grid is positioned on the item just written.
    const QString codigo = Texto(m_dadosProduto.CODIGO);
    TotalizaPedido(false);
    CarregaItensPedido(codigo);
    if (foco)
        m_itens->edCodigo->setFocus();
    // After a successful write, the quantity resets to 1. The header is written again, and then
    // the totals and freight are recomputed.
    m_itens->edQuantidade->setText(QStringLiteral("1"));
    GravaPedido();
    TotalizaEFrete(false);
    return true;
}

void TfrmCadastroPedidos::Adiciona() {
    // A saved order must pass VerificaPedido. GravaItemPedido takes the order from m_numeroPedido,
    // so the header is written before the item.
    if (m_numeroPedido > 0 && !VerificaPedido())
        return;
    // The payment term stays: the new item is written with its surcharge and the order stores
    // both, so a later repricing keeps them.
    if (!GravaPedido()) {
        ui::MensagemErro(this, QStringLiteral("Não foi possível gravar o pedido."));
        return;
    }
    if (!GravaItemPedido(true)) {
        ui::MensagemErro(this, QStringLiteral("Não foi possível gravar o item do pedido."));
        AtualizaBotoes();
        return;
    }
    // Only after the item is written: the entry is cleared for the next code, the cash discount is
    // checked against the new total, and the PDF is queued.
    m_pedidoEmDigitacao = true;
    LimpaDadosProdutos();
    m_itens->edCodigo->setFocus();
    VerificaDescontoAvista();
    GeraPdfEmSegundoPlano();
    AtualizaBotoes();
}

void TfrmCadastroPedidos::EditaItem() {
    // Works only for an open order with the entry panel enabled and a current grid row.
    if (!Aberto() || !m_itens->pnProduto->isEnabled())
        return;
    const QModelIndex atual = m_itens->dbgItens->currentIndex();
    if (!atual.isValid())
        return;
    const LinhaItemPedido item = m_itens->modeloItens->Linha(atual.row());
    // The row is selected and its discounts are filled before validating. ValidaProduto then finds
    // the item selected and keeps these discounts instead of the defaults.
    m_itens->dbgItens->selectRow(atual.row());
    m_codigoValidado.clear();
    m_itens->edCodigo->setText(Texto(item.CODIGOPRODUTO));
    for (std::size_t i = 0; i < m_itens->edDesconto.size(); ++i)
        m_itens->edDesconto[i]->setText(Texto(FormataBR(item.DESCONTO[i], 4)));
    if (!ValidaProduto(true))
        return;
    m_itens->edQuantidade->setText(Texto(FormataBR(item.QUANTIDADE, 2)));
    m_itens->edItem->setText(QString::number(item.NUMEROITEM));
    // The quantity comes from the item and is recorded as checked, so leaving it unchanged is not
    // checked again.
    m_verificados[m_itens->edQuantidade] = m_itens->edQuantidade->text();
    CalculaPrecoProduto();
    m_itens->edCodigo->setFocus();
    m_itens->edCodigo->selectAll();
}

void TfrmCadastroPedidos::ExcluiItem() {
    if (!Aberto() || !m_itens->pnProduto->isEnabled())
        return;
    const QModelIndex atual = m_itens->dbgItens->currentIndex();
    if (!atual.isValid())
        return;
    const LinhaItemPedido item = m_itens->modeloItens->Linha(atual.row());
    // The user is asked first and VerificaPedido runs second. A failed deletion is shown, and
    // nothing else changes.
    if (!ui::Confirma(this, QStringLiteral("Tem certeza que deseja excluir o produto ") +
                                Texto(item.CODIGOPRODUTO) + QStringLiteral(" do pedido? ")))
        return;
    if (!VerificaPedido())
        return;
    try {
        ExcluiItemPedido(m_conexao, item.IDITENSPEDIDO);
    } catch (const std::exception& erro) {
        ui::MensagemErro(this, QString::fromUtf8(erro.what()));
        return;
    }
    // After the deletion: the totals, the grid, the cash discount check, the typing mark, the
    // header write, the freight, and finally the payment term check against the new total.
    TotalizaPedido(false);
    CarregaItensPedido();
    VerificaDescontoAvista();
    MarcaDigitacao();
    GravaPedido();
    TotalizaEFrete(false);
    VerificaPrazoPagamento();
    AtualizaBotoes();
    m_itens->dbgItens->setFocus();
}

// Both price windows get these data. The customer code is passed through CodigoClienteSeisDigitos.
DadosVerificacaoPreco TfrmCadastroPedidos::DadosVerificacao() const {
    DadosVerificacaoPreco dados;
    dados.Produto = m_dadosProduto;
    dados.Contexto = ContextoAtual();
    dados.Descontos = DescontosDigitados();
    dados.Cliente = CodigoClienteSeisDigitos(CodigoClienteNumerico());
    return dados;
}

void TfrmCadastroPedidos::AbreVerificacaoPreco() {
    if (!m_produto)
        return;
    TfrmPrecoDigitado janela(m_conexao, DadosVerificacao(), this);
    janela.exec();
    // Nothing changes when no discount was accepted or the order is no longer open.
    if (!janela.DescontoAceito() || !Aberto())
        return;
    // The desired price is the first discount alone: the others would take the price below it.
    for (std::size_t i = 1; i < m_itens->edDesconto.size(); ++i)
        m_itens->edDesconto[i]->setText(QStringLiteral("0,0000"));
    m_itens->edDesconto[0]->setText(Texto(FormataBR(*janela.DescontoAceito(), 4)));
    // The accepted discount is recorded as checked only when SaidaDesconto accepts it against the
    // maximums.
    if (SaidaDesconto(0))
        m_verificados[m_itens->edDesconto[0]] = m_itens->edDesconto[0]->text();
    m_itens->edDesconto[0]->setFocus();
}

void TfrmCadastroPedidos::AbreDescontosProduto() {
    if (!m_produto)
        return;
    // This window only shows the product's prices; its result is not read.
    TfrmPrecoProduto janela(m_conexao, DadosVerificacao(), this);
    janela.exec();
}

void TfrmCadastroPedidos::MostraTotaisFornecedor() {
    // Only for a saved order. The dialog is the parent of the model, grid, button and layouts, so
    // they are destroyed with it. Errors from TotaisPorFornecedor are not caught here.
    if (m_numeroPedido <= 0)
        return;
    QDialog janela(this);
    janela.setObjectName(QStringLiteral("frmTotalFornecedor"));
    janela.setWindowTitle(QStringLiteral("T O T A L   P O R   F O R N E C E D O R"));
    auto* modelo = new QStandardItemModel(0, 4, &janela);
    modelo->setHorizontalHeaderLabels({QStringLiteral("Fornecedor"), QStringLiteral("Itens"),
                                       QStringLiteral("Peças"), QStringLiteral("Total")});
    for (const TotalFornecedor& linha : TotaisPorFornecedor(m_conexao, m_numeroPedido)) {
        QList<QStandardItem*> celulas = {new QStandardItem(Texto(linha.FORNECEDOR)),
                                         new QStandardItem(QString::number(linha.ITENS)),
                                         new QStandardItem(Texto(FormataBR(linha.PECAS, 2))),
                                         new QStandardItem(Texto(FormataBR(linha.TOTAL, 2)))};
        // Starting at 1 right-aligns every column except the supplier's name.
        for (int i = 1; i < 4; ++i)
            celulas[i]->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        modelo->appendRow(celulas);
    }
    auto* grade = new QTableView(&janela);
    grade->setModel(modelo);
    grade->setAlternatingRowColors(true);
    grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    grade->verticalHeader()->hide();
    grade->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    auto* btVoltar = new QPushButton(QStringLiteral("&Voltar"), &janela);
    QObject::connect(btVoltar, &QPushButton::clicked, &janela, &QDialog::accept);
    auto* layout = new QVBoxLayout(&janela);
    layout->addWidget(grade, 1);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(btVoltar);
    layout->addLayout(botoes);
    janela.resize(520, 300);
    btVoltar->setDefault(true);
    grade->setFocus();
    janela.exec();
}

} // namespace sisrep
