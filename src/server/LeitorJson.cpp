/*
 * Checks and splits JSON text that arrives in pieces, through a byte-by-byte state machine whose
 * position is kept in m_estado, so a token, an escape or a surrogate pair may be split across
 * calls to Acrescenta. Open containers are a stack of '{' and '[' characters, and what is found is
 * reported to EventosJson in text order. Keys are buffered whole, while string values are passed
 * on in pieces once 64 KiB gather. Scalars are gathered and checked when the first character after
 * them arrives, or in Termina for a scalar that is the whole text. Any error throws through
 * NaoEJson; Acrescenta may be called any number of times before one call to Termina.
 */
#include "server/LeitorJson.h"

#include "common/Erro.h"

namespace sisrep {

namespace {

// More nested containers than this throws, which bounds the stack.
constexpr std::size_t kProfundidadeMaxima = 512;
// 64 << 10 = 65536 bytes of a string value are gathered before they are passed on as one
// ParteTexto.
constexpr std::size_t kParteTexto = std::size_t{64} << 10;
// A number or word longer than this throws, so a run of digits cannot grow the buffer without
// bound.
constexpr std::size_t kMaximoEscalar = 512;

[[noreturn]] void NaoEJson() {
    throw ErroSisrep("Resposta do servidor inválida.", "o corpo não é JSON");
}

// Exactly the four whitespace characters JSON allows.
bool Espaco(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool Digito(char c) {
    return c >= '0' && c <= '9';
}

// The number grammar of RFC 8259: -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
bool NumeroValido(std::string_view t) {
    std::size_t i = 0;
    if (i < t.size() && t[i] == '-')
        ++i;
    if (i >= t.size() || !Digito(t[i]))
        return false;
    // A leading zero must stand alone: for "01", i stops at '1', no fraction or exponent follows,
    // and the final check fails.
    if (t[i] == '0')
        ++i;
    else
        while (i < t.size() && Digito(t[i]))
            ++i;
    if (i < t.size() && t[i] == '.') {
        // A point needs at least one digit after it: "1." is rejected.
        if (++i >= t.size() || !Digito(t[i]))
            return false;
        while (i < t.size() && Digito(t[i]))
            ++i;
    }
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        // The exponent sign is optional, but a digit must follow: "1e+5" passes, "1e" and "1e+"
        // fail.
        if (++i < t.size() && (t[i] == '+' || t[i] == '-'))
            ++i;
        if (i >= t.size() || !Digito(t[i]))
            return false;
        while (i < t.size() && Digito(t[i]))
            ++i;
    }
    // Any leftover character, such as in "1x", makes the token invalid.
    return i == t.size();
}

// Letters are included so that true, false, null and any misspelled word gather into one token and
// are rejected as a whole in FechaEscalar.
bool ParteDeEscalar(char c) {
    return Digito(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '+' || c == '-' || c == '.';
}

// Returns -1 for anything that is not a hex digit, which the Unicode state treats as an error.
int ValorHex(char c) {
    if (Digito(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

// Each state handles one byte per loop pass or a run of plain string bytes; the only step that
// takes no byte is the end of a scalar, whose next character is then read again in the state that
// follows.
void LeitorJson::Acrescenta(std::string_view dados) {
    const char* p = dados.data();
    const char* const fim = p + dados.size();
    while (p < fim) {
        switch (m_estado) {
        case Estado::Texto: {
            const char* inicio = p;
            // Bytes of 0x80 and above are copied as they are, so UTF-8 in the source passes
            // straight into the text.
            while (p < fim && *p != '"' && *p != '\\' && static_cast<unsigned char>(*p) >= 0x20)
                ++p;
            PoeTexto(inicio, static_cast<std::size_t>(p - inicio));
            // The piece ended inside a string: the state stays Texto and the next piece continues
            // the same string.
            if (p == fim)
                break;
            const char c = *p++;
            if (c == '"')
                FechaTexto();
            else if (c == '\\')
                m_estado = Estado::Escape;
            else
                NaoEJson(); // a control character inside a string
            break;
        }
        case Estado::Escape: {
            const char c = *p++;
            char simples = 0;
            switch (c) {
            case '"':
            case '\\':
            case '/':
                simples = c;
                break;
            case 'b':
                simples = '\b';
                break;
            case 'f':
                simples = '\f';
                break;
            case 'n':
                simples = '\n';
                break;
            case 'r':
                simples = '\r';
                break;
            case 't':
                simples = '\t';
                break;
            case 'u':
                m_estado = Estado::Unicode;
                m_codigo = 0;
                m_digitos = 0;
                // continue skips the PoeTexto below, since nothing is written until the four hex
                // digits are read.
                continue;
            default:
                NaoEJson();
            }
            PoeTexto(&simples, 1);
            m_estado = Estado::Texto;
            break;
        }
        case Estado::Unicode: {
            const int valor = ValorHex(*p++);
            if (valor < 0)
                NaoEJson();
            m_codigo = (m_codigo << 4) | static_cast<std::uint32_t>(valor);
            if (++m_digitos < 4)
                break;
            m_estado = Estado::Texto;
            if (m_alto != 0) {
                if (m_codigo < 0xDC00 || m_codigo > 0xDFFF)
                    NaoEJson();
                PoeCodigo(0x10000 + ((m_alto - 0xD800) << 10) + (m_codigo - 0xDC00));
                m_alto = 0;
            } else if (m_codigo >= 0xD800 && m_codigo <= 0xDBFF) {
                m_alto = m_codigo;
                m_estado = Estado::BarraBaixo;
            } else if (m_codigo >= 0xDC00 && m_codigo <= 0xDFFF) {
                // A low surrogate with no high half before it is rejected.
                NaoEJson();
            } else {
                PoeCodigo(m_codigo);
            }
            break;
        }
        // After a high surrogate, any character other than the backslash and then 'u' of the next
        // escape is an error.
        case Estado::BarraBaixo:
            if (*p++ != '\\')
                NaoEJson();
            m_estado = Estado::UBaixo;
            break;
        case Estado::UBaixo:
            if (*p++ != 'u')
                NaoEJson();
            m_estado = Estado::Unicode;
            m_codigo = 0;
            m_digitos = 0;
            break;
        case Estado::Escalar:
            // The length check comes before appending, so a token reaching kMaximoEscalar
            // characters throws.
            if (ParteDeEscalar(*p)) {
                if (m_escalar.size() >= kMaximoEscalar)
                    NaoEJson();
                m_escalar += *p++;
            } else {
                // The character that ended the scalar is not taken here; DepoisDoValor has set the
                // next state, which reads it on the next pass.
                FechaEscalar();
            }
            break;
        // The structural states: blanks between tokens are skipped, and every other character must
        // fit the grammar at this point.
        default: {
            const char c = *p++;
            if (Espaco(c))
                break;
            switch (m_estado) {
            case Estado::Valor:
                ComecaValor(c);
                break;
            case Estado::ValorOuFimVetor:
                // ']' is accepted only straight after '['; after a comma the state is Valor, so in
                // "[1,]" the ']' reaches ComecaValor and throws.
                if (c == ']')
                    Fecha(c);
                else
                    ComecaValor(c);
                break;
            case Estado::ChaveOuFimObjeto:
            case Estado::Chave:
                // '}' is taken only straight after '{'; after a comma the state is Chave, so
                // "{"a":1,}" throws.
                if (c == '}' && m_estado == Estado::ChaveOuFimObjeto) {
                    Fecha(c);
                } else if (c == '"') {
                    // A key gives no InicioTexto event; its text is buffered until the closing
                    // quote.
                    m_chave = true;
                    m_texto.clear();
                    m_estado = Estado::Texto;
                } else {
                    NaoEJson();
                }
                break;
            case Estado::DoisPontos:
                if (c != ':')
                    NaoEJson();
                m_estado = Estado::Valor;
                break;
            case Estado::VirgulaOuFim:
                // After a comma the innermost container decides whether a key or a value comes
                // next; any other character goes to Fecha, which throws unless it closes the
                // innermost container.
                if (c == ',')
                    m_estado = m_pilha.back() == '{' ? Estado::Chave : Estado::Valor;
                else
                    Fecha(c);
                break;
            // Fim: anything but blanks after the single top-level value is an error.
            default: // Fim: only blanks may follow the value
                NaoEJson();
            }
            break;
        }
        }
    }
}

// The first non-blank character of a value decides its kind.
void LeitorJson::ComecaValor(char c) {
    if (c == '{' || c == '[') {
        // The depth check comes before the push, so at most kProfundidadeMaxima containers can be
        // open.
        if (m_pilha.size() >= kProfundidadeMaxima)
            NaoEJson();
        m_pilha.push_back(c);
        if (c == '{') {
            m_eventos.InicioObjeto();
            m_estado = Estado::ChaveOuFimObjeto;
        } else {
            m_eventos.InicioVetor();
            m_estado = Estado::ValorOuFimVetor;
        }
    } else if (c == '"') {
        m_chave = false;
        m_texto.clear();
        m_eventos.InicioTexto();
        m_estado = Estado::Texto;
    } else if (ParteDeEscalar(c)) {
        // The scalar is only gathered here; whether it is valid is decided in FechaEscalar.
        m_escalar.assign(1, c);
        m_estado = Estado::Escalar;
    } else {
        NaoEJson();
    }
}

// The closer must match the innermost opener: "[}" throws, and so does a closer with no container
// open.
void LeitorJson::Fecha(char c) {
    if (m_pilha.empty() || (c == '}' && m_pilha.back() != '{') || (c == ']' && m_pilha.back() != '['))
        NaoEJson();
    m_pilha.pop_back();
    if (c == '}')
        m_eventos.FimObjeto();
    else
        m_eventos.FimVetor();
    DepoisDoValor();
}

void LeitorJson::DepoisDoValor() {
    // With no container left open, the top-level value is complete and only blanks may follow.
    m_estado = m_pilha.empty() ? Estado::Fim : Estado::VirgulaOuFim;
}

// Keys are never flushed, so Chave gets a whole name; a value is flushed once 64 KiB gather, so
// each ParteTexto but the last of a string holds at least that much.
void LeitorJson::PoeTexto(const char* dados, std::size_t tamanho) {
    m_texto.append(dados, tamanho);
    if (!m_chave && m_texto.size() >= kParteTexto) {
        m_eventos.ParteTexto(m_texto);
        m_texto.clear();
    }
}

// Writes the code point as 1 to 4 UTF-8 bytes; 0xE9 gives 0xC0 | 3 = 0xC3 and 0x80 | 0x29 = 0xA9.
void LeitorJson::PoeCodigo(std::uint32_t codigo) {
    char bytes[4];
    std::size_t n = 0;
    if (codigo < 0x80) {
        bytes[n++] = static_cast<char>(codigo);
    } else if (codigo < 0x800) {
        bytes[n++] = static_cast<char>(0xC0 | (codigo >> 6));
        bytes[n++] = static_cast<char>(0x80 | (codigo & 0x3F));
    } else if (codigo < 0x10000) {
        bytes[n++] = static_cast<char>(0xE0 | (codigo >> 12));
        bytes[n++] = static_cast<char>(0x80 | ((codigo >> 6) & 0x3F));
        bytes[n++] = static_cast<char>(0x80 | (codigo & 0x3F));
    } else {
        bytes[n++] = static_cast<char>(0xF0 | (codigo >> 18));
        bytes[n++] = static_cast<char>(0x80 | ((codigo >> 12) & 0x3F));
        bytes[n++] = static_cast<char>(0x80 | ((codigo >> 6) & 0x3F));
        bytes[n++] = static_cast<char>(0x80 | (codigo & 0x3F));
    }
    PoeTexto(bytes, n);
}

// An empty string value gives InicioTexto and FimTexto with no ParteTexto between them.
void LeitorJson::FechaTexto() {
    if (m_chave) {
        m_eventos.Chave(m_texto);
        m_estado = Estado::DoisPontos;
        return;
    }
    if (!m_texto.empty())
        m_eventos.ParteTexto(m_texto);
    m_texto.clear();
    m_eventos.FimTexto();
    DepoisDoValor();
}

void LeitorJson::FechaEscalar() {
    if (m_escalar != "true" && m_escalar != "false" && m_escalar != "null" && !NumeroValido(m_escalar))
        NaoEJson();
    m_eventos.Escalar(m_escalar);
    DepoisDoValor();
}

// A top-level scalar such as "42" has no following character to end it, so it is closed here;
// empty input leaves the state at Valor and throws.
void LeitorJson::Termina() {
    if (m_estado == Estado::Escalar && m_pilha.empty())
        FechaEscalar();
    if (m_estado != Estado::Fim)
        NaoEJson();
}

} // namespace sisrep
