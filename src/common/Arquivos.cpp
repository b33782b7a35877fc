/*
 * Places files that come from elsewhere into a folder: entries of a zip package read with libzip,
 * and a file the server sends as a JSON array. Both refuse names that would leave the folder
 * (CaminhoDentroDaPasta), and both write each file through ArquivoInteiro. DescompactaZip checks
 * every entry before writing anything, then extracts, checking folders and sizes again as it goes.
 * It reports failure as false plus a message, whereas SalvaArquivoRecebido throws ErroSisrep.
 */
#include "common/Arquivos.h"

#include "common/ArquivoInteiro.h"
#include "common/Erro.h"
#include "common/FalhaDisco.h"

#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <zip.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace sisrep {
namespace {

// Names built on Windows use backslashes; turning them into slashes lets every check split
// components at '/'.
std::string ComBarras(std::string nome) {
    std::replace(nome.begin(), nome.end(), '\\', '/');
    return nome;
}

/// True when `caminho` (already existing) lies inside `base`, symbolic links resolved.
bool ResolveDentro(const fs::path& base, const fs::path& caminho) {
    std::error_code erro;
    const auto baseReal = fs::canonical(base, erro);
    if (erro)
        return false;
    const auto real = fs::canonical(caminho, erro);
    if (erro)
        return false;
    // Compares whole path components, not characters. With base /a/b, the path /a/b/c is inside,
    // while /a/bc is not, because "bc" differs from "b".
    const auto [fimBase, fimReal] = std::mismatch(baseReal.begin(), baseReal.end(), real.begin(), real.end());
    return fimBase == baseReal.end();
}

// Owns the zip_t for its lifetime. zip_discard releases an archive that was opened read-only. When
// opening fails, the libzip error code is turned into text for the message.
class Pacote {
public:
    explicit Pacote(const std::string& caminho) {
        int codigo = 0;
        m_zip = zip_open(caminho.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &codigo);
        if (!m_zip) {
            zip_error_t erro;
            zip_error_init_with_code(&erro, codigo);
            m_erro = zip_error_strerror(&erro);
            zip_error_fini(&erro);
        }
    }
    ~Pacote() {
        if (m_zip)
            zip_discard(m_zip);
    }
    Pacote(const Pacote&) = delete;
    Pacote& operator=(const Pacote&) = delete;

    zip_t* zip() const { return m_zip; }
    const std::string& erro() const { return m_erro; }

private:
    zip_t* m_zip = nullptr;
    std::string m_erro;
};

} // namespace

// Refuses an empty name, an absolute name, a drive prefix and any component equal to "..". For
// example, "a/../b" is refused, but "a/..b" passes, since its component is "..b".
bool CaminhoDentroDaPasta(const std::string& nome) {
    const std::string caminho = ComBarras(nome);
    if (caminho.empty() || caminho.front() == '/')
        return false;
    // "C:x" would be a drive on the machines the packages are made on.
    if (caminho.size() >= 2 && caminho[1] == ':' && std::isalpha(static_cast<unsigned char>(caminho[0])))
        return false;
    std::size_t inicio = 0;
    while (inicio <= caminho.size()) {
        // When no further '/' is found, npos is clamped to the size, so the last component is
        // compared too.
        const auto fim = std::min(caminho.find('/', inicio), caminho.size());
        if (caminho.compare(inicio, fim - inicio, "..") == 0)
            return false;
        inicio = fim + 1;
    }
    return true;
}

bool DescompactaZip(const std::string& zip, const std::string& pasta, std::string* mensagem,
                    const LimitesDescompactacao& limites) {
    const auto falha = [&](const std::string& texto) {
        if (mensagem)
            *mensagem = texto;
        return false;
    };
    // The text is built once because both the first pass and the extraction may report the size
    // limit. The limit is shown in whole MB, rounded down.
    const std::string excedeLimite = "O arquivo compactado " + zip + " se expandiria além de " +
                                     std::to_string(limites.bytes / (1024 * 1024)) +
                                     " MB. Nada foi extraído.";

    Pacote pacote(zip);
    if (!pacote.zip())
        return falha("Não foi possível abrir o arquivo compactado " + zip + ": " + pacote.erro() + ".");
    const zip_int64_t quantidade = zip_get_num_entries(pacote.zip(), 0);

    std::vector<std::string> nomes;
    std::vector<std::uint64_t> tamanhos;
    std::vector<mode_t> permissoes;
    std::uint64_t totalExpandido = 0;
    std::uint64_t totalCompactado = 0;
    // First pass: every entry is checked and its name, size and mode are recorded, and nothing is
    // written. Any fault therefore leaves the folder untouched.
    for (zip_int64_t i = 0; i < quantidade; ++i) {
        const auto indice = static_cast<zip_uint64_t>(i);
        const char* nome = zip_get_name(pacote.zip(), indice, ZIP_FL_ENC_GUESS);
        zip_stat_t estado;
        if (!nome || zip_stat_index(pacote.zip(), indice, 0, &estado) != 0)
            return falha("O arquivo compactado " + zip + " está danificado: " + zip_strerror(pacote.zip()) +
                         ".");
        if (!CaminhoDentroDaPasta(nome))
            return falha("O arquivo compactado " + zip + " contém o item \"" + nome +
                         "\", que ficaria fora da pasta de destino. Nada foi extraído.");
        zip_uint8_t sistema = 0;
        zip_uint32_t atributos = 0;
        // A link would make a later entry, or the program reading the folder, reach outside it.
        const bool atributosUnix =
            zip_file_get_external_attributes(pacote.zip(), indice, 0, &sistema, &atributos) == 0 &&
            sistema == ZIP_OPSYS_UNIX;
        // On archives made on Unix, the high 16 bits of the external attributes hold the file
        // mode.
        if (atributosUnix && ((atributos >> 16) & S_IFMT) == S_IFLNK)
            return falha("O arquivo compactado " + zip + " contém o item \"" + nome +
                         "\", que é um link simbólico. Nada foi extraído.");
        // A program of an update package stays executable; nothing else of its mode is taken.
        permissoes.push_back(atributosUnix && ((atributos >> 16) & 0111) ? 0755 : 0644);
        // An entry with no declared size counts as 0, so any byte read from it later exceeds its
        // declared size.
        const std::uint64_t tamanho = (estado.valid & ZIP_STAT_SIZE) ? estado.size : 0;
        totalExpandido += tamanho;
        totalCompactado += (estado.valid & ZIP_STAT_COMP_SIZE) ? estado.comp_size : 0;
        // Checked entry by entry, so the pass stops at the first entry that crosses the limit.
        if (totalExpandido > limites.bytes)
            return falha(excedeLimite);
        nomes.push_back(ComBarras(nome));
        tamanhos.push_back(tamanho);
    }
    // Small packages are exempt. For larger ones the ratio is total expanded to total compressed
    // size; for example, with razao 100, a package of 1 MB that would expand to 200 MB is refused.
    if (totalExpandido > limites.minimoRazao &&
        static_cast<double>(totalExpandido) > limites.razao * static_cast<double>(totalCompactado))
        return falha("O arquivo compactado " + zip + " tem uma taxa de compressão suspeita (acima de " +
                     std::to_string(static_cast<int>(limites.razao)) + " para 1). Nada foi extraído.");

    const fs::path base(pasta);
    std::error_code erro;
    fs::create_directories(base, erro);
    if (erro)
        return falha("Não foi possível criar a pasta " + pasta + ": " + erro.message() + ".");

    // One 64 KiB buffer is reused for every entry.
    std::vector<char> bloco(64 * 1024);
    std::uint64_t totalGravado = 0;
    fs::path ultimaPastaVerificada;
    for (zip_int64_t i = 0; i < quantidade; ++i) {
        const std::string& nome = nomes[static_cast<std::size_t>(i)];
        const fs::path destino = base / nome;
        // A name ending in '/' is a folder entry. The name is never empty, because
        // CaminhoDentroDaPasta refused empty names.
        const bool ehPasta = nome.back() == '/';
        const fs::path pastaItem = ehPasta ? destino : destino.parent_path();
        // Entries of one folder follow each other: the folder is checked once for all of them.
        if (pastaItem != ultimaPastaVerificada) {
            fs::create_directories(pastaItem, erro);
            if (erro)
                return falha("Não foi possível criar a pasta " + pastaItem.string() + ": " + erro.message() +
                             ".");
            // A symbolic link already in the target folder must not carry an entry outside it.
            if (!ResolveDentro(base, pastaItem))
                return falha("O item \"" + nome + "\" de " + zip + " ficaria fora da pasta de destino.");
            // Later entries in the same folder skip both the creation and the link check.
            ultimaPastaVerificada = pastaItem;
        }
        if (ehPasta)
            continue;

        zip_file_t* item = zip_fopen_index(pacote.zip(), static_cast<zip_uint64_t>(i), 0);
        if (!item)
            return falha("Não foi possível ler o item \"" + nome + "\" de " + zip + ": " +
                         zip_strerror(pacote.zip()) + ".");
        // Written without flushes. Each file is renamed into place only when complete, and files
        // extracted before a failure remain.
        ArquivoInteiro arquivo(destino.string(), permissoes[static_cast<std::size_t>(i)], false);
        bool lido = arquivo.Aberto();
        bool excedeu = false;
        std::string motivo = arquivo.Erro();
        std::uint64_t gravadoItem = 0;
        // The loop ends at the entry's end, on a read error, on a size overrun, or on a write
        // failure.
        while (lido) {
            const zip_int64_t bytes = zip_fread(item, bloco.data(), bloco.size());
            if (bytes < 0) {
                motivo = zip_file_strerror(item);
                lido = false;
                break;
            }
            if (bytes == 0)
                break;
            gravadoItem += static_cast<std::uint64_t>(bytes);
            totalGravado += static_cast<std::uint64_t>(bytes);
            // More than the entry declared, or than the package may hold: a forged directory.
            if (gravadoItem > tamanhos[static_cast<std::size_t>(i)] || totalGravado > limites.bytes) {
                excedeu = true;
                lido = false;
            } else if (!arquivo.Grava(bloco.data(), static_cast<std::size_t>(bytes))) {
                motivo = arquivo.Erro();
                lido = false;
            }
        }
        // A failure reported on close becomes "dados danificados", unless an earlier failure
        // already set the reason.
        if (zip_fclose(item) != 0 && lido) {
            motivo = "dados danificados";
            lido = false;
        }
        // Going over the package total gives the package message; going over only the entry's
        // declared size names the entry.
        if (excedeu && totalGravado > limites.bytes)
            return falha(excedeLimite);
        if (excedeu)
            return falha("O item \"" + nome + "\" de " + zip +
                         " é maior do que o arquivo compactado declara. Extração interrompida.");
        // Conclui runs only for an entry read and written in full. Otherwise the temporary file is
        // removed when arquivo goes out of scope.
        if (lido && !arquivo.Conclui())
            lido = false;
        if (!lido) {
            // A disk that refused the write is said as such; the package's own faults keep their words.
            if (const auto disco = ClassificaErroSistema(arquivo.ErroSistema()))
                return falha(MensagemFalhaDisco(*disco, PastaDoArquivo(destino.string())));
            return falha("Não foi possível extrair o item \"" + nome + "\" de " + zip + ": " +
                         (motivo.empty() ? arquivo.Erro() : motivo) + ".");
        }
    }
    return true;
}

namespace {

/// The text of an element, without the surrounding quotes of its JSON form.
std::string TextoDoElemento(const nlohmann::json& elemento) {
    // Strings are taken as they are and other values as their JSON text; then one pair of
    // surrounding quotes is removed. So both 12 and "\"12\"" give 12.
    std::string texto = elemento.is_string() ? elemento.get<std::string>() : elemento.dump();
    if (texto.size() >= 2 && texto.front() == '"' && texto.back() == '"')
        texto = texto.substr(1, texto.size() - 2);
    return texto;
}

std::string_view Apara(std::string_view texto) {
    while (!texto.empty() &&
           (texto.front() == ' ' || texto.front() == '\t' || texto.front() == '\r' || texto.front() == '\n'))
        texto.remove_prefix(1);
    while (!texto.empty() &&
           (texto.back() == ' ' || texto.back() == '\t' || texto.back() == '\r' || texto.back() == '\n'))
        texto.remove_suffix(1);
    return texto;
}

// from_chars must consume the whole trimmed text. An empty text fails, and a negative number fails
// for an unsigned type.
template <typename Inteiro> bool LeInteiro(std::string_view texto, Inteiro& valor) {
    texto = Apara(texto);
    const auto [fim, erro] = std::from_chars(texto.data(), texto.data() + texto.size(), valor);
    return erro == std::errc() && fim == texto.data() + texto.size() && !texto.empty();
}

} // namespace

// Expects [bytes as comma-separated numbers, size, name]; any further elements are ignored. For
// example, ["1,2,3", 2, "a/b.bin"] writes the bytes 1 and 2 to a/b.bin, and the 3 is never read.
// The return value is the name after backslashes become slashes.
std::string SalvaArquivoRecebido(const nlohmann::json& arquivo, const std::string& pasta) {
    const std::string invalido = "O arquivo recebido do servidor está em formato inválido.";
    if (!arquivo.is_array() || arquivo.size() < 3)
        throw ErroSisrep(invalido, "esperado um vetor JSON com bytes, tamanho e nome");

    std::size_t tamanho = 0;
    if (!LeInteiro(TextoDoElemento(arquivo[1]), tamanho))
        throw ErroSisrep(invalido, "tamanho: " + arquivo[1].dump());
    const std::string nome = ComBarras(TextoDoElemento(arquivo[2]));
    // The name check runs first, so back() is only reached on a name that is not empty.
    if (!CaminhoDentroDaPasta(nome) || nome.back() == '/')
        throw ErroSisrep("O servidor enviou um arquivo com nome inválido: \"" + nome + "\".");

    const std::string numeros = TextoDoElemento(arquivo[0]);
    std::string bytes;
    bytes.reserve(tamanho);
    std::size_t inicio = 0;
    // Exactly tamanho numbers are read, and a size of 0 writes an empty file. With "1,2" and size
    // 3, inicio becomes 4 after two numbers, which is past the text's 3 characters, so the
    // function throws. An empty item, as in "1,,2", fails as an invalid byte.
    while (bytes.size() < tamanho) {
        if (inicio > numeros.size())
            throw ErroSisrep(invalido, "menos bytes que o tamanho " + std::to_string(tamanho));
        const auto fim = std::min(numeros.find(',', inicio), numeros.size());
        int valor = 0;
        if (!LeInteiro(std::string_view(numeros).substr(inicio, fim - inicio), valor) || valor < 0 ||
            valor > 255)
            throw ErroSisrep(invalido, "byte " + std::to_string(bytes.size() + 1) + " inválido");
        bytes.push_back(static_cast<char>(static_cast<unsigned char>(valor)));
        inicio = fim + 1;
    }

    const fs::path destino = fs::path(pasta) / nome;
    std::error_code erro;
    fs::create_directories(destino.parent_path(), erro);
    if (erro)
        throw ErroSisrep("Não foi possível criar a pasta " + destino.parent_path().string() + ".",
                         erro.message());
    // The whole file replaces any earlier one only after it is complete.
    GravaArquivoInteiro(destino.string(), bytes);
    return nome;
}

} // namespace sisrep
