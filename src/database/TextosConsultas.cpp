#include "database/TextosConsultas.h"

#include "common/Erro.h"

#include <fmt/format.h>

namespace sisrep {

namespace {

std::string JuntaLinhas(const std::vector<std::string>& linhas, bool quebraFinal) {
    std::string texto;
    for (std::size_t i = 0; i < linhas.size(); ++i) {
        texto += linhas[i];
        if (i + 1 < linhas.size() || quebraFinal)
            texto += '\n';
    }
    return texto;
}

bool TerminaComQuebra(std::string_view texto) {
    return !texto.empty() && texto.back() == '\n';
}

} // namespace

std::vector<std::string> LinhasConsulta(std::string_view texto) {
    std::vector<std::string> linhas;
    std::size_t inicio = 0;
    while (inicio < texto.size()) {
        auto fim = texto.find('\n', inicio);
        if (fim == std::string_view::npos)
            fim = texto.size();
        std::string_view linha = texto.substr(inicio, fim - inicio);
        if (!linha.empty() && linha.back() == '\r')
            linha.remove_suffix(1);
        linhas.emplace_back(linha);
        inicio = fim + 1;
    }
    return linhas;
}

std::string SubstituiLinha(std::string_view texto, std::size_t indice, std::string_view linha) {
    auto linhas = LinhasConsulta(texto);
    if (indice >= linhas.size())
        throw ErroSisrep(
            fmt::format("O texto da consulta tem {} linhas; não existe a linha {} para substituir.",
                        linhas.size(), indice + 1));
    linhas[indice] = linha;
    return JuntaLinhas(linhas, TerminaComQuebra(texto));
}

std::string SubstituiCondicao(std::string_view texto, std::string_view condicao) {
    const auto linhas = LinhasConsulta(texto);
    if (linhas.size() < 2)
        throw ErroSisrep("O texto da consulta precisa de uma linha de condição e uma de ordenação.");
    return SubstituiLinha(texto, linhas.size() - 2, condicao);
}

std::string SubstituiCondicaoOrdem(std::string_view texto, std::string_view condicao,
                                   std::string_view ordem) {
    const std::string comCondicao = SubstituiCondicao(texto, condicao);
    return SubstituiLinha(comCondicao, LinhasConsulta(comCondicao).size() - 1, ordem);
}

void PreparaTextosConsultas(TextosConsultas& textos) {
    if (!textos.qrProdutos.empty()) {
        textos.qrProdutos = SubstituiLinha(textos.qrProdutos, 6, kLinhaPromocaoNegociada);
        textos.qrSimilar = SubstituiCondicaoOrdem(textos.qrProdutos, kCondicaoSimilar, kOrdemSimilar);
    }
    if (!textos.qrItensPedidoAtualizacao.empty())
        textos.qrItensPedidoAtualizacao =
            SubstituiLinha(textos.qrItensPedidoAtualizacao, 24, kLinhaPromocaoNegociada);
    if (!textos.qrItensPromocao.empty())
        textos.qrItensPromocao = SubstituiLinha(textos.qrItensPromocao, 6, kLinhaPromocaoNegociada);
}

} // namespace sisrep
