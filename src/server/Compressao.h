#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace sisrep {

/// zlib stream (deflate, default level) of `dados`.
std::string Comprime(std::string_view dados);

/// Inflates a zlib stream; a damaged or truncated stream, data after its end, or a result above
/// `limite` bytes is an ErroSisrep.
std::string Descomprime(std::string_view dados, std::size_t limite = std::size_t{512} << 20);

} // namespace sisrep
