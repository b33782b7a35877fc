/*
 * Keeps the distributor numbers that could not be stored locally in a semicolon-separated text
 * file in the program folder, and replays them into TB_PEDIDO later. Le and Escreve are the only
 * readers and writers of that file: each public call reads it whole, changes the list and rewrites
 * it whole, and the file is removed once the list is empty. GravaPedidoTransmitido is the single
 * UPDATE, used both right after a send and on replay.
 */
#include "orders/TransmissoesPendentes.h"

#include "common/ArquivoInteiro.h"
#include "common/Erro.h"
#include "database/Conexao.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

namespace sisrep {

namespace {

std::string Arquivo(const std::string& pasta) {
    return pasta + kArquivoTransmissoesPendentes;
}

// Accepts only a field that is entirely a positive base-10 integer within range: "98765" passes,
// while "", "0", "-3", "12a" and values beyond int64 give nullopt.
std::optional<std::int64_t> Numero(std::string_view texto) {
    std::int64_t valor = 0;
    const auto [fim, erro] = std::from_chars(texto.data(), texto.data() + texto.size(), valor);
    if (texto.empty() || erro != std::errc() || fim != texto.data() + texto.size() || valor <= 0)
        return std::nullopt;
    return valor;
}

// A missing file yields an empty list. Lines with fewer than two ';' or with a bad id or number
// are skipped; the date is the rest of the line, so "15;98765;x" gives IdPedido 15, Numero 98765
// and Data "x".
std::vector<TransmissaoPendente> Le(const std::string& pasta) {
    std::vector<TransmissaoPendente> pendentes;
    std::ifstream arquivo(Arquivo(pasta));
    std::string linha;
    while (std::getline(arquivo, linha)) {
        const std::size_t a = linha.find(';');
        const std::size_t b = a == std::string::npos ? a : linha.find(';', a + 1);
        if (b == std::string::npos)
            continue;
        const auto id = Numero(std::string_view(linha).substr(0, a));
        const auto numero = Numero(std::string_view(linha).substr(a + 1, b - a - 1));
        if (id && numero)
            pendentes.push_back({*id, *numero, linha.substr(b + 1)});
    }
    return pendentes;
}

void Escreve(const std::string& pasta, const std::vector<TransmissaoPendente>& pendentes) {
    const std::string caminho = Arquivo(pasta);
    if (pendentes.empty()) {
        std::error_code erro;
        // The error_code overload keeps a failed removal from throwing.
        std::filesystem::remove(caminho, erro);
        return;
    }
    // Written whole: a crash or a full disk never leaves a number half written.
    std::string texto;
    for (const TransmissaoPendente& p : pendentes)
        texto += std::to_string(p.IdPedido) + ';' + std::to_string(p.Numero) + ';' + p.Data + '\n';
    GravaArquivoInteiro(caminho, texto);
}

} // namespace

void GravaPedidoTransmitido(Conexao& local, const TransmissaoPendente& t) {
    Comando grava = local.Prepara("UPDATE TB_PEDIDO SET STATUS_PEDIDO = :STATUS_PEDIDO, DATA_ALTERACAO = "
                                  ":DATA_ALTERACAO, NUMERO = :NUMERO WHERE (IDPEDIDO = :IDPEDIDO)");
    grava.Texto(":STATUS_PEDIDO", "Transmitido")
        .Texto(":DATA_ALTERACAO", t.Data)
        .Real(":NUMERO", static_cast<double>(t.Numero))
        .Inteiro(":IDPEDIDO", t.IdPedido)
        .Executa();
}

void GuardaTransmissaoPendente(const std::string& pasta, const TransmissaoPendente& transmissao) {
    // Appends without checking for the same order, so an order can appear twice;
    // TransmissaoPendenteDoPedido returns its first line.
    std::vector<TransmissaoPendente> pendentes = Le(pasta);
    pendentes.push_back(transmissao);
    Escreve(pasta, pendentes);
}

std::optional<TransmissaoPendente> TransmissaoPendenteDoPedido(const std::string& pasta,
                                                               std::int64_t idPedido) {
    for (const TransmissaoPendente& p : Le(pasta))
        if (p.IdPedido == idPedido)
            return p;
    return std::nullopt;
}

std::size_t GravaTransmissoesPendentes(Conexao& local, const std::string& pasta) {
    // No file means nothing is pending and nothing gets rewritten.
    if (!std::filesystem::exists(Arquivo(pasta)))
        return 0;
    std::vector<TransmissaoPendente> restantes;
    for (const TransmissaoPendente& p : Le(pasta)) {
        try {
            // Each line is tried on its own, so a failing update keeps only its own line.
            GravaPedidoTransmitido(local, p);
        } catch (const std::exception&) {
            restantes.push_back(p);
        }
    }
    try {
        Escreve(pasta, restantes);
    } catch (const std::exception&) {
        // The lines stay as they were: storing a number again is harmless.
    }
    // Counts the lines still waiting, even when the rewrite above failed and the file kept all of
    // them.
    return restantes.size();
}

} // namespace sisrep
