/*
 * Keeps a typed table column by column. Each column holds one null flag per row plus its type's
 * storage: 64-bit integers for Inteiro and Booleano, doubles for Real, or, for text-held types,
 * one shared text buffer with the end offset of each row's value. Columns can be added only while
 * the table has no rows. Rows arrive through AdicionaLinha, which checks every value before
 * Acrescenta writes any, or through AcrescentaLinhas, which copies whole columns. Each public
 * reader calls Nulo, which checks the position, before touching the arrays, and converts stored
 * values to the requested type.
 */
#include "server/Tabela.h"

#include "common/Erro.h"
#include "common/Textos.h"
#include "server/NumeroTexto.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace sisrep {

namespace {

// Shared error for a value or column whose type does not fit the field; being noreturn, callers
// need no statement after it.
[[noreturn]] void TipoErrado(const DefinicaoCampo& campo) {
    throw ErroSisrep(fmt::format("Valor de tipo incompatível com o campo {}.", campo.nome));
}

} // namespace

Tabela& Tabela::AdicionaCampo(std::string nome, TipoCampo tipo, std::uint32_t tamanho) {
    // Existing rows would leave a new column shorter than m_linhas, so the column list is frozen
    // once any row exists.
    if (m_linhas > 0)
        throw ErroSisrep("Não é possível acrescentar campos a uma tabela com registros.");
    // The lookup ignores ASCII case, so "Nome" and "NOME" count as the same field and the second
    // is refused.
    if (ProcuraCampo(nome))
        throw ErroSisrep(fmt::format("Campo repetido na tabela: {}.", nome));
    m_campos.push_back({std::move(nome), tipo, tamanho});
    // m_colunas runs parallel to m_campos: the storage of field i is always at index i.
    m_colunas.emplace_back();
    return *this;
}

// Linear scan returning the first match, which is the only one because AdicionaCampo refuses
// repeated names.
std::optional<std::size_t> Tabela::ProcuraCampo(std::string_view nome) const {
    for (std::size_t i = 0; i < m_campos.size(); ++i)
        if (IguaisSemCaixa(m_campos[i].nome, nome))
            return i;
    return std::nullopt;
}

std::size_t Tabela::IndiceCampo(std::string_view nome) const {
    if (auto indice = ProcuraCampo(nome))
        return *indice;
    throw ErroSisrep(fmt::format("Campo não encontrado na tabela {}: {}.", m_nome, nome));
}

// Only the vector the column's type uses is reserved; the text buffer is not, since its size
// depends on the lengths of the values.
void Tabela::Reserva(std::size_t linhas) {
    for (std::size_t i = 0; i < m_campos.size(); ++i) {
        auto& coluna = m_colunas[i];
        coluna.nulos.reserve(linhas);
        if (TipoGuardadoComoTexto(m_campos[i].tipo))
            coluna.fins.reserve(linhas);
        else if (m_campos[i].tipo == TipoCampo::Real)
            coluna.reais.reserve(linhas);
        else
            coluna.inteiros.reserve(linhas);
    }
}

Tabela Tabela::MesmasColunas() const {
    Tabela vazia(m_nome);
    vazia.m_campos = m_campos;
    vazia.m_colunas.resize(m_campos.size());
    return vazia;
}

// Field count and the type at each position must match; names are not compared.
void Tabela::AcrescentaLinhas(const Tabela& outra) {
    if (outra.m_campos.size() != m_campos.size())
        throw ErroSisrep(fmt::format("Registros de outra tabela acrescentados à tabela {}.", m_nome));
    for (std::size_t i = 0; i < m_campos.size(); ++i)
        if (outra.m_campos[i].tipo != m_campos[i].tipo)
            TipoErrado(m_campos[i]);
    for (std::size_t i = 0; i < m_campos.size(); ++i) {
        auto& destino = m_colunas[i];
        const auto& origem = outra.m_colunas[i];
        // Appending all three numeric and null vectors keeps each in step with its source without
        // branching on the type.
        destino.nulos.insert(destino.nulos.end(), origem.nulos.begin(), origem.nulos.end());
        destino.inteiros.insert(destino.inteiros.end(), origem.inteiros.begin(), origem.inteiros.end());
        destino.reais.insert(destino.reais.end(), origem.reais.begin(), origem.reais.end());
        // Source offsets are relative to the source buffer, so each is shifted by the
        // destination's old length. Example: destination "ab" with fins {2}, source "cde" with
        // fins {1,3} gives "abcde" with fins {2,3,5}.
        const std::size_t base = destino.texto.size();
        destino.texto += origem.texto;
        for (const std::size_t fim : origem.fins)
            destino.fins.push_back(base + fim);
    }
    m_linhas += outra.m_linhas;
}

Tabela Tabela::Fatia(std::size_t inicio, std::size_t quantas) const {
    Tabela fatia = MesmasColunas();
    // A start past the end gives an empty slice, and quantas is cut to the rows left. Example: 10
    // rows, inicio 8, quantas 5 gives fim 10 and 2 rows; the subtraction cannot underflow because
    // inicio was clamped first.
    inicio = std::min(inicio, m_linhas);
    const std::size_t fim = inicio + std::min(quantas, m_linhas - inicio);
    for (std::size_t i = 0; i < m_campos.size(); ++i) {
        const auto& origem = m_colunas[i];
        auto& destino = fatia.m_colunas[i];
        destino.nulos.assign(origem.nulos.begin() + static_cast<std::ptrdiff_t>(inicio),
                             origem.nulos.begin() + static_cast<std::ptrdiff_t>(fim));
        // Only vectors holding data are sliced; offsetting iterators into an empty vector would be
        // invalid.
        if (!origem.inteiros.empty())
            destino.inteiros.assign(origem.inteiros.begin() + static_cast<std::ptrdiff_t>(inicio),
                                    origem.inteiros.begin() + static_cast<std::ptrdiff_t>(fim));
        if (!origem.reais.empty())
            destino.reais.assign(origem.reais.begin() + static_cast<std::ptrdiff_t>(inicio),
                                 origem.reais.begin() + static_cast<std::ptrdiff_t>(fim));
        // Copies the bytes from the end of the row before inicio up to the end of row fim-1, then
        // rebases the offsets to zero. Example: fins {2,5,9}, inicio 1, fim 3 gives base 2, 7
        // bytes of text and fins {3,7}.
        if (!origem.fins.empty() && fim > inicio) {
            const std::size_t base = inicio == 0 ? 0 : origem.fins[inicio - 1];
            destino.texto.assign(origem.texto, base, origem.fins[fim - 1] - base);
            for (std::size_t l = inicio; l < fim; ++l)
                destino.fins.push_back(origem.fins[l] - base);
        }
    }
    fatia.m_linhas = fim - inicio;
    return fatia;
}

void Tabela::AdicionaLinha(const std::vector<ValorCampo>& valores) {
    if (valores.size() != m_campos.size())
        throw ErroSisrep(fmt::format("Registro com {} valores para {} campos na tabela {}.", valores.size(),
                                     m_campos.size(), m_nome));
    // Check every value first so that a rejected row leaves the table as it was.
    for (std::size_t i = 0; i < valores.size(); ++i) {
        const auto& valor = valores[i];
        const auto tipo = m_campos[i].tipo;
        // A null fits a column of any type.
        if (std::holds_alternative<std::monostate>(valor))
            continue;
        const bool texto = std::holds_alternative<std::string>(valor);
        // Strings go only into text-held columns, and numbers or Booleans only into the other
        // columns.
        if (TipoGuardadoComoTexto(tipo) != texto)
            TipoErrado(m_campos[i]);
        if (tipo == TipoCampo::Inteiro) {
            // A double enters an Inteiro column only without a fractional part: 3.0 is accepted,
            // 3.5 is refused.
            if (const double* real = std::get_if<double>(&valor); real && (std::trunc(*real) != *real))
                TipoErrado(m_campos[i]);
        }
        // Real columns refuse Booleans but take integers, which Acrescenta widens to double.
        if (tipo == TipoCampo::Real && std::holds_alternative<bool>(valor))
            TipoErrado(m_campos[i]);
    }
    for (std::size_t i = 0; i < valores.size(); ++i)
        Acrescenta(i, valores[i]);
    // Counted only after every column has received its value.
    ++m_linhas;
}

// Every call pushes a null flag and one entry of the type's own storage, even for a null (0, 0.0,
// or a zero-length text whose end repeats the previous end), so entry n of each column is row n.
void Tabela::Acrescenta(std::size_t campo, const ValorCampo& valor) {
    auto& coluna = m_colunas[campo];
    const auto tipo = m_campos[campo].tipo;
    const bool nulo = std::holds_alternative<std::monostate>(valor);
    coluna.nulos.push_back(nulo ? 1 : 0);
    if (TipoGuardadoComoTexto(tipo)) {
        if (!nulo)
            coluna.texto += std::get<std::string>(valor);
        coluna.fins.push_back(coluna.texto.size());
    } else if (tipo == TipoCampo::Real) {
        double numero = 0;
        if (const auto* inteiro = std::get_if<std::int64_t>(&valor))
            numero = static_cast<double>(*inteiro);
        else if (const auto* real = std::get_if<double>(&valor))
            numero = *real;
        coluna.reais.push_back(numero);
    } else {
        std::int64_t numero = 0;
        if (const auto* inteiro = std::get_if<std::int64_t>(&valor))
            numero = *inteiro;
        else if (const auto* real = std::get_if<double>(&valor))
            numero = static_cast<std::int64_t>(*real);
        else if (const auto* logico = std::get_if<bool>(&valor))
            numero = *logico ? 1 : 0;
        coluna.inteiros.push_back(numero);
    }
}

void Tabela::VerificaPosicao(std::size_t linha, std::size_t campo) const {
    if (linha >= m_linhas || campo >= m_campos.size())
        throw ErroSisrep(
            fmt::format("Posição fora da tabela {}: registro {}, campo {}.", m_nome, linha, campo));
}

// No bounds check of its own; callers reach it after Nulo has validated the position. Row n spans
// from fins[n-1] (0 for the first row) up to fins[n].
std::string_view Tabela::TextoGuardado(std::size_t linha, std::size_t campo) const {
    const auto& coluna = m_colunas[campo];
    const std::size_t inicio = linha == 0 ? 0 : coluna.fins[linha - 1];
    return std::string_view(coluna.texto).substr(inicio, coluna.fins[linha] - inicio);
}

bool Tabela::Nulo(std::size_t linha, std::size_t campo) const {
    VerificaPosicao(linha, campo);
    return m_colunas[campo].nulos[linha] != 0;
}

// Non-text columns also give an empty view rather than their number.
std::string_view Tabela::TextoVista(std::size_t linha, std::size_t campo) const {
    if (Nulo(linha, campo) || !TipoGuardadoComoTexto(m_campos[campo].tipo))
        return {};
    return TextoGuardado(linha, campo);
}

// Booleano columns return a bool rather than the stored integer, so the variant keeps the column's
// type.
ValorCampo Tabela::Valor(std::size_t linha, std::size_t campo) const {
    if (Nulo(linha, campo))
        return std::monostate{};
    const auto tipo = m_campos[campo].tipo;
    if (TipoGuardadoComoTexto(tipo))
        return std::string(TextoGuardado(linha, campo));
    if (tipo == TipoCampo::Real)
        return m_colunas[campo].reais[linha];
    if (tipo == TipoCampo::Booleano)
        return m_colunas[campo].inteiros[linha] != 0;
    return m_colunas[campo].inteiros[linha];
}

// Real values are formatted by TextoDouble, Booleans as "True"/"False" and integers in decimal.
std::string Tabela::Texto(std::size_t linha, std::size_t campo) const {
    if (Nulo(linha, campo))
        return {};
    const auto tipo = m_campos[campo].tipo;
    if (TipoGuardadoComoTexto(tipo))
        return std::string(TextoGuardado(linha, campo));
    if (tipo == TipoCampo::Real)
        return TextoDouble(m_colunas[campo].reais[linha]);
    if (tipo == TipoCampo::Booleano)
        return m_colunas[campo].inteiros[linha] ? "True" : "False";
    return std::to_string(m_colunas[campo].inteiros[linha]);
}

// A missing field, no rows or a null give an empty string instead of an error.
std::string Tabela::TextoPrimeiraLinha(std::string_view campo) const {
    const auto indice = ProcuraCampo(campo);
    return indice && Linhas() > 0 && !Nulo(0, *indice) ? Texto(0, *indice) : std::string();
}

double Tabela::RealPrimeiraLinha(std::string_view campo) const {
    const auto indice = ProcuraCampo(campo);
    return indice && Linhas() > 0 && !Nulo(0, *indice) ? Real(0, *indice) : 0.0;
}

// Text-held columns are parsed: a blank or all-space value gives 0, and other text that LeDouble
// cannot read throws with the field name and the text.
double Tabela::Real(std::size_t linha, std::size_t campo) const {
    if (Nulo(linha, campo))
        return 0;
    const auto tipo = m_campos[campo].tipo;
    if (tipo == TipoCampo::Real)
        return m_colunas[campo].reais[linha];
    if (!TipoGuardadoComoTexto(tipo))
        return static_cast<double>(m_colunas[campo].inteiros[linha]);
    const auto texto = TextoGuardado(linha, campo);
    if (texto.find_first_not_of(" ") == std::string_view::npos)
        return 0;
    if (auto numero = LeDouble(texto))
        return *numero;
    throw ErroSisrep(fmt::format("Valor não numérico no campo {}: \"{}\".", m_campos[campo].nome, texto));
}

std::int64_t Tabela::Inteiro(std::size_t linha, std::size_t campo) const {
    if (Nulo(linha, campo)) // also checks the position
        return 0;
    const auto tipo = m_campos[campo].tipo;
    if (tipo == TipoCampo::Inteiro || tipo == TipoCampo::Booleano)
        return m_colunas[campo].inteiros[linha];
    // Real and text-held columns go through Real and are rounded half away from zero: 2.5 gives 3,
    // -2.5 gives -3.
    return static_cast<std::int64_t>(std::llround(Real(linha, campo)));
}

} // namespace sisrep
