#pragma once

#include <string>
#include <string_view>

namespace sisrep {

class Conexao;

/// @brief The sales the local table holds: its oldest and newest DATA_BUSCA ("yyyymmdd"), both
/// empty when TB_VENDAS is empty.
struct PeriodoVendas {
    std::string Inicial;
    std::string Final;

    bool Vazio() const { return Inicial.empty() || Final.empty(); }
    std::string InicialBr() const; ///< "dd/mm/yyyy"
    std::string FinalBr() const;
};

PeriodoVendas LePeriodoVendas(Conexao& conexao);

/// "Parâmetro para busca: Período disponível: de 01/09/2027 a 28/02/2028"; empty for an empty table.
std::string TextoPeriodoDisponivel(const PeriodoVendas& periodo);

/// A typed date field that counts: one with a digit (an input mask left blank reads "  /  /    ").
bool DataPreenchida(std::string_view texto);

/// " AND (TB_VENDAS.DATA_BUSCA BETWEEN 'yyyymmdd' AND 'yyyymmdd')" for a typed period inside the sales
/// the table holds; "" when either field is blank. Throws ErroSisrep "Data inicial inválida." (no date,
/// or before the oldest sale), "Data final inválida." (no date, or after the newest sale) or "Data
/// inicial maior que a data final.".
std::string ClausulaPeriodoVendas(std::string_view inicial, std::string_view final,
                                  const PeriodoVendas& limites);

/// "yyyymmdd" of a date typed "d/m/yy" or "dd/mm/yyyy"; "" when it is no date.
std::string DataOrdenavel(std::string_view texto);

} // namespace sisrep
