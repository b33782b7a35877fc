#pragma once

#include "customers/TMode.h"

#include <string>
#include <string_view>

namespace sisrep {

/// @brief Check digits of a CPF (11 digits) or a CNPJ (14 characters), typed bare or with the usual
/// separators ("000.000.000-00", "00.000.000/0000-00").
///
/// A CNPJ may be alphanumeric: letters A-Z (lower case taken as upper) in its first twelve
/// positions, each worth its character code minus 48 in the sums; its check digits stay digits.
/// Only the check digits are tested: numbers of one repeated digit pass.
class TCheckDoc {
public:
    /// Stores `texto`, switches to `tipo` and checks the text by that document's rule.
    bool ValidaDocumento(std::string_view texto, TMode tipo);

    const std::string& Input() const { return m_input; }
    TMode Mode() const { return m_mode; }

private:
    bool ValidaCPF() const;
    bool ValidaCNPJ() const;

    std::string m_input;
    TMode m_mode = moCPF;
};

} // namespace sisrep
