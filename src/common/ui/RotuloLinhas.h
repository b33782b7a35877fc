#pragma once

#include <QLabel>
#include <QStringList>

namespace sisrep::ui {

/// The lines `texto` takes in `largura` pixels of `fonte`, at most `linhas` of them, the last ending
/// in "…" when the text goes on.
QStringList LinhasQueCabem(const QString& texto, const QFont& fonte, int largura, int linhas);

/// @brief A label of a fixed number of whole lines: always as tall as those lines in its own font
/// (style sheet included), and a longer text ends in "…" on the last one instead of showing a cut
/// line. text() keeps the whole text.
class RotuloLinhas : public QLabel {
public:
    RotuloLinhas(int linhas, QWidget* pai = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* evento) override;
    void changeEvent(QEvent* evento) override;

private:
    int m_linhas;
};

} // namespace sisrep::ui
