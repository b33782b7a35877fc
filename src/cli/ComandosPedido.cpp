// The local orders from the command line: the list and the subcommands on one order.
#include "cli/ComandosPedido.h"
#include "cli/ComandosDocumentos.h"

#include "app/InicioSistema.h"
#include "app/InstanciaUnica.h"
#include "common/Erro.h"
#include "common/Formatacao.h"
#include "common/Sistema.h"
#include "database/Conexao.h"
#include "orders/ConsultaPedidos.h"
#include "orders/TransmissaoPedido.h"
#include "server/ConexaoRest.h"
#include "server/DadosConexao.h"

#include <fmt/format.h>

#include <cstdio>
#include <filesystem>
#include <string_view>

namespace sisrep::cli {

namespace {

// The database is DADOS.FRM in the program folder; its absence throws ErroSisrep.
std::string CaminhoBanco(const ContextoCli& contexto) {
    const std::string banco = contexto.pasta + "DADOS.FRM";
    if (!std::filesystem::exists(banco))
        throw ErroSisrep(fmt::format("Banco de dados não encontrado: {}", banco));
    return banco;
}

// The number must be the last word: argumentos.size() must be posicao + 1, so "transmitir 12 x"
// throws. Nine digits at most keeps std::stoll in range.
std::int64_t NumeroPedido(const std::vector<std::string>& argumentos, std::size_t posicao) {
    if (argumentos.size() != posicao + 1 || !SomenteDigitos(argumentos[posicao]) ||
        argumentos[posicao].empty() || argumentos[posicao].size() > 9)
        throw ErroUso("informe o número do pedido (somente dígitos).");
    return std::stoll(argumentos[posicao]);
}

void Erro(const std::string& texto) {
    std::fputs((texto + "\n").c_str(), stderr);
}

// The same transmission as the window's. The program's own lock is taken, so the command never runs
// beside the program (which may hold the order open for editing) nor beside another transmission.
int Transmitir(const ContextoCli& contexto) {
    // Usage and a missing database are reported before the lock is tried.
    const std::int64_t id = NumeroPedido(contexto.argumentos, 1);
    const std::string banco = CaminhoBanco(contexto);
    // The lock object lives until the function returns, covering the whole transmission.
    InstanciaUnica trava(contexto.pasta, "sisrep");
    if (!trava.Obtida()) {
        Erro("O sistema está aberto nesta pasta: feche-o antes de transmitir pelo sisrep-cli.");
        return 1;
    }
    Conexao local(banco);
    // The session carries the machine's name, user, domain and local IP, and the stored user,
    // which is required here.
    TSessaoSistema sessao;
    DefinePastas(sessao, contexto.pasta);
    sessao.Computador = NomeComputador();
    sessao.UsuarioSys = UsuarioWindows();
    sessao.Dominio = DominioUsuario();
    sessao.IpLocal = IpLocalMaquina();
    const auto usuario = LeUsuario(local);
    if (!usuario)
        throw ErroSisrep("Usuário não localizado.");
    AplicaUsuario(sessao, *usuario);
    CarregaEmpresa(local, sessao);

    if (!ConectadoInternet()) {
        Erro(kInternetParaTransmissao);
        return 1;
    }
    // A refusal is returned before anything is sent; its label, when present, is printed before
    // the message.
    if (const auto recusa = VerificaTransmissao(local, id, sessao.PastaSistema)) {
        if (!recusa->Rotulo.empty())
            Erro(recusa->Rotulo);
        Erro(recusa->Mensagem);
        return 1;
    }
    // The outcome is read through InterpretaTransmissao, which gives the label and message for
    // failure and also the notice for a pending number.
    ConexaoRest rest;
    const auto resultado = TransmitePedido(local, rest, LeDadosConexao(contexto.pasta), sessao, id);
    const auto desfecho = InterpretaTransmissao(resultado);
    if (!desfecho.Sucesso) {
        if (!desfecho.Rotulo.empty())
            Erro(desfecho.Rotulo);
        Erro(desfecho.Mensagem);
        return 1;
    }
    // The number reached the distributor but waits to be stored: said on stderr, still a success.
    if (resultado.NumeroPendente)
        Erro(desfecho.Mensagem);
    std::fputs(fmt::format("{}\n", resultado.Numero).c_str(), stdout);
    return 0;
}

// Pairs a subcommand name with its handler. Each handler gets the whole context, so argumentos[0]
// is its own name and the order number is at position 1.
struct Subcomando {
    std::string_view nome;
    int (*executa)(const ContextoCli&);
};

// One line per subcommand of "pedido".
constexpr Subcomando kSubcomandos[] = {
    {"transmitir", Transmitir},
    {"pdf", PedidoPdf},
    {"email", PedidoEmail},
};

} // namespace

// Linear search in table order; the first exact, case-sensitive match runs.
int ComandoPedido(const ContextoCli& contexto) {
    if (contexto.argumentos.empty())
        throw ErroUso("informe o subcomando.");
    for (const auto& sub : kSubcomandos)
        if (sub.nome == contexto.argumentos[0])
            return sub.executa(contexto);
    throw ErroUso(fmt::format("subcomando desconhecido: {}.", contexto.argumentos[0]));
}

int ComandoPedidos(const ContextoCli& contexto) {
    FiltroPedidos filtro;
    const auto& argumentos = contexto.argumentos;
    // "--status" is the only option and needs a following value. When repeated, each value is
    // checked and the last one wins.
    for (std::size_t i = 0; i < argumentos.size(); ++i) {
        if (argumentos[i] != "--status" || i + 1 >= argumentos.size())
            throw ErroUso(fmt::format("opção desconhecida: {}.", argumentos[i]));
        filtro.Status = argumentos[++i];
        // Case-sensitive: "aberto" is rejected.
        if (filtro.Status != "Aberto" && filtro.Status != "Transmitido" && filtro.Status != "Cancelado")
            throw ErroUso("--status aceita Aberto, Transmitido ou Cancelado.");
    }
    Conexao local(CaminhoBanco(contexto));
    const auto pedidos = ConsultaPedidos(local, filtro);
    std::fputs("Pedido\tData\tStatus\tCliente\tValor\tNúmero Interno\n", stdout);
    // One tab-separated row per order, with the id padded to six digits (42 prints as "000042")
    // and the internal number blank when it is zero or less.
    for (const auto& p : pedidos)
        std::fputs(fmt::format("{:06}\t{}\t{}\t{}\t{}\t{}\n", p.IDPEDIDO, p.DATAPEDIDO, p.STATUS_PEDIDO,
                               p.Cliente, FormataBR(p.VALOR),
                               p.NUMERO > 0 ? std::to_string(p.NUMERO) : std::string())
                       .c_str(),
                   stdout);
    // The total line is printed only when there is at least one row.
    if (!pedidos.empty())
        std::fputs((LinhaTotalPedidos(pedidos) + "\n").c_str(), stdout);
    return 0;
}

} // namespace sisrep::cli
