/*
 * Writes files by filling a temporary file next to the target and renaming it over the target once
 * it is complete. The constructor creates the temporary file, Grava appends to it, and Conclui
 * flushes it, closes it, renames it and flushes the folder. The destructor closes the descriptor
 * and removes the temporary file unless the rename happened. Only the first failure's errno and
 * text are kept. GravaArquivoInteiro wraps one such write and turns a failure into ErroDisco or
 * ErroSisrep.
 */
#include "common/ArquivoInteiro.h"

#include "common/Erro.h"
#include "common/FalhaDisco.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace sisrep {

// mkostemp replaces the XXXXXX in place, so m_temporario holds the real name. The file sits in the
// target's folder, so the rename stays on one filesystem.
ArquivoInteiro::ArquivoInteiro(const std::string& destino, mode_t permissoes, bool sincroniza)
    : m_destino(destino), m_temporario(destino + ".parcial-XXXXXX"), m_sincroniza(sincroniza) {
    m_fd = ::mkostemp(m_temporario.data(), O_CLOEXEC);
    // The cleared name keeps the destructor from unlinking the template. Aberto reports false, and
    // later calls return false.
    if (m_fd < 0) {
        Falhou();
        m_temporario.clear();
        return;
    }
    ::fchmod(m_fd, permissoes);
}

ArquivoInteiro::~ArquivoInteiro() {
    if (m_fd >= 0)
        ::close(m_fd);
    if (!m_concluido && !m_temporario.empty())
        ::unlink(m_temporario.c_str());
}

// Returns false so that callers can write `return Falhou();`. Later failures never overwrite the
// first errno.
bool ArquivoInteiro::Falhou() {
    if (m_erroSistema == 0) {
        m_erroSistema = errno;
        m_erro = std::strerror(m_erroSistema);
    }
    return false;
}

bool ArquivoInteiro::Grava(const char* dados, std::size_t tamanho) {
    if (m_fd < 0)
        return false;
    // Short writes continue from where they stopped, and EINTR is retried. A write that accepts
    // zero bytes is recorded as ENOSPC.
    while (tamanho > 0) {
        const ssize_t gravados = ::write(m_fd, dados, tamanho);
        if (gravados < 0 && errno == EINTR)
            continue;
        if (gravados < 0)
            return Falhou();
        if (gravados == 0) {
            errno = ENOSPC;
            return Falhou();
        }
        dados += gravados;
        tamanho -= static_cast<std::size_t>(gravados);
    }
    return true;
}

bool ArquivoInteiro::Conclui() {
    if (m_fd < 0)
        return false;
    // Without the flush a crash soon after the rename could leave the new name on empty blocks.
    if (m_sincroniza && ::fsync(m_fd) != 0)
        return Falhou();
    // The descriptor is set to -1 before the result is checked, so the destructor never closes it
    // a second time. A second Conclui returns false.
    const int fechamento = ::close(m_fd);
    m_fd = -1;
    if (fechamento != 0)
        return Falhou();
    if (std::rename(m_temporario.c_str(), m_destino.c_str()) != 0)
        return Falhou();
    m_concluido = true;
    if (!m_sincroniza)
        return true;
    // The rename itself reaches the disk with the folder's flush; a failure there loses nothing
    // that a crash would not.
    const std::string pasta = PastaDoArquivo(m_destino);
    const int fdPasta = ::open(pasta.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fdPasta >= 0) {
        ::fsync(fdPasta);
        ::close(fdPasta);
    }
    return true;
}

// The file's prior existence is read before writing; it only chooses the wording of the message.
void GravaArquivoInteiro(const std::string& destino, std::string_view conteudo, mode_t permissoes) {
    std::error_code erro;
    const bool existia = std::filesystem::exists(destino, erro);
    ArquivoInteiro arquivo(destino, permissoes);
    if (arquivo.Grava(conteudo.data(), conteudo.size()) && arquivo.Conclui())
        return;
    const std::string detalhe = destino + ": " + arquivo.Erro();
    // Errors that ClassificaErroSistema recognises as disk failures become ErroDisco for the
    // folder; any other error becomes ErroSisrep.
    if (const auto falha = ClassificaErroSistema(arquivo.ErroSistema()))
        throw ErroDisco(*falha, PastaDoArquivo(destino), detalhe,
                        "O arquivo " + destino + (existia ? " não foi alterado." : " não foi gravado."));
    throw ErroSisrep("Não foi possível gravar o arquivo " + destino +
                         (existia ? "; o arquivo anterior foi mantido." : "."),
                     detalhe);
}

} // namespace sisrep
