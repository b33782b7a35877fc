#pragma once

#include "common/ArquivoImportacao.h"
#include "common/Configuracoes.h"
#include "common/Progresso.h"
#include "customers/TabConvClienteProd.h"
#include "database/Conexao.h"

#include <cstdint>
#include <string>
#include <vector>

namespace sisrep {

/// The longest code of either side of a pair: a code of 20 characters or more is refused.
inline constexpr std::size_t kTamanhoMaximoCodigoConversao = 19;

/// @brief One accepted line of a conversion file: the distributor's code and the customer's.
struct ParConversao {
    std::int64_t LINHA = 0;
    std::string CODPROD;
    std::string CODPRODCLIN;
};

/// @brief The accepted pairs ordered by product code, and the refused lines ordered by line.
struct ResultadoConversoes {
    std::vector<ParConversao> Pares;
    std::vector<ErroImportacao> Erros;
};

/// Checks every line "product code;customer code": one ";" exactly, the chosen characters removed
/// from the product code (the customer's code is kept as written), both codes below 20 characters
/// and not empty, the product in the catalogue, no product twice (both lines refused, the earlier
/// pair dropped; a third line is taken again). Reads only.
ResultadoConversoes ValidaImportacaoConversoes(Conexao& conexao, const std::vector<std::string>& linhas,
                                               const OpcoesImportacao& opcoes, const std::string& arquivo,
                                               Progresso* progresso = nullptr);

/// @brief What the import of the pairs came to.
struct DesfechoImportacaoConversoes {
    /// The run went through (Internet present, server reached); false with `Mensagem` otherwise.
    bool Executada = false;
    std::string Mensagem;
    int Gravadas = 0;
    /// Pairs the server refused or that could not be written: one error row each.
    std::vector<ErroImportacao> Erros;
    /// Pairs kept in place of another code the customer had for the product: one row each,
    /// "(product) Código do cliente OLD substituído por NEW.".
    std::vector<ErroImportacao> Substituidas;
};

/// Sends every pair to the server (include) in product-code order over one connection and writes
/// each accepted one locally at once ("A" when the customer already has the product, else "I"),
/// noting the codes it replaced. A refused or failed pair becomes an error row and the run goes on.
DesfechoImportacaoConversoes ImportaConversoes(Conexao& local, ServidorConversoes& servidor,
                                               std::int64_t idCliente, const std::vector<ParConversao>& pares,
                                               const std::string& arquivo, Progresso* progresso = nullptr);

} // namespace sisrep
