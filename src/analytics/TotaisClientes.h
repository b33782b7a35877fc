#pragma once

#include "analytics/RankingVendas.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sisrep {

/// @brief The sales summed per customer text, built for a ranking over hundreds of thousands of rows.
///
/// A plain hash map spends most of such a ranking waiting for memory: a bucket, a node and a heap
/// string per row, scattered over the 100 000 customers. Here one compact table of slots (a tag of
/// the hash and the customer's place) points into dense 64-byte entries that hold the sums and the
/// text itself, and the rows are taken in small batches whose slots and entries are fetched ahead
/// before any is summed. Each customer's values are added in the order given, so its total is the
/// same double a row-by-row sum gives.
class TotaisClientes {
public:
    using FuncaoHash = std::uint64_t (*)(std::string_view);

    /// `hash` only for tests that force colliding texts.
    explicit TotaisClientes(FuncaoHash hash = HashPadrao);

    /// One sale of `cliente` (copied).
    void Soma(std::string_view cliente, double valor);
    /// The customers by total, largest first; equal totals in the order of the text.
    std::vector<LinhaRankingCliente> Ranking();

    static std::uint64_t HashPadrao(std::string_view texto);

private:
    static constexpr std::size_t kLote = 32;
    static constexpr std::size_t kTextoInterno = 40;

    struct alignas(64) Entrada {
        double total;
        std::int64_t pedidos;
        std::uint32_t tamanho;
        std::uint32_t inicioLongo; ///< where a text longer than `texto` sits in m_textosLongos
        char texto[kTextoInterno];
    };
    static_assert(sizeof(Entrada) == 64, "one cache line per customer");

    void ProcessaLote();
    void Acumula(std::string_view cliente, std::uint64_t hash, double valor);
    void AntecipaEntrada(std::uint64_t hash) const;
    void Cresce();
    std::string_view Texto(const Entrada& e) const;

    FuncaoHash m_hash;
    std::vector<std::uint64_t> m_slots; ///< 0 when free, else the hash's upper half and place + 1
    std::vector<Entrada> m_entradas;
    std::string m_textosLongos;

    // The batch not yet summed.
    std::string m_textosLote;
    std::array<std::uint32_t, kLote + 1> m_inicioLote{};
    std::array<std::uint64_t, kLote> m_hashLote{};
    std::array<double, kLote> m_valorLote{};
    std::size_t m_noLote = 0;
};

} // namespace sisrep
