/*
 * Reads and writes the photo catalogue's options and contact line in the representative's ini
 * file, each call building its own ArquivoIni.
 */
#include "products/OpcoesListaProdutos.h"

#include "common/ArquivoIni.h"
#include "common/Configuracoes.h"

namespace sisrep {

namespace {

constexpr const char* kSecaoLista = "LISTA_PRECOS";

ArquivoIni Representante(const std::string& pasta) {
    return ArquivoIni(LocalizaArquivo(pasta, kArquivoRepresentante));
}

} // namespace

TTipoLista LeTipoLista(const std::string& pastaSistema) {
    const ArquivoIni ini = Representante(pastaSistema);
    TTipoLista opcoes;
    // Only the value 1 selects tml5C7L; 0, an absent key or any other number gives tml4C5L.
    opcoes.ModeloLista =
        ini.LeInteiro(kSecaoLista, "TIPO_LISTA", 0) == 1 ? TModeloLista::tml5C7L : TModeloLista::tml4C5L;
    opcoes.ImprimirPreco = ini.LeLogico(kSecaoLista, "SAIR_PRECO", true);
    // Generating a list is never remembered: every reading starts with it off.
    opcoes.GerarLista = false;
    return opcoes;
}

void GravaTipoLista(const std::string& pastaSistema, const TTipoLista& opcoes) {
    ArquivoIni ini = Representante(pastaSistema);
    ini.GravaInteiro(kSecaoLista, "TIPO_LISTA", opcoes.ModeloLista == TModeloLista::tml5C7L ? 1 : 0);
    ini.GravaLogico(kSecaoLista, "SAIR_PRECO", opcoes.ImprimirPreco);
}

std::string LeContatoCatalogo(const std::string& pastaSistema) {
    // Read from the assembly window's section, so the catalogue footer and the promotion share one
    // contact.
    return Representante(pastaSistema).LeTexto("MONTAGEM PROMOCAO", "CONTATO");
}

} // namespace sisrep
