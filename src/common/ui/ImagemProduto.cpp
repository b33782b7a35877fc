/*
 * Shows a picture in a QLabel, scaled down to fit while keeping its proportions. The unscaled
 * pixmap is kept in a dynamic property on the label. A resize filter, installed once per label,
 * scales from that kept original each time the label changes size. CarregaImagemProduto picks the
 * file and lists the product's pictures, then hands the file to MostraImagem.
 */
#include "common/ui/ImagemProduto.h"

#include "common/ImagensProduto.h"

#include <QEvent>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QVariant>

namespace sisrep::ui {

namespace {

// Property names under which the label keeps its original pixmap and the flag that its filter is
// installed.
constexpr const char* kOriginal = "sisrepImagemOriginal";
constexpr const char* kAjuste = "sisrepImagemAjustada";

void Ajusta(QLabel* imagem) {
    const QPixmap original = imagem->property(kOriginal).value<QPixmap>();
    if (original.isNull())
        return;
    // The 16×16 floor keeps a label that has not been laid out yet from scaling the picture down
    // to nothing.
    const QSize area = imagem->contentsRect().size().expandedTo(QSize(16, 16));
    // Pictures are only scaled down. One smaller than the label is shown at its own size.
    imagem->setPixmap(original.width() > area.width() || original.height() > area.height()
                          ? original.scaled(area, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                          : original);
}

// Fits the picture again whenever its control changes size (the window laid out or resized).
class AjusteImagem : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        if (evento->type() == QEvent::Resize)
            if (auto* imagem = qobject_cast<QLabel*>(objeto))
                Ajusta(imagem);
        // Returning false lets the label still handle its own resize event.
        return false;
    }
};

} // namespace

bool MostraImagem(const QString& arquivo, QLabel* imagem) {
    if (!imagem)
        return false;
    QImage lida;
    if (!arquivo.isEmpty()) {
        QImageReader leitor(arquivo);
        // With autoTransform set, the reader applies the orientation stored in the image's
        // metadata.
        leitor.setAutoTransform(true);
        lida = leitor.read();
    }
    // The flag keeps repeated calls from stacking filters. The label is the filter's parent, so it
    // deletes it.
    if (!imagem->property(kAjuste).toBool()) {
        imagem->setProperty(kAjuste, true);
        imagem->installEventFilter(new AjusteImagem(imagem));
    }
    if (lida.isNull()) {
        // The kept original is cleared so that a later resize does not bring the previous picture
        // back.
        imagem->setProperty(kOriginal, QVariant());
        imagem->clear();
        return false;
    }
    imagem->setProperty(kOriginal, QPixmap::fromImage(lida));
    Ajusta(imagem);
    return true;
}

QStringList CarregaImagemProduto(const QString& pasta, const QString& nome, const QString& sufixo,
                                 const QString& prefixo, QLabel* imagem) {
    const std::string pastaTexto = pasta.toStdString();
    // The result of MostraImagem is ignored, and the name list is built whether or not a picture
    // was shown.
    MostraImagem(QString::fromStdString(ArquivoImagemProduto(pastaTexto, nome.toStdString())), imagem);
    QStringList nomes;
    for (const std::string& item :
         NomesImagensProduto(pastaTexto, nome.toStdString(), sufixo.toStdString(), prefixo.toStdString()))
        nomes << QString::fromStdString(item);
    return nomes;
}

} // namespace sisrep::ui
