#pragma once

#include <string>
#include <system_error>

namespace sisrep {

/// A system error in words a representative reads ("permissão negada", "disco cheio"…); other
/// errors keep the system's own text.
std::string DescreveErroSistema(const std::error_code& erro);

} // namespace sisrep
