/*
 * Reads the date range held in TB_VENDAS and turns typed period fields into a BETWEEN clause
 * bounded by that range. Dates are carried as "yyyymmdd" text so that plain string comparison
 * orders them. Br converts them back to dd/mm/yyyy for display and for checking through
 * FormataData. The limits given to ClausulaPeriodoVendas come from LePeriodoVendas, and an empty
 * PeriodoVendas turns the range check off.
 */
#include "analytics/PeriodoVendas.h"

#include "common/Erro.h"
#include "common/FiltrosSql.h"
#include "common/Formatacao.h"
#include "common/Textos.h"
#include "database/Conexao.h"

#include <algorithm>
#include <cctype>

namespace sisrep {

namespace {

// Any length other than eight gives an empty string, which callers take as no date; for example,
// 20280228 becomes 28/02/2028.
std::string Br(const std::string& busca) {
    if (busca.size() != 8)
        return {};
    return busca.substr(6, 2) + "/" + busca.substr(4, 2) + "/" + busca.substr(0, 4);
}

} // namespace

std::string PeriodoVendas::InicialBr() const {
    return Br(Inicial);
}

std::string PeriodoVendas::FinalBr() const {
    return Br(Final);
}

PeriodoVendas LePeriodoVendas(Conexao& conexao) {
    Comando consulta =
        conexao.Prepara("SELECT MIN(TB_VENDAS.DATA_BUSCA) AS DATA_INICIAL, MAX(TB_VENDAS.DATA_BUSCA) "
                        "AS DATA_FINAL FROM TB_VENDAS");
    PeriodoVendas periodo;
    // Stamps are trimmed before checking, so padding around a stored DATA_BUSCA does not make it
    // fail the eight-character test.
    if (consulta.Proxima()) {
        periodo.Inicial = Apara(consulta.TextoColuna(0));
        periodo.Final = Apara(consulta.TextoColuna(1));
    }
    // A stamp that is no date counts as an empty table: the fields stay empty and nothing is limited.
    if (Br(periodo.Inicial).empty() || Br(periodo.Final).empty() ||
        FormataData(Br(periodo.Inicial)).empty() || FormataData(Br(periodo.Final)).empty())
        return {};
    return periodo;
}

std::string TextoPeriodoDisponivel(const PeriodoVendas& periodo) {
    if (periodo.Vazio())
        return {};
    return "Parâmetro para busca: Período disponível: de " + periodo.InicialBr() + " a " + periodo.FinalBr();
}

// Any digit counts, so a partly typed mask value counts as filled and must then pass
// DataOrdenavel.
bool DataPreenchida(std::string_view texto) {
    return std::any_of(texto.begin(), texto.end(),
                       [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

// The text from FormataData must have ten characters, read as dd/mm/yyyy, or it is treated as no
// date; for example, 05/03/2028 gives 20280305.
std::string DataOrdenavel(std::string_view texto) {
    const std::string data = FormataData(Apara(texto));
    if (data.size() != 10)
        return {};
    return data.substr(6, 4) + data.substr(3, 2) + data.substr(0, 2);
}

std::string ClausulaPeriodoVendas(std::string_view inicial, std::string_view final,
                                  const PeriodoVendas& limites) {
    // Both fields must be filled; one alone gives no clause and no error.
    if (!DataPreenchida(inicial) || !DataPreenchida(final))
        return {};
    const std::string inicio = DataOrdenavel(inicial);
    // The bound is checked only when the table's range is known; an empty range accepts any valid
    // date.
    if (inicio.empty() || (!limites.Vazio() && inicio < limites.Inicial))
        throw ErroSisrep("Data inicial inválida.");
    const std::string fim = DataOrdenavel(final);
    if (fim.empty() || (!limites.Vazio() && fim > limites.Final))
        throw ErroSisrep("Data final inválida.");
    if (inicio > fim)
        throw ErroSisrep("Data inicial maior que a data final.");
    // DATA_BUSCA is compared as "yyyymmdd" text, and both ends are included.
    return " AND (TB_VENDAS.DATA_BUSCA BETWEEN " + TextoSql(inicio) + " AND " + TextoSql(fim) + ")";
}

} // namespace sisrep
