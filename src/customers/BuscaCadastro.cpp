/*
 * Builds and runs the quick look-up statements. The Busca functions give the table and columns for
 * each caller, MontaConsultaBusca turns one of them plus the typed text into SQL, and ExecutaBusca
 * runs that SQL and returns code and name pairs as text.
 */
#include "customers/BuscaCadastro.h"

#include "common/FiltrosSql.h"
#include "common/Textos.h"
#include "database/Conexao.h"

namespace sisrep {

ConfiguracaoBusca BuscaClientes() {
    return {"TB_CLIENTE", "CODIGO", "ESTADO || '- '||RAZAO|| ' ('||COALESCE(CNPJ,COALESCE(CPF,''))||')'"};
}

ConfiguracaoBusca BuscaTransportadoras() {
    return {"TB_TRANSPORTADORA", "CODIGO", "RAZAO"};
}

ConfiguracaoBusca BuscaProdutosPorCodigo() {
    return {"TB_PRODUTO", "CODIGO", "TB_PRODUTO.DESCRICAO || ' ' || TB_PRODUTO.APLICACAO"};
}

std::string MontaConsultaBusca(const ConfiguracaoBusca& busca, const std::string& digitado) {
    const std::string texto = Apara(digitado);
    std::string condicao;
    if (texto.empty()) {
        // Example: blank text for carriers gives "WHERE (RAZAO IS NOT NULL)".
        condicao = "WHERE (" + busca.CampoNome + " IS NOT NULL)";
    } else {
        condicao = "WHERE " + FiltroPalavras(busca.CampoNome, texto);
        if (busca.DeProdutos())
            condicao += " OR (CODIGO LIKE " + TextoSql("%" + texto + "%") + ")";
    }
    return "SELECT " + busca.CampoCodigo + " as Codigo," + busca.CampoNome + " as Nome\n" + "FROM " +
           busca.Tabela + "\n" + condicao + "\n" + "ORDER BY " + busca.CampoNome;
}

std::vector<LinhaBusca> ExecutaBusca(Conexao& conexao, const std::string& sql) {
    Comando consulta = conexao.Prepara(sql);
    std::vector<LinhaBusca> linhas;
    while (consulta.Proxima()) {
        // Codes stored as numbers (carriers) are shown without decimals.
        std::string codigo = consulta.TextoColuna(0);
        if (sqlite3_column_type(consulta.Handle(), 0) == SQLITE_FLOAT)
            codigo = std::to_string(consulta.InteiroColuna(0));
        linhas.push_back({std::move(codigo), consulta.TextoColuna(1)});
    }
    return linhas;
}

} // namespace sisrep
