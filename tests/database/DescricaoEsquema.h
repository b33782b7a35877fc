#pragma once

// Test support: the schema of a database file as plain lines, read either from the file itself
// (sqlite_master and the table_info / index_list / index_info pragmas) or from a hand-written
// description under tests/fixtures/esquema/.

#include "database/Conexao.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace sisrep::test {

struct DescricaoEsquema {
    /// Table name -> column lines "NAME TYPE[ pk][ notnull][ default VALUE]", in column order.
    std::map<std::string, std::vector<std::string>> tabelas;
    // Tables whose CREATE text contains AUTOINCREMENT, or that carry the "autoincrement" word on
    // their "tabela" line in a fixture.
    std::set<std::string> autoincremento;
    /// "NAME TABLE COL[,COL...][ unique]"
    std::set<std::string> indices;
    /// "NAME TABLE"
    std::set<std::string> gatilhos;

    // The maps and sets keep keys sorted, so reading order does not matter. Column vectors still
    // compare in column order.
    bool operator==(const DescricaoEsquema&) const = default;
};

inline DescricaoEsquema DescreveBanco(Conexao& conexao) {
    DescricaoEsquema esquema;
    std::vector<std::pair<std::string, std::string>> tabelas;
    {
        Comando lista =
            conexao.Prepara("SELECT name, COALESCE(sql, '') FROM sqlite_master WHERE type = 'table' "
                            "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name");
        while (lista.Proxima())
            tabelas.emplace_back(lista.TextoColuna(0), lista.TextoColuna(1));
    }
    for (const auto& [tabela, sql] : tabelas) {
        // The CREATE text is searched in upper case, so "autoincrement" in any letter case counts.
        std::string maiusculo = sql;
        std::transform(maiusculo.begin(), maiusculo.end(), maiusculo.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        if (maiusculo.find("AUTOINCREMENT") != std::string::npos)
            esquema.autoincremento.insert(tabela);
        auto& colunas = esquema.tabelas[tabela];
        // table_info columns: 1 name, 2 type, 3 notnull, 4 default, 5 position in the primary key.
        // Suffixes are always added in the order pk, notnull, default, e.g. "ID INTEGER pk
        // notnull".
        Comando info = conexao.Prepara("PRAGMA table_info(" + tabela + ")");
        while (info.Proxima()) {
            std::string linha = info.TextoColuna(1) + " " + info.TextoColuna(2);
            if (info.InteiroColuna(5) != 0)
                linha += " pk";
            if (info.InteiroColuna(3) != 0)
                linha += " notnull";
            // The NULL check separates "no default" from a default that is empty text.
            if (!info.Nula(4))
                linha += " default " + info.TextoColuna(4);
            colunas.push_back(linha);
        }
        std::vector<std::pair<std::string, bool>> indices;
        {
            // index_list column 1 is the index name and column 2 its unique flag. Both are
            // gathered before index_info is run for each index.
            Comando lista = conexao.Prepara("PRAGMA index_list(" + tabela + ")");
            while (lista.Proxima())
                indices.emplace_back(lista.TextoColuna(1), lista.InteiroColuna(2) != 0);
        }
        for (const auto& [indice, unico] : indices) {
            std::string nomes;
            Comando colunasIndice = conexao.Prepara("PRAGMA index_info(\"" + indice + "\")");
            while (colunasIndice.Proxima())
                nomes += (nomes.empty() ? "" : ",") + colunasIndice.TextoColuna(2);
            esquema.indices.insert(indice + " " + tabela + " " + nomes + (unico ? " unique" : ""));
        }
    }
    // Triggers are read once for the whole database, not per table.
    Comando gatilhos = conexao.Prepara("SELECT name, tbl_name FROM sqlite_master WHERE type = 'trigger'");
    while (gatilhos.Proxima())
        esquema.gatilhos.insert(gatilhos.TextoColuna(0) + " " + gatilhos.TextoColuna(1));
    return esquema;
}

// Blank lines, lines of spaces, and lines starting with "#" are skipped. Lines indented by two
// spaces are columns of the last "tabela" line. Any other unknown line throws.
inline DescricaoEsquema LeDescricao(const std::string& arquivo) {
    std::ifstream entrada(arquivo);
    if (!entrada)
        throw std::runtime_error("fixture ausente: " + arquivo);
    DescricaoEsquema esquema;
    std::string linha;
    std::string tabela;
    auto apara = [](std::string texto) {
        texto.erase(0, texto.find_first_not_of(' '));
        // Drops a trailing "\r" as well, so fixtures with CRLF line ends parse the same way.
        texto.erase(texto.find_last_not_of(" \r") + 1);
        return texto;
    };
    while (std::getline(entrada, linha)) {
        if (linha.empty() || linha[0] == '#' || apara(linha).empty())
            continue;
        if (linha.rfind("  ", 0) == 0) {
            if (tabela.empty())
                throw std::runtime_error("coluna fora de tabela: " + linha);
            esquema.tabelas[tabela].push_back(apara(linha));
        } else if (linha.rfind("tabela ", 0) == 0) {
            // Skips the 7 characters of "tabela ". For example, "tabela TB_X autoincrement" gives
            // TB_X and adds it to autoincremento.
            tabela = apara(linha.substr(7));
            const auto espaco = tabela.find(' ');
            if (espaco != std::string::npos) {
                if (tabela.substr(espaco + 1) != "autoincrement")
                    throw std::runtime_error("linha de tabela inválida: " + linha);
                tabela.erase(espaco);
                esquema.autoincremento.insert(tabela);
            }
            // Creates the entry so a table with no column lines still appears in the map.
            esquema.tabelas[tabela];
        } else if (linha.rfind("indice ", 0) == 0) {
            esquema.indices.insert(apara(linha.substr(7)));
        } else if (linha.rfind("gatilho ", 0) == 0) {
            esquema.gatilhos.insert(apara(linha.substr(8)));
        } else {
            throw std::runtime_error("linha inválida na fixture: " + linha);
        }
    }
    return esquema;
}

} // namespace sisrep::test
