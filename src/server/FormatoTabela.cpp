#include "server/FormatoTabela.h"

#include "common/Erro.h"

#include <fmt/format.h>

#include <bit>
#include <cstdint>
#include <cstring>

namespace sisrep {

namespace {

constexpr char kAssinatura[4] = {'S', 'R', 'T', 'B'};
constexpr std::uint8_t kVersao = 1;
constexpr std::uint32_t kMaximoCampos = 4096;
constexpr std::uint16_t kMaximoNome = 1024;

void PoeInteiro(std::string& saida, std::uint64_t valor, int bytes) {
    for (int i = 0; i < bytes; ++i)
        saida += static_cast<char>((valor >> (8 * i)) & 0xFF);
}

/// Reads little-endian numbers and byte runs, refusing to go past the end.
class Leitor {
public:
    explicit Leitor(std::string_view dados) : m_dados(dados) {}

    std::size_t Restante() const { return m_dados.size() - m_posicao; }
    bool Fim() const { return m_posicao == m_dados.size(); }

    std::uint64_t Inteiro(int bytes) {
        Exige(static_cast<std::size_t>(bytes));
        std::uint64_t valor = 0;
        for (int i = 0; i < bytes; ++i)
            valor |= std::uint64_t{static_cast<unsigned char>(m_dados[m_posicao + i])} << (8 * i);
        m_posicao += static_cast<std::size_t>(bytes);
        return valor;
    }
    std::string_view Bytes(std::size_t quantos) {
        Exige(quantos);
        auto trecho = m_dados.substr(m_posicao, quantos);
        m_posicao += quantos;
        return trecho;
    }

private:
    void Exige(std::size_t quantos) const {
        if (quantos > Restante())
            Invalido("tabela truncada");
    }

    std::string_view m_dados;
    std::size_t m_posicao = 0;

public:
    [[noreturn]] static void Invalido(const std::string& motivo) {
        throw ErroSisrep("Dados recebidos do servidor inválidos (tabela).", motivo);
    }
};

} // namespace

std::string SerializaTabela(const Tabela& tabela) {
    const std::size_t campos = tabela.Campos();
    if (campos > kMaximoCampos)
        throw ErroSisrep(fmt::format("Tabela {} com campos demais.", tabela.Nome()));
    std::string saida(kAssinatura, sizeof kAssinatura);
    saida += static_cast<char>(kVersao);
    PoeInteiro(saida, campos, 4);
    for (std::size_t c = 0; c < campos; ++c) {
        const auto& campo = tabela.Campo(c);
        if (campo.nome.empty() || campo.nome.size() > kMaximoNome)
            throw ErroSisrep(fmt::format("Nome de campo inválido na tabela {}.", tabela.Nome()));
        PoeInteiro(saida, campo.nome.size(), 2);
        saida += campo.nome;
        saida += static_cast<char>(campo.tipo);
        PoeInteiro(saida, campo.tamanho, 4);
    }
    const std::size_t linhas = tabela.Linhas();
    if (linhas > 0xFFFFFFFFu)
        throw ErroSisrep(fmt::format("Tabela {} com registros demais.", tabela.Nome()));
    PoeInteiro(saida, linhas, 4);
    const std::size_t bytesMapa = (campos + 7) / 8;
    std::string mapa;
    for (std::size_t l = 0; l < linhas; ++l) {
        mapa.assign(bytesMapa, '\0');
        for (std::size_t c = 0; c < campos; ++c)
            if (tabela.Nulo(l, c))
                mapa[c / 8] = static_cast<char>(mapa[c / 8] | (1 << (c % 8)));
        saida += mapa;
        for (std::size_t c = 0; c < campos; ++c) {
            if (tabela.Nulo(l, c))
                continue;
            const auto tipo = tabela.Campo(c).tipo;
            if (TipoGuardadoComoTexto(tipo)) {
                const auto texto = tabela.TextoVista(l, c);
                if (texto.size() > 0xFFFFFFFFu)
                    throw ErroSisrep(fmt::format("Valor grande demais no campo {}.", tabela.Campo(c).nome));
                PoeInteiro(saida, texto.size(), 4);
                saida += texto;
            } else if (tipo == TipoCampo::Real) {
                PoeInteiro(saida, std::bit_cast<std::uint64_t>(tabela.Real(l, c)), 8);
            } else if (tipo == TipoCampo::Booleano) {
                saida += static_cast<char>(tabela.Inteiro(l, c) != 0 ? 1 : 0);
            } else {
                PoeInteiro(saida, static_cast<std::uint64_t>(tabela.Inteiro(l, c)), 8);
            }
        }
    }
    return saida;
}

Tabela DesserializaTabela(std::string_view dados, std::string nome) {
    Leitor leitor(dados);
    if (leitor.Restante() < sizeof kAssinatura ||
        std::memcmp(leitor.Bytes(sizeof kAssinatura).data(), kAssinatura, sizeof kAssinatura) != 0)
        Leitor::Invalido("assinatura da tabela ausente");
    if (const auto versao = leitor.Inteiro(1); versao != kVersao)
        Leitor::Invalido(fmt::format("versão {} do formato de tabela desconhecida", versao));
    const auto campos = leitor.Inteiro(4);
    if (campos > kMaximoCampos)
        Leitor::Invalido(fmt::format("{} campos", campos));
    Tabela tabela(std::move(nome));
    std::vector<TipoCampo> tipos;
    for (std::uint64_t c = 0; c < campos; ++c) {
        const auto tamanhoNome = leitor.Inteiro(2);
        if (tamanhoNome == 0 || tamanhoNome > kMaximoNome)
            Leitor::Invalido("nome de campo inválido");
        std::string nomeCampo(leitor.Bytes(tamanhoNome));
        const auto tipo = leitor.Inteiro(1);
        if (tipo < 1 || tipo > 7)
            Leitor::Invalido(fmt::format("tipo de campo {} desconhecido", tipo));
        const auto tamanho = static_cast<std::uint32_t>(leitor.Inteiro(4));
        if (tabela.ProcuraCampo(nomeCampo))
            Leitor::Invalido("campo repetido: " + nomeCampo);
        tabela.AdicionaCampo(std::move(nomeCampo), static_cast<TipoCampo>(tipo), tamanho);
        tipos.push_back(static_cast<TipoCampo>(tipo));
    }
    const auto linhas = leitor.Inteiro(4);
    const std::size_t bytesMapa = (campos + 7) / 8;
    // Every row takes at least its null map, and a table without columns has no rows.
    if ((campos == 0 && linhas != 0) || (bytesMapa > 0 && linhas > leitor.Restante() / bytesMapa))
        Leitor::Invalido(fmt::format("{} registros declarados além do tamanho dos dados", linhas));
    tabela.Reserva(linhas);
    std::vector<ValorCampo> valores(campos);
    for (std::uint64_t l = 0; l < linhas; ++l) {
        const auto mapa = leitor.Bytes(bytesMapa);
        for (std::size_t c = 0; c < campos; ++c) {
            if (static_cast<unsigned char>(mapa[c / 8]) & (1 << (c % 8))) {
                valores[c] = std::monostate{};
                continue;
            }
            switch (tipos[c]) {
            case TipoCampo::Inteiro:
                valores[c] = static_cast<std::int64_t>(leitor.Inteiro(8));
                break;
            case TipoCampo::Real:
                valores[c] = std::bit_cast<double>(leitor.Inteiro(8));
                break;
            case TipoCampo::Booleano: {
                const auto logico = leitor.Inteiro(1);
                if (logico > 1)
                    Leitor::Invalido("valor lógico inválido");
                valores[c] = logico == 1;
                break;
            }
            default:
                valores[c] = std::string(leitor.Bytes(leitor.Inteiro(4)));
                break;
            }
        }
        tabela.AdicionaLinha(valores);
    }
    if (!leitor.Fim())
        Leitor::Invalido("dados depois do último registro");
    return tabela;
}

} // namespace sisrep
