/*
 * Writes an export file through QSaveFile: the constructor opens it, Escreve appends bytes and
 * Conclui commits; an object destroyed without Conclui leaves the old file untouched. Every
 * failure passes through Falha, which throws ErroDisco when the system text is recognised as a
 * disk condition and ErroSisrep otherwise. ImagemBanda and Png turn a drawn band into PNG bytes
 * for the exports.
 */
#include "reports/ArquivoExportacao.h"

#include "common/Erro.h"
#include "common/FalhaDisco.h"

#include <QBuffer>
#include <QPainter>

#include <cmath>

namespace sisrep {

ArquivoExportacao::ArquivoExportacao(const QString& caminho) : m_caminho(caminho), m_arquivo(caminho) {
    if (!m_arquivo.open(QIODevice::WriteOnly))
        Falha(caminho, m_arquivo.errorString());
}

void ArquivoExportacao::Escreve(const QByteArray& bytes) {
    // A short write counts as a failure, as does an error.
    if (m_arquivo.write(bytes) != bytes.size())
        Falha(m_caminho, m_arquivo.errorString());
}

void ArquivoExportacao::Conclui() {
    if (!m_arquivo.commit())
        Falha(m_caminho, m_arquivo.errorString());
}

void ArquivoExportacao::Falha(const QString& caminho, const QString& motivo) {
    const std::string arquivo = caminho.toStdString();
    // Qt reports a file error by its text only.
    if (const auto disco = ClassificaTextoSistema(motivo.toStdString()))
        throw ErroDisco(*disco, PastaDoArquivo(arquivo), arquivo + ": " + motivo.toStdString(),
                        "O arquivo " + arquivo + " não foi gravado.");
    throw ErroSisrep("Não foi possível gravar o arquivo " + arquivo + ".", motivo.toStdString());
}

// For A4 portrait with 10 mm margins the printable width is 190 mm, giving 190 × 150 / 25.4 ≈ 1122
// pixels; a 40 mm band gives about 236 pixels.
QImage ArquivoExportacao::ImagemBanda(const DefinicaoRelatorio& definicao, const BandaDesenho& banda) {
    constexpr double kDpi = 150;
    const double larguraMm = definicao.LayoutPagina().paintRect(QPageLayout::Millimeter).width();
    const QSize tamanho(static_cast<int>(std::lround(larguraMm * kDpi / 25.4)),
                        static_cast<int>(std::lround(banda.alturaMm * kDpi / 25.4)));
    // expandedTo keeps at least a 1 × 1 image when the band height or page width rounds to zero.
    QImage imagem(tamanho.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    // Fonts given in points come out at the size they have on paper.
    imagem.setDotsPerMeterX(static_cast<int>(std::lround(kDpi / 0.0254)));
    imagem.setDotsPerMeterY(static_cast<int>(std::lround(kDpi / 0.0254)));
    // The white fill makes a band with no `desenha` export as a blank picture.
    imagem.fill(Qt::white);
    if (banda.desenha) {
        QPainter painter(&imagem);
        painter.setRenderHint(QPainter::Antialiasing);
        banda.desenha(painter, QRectF(QPointF(0, 0), QSizeF(imagem.size())));
    }
    return imagem;
}

QByteArray ArquivoExportacao::Png(const QImage& imagem) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    imagem.save(&buffer, "PNG");
    return bytes;
}

} // namespace sisrep
