#pragma once

#include <filesystem>
#include <string>

namespace sisrep::monkey {

/// @brief The run's temporary folder, removed with everything in it at the end: the program folder,
/// the reference server's store and downloads, the files the dialogs are given, the folders of Qt's
/// own settings and data, the folder the self-update would replace, and the event log.
class PastaMonkey {
public:
    PastaMonkey();
    ~PastaMonkey();
    PastaMonkey(const PastaMonkey&) = delete;
    PastaMonkey& operator=(const PastaMonkey&) = delete;

    const std::filesystem::path& Caminho() const { return m_caminho; }
    /// The program folder as the program writes it: ending in "/".
    std::string Programa() const { return (m_caminho / "programa").string() + "/"; }
    std::filesystem::path Servidor() const { return m_caminho / "servidor"; }
    /// Where file dialogs are pointed: files to open are there, saved files go there.
    std::filesystem::path Arquivos() const { return m_caminho / "arquivos"; }
    /// What XDG_CONFIG_HOME and XDG_DATA_HOME point at (the file dialogs' history goes there).
    std::filesystem::path Configuracoes() const { return m_caminho / "xdg"; }
    /// The program folder of the self-update: a stand-in program, never the monkey's own.
    std::string Atualizacao() const { return (m_caminho / "atualizacao").string() + "/"; }
    std::string Eventos() const { return (m_caminho / "eventos.txt").string(); }

private:
    std::filesystem::path m_caminho;
};

} // namespace sisrep::monkey
