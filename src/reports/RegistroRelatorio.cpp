/*
 * Reads one field of one data row by name, failing on unknown names, and gives the value raw, as
 * text or as a number.
 */
#include "reports/RegistroRelatorio.h"

#include "common/Erro.h"
#include "reports/FormatoColuna.h"

namespace sisrep {

QVariant RegistroRelatorio::Valor(const QString& campo) const {
    const int indice = m_dados->IndiceCampo(campo);
    if (indice < 0)
        throw ErroSisrep("Campo do relatório não encontrado: " + campo.toStdString());
    return m_dados->Valor(m_linha, indice);
}

QString RegistroRelatorio::Texto(const QString& campo) const {
    const QVariant valor = Valor(campo);
    return valor.isNull() ? QString() : valor.toString();
}

double RegistroRelatorio::Numero(const QString& campo) const {
    double numero = 0;
    // Null values and values that ValorNumerico rejects give 0.
    return ValorNumerico(Valor(campo), &numero) ? numero : 0;
}

} // namespace sisrep
