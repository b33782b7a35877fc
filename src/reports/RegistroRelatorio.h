#pragma once

#include "reports/DadosRelatorio.h"

namespace sisrep {

/// @brief One row of the report's data as seen by computed columns, group titles and card painters.
class RegistroRelatorio {
public:
    RegistroRelatorio(const DadosRelatorio& dados, int linha) : m_dados(&dados), m_linha(linha) {}

    /// Value of a field; throws ErroSisrep naming the field when the data have no such field.
    QVariant Valor(const QString& campo) const;
    /// The value as text ("" for null).
    QString Texto(const QString& campo) const;
    /// The value as a number (0 for null or text that is no number).
    double Numero(const QString& campo) const;
    /// Row of the data, from 0.
    int Linha() const { return m_linha; }
    /// Position in the report, from 1: the "1º", "2º" of rankings.
    int Posicao() const { return m_linha + 1; }
    const DadosRelatorio& Dados() const { return *m_dados; }

private:
    const DadosRelatorio* m_dados;
    int m_linha;
};

} // namespace sisrep
