/*
 * Fetches the customer's orders and items from the server, using connections opened for this call,
 * and reads the two answer tables into plain structs. ConsultaStatusPedidos first validates the
 * server connection, then passes the answer to LeStatusPedidos. InterpretaStatusPedidos turns the
 * resulting ResultadoStatusPedidos into an error, an update notice or nothing. EtapaConcluida
 * answers, stage by stage, what the screen marks as done.
 */
#include "orders/StatusPedidos.h"

#include "common/Textos.h"
#include "database/Conexao.h"
#include "server/ConexaoRest.h"
#include "server/DesfechoSemConexao.h"
#include "server/TFDJSONDataSets.h"
#include "server/TSMClient.h"
#include "server/Tabela.h"
#include "server/ValidaConexaoServidor.h"

#include <exception>

namespace sisrep {

namespace {

// A field counts as filled when it holds any character other than a space, so "" and "   " both
// count as blank.
bool Preenchido(const std::string& texto) {
    return texto.find_first_not_of(' ') != std::string::npos;
}

// A column the table lacks gives an empty text here, and 0 in RealCampo, instead of failing the
// whole read.
std::string TextoCampo(const Tabela& tabela, std::size_t linha, std::string_view campo) {
    const auto indice = tabela.ProcuraCampo(campo);
    return indice ? tabela.Texto(linha, *indice) : std::string();
}

double RealCampo(const Tabela& tabela, std::size_t linha, std::string_view campo) {
    const auto indice = tabela.ProcuraCampo(campo);
    return indice ? tabela.Real(linha, *indice) : 0.0;
}

} // namespace

bool EtapaConcluida(const PedidoServidor& p, EtapaPedido etapa) {
    // An order counts as invoiced by its invoicing date or by STATUS "FATURAMENTO". Only
    // separation and conference accept this shortcut; the invoicing stage itself still needs the
    // date.
    const bool faturado = Preenchido(p.DATA_FATURAMENTO) || Apara(p.STATUS) == "FATURAMENTO";
    switch (etapa) {
    case EtapaPedido::Recebido:
        return Preenchido(p.DATA_RECEBIDO);
    case EtapaPedido::Processado:
        return Preenchido(p.DATA_PROCESSADO);
    case EtapaPedido::Credito:
        return Preenchido(p.DATA_CREDITO);
    case EtapaPedido::Vendas:
        return Preenchido(p.DATA_LIBERACAO_VENDAS);
    case EtapaPedido::Separacao:
        return Preenchido(p.DATA_SEP) || faturado;
    case EtapaPedido::Conferencia:
        return Preenchido(p.DATA_CONF) || faturado;
    case EtapaPedido::Faturamento:
        return Preenchido(p.DATA_FATURAMENTO);
    }
    return false;
}

DesfechoStatusPedidos InterpretaStatusPedidos(const ResultadoStatusPedidos& r) {
    DesfechoStatusPedidos d;
    // Connected but with no list: the caught exception text is shown. For example, MensagemErro
    // "x" gives "Erro ao consultar os pedidos: x.".
    if (r.ConectouServidor && !r.RecebeuPedidos) {
        d.Erro = true;
        d.Mensagem = "Erro ao consultar os pedidos: " + r.MensagemErro + ".";
    } else if (!r.ConectouServidor) {
        const DesfechoSemConexao s = InterpretaSemConexao(r.VersaoServidor);
        d.AtualizacaoDisponivel = s.AtualizacaoDisponivel;
        d.Erro = !s.AtualizacaoDisponivel;
        d.Mensagem = s.Mensagem;
    }
    return d;
}

void LeStatusPedidos(const TFDJSONDataSets& lista, std::vector<PedidoServidor>& pedidos,
                     std::vector<ItemPedidoServidor>& itens) {
    // An answer without the expected two tables fails here, before either output vector is
    // cleared.
    lista.ExigeTabelas(2);
    const Tabela& tp = lista.TabelaNaPosicao(0);
    pedidos.clear();
    pedidos.reserve(tp.Linhas());
    // The post-decrement test visits Linhas()-1 down to 0 and stops at once on an empty table.
    // Rows 0, 1, 2 are stored as 2, 1, 0.
    for (std::size_t l = tp.Linhas(); l-- > 0;) {
        PedidoServidor p;
        p.PEDIDO = RealCampo(tp, l, "PEDIDO");
        p.DESDOB = RealCampo(tp, l, "DESDOB");
        p.VALOR = RealCampo(tp, l, "VALOR");
        p.DATA = TextoCampo(tp, l, "DATA");
        p.DATA_RECEBIDO = TextoCampo(tp, l, "DATA_RECEBIDO");
        p.DATA_PROCESSADO = TextoCampo(tp, l, "DATA_PROCESSADO");
        p.DATA_CREDITO = TextoCampo(tp, l, "DATA_CREDITO");
        p.DATA_LIBERACAO_VENDAS = TextoCampo(tp, l, "DATA_LIBERACAO_VENDAS");
        p.DATA_INICIO_SEP = TextoCampo(tp, l, "DATA_INICIO_SEP");
        p.DATA_FATURAMENTO = TextoCampo(tp, l, "DATA_FATURAMENTO");
        p.STATUS = TextoCampo(tp, l, "STATUS");
        p.DATA_SEP = TextoCampo(tp, l, "DATA_SEP");
        p.DATA_CONF = TextoCampo(tp, l, "DATA_CONF");
        p.SEQUENCIA = TextoCampo(tp, l, "SEQUENCIA");
        pedidos.push_back(std::move(p));
    }
    const Tabela& ti = lista.TabelaNaPosicao(1);
    itens.clear();
    itens.reserve(ti.Linhas());
    for (std::size_t l = 0; l < ti.Linhas(); ++l) {
        ItemPedidoServidor i;
        i.PEDIDO = RealCampo(ti, l, "PEDIDO");
        i.DESDOB = RealCampo(ti, l, "DESDOB");
        i.CODIGO = TextoCampo(ti, l, "CODIGO");
        i.QTDE_PED = RealCampo(ti, l, "QTDE_PED");
        i.QTDE_ENV = RealCampo(ti, l, "QTDE_ENV");
        i.DESRICAO = TextoCampo(ti, l, "DESRICAO");
        i.APLICACAO = TextoCampo(ti, l, "APLICACAO");
        i.ESTOQUE = RealCampo(ti, l, "ESTOQUE");
        i.SALDO = RealCampo(ti, l, "SALDO");
        i.EMBALAGEM = RealCampo(ti, l, "EMBALAGEM");
        i.UNIDADE = TextoCampo(ti, l, "UNIDADE");
        itens.push_back(std::move(i));
    }
}

ResultadoStatusPedidos ConsultaStatusPedidos(const ParametrosStatusPedidos& p) {
    ResultadoStatusPedidos r;
    try {
        Conexao local(p.caminhoBanco);
        ConexaoRest rest;
        TSessaoSistema sessao = p.sessao;
        // The check works on a local copy of the session. VersaoAtual is read even when the check
        // fails, so the completion can still offer an update.
        const bool conectou = ValidaConexaoServidor(local, p.dados, rest, sessao, nullptr);
        r.VersaoServidor = sessao.VersaoAtual;
        if (!conectou)
            return r;
        r.ConectouServidor = true;
        // A customer's own program asks for its own orders only.
        const double codigo =
            sessao.TipoSistema.NomeLongo == "CLIENTES" ? sessao.CodigoVendedor : p.CodigoCliente;
        TSMClient servidor(rest);
        LeStatusPedidos(ListaRecebida(servidor.ConsultaPedidosJSON(codigo, sessao.TipoSistema.NomeLongo)),
                        r.Pedidos, r.Itens);
        r.RecebeuPedidos = true;
    } catch (const std::exception& erro) {
        r.RecebeuPedidos = false;
        r.MensagemErro = erro.what();
        r.Pedidos.clear();
        r.Itens.clear();
    }
    return r;
}

} // namespace sisrep
