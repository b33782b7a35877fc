/*
 * Decodes the binary table format from bytes that arrive in pieces. Acrescenta buffers bytes in
 * m_pendente until at least m_precisa are there, and Processa then runs the stages in turn
 * (signature and version, field count, each field descriptor, row count, rows), each taking a
 * prefix or setting how many bytes it needs. Rows are decoded column by column into m_bloco, a
 * table with the model's columns, which goes to the ReceptorTabela after kLinhasPorBloco rows and
 * after the last declared row. Termina checks that every declared row arrived. ColetorTabela is a
 * receiver that joins the blocks into one table.
 */
#include "server/LeitorTabela.h"

#include "common/Erro.h"
#include "server/FormatoTabela.h"

#include <fmt/format.h>

#include <algorithm>
#include <bit>
#include <cstring>

namespace sisrep {

namespace {

[[noreturn]] void Invalido(const std::string& motivo) {
    throw ErroSisrep("Dados recebidos do servidor inválidos (tabela).", motivo);
}

// Little-endian unsigned value of the first `bytes` bytes: 01 02 gives 0x0201.
std::uint64_t Numero(const char* dados, int bytes) {
    std::uint64_t valor = 0;
    for (int i = 0; i < bytes; ++i)
        valor |= std::uint64_t{static_cast<unsigned char>(dados[i])} << (8 * i);
    return valor;
}

// On little-endian hosts a plain copy gives the same value as Numero(dados, 8).
std::uint64_t Numero8(const char* dados) {
    if constexpr (std::endian::native == std::endian::little) {
        std::uint64_t valor = 0;
        std::memcpy(&valor, dados, sizeof valor);
        return valor;
    } else {
        return Numero(dados, 8);
    }
}

// Bit campo % 8 of byte campo / 8, low bit first, set meaning null: field 10 is bit 2 of byte 1.
bool Nulo(const char* mapa, std::size_t campo) {
    return (static_cast<unsigned char>(mapa[campo / 8]) & (1u << (campo % 8))) != 0;
}

} // namespace

// Takes only the columns; the declared row count is not used.
void ColetorTabela::Inicio(const Tabela& colunas, std::size_t) {
    m_tabela = colunas.MesmasColunas();
}

void ColetorTabela::Bloco(Tabela&& bloco, std::size_t) {
    // The first block is moved in whole, which spares copying its rows; later blocks are appended.
    if (m_tabela.Linhas() == 0)
        m_tabela = std::move(bloco);
    else
        m_tabela.AcrescentaLinhas(bloco);
}

LeitorTabela::LeitorTabela(std::string nome, ReceptorTabela& receptor)
    : m_nome(std::move(nome)), m_receptor(receptor), m_modelo(m_nome) {}

void LeitorTabela::Acrescenta(std::string_view bytes) {
    // An empty piece changes nothing.
    if (bytes.empty())
        return;
    m_pendente.append(bytes);
    // Parsing waits until the buffer holds at least what the current stage asked for, so a long
    // row is not rescanned for each small piece.
    if (m_pendente.size() >= m_precisa)
        Processa();
}

void LeitorTabela::Processa() {
    std::size_t posicao = 0;
    while (posicao < m_pendente.size()) {
        // Any byte left after the last declared row is an error.
        if (m_etapa == Etapa::Concluida)
            Invalido("dados depois do último registro");
        const std::string_view resto(m_pendente.data() + posicao, m_pendente.size() - posicao);
        const std::size_t usados = m_etapa == Etapa::Registros ? LeRegistro(resto) : LeCabecalho(resto);
        // Zero means the stage needs more bytes and has set m_precisa.
        if (usados == 0)
            break;
        posicao += usados;
        // After progress any next byte is worth a try, until a stage asks for more.
        m_precisa = 1;
    }
    // Consumed bytes are dropped once per call, and the rest waits for the next piece.
    m_pendente.erase(0, posicao);
}

std::size_t LeitorTabela::LeCabecalho(std::string_view dados) {
    const auto exige = [&](std::size_t bytes) {
        if (dados.size() >= bytes)
            return true;
        m_precisa = bytes;
        return false;
    };
    switch (m_etapa) {
    case Etapa::Assinatura:
        // A wrong signature fails as soon as enough bytes are there to compare it.
        if (dados.size() >= formato::kAssinatura.size() &&
            dados.substr(0, formato::kAssinatura.size()) != formato::kAssinatura)
            Invalido("assinatura da tabela ausente");
        if (!exige(formato::kAssinatura.size() + 1))
            return 0;
        // The version byte must equal formato::kVersao.
        if (const auto versao = static_cast<unsigned char>(dados[4]); versao != formato::kVersao)
            Invalido(fmt::format("versão {} do formato de tabela desconhecida", versao));
        m_etapa = Etapa::Campos;
        return formato::kAssinatura.size() + 1;
    case Etapa::Campos:
        if (!exige(4))
            return 0;
        // 4-byte field count, capped at formato::kMaximoCampos.
        m_campos = Numero(dados.data(), 4);
        if (m_campos > formato::kMaximoCampos)
            Invalido(fmt::format("{} campos", m_campos));
        // One null bit per field, rounded up to bytes: 10 fields take 2 bytes.
        m_bytesMapa = static_cast<std::size_t>((m_campos + 7) / 8);
        // A table with no fields goes straight to the row count.
        m_etapa = m_campos > 0 ? Etapa::Campo : Etapa::Linhas;
        return 4;
    case Etapa::Campo: {
        if (!exige(2))
            return 0;
        // Descriptor: 2-byte name length, the name, a 1-byte type and a 4-byte size; the name "ID"
        // takes 2 + 2 + 1 + 4 = 9 bytes.
        const auto tamanhoNome = static_cast<std::size_t>(Numero(dados.data(), 2));
        if (tamanhoNome == 0 || tamanhoNome > formato::kMaximoNome)
            Invalido("nome de campo inválido");
        // The whole descriptor must be buffered before any of it is used.
        if (!exige(2 + tamanhoNome + 1 + 4))
            return 0;
        std::string nomeCampo(dados.substr(2, tamanhoNome));
        const auto tipo = static_cast<unsigned char>(dados[2 + tamanhoNome]);
        // Only types 1 to 7 are cast to TipoCampo.
        if (tipo < 1 || tipo > 7)
            Invalido(fmt::format("tipo de campo {} desconhecido", tipo));
        const auto tamanho = static_cast<std::uint32_t>(Numero(dados.data() + 3 + tamanhoNome, 4));
        // A repeated field name is rejected.
        if (m_modelo.ProcuraCampo(nomeCampo))
            Invalido("campo repetido: " + nomeCampo);
        m_modelo.AdicionaCampo(std::move(nomeCampo), static_cast<TipoCampo>(tipo), tamanho);
        // After the last declared field comes the row count.
        if (m_modelo.Campos() == m_campos)
            m_etapa = Etapa::Linhas;
        return 2 + tamanhoNome + 1 + 4;
    }
    default: {
        if (!exige(4))
            return 0;
        m_declaradas = Numero(dados.data(), 4);
        // A row of a table without columns takes no bytes: any declared row is forged.
        if (m_campos == 0 && m_declaradas != 0)
            Invalido(fmt::format("{} registros declarados além do tamanho dos dados", m_declaradas));
        // The first block starts with the model's columns and no rows.
        m_bloco = m_modelo.MesmasColunas();
        m_bloco.Reserva(LinhasAReservar(m_declaradas));
        // The receiver gets the columns and the declared count before any block.
        m_receptor.Inicio(m_modelo, static_cast<std::size_t>(m_declaradas));
        // A table of zero rows is complete as soon as its count is read.
        m_etapa = m_declaradas > 0 ? Etapa::Registros : Etapa::Concluida;
        return 4;
    }
    }
}

std::size_t LeitorTabela::LeRegistro(std::string_view dados) {
    const std::size_t campos = m_bloco.m_campos.size();
    // First the row's length, checking every value, so that a row is appended whole or not at all.
    std::size_t fim = m_bytesMapa;
    // The null map must be buffered before any field can be measured.
    if (dados.size() < fim) {
        m_precisa = fim;
        return 0;
    }
    const char* mapa = dados.data();
    for (std::size_t c = 0; c < campos; ++c) {
        // A null field takes no bytes in the row.
        if (Nulo(mapa, c))
            continue;
        switch (m_bloco.m_campos[c].tipo) {
        case TipoCampo::Inteiro:
        case TipoCampo::Real:
            fim += 8;
            break;
        case TipoCampo::Booleano:
            // A boolean byte must be 0 or 1, and it is checked as soon as it is buffered.
            if (dados.size() > fim && static_cast<unsigned char>(dados[fim]) > 1)
                Invalido("valor lógico inválido");
            fim += 1;
            break;
        default:
            // Other types carry a 4-byte length first, which must be buffered before the value's
            // end is known.
            if (dados.size() < fim + 4) {
                m_precisa = fim + 4;
                return 0;
            }
            // A text of length 3 moves the end by 4 + 3 = 7 bytes.
            fim += 4 + static_cast<std::size_t>(Numero(dados.data() + fim, 4));
            break;
        }
        // A row that is not fully buffered asks for exactly its known length so far and is read
        // again when more arrives.
        if (dados.size() < fim) {
            m_precisa = fim;
            return 0;
        }
    }
    // Second pass: every byte of the row is now known to be buffered.
    std::size_t posicao = m_bytesMapa;
    for (std::size_t c = 0; c < campos; ++c) {
        auto& coluna = m_bloco.m_colunas[c];
        const bool nulo = Nulo(mapa, c);
        // Every column gets a null flag and a value, zero for a null, so all columns keep the same
        // length.
        coluna.nulos.push_back(nulo ? 1 : 0);
        switch (m_bloco.m_campos[c].tipo) {
        case TipoCampo::Inteiro:
            // Integers and booleans share the inteiros vector.
            coluna.inteiros.push_back(nulo ? 0 : static_cast<std::int64_t>(Numero8(dados.data() + posicao)));
            break;
        case TipoCampo::Real:
            // The 8 bytes are taken as the double's bit pattern.
            coluna.reais.push_back(nulo ? 0.0 : std::bit_cast<double>(Numero8(dados.data() + posicao)));
            break;
        case TipoCampo::Booleano:
            coluna.inteiros.push_back(nulo ? 0 : static_cast<unsigned char>(dados[posicao]));
            break;
        default:
            if (!nulo) {
                const auto tamanho = static_cast<std::size_t>(Numero(dados.data() + posicao, 4));
                coluna.texto.append(dados.data() + posicao + 4, tamanho);
                posicao += 4 + tamanho;
            }
            // Text columns keep their bytes concatenated, with the end offset of each row; a null
            // repeats the previous end, giving an empty entry.
            coluna.fins.push_back(coluna.texto.size());
            // Skips the fixed-size advance below, since the text's own length was already added.
            continue;
        }
        if (!nulo)
            posicao += m_bloco.m_campos[c].tipo == TipoCampo::Booleano ? 1 : 8;
    }
    ++m_bloco.m_linhas;
    ++m_lidas;
    // A block is passed on when full or at the last declared row, so the final block may be
    // shorter.
    if (m_bloco.Linhas() == kLinhasPorBloco || m_lidas == m_declaradas)
        FechaBloco();
    if (m_lidas == m_declaradas)
        m_etapa = Etapa::Concluida;
    // The whole row's length, measured in the first pass.
    return fim;
}

std::size_t LeitorTabela::LinhasAReservar(std::uint64_t restantes) const {
    // The declared count is not trusted with memory: at most about 1 MB of room per block up front.
    const std::uint64_t porMegabyte = (std::uint64_t{1} << 20) / (m_campos * 9 + 1) + 1;
    return static_cast<std::size_t>(std::min({restantes, std::uint64_t{kLinhasPorBloco}, porMegabyte}));
}

void LeitorTabela::FechaBloco() {
    // The filled block is taken out and replaced by an empty one with the model's columns.
    Tabela cheio = std::move(m_bloco);
    m_bloco = m_modelo.MesmasColunas();
    // Room is reserved only while rows remain to be read.
    if (m_lidas < m_declaradas)
        m_bloco.Reserva(LinhasAReservar(m_declaradas - m_lidas));
    // m_primeira is the index, across the whole table, of the block's first row.
    const std::size_t primeira = m_primeira;
    m_primeira += cheio.Linhas();
    m_receptor.Bloco(std::move(cheio), primeira);
}

void LeitorTabela::Termina() {
    // Before the signature is read, too few bytes or a wrong prefix report a missing signature, so
    // empty input gets this message.
    if (m_etapa == Etapa::Assinatura &&
        (m_pendente.size() < formato::kAssinatura.size() ||
         std::string_view(m_pendente).substr(0, formato::kAssinatura.size()) != formato::kAssinatura))
        Invalido("assinatura da tabela ausente");
    // Any other stage short of the last row means the table was cut off.
    if (m_etapa != Etapa::Concluida)
        Invalido("tabela truncada");
    // The receiver hears Fim only after every declared row arrived.
    m_receptor.Fim();
}

} // namespace sisrep
