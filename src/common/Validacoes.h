#pragma once

#include <string_view>

namespace sisrep {

/// A plausible e-mail address: local part and a domain of at least 5 characters with a dot that
/// is not among its last two, both made of letters, digits, "_", "-" and ".".
bool ValidaEmail(std::string_view texto);
/// Exactly four parts separated by "."; each an integer from 0 to 255.
bool ValidaIPv4(std::string_view texto);

} // namespace sisrep
