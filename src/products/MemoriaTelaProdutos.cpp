/*
 * Keeps each catalogue grid's column widths as one comma-separated text in the representative's
 * ini file, under a key per grid. GravaLargurasColunasCatalogo writes the text and
 * LeLargurasColunasCatalogo parses it back.
 */
#include "products/MemoriaTelaProdutos.h"

#include "common/ArquivoIni.h"
#include "common/Configuracoes.h"

#include <charconv>

namespace sisrep {

namespace {

constexpr const char* kSecao = "CONSULTA PRODUTOS";

// "PRODUTOS" gives the key COLUNAS_PRODUTOS.
std::string Chave(std::string_view grade) {
    return "COLUNAS_" + std::string(grade);
}

} // namespace

std::vector<int> LeLargurasColunasCatalogo(const std::string& pastaSistema, std::string_view grade) {
    const ArquivoIni ini(LocalizaArquivo(pastaSistema, kArquivoRepresentante));
    const std::string texto = ini.LeTexto(kSecao, Chave(grade));
    std::vector<int> larguras;
    const char* inicio = texto.data();
    const char* fim = texto.data() + texto.size();
    // "120,80,200" reads as 120, 80, 200; a trailing comma is accepted, and an empty text gives an
    // empty list.
    while (inicio < fim) {
        int largura = 0;
        const auto [depois, erro] = std::from_chars(inicio, fim, largura);
        // Any bad entry, such as a space, the empty field in "12,,5", a negative or a width over
        // 5000, discards the whole list.
        if (erro != std::errc() || largura < 0 || largura > 5000)
            return {};
        larguras.push_back(largura);
        inicio = depois;
        if (inicio < fim && *inicio != ',')
            return {};
        if (inicio < fim)
            ++inicio;
    }
    return larguras;
}

void GravaLargurasColunasCatalogo(const std::string& pastaSistema, std::string_view grade,
                                  const std::vector<int>& larguras) {
    // An empty list writes an empty text, which reads back as no widths.
    std::string texto;
    for (const int largura : larguras) {
        if (!texto.empty())
            texto += ',';
        texto += std::to_string(largura);
    }
    ArquivoIni ini(LocalizaArquivo(pastaSistema, kArquivoRepresentante));
    ini.GravaTexto(kSecao, Chave(grade), texto);
}

} // namespace sisrep
