#include "database/AlteraTamanhoCampos.h"

#include "database/ErroBanco.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <map>

namespace sisrep {

namespace {

struct Coluna {
    std::string nome;
    std::string tipo;
    bool naoNulo = false;
    std::string padrao;
    int chave = 0; // position in the primary key, 0 when not part of it
    bool unica = false;
};

std::string Maiusculas(std::string_view texto) {
    std::string resultado(texto);
    std::transform(resultado.begin(), resultado.end(), resultado.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return resultado;
}

std::string_view Apara(std::string_view texto) {
    while (!texto.empty() && std::isspace(static_cast<unsigned char>(texto.front())))
        texto.remove_prefix(1);
    while (!texto.empty() && std::isspace(static_cast<unsigned char>(texto.back())))
        texto.remove_suffix(1);
    return texto;
}

std::vector<Coluna> LeColunas(Conexao& conexao, const std::string& tabela) {
    std::vector<Coluna> colunas;
    // table_info yields cid, name, type, notnull, dflt_value and pk. dflt_value is the default's
    // SQL text, so it can be written back after DEFAULT unchanged.
    Comando comando = conexao.Prepara(fmt::format("PRAGMA table_info({})", tabela));
    while (comando.Proxima()) {
        Coluna coluna;
        coluna.nome = comando.TextoColuna(1);
        coluna.tipo = comando.TextoColuna(2);
        coluna.naoNulo = comando.InteiroColuna(3) != 0;
        coluna.padrao = comando.TextoColuna(4);
        coluna.chave = static_cast<int>(comando.InteiroColuna(5));
        colunas.push_back(std::move(coluna));
    }
    return colunas;
}

struct Indice {
    std::string nome;
    std::string sql;
};

// Indexes with their SQL; the ones SQLite made for UNIQUE constraints have none and come back with
// the constraint itself, which is marked on the columns instead.
std::vector<Indice> LeIndices(Conexao& conexao, const std::string& tabela, std::vector<Coluna>& colunas,
                              std::vector<std::vector<std::string>>& unicasCompostas) {
    std::vector<std::pair<std::string, std::string>> lista; // name, origin
    {
        Comando comando = conexao.Prepara(fmt::format("PRAGMA index_list({})", tabela));
        while (comando.Proxima())
            lista.emplace_back(comando.TextoColuna(1), comando.TextoColuna(3));
    }
    std::vector<Indice> indices;
    for (const auto& [nome, origem] : lista) {
        if (origem == "u") {
            std::vector<std::string> nomes;
            Comando info = conexao.Prepara(fmt::format("PRAGMA index_info(\"{}\")", nome));
            while (info.Proxima())
                nomes.push_back(info.TextoColuna(2));
            // For example, UNIQUE(A) marks column A, while UNIQUE(A, B) is kept as {A, B} and
            // rebuilt as a table constraint.
            if (nomes.size() == 1) {
                for (auto& coluna : colunas)
                    if (Maiusculas(coluna.nome) == Maiusculas(nomes.front()))
                        coluna.unica = true;
            } else {
                unicasCompostas.push_back(std::move(nomes));
            }
            continue;
        }
        Comando sql = conexao.Prepara("select sql from sqlite_master where name = ?");
        sql.Texto(1, nome);
        // Indexes with no SQL, such as those SQLite makes for a primary key, are skipped; the key
        // itself is rebuilt from table_info.
        if (sql.Proxima() && !sql.Nula(0) && !sql.TextoColuna(0).empty())
            indices.push_back({nome, sql.TextoColuna(0)});
    }
    return indices;
}

bool TemAutoincremento(Conexao& conexao, const std::string& tabela) {
    Comando comando = conexao.Prepara("select sql from sqlite_master where type = 'table' and name = ?");
    comando.Texto(1, tabela);
    // This searches the whole CREATE TABLE text without regard to case.
    return comando.Proxima() && Maiusculas(comando.TextoColuna(0)).find("AUTOINCREMENT") != std::string::npos;
}

std::string Junta(const std::vector<std::string>& nomes) {
    std::string texto;
    for (const auto& nome : nomes)
        texto += (texto.empty() ? "" : ", ") + nome;
    return texto;
}

} // namespace

// Keeps the type name and replaces or adds the width only when largura is positive. "VARCHAR(10)"
// with 30 gives "VARCHAR(30)", "TEXT" with 20 gives "TEXT(20)", and any type with 0 comes back
// trimmed but otherwise unchanged.
std::string TipoComLargura(std::string_view tipo, int largura) {
    tipo = Apara(tipo);
    const auto abre = tipo.find('(');
    std::string nome(Apara(tipo.substr(0, abre)));
    std::string argumento;
    if (abre != std::string_view::npos) {
        std::string_view dentro = tipo.substr(abre + 1);
        const auto fecha = dentro.rfind(')');
        argumento = Apara(dentro.substr(0, fecha));
    }
    if (largura > 0)
        argumento = std::to_string(largura);
    return argumento.empty() ? nome : nome + "(" + argumento + ")";
}

bool AlteraTamanhoCampos(Conexao& conexao, const std::string& tabela, const std::vector<CampoTamanho>& campos,
                         const Informa& informa) {
    // Each field is probed with a SELECT. A missing table or column reports and returns false
    // before the schema is touched.
    for (const auto& campo : campos) {
        try {
            Comando teste = conexao.Prepara("Select " + campo.nome + " from " + tabela);
            teste.Proxima();
        } catch (const ErroBanco& erro) {
            if (informa)
                informa(std::string("A tabela ou campos não existe no banco de dados ") + erro.what());
            return false;
        }
    }

    std::vector<Coluna> colunas = LeColunas(conexao, tabela);
    std::vector<std::vector<std::string>> unicasCompostas;
    const std::vector<Indice> indices = LeIndices(conexao, tabela, colunas, unicasCompostas);
    const bool autoincremento = TemAutoincremento(conexao, tabela);
    // The indexes go first: they would follow the renamed table and keep their names, which the
    // later CREATE INDEX statements reuse.
    for (const auto& indice : indices)
        conexao.Executa("DROP INDEX IF EXISTS  " + indice.nome);

    const std::string antiga = tabela + "old";
    conexao.Executa("ALTER TABLE " + tabela + " RENAME TO " + antiga);

    // Names are compared in upper case because SQLite column names ignore case.
    std::map<std::string, int> larguras;
    for (const auto& campo : campos)
        larguras[Maiusculas(campo.nome)] = campo.tamanho;
    std::vector<std::string> chave;
    for (const auto& coluna : colunas)
        if (coluna.chave > 0)
            chave.push_back(coluna.nome);

    std::string criacao = "CREATE TABLE " + tabela + " ( ";
    bool primeira = true;
    for (const auto& coluna : colunas) {
        const auto largura = larguras.find(Maiusculas(coluna.nome));
        std::string linha = coluna.nome;
        const std::string tipo = TipoComLargura(coluna.tipo, largura == larguras.end() ? 0 : largura->second);
        if (!tipo.empty())
            linha += " " + tipo;
        // The key keeps AUTOINCREMENT so that ids of deleted rows are never handed out again.
        if (coluna.chave > 0 && chave.size() == 1)
            linha += autoincremento ? " PRIMARY KEY AUTOINCREMENT" : " PRIMARY KEY";
        if (coluna.unica)
            linha += " UNIQUE";
        if (coluna.naoNulo)
            linha += " NOT NULL";
        if (!coluna.padrao.empty())
            linha += " DEFAULT " + coluna.padrao;
        criacao += (primeira ? "" : ",\n") + linha;
        primeira = false;
    }
    if (chave.size() > 1)
        criacao += ",\nPRIMARY KEY (" + Junta(chave) + ")";
    for (const auto& unica : unicasCompostas)
        criacao += ",\nUNIQUE (" + Junta(unica) + ")";
    criacao += ")";
    conexao.Executa(criacao);

    // SELECT * works because the new table lists the columns in the same table_info order as the
    // old one.
    conexao.Executa("INSERT INTO " + tabela + " SELECT * FROM " + antiga);

    if (autoincremento) {
        // The copy leaves the counter at the highest id still present; carry over the old counter.
        conexao.Executa(
            fmt::format("INSERT INTO sqlite_sequence (name, seq) SELECT '{0}', seq FROM sqlite_sequence "
                        "WHERE name = '{1}' AND NOT EXISTS (SELECT 1 FROM sqlite_sequence WHERE name = "
                        "'{0}')",
                        tabela, antiga));
        // The counter is only raised, never lowered, to the renamed table's value.
        conexao.Executa(
            fmt::format("UPDATE sqlite_sequence SET seq = (SELECT seq FROM sqlite_sequence WHERE name = "
                        "'{1}') WHERE name = '{0}' AND seq < (SELECT seq FROM sqlite_sequence WHERE name "
                        "= '{1}')",
                        tabela, antiga));
    }

    // The indexes are recreated after the copy, from the SQL read before the rename.
    for (const auto& indice : indices)
        conexao.Executa(indice.sql);

    conexao.Executa("DROP TABLE IF EXISTS " + antiga);
    return true;
}

} // namespace sisrep
