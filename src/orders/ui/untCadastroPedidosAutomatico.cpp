// The order entry screen's automatic inclusion: rows handed over by another screen (the items still
// owed of a distributor's order, an imported file) become items exactly as if they had been typed.
#include "common/Arredondamento.h"
#include "common/Formatacao.h"
#include "common/ui/Dialogos.h"
#include "orders/ArredondaMultiplo.h"
#include "orders/ui/PainelCabecalhoPedido.h"
#include "orders/ui/PainelItemPedido.h"
#include "orders/ui/PainelTotaisPedido.h"
#include "orders/ui/untCadastroPedidos.h"

#include <QLineEdit>

namespace sisrep {

int TfrmCadastroPedidos::IncluiItensAutomaticoConsulta(const std::vector<ItemInclusaoAutomatica>& itens,
                                                       const std::function<void(int, int)>& progresso) {
    if (m_numeroPedido < 1 || itens.empty())
        return 0;
    struct Guarda {
        TfrmCadastroPedidos& tela;
        ~Guarda() {
            tela.m_inclusaoAutomatica = false;
            tela.m_totais->TerminaProgresso();
            tela.m_cabecalho->setEnabled(true);
            tela.m_itens->setEnabled(true);
        }
    } guarda{*this};
    m_inclusaoAutomatica = true;
    m_cabecalho->setEnabled(false);
    m_itens->setEnabled(false);
    m_totais->IniciaProgresso();

    const int total = static_cast<int>(itens.size());
    std::int64_t proximoItem = 1;
    int gravados = 0;
    for (int i = 0; i < total; ++i) {
        const ItemInclusaoAutomatica& linha = itens[static_cast<std::size_t>(i)];
        m_itens->edCodigo->setText(linha.Codigo.trimmed());
        bool gravou = false;
        if (ValidaProduto(false, true)) {
            double quantidade = Arredonda(linha.Saldo, 2);
            if (m_dadosProduto.EMBALAGEM > 0 && quantidade > 0)
                quantidade = ArredondaMultiplo(2, m_dadosProduto.EMBALAGEM, quantidade);
            m_itens->edQuantidade->setText(QString::fromStdString(FormataBR(quantidade, 2)));
            m_itens->edItem->setText(QString::number(linha.ItemPedido.value_or(proximoItem)));
            gravou = GravaItemPedido(false);
        }
        if (gravou) {
            ++gravados;
            ++proximoItem;
        } else {
            ui::MensagemErro(this, QStringLiteral("Não foi possível gravar o item ") +
                                       linha.Codigo.trimmed() + QStringLiteral(" no pedido."));
        }
        m_totais->Gauge().Gauge(i + 1, total);
        if (progresso)
            progresso(i + 1, total);
    }
    LimpaDadosProdutos();
    m_pedidoEmDigitacao = true;
    CarregaItensPedido();
    TotalizaEFrete(false);
    GeraPdfEmSegundoPlano();
    AtualizaBotoes();
    return gravados;
}

} // namespace sisrep
