// libFuzzer target: a customer's product-code conversion file ("código;código do cliente"): every
// line accepted or refused with its reason, never a crash.
#include "BancoFuzz.h"
#include "common/ArquivoImportacao.h"
#include "customers/ImportacaoConversoes.h"

// The database is made before the first input, so that its time is not taken for a hang.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    (void)sisrep::fuzz::BancoComProdutos();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho) {
    using namespace sisrep;
    const std::string arquivo = fuzz::Grava(fuzz::Pasta(), "conversoes.txt", fuzz::Entrada(dados, tamanho));
    std::vector<std::string> linhas;
    try {
        linhas = LeLinhasArquivoImportacao(arquivo);
    } catch (const ErroSisrep&) {
        return 0;
    }
    const unsigned escolha = tamanho > 0 ? dados[0] : 0;
    OpcoesImportacao opcoes;
    opcoes.ponto = escolha & 1;
    opcoes.traco = escolha & 2;
    opcoes.barras = escolha & 4;
    opcoes.invertidas = escolha & 8;
    const auto resultado = ValidaImportacaoConversoes(fuzz::BancoComProdutos(), linhas, opcoes, arquivo);
    for (const auto& par : resultado.Pares)
        if (par.CODPROD.empty() || par.CODPRODCLIN.empty())
            __builtin_trap();
    return 0;
}
