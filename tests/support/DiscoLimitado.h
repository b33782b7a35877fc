#pragma once

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace sisrep::test {

/// @brief A folder on a file system of its own with a fixed size (a tmpfs mounted for the test), so
/// that writes meet a real full disk. Mounting needs the right to mount (root, as in the build
/// container); `Montado` says whether it worked and the test skips itself otherwise.
class DiscoLimitado {
public:
    explicit DiscoLimitado(std::uintmax_t bytes) {
        std::string modelo = (std::filesystem::temp_directory_path() / "sisrep-disco-XXXXXX").string();
        if (!::mkdtemp(modelo.data()))
            throw std::runtime_error("mkdtemp falhou");
        m_caminho = modelo;
        const std::string opcoes = "size=" + std::to_string(bytes) + ",mode=0755";
        m_montado = ::mount("tmpfs", m_caminho.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, opcoes.c_str()) == 0;
    }
    ~DiscoLimitado() {
        if (m_montado)
            ::umount2(m_caminho.c_str(), MNT_DETACH);
        std::error_code erro;
        std::filesystem::remove_all(m_caminho, erro);
    }
    DiscoLimitado(const DiscoLimitado&) = delete;
    DiscoLimitado& operator=(const DiscoLimitado&) = delete;

    bool Montado() const { return m_montado; }
    /// The folder as the program writes it: ending in "/".
    std::string Pasta() const { return m_caminho.string() + "/"; }
    std::string Arquivo(const std::string& nome) const { return (m_caminho / nome).string(); }

    std::uintmax_t Livre() const {
        struct statvfs estado {};
        if (::statvfs(m_caminho.c_str(), &estado) != 0)
            return 0;
        return static_cast<std::uintmax_t>(estado.f_bavail) * estado.f_frsize;
    }

    /// Takes up the room with a file of its own until about `restantes` bytes stay free.
    void Enche(std::uintmax_t restantes) {
        const int fd = ::open(Arquivo(kEnchimento).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (fd < 0)
            throw std::runtime_error("não foi possível criar o arquivo de enchimento");
        std::vector<char> bloco(4096, 'x');
        while (Livre() > restantes) {
            const auto falta = Livre() - restantes;
            if (::write(fd, bloco.data(), std::min<std::uintmax_t>(falta, bloco.size())) <= 0)
                break;
        }
        ::close(fd);
    }
    /// Gives the room back.
    void Esvazia() { std::filesystem::remove(Arquivo(kEnchimento)); }

    static constexpr const char* kEnchimento = "enchimento.tmp";

private:
    std::filesystem::path m_caminho;
    bool m_montado = false;
};

} // namespace sisrep::test
