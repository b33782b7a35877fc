/*
 * Holds a data-set list as name–table pairs in list order and converts it to and from its JSON
 * envelope. Each table travels there as a base64 string of the compressed, serialized table.
 * Tables added locally pass Adiciona's name checks, while tables decoded from a reply go through
 * AdicionaRecebida as they came. ColetorLista rebuilds whole tables from streamed blocks into the
 * list it points to. ListaRecebida turns an absent list or a wrong table count into an error.
 */
#include "server/TFDJSONDataSets.h"

#include "common/Erro.h"
#include "server/Base64.h"
#include "server/Compressao.h"
#include "server/DecodificadorPayload.h"
#include "server/FormatoTabela.h"

#include <fmt/format.h>

namespace sisrep {

namespace {

[[noreturn]] void EnvelopeInvalido(const char* motivo) {
    throw ErroSisrep("Dados recebidos do servidor inválidos (lista de tabelas).", motivo);
}

} // namespace

void TFDJSONDataSets::Adiciona(Tabela tabela) {
    std::string nome = tabela.Nome();
    Adiciona(std::move(nome), std::move(tabela));
}

void TFDJSONDataSets::Adiciona(std::string nome, Tabela tabela) {
    if (nome.empty())
        throw ErroSisrep("Tabela sem nome na lista de tabelas.");
    if (ProcuraTabela(nome)) // the envelope keeps one entry per name
        throw ErroSisrep(fmt::format("Tabela {} repetida na lista de tabelas.", nome));
    // A table without its own name takes the key, so Nome() and the key agree.
    if (tabela.Nome().empty())
        tabela.DefineNome(nome);
    m_tabelas.emplace_back(std::move(nome), std::move(tabela));
}

const Tabela& TFDJSONDataSets::TabelaNaPosicao(std::size_t posicao) const {
    if (posicao >= m_tabelas.size())
        throw ErroSisrep(
            fmt::format("Lista de tabelas sem a posição {} ({} tabelas).", posicao, m_tabelas.size()));
    return m_tabelas[posicao].second;
}

const std::string& TFDJSONDataSets::NomeNaPosicao(std::size_t posicao) const {
    if (posicao >= m_tabelas.size())
        throw ErroSisrep(
            fmt::format("Lista de tabelas sem a posição {} ({} tabelas).", posicao, m_tabelas.size()));
    return m_tabelas[posicao].first;
}

// Linear search; the first entry with the key wins.
const Tabela* TFDJSONDataSets::ProcuraTabela(std::string_view nome) const {
    for (const auto& [chave, tabela] : m_tabelas)
        if (chave == nome)
            return &tabela;
    return nullptr;
}

const Tabela& TFDJSONDataSets::TabelaPorNome(std::string_view nome) const {
    if (const auto* tabela = ProcuraTabela(nome))
        return *tabela;
    throw ErroSisrep(fmt::format("Tabela {} não encontrada na lista.", nome));
}

void TFDJSONDataSets::ExigeTabelas(std::size_t quantidade) const {
    if (m_tabelas.size() != quantidade)
        throw ErroSisrep("Nenhum retorno recebido do servidor",
                         fmt::format("{} tabelas recebidas, {} esperadas", m_tabelas.size(), quantidade));
}

std::string TFDJSONDataSets::CodificaPayload(const Tabela& tabela) {
    return CodificaBase64(Comprime(SerializaTabela(tabela)), true);
}

void TFDJSONDataSets::AdicionaPayload(std::string nome, std::string_view base64) {
    ColetorTabela coletor;
    DecodificadorPayload decodificador(nome, coletor);
    // The whole payload is fed at once and Termina reports one cut short, so a bad payload throws
    // before anything is added to the list.
    decodificador.Acrescenta(base64);
    decodificador.Termina();
    AdicionaRecebida(std::move(nome), std::move(coletor.Recebida()));
}

void TFDJSONDataSets::AdicionaRecebida(std::string nome, Tabela tabela) {
    // No name or duplicate checks here, unlike Adiciona.
    m_tabelas.emplace_back(std::move(nome), std::move(tabela));
}

void ColetorLista::InicioTabela(std::size_t, const Tabela& colunas, std::size_t) {
    // Starting from the columns alone means a table that sends no block still ends with its
    // columns.
    m_tabela = colunas.MesmasColunas();
}

void ColetorLista::Bloco(std::size_t, Tabela&& bloco, std::size_t) {
    // The first block is moved in whole rather than copied; later blocks are appended.
    if (m_tabela.Linhas() == 0)
        m_tabela = std::move(bloco);
    else
        m_tabela.AcrescentaLinhas(bloco);
}

void ColetorLista::FimTabela(std::size_t) {
    std::string nome = m_tabela.Nome();
    m_lista->AdicionaRecebida(std::move(nome), std::move(m_tabela));
    // Reset so the next table starts empty, whatever the move left behind.
    m_tabela = Tabela();
}

nlohmann::ordered_json TFDJSONDataSets::ParaJson() const {
    nlohmann::ordered_json tabelas = nlohmann::ordered_json::object();
    for (const auto& [nome, tabela] : m_tabelas)
        tabelas[nome] = CodificaPayload(tabela);
    nlohmann::ordered_json envelope;
    envelope["type"] = kTipo;
    // Every envelope carries id 1 and the tables in list order, each as its payload string.
    envelope["id"] = 1;
    envelope["fields"] = {{"FDataSets", std::move(tabelas)}};
    return envelope;
}

TFDJSONDataSets TFDJSONDataSets::DeJson(const nlohmann::ordered_json& envelope) {
    if (!envelope.is_object())
        EnvelopeInvalido("o valor não é um objeto");
    const auto tipo = envelope.find("type");
    if (tipo == envelope.end() || !tipo->is_string() || tipo->get_ref<const std::string&>() != kTipo)
        EnvelopeInvalido("tipo ausente ou desconhecido");
    const auto campos = envelope.find("fields");
    if (campos == envelope.end() || !campos->is_object())
        EnvelopeInvalido("\"fields\" ausente");
    const auto dataSets = campos->find("FDataSets");
    if (dataSets == campos->end() || !dataSets->is_object())
        EnvelopeInvalido("\"FDataSets\" ausente");
    TFDJSONDataSets lista;
    for (const auto& [nome, valor] : dataSets->items())
        if (valor.is_string())
            lista.AdicionaPayload(nome, valor.get_ref<const std::string&>());
    return lista;
}

const TFDJSONDataSets& ListaRecebida(const std::optional<TFDJSONDataSets>& lista) {
    if (!lista)
        throw ErroSisrep("Cannot read. List is nil");
    return *lista;
}

const TFDJSONDataSets& ListaRecebida(const std::optional<TFDJSONDataSets>& lista, std::size_t quantidade) {
    // Example: a list of two tables with quantidade 3 throws "Nenhum retorno recebido do servidor"
    // with the detail "2 tabelas recebidas, 3 esperadas".
    ListaRecebida(lista).ExigeTabelas(quantidade);
    return *lista;
}

} // namespace sisrep
