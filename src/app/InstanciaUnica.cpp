/*
 * Admits one running program per lock file by holding an exclusive, non-blocking flock on
 * "<pasta>.<nome>.lock" for the object's lifetime. A busy lock is refused at once rather than
 * waited for, and its descriptor is closed then, so Libera and the destructor have nothing left to
 * release.
 */
#include "app/InstanciaUnica.h"

#include "common/PastaSistema.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace sisrep {

InstanciaUnica::InstanciaUnica(const std::string& pasta, const std::string& nome) {
    const std::string caminho = NormalizaPasta(pasta) + "." + nome + ".lock";
    // O_CREAT lets the first start make the file; the file itself stays behind, and only the lock
    // on it marks a running copy.
    m_descritor = ::open(caminho.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (m_descritor < 0) {
        m_motivo = "Não foi possível criar o arquivo de controle do aplicativo " + caminho + " (" +
                   std::strerror(errno) + "). O aplicativo não será aberto.";
        return;
    }
    m_obtida = ::flock(m_descritor, LOCK_EX | LOCK_NB) == 0;
    if (!m_obtida) {
        m_motivo = kMensagemJaAberto;
        ::close(m_descritor);
        m_descritor = -1;
    }
}

InstanciaUnica::~InstanciaUnica() {
    Libera();
}

void InstanciaUnica::Libera() {
    if (m_descritor >= 0) {
        ::flock(m_descritor, LOCK_UN);
        ::close(m_descritor);
        m_descritor = -1;
    }
}

} // namespace sisrep
