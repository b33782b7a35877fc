#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

namespace sisrep {

class Comando;

/// @brief The rows a report prints: named fields and one QVariant per field and row.
///
/// Values keep their type (integer, double, text, null) so the spreadsheet export writes numbers
/// as numbers. Field names are looked up without regard to letter case, as in SQL.
class DadosRelatorio {
public:
    DadosRelatorio() = default;
    explicit DadosRelatorio(QStringList campos);

    /// Appends a row; throws ErroSisrep when it has not one value per field.
    void Adiciona(QVariantList valores);
    /// Every row of a prepared statement, fields named after its result columns.
    static DadosRelatorio DeConsulta(Comando& comando);

    const QStringList& Campos() const { return m_campos; }
    /// Position of a field, -1 when there is none.
    int IndiceCampo(const QString& campo) const;
    int Linhas() const { return static_cast<int>(m_linhas.size()); }
    const QVariant& Valor(int linha, int campo) const;

private:
    QStringList m_campos;
    QHash<QString, int> m_indices;
    std::vector<QVariantList> m_linhas;
};

} // namespace sisrep
