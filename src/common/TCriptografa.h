#pragma once

#include <string>
#include <string_view>

namespace sisrep {

/// The program's fixed key; every caller of CriptografaTexto/DescriptografaTexto passes it.
inline constexpr std::string_view kChaveSistema = "604238";

/// @brief The small reversible scrambling that keeps passwords and connection data unreadable at a
/// glance. Not encryption: its output must stay exactly reproducible, because stored passwords
/// are compared with it.
///
/// It works on character codes (UTF-16 code units). The character form keeps a code's high bits;
/// the hexadecimal form, which is what the program stores, keeps only the low 8 bits of each code.
class TCriptografa {
public:
    TCriptografa() = default;
    explicit TCriptografa(std::string_view chave) : m_chave(chave) {}

    void DefineChave(std::string_view chave) { m_chave = chave; }
    const std::string& Chave() const { return m_chave; }

    std::u16string TextToCriptoBin(std::u16string_view texto) const;
    std::u16string CriptoBinToText(std::u16string_view cifrado) const;
    /// UTF-8 clear text to upper-case hexadecimal, two digits per character.
    std::string TextToCriptoHex(std::string_view texto) const;
    /// Hexadecimal form back to UTF-8 clear text; lower-case digits are accepted and an odd last
    /// digit is ignored.
    std::string CriptoHexToText(std::string_view hexadecimal) const;

private:
    std::u16string Mistura(std::u16string_view texto) const;

    std::string m_chave{kChaveSistema};
};

/// Hexadecimal form of `texto` under `chave`.
std::string CriptografaTexto(std::string_view texto, std::string_view chave = kChaveSistema);
/// Clear text of a hexadecimal form under `chave`.
std::string DescriptografaTexto(std::string_view hexadecimal, std::string_view chave = kChaveSistema);

} // namespace sisrep
