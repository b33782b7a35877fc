#pragma once

#include "server/Tabela.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace sisrep {

/// @brief Receives a table while it is read: its columns and declared row count first, then its
/// rows in blocks, in order, then its end.
class ReceptorTabela {
public:
    virtual ~ReceptorTabela() = default;
    /// `colunas` holds the table's name and columns, without rows.
    virtual void Inicio(const Tabela& colunas, std::size_t linhas) = 0;
    /// The next rows; `primeira` is the position of the block's first row in the table.
    virtual void Bloco(Tabela&& bloco, std::size_t primeira) = 0;
    /// Every declared row came and nothing followed them.
    virtual void Fim() = 0;
};

/// @brief Keeps the whole table read.
class ColetorTabela : public ReceptorTabela {
public:
    void Inicio(const Tabela& colunas, std::size_t linhas) override;
    void Bloco(Tabela&& bloco, std::size_t primeira) override;
    void Fim() override {}

    Tabela& Recebida() { return m_tabela; }

private:
    Tabela m_tabela;
};

/// @brief Reads our binary table format (docs/wire-format.md) from pieces of any size as they arrive,
/// handing the rows on in blocks, so that a large table is never held whole.
///
/// Every count and length is checked against the bytes that came, so a forged or cut payload is an
/// ErroSisrep ("Dados recebidos do servidor inválidos (tabela)."), never a read out of bounds; a table
/// cut short is only known at Termina.
class LeitorTabela {
public:
    static constexpr std::size_t kLinhasPorBloco = 2048;

    LeitorTabela(std::string nome, ReceptorTabela& receptor);

    void Acrescenta(std::string_view bytes);
    /// The input ended: a table cut short is an error; otherwise the receptor hears its end.
    void Termina();

private:
    enum class Etapa { Assinatura, Campos, Campo, Linhas, Registros, Concluida };

    void Processa();
    /// Reads one unit of the header or one row from `dados`; 0 when more bytes are needed (then
    /// m_precisa says how many at least).
    std::size_t LeCabecalho(std::string_view dados);
    std::size_t LeRegistro(std::string_view dados);
    void FechaBloco();
    std::size_t LinhasAReservar(std::uint64_t restantes) const;

    std::string m_nome;
    ReceptorTabela& m_receptor;
    Etapa m_etapa = Etapa::Assinatura;
    std::string m_pendente;    // bytes that do not yet make a whole unit
    std::size_t m_precisa = 1; // bytes m_pendente must hold before the next attempt
    std::uint64_t m_campos = 0;
    std::size_t m_bytesMapa = 0;
    std::uint64_t m_declaradas = 0;
    std::uint64_t m_lidas = 0;
    std::size_t m_primeira = 0;
    Tabela m_modelo;
    Tabela m_bloco;
};

} // namespace sisrep
