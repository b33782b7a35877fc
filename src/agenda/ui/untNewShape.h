#pragma once

#include <QBrush>
#include <QPen>
#include <QWidget>

namespace sisrep {

/// @brief A painted shape (the message bubbles): rectangle, square, rounded forms, ellipse or circle,
/// inset by half its pen; the square forms take the smaller side, centred.
class TNewShape : public QWidget {
    Q_OBJECT
public:
    enum class Forma { Retangulo, Quadrado, RetanguloArredondado, QuadradoArredondado, Elipse, Circulo };

    explicit TNewShape(QWidget* pai = nullptr);

    void DefineForma(Forma forma);
    Forma FormaAtual() const { return m_forma; }
    /// Radius of the rounded corners (2 at creation); repaints.
    void DefineCornerSize(int tamanho);
    int CornerSize() const { return m_cornerSize; }
    void DefineCaneta(const QPen& caneta);
    void DefinePincel(const QBrush& pincel);

protected:
    void paintEvent(QPaintEvent* evento) override;

private:
    Forma m_forma = Forma::Retangulo;
    int m_cornerSize = 2;
    QPen m_caneta;
    QBrush m_pincel{Qt::white};
};

} // namespace sisrep
