/*
 * Implements each TSM proxy operation by packing its arguments into a vector of ValorServidor, in
 * the server method's own order, and dispatching the call through the shared connection, which
 * hands back the answer as a vector of values. Private Chama resolves the name with
 * ProcuraMetodoTSM and runs it on the connection. ChamaLista builds on Chama for answers whose
 * last value is a data-set list, while ChamaFluxo repeats the lookup but hands a ReceptorLista to
 * the connection. Small unnamed-namespace converters pull one typed value out of the answer and
 * fall back to an empty value instead of throwing when its type differs. Out-parameters are read
 * by index from the front of the answer.
 */
#include "server/TSMClient.h"

#include "common/Erro.h"
#include "server/CatalogoTSM.h"
#include "server/ConexaoRest.h"

#include <fmt/format.h>

namespace sisrep {

namespace {

using V = std::vector<ValorServidor>;

// Moves the list out, leaving the answer's value holding a moved-from list, so read each value
// with this once; any other alternative, as when the server answered null, yields std::nullopt.
TSMClient::Lista ComoLista(ValorServidor& valor) {
    if (auto* lista = std::get_if<TFDJSONDataSets>(&valor))
        return std::move(*lista);
    return std::nullopt;
}

// Copies the text; a value of any other type gives an empty string, so a missing text answer and
// an empty one look the same to the caller.
std::string ComoTexto(const ValorServidor& valor) {
    if (const auto* texto = std::get_if<std::string>(&valor))
        return *texto;
    return {};
}

// True only when the value holds a bool that is true; a value of any other type reads as false
// rather than failing.
bool ComoLogico(const ValorServidor& valor) {
    const auto* logico = std::get_if<bool>(&valor);
    return logico && *logico;
}

// The integer alternative, or 0 for any other type; a double is not converted, so an answer
// carried as the double 5.0 gives 0.
std::int64_t ComoInteiro(const ValorServidor& valor) {
    if (const auto* inteiro = std::get_if<std::int64_t>(&valor))
        return *inteiro;
    return 0;
}

} // namespace

// Runs one server method by name. A name missing from the TSM catalogue fails with ErroSisrep
// before the connection is used, so a typo in one of the literals below surfaces as, for example,
// "Invalid server method name: AtualizaPrazoJSONx". Errors raised by Executa are not caught here
// and reach the caller unchanged.
std::vector<ValorServidor> TSMClient::Chama(std::string_view metodo, std::vector<ValorServidor> entradas,
                                            std::string_view filtro) {
    const auto* descricao = ProcuraMetodoTSM(metodo);
    if (!descricao)
        throw ErroSisrep(fmt::format("Invalid server method name: {}", metodo));
    return m_conexao.Executa(*descricao, entradas, filtro);
}

// For methods whose list is the last value of the answer: the list is taken from the back of the
// returned vector, or std::nullopt when that value is not a list.
TSMClient::Lista TSMClient::ChamaLista(std::string_view metodo, std::vector<ValorServidor> entradas,
                                       std::string_view filtro) {
    auto valores = Chama(metodo, std::move(entradas), filtro);
    return ComoLista(valores.back());
}

// Same lookup and same failure on an unknown name as Chama; the only difference is the receptor
// pointer given to Executa, which gets the answer's tables as they arrive. The returned vector
// still carries out-parameters, as the streaming AtualizaProdutoJSON reads one at index 0.
std::vector<ValorServidor> TSMClient::ChamaFluxo(std::string_view metodo, std::vector<ValorServidor> entradas,
                                                 ReceptorLista& receptor, std::string_view filtro) {
    const auto* descricao = ProcuraMetodoTSM(metodo);
    if (!descricao)
        throw ErroSisrep(fmt::format("Invalid server method name: {}", metodo));
    return m_conexao.Executa(*descricao, entradas, filtro, &receptor);
}

TSMClient::Lista TSMClient::AutenticaUsuarioJSON(const std::string& NomeUsuario,
                                                 const std::string& SenhaUsuario, const std::string& Tipo,
                                                 const std::string& VendedorOuCliente, std::string& Mensagem,
                                                 std::string_view filtro) {
    // Four inputs in the server's order; the answer holds the Mensagem out-parameter at index 0
    // and the list at index 1.
    auto valores =
        Chama("AutenticaUsuarioJSON", V{NomeUsuario, SenhaUsuario, Tipo, VendedorOuCliente}, filtro);
    // Assigned only after Chama returns, so a thrown error leaves the caller's Mensagem untouched;
    // a non-text first value empties it.
    Mensagem = ComoTexto(valores[0]);
    return ComoLista(valores[1]);
}

TSMClient::Lista TSMClient::LiberaUsuarioJSON(const std::string& Usuario, const std::string& Senha,
                                              const std::string& VendedorOuCliente, std::string_view filtro) {
    return ChamaLista("LiberaUsuarioJSON", V{Usuario, Senha, VendedorOuCliente}, filtro);
}

TSMClient::Lista TSMClient::AtualizaProdutoJSON(const std::string& DataAtualizacao, double Codigo,
                                                const std::string& VendedorOuCliente, int hora, int minuto,
                                                int segundo, int milesimo, std::string& InicioAtualizacao,
                                                std::string_view filtro) {
    // The time parts are widened with braces to std::int64_t so each lands in the integer
    // alternative of ValorServidor, while Codigo stays a double.
    auto valores = Chama("AtualizaProdutoJSON",
                         V{DataAtualizacao, Codigo, VendedorOuCliente, std::int64_t{hora},
                           std::int64_t{minuto}, std::int64_t{segundo}, std::int64_t{milesimo}},
                         filtro);
    // Same layout as AutenticaUsuarioJSON: the out-parameter at index 0, the product list at index
    // 1.
    InicioAtualizacao = ComoTexto(valores[0]);
    return ComoLista(valores[1]);
}

TSMClient::Lista TSMClient::AtualizaClienteJSON(double Vendedor, const std::string& VendedorOuCliente,
                                                std::string_view filtro) {
    // Like most operations below, this only packs arguments and defers to ChamaLista; a null
    // answer reaches the caller as std::nullopt, which ListaRecebida then turns into an error.
    return ChamaLista("AtualizaClienteJSON", V{Vendedor, VendedorOuCliente}, filtro);
}

TSMClient::Lista TSMClient::AtualizaUltimasVendasJSON(double Vendedor, const std::string& VendedorOuCliente,
                                                      std::string_view filtro) {
    return ChamaLista("AtualizaUltimasVendasJSON", V{Vendedor, VendedorOuCliente}, filtro);
}

TSMClient::Lista TSMClient::AtualizaConcorrenteJSON(double Vendedor, const std::string& VendedorOuCliente,
                                                    std::string_view filtro) {
    return ChamaLista("AtualizaConcorrenteJSON", V{Vendedor, VendedorOuCliente}, filtro);
}

TSMClient::Lista TSMClient::AtualizaItensConcorrenteJSON(double Vendedor, const std::string& Data, int hora,
                                                         int minuto, int segundo, int milesimo,
                                                         const std::string& VendedorOuCliente,
                                                         std::string_view filtro) {
    // The same widening of the time parts as AtualizaProdutoJSON, but here Data and the time parts
    // come before VendedorOuCliente, matching this method's own order.
    return ChamaLista("AtualizaItensConcorrenteJSON",
                      V{Vendedor, Data, std::int64_t{hora}, std::int64_t{minuto}, std::int64_t{segundo},
                        std::int64_t{milesimo}, VendedorOuCliente},
                      filtro);
}

TSMClient::Lista TSMClient::AtualizaTransportadoraJSON(double Vendedor, const std::string& Tipo,
                                                       std::string_view filtro) {
    return ChamaLista("AtualizaTransportadoraJSON", V{Vendedor, Tipo}, filtro);
}

TSMClient::Lista TSMClient::AtualizaDocumentosJSON(double Vendedor, const std::string& VendedorOuCliente,
                                                   std::string_view filtro) {
    return ChamaLista("AtualizaDocumentosJSON", V{Vendedor, VendedorOuCliente}, filtro);
}

TSMClient::Lista TSMClient::AtualizaDescontoAvJSON(double Vendedor, std::string_view filtro) {
    return ChamaLista("AtualizaDescontoAvJSON", V{Vendedor}, filtro);
}

TSMClient::Lista TSMClient::AtualizaHistoricoPedidosJSON(double Vendedor, const std::string& Tipo,
                                                         std::string_view filtro) {
    return ChamaLista("AtualizaHistoricoPedidosJSON", V{Vendedor, Tipo}, filtro);
}

TSMClient::Lista TSMClient::AtualizaVendasJSON(double Vendedor, const std::string& Tipo,
                                               std::string_view filtro) {
    return ChamaLista("AtualizaVendasJSON", V{Vendedor, Tipo}, filtro);
}

TSMClient::Lista TSMClient::AtualizaPrazoJSON(double Vendedor, std::string_view filtro) {
    return ChamaLista("AtualizaPrazoJSON", V{Vendedor}, filtro);
}

TSMClient::Lista TSMClient::AtualizaCodigoFatJSON(double Vendedor, std::string_view filtro) {
    return ChamaLista("AtualizaCodigoFatJSON", V{Vendedor}, filtro);
}

TSMClient::Lista TSMClient::AtualizaAvisosJSON(double Vendedor, std::string_view filtro) {
    return ChamaLista("AtualizaAvisosJSON", V{Vendedor}, filtro);
}

// Codigo takes the place Vendedor has elsewhere; only the position of a value in V reaches the
// server, not the C++ parameter name.
TSMClient::Lista TSMClient::AtualizaEmpresaJSON(double Codigo, const std::string& VendedorOuCliente,
                                                std::string_view filtro) {
    return ChamaLista("AtualizaEmpresaJSON", V{Codigo, VendedorOuCliente}, filtro);
}

TSMClient::Lista TSMClient::AtualizaCodigoOriginalJSON(double Vendedor, std::string_view filtro) {
    return ChamaLista("AtualizaCodigoOriginalJSON", V{Vendedor}, filtro);
}

TSMClient::Lista TSMClient::AtualizaEstadoJSON(double Vendedor, const std::string& Tipo,
                                               std::string_view filtro) {
    return ChamaLista("AtualizaEstadoJSON", V{Vendedor, Tipo}, filtro);
}

TSMClient::Lista TSMClient::AtualizaFornecedorJSON(double Vendedor, std::string_view filtro) {
    return ChamaLista("AtualizaFornecedorJSON", V{Vendedor}, filtro);
}

void TSMClient::GravaDadosConexaoJSON(double Vendedor, double ValorPedido, double Cliente, int Pedidos,
                                      const std::string& Versao, const std::string& Obs,
                                      const std::string& Serial, const std::string& Computador,
                                      const std::string& IpLocal, const std::string& IpExterno,
                                      const std::string& UsuarioSys, const std::string& Dominio,
                                      const std::string& Tipo, std::string_view filtro) {
    // The answer is discarded: success means only that Chama returned without throwing. Pedidos is
    // the only int argument and is widened like the time parts.
    Chama("GravaDadosConexaoJSON",
          V{Vendedor, ValorPedido, Cliente, std::int64_t{Pedidos}, Versao, Obs, Serial, Computador, IpLocal,
            IpExterno, UsuarioSys, Dominio, Tipo},
          filtro);
}

TSMClient::Lista TSMClient::ConsultaFatProJSON(double Cliente, const std::string& Produto,
                                               std::string_view filtro) {
    return ChamaLista("ConsultaFatProJSON", V{Cliente, Produto}, filtro);
}

bool TSMClient::AtualizaAvisosProdutosJSON(double Vendedor, const std::string& Estacao,
                                           TFDJSONDataSets Avisos, std::string_view filtro) {
    // Avisos is moved into the argument vector, so the by-value parameter is consumed by the call;
    // the result is the last value read as bool, false for any non-bool answer.
    return ComoLogico(
        Chama("AtualizaAvisosProdutosJSON", V{Vendedor, Estacao, std::move(Avisos)}, filtro).back());
}

std::int64_t TSMClient::RecebePedidoJSON(double Vendedor, const std::string& Estacao, const std::string& Tipo,
                                         TFDJSONDataSets Pedido, std::string_view filtro) {
    // The last value read as an integer; 0 comes back both for a real 0 and for an answer of
    // another type, so the two cannot be told apart here.
    return ComoInteiro(
        Chama("RecebePedidoJSON", V{Vendedor, Estacao, Tipo, std::move(Pedido)}, filtro).back());
}

TSMClient::Lista TSMClient::AtualizaMarcasJSON(double Codigo, const std::string& VendedorOuCliente,
                                               std::string_view filtro) {
    return ChamaLista("AtualizaMarcasJSON", V{Codigo, VendedorOuCliente}, filtro);
}

TSMClient::Lista TSMClient::ConsultaPedidosJSON(double Codigo, const std::string& VendedorOuCliente,
                                                std::string_view filtro) {
    return ChamaLista("ConsultaPedidosJSON", V{Codigo, VendedorOuCliente}, filtro);
}

TSMClient::Lista TSMClient::AtualizaOfertasJSON(double Codigo, const std::string& VendedorOuCliente,
                                                std::string_view filtro) {
    return ChamaLista("AtualizaOfertasJSON", V{Codigo, VendedorOuCliente}, filtro);
}

TSMClient::Lista TSMClient::AtualizaImagensJSON(double Codigo, const std::string& VendedorOuCliente,
                                                std::string_view filtro) {
    return ChamaLista("AtualizaImagensJSON", V{Codigo, VendedorOuCliente}, filtro);
}

TSMClient::Lista TSMClient::BuscaCadastroNovoJSON(double Codigo, Json Condicao, std::string_view filtro) {
    // Condicao is taken by value and moved into the argument vector, so the caller keeps its own
    // JSON unless it passed it with std::move.
    return ChamaLista("BuscaCadastroNovoJSON", V{Codigo, std::move(Condicao)}, filtro);
}

TSMClient::Lista TSMClient::BuscaCadastroAgendaNovoJSON(double Codigo, Json Condicao, Json Ordem,
                                                        std::string_view filtro) {
    return ChamaLista("BuscaCadastroAgendaNovoJSON", V{Codigo, std::move(Condicao), std::move(Ordem)},
                      filtro);
}

TSMClient::Lista TSMClient::RecebeAgendaJSON(double Codigo, TFDJSONDataSets Agenda, std::string_view filtro) {
    // A list travels both ways: Agenda is consumed as an input and the answer's list is read from
    // the back.
    return ChamaLista("RecebeAgendaJSON", V{Codigo, std::move(Agenda)}, filtro);
}

TSMClient::Lista TSMClient::RecebeComunicacaoJSON(double Codigo, TFDJSONDataSets Comunicacao,
                                                  std::string_view filtro) {
    return ChamaLista("RecebeComunicacaoJSON", V{Codigo, std::move(Comunicacao)}, filtro);
}

TSMClient::Lista TSMClient::RetornaComunicacaoJSON(double Codigo, TFDJSONDataSets Comunicacao,
                                                   std::string_view filtro) {
    return ChamaLista("RetornaComunicacaoJSON", V{Codigo, std::move(Comunicacao)}, filtro);
}

TSMClient::Lista TSMClient::DataViradaListaJSON(double Codigo, const std::string& VendedorOuCliente,
                                                std::string_view filtro) {
    return ChamaLista("DataViradaListaJSON", V{Codigo, VendedorOuCliente}, filtro);
}

TSMClient::Lista TSMClient::AtualizaPrecosPromocaoJSON(double Codigo, const std::string& VendedorOuCliente,
                                                       std::string_view filtro) {
    return ChamaLista("AtualizaPrecosPromocaoJSON", V{Codigo, VendedorOuCliente}, filtro);
}

TSMClient::Lista TSMClient::AtualizaEstoqueJSON(double Codigo, const std::string& VendedorOuCliente,
                                                std::string_view filtro) {
    return ChamaLista("AtualizaEstoqueJSON", V{Codigo, VendedorOuCliente}, filtro);
}

TSMClient::Lista TSMClient::AtualizaProtocolosJSON(double Codigo, const std::string& VendedorOuCliente,
                                                   std::string_view filtro) {
    return ChamaLista("AtualizaProtocolosJSON", V{Codigo, VendedorOuCliente}, filtro);
}

TSMClient::Lista TSMClient::VendasProdutosJSON(Json Parametros, std::string_view filtro) {
    return ChamaLista("VendasProdutosJSON", V{std::move(Parametros)}, filtro);
}

TSMClient::Lista TSMClient::AtualizaTabConvClienteProdJSON(double IdCliente,
                                                           const std::string& VendedorOuCliente,
                                                           std::string_view filtro) {
    return ChamaLista("AtualizaTabConvClienteProdJSON", V{IdCliente, VendedorOuCliente}, filtro);
}

bool TSMClient::IncluirouExcluirTabConvClienteProdJSON(double IdCliente, const std::string& VendedorOuCliente,
                                                       const std::string& CodProd,
                                                       const std::string& CodClinProd,
                                                       const std::string& ComandoIE,
                                                       std::string_view filtro) {
    // Reads the last value as bool, so an answer that is not a bool true gives false.
    return ComoLogico(Chama("IncluirouExcluirTabConvClienteProdJSON",
                            V{IdCliente, VendedorOuCliente, CodProd, CodClinProd, ComandoIE}, filtro)
                          .back());
}

bool TSMClient::PrecisaAtualizar(Json Parametros, std::string_view filtro) {
    // A false result covers both a false answer and a non-bool one.
    return ComoLogico(Chama("PrecisaAtualizar", V{std::move(Parametros)}, filtro).back());
}

TSMClient::Lista TSMClient::EstruturaKits(Json Parametros, std::string_view filtro) {
    return ChamaLista("EstruturaKits", V{std::move(Parametros)}, filtro);
}

TSMClient::Lista TSMClient::AtualizaFretes(Json Parametros, std::string_view filtro) {
    return ChamaLista("AtualizaFretes", V{std::move(Parametros)}, filtro);
}

std::optional<TSMClient::Json> TSMClient::VerificaSistemaClienteJSON(Json Parametros,
                                                                     std::string_view filtro) {
    // The last value is moved out when it holds JSON; any other alternative, a list for example,
    // gives std::nullopt.
    auto valores = Chama("VerificaSistemaClienteJSON", V{std::move(Parametros)}, filtro);
    if (auto* json = std::get_if<Json>(&valores.back()))
        return std::move(*json);
    return std::nullopt;
}

TSMClient::Lista TSMClient::PedidosAbertoJSON(Json Parametros, TFDJSONDataSets Pedidos,
                                              std::string_view filtro) {
    // Both inputs are consumed, the JSON parameters preceding the list in this method's order.
    return ChamaLista("PedidosAbertoJSON", V{std::move(Parametros), std::move(Pedidos)}, filtro);
}

// Streaming overload: the values ChamaFluxo returns are ignored, so the caller learns the answer
// only through the receptor's callbacks.
void TSMClient::AtualizaClienteJSON(double Vendedor, const std::string& VendedorOuCliente,
                                    ReceptorLista& receptor, std::string_view filtro) {
    ChamaFluxo("AtualizaClienteJSON", V{Vendedor, VendedorOuCliente}, receptor, filtro);
}

void TSMClient::AtualizaUltimasVendasJSON(double Vendedor, const std::string& VendedorOuCliente,
                                          ReceptorLista& receptor, std::string_view filtro) {
    ChamaFluxo("AtualizaUltimasVendasJSON", V{Vendedor, VendedorOuCliente}, receptor, filtro);
}

void TSMClient::AtualizaConcorrenteJSON(double Vendedor, const std::string& VendedorOuCliente,
                                        ReceptorLista& receptor, std::string_view filtro) {
    ChamaFluxo("AtualizaConcorrenteJSON", V{Vendedor, VendedorOuCliente}, receptor, filtro);
}

void TSMClient::AtualizaItensConcorrenteJSON(double Vendedor, const std::string& Data, int hora, int minuto,
                                             int segundo, int milesimo, const std::string& VendedorOuCliente,
                                             ReceptorLista& receptor, std::string_view filtro) {
    // The same widening and argument order as the list-returning AtualizaItensConcorrenteJSON.
    ChamaFluxo("AtualizaItensConcorrenteJSON",
               V{Vendedor, Data, std::int64_t{hora}, std::int64_t{minuto}, std::int64_t{segundo},
                 std::int64_t{milesimo}, VendedorOuCliente},
               receptor, filtro);
}

void TSMClient::AtualizaTransportadoraJSON(double Vendedor, const std::string& Tipo, ReceptorLista& receptor,
                                           std::string_view filtro) {
    ChamaFluxo("AtualizaTransportadoraJSON", V{Vendedor, Tipo}, receptor, filtro);
}

void TSMClient::AtualizaDocumentosJSON(double Vendedor, const std::string& VendedorOuCliente,
                                       ReceptorLista& receptor, std::string_view filtro) {
    ChamaFluxo("AtualizaDocumentosJSON", V{Vendedor, VendedorOuCliente}, receptor, filtro);
}

void TSMClient::AtualizaDescontoAvJSON(double Vendedor, ReceptorLista& receptor, std::string_view filtro) {
    ChamaFluxo("AtualizaDescontoAvJSON", V{Vendedor}, receptor, filtro);
}

void TSMClient::AtualizaHistoricoPedidosJSON(double Vendedor, const std::string& Tipo,
                                             ReceptorLista& receptor, std::string_view filtro) {
    ChamaFluxo("AtualizaHistoricoPedidosJSON", V{Vendedor, Tipo}, receptor, filtro);
}

void TSMClient::AtualizaVendasJSON(double Vendedor, const std::string& Tipo, ReceptorLista& receptor,
                                   std::string_view filtro) {
    ChamaFluxo("AtualizaVendasJSON", V{Vendedor, Tipo}, receptor, filtro);
}

void TSMClient::AtualizaPrazoJSON(double Vendedor, ReceptorLista& receptor, std::string_view filtro) {
    ChamaFluxo("AtualizaPrazoJSON", V{Vendedor}, receptor, filtro);
}

void TSMClient::AtualizaCodigoFatJSON(double Vendedor, ReceptorLista& receptor, std::string_view filtro) {
    ChamaFluxo("AtualizaCodigoFatJSON", V{Vendedor}, receptor, filtro);
}

void TSMClient::AtualizaAvisosJSON(double Vendedor, ReceptorLista& receptor, std::string_view filtro) {
    ChamaFluxo("AtualizaAvisosJSON", V{Vendedor}, receptor, filtro);
}

void TSMClient::AtualizaEmpresaJSON(double Codigo, const std::string& VendedorOuCliente,
                                    ReceptorLista& receptor, std::string_view filtro) {
    ChamaFluxo("AtualizaEmpresaJSON", V{Codigo, VendedorOuCliente}, receptor, filtro);
}

void TSMClient::AtualizaCodigoOriginalJSON(double Vendedor, ReceptorLista& receptor,
                                           std::string_view filtro) {
    ChamaFluxo("AtualizaCodigoOriginalJSON", V{Vendedor}, receptor, filtro);
}

void TSMClient::AtualizaEstadoJSON(double Vendedor, const std::string& Tipo, ReceptorLista& receptor,
                                   std::string_view filtro) {
    ChamaFluxo("AtualizaEstadoJSON", V{Vendedor, Tipo}, receptor, filtro);
}

void TSMClient::AtualizaFornecedorJSON(double Vendedor, ReceptorLista& receptor, std::string_view filtro) {
    ChamaFluxo("AtualizaFornecedorJSON", V{Vendedor}, receptor, filtro);
}

void TSMClient::AtualizaMarcasJSON(double Codigo, const std::string& VendedorOuCliente,
                                   ReceptorLista& receptor, std::string_view filtro) {
    ChamaFluxo("AtualizaMarcasJSON", V{Codigo, VendedorOuCliente}, receptor, filtro);
}

void TSMClient::AtualizaOfertasJSON(double Codigo, const std::string& VendedorOuCliente,
                                    ReceptorLista& receptor, std::string_view filtro) {
    ChamaFluxo("AtualizaOfertasJSON", V{Codigo, VendedorOuCliente}, receptor, filtro);
}

void TSMClient::AtualizaPrecosPromocaoJSON(double Codigo, const std::string& VendedorOuCliente,
                                           ReceptorLista& receptor, std::string_view filtro) {
    ChamaFluxo("AtualizaPrecosPromocaoJSON", V{Codigo, VendedorOuCliente}, receptor, filtro);
}

void TSMClient::AtualizaEstoqueJSON(double Codigo, const std::string& VendedorOuCliente,
                                    ReceptorLista& receptor, std::string_view filtro) {
    ChamaFluxo("AtualizaEstoqueJSON", V{Codigo, VendedorOuCliente}, receptor, filtro);
}

void TSMClient::AtualizaProtocolosJSON(double Codigo, const std::string& VendedorOuCliente,
                                       ReceptorLista& receptor, std::string_view filtro) {
    ChamaFluxo("AtualizaProtocolosJSON", V{Codigo, VendedorOuCliente}, receptor, filtro);
}

void TSMClient::AtualizaTabConvClienteProdJSON(double IdCliente, const std::string& VendedorOuCliente,
                                               ReceptorLista& receptor, std::string_view filtro) {
    ChamaFluxo("AtualizaTabConvClienteProdJSON", V{IdCliente, VendedorOuCliente}, receptor, filtro);
}

// EstruturaKits and AtualizaFretes stream as well, moving their JSON parameters into the argument
// vector.
void TSMClient::EstruturaKits(Json Parametros, ReceptorLista& receptor, std::string_view filtro) {
    ChamaFluxo("EstruturaKits", V{std::move(Parametros)}, receptor, filtro);
}

void TSMClient::AtualizaFretes(Json Parametros, ReceptorLista& receptor, std::string_view filtro) {
    ChamaFluxo("AtualizaFretes", V{std::move(Parametros)}, receptor, filtro);
}

void TSMClient::AtualizaProdutoJSON(const std::string& DataAtualizacao, double Codigo,
                                    const std::string& VendedorOuCliente, int hora, int minuto, int segundo,
                                    int milesimo, std::string& InicioAtualizacao, ReceptorLista& receptor,
                                    std::string_view filtro) {
    // Unlike the other streaming overloads the returned values are kept: the list goes to the
    // receptor, while index 0 still carries InicioAtualizacao.
    const auto valores = ChamaFluxo("AtualizaProdutoJSON",
                                    V{DataAtualizacao, Codigo, VendedorOuCliente, std::int64_t{hora},
                                      std::int64_t{minuto}, std::int64_t{segundo}, std::int64_t{milesimo}},
                                    receptor, filtro);
    // Assigned only after ChamaFluxo has returned, so receptor callbacks, which run during the
    // call, still see the caller's old value.
    InicioAtualizacao = ComoTexto(valores[0]);
}

} // namespace sisrep
