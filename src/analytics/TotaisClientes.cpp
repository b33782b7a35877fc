/*
 * Adds up sales totals and row counts per customer text in an open-addressing table of 64-bit
 * slots that point into a vector of fixed-size entries, then ranks those entries. Soma only stages
 * each row in a batch of kLote and prefetches its home slot. ProcessaLote first prefetches the
 * matching entries, then sums the batch in arrival order. Ranking flushes the last partial batch,
 * so it must run before any result is read. Slot indexes rely on the slot count being a power of
 * two, which starting at 1024 and doubling keeps true.
 */
#include "analytics/TotaisClientes.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace sisrep {

namespace {

// A power of two, so hash & (size - 1) picks a slot.
constexpr std::size_t kSlotsIniciais = 1024;
// Masks a slot's lower 32 bits, which hold the entry's place plus one.
constexpr std::uint64_t kLugar = 0xffffffffu;

// The hash's upper half, compared before any text and stored above bit 32 of a slot.
std::uint64_t Etiqueta(std::uint64_t hash) {
    return hash >> 32;
}

} // namespace

TotaisClientes::TotaisClientes(FuncaoHash hash) : m_hash(hash), m_slots(kSlotsIniciais, 0) {}

std::uint64_t TotaisClientes::HashPadrao(std::string_view texto) {
    return std::hash<std::string_view>{}(texto);
}

// The text is appended to one shared batch buffer and its start offset recorded; ProcessaLote
// writes the end offset of the last text.
void TotaisClientes::Soma(std::string_view cliente, double valor) {
    const std::uint64_t hash = m_hash(cliente);
    // Fetched now so the slot is likely in cache when the batch is summed.
    __builtin_prefetch(&m_slots[hash & (m_slots.size() - 1)]);
    m_inicioLote[m_noLote] = static_cast<std::uint32_t>(m_textosLote.size());
    m_textosLote.append(cliente);
    m_hashLote[m_noLote] = hash;
    m_valorLote[m_noLote] = valor;
    // A full batch is summed at once; a partial one waits for more rows or for Ranking.
    if (++m_noLote == kLote)
        ProcessaLote();
}

void TotaisClientes::ProcessaLote() {
    // The slots were asked for as the rows came; now the entries they point to, then the sums.
    for (std::size_t i = 0; i < m_noLote; ++i)
        AntecipaEntrada(m_hashLote[i]);
    // This closing offset lets entry i's length be m_inicioLote[i + 1] - m_inicioLote[i] for the
    // last entry too, which is why the array has kLote + 1 elements.
    m_inicioLote[m_noLote] = static_cast<std::uint32_t>(m_textosLote.size());
    // Views are taken only after every append, since appending can move the buffer.
    const std::string_view textos(m_textosLote);
    for (std::size_t i = 0; i < m_noLote; ++i)
        Acumula(textos.substr(m_inicioLote[i], m_inicioLote[i + 1] - m_inicioLote[i]), m_hashLote[i],
                m_valorLote[i]);
    m_textosLote.clear();
    m_noLote = 0;
}

void TotaisClientes::AntecipaEntrada(std::uint64_t hash) const {
    const std::size_t mascara = m_slots.size() - 1;
    // This walks the same probe sequence as Acumula but stops at the first tag match without
    // comparing text, so a wrong match costs only a useless prefetch. The loop ends because at
    // most half the slots are ever in use.
    for (std::size_t i = hash & mascara; m_slots[i] != 0; i = (i + 1) & mascara) {
        if (Etiqueta(m_slots[i]) == Etiqueta(hash)) {
            __builtin_prefetch(&m_entradas[(m_slots[i] & kLugar) - 1], 1);
            return;
        }
    }
}

void TotaisClientes::Acumula(std::string_view cliente, std::uint64_t hash, double valor) {
    const std::size_t mascara = m_slots.size() - 1;
    std::size_t i = hash & mascara;
    // Tags rule out most mismatches, but equal tags still need a text comparison, since different
    // texts can share an upper hash half.
    for (; m_slots[i] != 0; i = (i + 1) & mascara) {
        if (Etiqueta(m_slots[i]) != Etiqueta(hash))
            continue;
        Entrada& e = m_entradas[(m_slots[i] & kLugar) - 1];
        if (Texto(e) == cliente) {
            e.total += valor;
            ++e.pedidos;
            return;
        }
    }
    // A new customer starts with one sale of this value. Texts of up to 40 bytes live inside the
    // entry; longer ones go to m_textosLongos and are found by offset.
    Entrada nova{valor, 1, static_cast<std::uint32_t>(cliente.size()), 0, {}};
    if (cliente.size() <= kTextoInterno) {
        std::memcpy(nova.texto, cliente.data(), cliente.size());
    } else {
        nova.inicioLongo = static_cast<std::uint32_t>(m_textosLongos.size());
        m_textosLongos.append(cliente);
    }
    m_entradas.push_back(nova);
    // The lower half is place + 1, so 0 still means free; the first entry stored gets a lower half
    // of 1.
    m_slots[i] = (Etiqueta(hash) << 32) | m_entradas.size();
    // At most half the slots in use keeps the probes short.
    if (m_entradas.size() * 2 > m_slots.size())
        Cresce();
}

// Entries keep their places and only the slots are rebuilt, by rehashing each entry's text into a
// table twice the size.
void TotaisClientes::Cresce() {
    m_slots.assign(m_slots.size() * 2, 0);
    const std::size_t mascara = m_slots.size() - 1;
    for (std::size_t lugar = 0; lugar < m_entradas.size(); ++lugar) {
        const std::uint64_t hash = m_hash(Texto(m_entradas[lugar]));
        std::size_t i = hash & mascara;
        while (m_slots[i] != 0)
            i = (i + 1) & mascara;
        m_slots[i] = (Etiqueta(hash) << 32) | (lugar + 1);
    }
}

// Long texts are views into m_textosLongos, so such a view holds only until that buffer grows.
std::string_view TotaisClientes::Texto(const Entrada& e) const {
    if (e.tamanho <= kTextoInterno)
        return {e.texto, e.tamanho};
    return std::string_view(m_textosLongos).substr(e.inicioLongo, e.tamanho);
}

std::vector<LinhaRankingCliente> TotaisClientes::Ranking() {
    // Flushes the pending batch so that every row given to Soma is counted.
    ProcessaLote();
    // Sorted as (total, place) pairs: the entries are read only to break a tie.
    struct Chave {
        double total;
        std::uint32_t lugar;
    };
    std::vector<Chave> chaves(m_entradas.size());
    for (std::size_t i = 0; i < m_entradas.size(); ++i)
        chaves[i] = {m_entradas[i].total, static_cast<std::uint32_t>(i)};
    // Largest total comes first, and equal totals are ordered by text. Each text has only one
    // entry, so no two keys tie.
    std::sort(chaves.begin(), chaves.end(), [this](const Chave& a, const Chave& b) {
        if (a.total != b.total)
            return a.total > b.total;
        return Texto(m_entradas[a.lugar]) < Texto(m_entradas[b.lugar]);
    });
    std::vector<LinhaRankingCliente> linhas;
    linhas.reserve(chaves.size());
    for (const Chave& c : chaves) {
        const Entrada& e = m_entradas[c.lugar];
        linhas.push_back({std::string(Texto(e)), e.total, e.pedidos});
    }
    return linhas;
}

} // namespace sisrep
