// The sales analytics methods: the product ranking and the invoices of one product for one customer.
#include "ArgumentosTSM.h"
#include "MetodosTSM.h"
#include "common/Erro.h"
#include "common/Textos.h"
#include "server/TipoCampo.h"

#include <string>

namespace sisrep::servidor {

namespace {

// "TODOS" asks for every seller or customer and stands as NULL in the statement; anything else must
// be a code, so that no text or 0 can widen the ranking to everyone.
ValorCampo CodigoOuTodos(const nlohmann::ordered_json& parametros, const char* chave) {
    if (parametros.is_object() && parametros.contains(chave) && parametros[chave].is_string() &&
        Maiusculas(Apara(parametros[chave].get<std::string>())) == "TODOS")
        return std::monostate{};
    return CodigoJson(parametros, chave);
}

// What a ranking row stands for: a product, its group or its brand.
struct AgrupamentoRanking {
    const char* codigo;
    const char* descricao;
    const char* grupo;
};

AgrupamentoRanking Agrupamento(const std::string& tipo) {
    if (tipo == "Produtos")
        return {"I.IT_CODPRO", "MAX(PR.PR_DESCRI)", "I.IT_CODPRO"};
    if (tipo == "Grupos")
        return {"''", "COALESCE(PR.GRU_DESGRU, 'SEM GRUPO')", "COALESCE(PR.GRU_DESGRU, 'SEM GRUPO')"};
    if (tipo == "Marcas")
        return {"''", "COALESCE(PR.FR_FANTASIA, 'SEM MARCA')", "COALESCE(PR.FR_FANTASIA, 'SEM MARCA')"};
    throw ErroSisrep("Tipo de ranking desconhecido: " + tipo + ".");
}

} // namespace

void MetodosTSM::RegistraAnalise() {
    // The 500 best-selling products (groups, brands) of the last six months of invoiced orders, by
    // pieces sent, for one seller and one customer or for all of them.
    m_metodos["VendasProdutosJSON"] = [this](const Argumentos& a) {
        const auto& parametros = Json(a, 0);
        const std::string tipo =
            parametros.is_object() && parametros.contains("Tipo") && parametros["Tipo"].is_string()
                ? parametros["Tipo"].get<std::string>()
                : std::string("Produtos");
        const AgrupamentoRanking por = Agrupamento(tipo);
        const auto vendedor = CodigoOuTodos(parametros, "Vendedor");
        const auto cliente = CodigoOuTodos(parametros, "Cliente");
        return Lista(std::string("SELECT ") + por.codigo + " AS IT_CODPRO, " + por.descricao +
                         " AS PR_DESCRI, SUM(I.IT_QTDENV) AS TOTAL\n"
                         "FROM PEDIDOS P JOIN ITENS_PEDIDO I ON I.PD_NUMPED = P.PD_NUMPED\n"
                         "LEFT JOIN PRODUTOS PR ON PR.PR_CODPRO = I.IT_CODPRO\n"
                         "WHERE (? IS NULL OR P.PD_CODVEN = ?) AND (? IS NULL OR P.PD_CODCLI = ?)\n"
                         "  AND P.PD_FATURAM >= date(hoje(), '-6 months')\n"
                         "GROUP BY " +
                         por.grupo + "\nORDER BY TOTAL DESC, " + por.grupo + "\nLIMIT 500",
                     "qrVendasProdutos", {vendedor, vendedor, cliente, cliente});
    };
    m_metodos["ConsultaFatProJSON"] = [this](const Argumentos& a) {
        return Lista(R"SQL(
SELECT P.PD_FATURAM, P.PD_NUMPED, P.PD_NUMNF, I.IT_CODPRO, I.IT_QTDENV, I.IT_QTDNF, I.IT_QTDOS
FROM PEDIDOS P JOIN ITENS_PEDIDO I ON I.PD_NUMPED = P.PD_NUMPED
WHERE P.PD_CODCLI = ? AND I.IT_CODPRO = ? AND P.PD_FATURAM IS NOT NULL ORDER BY P.PD_FATURAM DESC, P.PD_NUMPED DESC)SQL",
                     "qrFatPro", {Codigo(a, 0, "cliente"), Texto(a, 1)});
    };
}

} // namespace sisrep::servidor
