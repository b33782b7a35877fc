/*
 * Sorts write failures into the four FalhaDisco kinds, whether they come as an errno, as strerror
 * text or as an SQLite result code, and turns a kind and a folder into the user's message.
 * PastaDoArquivo gives the folder in the form those messages name it. The text classifier hands
 * its match to the errno classifier, so the two always agree on a kind.
 */
#include "common/FalhaDisco.h"

#include <fmt/format.h>
#include <locale.h>
#include <sqlite3.h>

#include <cerrno>
#include <clocale>
#include <cstring>
#include <filesystem>

namespace sisrep {

std::optional<FalhaDisco> ClassificaErroSistema(int erro) {
    switch (erro) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return FalhaDisco::Espaco;
    case EIO:
        return FalhaDisco::EntradaSaida;
    case EROFS:
    case EACCES:
    case EPERM:
        return FalhaDisco::Protegida;
    default:
        return std::nullopt;
    }
}

std::optional<FalhaDisco> ClassificaTextoSistema(std::string_view texto) {
    // Built once on first use; when newlocale fails the handle is null and only the program's
    // locale is compared.
    static const locale_t localeC = ::newlocale(LC_ALL_MASK, "C", locale_t{});
    // Every errno in this list maps to a kind, so a match always returns a value.
    for (const int erro : {ENOSPC, EDQUOT, EFBIG, EIO, EROFS, EACCES, EPERM}) {
        const bool igual = texto == std::string_view(std::strerror(erro)) ||
                           (localeC && texto == std::string_view(::strerror_l(erro, localeC)));
        if (igual)
            return ClassificaErroSistema(erro);
    }
    return std::nullopt;
}

std::optional<FalhaDisco> ClassificaErroSqlite(int codigo) {
    // SQLite reports an allocation failure inside its I/O layer as an I/O error too.
    if (codigo == SQLITE_IOERR_NOMEM)
        return std::nullopt;
    // The low byte is the primary code: SQLITE_IOERR_WRITE (778) masks to SQLITE_IOERR (10).
    switch (codigo & 0xFF) {
    case SQLITE_FULL:
        return FalhaDisco::Espaco;
    case SQLITE_IOERR:
        return FalhaDisco::EntradaSaida;
    case SQLITE_READONLY:
        return FalhaDisco::Protegida;
    case SQLITE_CANTOPEN:
        return FalhaDisco::Abertura;
    default:
        return std::nullopt;
    }
}

std::string MensagemFalhaDisco(FalhaDisco falha, std::string_view pasta) {
    switch (falha) {
    case FalhaDisco::Espaco:
        return fmt::format("Espaço em disco insuficiente na pasta {}: libere espaço e tente novamente.",
                           pasta);
    case FalhaDisco::EntradaSaida:
        return fmt::format(
            "Erro de leitura ou gravação no disco da pasta {}: verifique o disco e tente novamente.", pasta);
    case FalhaDisco::Protegida:
        return fmt::format(
            "A pasta {} não permite gravação: verifique o disco e as permissões e tente novamente.", pasta);
    case FalhaDisco::Abertura:
        // Abertura shares the closing return, which also answers any value outside the enum.
        break;
    }
    return fmt::format(
        "Não foi possível abrir ou criar arquivos na pasta {}: verifique o espaço e as permissões do "
        "disco e tente novamente.",
        pasta);
}

std::string PastaDoArquivo(std::string_view caminho) {
    const std::string pasta = std::filesystem::path(caminho).parent_path().string();
    // A bare name such as "base.db" has no parent, so the working folder is named;
    // "/var/dados/base.db" gives "/var/dados/".
    if (pasta.empty())
        return "./";
    return pasta.ends_with('/') ? pasta : pasta + "/";
}

} // namespace sisrep
