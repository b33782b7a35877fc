/*
 * Checks DescompactaZip against zips built with libzip: nested folders and binary entries
 * extracted and overwritten in place, and packages refused before anything is written. A package
 * is refused when an entry would land outside the destination, when it is damaged, or when
 * LimitesDescompactacao or entry type flags it as a symbolic link, a suspicious compression ratio,
 * too large a declared size, or a forged size. SalvaArquivoRecebido is checked rebuilding bytes
 * from a JSON array of number text, count and name into a created folder, and refusing bad names
 * or data.
 */
#include "common/Arquivos.h"
#include "common/Erro.h"
#include "support/PastaTemporaria.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <zip.h>

#include <random>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace sisrep {
namespace {

std::string LeBytes(const fs::path& caminho) {
    std::ifstream arquivo(caminho, std::ios::binary);
    return {std::istreambuf_iterator<char>(arquivo), std::istreambuf_iterator<char>()};
}

// A deterministic pattern: i=0 gives 0, i=1 gives 131, i=7 gives (917+1)&0xFF = 150.
std::string Binario(std::size_t tamanho) {
    std::string bytes;
    for (std::size_t i = 0; i < tamanho; ++i)
        bytes.push_back(static_cast<char>((i * 131 + i / 7) & 0xFF));
    return bytes;
}

/// Writes a zip with libzip; a name ending in "/" is a folder entry.
void CriaZip(const std::string& caminho, const std::vector<std::pair<std::string, std::string>>& itens) {
    int erro = 0;
    zip_t* zip = zip_open(caminho.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &erro);
    ASSERT_NE(zip, nullptr);
    for (const auto& [nome, conteudo] : itens) {
        if (nome.back() == '/') {
            ASSERT_GE(zip_dir_add(zip, nome.c_str(), ZIP_FL_ENC_UTF_8), 0);
            continue;
        }
        zip_source_t* fonte = zip_source_buffer(zip, conteudo.data(), conteudo.size(), 0);
        ASSERT_GE(zip_file_add(zip, nome.c_str(), fonte, ZIP_FL_ENC_UTF_8), 0) << nome;
    }
    ASSERT_EQ(zip_close(zip), 0);
}

TEST(DescompactaZip, ExtraiPastasAninhadasEBinarios) {
    test::PastaTemporaria pasta;
    const std::string zip = pasta.Arquivo("imagens.zip");
    const std::string grande = Binario(400000);
    CriaZip(zip, {{"links.ini", "[Areas]\r\nArea1=0,0,10,10\r\n"},
                  {"vazia/", ""},
                  {"Produtos/Filtros/0001 (1).jpg", grande},
                  {"Produtos/Peças.txt", "junta, retentor"}});
    const fs::path destino = pasta.Caminho() / "Imagens";
    std::string mensagem;
    ASSERT_TRUE(DescompactaZip(zip, destino.string(), &mensagem)) << mensagem;
    EXPECT_EQ(LeBytes(destino / "links.ini"), "[Areas]\r\nArea1=0,0,10,10\r\n");
    EXPECT_EQ(LeBytes(destino / "Produtos/Filtros/0001 (1).jpg"), grande);
    EXPECT_EQ(LeBytes(destino / "Produtos/Peças.txt"), "junta, retentor");
    // A folder entry with no files still becomes a directory at the destination.
    EXPECT_TRUE(fs::is_directory(destino / "vazia"));

    // Extracting again replaces the files in place.
    CriaZip(zip, {{"links.ini", "novo"}});
    // The message pointer is optional; a second extraction overwrites links.ini in place.
    ASSERT_TRUE(DescompactaZip(zip, destino.string()));
    EXPECT_EQ(LeBytes(destino / "links.ini"), "novo");
}

class DescompactaZipRecusa : public testing::TestWithParam<const char*> {};

TEST_P(DescompactaZipRecusa, ItemQueSairiaDaPastaNadaExtraiEDizQual) {
    test::PastaTemporaria pasta;
    const std::string zip = pasta.Arquivo("pacote.zip");
    // The escaping entry sits between two valid ones. Neither valid entry nor the destination
    // folder may appear, so every name is checked before anything is written. The message quotes
    // the offending name.
    CriaZip(zip, {{"antes.txt", "ok"}, {GetParam(), "malicioso"}, {"depois.txt", "ok"}});
    const fs::path destino = pasta.Caminho() / "a" / "destino";
    std::string mensagem;
    EXPECT_FALSE(DescompactaZip(zip, destino.string(), &mensagem));
    EXPECT_NE(mensagem.find(std::string("\"") + GetParam() + "\""), std::string::npos) << mensagem;
    EXPECT_FALSE(fs::exists(destino)) << "nem os itens válidos são extraídos";
    EXPECT_FALSE(fs::exists(pasta.Caminho() / "a" / "fora.txt"));
}

// Covers a parent step, a parent step after a subfolder, a backslash separator, an absolute Unix
// path and a drive-letter path.
INSTANTIATE_TEST_SUITE_P(Caminhos, DescompactaZipRecusa,
                         testing::Values("../fora.txt", "sub/../../fora.txt", "..\\fora.txt",
                                         "/tmp/sisrep-fora.txt", "C:/Windows/fora.txt"));

TEST(DescompactaZip, PacoteDanificadoFalhaSemDeixarArquivoPelaMetade) {
    test::PastaTemporaria pasta;
    const std::string lixo = pasta.Arquivo("lixo.zip");
    std::ofstream(lixo) << "isto não é um zip";
    std::string mensagem;
    EXPECT_FALSE(DescompactaZip(lixo, pasta.Arquivo("saida"), &mensagem));
    EXPECT_NE(mensagem.find("Não foi possível abrir o arquivo compactado"), std::string::npos) << mensagem;
    EXPECT_FALSE(DescompactaZip(pasta.Arquivo("ausente.zip"), pasta.Arquivo("saida")));

    // Damaged compressed data: the directory is intact, the entry's contents are not.
    const std::string zip = pasta.Arquivo("danificado.zip");
    // Bytes 100 to 139 are flipped with XOR 0x5A, which is past the 30-byte local header and the
    // 8-byte name of the single entry, so the compressed data is damaged.
    CriaZip(zip, {{"foto.jpg", std::string(300000, 'a') + Binario(1000)}});
    std::string bytes = LeBytes(zip);
    for (std::size_t i = 100; i < 140; ++i)
        bytes[i] = static_cast<char>(bytes[i] ^ 0x5A);
    std::ofstream(zip, std::ios::binary) << bytes;
    const fs::path destino = pasta.Caminho() / "saida";
    fs::create_directories(destino);
    // A file already at the target name must survive a failed extraction byte for byte, and it
    // stays the only entry, so there is no temporary.
    std::ofstream(destino / "foto.jpg") << "foto boa";
    EXPECT_FALSE(DescompactaZip(zip, destino.string(), &mensagem));
    EXPECT_NE(mensagem.find("\"foto.jpg\""), std::string::npos) << mensagem;
    EXPECT_EQ(LeBytes(destino / "foto.jpg"), "foto boa");
    EXPECT_EQ(std::distance(fs::directory_iterator(destino), fs::directory_iterator()), 1);
}

std::string Aleatorio(std::size_t tamanho) {
    // The fixed seed 42 makes each run produce the same bytes.
    std::mt19937 gerador(42);
    std::string bytes(tamanho, '\0');
    for (auto& byte : bytes)
        byte = static_cast<char>(gerador() & 0xFF);
    return bytes;
}

/// Rewrites the uncompressed size of the zip's only entry, in its local header and in the central
/// directory, as a forged package would declare it.
void ForjaTamanho(const std::string& caminho, std::uint32_t tamanho) {
    std::string bytes = LeBytes(caminho);
    const auto grava = [&](std::size_t posicao) {
        for (int i = 0; i < 4; ++i)
            bytes[posicao + static_cast<std::size_t>(i)] = static_cast<char>((tamanho >> (8 * i)) & 0xFF);
    };
    grava(22); // local file header
    const auto central = bytes.find(std::string("PK\x01\x02", 4));
    ASSERT_NE(central, std::string::npos);
    grava(central + 24);
    std::ofstream(caminho, std::ios::binary | std::ios::trunc) << bytes;
}

// cria builds the package, limites is passed to DescompactaZip, and motivo must appear in the
// returned message.
struct CasoPacoteHostil {
    const char* nome;
    std::function<void(const std::string& zip)> cria;
    LimitesDescompactacao limites;
    const char* motivo;
};

class PacoteHostil : public testing::TestWithParam<CasoPacoteHostil> {};

TEST_P(PacoteHostil, RecusadoSemGravarNada) {
    test::PastaTemporaria pasta;
    const std::string zip = pasta.Arquivo("pacote.zip");
    GetParam().cria(zip);
    const fs::path destino = pasta.Caminho() / "destino";
    std::string mensagem;
    EXPECT_FALSE(DescompactaZip(zip, destino.string(), &mensagem, GetParam().limites));
    EXPECT_NE(mensagem.find(GetParam().motivo), std::string::npos) << mensagem;
    // Nothing but an empty folder may be left: no entry, no temporary file.
    EXPECT_TRUE(!fs::exists(destino) || fs::is_empty(destino));
}

INSTANTIATE_TEST_SUITE_P(
    Casos, PacoteHostil,
    testing::Values(
        CasoPacoteHostil{"LinkSimbolico",
                         [](const std::string& zip) {
                             // The upper 16 bits of the external attributes carry the Unix mode;
                             // S_IFLNK marks the entry as a link whose content is its target.
                             int erro = 0;
                             zip_t* pacote = zip_open(zip.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &erro);
                             static const std::string alvo = "/etc/passwd";
                             zip_source_t* fonte = zip_source_buffer(pacote, alvo.data(), alvo.size(), 0);
                             const auto indice = zip_file_add(pacote, "links.ini", fonte, 0);
                             zip_file_set_external_attributes(pacote, static_cast<zip_uint64_t>(indice), 0,
                                                              ZIP_OPSYS_UNIX, (S_IFLNK | 0777) << 16);
                             zip_close(pacote);
                         },
                         {},
                         "link simbólico"},
        // 5 MB of zeros pack into a few kilobytes: far beyond 100 to 1.
        CasoPacoteHostil{"TaxaDeCompressao",
                         [](const std::string& zip) {
                             // 5 << 20 is 5 MiB of zeros, within the default limits.
                             CriaZip(zip, {{"bomba.jpg", std::string(5 << 20, '\0')}});
                         },
                         {},
                         "taxa de compressão suspeita (acima de 100 para 1)"},
        CasoPacoteHostil{"TamanhoDeclarado",
                         [](const std::string& zip) {
                             // Two 700 KiB entries declare 1400 KiB together, above the 1 << 20 in
                             // these limits, and the message says 1 MB.
                             CriaZip(zip, {{"a.jpg", Aleatorio(700 << 10)}, {"b.jpg", Aleatorio(700 << 10)}});
                         },
                         {1 << 20, 100, 1 << 20},
                         "se expandiria além de 1 MB"},
        // The directory claims 1 000 bytes; the data inflate to 3 MB.
        CasoPacoteHostil{"TamanhoForjado",
                         [](const std::string& zip) {
                             // 3 << 20 bytes declared as 1000. Only the real inflated output can
                             // reveal this, and the message must name the entry.
                             CriaZip(zip, {{"foto.jpg", std::string(3 << 20, 'x')}});
                             ForjaTamanho(zip, 1000);
                         },
                         {200ULL << 20, 1e9, 0},
                         "foto.jpg"}),
    [](const testing::TestParamInfo<CasoPacoteHostil>& caso) { return std::string(caso.param.nome); });

TEST(SalvaArquivoRecebido, ReconstroiOsBytesNaPastaCriada) {
    test::PastaTemporaria pasta;
    std::string numeros;
    std::string esperado;
    for (int i = 0; i < 256; ++i) {
        // Numbers run from 255 down to 0, so every byte value is written once and in reverse.
        numeros += (i ? "," : "") + std::to_string(255 - i);
        esperado.push_back(static_cast<char>(255 - i));
    }
    const fs::path destino = pasta.Caminho() / "PDF" / "Mensagens";
    EXPECT_EQ(SalvaArquivoRecebido(nlohmann::json::array({numeros, 256, "boleto 123.pdf"}), destino.string()),
              "boleto 123.pdf");
    EXPECT_EQ(LeBytes(destino / "boleto 123.pdf"), esperado);

    // The quoted forms of the texts, and a count below the numbers sent.
    EXPECT_EQ(
        SalvaArquivoRecebido(nlohmann::json::array({"\"200,1,2,3\"", "2", "\"nota.txt\""}), destino.string()),
        "nota.txt");
    EXPECT_EQ(LeBytes(destino / "nota.txt"), std::string("\xC8\x01"));
}

TEST(SalvaArquivoRecebido, RecusaNomeForaDaPastaEDadosMalFormados) {
    test::PastaTemporaria pasta;
    const std::string destino = pasta.Arquivo("Recebidos");
    using nlohmann::json;
    // Rejected inputs: a name escaping the folder, an absolute name, an empty name, a count above
    // the numbers given, a value above 255, a non-number, a non-numeric count, a missing name, and
    // an object instead of an array.
    for (const json& invalido :
         {json::array({"1,2", 2, "../fora.bin"}), json::array({"1,2", 2, "/tmp/fora.bin"}),
          json::array({"1,2", 2, ""}), json::array({"1,2", 3, "a.bin"}), json::array({"1,300", 2, "a.bin"}),
          json::array({"1,x", 2, "a.bin"}), json::array({"1,2", "dois", "a.bin"}), json::array({"1,2", 2}),
          json::object({{"a", 1}})})
        EXPECT_THROW(SalvaArquivoRecebido(invalido, destino), ErroSisrep) << invalido.dump();
    // Neither the escaping target nor the valid-looking name may exist after the refusals.
    EXPECT_FALSE(fs::exists(pasta.Caminho() / "fora.bin"));
    EXPECT_FALSE(fs::exists(fs::path(destino) / "a.bin"));
}

} // namespace
} // namespace sisrep
