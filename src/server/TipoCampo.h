#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace sisrep {

/// Column types of a table that travels in a data-set list; the numbers are the wire codes.
enum class TipoCampo : std::uint8_t {
    Inteiro = 1,  ///< 64-bit integer
    Real = 2,     ///< IEEE double
    Texto = 3,    ///< UTF-8 text
    Data = 4,     ///< text "yyyy-mm-dd"
    DataHora = 5, ///< text "yyyy-mm-dd hh:nn:ss.zzz"
    Booleano = 6, ///< true / false
    Binario = 7,  ///< raw bytes
};

/// True for the types whose values are held as text (text, dates, bytes).
inline bool TipoGuardadoComoTexto(TipoCampo tipo) {
    return tipo == TipoCampo::Texto || tipo == TipoCampo::Data || tipo == TipoCampo::DataHora ||
           tipo == TipoCampo::Binario;
}

/// One cell: null, integer, double, text or Boolean.
using ValorCampo = std::variant<std::monostate, std::int64_t, double, std::string, bool>;

/// Name, type and declared width (characters for text; 0 = no limit) of one column.
struct DefinicaoCampo {
    std::string nome;
    TipoCampo tipo = TipoCampo::Texto;
    std::uint32_t tamanho = 0;
};

} // namespace sisrep
