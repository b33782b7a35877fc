#pragma once

#include "common/Erro.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace sisrep {

/// What a refused write asks of the representative; the same words whoever wrote (SQLite, a
/// settings file, a PDF, a picture).
enum class FalhaDisco {
    Espaco,       ///< the disk or the user's quota is full, or the file may not grow
    EntradaSaida, ///< the disk failed to read or write
    Protegida,    ///< the folder is read-only or may not be written
    Abertura,     ///< a file of the folder could not be opened or created
};

/// The kind of a system error (errno) a write met; nothing for an error that is no fault of the disk.
std::optional<FalhaDisco> ClassificaErroSistema(int erro);
/// The kind of a system error known only by its text (libraries that report a file error as
/// `strerror`'s words, in the C locale or the program's): nothing when the text is no such error.
std::optional<FalhaDisco> ClassificaTextoSistema(std::string_view texto);
/// The kind of an SQLite result code (primary or extended); nothing for the others.
std::optional<FalhaDisco> ClassificaErroSqlite(int codigo);

/// The Portuguese message for `falha` met while writing in `pasta` ("Espaço em disco insuficiente na
/// pasta /home/ana/sisrep/: libere espaço e tente novamente.").
std::string MensagemFalhaDisco(FalhaDisco falha, std::string_view pasta);

/// The folder of a file, ending in "/", as the messages name it.
std::string PastaDoArquivo(std::string_view caminho);

/// @brief A write the disk refused: the message is MensagemFalhaDisco, followed by `complemento` when
/// given (what became of the file); the detail is the system's own text with the file, for the log.
class ErroDisco : public ErroSisrep {
public:
    ErroDisco(FalhaDisco falha, std::string_view pasta, std::string detalhe,
              std::string_view complemento = {})
        : ErroSisrep(MensagemFalhaDisco(falha, pasta) + (complemento.empty() ? "" : " ") +
                         std::string(complemento),
                     std::move(detalhe)),
          m_falha(falha) {}

    FalhaDisco falha() const noexcept { return m_falha; }

private:
    FalhaDisco m_falha;
};

} // namespace sisrep
