#pragma once

#include "reports/GeometriaGrafico.h"
#include "reports/Grafico.h"

#include <QWidget>

namespace sisrep {

/// @brief The chart on screen: paints a Grafico over its whole area on white, at the screen's own
/// density. Takes the focus, so a screen can put the keyboard on it after a search.
class GraficoWidget : public QWidget {
    Q_OBJECT
public:
    explicit GraficoWidget(QWidget* pai = nullptr);

    void DefineGrafico(Grafico grafico);
    const Grafico& Dados() const { return m_grafico; }
    /// The layout of the last paint.
    const GeometriaGrafico& Geometria() const { return m_geometria; }

    QSize sizeHint() const override { return {640, 360}; }

protected:
    void paintEvent(QPaintEvent* evento) override;

private:
    Grafico m_grafico;
    GeometriaGrafico m_geometria;
};

} // namespace sisrep
