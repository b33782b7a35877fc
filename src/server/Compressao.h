#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace sisrep {

/// Largest inflated payload accepted: the table of a 100 000-product catalogue is about 61 MB.
inline constexpr std::size_t kLimiteDescompactado = std::size_t{512} << 20;

/// zlib stream (deflate, default level) of `dados`; a large input is deflated in parts on all cores,
/// joined into the one stream.
std::string Comprime(std::string_view dados);

/// Inflates a zlib stream; a damaged or truncated stream, data after its end, or a result above
/// `limite` bytes is an ErroSisrep.
std::string Descomprime(std::string_view dados, std::size_t limite = kLimiteDescompactado);

/// @brief Inflates a zlib stream that arrives in pieces, handing on the inflated bytes as they
/// come, with the checks of Descomprime.
class Descompressor {
public:
    explicit Descompressor(std::size_t limite = kLimiteDescompactado);
    ~Descompressor();
    Descompressor(const Descompressor&) = delete;
    Descompressor& operator=(const Descompressor&) = delete;

    /// Inflates `dados`, calling `saida` with each inflated piece.
    void Acrescenta(std::string_view dados, const std::function<void(std::string_view)>& saida);
    /// The input ended: a stream without its end is an ErroSisrep.
    void Termina() const;

private:
    struct Estado;
    std::unique_ptr<Estado> m_estado;
};

} // namespace sisrep
