#pragma once

#include "common/Progresso.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace sisrep {

class Conexao;

/// @brief The logged-in user as the customer queries see him: his code and his SUPERVISOR letter.
struct UsuarioConsulta {
    double Codigo = 0;
    std::string Supervisor;
};

/// The first row of TB_USUARIO (code 0 and no letter without one).
UsuarioConsulta LeUsuarioConsulta(Conexao& conexao);

/// The seller prefix ("00123") whose open documents alone count for a user whose SUPERVISOR is "F"
/// or "N"; nothing for the others, who see every seller's documents.
std::optional<std::string> PrefixoVendedorRestrito(const UsuarioConsulta& usuario);

/// @brief The customer search's filter fields, as typed (empty: no condition).
struct FiltroClientes {
    std::string Codigo;         ///< digits
    std::string Razao;          ///< words of the company name (a text with "%" is one LIKE pattern)
    std::string Fantasia;       ///< words of the trade name
    std::string Cidade;         ///< words of the city
    std::string Vendedor;       ///< one of the sellers of TB_CLIENTE
    std::string FisicaJuridica; ///< "Jurídica" or "Física"
    std::string CNPJCPF;        ///< as typed, with or without separators
    std::string Dias;           ///< minimum days since the last purchase
};

/// @brief The condition lines of the customer query: the outer one over the customer columns, the
/// same over TB_CLIENTE itself, and what the counted open documents must also meet (empty, or
/// " AND ..." over TB_DOCUMENTOS_ABERTOS).
struct CondicoesClientes {
    std::string Externa;
    std::string Clientes;
    std::string Documentos;
};

/// The program's own index of the customers by company name (IndicesClientes), which the query walks.
inline constexpr const char* kIndiceRazaoClientes = "IDX_CLIENTE_RAZAO";

/// The conditions of a search; `hoje` ("dd/mm/yyyy") dates the days filter. Every typed value goes
/// into the SQL as a quoted literal.
CondicoesClientes MontaCondicoesClientes(const FiltroClientes& filtro, const UsuarioConsulta& usuario,
                                         const std::string& hoje);
/// The conditions of one customer (the information pop-up): the code in all three lines, no
/// condition on the documents' value or seller.
CondicoesClientes CondicoesUmCliente(const std::string& codigo);
/// The 90-day reminder: customers whose last purchase is at least 90 days old (or who never
/// bought), counting only the positive documents of the seller `codigoVendedor`.
CondicoesClientes CondicoesClientesSemCompras(double codigoVendedor, const std::string& hoje);

/// The query text over the three conditions, ordered by company name; `peloIndiceRazao` walks the
/// name index (it must exist), which gives the same rows in the same order from the first at once.
/// The searches walk it when the file has it; without (an older or damaged file) they sort.
std::string TextoConsultaClientes(const CondicoesClientes& condicoes, bool peloIndiceRazao);

/// @brief One customer of the result list, with its open documents summed up.
struct LinhaCliente {
    std::string CODIGO, CNPJ, CPF, RAZAO, FANTASIA, CONTATO, ENDERECO, BAIRRO, CIDADE, ESTADO, CEP;
    std::string TELEFONE1, TELEFONE2, TELEFONE3, EMAIL, ULTIMACOMPRA, ULTIMACOMPRABUSCA;
    double VALOR = 0;
    std::string INSCRICAOESTADUAL, FISICAJURIDICA, OBSERVACOES, VENDEDOR, CONCEITO;
    double LIMITE = 0;
    double TOTALABERTO = 0; ///< sum of the counted open documents
    double DISPONIVEL = 0;  ///< LIMITE minus TOTALABERTO
    int DOCUMENTOS = 0;     ///< counted open documents
    int ATRASADOS = 0;      ///< of which overdue
};

/// @brief A search's rows and the order they were asked in.
struct ResultadoClientes {
    std::vector<LinhaCliente> Linhas;
    /// The days filter was used: the list goes newest purchase first, customers who never bought last.
    bool OrdemUltimaCompra = false;
};

/// Runs the customer query for `condicoes`.
std::vector<LinhaCliente> ExecutaConsultaClientes(Conexao& conexao, const CondicoesClientes& condicoes);
/// The customer search of the filter fields.
ResultadoClientes ConsultaClientes(Conexao& conexao, const FiltroClientes& filtro,
                                   const UsuarioConsulta& usuario, const std::string& hoje);

/// Receives a search's customers block by block, in the order of the result.
using AoReceberClientes = std::function<void(std::vector<LinhaCliente> linhas)>;

/// The customer search of the filter fields, its rows handed to `aoReceber` as the query reads them:
/// `primeiroBloco` rows first (a screenful), then blocks of `bloco`. With the days filter the rows are
/// put in purchase order first, so they come after the whole query. Returns the number of rows. Once
/// `progresso` is cancelled the query stops within a millisecond, throwing ErroBanco.
std::size_t ConsultaClientesEmBlocos(Conexao& conexao, const FiltroClientes& filtro,
                                     const UsuarioConsulta& usuario, const std::string& hoje,
                                     const AoReceberClientes& aoReceber, const Progresso& progresso,
                                     std::size_t primeiroBloco = 40, std::size_t bloco = 500);
/// "Ultima Compra": newest purchase first, customers without a purchase last (stable).
void OrdenaUltimaCompra(std::vector<LinhaCliente>& linhas, bool ascendente);

/// How many customers the first activation's reminder names: those without a purchase for 90 days,
/// only when the company shows them (`verClientes`) and the user's SUPERVISOR is "F" or "N"; else 0.
std::size_t ClientesParaLembrete(Conexao& conexao, bool verClientes, double codigoVendedor,
                                 const std::string& hoje);
/// The reminder's message: "Existe(m) N cliente(s) há mais de 90 dias sem compras."
std::string MensagemLembreteClientes(std::size_t quantidade);

/// The distinct sellers of TB_CLIENTE, sorted, for the seller filter.
std::vector<std::string> VendedoresClientes(Conexao& conexao);

} // namespace sisrep
