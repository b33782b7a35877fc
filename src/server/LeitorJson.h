#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sisrep {

/// @brief What LeitorJson finds, in text order.
class EventosJson {
public:
    virtual ~EventosJson() = default;
    virtual void InicioObjeto() = 0;
    virtual void FimObjeto() = 0;
    virtual void InicioVetor() = 0;
    virtual void FimVetor() = 0;
    /// A member's name, whole, escapes resolved.
    virtual void Chave(std::string_view chave) = 0;
    /// A string value: its start, its text in pieces (escapes resolved, UTF-8), its end.
    virtual void InicioTexto() = 0;
    virtual void ParteTexto(std::string_view parte) = 0;
    virtual void FimTexto() = 0;
    /// A number, true, false or null, as written.
    virtual void Escalar(std::string_view texto) = 0;
};

/// @brief A JSON reader fed in pieces of any size, as the body of an answer arrives: string values
/// go on in pieces, so a long one (a table payload) is never held whole.
///
/// Text that is not one JSON value (RFC 8259) is an ErroSisrep ("Resposta do servidor inválida.").
class LeitorJson {
public:
    explicit LeitorJson(EventosJson& eventos) : m_eventos(eventos) {}

    void Acrescenta(std::string_view dados);
    /// The text ended: it must have held exactly one whole value.
    void Termina();

private:
    enum class Estado {
        Valor,
        ValorOuFimVetor,
        ChaveOuFimObjeto,
        Chave,
        DoisPontos,
        VirgulaOuFim,
        Texto,
        Escape,
        Unicode,
        BarraBaixo, // after a high surrogate: its low half must follow as "\u"
        UBaixo,
        Escalar,
        Fim,
    };

    void ComecaValor(char c);
    void Fecha(char c);
    void DepoisDoValor();
    void PoeTexto(const char* dados, std::size_t tamanho);
    void PoeCodigo(std::uint32_t codigo);
    void FechaTexto();
    void FechaEscalar();

    EventosJson& m_eventos;
    Estado m_estado = Estado::Valor;
    std::vector<char> m_pilha;
    bool m_chave = false;
    std::string m_texto;
    std::string m_escalar;
    std::uint32_t m_codigo = 0;
    int m_digitos = 0;
    std::uint32_t m_alto = 0;
};

} // namespace sisrep
