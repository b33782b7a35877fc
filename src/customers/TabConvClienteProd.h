#pragma once

#include "common/SessaoSistema.h"
#include "database/Conexao.h"
#include "server/ConexaoRest.h"
#include "server/DadosConexao.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sisrep {

/// @brief One pair of a customer's conversion list (`qrTabConvClienteProd`).
struct ConversaoProduto {
    std::int64_t ID = 0;
    std::int64_t IDCLIENTE = 0;
    std::string CODPRODCLIN;
    std::string DESCRICAO_RESUMIDA;
    std::string CODPROD;
};

/// @brief A product found to convert (`qrTabConvClienteIncProd`), with the customer's code of it
/// when there is one.
struct ProdutoConversao {
    std::int64_t IDPRODUTO = 0;
    std::string CODIGO;
    std::string DESCRICAO_RESUMIDA;
    std::string CODPRODCLIN;
};

/// The customer whose codes are kept: `iCliente` when above 0, else the representative's code.
std::int64_t IdClienteConversao(std::int64_t iCliente, double codigoVendedor);

/// The customer's name (`TB_CLIENTE.RAZAO`) by its code; nothing when there is no such customer.
std::optional<std::string> NomeClienteConversao(Conexao& conexao, std::int64_t codigo);

/// @brief What the list is searched by; a blank field does not restrict it.
struct FiltroConversoes {
    std::string CodProd;
    std::string Descricao;
    std::string CodProdClin;
};

/// The condition line of the list: the customer, then each filled field as a LIKE "%text%"
/// (trimmed, accents removed, quotes doubled).
std::string CondicaoConversoes(const FiltroConversoes& filtro);
/// The customer's pairs, ordered by product code.
std::vector<ConversaoProduto> ListaConversoes(Conexao& conexao, std::int64_t idCliente,
                                              const FiltroConversoes& filtro = {});

/// The condition line of the product search: code (or the customer's code) containing `codigo`,
/// and the search description containing `descricao` when given.
std::string CondicaoProdutosConversao(std::string_view codigo, std::string_view descricao);
/// The products of the search, ordered by code, with this customer's own code of each.
std::vector<ProdutoConversao> BuscaProdutosConversao(Conexao& conexao, std::int64_t idCliente,
                                                     std::string_view codigo, std::string_view descricao);

/// True when the customer already has a code for the product (a save is then mode "A").
bool ClienteTemConversao(Conexao& conexao, std::int64_t idCliente, std::string_view codProd);

/// Runs the local statement of `modo` ("I" insert, "A" update, "D" delete one product, "DT"
/// delete all of the customer's) inside the caller's transaction.
void GravaConversaoLocal(Conexao& conexao, std::string_view modo, std::int64_t idCliente,
                         std::string_view codProd, std::string_view codProdClin = {});

/// @brief The server side of the conversion changes: the connection with failover and the call
/// `IncluirouExcluirTabConvClienteProdJSON`. One per thread.
class ServidorConversoes {
public:
    /// `servidorPreferido` is the session's; a successful connection updates it.
    ServidorConversoes(DadosConexao dados, int& servidorPreferido, std::string tipoSistema);

    /// Connects to the preferred endpoint or the other one; false when neither answered.
    bool Conecta();
    /// Sends one change ("I" include the pair, "E" delete it): true when the server applied it.
    /// Errors of the call throw.
    bool Envia(std::int64_t idCliente, const std::string& codProd, const std::string& codProdClin,
               const std::string& comando);

private:
    DadosConexao m_dados;
    int& m_servidorPreferido;
    std::string m_tipoSistema;
    ConexaoRest m_rest;
};

/// @brief The answer of `VerificaSistemaClienteJSON` before the screen opens.
struct VerificacaoSistemaCliente {
    bool Conectou = false;   ///< the server session check passed
    bool TemSistema = false; ///< the customer runs a program of its own: its codes are kept there
    std::string Mensagem;    ///< the server's message ("" when none)
    std::string Erro;        ///< why the exchange failed
    int ServidorPreferido = 1;
};

/// Checks the server session (own connections; `sessao` is a copy) and asks whether customer
/// `cliente` runs a program of its own. For a worker thread.
VerificacaoSistemaCliente VerificaSistemaCliente(const std::string& caminhoBanco, const DadosConexao& dados,
                                                 TSessaoSistema sessao, const std::string& cliente);

/// How one change ended.
enum class SituacaoConversao {
    Gravada,      ///< the server applied it and the local table holds it
    Recusada,     ///< the server answered false: nothing written
    SemInternet,  ///< no connection to the Internet: nothing sent
    SemServidor,  ///< neither endpoint answered: nothing sent
    ErroServidor, ///< the call failed: nothing written; `Mensagem` says why
    ErroLocal,    ///< the server applied it but the local write failed: the next synchronisation brings it
};

struct DesfechoConversao {
    SituacaoConversao Situacao = SituacaoConversao::Gravada;
    std::string Mensagem;
};

/// Saves a pair (`inclusao`) or deletes it over a connected `servidor`: sent first, and written
/// to the local table ("I" or "A" by what it holds; "D") in its own transaction only when the
/// server accepted it.
DesfechoConversao AplicaConversaoConectado(Conexao& local, ServidorConversoes& servidor,
                                           std::int64_t idCliente, bool inclusao, const std::string& codProd,
                                           const std::string& codProdClin);

/// The same after the Internet check and the connection.
DesfechoConversao AplicaConversao(Conexao& local, ServidorConversoes& servidor, std::int64_t idCliente,
                                  bool inclusao, const std::string& codProd, const std::string& codProdClin);

} // namespace sisrep
