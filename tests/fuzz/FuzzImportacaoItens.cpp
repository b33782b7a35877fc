// libFuzzer target: an item file imported into an order or a promotion list ("Código;Quantidade;Item"
// in Windows-1252 or UTF-8): every line accepted or refused with its reason, never a crash.
#include "BancoFuzz.h"
#include "common/ArquivoImportacao.h"
#include "products/ImportacaoProdutos.h"

// The database is made before the first input, so that its time is not taken for a hang.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    (void)sisrep::fuzz::BancoComProdutos();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho) {
    using namespace sisrep;
    const auto entrada = fuzz::Entrada(dados, tamanho);
    const std::string arquivo = fuzz::Grava(fuzz::Pasta(), "itens.txt", entrada);
    std::vector<std::string> linhas;
    try {
        linhas = LeLinhasArquivoImportacao(arquivo);
    } catch (const ErroSisrep&) {
        return 0;
    }
    // The first byte picks the options, so that both kinds of list and every cleaning are reached.
    const unsigned opcoes = tamanho > 0 ? dados[0] : 0;
    ParametrosImportacao parametros;
    parametros.Tipo = opcoes & 1 ? TipoImportacao::tiItemPromocao : TipoImportacao::tiItemPedido;
    parametros.Opcoes.ponto = opcoes & 2;
    parametros.Opcoes.traco = opcoes & 4;
    parametros.Opcoes.barras = opcoes & 8;
    parametros.Opcoes.invertidas = opcoes & 16;
    parametros.Opcoes.chave = opcoes & 32 ? 1 : 0;
    parametros.Cliente = 1;
    parametros.Arquivo = arquivo;
    const auto resultado = ValidaImportacao(fuzz::BancoComProdutos(), linhas, parametros);
    for (const auto& erro : resultado.Erros)
        if (erro.ERRO.size() > 4 * kTamanhoErroImportacao) // characters, at most four bytes each
            __builtin_trap();
    return 0;
}
