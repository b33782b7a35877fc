#pragma once

#include <string>
#include <string_view>

namespace sisrep {

/// @brief Check digits of a state registration (inscrição estadual) for each of the 27 states.
///
/// The registration may carry blanks, ".", "-", "/" and "_" between its digits; an SP rural
/// producer number starts with "P". A registration made only of separators counts as valid
/// (the registration screen filters blank and exempt registrations before calling).
class TCheckIE {
public:
    /// Checks `aIE` against the rule of state `aUF` (two letters, any case). An unknown state
    /// makes every registration that has digits invalid.
    bool IsValid(std::string_view aIE, std::string_view aUF);

private:
    std::string m_uf;
    std::string m_ie;
};

} // namespace sisrep
