#pragma once

#include <string>
#include <vector>

namespace sisrep {

class Conexao;

/// @brief What a quick look-up lists: the table, its code column and the name column or SQL
/// expression that is shown and searched.
struct ConfiguracaoBusca {
    std::string Tabela;
    std::string CampoCodigo;
    std::string CampoNome;

    bool DeProdutos() const { return Tabela == "TB_PRODUTO"; }
};

/// The usual callers' settings.
ConfiguracaoBusca BuscaClientes();
ConfiguracaoBusca BuscaTransportadoras();
ConfiguracaoBusca BuscaProdutosPorCodigo();

/// The look-up statement, four lines (select list, table, condition, order). Without typed text
/// the condition leaves out rows with a null name; with it, every typed word must occur in the
/// name (a text with "%" is one LIKE pattern), and a product also matches by its code.
std::string MontaConsultaBusca(const ConfiguracaoBusca& busca, const std::string& digitado = {});

struct LinhaBusca {
    std::string Codigo;
    std::string Nome;
};

/// Runs the statement; the name always comes back as plain text.
std::vector<LinhaBusca> ExecutaBusca(Conexao& conexao, const std::string& sql);

} // namespace sisrep
