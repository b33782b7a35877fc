// The order entry screen's automatic inclusion: rows handed over by another screen (the items still
// owed of a distributor's order, an imported file) become items exactly as if they had been typed,
// through the same pricing (IncluiItensPedido), without a grid reload or a totalling per row.
#include "common/Erro.h"
#include "common/SessaoSistema.h"
#include "common/ui/Dialogos.h"
#include "database/Conexao.h"
#include "orders/IncluiItensPedido.h"
#include "orders/ui/PainelCabecalhoPedido.h"
#include "orders/ui/PainelItemPedido.h"
#include "orders/ui/PainelTotaisPedido.h"
#include "orders/ui/untCadastroPedidos.h"

#include <QCheckBox>
#include <QLineEdit>

namespace sisrep {

namespace {

// The screen's gauge and the caller's report of each row, together.
class ProgressoInclusao : public Progresso {
public:
    // Passes each row's progress on to as many as three listeners. The totals panel's gauge always
    // gets it. The optional second Progresso gets it when one is given. The optional callback gets
    // it last, with both counts narrowed to int.
    ProgressoInclusao(Progresso& gauge, Progresso* outro, const std::function<void(int, int)>& funcao)
        : m_gauge(gauge), m_outro(outro), m_funcao(funcao) {}
    void Gauge(long long posicao, long long maximo) override {
        m_gauge.Gauge(posicao, maximo);
        if (m_outro)
            m_outro->Gauge(posicao, maximo);
        if (m_funcao)
            m_funcao(static_cast<int>(posicao), static_cast<int>(maximo));
    }

private:
    Progresso& m_gauge;
    Progresso* m_outro;
    // This is held by reference, so the function given must outlive this object. In IncluiItens it
    // is that call's own parameter, and the object lives only during that call.
    const std::function<void(int, int)>& m_funcao;
};

} // namespace

std::vector<FalhaInclusao> TfrmCadastroPedidos::IncluiItens(const std::vector<ItemInclusao>& itens,
                                                            bool tudoOuNada, Progresso* progresso,
                                                            const std::function<void(int, int)>& funcao) {
    // Ends the gauge and enables both panels again on every way out, including when the inclusion
    // throws and the catch below rethrows.
    struct Guarda {
        TfrmCadastroPedidos& tela;
        ~Guarda() {
            tela.m_totais->TerminaProgresso();
            tela.m_cabecalho->setEnabled(true);
            tela.m_itens->setEnabled(true);
        }
    } guarda{*this};
    // The header and entry panels are disabled while the rows are written, so the customer,
    // discounts and product cannot change halfway through.
    m_cabecalho->setEnabled(false);
    m_itens->setEnabled(false);
    m_totais->IniciaProgresso();
    // Refreshes m_perfil first, so the UF copied into the inclusion's customer is the current one.
    DefineClasseCliente();
    ClienteInclusao cliente;
    cliente.UF = m_perfil.UFCliente;
    cliente.Codigo = CodigoClienteNumerico();
    cliente.Precos = ConfiguracaoPrecosDaSessao(m_sessao, m_empresa);
    // The entry panel's discount choices are read once here and apply to every row.
    DescontosEntrada descontos;
    descontos.Padrao = m_itens->chbDesconto->isChecked();
    descontos.Maximo = m_descontoMaximoAtivado;
    descontos.Digitados = DescontosDigitados();
    ProgressoInclusao relato(m_totais->Gauge(), progresso, funcao);
    std::vector<FalhaInclusao> falhas;
    // If the core throws, the grid is reloaded from the database before rethrowing. It then shows
    // whatever the order holds after the failed call.
    try {
        falhas =
            IncluiItensPedido(m_conexao, m_numeroPedido, ContextoAtual(), cliente, descontos, itens,
                              tudoOuNada ? ModoInclusao::TudoOuNada : ModoInclusao::IgnoraFalhas, &relato);
    } catch (...) {
        CarregaItensPedido();
        throw;
    }
    // Only after a successful call: the entry fields are cleared and the order is marked as being
    // typed. The grid, totals, freight, PDF and buttons are refreshed once for all rows, not per
    // row.
    LimpaDadosProdutos();
    m_pedidoEmDigitacao = true;
    CarregaItensPedido();
    TotalizaEFrete(false);
    GeraPdfEmSegundoPlano();
    AtualizaBotoes();
    return falhas;
}

int TfrmCadastroPedidos::IncluiItensAutomaticoConsulta(const std::vector<ItemInclusaoAutomatica>& itens,
                                                       const std::function<void(int, int)>& progresso) {
    // If there is no saved order (number below 1) or there are no rows, nothing is written and 0
    // is returned without a message.
    if (m_numeroPedido < 1 || itens.empty())
        return 0;
    std::vector<ItemInclusao> lista;
    lista.reserve(itens.size());
    // Codes are trimmed. A row without an item number is passed with item number 0.
    for (const ItemInclusaoAutomatica& item : itens)
        lista.push_back({item.Codigo.trimmed().toStdString(), item.Saldo, item.ItemPedido.value_or(0)});
    std::vector<FalhaInclusao> falhas;
    try {
        // Passing false means rows that fail are skipped. An exception still stops the whole call;
        // it is shown as a message and the call returns 0.
        falhas = IncluiItens(lista, false, nullptr, progresso);
    } catch (const std::exception& erro) {
        ui::MensagemErro(this, QString::fromUtf8(erro.what()));
        return 0;
    }
    // One message is shown for each failed row. The result is rows minus failures, so 10 rows with
    // 2 failures returns 8.
    for (const FalhaInclusao& falha : falhas)
        ui::MensagemErro(this, QStringLiteral("Não foi possível gravar o item ") +
                                   QString::fromStdString(falha.Codigo) + QStringLiteral(" no pedido."));
    return static_cast<int>(lista.size() - falhas.size());
}

// The header is written first so the items have an order to go into. If that fails, an ErroSisrep
// tells the import why nothing was added.
void TfrmCadastroPedidos::RecebeImportacao(const std::vector<LinhaImportacao>& linhas, Progresso& progresso) {
    if (!GravaPedido())
        throw ErroSisrep("Não foi possível gravar o pedido.");
    std::vector<ItemInclusao> lista;
    lista.reserve(linhas.size());
    for (const LinhaImportacao& linha : linhas)
        lista.push_back({linha.CODIGO, linha.Saldo, linha.ItemPedido});
    // This runs in all-or-nothing mode and feeds the import's own gauge. Any exception reaches the
    // import as its reason. The returned failures are not examined here.
    IncluiItens(lista, true, &progresso, {});
}

} // namespace sisrep
