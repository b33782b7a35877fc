/*
 * Turns the JSON events of a method's answer into its out-values. Eventos keeps a stack of Quadro
 * frames, and PapelDoValor gives each value a role from its parent frame and the last key: root
 * object, "result" array, element. An element whose parameter is a ListaDataSets and that is an
 * object is read as a list envelope, whose "type" is checked and whose "fields"."FDataSets" string
 * entries are fed, piece by piece, to one DecodificadorPayload per table. Any other element is
 * written back as JSON text into m_captura and converted by ConverteResultado once whole. Lists go
 * to the caller's ReceptorLista or, without one, to a ColetorLista whose list ends up in the
 * element's place.
 */
#include "server/LeitorResposta.h"

#include "common/Erro.h"
#include "server/DecodificadorPayload.h"
#include "server/JsonAscii.h"
#include "server/LeitorJson.h"
#include "server/ProtocoloRest.h"
#include "server/ReceptorLista.h"
#include "server/TFDJSONDataSets.h"

#include <fmt/format.h>

#include <optional>

namespace sisrep {

namespace {

// Every list error carries the same user message and a different detail.
[[noreturn]] void ListaInvalida(const char* motivo) {
    throw ErroSisrep("Dados recebidos do servidor inválidos (lista de tabelas).", motivo);
}

// Hands one table of a list to the list's receiver under the table's position.
class TabelaDaLista : public ReceptorTabela {
public:
    // Adds the table's position in the list to each call, so that several tables can share one
    // ReceptorLista.
    TabelaDaLista(ReceptorLista& lista, std::size_t posicao) : m_lista(lista), m_posicao(posicao) {}
    void Inicio(const Tabela& colunas, std::size_t linhas) override {
        m_lista.InicioTabela(m_posicao, colunas, linhas);
    }
    void Bloco(Tabela&& bloco, std::size_t primeira) override {
        m_lista.Bloco(m_posicao, std::move(bloco), primeira);
    }
    void Fim() override { m_lista.FimTabela(m_posicao); }

private:
    ReceptorLista& m_lista;
    std::size_t m_posicao;
};

} // namespace

class LeitorResposta::Eventos : public EventosJson {
public:
    // Only parameters that are not Entrada are kept, in declaration order, each with one
    // default-constructed value until its element is read; the reader is given this object, so
    // parse events come straight back here.
    Eventos(const MetodoServidor& metodo, ReceptorLista* receptor) : m_receptor(receptor), m_json(*this) {
        for (const auto& parametro : metodo.parametros)
            if (parametro.direcao != DirecaoParametro::Entrada)
                m_saidas.push_back(&parametro);
        m_valores.resize(m_saidas.size());
    }

    void Acrescenta(std::string_view corpo) { m_json.Acrescenta(corpo); }

    std::vector<ValorServidor> Termina() {
        // Throws if the body was not one complete JSON value.
        m_json.Termina();
        // A single element serves every out-parameter and the result.
        if (m_elementos == 1 && m_saidas.size() > 1) {
            // Element 0's text must have been captured, which is not the case when it was a list
            // envelope.
            if (!m_primeiroCapturado)
                throw ErroSisrep(
                    "Resposta do servidor inválida.",
                    fmt::format("{}: um só elemento para {} valores", m_saidas[1]->nome, m_saidas.size()));
            // Slot 0 was filled when element 0 was read; each other slot converts the same text
            // under its own parameter, so with three outputs and "result":["x"] all three come
            // from "x".
            for (std::size_t i = 1; i < m_saidas.size(); ++i)
                m_valores[i] = ConverteResultado(*m_saidas[i], m_primeiro);
        }
        // The values are moved out, so this is meant to be called once.
        return std::move(m_valores);
    }

    void InicioObjeto() override { AbreContainer(true); }
    void InicioVetor() override { AbreContainer(false); }
    void FimObjeto() override { FechaContainer('}'); }
    void FimVetor() override { FechaContainer(']'); }

    // Inside a captured container the key is written with its colon, and m_aposChave keeps the
    // next value from getting a comma; elsewhere the key is remembered for PapelDoValor.
    void Chave(std::string_view chave) override {
        if (!m_quadros.empty() && m_quadros.back().papel == Papel::Captura) {
            CapturaSeparador();
            AcrescentaTextoJson(m_captura, chave);
            m_captura += ':';
            m_aposChave = true;
            return;
        }
        m_chave.assign(chave);
    }

    void InicioTexto() override {
        // String events do not say where they stand, so the role is fixed here and kept in
        // m_papelTexto until FimTexto.
        const Papel papel = PapelDoValor(Tipo::Texto);
        m_papelTexto = papel;
        m_texto.clear();
        // A payload role arises only inside a list envelope, where ComecaLista has already set
        // m_lista; the decoder is named after the entry's key and reports under position
        // m_tabelas.
        if (papel == Papel::Captura)
            CapturaSeparador();
        else if (papel == Papel::Payload)
            m_payload.emplace(m_chave, m_tabelaDaLista.emplace(*m_lista, m_tabelas));
    }

    // Type and captured strings are buffered whole; text of any other role is dropped.
    void ParteTexto(std::string_view parte) override {
        if (m_papelTexto == Papel::Payload)
            m_payload->Acrescenta(parte);
        else if (m_papelTexto == Papel::Captura || m_papelTexto == Papel::Tipo)
            m_texto += parte;
    }

    void FimTexto() override {
        switch (m_papelTexto) {
        // The count rises only after the decoder finishes, so the next entry gets the next
        // position.
        case Papel::Payload:
            m_payload->Termina();
            m_payload.reset();
            ++m_tabelas;
            break;
        case Papel::Tipo:
            // The type string must equal TFDJSONDataSets::kTipo exactly.
            if (m_texto != TFDJSONDataSets::kTipo)
                ListaInvalida("tipo ausente ou desconhecido");
            m_tipoValido = true;
            break;
        case Papel::Captura:
            // The string is escaped back into JSON; FimDaCaptura then converts it if this string
            // was the element itself.
            AcrescentaTextoJson(m_captura, m_texto);
            FimDaCaptura();
            break;
        default:
            break;
        }
    }

    void Escalar(std::string_view texto) override {
        if (PapelDoValor(Tipo::Escalar) != Papel::Captura)
            return;
        CapturaSeparador();
        // Numbers are copied as written, so their spelling reaches ConverteResultado unchanged.
        m_captura += texto;
        FimDaCaptura();
    }

private:
    enum class Papel { Ignorado, Raiz, Resultado, Envelope, Tipo, Campos, DataSets, Payload, Captura };
    enum class Tipo { Objeto, Vetor, Texto, Escalar };

    // One frame per open container, ignored ones included, so that every closer pops the frame of
    // its own opener.
    struct Quadro {
        Papel papel;
        bool elemento;        // the container is an element of the result array
        bool primeiro = true; // inside a capture: nothing written in it yet
    };

    // What a value starting now is, from where it stands.
    Papel PapelDoValor(Tipo tipo) {
        // Without a top-level object no result is found and every value stays at its default.
        if (m_quadros.empty())
            return tipo == Tipo::Objeto ? Papel::Raiz : Papel::Ignorado;
        switch (m_quadros.back().papel) {
        case Papel::Raiz:
            // Only the first "result" key counts, and only an array value is read as the result.
            if (m_chave != "result" || m_resultadoVisto)
                return Papel::Ignorado;
            m_resultadoVisto = true;
            return tipo == Tipo::Vetor ? Papel::Resultado : Papel::Ignorado;
        case Papel::Resultado: {
            // Every element advances m_elementos, including elements beyond the out-parameters,
            // which are ignored; m_elementos == 1 is what Termina tests.
            m_elemento = m_elementos++;
            if (m_elemento >= m_saidas.size())
                return Papel::Ignorado;
            // A list parameter whose element is not an object, such as null, is captured and given
            // to ConverteResultado instead.
            if (m_saidas[m_elemento]->tipo == TipoParametro::ListaDataSets && tipo == Tipo::Objeto)
                return Papel::Envelope;
            // A new capture starts empty, with no pending key.
            m_captura.clear();
            m_aposChave = false;
            m_capturaAberta = true;
            return Papel::Captura;
        }
        case Papel::Envelope:
            // Only the first "type" key is read, and it must be a string.
            if (m_chave == "type" && !m_tipoVisto) {
                m_tipoVisto = true;
                if (tipo != Tipo::Texto)
                    ListaInvalida("tipo ausente ou desconhecido");
                return Papel::Tipo;
            }
            // A "fields" value that is not an object is skipped, and TerminaLista then reports
            // "FDataSets" as missing.
            if (m_chave == "fields" && !m_camposVistos) {
                m_camposVistos = true;
                return tipo == Tipo::Objeto ? Papel::Campos : Papel::Ignorado;
            }
            return Papel::Ignorado;
        case Papel::Campos:
            // Inside "fields" only the first "FDataSets" member is read; it must be an object.
            if (m_chave != "FDataSets" || m_dataSetsVistos)
                return Papel::Ignorado;
            m_dataSetsVistos = true;
            if (tipo != Tipo::Objeto)
                ListaInvalida("\"FDataSets\" ausente");
            return Papel::DataSets;
        case Papel::DataSets:
            // Entries whose value is not a string are ignored.
            return tipo == Tipo::Texto ? Papel::Payload : Papel::Ignorado;
        // Everything nested in a captured value is captured as well.
        case Papel::Captura:
            return Papel::Captura;
        default:
            return Papel::Ignorado;
        }
    }

    void AbreContainer(bool objeto) {
        // Taken from the parent frame before the push: true only for a container that is itself an
        // element of the result array.
        const bool elemento = !m_quadros.empty() && m_quadros.back().papel == Papel::Resultado;
        const Papel papel = PapelDoValor(objeto ? Tipo::Objeto : Tipo::Vetor);
        if (papel == Papel::Captura) {
            CapturaSeparador();
            m_captura += objeto ? '{' : '[';
        } else if (papel == Papel::Envelope) {
            ComecaLista();
        }
        // The frame is pushed after PapelDoValor, which reads the parent frame.
        m_quadros.push_back({papel, elemento});
    }

    void FechaContainer(char fecho) {
        // Copied before the pop, since the frame's role and element flag are needed after it.
        const Quadro quadro = m_quadros.back();
        m_quadros.pop_back();
        if (quadro.papel == Papel::Captura) {
            m_captura += fecho;
            // Only the container that is itself the element ends the capture; inner closers just
            // add their bracket.
            if (quadro.elemento)
                FimDaCaptura();
        } else if (quadro.papel == Papel::Envelope) {
            TerminaLista();
        }
    }

    // A comma before the next value or member of a captured container.
    void CapturaSeparador() {
        // A value following a key goes straight after the colon.
        if (m_aposChave) {
            m_aposChave = false;
            return;
        }
        // Commas are written only when the innermost frame is a captured container; a string or
        // scalar element directly in the result array gets none.
        if (!m_quadros.empty() && m_quadros.back().papel == Papel::Captura) {
            if (!m_quadros.back().primeiro)
                m_captura += ',';
            m_quadros.back().primeiro = false;
        }
    }

    // The element being captured is whole when no captured container is left open.
    void FimDaCaptura() {
        // A value nested in a captured container does not end the capture; the element's own
        // closer does.
        if (!m_quadros.empty() && m_quadros.back().papel == Papel::Captura)
            return;
        // Guards against converting an element twice.
        if (!m_capturaAberta)
            return;
        m_capturaAberta = false;
        m_valores[m_elemento] = ConverteResultado(*m_saidas[m_elemento], m_captura);
        // Element 0's text is kept for the single-element case in Termina.
        if (m_elemento == 0) {
            m_primeiro = m_captura;
            m_primeiroCapturado = true;
        }
    }

    void ComecaLista() {
        // Each envelope starts its checks and table count afresh.
        m_tipoVisto = m_tipoValido = m_camposVistos = m_dataSetsVistos = false;
        m_tabelas = 0;
        m_listaDoElemento = m_elemento;
        // With the caller's receiver the list goes there and the element's slot stays at its
        // default; otherwise a new collector holds it.
        if (m_receptor) {
            m_lista = m_receptor;
        } else {
            m_coletor.emplace();
            m_lista = &*m_coletor;
        }
        m_lista->InicioLista();
    }

    void TerminaLista() {
        // Checked when the envelope closes, so a list missing its type or FDataSets fails even if
        // its tables were already passed on.
        if (!m_tipoValido)
            ListaInvalida("tipo ausente ou desconhecido");
        if (!m_dataSetsVistos)
            ListaInvalida("\"FDataSets\" ausente");
        m_lista->FimLista(m_tabelas);
        // Only a collected list is moved into its element's slot.
        if (m_coletor)
            m_valores[m_listaDoElemento] = std::move(*m_coletor->Lista());
        m_coletor.reset();
    }

    ReceptorLista* m_receptor;
    LeitorJson m_json;
    // Pointers into the method's parameters, so the MetodoServidor must outlive this reader.
    std::vector<const ParametroMetodo*> m_saidas;
    std::vector<ValorServidor> m_valores;
    std::vector<Quadro> m_quadros;
    std::string m_chave;
    bool m_resultadoVisto = false;
    std::size_t m_elementos = 0;
    std::size_t m_elemento = 0;
    // The element being captured as JSON text, converted once whole.
    std::string m_captura;
    bool m_capturaAberta = false;
    bool m_aposChave = false;
    std::string m_primeiro;
    bool m_primeiroCapturado = false;
    // The string value being read.
    Papel m_papelTexto = Papel::Ignorado;
    std::string m_texto;
    // The list being read.
    ReceptorLista* m_lista = nullptr;
    std::optional<ColetorLista> m_coletor;
    // Where a collected list is stored once its envelope closes.
    std::size_t m_listaDoElemento = 0;
    bool m_tipoVisto = false;
    bool m_tipoValido = false;
    bool m_camposVistos = false;
    bool m_dataSetsVistos = false;
    std::size_t m_tabelas = 0;
    // Emplaced again for each table, just before the decoder that is given it.
    std::optional<TabelaDaLista> m_tabelaDaLista;
    std::optional<DecodificadorPayload> m_payload;
};

// The parse state lives in Eventos, so the header shows no details of it.
LeitorResposta::LeitorResposta(const MetodoServidor& metodo, ReceptorLista* receptor)
    : m_eventos(std::make_unique<Eventos>(metodo, receptor)) {}

LeitorResposta::~LeitorResposta() = default;

void LeitorResposta::Acrescenta(std::string_view corpo) {
    m_eventos->Acrescenta(corpo);
}

std::vector<ValorServidor> LeitorResposta::Termina() {
    return m_eventos->Termina();
}

} // namespace sisrep
