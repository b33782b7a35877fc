/*
 * Checks the lines of a product-conversion file against the local catalogue, then sends the
 * accepted pairs one by one to the conversion server for one customer. ValidaImportacaoConversoes
 * only reads. It splits each trimmed line at its single ';', checks both codes and the product's
 * existence, and drops both pairs when a product repeats. It returns the pairs sorted by product
 * code and the errors sorted by line. ImportaConversoes takes those pairs and needs the Internet
 * and a server connection first. For each pair it reads the customer's previous code locally,
 * applies the conversion, and records a replacement, a refusal or a failure without stopping the
 * run.
 */
#include "customers/ImportacaoConversoes.h"

#include "common/Sistema.h"
#include "common/Textos.h"
#include "common/Utf8.h"

#include <algorithm>
#include <optional>
#include <unordered_map>

namespace sisrep {

namespace {

// Resets before binding and again after reading at most one row, so the one prepared statement is
// reused for every line and left idle between calls.
bool ProdutoExiste(Comando& consulta, const std::string& codigo) {
    consulta.Reinicia();
    consulta.Texto(1, codigo);
    const bool existe = consulta.Proxima();
    consulta.Reinicia();
    return existe;
}

// A code of 1 to kTamanhoMaximoCodigoConversao characters passes, so a code left empty after
// trimming or removing characters is refused like a long one.
bool TamanhoValido(const std::string& codigo) {
    const std::size_t tamanho = TamanhoCaracteres(codigo);
    return tamanho > 0 && tamanho <= kTamanhoMaximoCodigoConversao;
}

} // namespace

ResultadoConversoes ValidaImportacaoConversoes(Conexao& conexao, const std::vector<std::string>& linhas,
                                               const OpcoesImportacao& opcoes, const std::string& arquivo,
                                               Progresso* progresso) {
    ResultadoConversoes resultado;
    const std::string removidos = opcoes.CaracteresRemovidos();
    const std::string nome = NomeArquivoImportacao(arquivo);
    // Every error carries the file's name and a text cut to kTamanhoErroImportacao; one line can
    // collect two rows (both lengths wrong, or both sides of a duplicate).
    const auto erro = [&](std::int64_t linha, std::string texto) {
        resultado.Erros.push_back({linha, CortaCaracteres(texto, kTamanhoErroImportacao), nome});
    };
    Comando existe = conexao.Prepara("SELECT 1 FROM TB_PRODUTO WHERE CODIGO = ?");
    // Accepted pairs in reading order; a pair later found duplicated is reset in place rather than
    // erased, so the indexes held in posicao stay valid.
    std::vector<std::optional<ParConversao>> aceitos;
    std::unordered_map<std::string, std::size_t> posicao;
    const auto total = static_cast<long long>(linhas.size());
    // k is the 1-based line number used both in error rows and in the progress gauge.
    for (long long k = 1; k <= total; ++k) {
        const std::string texto = Apara(linhas[static_cast<std::size_t>(k - 1)]);
        if (progresso)
            progresso->Gauge(k, total);
        if (texto.empty()) {
            erro(k, "Linha em Branco");
            continue;
        }
        const std::size_t separador = texto.find(';');
        // Exactly one ';' is required: "A;B" splits, while "AB" or "A;B;C" is a delimiter error.
        if (separador == std::string::npos || texto.find(';', separador + 1) != std::string::npos) {
            erro(k, "Erro com o Delimitador de linha");
            continue;
        }
        // Only the product side loses the chosen characters and is trimmed; the customer side
        // keeps its spaces, so "P1 ; C 1" gives product "P1" and customer " C 1".
        const std::string produto = Apara(RemoveCaracteres(texto.substr(0, separador), removidos));
        const std::string cliente = texto.substr(separador + 1);
        const bool produtoValido = TamanhoValido(produto);
        const bool clienteValido = TamanhoValido(cliente);
        if (!produtoValido)
            erro(k, "Erro com o Tamanho do Código Produto.");
        if (!clienteValido)
            erro(k, "Erro com o Tamanho do Código Cliente.");
        // Both length checks run before skipping, so a line with two bad codes reports both.
        if (!produtoValido || !clienteValido)
            continue;
        if (!ProdutoExiste(existe, produto)) {
            erro(k, "Produto não existe.");
            continue;
        }
        if (const auto anterior = posicao.find(produto); anterior != posicao.end()) {
            const std::int64_t j = aceitos[anterior->second]->LINHA;
            erro(j, "Produto duplicado na Linha : " + std::to_string(k));
            erro(k, "Produto duplicado na Linha : " + std::to_string(j));
            aceitos[anterior->second].reset();
            posicao.erase(anterior);
            continue;
        }
        posicao.emplace(produto, aceitos.size());
        aceitos.push_back(ParConversao{k, produto, cliente});
    }
    for (auto& par : aceitos)
        if (par)
            resultado.Pares.push_back(std::move(*par));
    // Each product appears at most once here; the stable sort of errors keeps the rows of one line
    // in the order they were found.
    std::stable_sort(resultado.Pares.begin(), resultado.Pares.end(),
                     [](const ParConversao& a, const ParConversao& b) { return a.CODPROD < b.CODPROD; });
    std::stable_sort(resultado.Erros.begin(), resultado.Erros.end(),
                     [](const ErroImportacao& a, const ErroImportacao& b) { return a.LINHA < b.LINHA; });
    return resultado;
}

DesfechoImportacaoConversoes ImportaConversoes(Conexao& local, ServidorConversoes& servidor,
                                               std::int64_t idCliente, const std::vector<ParConversao>& pares,
                                               const std::string& arquivo, Progresso* progresso) {
    DesfechoImportacaoConversoes desfecho;
    // Checked before any server call: no pair is sent and Executada stays false.
    if (!ConectadoInternet()) {
        desfecho.Mensagem =
            "Necessário conexão com a internet para Importar a conversão a conversão de Produtos.";
        return desfecho;
    }
    // An exception from the connection becomes the message instead of reaching the caller.
    try {
        if (!servidor.Conecta()) {
            desfecho.Mensagem = "Falha na conexão ao servidor. Tente novamente";
            return desfecho;
        }
    } catch (const std::exception& erro) {
        desfecho.Mensagem =
            "Não foi Possível Importar a conversão a conversão de Produtos. " + std::string(erro.what());
        return desfecho;
    }
    const std::string nome = NomeArquivoImportacao(arquivo);
    const auto total = static_cast<long long>(pares.size());
    long long feitos = 0;
    Comando atual = local.Prepara(
        "SELECT CODPRODCLIN FROM TB_CONVCLIENTEPROD WHERE (IDCLIENTE = :IDCLIENTE) AND (CODPROD = :CODPROD)");
    for (const ParConversao& par : pares) {
        atual.Reinicia();
        atual.Real(":IDCLIENTE", static_cast<double>(idCliente)).Texto(":CODPROD", par.CODPROD);
        // Read before applying, while the old code is still in place; nullopt means the customer
        // had no code for this product.
        const std::optional<std::string> anterior =
            atual.Proxima() ? std::optional<std::string>(atual.TextoColuna(0)) : std::nullopt;
        // Reset so the read is closed before AplicaConversaoConectado is called with the same
        // connection.
        atual.Reinicia();
        const DesfechoConversao d =
            AplicaConversaoConectado(local, servidor, idCliente, true, par.CODPROD, par.CODPRODCLIN);
        std::string motivo;
        switch (d.Situacao) {
        case SituacaoConversao::Gravada:
            ++desfecho.Gravadas;
            // Only a different previous code is reported: importing the same pair again counts in
            // Gravadas with no row.
            if (anterior && *anterior != par.CODPRODCLIN)
                desfecho.Substituidas.push_back(
                    {par.LINHA,
                     TextoErroImportacao(par.CODPROD, "Código do cliente " + *anterior + " substituído por " +
                                                          par.CODPRODCLIN + "."),
                     nome});
            break;
        case SituacaoConversao::Recusada:
            motivo = "Conversão recusada pelo servidor.";
            break;
        // Every situation other than Gravada and Recusada is reported with the message the call
        // returned.
        default:
            motivo = "Não foi Possível Importar a conversão de Produtos. " + d.Mensagem;
            break;
        }
        if (!motivo.empty())
            desfecho.Erros.push_back({par.LINHA, TextoErroImportacao(par.CODPROD, motivo), nome});
        if (progresso)
            progresso->Gauge(++feitos, total);
    }
    // True once the connection succeeded, even when every pair ended as an error.
    desfecho.Executada = true;
    return desfecho;
}

} // namespace sisrep
