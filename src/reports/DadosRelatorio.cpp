/*
 * Holds a report's rows in memory. The constructor indexes the field names in upper case, which
 * makes lookups case-insensitive. DeConsulta steps a prepared statement to its end and converts
 * each result column by its SQLite type into a QVariant.
 */
#include "reports/DadosRelatorio.h"

#include "common/Erro.h"
#include "database/Conexao.h"

#include <fmt/format.h>

namespace sisrep {

DadosRelatorio::DadosRelatorio(QStringList campos) : m_campos(std::move(campos)) {
    // QHash::insert replaces an existing key, so when two fields differ only in case, the later
    // position wins.
    for (int i = 0; i < m_campos.size(); ++i)
        m_indices.insert(m_campos[i].toUpper(), i);
}

void DadosRelatorio::Adiciona(QVariantList valores) {
    if (valores.size() != m_campos.size())
        throw ErroSisrep("Linha de relatório com número de campos incorreto.",
                         fmt::format("{} valores para {} campos", valores.size(), m_campos.size()));
    m_linhas.push_back(std::move(valores));
}

DadosRelatorio DadosRelatorio::DeConsulta(Comando& comando) {
    QStringList campos;
    for (int i = 0; i < comando.Colunas(); ++i)
        campos << QString::fromStdString(comando.NomeColuna(i));
    DadosRelatorio dados(campos);
    while (comando.Proxima()) {
        QVariantList linha;
        linha.reserve(campos.size());
        for (int i = 0; i < campos.size(); ++i) {
            // The type is read cell by cell, so one column may hold integers in some rows and
            // nulls or text in others.
            switch (sqlite3_column_type(comando.Handle(), i)) {
            case SQLITE_NULL:
                linha << QVariant();
                break;
            case SQLITE_INTEGER:
                // Stored as qlonglong so that 64-bit integers keep their full value.
                linha << QVariant(static_cast<qlonglong>(comando.InteiroColuna(i)));
                break;
            case SQLITE_FLOAT:
                linha << QVariant(comando.RealColuna(i));
                break;
            // Any other type is read as text.
            default:
                linha << QVariant(QString::fromStdString(comando.TextoColuna(i)));
                break;
            }
        }
        dados.Adiciona(std::move(linha));
    }
    return dados;
}

int DadosRelatorio::IndiceCampo(const QString& campo) const {
    return m_indices.value(campo.toUpper(), -1);
}

const QVariant& DadosRelatorio::Valor(int linha, int campo) const {
    // The row index goes through std::vector::at, which throws std::out_of_range when it is out of
    // range.
    return m_linhas.at(static_cast<std::size_t>(linha)).at(campo);
}

} // namespace sisrep
