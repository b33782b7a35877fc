/*
 * Covers the disk-failure path. Errno values, SQLite codes and system error texts are sorted into
 * FalhaDisco categories, or none when the error is not a disk condition, and those categories
 * become user messages. GravaArquivoInteiro is shown to replace a file whole, with fixed
 * permissions and no leftover files. On a size-limited tmpfs from DiscoLimitado, both an
 * ArquivoIni save and DescompactaZip leave the previous content intact when the disk fills, and
 * these tests skip when the mount is not permitted.
 */
#include "common/ArquivoInteiro.h"
#include "common/ArquivoIni.h"
#include "common/Arquivos.h"
#include "common/FalhaDisco.h"
#include "support/DiscoLimitado.h"
#include "support/PacoteZip.h"
#include "support/PastaTemporaria.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

namespace sisrep {
namespace {

std::string Le(const std::string& caminho) {
    std::ifstream arquivo(caminho, std::ios::binary);
    return {std::istreambuf_iterator<char>(arquivo), std::istreambuf_iterator<char>()};
}

// Counts directory entries; a count equal to the expected files proves that no temporary or
// partial file was left behind.
std::size_t ArquivosNaPasta(const std::string& pasta) {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(pasta), {}));
}

// codigo is read as a SQLite result code when sqlite is true and as an errno otherwise; nullopt
// means the error is not a disk failure.
struct CasoTraducao {
    int codigo;
    bool sqlite;
    std::optional<FalhaDisco> falha;
};

TEST(FalhaDisco, TraduzOsErrosDoSistemaEDoSqlite) {
    // Extended SQLite codes are classified by their meaning, not their family: IOERR_WRITE and
    // IOERR_FSYNC are EntradaSaida while IOERR_NOMEM is none. EACCES counts as Protegida alongside
    // EROFS, and ENOENT and EINTR are not disk failures.
    const CasoTraducao casos[] = {
        {ENOSPC, false, FalhaDisco::Espaco},
        {EDQUOT, false, FalhaDisco::Espaco},
        {EFBIG, false, FalhaDisco::Espaco},
        {EIO, false, FalhaDisco::EntradaSaida},
        {EROFS, false, FalhaDisco::Protegida},
        {EACCES, false, FalhaDisco::Protegida},
        {ENOENT, false, std::nullopt},
        {EINTR, false, std::nullopt},
        {SQLITE_FULL, true, FalhaDisco::Espaco},
        {SQLITE_IOERR_WRITE, true, FalhaDisco::EntradaSaida},
        {SQLITE_IOERR_FSYNC, true, FalhaDisco::EntradaSaida},
        {SQLITE_READONLY, true, FalhaDisco::Protegida},
        {SQLITE_READONLY_DBMOVED, true, FalhaDisco::Protegida},
        {SQLITE_CANTOPEN, true, FalhaDisco::Abertura},
        {SQLITE_IOERR_NOMEM, true, std::nullopt},
        {SQLITE_CORRUPT, true, std::nullopt},
        {SQLITE_BUSY, true, std::nullopt},
        {SQLITE_CONSTRAINT_UNIQUE, true, std::nullopt},
    };
    for (const auto& caso : casos)
        EXPECT_EQ(caso.sqlite ? ClassificaErroSqlite(caso.codigo) : ClassificaErroSistema(caso.codigo),
                  caso.falha)
            << (caso.sqlite ? "SQLite " : "errno ") << caso.codigo;

    // Libraries that report a file error by its text (Qt) are read by the same rule.
    EXPECT_EQ(ClassificaTextoSistema("No space left on device"), FalhaDisco::Espaco);
    // Uses the platform's own strerror text, so the text matching must follow what the C library
    // prints.
    EXPECT_EQ(ClassificaTextoSistema(std::strerror(EROFS)), FalhaDisco::Protegida);
    EXPECT_EQ(ClassificaTextoSistema("No such file or directory"), std::nullopt);

    EXPECT_EQ(MensagemFalhaDisco(FalhaDisco::Espaco, "/home/ana/sisrep/"),
              "Espaço em disco insuficiente na pasta /home/ana/sisrep/: libere espaço e tente novamente.");
    // The folder keeps its trailing slash, matching the folder form used in MensagemFalhaDisco.
    EXPECT_EQ(PastaDoArquivo("/home/ana/sisrep/DADOS.FRM"), "/home/ana/sisrep/");
}

TEST(ArquivoInteiro, SubstituiOArquivoSemDeixarTemporarios) {
    test::PastaTemporaria pasta;
    const std::string arquivo = pasta.Arquivo("Config.ini");
    GravaArquivoInteiro(arquivo, "[IMPORTACAO]\nPONTO=1\n");
    GravaArquivoInteiro(arquivo, "[IMPORTACAO]\nPONTO=0\n");
    EXPECT_EQ(Le(arquivo), "[IMPORTACAO]\nPONTO=0\n");
    // After replacement, the mode is owner read/write with read for group and others (0644),
    // whatever temporary file was used.
    EXPECT_EQ(std::filesystem::status(arquivo).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                  std::filesystem::perms::group_read | std::filesystem::perms::others_read);
    EXPECT_EQ(ArquivosNaPasta(pasta.Pasta()), 1u);

    try {
        // A missing parent folder throws ErroSisrep: what() names the file, and detalhe() carries
        // the system's text.
        GravaArquivoInteiro(pasta.Arquivo("sem pasta/Config.ini"), "x");
        ADD_FAILURE() << "sem a pasta não há como gravar";
    } catch (const ErroSisrep& erro) {
        EXPECT_EQ(std::string(erro.what()),
                  "Não foi possível gravar o arquivo " + pasta.Arquivo("sem pasta/Config.ini") + ".");
        EXPECT_NE(erro.detalhe().find("No such file"), std::string::npos) << erro.detalhe();
    }
}

// A save that meets a full disk halfway: the old settings stay whole and the message says why.
TEST(ArquivoInteiro, DiscoCheioMantemOArquivoAnterior) {
    // A 256 KiB tmpfs. When it cannot be mounted, the test is skipped, because the full-disk case
    // cannot be produced otherwise.
    test::DiscoLimitado disco(256 * 1024);
    if (!disco.Montado())
        GTEST_SKIP() << "sem permissão para montar um tmpfs: só as gravações do SQLite têm limite";
    const std::string arquivo = disco.Arquivo("Representante.Ini");
    {
        ArquivoIni ini(arquivo);
        ini.GravaTexto("MONTAGEM PROMOCAO", "CONTATO", "Ana (11) 5555-1234");
        ini.GravaInteiro("LISTA_PRECOS", "TIPO_LISTA", 2);
    }
    const std::string anterior = Le(arquivo);
    disco.Enche(1024);

    ArquivoIni ini(arquivo);
    try {
        // A 64 KiB value cannot fit once the disk is filled, so the save must throw ErroDisco with
        // Espaco, and the message adds that the file was not altered.
        ini.GravaTexto("MONTAGEM PROMOCAO", "CONTATO", std::string(64 * 1024, 'c'));
        ADD_FAILURE() << "a gravação devia falhar por falta de espaço";
    } catch (const ErroDisco& erro) {
        EXPECT_EQ(erro.falha(), FalhaDisco::Espaco);
        EXPECT_EQ(std::string(erro.what()), "Espaço em disco insuficiente na pasta " + disco.Pasta() +
                                                ": libere espaço e tente novamente. O arquivo " + arquivo +
                                                " não foi alterado.");
        EXPECT_NE(erro.detalhe().find("No space left on device"), std::string::npos) << erro.detalhe();
    }
    EXPECT_EQ(Le(arquivo), anterior);
    // The object's read returns the file's value, not the value whose save failed.
    EXPECT_EQ(ini.LeTexto("MONTAGEM PROMOCAO", "CONTATO"), "Ana (11) 5555-1234")
        << "o valor lido é o do arquivo";
    // Two entries: the settings file and the filler from Enche, so the failed save left no
    // temporary behind.
    EXPECT_EQ(ArquivosNaPasta(disco.Pasta()), 2u) << "só o arquivo e o enchimento";

    disco.Esvazia();
    // After space is freed, a later save succeeds and keeps the earlier contact, so the failed
    // value did not persist anywhere.
    ini.GravaInteiro("LISTA_PRECOS", "TIPO_LISTA", 3);
    const ArquivoIni relido(arquivo);
    EXPECT_EQ(relido.LeInteiro("LISTA_PRECOS", "TIPO_LISTA", 0), 3);
    EXPECT_EQ(relido.LeTexto("MONTAGEM PROMOCAO", "CONTATO"), "Ana (11) 5555-1234");
}

// A picture package that does not fit: the folder is named, and no picture is left half written.
TEST(ArquivoInteiro, PacoteDeImagensEmDiscoCheio) {
    test::PastaTemporaria origem;
    const std::string zip = origem.Arquivo("imagens.zip");
    // Each byte comes from a multiplicative hash of its index, giving varied content instead of a
    // constant fill.
    std::string foto(300 * 1024, '\0');
    for (std::size_t i = 0; i < foto.size(); ++i)
        foto[i] = static_cast<char>((i * 2654435761u) >> 13);
    test::CriaPacoteZip(zip, {{"100001.jpg", foto}, {"100002.jpg", foto}});
    test::DiscoLimitado disco(512 * 1024);
    if (!disco.Montado())
        GTEST_SKIP() << "sem permissão para montar um tmpfs: só as gravações do SQLite têm limite";
    disco.Enche(400 * 1024);

    std::string mensagem;
    // The first picture must be extracted whole, the second must be absent, and nothing partial
    // may remain; the message names the folder.
    EXPECT_FALSE(DescompactaZip(zip, disco.Pasta(), &mensagem));
    EXPECT_EQ(mensagem, "Espaço em disco insuficiente na pasta " + disco.Pasta() +
                            ": libere espaço e tente novamente.");
    EXPECT_TRUE(std::filesystem::exists(disco.Arquivo("100001.jpg")));
    EXPECT_FALSE(std::filesystem::exists(disco.Arquivo("100002.jpg")));
    EXPECT_EQ(ArquivosNaPasta(disco.Pasta()), 2u) << "nenhum arquivo parcial";
}

} // namespace
} // namespace sisrep
