#pragma once

#include "server/TipoCampo.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sisrep {

/// @brief A named table of typed columns and rows: what a data-set list carries.
///
/// Values are kept per column (numbers in flat arrays, texts in one buffer per column) so that a
/// reply with the whole catalogue stays small in memory. Column names are matched without regard
/// to ASCII case, as the server's field names are.
class Tabela {
public:
    explicit Tabela(std::string nome = {}) : m_nome(std::move(nome)) {}

    const std::string& Nome() const { return m_nome; }
    void DefineNome(std::string nome) { m_nome = std::move(nome); }

    /// Adds a column; only while the table has no rows.
    Tabela& AdicionaCampo(std::string nome, TipoCampo tipo, std::uint32_t tamanho = 0);
    std::size_t Campos() const { return m_campos.size(); }
    const DefinicaoCampo& Campo(std::size_t indice) const { return m_campos.at(indice); }
    std::optional<std::size_t> ProcuraCampo(std::string_view nome) const;
    /// Index of a column that must exist; a missing one is an error naming it.
    std::size_t IndiceCampo(std::string_view nome) const;

    std::size_t Linhas() const { return m_linhas; }
    void Reserva(std::size_t linhas);
    /// An empty table with this one's name and columns.
    Tabela MesmasColunas() const;
    /// Appends every row of `outra`, whose columns must have the same types in the same order.
    void AcrescentaLinhas(const Tabela& outra);
    /// A table with this one's columns and `quantas` of its rows from `inicio` (fewer at the end).
    Tabela Fatia(std::size_t inicio, std::size_t quantas) const;
    /// Appends one row, one value per column; numbers are widened to the column's type, a value of
    /// any other wrong type is an error.
    void AdicionaLinha(const std::vector<ValorCampo>& valores);

    bool Nulo(std::size_t linha, std::size_t campo) const;
    ValorCampo Valor(std::size_t linha, std::size_t campo) const;
    ValorCampo Valor(std::size_t linha, std::string_view campo) const {
        return Valor(linha, IndiceCampo(campo));
    }

    /// The stored bytes of a text, date or binary value without a copy (empty for null).
    std::string_view TextoVista(std::size_t linha, std::size_t campo) const;

    // Readers that convert: null gives "" or 0; a text that is no number is an error.
    std::string Texto(std::size_t linha, std::size_t campo) const;
    std::string Texto(std::size_t linha, std::string_view campo) const {
        return Texto(linha, IndiceCampo(campo));
    }
    double Real(std::size_t linha, std::size_t campo) const;
    double Real(std::size_t linha, std::string_view campo) const { return Real(linha, IndiceCampo(campo)); }
    /// The first row's value of a field, empty (or zero) when the field or the row is missing or null:
    /// the single-record answers of the server are read this way.
    std::string TextoPrimeiraLinha(std::string_view campo) const;
    double RealPrimeiraLinha(std::string_view campo) const;
    std::int64_t Inteiro(std::size_t linha, std::size_t campo) const;
    std::int64_t Inteiro(std::size_t linha, std::string_view campo) const {
        return Inteiro(linha, IndiceCampo(campo));
    }

private:
    friend class LeitorTabela; // appends decoded values column by column, without a variant per value

    struct Coluna {
        std::vector<std::uint8_t> nulos;
        std::vector<std::int64_t> inteiros; // Inteiro and Booleano
        std::vector<double> reais;
        std::string texto; // every text value of the column, one after another
        std::vector<std::size_t> fins;
    };

    void Acrescenta(std::size_t campo, const ValorCampo& valor);
    void VerificaPosicao(std::size_t linha, std::size_t campo) const;
    std::string_view TextoGuardado(std::size_t linha, std::size_t campo) const;

    std::string m_nome;
    std::vector<DefinicaoCampo> m_campos;
    std::vector<Coluna> m_colunas;
    std::size_t m_linhas = 0;
};

} // namespace sisrep
