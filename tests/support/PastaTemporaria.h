#pragma once

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace sisrep::test {

/// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class PastaTemporaria {
public:
    PastaTemporaria() {
        std::string modelo = (std::filesystem::temp_directory_path() / "sisrep-teste-XXXXXX").string();
        if (!mkdtemp(modelo.data()))
            throw std::runtime_error("mkdtemp falhou");
        m_caminho = modelo;
    }
    ~PastaTemporaria() {
        std::error_code erro;
        std::filesystem::remove_all(m_caminho, erro);
    }
    PastaTemporaria(const PastaTemporaria&) = delete;
    PastaTemporaria& operator=(const PastaTemporaria&) = delete;

    const std::filesystem::path& Caminho() const { return m_caminho; }
    /// The folder as the program writes it: ending in "/".
    std::string Pasta() const { return m_caminho.string() + "/"; }
    std::string Arquivo(const std::string& nome) const { return (m_caminho / nome).string(); }

private:
    std::filesystem::path m_caminho;
};

} // namespace sisrep::test
