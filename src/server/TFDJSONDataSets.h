#pragma once

#include "server/ReceptorLista.h"
#include "server/Tabela.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sisrep {

/// @brief A data-set list: the ordered, named tables that server methods take and return.
///
/// On the wire it is the JSON envelope {"type": kTipo, "id": 1, "fields": {"FDataSets": {name:
/// payload, ...}}}, each payload being the table in our binary format, zlib-compressed, then
/// Base64 with CR LF every 76 characters (docs/wire-format.md). Receivers read by position.
class TFDJSONDataSets {
public:
    static constexpr std::string_view kTipo = "Data.FireDACJSONReflect.TFDJSONDataSets";

    /// Adds a table under its own name.
    void Adiciona(Tabela tabela);
    void Adiciona(std::string nome, Tabela tabela);

    std::size_t Quantidade() const { return m_tabelas.size(); }
    const Tabela& TabelaNaPosicao(std::size_t posicao) const;
    const std::string& NomeNaPosicao(std::size_t posicao) const;
    /// nullptr when no table has that name.
    const Tabela* ProcuraTabela(std::string_view nome) const;
    const Tabela& TabelaPorNome(std::string_view nome) const;
    /// Fails with "Nenhum retorno recebido do servidor" unless the list holds exactly `quantidade` tables.
    void ExigeTabelas(std::size_t quantidade) const;

    nlohmann::ordered_json ParaJson() const;
    /// Rebuilds a list from its envelope; entries whose value is not a string are ignored.
    static TFDJSONDataSets DeJson(const nlohmann::ordered_json& envelope);
    /// Decodes one payload (Base64, then inflate, then the table) and appends it under `nome`.
    void AdicionaPayload(std::string nome, std::string_view base64);
    /// Appends a table decoded elsewhere under `nome`, as AdicionaPayload does.
    void AdicionaRecebida(std::string nome, Tabela tabela);
    static std::string CodificaPayload(const Tabela& tabela);

private:
    std::vector<std::pair<std::string, Tabela>> m_tabelas;
};

/// @brief Keeps a list whole while it is read: each table is appended once it came whole.
class ColetorLista : public ReceptorLista {
public:
    void InicioLista() override { m_lista.emplace(); }
    void InicioTabela(std::size_t posicao, const Tabela& colunas, std::size_t linhas) override;
    void Bloco(std::size_t posicao, Tabela&& bloco, std::size_t primeira) override;
    void FimTabela(std::size_t posicao) override;

    /// The list read, or nothing when none came.
    std::optional<TFDJSONDataSets>& Lista() { return m_lista; }

private:
    std::optional<TFDJSONDataSets> m_lista;
    Tabela m_tabela;
};

/// The received list, failing with "Cannot read. List is nil" when the server answered null.
const TFDJSONDataSets& ListaRecebida(const std::optional<TFDJSONDataSets>& lista);
/// The received list with exactly `quantidade` tables (see TFDJSONDataSets::ExigeTabelas).
const TFDJSONDataSets& ListaRecebida(const std::optional<TFDJSONDataSets>& lista, std::size_t quantidade);

} // namespace sisrep
