#include "common/ui/ImagemProduto.h"

#include "common/ImagensProduto.h"

#include <QImageReader>
#include <QLabel>
#include <QPixmap>

namespace sisrep::ui {

bool MostraImagem(const QString& arquivo, QLabel* imagem) {
    if (!imagem)
        return false;
    QImage lida;
    if (!arquivo.isEmpty()) {
        QImageReader leitor(arquivo);
        leitor.setAutoTransform(true);
        lida = leitor.read();
    }
    if (lida.isNull()) {
        imagem->clear();
        return false;
    }
    const QSize area = imagem->contentsRect().size().expandedTo(QSize(16, 16));
    QPixmap pixmap = QPixmap::fromImage(lida);
    if (pixmap.width() > area.width() || pixmap.height() > area.height())
        pixmap = pixmap.scaled(area, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    imagem->setPixmap(pixmap);
    return true;
}

QStringList CarregaImagemProduto(const QString& pasta, const QString& nome, const QString& sufixo,
                                 const QString& prefixo, QLabel* imagem) {
    const std::string pastaTexto = pasta.toStdString();
    MostraImagem(QString::fromStdString(ArquivoImagemProduto(pastaTexto, nome.toStdString())), imagem);
    QStringList nomes;
    for (const std::string& item :
         NomesImagensProduto(pastaTexto, nome.toStdString(), sufixo.toStdString(), prefixo.toStdString()))
        nomes << QString::fromStdString(item);
    return nomes;
}

} // namespace sisrep::ui
