#pragma once

#include "reports/DefinicaoRelatorio.h"

#include <QByteArray>
#include <QImage>
#include <QSaveFile>
#include <QString>

namespace sisrep {

/// @brief A file written in full before it replaces the old one (QSaveFile), with the
/// export's Portuguese errors.
class ArquivoExportacao {
public:
    /// Throws ErroSisrep when the file cannot be created.
    explicit ArquivoExportacao(const QString& caminho);
    QSaveFile& Dispositivo() { return m_arquivo; }
    void Escreve(const QByteArray& bytes);
    /// Throws ErroSisrep when the file cannot be completed; nothing replaces the old file then.
    void Conclui();

    /// The error every writer throws for `caminho`.
    [[noreturn]] static void Falha(const QString& caminho, const QString& motivo);
    /// A drawn band as a picture of the printable width at 150 dpi.
    static QImage ImagemBanda(const DefinicaoRelatorio& definicao, const BandaDesenho& banda);
    /// PNG bytes of a picture.
    static QByteArray Png(const QImage& imagem);

private:
    QString m_caminho;
    QSaveFile m_arquivo;
};

} // namespace sisrep
