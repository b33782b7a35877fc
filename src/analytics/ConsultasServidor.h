#pragma once

#include "common/SessaoSistema.h"
#include "server/DadosConexao.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace sisrep {

class TFDJSONDataSets;

inline constexpr const char* kInternetParaConsultaServidor =
    "Necessário conexão com a internet para consultar cadastro de clientes.";

/// @brief Everything an online query of the analytics screens needs on its own thread.
struct ParametrosConsultaAnalise {
    std::string caminhoBanco; ///< DADOS.FRM
    DadosConexao dados;
    TSessaoSistema sessao; ///< a copy of the session
};

/// @brief What a query worker leaves for its completion.
struct ResultadoConsultaAnalise {
    bool ConectouServidor = false;
    bool RecebeuCadastro = false;
    std::string MensagemErro;
    std::string VersaoServidor; ///< the program version the server announced (empty: none read)
};

/// @brief How the completion shows a result: the update offer, an error, or nothing.
struct DesfechoConsultaAnalise {
    bool AtualizacaoDisponivel = false;
    bool Erro = false;
    std::string Mensagem;
};

DesfechoConsultaAnalise InterpretaConsultaAnalise(const ResultadoConsultaAnalise& resultado);

// --- Product ranking (VendasProdutosJSON)

/// @brief One row of the product ranking, in the server's order.
struct LinhaRankingProduto {
    std::string IT_CODPRO;
    std::string CODPRODCLIN; ///< the customer's own code; the server does not send it
    std::string PR_DESCRI;   ///< description, group or brand
    double TOTAL = 0;        ///< pieces
    std::string Posicao;     ///< "1º", "2º", ...
};

struct ResultadoRankingProdutos : ResultadoConsultaAnalise {
    std::vector<LinhaRankingProduto> Produtos;
    double TotalPecas = 0;
};

/// {"Vendedor": the seller's first 5 characters or "TODOS", "Cliente": the code as typed or "TODOS",
/// "Tipo": "Produtos", "Grupos" or "Marcas"}.
nlohmann::ordered_json ParametrosVendasProdutos(const std::string& cliente, const std::string& vendedor,
                                                const std::string& tipo);
/// The rows of the answer's one table, ranked in the order received; anything but one table is an
/// ErroSisrep.
void LeRankingProdutos(const TFDJSONDataSets& lista, std::vector<LinhaRankingProduto>& produtos,
                       double& totalPecas);
/// The server check, then VendasProdutosJSON with its own connections. Never throws.
ResultadoRankingProdutos ConsultaRankingProdutos(const ParametrosConsultaAnalise& p,
                                                 const std::string& cliente, const std::string& vendedor,
                                                 const std::string& tipo);
/// "12 Produtos - 1.234 peças"; "" when no piece was counted.
std::string LinhaTotalRankingProdutos(std::size_t linhas, const std::string& tipo, double totalPecas);

// --- Invoiced products (ConsultaFatProJSON)

/// @brief One invoice on which the product was billed to the customer.
struct LinhaProdutoFaturado {
    std::string PD_FATURAM; ///< "dd/mm/yyyy"
    double PD_NUMPED = 0;
    double PD_NUMNF = 0;
    std::string IT_CODPRO;
    double IT_QTDENV = 0;
    double IT_QTDNF = 0;
    double IT_QTDOS = 0;
};

struct ResultadoProdutosFaturados : ResultadoConsultaAnalise {
    std::vector<LinhaProdutoFaturado> Saidas;
};

void LeProdutosFaturados(const TFDJSONDataSets& lista, std::vector<LinhaProdutoFaturado>& saidas);
/// The server check, then ConsultaFatProJSON for the customer code (as a number) and the product
/// code. Never throws.
ResultadoProdutosFaturados ConsultaProdutosFaturados(const ParametrosConsultaAnalise& p,
                                                     const std::string& cliente, const std::string& produto);

} // namespace sisrep
