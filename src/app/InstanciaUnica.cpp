#include "app/InstanciaUnica.h"

#include "common/PastaSistema.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace sisrep {

InstanciaUnica::InstanciaUnica(const std::string& pasta, const std::string& nome) {
    const std::string caminho = NormalizaPasta(pasta) + "." + nome + ".lock";
    m_descritor = ::open(caminho.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    // A folder where the lock file cannot be written must not lock the user out of his program.
    m_obtida = m_descritor < 0 || ::flock(m_descritor, LOCK_EX | LOCK_NB) == 0;
    if (!m_obtida) {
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
