#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace sisrep {

/// @brief One settings file in the Windows INI format, opened by its full path.
///
/// The file name is matched without regard to case ("Representante.ini" finds
/// "Representante.Ini"), as are section and key names. Each write saves the file at once. A
/// missing file or key, or a number that does not read as one, yields the caller's default.
/// Booleans are written "1"/"0"; any non-zero integer reads as true.
class ArquivoIni {
public:
    explicit ArquivoIni(std::string caminho);
    ~ArquivoIni();
    ArquivoIni(const ArquivoIni&) = delete;
    ArquivoIni& operator=(const ArquivoIni&) = delete;

    std::string LeTexto(std::string_view secao, std::string_view chave, std::string_view padrao = {}) const;
    long long LeInteiro(std::string_view secao, std::string_view chave, long long padrao) const;
    bool LeLogico(std::string_view secao, std::string_view chave, bool padrao) const;

    /// Each write saves the whole file under a temporary name and renames it over the old one; a
    /// failure leaves the old file (and the value read back) as it was and throws ErroSisrep (ErroDisco
    /// when the disk refused).
    void GravaTexto(std::string_view secao, std::string_view chave, std::string_view valor);
    void GravaInteiro(std::string_view secao, std::string_view chave, long long valor);
    void GravaLogico(std::string_view secao, std::string_view chave, bool valor);

    /// The path actually used (the existing file's own spelling when found).
    const std::string& Caminho() const { return m_caminho; }

private:
    struct Dados;
    std::unique_ptr<Dados> m_dados;
    std::string m_caminho;
};

/// The path of `nome` inside `pasta`, spelled as the existing file is when one matches without
/// regard to case; `pasta` + `nome` otherwise.
std::string LocalizaArquivo(const std::string& pasta, std::string_view nome);

} // namespace sisrep
