#pragma once

#include "common/LinhasTrabalho.h"

#include <QAbstractTableModel>

#include <algorithm>
#include <cstddef>
#include <deque>
#include <iterator>
#include <memory>
#include <system_error>
#include <vector>

namespace sisrep::ui {

/// @brief A read-only table whose rows arrive block by block from a search's worker (IniciaCarga,
/// AcrescentaLinhas, ConcluiCarga): the first page is shown at once, the others as the grid scrolls
/// to them (canFetchMore/fetchMore), so a broad result costs the UI thread only the rows it shows.
/// A subclass gives the columns, the cells and the titles.
template <typename TLinha> class ModeloEmPaginas : public QAbstractTableModel {
public:
    /// Rows shown per fetchMore: a few screenfuls.
    static constexpr int kLinhasPorPagina = 100;

    using QAbstractTableModel::QAbstractTableModel;

    /// Every row at once, the result complete.
    void DefineLinhas(std::vector<TLinha> linhas) {
        std::deque<TLinha> mostradas;
        std::deque<std::vector<TLinha>> pendentes;
        const std::size_t antigas = m_linhas.size() + m_quantasPendentes;
        beginResetModel();
        mostradas.swap(m_linhas);
        pendentes.swap(m_pendentes);
        m_inicioPendentes = 0;
        m_quantasPendentes = 0;
        m_linhas.assign(std::make_move_iterator(linhas.begin()), std::make_move_iterator(linhas.end()));
        m_concluida = true;
        m_querMais = false;
        m_mostraTodas = false;
        endResetModel();
        if (antigas >= kDescarteEmSegundoPlano)
            Descarta(std::move(mostradas), std::move(pendentes));
    }
    void Limpa() { DefineLinhas({}); }
    /// Starts an empty result whose rows arrive through AcrescentaLinhas.
    void IniciaCarga() {
        DefineLinhas({});
        m_concluida = false;
    }
    /// The next rows of the result, in its order: shown at once up to the first page, or when the grid
    /// asked for rows none had arrived for, or after MostraTodas; the others wait for fetchMore.
    void AcrescentaLinhas(std::vector<TLinha> linhas) {
        if (linhas.empty())
            return;
        m_quantasPendentes += linhas.size();
        m_pendentes.push_back(std::move(linhas)); // kept as it came: a row moves only when shown
        if (m_mostraTodas) {
            MostraPendentes(m_quantasPendentes);
        } else if (m_linhas.size() < kPagina) {
            MostraPendentes(kPagina - m_linhas.size());
        } else if (m_querMais) {
            m_querMais = false;
            MostraPendentes(kPagina);
        }
    }
    /// Every row of the result has arrived.
    void ConcluiCarga() {
        m_concluida = true;
        m_querMais = false;
    }
    bool CargaConcluida() const { return m_concluida; }
    /// Shows every row arrived, and each later one as it arrives: a sort, Ctrl+End and the lists need
    /// the whole result.
    void MostraTodas() {
        m_mostraTodas = true;
        MostraPendentes(m_quantasPendentes);
    }
    /// Rows arrived so far, shown or waiting.
    int LinhasRecebidas() const { return static_cast<int>(m_linhas.size() + m_quantasPendentes); }
    const TLinha& Linha(int indice) const { return m_linhas.at(static_cast<std::size_t>(indice)); }

    int rowCount(const QModelIndex& pai = {}) const override {
        return pai.isValid() ? 0 : static_cast<int>(m_linhas.size());
    }
    bool canFetchMore(const QModelIndex& pai) const override {
        return !pai.isValid() && !m_inserindo && (m_quantasPendentes > 0 || !m_concluida);
    }
    void fetchMore(const QModelIndex& pai) override {
        if (pai.isValid() || m_inserindo)
            return;
        if (m_quantasPendentes == 0)
            m_querMais = !m_concluida; // the next rows to arrive are shown at once
        else
            MostraPendentes(kPagina);
    }

protected:
    /// The rows shown, for a subclass that reorders them (between a layout change or a reset).
    std::deque<TLinha>& LinhasMostradas() { return m_linhas; }
    const std::deque<TLinha>& LinhasMostradas() const { return m_linhas; }

private:
    static constexpr auto kPagina = static_cast<std::size_t>(kLinhasPorPagina);

    void MostraPendentes(std::size_t quantas) {
        quantas = std::min(quantas, m_quantasPendentes);
        if (quantas == 0 || m_inserindo)
            return;
        // Whoever the insertion notifies may ask for more rows at once (a model checker does): the
        // rows being inserted are no longer pending, and nothing more is inserted until they are in.
        m_inserindo = true;
        const int primeira = static_cast<int>(m_linhas.size());
        beginInsertRows({}, primeira, primeira + static_cast<int>(quantas) - 1);
        m_quantasPendentes -= quantas;
        while (quantas > 0) {
            std::vector<TLinha>& bloco = m_pendentes.front();
            const std::size_t doBloco = std::min(quantas, bloco.size() - m_inicioPendentes);
            const auto inicio = bloco.begin() + static_cast<std::ptrdiff_t>(m_inicioPendentes);
            m_linhas.insert(m_linhas.end(), std::make_move_iterator(inicio),
                            std::make_move_iterator(inicio + static_cast<std::ptrdiff_t>(doBloco)));
            m_inicioPendentes += doBloco;
            quantas -= doBloco;
            if (m_inicioPendentes == bloco.size()) {
                m_pendentes.pop_front();
                m_inicioPendentes = 0;
            }
        }
        endInsertRows();
        m_inserindo = false;
    }

    // Tens of thousands of rows take the UI thread many milliseconds to free: a large result goes on
    // a thread of its own (where it could not start, it is freed here).
    static void Descarta(std::deque<TLinha> mostradas, std::deque<std::vector<TLinha>> pendentes) {
        try {
            LinhasTrabalho::Inicia(
                [a = std::make_shared<std::deque<TLinha>>(std::move(mostradas)),
                 b = std::make_shared<std::deque<std::vector<TLinha>>>(std::move(pendentes))] {});
        } catch (const std::system_error&) {
        }
    }
    static constexpr std::size_t kDescarteEmSegundoPlano = 2000;

    // Deques: a row keeps its address while others are appended, and a growing result is never
    // moved as a whole on the UI thread.
    std::deque<TLinha> m_linhas;                 ///< rows shown
    std::deque<std::vector<TLinha>> m_pendentes; ///< blocks arrived, not shown yet
    std::size_t m_inicioPendentes = 0;           ///< rows of the first block already shown
    std::size_t m_quantasPendentes = 0;
    bool m_concluida = true;
    bool m_querMais = false; ///< the grid asked for rows before they arrived
    bool m_mostraTodas = false;
    bool m_inserindo = false;
};

} // namespace sisrep::ui
