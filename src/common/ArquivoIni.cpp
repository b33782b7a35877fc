/*
 * Keeps one INI file in a SimpleIni document held in memory. The constructor finds the file's own
 * spelling through LocalizaArquivo and loads it. Every read then comes from memory, and the
 * integer and boolean reads are built on LeTexto. Each write changes the document and saves the
 * whole file with GravaIniInteiro. If the save throws, the value in memory goes back to what it
 * was, so memory and disk agree.
 */
#include "common/ArquivoIni.h"

#include "common/ArquivoInteiro.h"
#include "common/PastaSistema.h"
#include "common/Textos.h"

#define SI_NO_CONVERSION
#include <SimpleIni.h>

#include <charconv>
#include <filesystem>
#include <optional>

namespace sisrep {

// The SimpleIni type stays out of the header. The three flags turn off UTF-8 handling, repeated
// keys and multi-line values.
struct ArquivoIni::Dados {
    CSimpleIniA ini{false, false, false};
};

// The exact spelling is tried first. Otherwise the first directory entry that matches without
// regard to case wins, in the order the directory lists them. An unreadable folder just yields no
// entries. The fallback path lets a later write create the file under the given name.
std::string LocalizaArquivo(const std::string& pasta, std::string_view nome) {
    const std::string base = NormalizaPasta(pasta);
    std::error_code erro;
    if (std::filesystem::exists(base + std::string(nome), erro))
        return base + std::string(nome);
    for (const auto& entrada : std::filesystem::directory_iterator(base, erro)) {
        const std::string encontrado = entrada.path().filename().string();
        if (IguaisSemCaixa(encontrado, nome))
            return base + encontrado;
    }
    return base + std::string(nome);
}

// The folder and the name are split so that only the name is matched without regard to case; the
// folder is taken as given.
ArquivoIni::ArquivoIni(std::string caminho) : m_dados(std::make_unique<Dados>()) {
    const std::filesystem::path path(caminho);
    m_caminho = LocalizaArquivo(path.parent_path().string(), path.filename().string());
    // A missing or unreadable file simply yields the defaults.
    m_dados->ini.LoadFile(m_caminho.c_str());
}

ArquivoIni::~ArquivoIni() = default;

// Only a missing key gives the default; a key present with an empty value reads as the empty
// string.
std::string ArquivoIni::LeTexto(std::string_view secao, std::string_view chave,
                                std::string_view padrao) const {
    const char* valor =
        m_dados->ini.GetValue(std::string(secao).c_str(), std::string(chave).c_str(), nullptr);
    return valor ? std::string(valor) : std::string(padrao);
}

// Only spaces are trimmed, not tabs, and one leading '+' is allowed; from_chars must then consume
// the whole text. For example, " +42 " reads 42, while "42abc", "" and a value out of range all
// give padrao.
long long ArquivoIni::LeInteiro(std::string_view secao, std::string_view chave, long long padrao) const {
    const std::string texto = LeTexto(secao, chave);
    std::string_view corpo = texto;
    while (!corpo.empty() && corpo.front() == ' ')
        corpo.remove_prefix(1);
    while (!corpo.empty() && corpo.back() == ' ')
        corpo.remove_suffix(1);
    if (!corpo.empty() && corpo.front() == '+')
        corpo.remove_prefix(1);
    long long valor = 0;
    const auto [fim, erro] = std::from_chars(corpo.data(), corpo.data() + corpo.size(), valor);
    if (corpo.empty() || erro != std::errc() || fim != corpo.data() + corpo.size())
        return padrao;
    return valor;
}

// The default goes through LeInteiro as 1 or 0, so "abc" gives the default and "2" reads as true.
bool ArquivoIni::LeLogico(std::string_view secao, std::string_view chave, bool padrao) const {
    return LeInteiro(secao, chave, padrao ? 1 : 0) != 0;
}

// The previous value is kept, or its absence noted, so that a failed save can put memory back.
void ArquivoIni::GravaTexto(std::string_view secao, std::string_view chave, std::string_view valor) {
    const std::string nomeSecao(secao);
    const std::string nomeChave(chave);
    const char* lido = m_dados->ini.GetValue(nomeSecao.c_str(), nomeChave.c_str(), nullptr);
    const std::optional<std::string> anterior = lido ? std::optional<std::string>(lido) : std::nullopt;
    m_dados->ini.SetValue(nomeSecao.c_str(), nomeChave.c_str(), std::string(valor).c_str());
    try {
        GravaIniInteiro(m_dados->ini, m_caminho);
    } catch (...) {
        // What is read from here on stays what the file holds.
        if (anterior)
            m_dados->ini.SetValue(nomeSecao.c_str(), nomeChave.c_str(), anterior->c_str());
        else
            m_dados->ini.Delete(nomeSecao.c_str(), nomeChave.c_str(), true);
        // Rethrown after the rollback, so the caller still sees ErroSisrep or ErroDisco.
        throw;
    }
}

// Written in decimal, which LeInteiro reads back.
void ArquivoIni::GravaInteiro(std::string_view secao, std::string_view chave, long long valor) {
    GravaTexto(secao, chave, std::to_string(valor));
}

void ArquivoIni::GravaLogico(std::string_view secao, std::string_view chave, bool valor) {
    GravaTexto(secao, chave, valor ? "1" : "0");
}

} // namespace sisrep
