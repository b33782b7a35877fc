/*
 * Runs a SELECT on SQLite and turns its result into a Tabela with typed fields. Column types come
 * from each column's declared type, from forced types given by name, or, for columns with neither,
 * from the first non-null value in the rows. AjustaAoTipo then brings every stored value to its
 * column's type, since SQLite does not enforce types. When every type is known up front the rows
 * are added as they are read; otherwise all rows are buffered first.
 */
#include "ConsultaTabela.h"

#include "database/Conexao.h"
#include "server/NumeroTexto.h"

#include <algorithm>
#include <cctype>

namespace sisrep::servidor {

namespace {

// The first matching word wins: DATETIME and TIMESTAMP are tested before DATE because "DATETIME"
// contains it, and a type with none of the words, such as "NUMERIC(15,2)", becomes Real; a null
// declared type, as computed columns have, gives none.
std::optional<DefinicaoCampo> PeloTipoDeclarado(std::string nome, const char* declarado) {
    if (!declarado)
        return std::nullopt;
    std::string tipo(declarado);
    for (char& c : tipo)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    DefinicaoCampo campo{std::move(nome), TipoCampo::Texto, 0};
    if (tipo.find("INT") != std::string::npos)
        campo.tipo = TipoCampo::Inteiro;
    else if (tipo.find("CHAR") != std::string::npos || tipo.find("TEXT") != std::string::npos) {
        campo.tipo = TipoCampo::Texto;
        // std::stoul reads the digits after "(" up to the first non-digit, so "VARCHAR(60)" gives
        // 60; a text type without parentheses keeps 0.
        if (const auto abre = tipo.find('('); abre != std::string::npos)
            campo.tamanho = static_cast<std::uint32_t>(std::stoul(tipo.substr(abre + 1)));
    } else if (tipo.find("DATETIME") != std::string::npos || tipo.find("TIMESTAMP") != std::string::npos)
        campo.tipo = TipoCampo::DataHora;
    else if (tipo.find("DATE") != std::string::npos)
        campo.tipo = TipoCampo::Data;
    else if (tipo.find("BOOL") != std::string::npos)
        campo.tipo = TipoCampo::Booleano;
    else if (tipo.find("BLOB") != std::string::npos)
        campo.tipo = TipoCampo::Binario;
    else
        campo.tipo = TipoCampo::Real;
    return campo;
}

} // namespace

ValorCampo ValorDaColuna(sqlite3_stmt* stmt, int c) {
    // Follows the storage class of this row's value, not the declared type, so one column can
    // yield different kinds on different rows.
    switch (sqlite3_column_type(stmt, c)) {
    case SQLITE_INTEGER:
        return static_cast<std::int64_t>(sqlite3_column_int64(stmt, c));
    case SQLITE_FLOAT:
        return sqlite3_column_double(stmt, c);
    case SQLITE_TEXT:
    case SQLITE_BLOB:
        // Text and blob alike are copied with their byte count, so embedded zero bytes are kept.
        return std::string(static_cast<const char*>(sqlite3_column_blob(stmt, c)),
                           static_cast<std::size_t>(sqlite3_column_bytes(stmt, c)));
    default:
        return {};
    }
}

void AjustaAoTipo(ValorCampo& valor, TipoCampo tipo) {
    // Stored values that do not fit the declared type (SQLite is lax) are converted.
    if (std::holds_alternative<std::monostate>(valor))
        return;
    const bool texto = std::holds_alternative<std::string>(valor);
    // Numbers for a text-stored type become text: an integer 42 becomes "42", and a double goes
    // through TextoDouble.
    if (TipoGuardadoComoTexto(tipo) && !texto) {
        if (const auto* inteiro = std::get_if<std::int64_t>(&valor))
            valor = std::to_string(*inteiro);
        else
            valor = TextoDouble(std::get<double>(valor));
    } else if (!TipoGuardadoComoTexto(tipo) && texto) {
        // A text for a numeric type is parsed: unreadable text becomes null, Real keeps the double
        // and other types truncate it, so "12.7" gives 12.
        const auto numero = LeDouble(std::get<std::string>(valor));
        if (!numero)
            valor = std::monostate{};
        else if (tipo == TipoCampo::Real)
            valor = *numero;
        else
            valor = static_cast<std::int64_t>(*numero);
    } else if (tipo == TipoCampo::Inteiro && std::holds_alternative<double>(valor)) {
        valor = static_cast<std::int64_t>(std::get<double>(valor));
    } else if (tipo == TipoCampo::Booleano && std::holds_alternative<std::int64_t>(valor)) {
        // Any non-zero integer becomes true.
        valor = std::get<std::int64_t>(valor) != 0;
    }
}

std::optional<DefinicaoCampo> CampoDeclarado(sqlite3_stmt* stmt, int coluna) {
    return PeloTipoDeclarado(sqlite3_column_name(stmt, coluna), sqlite3_column_decltype(stmt, coluna));
}

Tabela ConsultaTabela(Conexao& conexao, std::string_view sql, std::string nome,
                      const std::vector<ValorCampo>& parametros, const std::vector<TipoForcado>& tipos) {
    // Parameters bind by position from 1 in vector order, which must match the order of the ?
    // marks, as TraduzCondicaoAgenda produces them; any value of a kind not handled below binds
    // NULL.
    auto comando = conexao.Prepara(sql);
    for (std::size_t i = 0; i < parametros.size(); ++i) {
        const int indice = static_cast<int>(i) + 1;
        const auto& valor = parametros[i];
        // Text is bound with SQLITE_TRANSIENT, so SQLite takes its own copy.
        if (const auto* texto = std::get_if<std::string>(&valor))
            sqlite3_bind_text(comando.Handle(), indice, texto->data(), static_cast<int>(texto->size()),
                              SQLITE_TRANSIENT);
        else if (const auto* inteiro = std::get_if<std::int64_t>(&valor))
            comando.Inteiro(indice, *inteiro);
        else if (const auto* real = std::get_if<double>(&valor))
            comando.Real(indice, *real);
        else if (const auto* logico = std::get_if<bool>(&valor))
            comando.Inteiro(indice, *logico ? 1 : 0);
        else
            comando.Nulo(indice);
    }
    auto* stmt = comando.Handle();
    const int colunas = comando.Colunas();
    std::vector<std::optional<DefinicaoCampo>> campos;
    for (int c = 0; c < colunas; ++c)
        campos.push_back(CampoDeclarado(stmt, c));
    // A forced type replaces the declared one on every result column of that name, with size 0.
    for (const auto& [nomeCampo, tipo] : tipos)
        for (int c = 0; c < colunas; ++c)
            if (comando.NomeColuna(c) == nomeCampo)
                campos[c] = DefinicaoCampo{nomeCampo, tipo, 0};
    // Dereferences each entry of campos, so it is called only once all of them hold a value.
    const auto criaTabela = [&] {
        Tabela tabela(std::move(nome));
        for (const auto& campo : campos)
            tabela.AdicionaCampo(campo->nome, campo->tipo, campo->tamanho);
        return tabela;
    };
    std::vector<ValorCampo> linha(static_cast<std::size_t>(colunas));
    if (std::all_of(campos.begin(), campos.end(), [](const auto& campo) { return campo.has_value(); })) {
        // Every type known: the rows go into the table as they are read.
        Tabela tabela = criaTabela();
        while (comando.Proxima()) {
            for (int c = 0; c < colunas; ++c) {
                linha[c] = ValorDaColuna(stmt, c);
                AjustaAoTipo(linha[c], campos[c]->tipo);
            }
            tabela.AdicionaLinha(linha);
        }
        return tabela;
    }

    std::vector<std::vector<ValorCampo>> linhas;
    while (comando.Proxima()) {
        for (int c = 0; c < colunas; ++c)
            linha[c] = ValorDaColuna(stmt, c);
        linhas.push_back(linha);
    }
    // Computed columns: the kind of their first value, text when all are null.
    for (int c = 0; c < colunas; ++c) {
        if (campos[c])
            continue;
        DefinicaoCampo campo{comando.NomeColuna(c), TipoCampo::Texto, 0};
        // Nulls are skipped and the first other value decides: an integer gives Inteiro, a double
        // gives Real, a text keeps Texto; e.g. NULL, 3, 2.5 make the column Inteiro, and
        // AjustaAoTipo then converts the 2.5.
        for (const auto& valores : linhas) {
            if (std::holds_alternative<std::int64_t>(valores[c]))
                campo.tipo = TipoCampo::Inteiro;
            else if (std::holds_alternative<double>(valores[c]))
                campo.tipo = TipoCampo::Real;
            else if (std::holds_alternative<std::monostate>(valores[c]))
                continue;
            break;
        }
        campos[c] = campo;
    }
    Tabela tabela = criaTabela();
    tabela.Reserva(linhas.size());
    for (auto& valores : linhas) {
        for (int c = 0; c < colunas; ++c)
            AjustaAoTipo(valores[c], campos[c]->tipo);
        tabela.AdicionaLinha(valores);
    }
    return tabela;
}

} // namespace sisrep::servidor
