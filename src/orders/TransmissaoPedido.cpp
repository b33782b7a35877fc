/*
 * Sends one order to the distributor's server and turns the outcome into what the user sees.
 * VerificaTransmissao refuses an order before any connection is made. TransmitePedido checks the
 * server and the freshness of the local data, and then Envia reprices and totals the order,
 * commits that, builds the payload and posts it. GuardaNumero then stores the returned number in
 * the database or, when the database stays busy, in the pending file. The ResultadoTransmissao
 * filled along the way is the only state passed on, and InterpretaTransmissao maps its flags to a
 * label, a message and a dialog kind.
 */
#include "orders/TransmissaoPedido.h"

#include "common/Erro.h"
#include "common/FiltrosSql.h"
#include "common/Formatacao.h"
#include "common/Relogio.h"
#include "common/Textos.h"
#include "orders/AtualizaItensPedido.h"
#include "orders/ParametrosPrecificacao.h"
#include "orders/PayloadPedido.h"
#include "orders/TotalizaPedido.h"
#include "orders/TransmissoesPendentes.h"
#include "orders/VerificaPedido.h"
#include "server/ConexaoRest.h"
#include "server/DesfechoSemConexao.h"
#include "server/TSMClient.h"
#include "server/ValidaConexaoServidor.h"

#include <cmath>
#include <exception>
#include <fstream>

namespace sisrep {

namespace {

// Of the refusals made in VerificaTransmissao, only the cash-discount one carries a label; the
// other three labels name the outcomes shown by InterpretaTransmissao.
constexpr const char* kRotuloDescontoAVista = "Erro na validação do desconto a vista.";
constexpr const char* kRotuloSucesso = "Transmissão de pedido finalizada com sucesso.";
constexpr const char* kRotuloFalhaTransmitir = "Falha ao transmitir";
constexpr const char* kRotuloFalhaConectar = "Falha ao conectar no servidor";

// Sent with the connection log; when the file can't be opened, the line read stays empty before
// Apara.
std::string IdentidadeMaquina() {
    std::ifstream arquivo("/etc/machine-id");
    std::string linha;
    std::getline(arquivo, linha);
    return Apara(linha);
}

// The repricing parameters come from the worker's session copy, the user's state from the first
// TB_USUARIO row (left at its default when the table is empty) and the company's fiscal data.
ParametrosPrecificacao Precificacao(Conexao& local, const TSessaoSistema& sessao) {
    ParametrosPrecificacao p;
    p.DecimaisArred = sessao.DecimaisArred;
    p.DescontoPromocao = sessao.DescontoPromocao;
    p.ValidaEntrada = sessao.ValidaEntrada;
    p.DataAtualizacao = sessao.DataAtualizacao;
    Comando uf = local.Prepara("SELECT UF FROM TB_USUARIO LIMIT 1");
    if (uf.Proxima())
        p.UFUsuario = uf.TextoColuna(0);
    p.Empresa = LeDadosFiscaisEmpresa(local);
    return p;
}

// The distributor's number, stored as soon as the database allows: the connection waits for a lock
// held elsewhere up to `esperaMs`, and past that the number is kept in the program folder.
void GuardaNumero(Conexao& local, const TSessaoSistema& sessao, const TransmissaoPendente& transmissao,
                  int esperaMs, ResultadoTransmissao& r) {
    // Both paths put back Conexao::kEsperaOcupadoMs afterwards, so later statements on this
    // connection wait the usual time rather than esperaMs.
    sqlite3_busy_timeout(local.Handle(), esperaMs);
    try {
        GravaPedidoTransmitido(local, transmissao);
        sqlite3_busy_timeout(local.Handle(), Conexao::kEsperaOcupadoMs);
        return;
    } catch (const std::exception& erro) {
        sqlite3_busy_timeout(local.Handle(), Conexao::kEsperaOcupadoMs);
        // From here the number is not in the database: NumeroPendente makes InterpretaTransmissao
        // still report success, with a warning not to send again.
        r.NumeroPendente = true;
        r.MensagemErro = erro.what();
    }
    try {
        // If the pending file can't be written either, both error texts end up joined in
        // MensagemErro and NumeroPendente stays set.
        GuardaTransmissaoPendente(sessao.PastaSistema, transmissao);
    } catch (const std::exception& erro) {
        r.MensagemErro += std::string(" ") + erro.what();
    }
}

// The send itself; any error before the server's answer leaves the order open with what was
// committed before the call.
void Envia(Conexao& local, TSMClient& servidor, const TSessaoSistema& sessao, std::int64_t idPedido,
           const std::string& tipo, int esperaGravacaoMs, ResultadoTransmissao& r) {
    // Repriced and totalled once more with the catalogue just checked; kept even when the send fails.
    AtualizaItensPedido(local, idPedido, Precificacao(local, sessao));
    OpcoesTotalizacao opcoes;
    // GravaFrete false leaves the stored VALORFRETE untouched, and with UsaFrete false the freight
    // counted is 0.
    opcoes.GravaFrete = false;
    opcoes.UsaFrete = false;
    opcoes.DataAtualizacao = sessao.DataAtualizacao;
    {
        // The transaction is committed before the send, so the repriced totals stay even when a
        // later step throws; the payload is built next from the same database.
        Transacao transacao(local);
        TotalizaPedido(local, idPedido, opcoes);
        transacao.Confirma();
    }

    TFDJSONDataSets payload = MontaPayloadPedido(local, idPedido);
    // Value and customer are copied out of the header table here because the connection log needs
    // them after payload has been moved into RecebePedidoJSON.
    const Tabela& cabecalho = payload.TabelaNaPosicao(0);
    const double valor = cabecalho.RealPrimeiraLinha("VALOR");
    const std::string cliente = cabecalho.TextoPrimeiraLinha("CODIGOCLIENTE");

    const std::int64_t numero =
        servidor.RecebePedidoJSON(sessao.CodigoVendedor, sessao.Computador, tipo, std::move(payload));
    // TransmitiuPedido stays false, so InterpretaTransmissao reports a transmit failure with
    // MensagemErro, which is still empty at this point.
    if (numero <= 0)
        return; // the server took nothing: nothing is stored

    // The distributor has the order now: its number is kept whatever happens next, so that sending
    // again can never make a second order there.
    r.Numero = numero;
    r.TransmitiuPedido = true;
    // The entry carries today's date from DataHoje, which becomes DATA_ALTERACAO or the date in
    // the pending file's line.
    GuardaNumero(local, sessao, TransmissaoPendente{idPedido, numero, DataHoje()}, esperaGravacaoMs, r);

    try {
        // The log sends the order value, the customer code converted by TextoParaValor and the
        // machine identity; any exception it throws is swallowed below, so it never undoes a
        // numbered transmission.
        servidor.GravaDadosConexaoJSON(
            sessao.CodigoVendedor, valor, TextoParaValor(cliente), 1, kVersaoSistema, "Envio de Pedido",
            IdentidadeMaquina(), TextoSql(sessao.Computador), TextoSql(sessao.IpLocal),
            TextoSql(sessao.IpExterno), sessao.UsuarioSys, sessao.Dominio, sessao.TipoSistema.NomeCurto);
    } catch (const std::exception&) {
        // Only the connection record is missing; the order reached the distributor and is stored so.
    }
}

} // namespace

std::optional<RecusaTransmissao> VerificaTransmissao(Conexao& local, std::int64_t idPedido,
                                                     const std::string& pasta) {
    // Pending numbers are stored first: an order whose number gets written now turns "Transmitido"
    // and is then refused by VerificaPedido below instead of by the pending check.
    GravaTransmissoesPendentes(local, pasta);
    if (const auto pendente = TransmissaoPendenteDoPedido(pasta, idPedido))
        return RecusaTransmissao{{},
                                 "Pedido já recebido pelo distribuidor com o número " +
                                     std::to_string(pendente->Numero) + " em " + pendente->Data +
                                     "; a base de dados ainda não permitiu gravar esse número. Não é preciso "
                                     "transmiti-lo de novo."};
    const SituacaoPedido situacao = VerificaPedido(local, idPedido);
    if (!situacao.Aberto)
        return RecusaTransmissao{{}, situacao.Mensagem};
    // Reads the order's cash tier code, its value and that tier's minimum. With tier code 2, VALOR
    // 450 and a minimum of 500, the order is refused; tier code 0 skips the minimum check.
    Comando consulta = local.Prepara(
        "SELECT COALESCE(P.DESCONTO_AVISTA,0), COALESCE(P.VALOR,0), (SELECT COALESCE(D.VALOR,0) FROM "
        "TB_DESCONTO_AV D WHERE D.CODIGO = P.DESCONTO_AVISTA LIMIT 1) FROM TB_PEDIDO P WHERE (P.IDPEDIDO = "
        ":IDPEDIDO)");
    consulta.Inteiro(":IDPEDIDO", idPedido);
    // VerificaPedido has just found the row, so this is reached only if the row disappears between
    // the two reads.
    if (!consulta.Proxima())
        return RecusaTransmissao{{}, "Pedido não localizado."};
    const double valor = consulta.RealColuna(1);
    const double minimo = consulta.RealColuna(2);
    if (consulta.RealColuna(0) > 0 && minimo > valor)
        return RecusaTransmissao{kRotuloDescontoAVista,
                                 "Valor do pedido (R$ " + FormataBR(valor) + ") abaixo do valor mínimo (R$ " +
                                     FormataBR(minimo) + ") para o desconto a vista selecionado."};
    return std::nullopt;
}

DesfechoTransmissao InterpretaTransmissao(const ResultadoTransmissao& r) {
    DesfechoTransmissao d;
    // Success needs both flags; with NumeroPendente, the warning names the number and the database
    // error so that the user does not resend.
    if (r.ConectouServidor && r.TransmitiuPedido) {
        d.Sucesso = true;
        d.Rotulo = kRotuloSucesso;
        d.Mensagem = "Pedido transmitido com sucesso.";
        if (r.NumeroPendente)
            d.Mensagem += "\nO distribuidor recebeu o pedido com o número " + std::to_string(r.Numero) +
                          ", mas a base de dados está ocupada e o número ainda não foi gravado (" +
                          r.MensagemErro +
                          "). Ele será gravado assim que a base permitir; não transmita este pedido de novo.";
    } else if (r.ConectouServidor) {
        d.Erro = true;
        d.Rotulo = kRotuloFalhaTransmitir;
        d.Mensagem = "Erro ao transmitir o pedido: " + r.MensagemErro + ".";
    } else if (const DesfechoSemConexao s = InterpretaSemConexao(r.VersaoServidor); s.AtualizacaoDisponivel) {
        d.AtualizacaoDisponivel = true;
        d.Mensagem = s.Mensagem + "."; // the transmission's notice ends with a full stop
    } else {
        d.Erro = true;
        d.Rotulo = kRotuloFalhaConectar;
        d.Mensagem = s.Mensagem;
    }
    return d;
}

ResultadoTransmissao TransmitePedido(Conexao& local, ConexaoRest& rest, const DadosConexao& dados,
                                     TSessaoSistema& sessao, std::int64_t idPedido, const std::string& tipo,
                                     int esperaGravacaoMs) {
    ResultadoTransmissao r;
    FalhaValidacao falha = FalhaValidacao::Nenhuma;
    const bool conectou = ValidaConexaoServidor(local, dados, rest, sessao, nullptr, nullptr, &falha);
    r.VersaoServidor = sessao.VersaoAtual;
    // Only a connection failure leaves ServidorPreferido at 0.
    if (falha != FalhaValidacao::Conexao)
        r.ServidorPreferido = sessao.ServidorPreferido;
    if (!conectou)
        return r;
    r.ConectouServidor = true;

    TSMClient servidor(rest);
    try {
        // An empty DataAtualizacao counts as out of date without asking the server; an exception
        // from the check also stops here, with the update message followed by the error text.
        if (sessao.DataAtualizacao.empty() ||
            servidor.PrecisaAtualizar(TSMClient::Json{{"DATA", sessao.DataAtualizacao}})) {
            r.MensagemErro = kNecessarioAtualizacaoBase;
            return r;
        }
    } catch (const std::exception& erro) {
        r.MensagemErro = std::string(kNecessarioAtualizacaoBase) + erro.what();
        return r;
    }

    try {
        Envia(local, servidor, sessao, idPedido, tipo, esperaGravacaoMs, r);
    } catch (const std::exception& erro) {
        // Only an error before the server's answer reaches here: nothing was received.
        r.TransmitiuPedido = false;
        r.Numero = 0;
        r.MensagemErro = erro.what();
    }
    return r;
}

ResultadoTransmissao TransmitePedido(const ParametrosTransmissao& p) {
    try {
        Conexao local(p.caminhoBanco);
        ConexaoRest rest;
        // Each timeout overrides only when positive: with tempoConexaoMs 5000 and tempoLeituraMs 0
        // the call is DefineTempos(5000, ConexaoRest::kTempoLeituraMs), and with both at 0 the
        // connection keeps its defaults.
        if (p.tempoConexaoMs > 0 || p.tempoLeituraMs > 0)
            rest.DefineTempos(p.tempoConexaoMs > 0 ? p.tempoConexaoMs : ConexaoRest::kTempoConexaoMs,
                              p.tempoLeituraMs > 0 ? p.tempoLeituraMs : ConexaoRest::kTempoLeituraMs);
        // A mutable copy, since the other overload takes the session by non-const reference.
        TSessaoSistema sessao = p.sessao;
        return TransmitePedido(local, rest, p.dados, sessao, p.idPedido, p.tipo, p.esperaGravacaoMs);
    } catch (const std::exception& erro) {
        // The local database could not be opened: nothing was sent.
        ResultadoTransmissao r;
        // ConectouServidor is set so that InterpretaTransmissao shows the database error as a
        // transmit failure instead of taking the connection-failure branch.
        r.ConectouServidor = true;
        r.MensagemErro = erro.what();
        return r;
    }
}

} // namespace sisrep
