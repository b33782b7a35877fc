/*
 * Turns the agenda condition and sort texts a client sends into SQL that names only listed
 * columns, listed operators and placeholders. Divide splits the text into tokens closed by a Fim
 * sentinel. Leitor walks those tokens by recursive descent, appending to the sql of a
 * CondicaoTraduzida and pushing each literal onto parametros in the same order as its placeholder.
 * TraduzCondicaoAgenda and TraduzOrdemAgenda are the entry points, and every refusal throws
 * ErroSisrep through Recusa, so a caller gets either a whole translation or an exception.
 */
#include "CondicaoAgendaServidor.h"

#include "common/Erro.h"
#include "common/Textos.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cctype>

namespace sisrep::servidor {

namespace {

// The columns of the agenda a condition or an order may name.
constexpr std::array<std::string_view, 11> kColunas = {
    "AG_ID",         "AG_IDINTERNO", "AG_CODCLI",  "AG_VENDEDOR",      "AG_STATUS",      "AG_DATA",
    "AG_DATA_BUSCA", "AG_MENSAGEM",  "AG_RETORNO", "AG_DATA_CADASTRO", "AG_DATA_RETORNO"};
// Prefixes accepted before a column; the output always carries the caller's alias instead, so
// "A.AG_DATA" and "AGRP.AG_DATA" translate alike.
constexpr std::array<std::string_view, 2> kApelidos = {"AGRP", "A"};
constexpr std::size_t kTamanhoMaximo = 4000;
// Nesting limit for parentheses, the only recursion of the reader: the top level is depth 0 and
// each "(" adds one, so 16 nested pairs pass and the 17th is refused.
constexpr int kProfundidadeMaxima = 16;

enum class TipoToken { Nome, Numero, Texto, Simbolo, Fim };

struct Token {
    TipoToken tipo;
    std::string valor; // names in upper case; texts without their quotes
};

[[noreturn]] void Recusa(const std::string& motivo) {
    throw ErroSisrep("Condição de consulta inválida: " + motivo + ".");
}

bool InicioNome(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}

bool ParteNome(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// Splits the text into names, numbers, quoted texts and symbols, skipping blanks; any other
// character is refused, so nothing outside these kinds reaches the reader.
std::vector<Token> Divide(std::string_view texto) {
    if (texto.size() > kTamanhoMaximo)
        Recusa("texto longo demais");
    std::vector<Token> tokens;
    std::size_t i = 0;
    while (i < texto.size()) {
        const char c = texto[i];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            ++i;
        } else if (InicioNome(c)) {
            std::size_t fim = i;
            while (fim < texto.size() && (ParteNome(texto[fim]) || texto[fim] == '.'))
                ++fim;
            tokens.push_back({TipoToken::Nome, Maiusculas(texto.substr(i, fim - i))});
            i = fim;
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            std::size_t fim = i;
            while (fim < texto.size() && std::isdigit(static_cast<unsigned char>(texto[fim])))
                ++fim;
            // A point counts as decimal only with a digit after it: "1.5" is one number, while in
            // "1." the point is left over and refused as a character.
            if (fim + 1 < texto.size() && texto[fim] == '.' &&
                std::isdigit(static_cast<unsigned char>(texto[fim + 1]))) {
                ++fim;
                while (fim < texto.size() && std::isdigit(static_cast<unsigned char>(texto[fim])))
                    ++fim;
            }
            // A number running into a letter or underscore, as in "12AB", is refused instead of
            // being split into a number and a name.
            if (fim < texto.size() && ParteNome(texto[fim]))
                Recusa(fmt::format("número mal formado na posição {}", i + 1));
            tokens.push_back({TipoToken::Numero, std::string(texto.substr(i, fim - i))});
            i = fim;
        } else if (c == '\'') {
            std::string valor;
            std::size_t j = i + 1;
            for (;; ++j) {
                if (j >= texto.size())
                    Recusa("texto sem aspas de fechamento");
                if (texto[j] == '\'') {
                    // Two quotes inside a text stand for one: 'D''AGUA' yields D'AGUA.
                    if (j + 1 < texto.size() && texto[j + 1] == '\'') {
                        valor += '\'';
                        ++j;
                        continue;
                    }
                    break;
                }
                valor += texto[j];
            }
            tokens.push_back({TipoToken::Texto, std::move(valor)});
            i = j + 1;
        } else if (c == '<' || c == '>') {
            std::string simbolo(1, c);
            // Only "<=", "<>" and ">=" pair up; ">" followed by "<" gives two symbols.
            if (i + 1 < texto.size() && (texto[i + 1] == '=' || (c == '<' && texto[i + 1] == '>')))
                simbolo += texto[i + 1];
            tokens.push_back({TipoToken::Simbolo, simbolo});
            i += simbolo.size();
        } else if (c == '=' || c == '(' || c == ')' || c == ',') {
            tokens.push_back({TipoToken::Simbolo, std::string(1, c)});
            ++i;
        } else {
            const unsigned char u = static_cast<unsigned char>(c);
            // Control and non-ASCII bytes are reported by position rather than echoed into the
            // message.
            Recusa(u < 0x20 || u >= 0x7f ? fmt::format("caractere não permitido na posição {}", i + 1)
                                         : fmt::format("caractere não permitido \"{}\"", c));
        }
    }
    // The Fim sentinel lets Atual look one past the last real token; no method advances past it,
    // since each advance follows a match on some other kind of token.
    tokens.push_back({TipoToken::Fim, {}});
    return tokens;
}

std::string Descreve(const Token& t) {
    switch (t.tipo) {
    case TipoToken::Fim:
        return "fim do texto";
    case TipoToken::Texto:
        return "texto '" + t.valor + "'";
    default:
        return "\"" + t.valor + "\"";
    }
}

/// @brief A recursive-descent reader over the tokens that writes the rebuilt SQL as it goes.
class Leitor {
public:
    // m_alias is only a view, so the alias text must outlive the reader; both Traduz functions
    // keep the reader inside the call that received the alias.
    Leitor(std::vector<Token> tokens, std::string_view alias) : m_tokens(std::move(tokens)), m_alias(alias) {}

    bool Fim() const { return Atual().tipo == TipoToken::Fim; }
    bool Palavra(std::string_view palavra) const {
        return Atual().tipo == TipoToken::Nome && Atual().valor == palavra;
    }
    void Consome(std::string_view palavra) {
        if (!Palavra(palavra))
            Recusa(fmt::format("esperado {}, encontrado {}", palavra, Descreve(Atual())));
        ++m_posicao;
    }
    bool Virgula() {
        if (!Simbolo(","))
            return false;
        ++m_posicao;
        return true;
    }
    void ExigeFim() const {
        if (!Fim())
            Recusa("sobra " + Descreve(Atual()));
    }

    // Only AND joins terms: in "AG_ID = 1 OR AG_ID = 2" the OR is left over and ExigeFim refuses
    // it, and inside parentheses the missing ")" is reported instead.
    void Expressao(CondicaoTraduzida& saida, int profundidade) {
        if (profundidade > kProfundidadeMaxima)
            Recusa("parênteses demais");
        Termo(saida, profundidade);
        while (Palavra("AND")) {
            ++m_posicao;
            saida.sql += " AND ";
            Termo(saida, profundidade);
        }
    }

    // Reads one column for both conditions and sort lists and returns it behind m_alias: with
    // alias "X", "a.ag_status" becomes "X.AG_STATUS", the upper case coming from Divide.
    std::string Coluna() {
        const Token& t = Atual();
        if (t.tipo != TipoToken::Nome)
            Recusa("esperada uma coluna, encontrado " + Descreve(t));
        std::string nome = t.valor;
        // Only the text before the first dot is tested as an alias; the rest must be a whole
        // column name, so "AGRP.AG_DATA.X" is refused.
        if (const auto ponto = nome.find('.'); ponto != std::string::npos) {
            const std::string apelido = nome.substr(0, ponto);
            if (std::find(kApelidos.begin(), kApelidos.end(), apelido) == kApelidos.end())
                Recusa("tabela não permitida " + apelido);
            nome = nome.substr(ponto + 1);
        }
        if (std::find(kColunas.begin(), kColunas.end(), nome) == kColunas.end())
            Recusa("coluna não permitida " + nome);
        ++m_posicao;
        return std::string(m_alias) + "." + nome;
    }

private:
    const Token& Atual() const { return m_tokens[m_posicao]; }

    bool Simbolo(std::string_view simbolo) const {
        return Atual().tipo == TipoToken::Simbolo && Atual().valor == simbolo;
    }

    void Termo(CondicaoTraduzida& saida, int profundidade) {
        if (Simbolo("(")) {
            ++m_posicao;
            saida.sql += "(";
            Expressao(saida, profundidade + 1);
            if (!Simbolo(")"))
                Recusa("esperado \")\", encontrado " + Descreve(Atual()));
            ++m_posicao;
            saida.sql += ")";
            return;
        }
        saida.sql += Coluna();
        if (Palavra("BETWEEN")) {
            ++m_posicao;
            // Both placeholders are written before either value is read; the values are then
            // pushed in reading order, so parametros lines up with the two question marks.
            saida.sql += " BETWEEN ? AND ?";
            Valor(saida);
            Consome("AND");
            Valor(saida);
            return;
        }
        static constexpr std::array<std::string_view, 6> kOperadores = {"=", "<>", "<", "<=", ">", ">="};
        if (Atual().tipo != TipoToken::Simbolo ||
            std::find(kOperadores.begin(), kOperadores.end(), Atual().valor) == kOperadores.end())
            Recusa("operador não permitido " + Descreve(Atual()));
        saida.sql += " " + Atual().valor + " ?";
        ++m_posicao;
        Valor(saida);
    }

    // Pushes one literal: texts go in as written, numbers without a point and of at most 18 digits
    // as std::int64_t, which always fits, and other numbers as double; e.g. "42" gives 42, while
    // "4.5" or a 19-digit number gives a double.
    void Valor(CondicaoTraduzida& saida) {
        const Token& t = Atual();
        if (t.tipo == TipoToken::Texto)
            saida.parametros.emplace_back(t.valor);
        else if (t.tipo == TipoToken::Numero && t.valor.find('.') == std::string::npos &&
                 t.valor.size() <= 18)
            saida.parametros.emplace_back(static_cast<std::int64_t>(std::stoll(t.valor)));
        else if (t.tipo == TipoToken::Numero)
            saida.parametros.emplace_back(std::stod(t.valor));
        else
            Recusa("esperado um valor, encontrado " + Descreve(t));
        ++m_posicao;
    }

    std::vector<Token> m_tokens;
    std::string_view m_alias;
    std::size_t m_posicao = 0;
};

} // namespace

CondicaoTraduzida TraduzCondicaoAgenda(std::string_view condicao, std::string_view alias) {
    Leitor leitor(Divide(condicao), alias);
    CondicaoTraduzida saida;
    // A text without WHERE is read as the condition itself; "WHERE" alone reaches Coluna at the
    // sentinel and is refused as "fim do texto".
    if (leitor.Palavra("WHERE"))
        leitor.Consome("WHERE");
    else if (leitor.Fim())
        return saida;
    leitor.Expressao(saida, 0);
    leitor.ExigeFim();
    return saida;
}

// Example: "ORDER BY AG_DATA DESC, a.ag_id" with alias "X" gives "X.AG_DATA DESC, X.AG_ID"; an
// ORDER without BY is refused by Consome.
std::string TraduzOrdemAgenda(std::string_view ordem, std::string_view alias) {
    Leitor leitor(Divide(ordem), alias);
    if (leitor.Palavra("ORDER")) {
        leitor.Consome("ORDER");
        leitor.Consome("BY");
    } else if (leitor.Fim()) {
        return {};
    }
    std::string sql;
    for (;;) {
        sql += leitor.Coluna();
        if (leitor.Palavra("ASC") || leitor.Palavra("DESC")) {
            sql += leitor.Palavra("ASC") ? " ASC" : " DESC";
            leitor.Consome(leitor.Palavra("ASC") ? "ASC" : "DESC");
        }
        if (leitor.Fim())
            return sql;
        // After a column and its optional direction only the end or a comma may follow: anything
        // else makes ExigeFim throw, so ", " is appended only after a comma, and a trailing comma
        // is refused by the next Coluna.
        if (!leitor.Virgula())
            leitor.ExigeFim();
        sql += ", ";
    }
}

} // namespace sisrep::servidor
