/*
 * Declares the client proxy for the server's TSM methods: one C++ member per server method, each
 * packing its arguments for the private helpers, which resolve the method and run it over a
 * borrowed ConexaoRest. Many list-returning operations also have an overload taking a
 * ReceptorLista, which is fed the list's tables while the answer arrives instead of getting the
 * list back whole. Operations returning bool, an integer or JSON read that value from the answer
 * and fall back to false, 0 or no value when its type differs. The proxy holds no state but the
 * connection reference.
 */
#pragma once

#include "server/MetodoServidor.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sisrep {

// Forward declarations are enough because the connection and the receptor appear here only as
// references.
class ConexaoRest;
class ReceptorLista;

/// @brief The proxy of the server class `TSM`: one operation per server method, with the method's
/// own parameters in their order; out-parameters are references.
///
/// A data-set list passed in is consumed by the call (pass it with std::move); a method whose
/// answer is JSON null returns no list (std::nullopt, see ListaRecebida). The last argument of
/// every operation is the request filter, which the program leaves empty. One proxy per thread,
/// over that thread's own connection.
class TSMClient {
public:
    using Lista = std::optional<TFDJSONDataSets>;
    using Json = nlohmann::ordered_json;

    // Stores only a reference, so the connection must outlive the proxy; nothing is sent until an
    // operation is called.
    explicit TSMClient(ConexaoRest& conexao) : m_conexao(conexao) {}

    // Mensagem is overwritten with the answer's first value, or emptied when that value is not
    // text.
    Lista AutenticaUsuarioJSON(const std::string& NomeUsuario, const std::string& SenhaUsuario,
                               const std::string& Tipo, const std::string& VendedorOuCliente,
                               std::string& Mensagem, std::string_view filtro = {});
    Lista LiberaUsuarioJSON(const std::string& Usuario, const std::string& Senha,
                            const std::string& VendedorOuCliente, std::string_view filtro = {});
    // InicioAtualizacao receives the answer's first value and the list is the second.
    Lista AtualizaProdutoJSON(const std::string& DataAtualizacao, double Codigo,
                              const std::string& VendedorOuCliente, int hora, int minuto, int segundo,
                              int milesimo, std::string& InicioAtualizacao, std::string_view filtro = {});
    Lista AtualizaClienteJSON(double Vendedor, const std::string& VendedorOuCliente,
                              std::string_view filtro = {});
    Lista AtualizaUltimasVendasJSON(double Vendedor, const std::string& VendedorOuCliente,
                                    std::string_view filtro = {});
    Lista AtualizaConcorrenteJSON(double Vendedor, const std::string& VendedorOuCliente,
                                  std::string_view filtro = {});
    Lista AtualizaItensConcorrenteJSON(double Vendedor, const std::string& Data, int hora, int minuto,
                                       int segundo, int milesimo, const std::string& VendedorOuCliente,
                                       std::string_view filtro = {});
    Lista AtualizaTransportadoraJSON(double Vendedor, const std::string& Tipo, std::string_view filtro = {});
    Lista AtualizaDocumentosJSON(double Vendedor, const std::string& VendedorOuCliente,
                                 std::string_view filtro = {});
    Lista AtualizaDescontoAvJSON(double Vendedor, std::string_view filtro = {});
    Lista AtualizaHistoricoPedidosJSON(double Vendedor, const std::string& Tipo,
                                       std::string_view filtro = {});
    Lista AtualizaVendasJSON(double Vendedor, const std::string& Tipo, std::string_view filtro = {});
    Lista AtualizaPrazoJSON(double Vendedor, std::string_view filtro = {});
    Lista AtualizaCodigoFatJSON(double Vendedor, std::string_view filtro = {});
    Lista AtualizaAvisosJSON(double Vendedor, std::string_view filtro = {});
    Lista AtualizaEmpresaJSON(double Codigo, const std::string& VendedorOuCliente,
                              std::string_view filtro = {});
    Lista AtualizaCodigoOriginalJSON(double Vendedor, std::string_view filtro = {});
    Lista AtualizaEstadoJSON(double Vendedor, const std::string& Tipo, std::string_view filtro = {});
    Lista AtualizaFornecedorJSON(double Vendedor, std::string_view filtro = {});
    // Returns nothing: the server's answer is dropped and only a thrown error signals failure.
    void GravaDadosConexaoJSON(double Vendedor, double ValorPedido, double Cliente, int Pedidos,
                               const std::string& Versao, const std::string& Obs, const std::string& Serial,
                               const std::string& Computador, const std::string& IpLocal,
                               const std::string& IpExterno, const std::string& UsuarioSys,
                               const std::string& Dominio, const std::string& Tipo,
                               std::string_view filtro = {});
    Lista ConsultaFatProJSON(double Cliente, const std::string& Produto, std::string_view filtro = {});
    // Gives false when the answer's last value is anything but a bool true.
    bool AtualizaAvisosProdutosJSON(double Vendedor, const std::string& Estacao, TFDJSONDataSets Avisos,
                                    std::string_view filtro = {});
    // Gives 0 when the last value is not an integer, a floating-point answer included.
    std::int64_t RecebePedidoJSON(double Vendedor, const std::string& Estacao, const std::string& Tipo,
                                  TFDJSONDataSets Pedido, std::string_view filtro = {});
    Lista AtualizaMarcasJSON(double Codigo, const std::string& VendedorOuCliente,
                             std::string_view filtro = {});
    Lista ConsultaPedidosJSON(double Codigo, const std::string& VendedorOuCliente,
                              std::string_view filtro = {});
    Lista AtualizaOfertasJSON(double Codigo, const std::string& VendedorOuCliente,
                              std::string_view filtro = {});
    Lista AtualizaImagensJSON(double Codigo, const std::string& VendedorOuCliente,
                              std::string_view filtro = {});
    // Condicao and Ordem are taken by value and moved on; pass them with std::move to avoid a
    // copy.
    Lista BuscaCadastroNovoJSON(double Codigo, Json Condicao, std::string_view filtro = {});
    Lista BuscaCadastroAgendaNovoJSON(double Codigo, Json Condicao, Json Ordem, std::string_view filtro = {});
    // The data-set list passed in is consumed, and the answer is again a list.
    Lista RecebeAgendaJSON(double Codigo, TFDJSONDataSets Agenda, std::string_view filtro = {});
    Lista RecebeComunicacaoJSON(double Codigo, TFDJSONDataSets Comunicacao, std::string_view filtro = {});
    Lista RetornaComunicacaoJSON(double Codigo, TFDJSONDataSets Comunicacao, std::string_view filtro = {});
    Lista DataViradaListaJSON(double Codigo, const std::string& VendedorOuCliente,
                              std::string_view filtro = {});
    Lista AtualizaPrecosPromocaoJSON(double Codigo, const std::string& VendedorOuCliente,
                                     std::string_view filtro = {});
    Lista AtualizaEstoqueJSON(double Codigo, const std::string& VendedorOuCliente,
                              std::string_view filtro = {});
    Lista AtualizaProtocolosJSON(double Codigo, const std::string& VendedorOuCliente,
                                 std::string_view filtro = {});
    Lista VendasProdutosJSON(Json Parametros, std::string_view filtro = {});
    Lista AtualizaTabConvClienteProdJSON(double IdCliente, const std::string& VendedorOuCliente,
                                         std::string_view filtro = {});
    bool IncluirouExcluirTabConvClienteProdJSON(double IdCliente, const std::string& VendedorOuCliente,
                                                const std::string& CodProd, const std::string& CodClinProd,
                                                const std::string& ComandoIE, std::string_view filtro = {});
    // false covers both a false answer and a non-bool one.
    bool PrecisaAtualizar(Json Parametros, std::string_view filtro = {});
    Lista EstruturaKits(Json Parametros, std::string_view filtro = {});
    Lista AtualizaFretes(Json Parametros, std::string_view filtro = {});
    // std::nullopt when the last value is not JSON.
    std::optional<Json> VerificaSistemaClienteJSON(Json Parametros, std::string_view filtro = {});
    Lista PedidosAbertoJSON(Json Parametros, TFDJSONDataSets Pedidos, std::string_view filtro = {});

    // The same operations, the list of the answer going to `receptor` while it arrives (on this
    // thread; ConexaoRest::Executa) instead of coming back whole.
    void AtualizaProdutoJSON(const std::string& DataAtualizacao, double Codigo,
                             const std::string& VendedorOuCliente, int hora, int minuto, int segundo,
                             int milesimo, std::string& InicioAtualizacao, ReceptorLista& receptor,
                             std::string_view filtro = {});
    // These differ from the list-returning operations only by the ReceptorLista& before filtro, so
    // passing a receptor is what selects the streaming overload.
    void AtualizaClienteJSON(double Vendedor, const std::string& VendedorOuCliente, ReceptorLista& receptor,
                             std::string_view filtro = {});
    void AtualizaUltimasVendasJSON(double Vendedor, const std::string& VendedorOuCliente,
                                   ReceptorLista& receptor, std::string_view filtro = {});
    void AtualizaConcorrenteJSON(double Vendedor, const std::string& VendedorOuCliente,
                                 ReceptorLista& receptor, std::string_view filtro = {});
    void AtualizaItensConcorrenteJSON(double Vendedor, const std::string& Data, int hora, int minuto,
                                      int segundo, int milesimo, const std::string& VendedorOuCliente,
                                      ReceptorLista& receptor, std::string_view filtro = {});
    void AtualizaTransportadoraJSON(double Vendedor, const std::string& Tipo, ReceptorLista& receptor,
                                    std::string_view filtro = {});
    void AtualizaDocumentosJSON(double Vendedor, const std::string& VendedorOuCliente,
                                ReceptorLista& receptor, std::string_view filtro = {});
    void AtualizaDescontoAvJSON(double Vendedor, ReceptorLista& receptor, std::string_view filtro = {});
    void AtualizaHistoricoPedidosJSON(double Vendedor, const std::string& Tipo, ReceptorLista& receptor,
                                      std::string_view filtro = {});
    void AtualizaVendasJSON(double Vendedor, const std::string& Tipo, ReceptorLista& receptor,
                            std::string_view filtro = {});
    void AtualizaPrazoJSON(double Vendedor, ReceptorLista& receptor, std::string_view filtro = {});
    void AtualizaCodigoFatJSON(double Vendedor, ReceptorLista& receptor, std::string_view filtro = {});
    void AtualizaAvisosJSON(double Vendedor, ReceptorLista& receptor, std::string_view filtro = {});
    void AtualizaEmpresaJSON(double Codigo, const std::string& VendedorOuCliente, ReceptorLista& receptor,
                             std::string_view filtro = {});
    void AtualizaCodigoOriginalJSON(double Vendedor, ReceptorLista& receptor, std::string_view filtro = {});
    void AtualizaEstadoJSON(double Vendedor, const std::string& Tipo, ReceptorLista& receptor,
                            std::string_view filtro = {});
    void AtualizaFornecedorJSON(double Vendedor, ReceptorLista& receptor, std::string_view filtro = {});
    void AtualizaMarcasJSON(double Codigo, const std::string& VendedorOuCliente, ReceptorLista& receptor,
                            std::string_view filtro = {});
    void AtualizaOfertasJSON(double Codigo, const std::string& VendedorOuCliente, ReceptorLista& receptor,
                             std::string_view filtro = {});
    void AtualizaPrecosPromocaoJSON(double Codigo, const std::string& VendedorOuCliente,
                                    ReceptorLista& receptor, std::string_view filtro = {});
    void AtualizaEstoqueJSON(double Codigo, const std::string& VendedorOuCliente, ReceptorLista& receptor,
                             std::string_view filtro = {});
    void AtualizaProtocolosJSON(double Codigo, const std::string& VendedorOuCliente, ReceptorLista& receptor,
                                std::string_view filtro = {});
    void AtualizaTabConvClienteProdJSON(double IdCliente, const std::string& VendedorOuCliente,
                                        ReceptorLista& receptor, std::string_view filtro = {});
    // EstruturaKits and AtualizaFretes stream too, with Parametros moved into the call.
    void EstruturaKits(Json Parametros, ReceptorLista& receptor, std::string_view filtro = {});
    void AtualizaFretes(Json Parametros, ReceptorLista& receptor, std::string_view filtro = {});

private:
    // Resolves the method by name and runs it; throws ErroSisrep on a name missing from the
    // catalogue.
    std::vector<ValorServidor> Chama(std::string_view metodo, std::vector<ValorServidor> entradas,
                                     std::string_view filtro);
    // Chama, then the list taken from the last returned value, or std::nullopt when that value is
    // not a list.
    Lista ChamaLista(std::string_view metodo, std::vector<ValorServidor> entradas, std::string_view filtro);
    // As Chama, but the answer's list goes to receptor as it arrives; the returned values still
    // carry any out-parameters.
    std::vector<ValorServidor> ChamaFluxo(std::string_view metodo, std::vector<ValorServidor> entradas,
                                          ReceptorLista& receptor, std::string_view filtro);

    // Borrowed, never owned; every call goes through it, so the proxy can only be used where this
    // connection can.
    ConexaoRest& m_conexao;
};

} // namespace sisrep
