/*
 * Turns an import file into lines of UTF-8 text and shapes the texts of its error rows.
 * LeLinhasArquivoImportacao first checks the path, the size and the bytes, then chooses the
 * encoding once for the whole file: the UTF-8 mark or PareceUtf8 means UTF-8, anything else goes
 * line by line through Cp1252ParaUtf8. It splits the text at any of the three line-break forms.
 * TextoErroImportacao and NomeArquivoImportacao cut their texts to the column widths of the
 * header, counted in characters, not bytes.
 */
#include "common/ArquivoImportacao.h"

#include "common/Erro.h"
#include "common/Utf8.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace sisrep {

namespace {

// The characters Windows-1252 puts at 0x80..0x9F; the rest of the page is Latin-1. The five holes
// of the page read as their Latin-1 control characters, as Windows itself maps them.
constexpr char16_t kFaixa80[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                   0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                   0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                   0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

constexpr std::string_view kMarcaUtf8 = "\xEF\xBB\xBF";

// Valid UTF-8 with at least one character beyond ASCII: a text in an 8-bit page practically never is.
bool PareceUtf8(std::string_view texto) {
    bool alem = false;
    for (std::size_t i = 0; i < texto.size();) {
        const auto byte = static_cast<unsigned char>(texto[i]);
        std::size_t seguintes = 4; // a byte that cannot start a character
        if (byte < 0x80)
            seguintes = 0;
        else if ((byte >> 5) == 0x6 && byte >= 0xC2)
            seguintes = 1;
        else if ((byte >> 4) == 0xE)
            seguintes = 2;
        else if ((byte >> 3) == 0x1E)
            seguintes = 3;
        // A sequence cut short by the end of the text also refuses the text, since its
        // continuation bytes would lie past the end.
        if (seguintes == 4 || i + seguintes >= texto.size())
            return false;
        for (std::size_t k = 1; k <= seguintes; ++k)
            if ((static_cast<unsigned char>(texto[i + k]) >> 6) != 0x2)
                return false;
        // Pure ASCII returns false and goes through the Windows-1252 path, which yields the same
        // bytes for it.
        alem = alem || seguintes > 0;
        i += seguintes + 1;
    }
    return alem;
}

// Messages name only the file; the full path goes into the error's detail.
std::string Arquivo(const std::string& caminho) {
    return std::filesystem::path(caminho).filename().string();
}

} // namespace

// Worked example with the limit of 90: a 40-character reason gives fixo 43. A 60-character code
// would make 103, so cabe is 90-43-3 = 44, and the code becomes 44 characters plus "...". That
// gives 47 + 43 = 90 characters in all.
std::string TextoErroImportacao(std::string_view codigo, std::string_view motivo) {
    const std::size_t fixo = TamanhoCaracteres(motivo) + 3; // "(" + ") "
    std::string mostrado(codigo);
    if (fixo + TamanhoCaracteres(mostrado) > kTamanhoErroImportacao) {
        // Guards the unsigned subtraction. When the reason alone takes 87 characters or more, the
        // code shrinks to "..." alone.
        const std::size_t cabe = kTamanhoErroImportacao > fixo + 3 ? kTamanhoErroImportacao - fixo - 3 : 0;
        mostrado = CortaCaracteres(mostrado, cabe) + "...";
    }
    // This last cut only bites when the reason by itself overflows the limit; then the reason's
    // tail is what is lost.
    return CortaCaracteres("(" + mostrado + ") " + std::string(motivo), kTamanhoErroImportacao);
}

std::string NomeArquivoImportacao(std::string_view caminho) {
    return CortaCaracteres(Arquivo(std::string(caminho)), kTamanhoArquivoImportacao);
}

// Each byte becomes one UTF-16 unit. Bytes 0x80..0x9F go through the table. Every other byte keeps
// its value, because Latin-1 equals the first 256 Unicode code points; for example 0xE7 becomes
// U+00E7 'ç'. ParaUtf8 then encodes the whole line.
std::string Cp1252ParaUtf8(std::string_view texto) {
    std::u16string unidades;
    unidades.reserve(texto.size());
    for (const char c : texto) {
        const auto byte = static_cast<unsigned char>(c);
        unidades.push_back(byte >= 0x80 && byte < 0xA0 ? kFaixa80[byte - 0x80] : static_cast<char16_t>(byte));
    }
    return ParaUtf8(unidades);
}

std::vector<std::string> LeLinhasArquivoImportacao(const std::string& caminho) {
    std::error_code erro;
    // The size is read before anything else. A missing path fails here, and a directory or device
    // is refused by the regular-file test that follows.
    const auto tamanho = std::filesystem::file_size(caminho, erro);
    if (erro || !std::filesystem::is_regular_file(caminho, erro))
        throw ErroSisrep("Não foi possível abrir o arquivo " + Arquivo(caminho) + ".", caminho);
    // The size check comes before reading, so an oversized file is never loaded into memory.
    if (tamanho > kTamanhoMaximoArquivoImportacao)
        throw ErroSisrep("O arquivo " + Arquivo(caminho) +
                             " é grande demais para ser importado (mais de 32 MB).",
                         caminho);
    std::ifstream entrada(caminho, std::ios::binary);
    if (!entrada)
        throw ErroSisrep("Não foi possível abrir o arquivo " + Arquivo(caminho) + ".", caminho);
    std::string conteudo((std::istreambuf_iterator<char>(entrada)), std::istreambuf_iterator<char>());
    // A single NUL byte anywhere marks the file as binary, before any line is produced.
    if (conteudo.find('\0') != std::string::npos)
        throw ErroSisrep("O arquivo " + Arquivo(caminho) + " não é um arquivo de texto.", caminho);

    std::string_view texto(conteudo);
    const bool marca = texto.starts_with(kMarcaUtf8);
    if (marca)
        texto.remove_prefix(kMarcaUtf8.size());
    // The encoding is decided once for the whole file, so no file ends up with lines in mixed
    // encodings.
    const bool utf8 = marca || PareceUtf8(texto);
    std::vector<std::string> linhas;
    std::size_t inicio = 0;
    // An empty file yields no lines. The loop ends when inicio reaches the end, so a final break
    // adds no empty line. For example, "a\r\n\r\nb\n" gives "a", "", "b".
    while (inicio < texto.size()) {
        const std::size_t fim = texto.find_first_of("\r\n", inicio);
        const std::string_view linha =
            texto.substr(inicio, fim == std::string_view::npos ? fim : fim - inicio);
        linhas.push_back(utf8 ? std::string(linha) : Cp1252ParaUtf8(linha));
        if (fim == std::string_view::npos)
            break;
        inicio = fim + 1;
        // CR LF is taken as one break; a lone CR or a lone LF is a break by itself.
        if (texto[fim] == '\r' && inicio < texto.size() && texto[inicio] == '\n')
            ++inicio;
    }
    return linhas;
}

} // namespace sisrep
