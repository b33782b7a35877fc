/*
 * Reads catalog data from the local database for the analytics screens: the distinct sellers of a
 * table, a customer's RAZAO, a product's description and the user's restriction flag. Each
 * function prepares one statement on the caller's Conexao. Customer codes go through
 * CodigoClienteSeisDigitos first, so what the user typed matches the six-digit stored code.
 */
#include "analytics/CadastrosAnalise.h"

#include "common/Formatacao.h"
#include "common/Textos.h"
#include "database/Conexao.h"

#include <fmt/format.h>

namespace sisrep {

std::vector<std::string> VendedoresDistintos(Conexao& conexao, std::string_view tabela) {
    // `tabela` is pasted into the SQL text because a parameter cannot name a table, so it must be
    // a table name and never typed input.
    Comando consulta = conexao.Prepara(fmt::format(
        "SELECT DISTINCT VENDEDOR FROM {} WHERE TRIM(COALESCE(VENDEDOR, '')) <> '' ORDER BY VENDEDOR",
        tabela));
    std::vector<std::string> vendedores;
    while (consulta.Proxima())
        vendedores.push_back(consulta.TextoColuna(0));
    return vendedores;
}

std::string CodigoClienteSeisDigitos(std::string_view codigo) {
    const std::string digitos = ExtraiDigitos(codigo);
    if (digitos.empty())
        return {};
    // Longer codes keep their digits; only the leading zeros of short ones are added.
    const std::size_t inicio = digitos.find_first_not_of('0');
    // Examples: "0012" gives "12", then "000012"; "000" gives "0", then "000000"; "1234567" stays
    // as it is.
    const std::string semZeros = inicio == std::string::npos ? "0" : digitos.substr(inicio);
    return semZeros.size() >= 6 ? semZeros : std::string(6 - semZeros.size(), '0') + semZeros;
}

std::optional<std::string> RazaoCliente(Conexao& conexao, std::string_view codigo) {
    const std::string seis = CodigoClienteSeisDigitos(codigo);
    if (seis.empty())
        return std::nullopt;
    Comando consulta =
        conexao.Prepara("SELECT RAZAO FROM TB_CLIENTE WHERE CODIGO = ? ORDER BY ROWID LIMIT 1");
    consulta.Texto(1, seis);
    if (!consulta.Proxima())
        return std::nullopt;
    return consulta.TextoColuna(0);
}

std::optional<std::string> DescricaoProduto(Conexao& conexao, std::string_view codigo) {
    Comando consulta =
        conexao.Prepara("SELECT DESCRICAO, APLICACAO FROM TB_PRODUTO WHERE TB_PRODUTO.CODIGO = "
                        ":CODIGO ORDER BY ROWID LIMIT 1");
    consulta.Texto(":CODIGO", Apara(codigo));
    if (!consulta.Proxima())
        return std::nullopt;
    return consulta.TextoColuna(0) + " " + consulta.TextoColuna(1);
}

bool UsuarioRestrito(Conexao& conexao) {
    // Only the first row of TB_USUARIO is read; no row, or any SUPERVISOR other than "F" or "N",
    // means unrestricted.
    Comando consulta = conexao.Prepara("SELECT SUPERVISOR FROM TB_USUARIO LIMIT 1");
    if (!consulta.Proxima())
        return false;
    const std::string supervisor = Apara(consulta.TextoColuna(0));
    return supervisor == "F" || supervisor == "N";
}

} // namespace sisrep
