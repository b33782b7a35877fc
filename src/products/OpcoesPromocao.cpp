/*
 * Stores the promotion assembly window's contact line and sort order under [MONTAGEM PROMOCAO] of
 * the representative's ini file.
 */
#include "products/OpcoesPromocao.h"

#include "common/ArquivoIni.h"
#include "common/Configuracoes.h"

namespace sisrep {

namespace {

constexpr const char* kSecao = "MONTAGEM PROMOCAO";

ArquivoIni Representante(const std::string& pasta) {
    return ArquivoIni(LocalizaArquivo(pasta, kArquivoRepresentante));
}

} // namespace

void GravaContatoPromocao(const std::string& pastaSistema, std::string_view contato) {
    Representante(pastaSistema).GravaTexto(kSecao, "CONTATO", contato);
}

int LeOrdemPromocao(const std::string& pastaSistema, int quantas) {
    const long long ordem = Representante(pastaSistema).LeInteiro(kSecao, "ORDEM", 0);
    // With quantas 9, a stored 12 or -1 gives 0; with quantas 0 every value gives 0.
    return ordem >= 0 && ordem < quantas ? static_cast<int>(ordem) : 0;
}

void GravaOrdemPromocao(const std::string& pastaSistema, int ordem) {
    Representante(pastaSistema).GravaInteiro(kSecao, "ORDEM", ordem);
}

} // namespace sisrep
