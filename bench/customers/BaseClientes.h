/*
 * Generates the same customer base on every run: a fixed-seed generator draws each name's three
 * words and each document's customer, due date, value and overdue flag, all inside one
 * transaction. Documents derive their seller from the customer code by the same rule customers
 * use, so each document's seller matches its customer's.
 */
#pragma once

// The customers of the customer benches: 20 000 customers whose names are drawn from a small word
// pool, so that a word matches a realistic share of them, with 100 000 open documents.

#include "customers/IndicesClientes.h"
#include "database/Conexao.h"

#include <fmt/format.h>

#include <cstddef>
#include <cstdint>

namespace sisrep {

inline constexpr int kClientes = 20000;
inline constexpr int kDocumentos = 100000;

/// Fills an installed DADOS.FRM with the customers and their documents, and their index.
inline void GeraClientes(Conexao& conexao) {
    static const char* const palavras[] = {"AUTO",     "PECAS",    "MECANICA", "COMERCIO", "DISTRIBUIDORA",
                                           "OFICINA",  "CENTRO",   "SILVA",    "SANTOS",   "OLIVEIRA",
                                           "SOUZA",    "LIMA",     "FREIOS",   "MOTORES",  "RETIFICA",
                                           "ELETRICA", "BORRACHA", "DIESEL",   "NORTE",    "SUL"};
    std::uint64_t semente = 11;
    // Takes the upper bits of the 64-bit state modulo n; with the seed fixed at 11, every run
    // generates identical rows.
    const auto sorteia = [&semente](std::uint64_t n) {
        semente = semente * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<std::size_t>((semente >> 33) % n);
    };
    Transacao t(conexao);
    auto cliente = conexao.Prepara(
        "INSERT INTO TB_CLIENTE (CODIGO, RAZAO, FANTASIA, CIDADE, ESTADO, FISICAJURIDICA, VENDEDOR, "
        "LIMITE, "
        "ULTIMACOMPRA, ULTIMACOMPRABUSCA) VALUES (?, ?, ?, ?, 'SP', 'Jurídica', ?, 5000, '10/01/2028', "
        "'20280110')");
    for (int i = 1; i <= kClientes; ++i) {
        // Three words drawn from 20, e.g. "SOUZA AUTO SUL LTDA"; a given word appears with chance
        // 1 - (19/20)^3 ≈ 0.14, so about 2 850 of the 20 000 names.
        const std::string razao =
            fmt::format("{} {} {} LTDA", palavras[sorteia(20)], palavras[sorteia(20)], palavras[sorteia(20)]);
        cliente.Texto(1, fmt::format("{:06}", i))
            .Texto(2, razao)
            .Texto(3, razao.substr(0, 20))
            .Texto(4, fmt::format("CIDADE {}", i % 300))
            .Texto(5, fmt::format("{:05}-VENDEDOR {}", i % 40 + 1, i % 40 + 1))
            .Executa();
    }
    auto documento = conexao.Prepara("INSERT INTO TB_DOCUMENTOS_ABERTOS (NUMERO, VENCIMENTOBUSCA, "
                                     "VALOR, VENDEDOR, CODIGOCLIENTE, ATRASADO) "
                                     "VALUES (?, ?, ?, ?, ?, ?)");
    for (int i = 0; i < kDocumentos; ++i) {
        // Ranges over 1 to 20 000, the same codes the customers received, so every document refers
        // to an existing customer.
        const std::size_t codigo = sorteia(kClientes) + 1;
        // Days stop at 28, so every month gives a valid date; about one document in five is marked
        // overdue.
        documento.Texto(1, fmt::format("{}/1", 100000 + i))
            .Texto(2, fmt::format("2028{:02}{:02}", sorteia(12) + 1, sorteia(28) + 1))
            .Real(3, static_cast<double>(sorteia(500000)) / 100)
            .Texto(4, fmt::format("{:05}-VENDEDOR {}", codigo % 40 + 1, codigo % 40 + 1))
            .Texto(5, fmt::format("{:06}", codigo))
            .Texto(6, sorteia(5) == 0 ? "S" : "N")
            .Executa();
    }
    t.Confirma();
    // Runs after Confirma, outside the insert transaction.
    CriaIndicesClientes(conexao);
}

} // namespace sisrep
