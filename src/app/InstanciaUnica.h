#pragma once

#include <string>

namespace sisrep {

/// @brief Admits one running program per program folder: an exclusive lock on a file named after
/// the executable. The kernel drops the lock when the process ends, so a restart after a repair
/// or an update is never locked out.
class InstanciaUnica {
public:
    /// `pasta` is the program folder, `nome` the executable's file name.
    InstanciaUnica(const std::string& pasta, const std::string& nome);
    ~InstanciaUnica();
    InstanciaUnica(const InstanciaUnica&) = delete;
    InstanciaUnica& operator=(const InstanciaUnica&) = delete;

    /// False when another instance holds the lock, or when the lock file cannot be created: then
    /// nothing could tell a second copy apart, so this one does not start either.
    bool Obtida() const { return m_obtida; }
    /// What the user is told when the lock was not obtained.
    const std::string& Motivo() const { return m_motivo; }
    /// Gives the lock up before this process starts its successor.
    void Libera();

private:
    int m_descritor = -1;
    bool m_obtida = false;
    std::string m_motivo;
};

inline constexpr const char* kMensagemJaAberto = "O aplicativo já está aberto";

} // namespace sisrep
