/*
 * Creates a uniquely named folder under the system temporary directory with its five subfolders,
 * and removes the whole tree on destruction, ignoring errors so the destructor never throws.
 */
#include "PastaMonkey.h"

#include <cstdlib>
#include <stdexcept>

namespace sisrep::monkey {

PastaMonkey::PastaMonkey() {
    // mkdtemp replaces the trailing XXXXXX in place, so modelo holds the created folder's name
    // afterwards.
    std::string modelo = (std::filesystem::temp_directory_path() / "sisrep-monkey-XXXXXX").string();
    if (!::mkdtemp(modelo.data()))
        throw std::runtime_error("mkdtemp falhou em " + modelo);
    m_caminho = modelo;
    for (const std::filesystem::path& pasta : {std::filesystem::path(Programa()), Servidor(), Arquivos(),
                                               Configuracoes(), std::filesystem::path(Atualizacao())})
        std::filesystem::create_directories(pasta);
}

PastaMonkey::~PastaMonkey() {
    std::error_code erro;
    std::filesystem::remove_all(m_caminho, erro);
}

} // namespace sisrep::monkey
