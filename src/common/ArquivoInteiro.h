#pragma once

#include "common/Erro.h"

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace sisrep {

/// @brief A file written under a temporary name in its own folder and renamed over the target only
/// when complete and flushed to the disk; removed on every other path. A crash or a full disk never
/// leaves a half-written file in place of the old one.
class ArquivoInteiro {
public:
    /// `sincroniza` false skips the flushes: for the many files of a package, which a crash only
    /// makes the program download again.
    explicit ArquivoInteiro(const std::string& destino, mode_t permissoes = 0644, bool sincroniza = true);
    ~ArquivoInteiro();
    ArquivoInteiro(const ArquivoInteiro&) = delete;
    ArquivoInteiro& operator=(const ArquivoInteiro&) = delete;

    bool Aberto() const { return m_fd >= 0; }
    bool Grava(const char* dados, std::size_t tamanho);
    /// Flushes the data (fsync), renames the file over the target and flushes the folder.
    bool Conclui();

    /// The system's text of the first failure.
    const std::string& Erro() const { return m_erro; }
    /// The errno of the first failure (0 when none).
    int ErroSistema() const { return m_erroSistema; }

private:
    bool Falhou();

    std::string m_destino;
    std::string m_temporario;
    int m_fd = -1;
    bool m_sincroniza;
    bool m_concluido = false;
    std::string m_erro;
    int m_erroSistema = 0;
};

/// Writes `conteudo` as the whole new content of `destino` through ArquivoInteiro. On a failure the
/// old file stays as it was and the error says so: an ErroDisco (the folder and what to do) when
/// the disk refused, else ErroSisrep naming the file; the system's text is the detail.
void GravaArquivoInteiro(const std::string& destino, std::string_view conteudo, mode_t permissoes = 0644);

/// Writes a settings file (a CSimpleIniA) whole, as GravaArquivoInteiro does.
template <typename Ini> void GravaIniInteiro(const Ini& ini, const std::string& caminho) {
    std::string texto;
    if (ini.Save(texto) < 0)
        throw ErroSisrep("Não foi possível gravar o arquivo " + caminho + ".", "SimpleIni: Save");
    GravaArquivoInteiro(caminho, texto);
}

} // namespace sisrep
