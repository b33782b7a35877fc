#pragma once

#include "orders/VerificacaoPreco.h"

#include <QWidget>

class QLabel;

namespace sisrep {

/// @brief The price table of the price check windows: table, promotion and (optionally) desired
/// price, each gross, net, net à vista, and both nets with taxes.
class QuadroPrecos : public QWidget {
    Q_OBJECT
public:
    explicit QuadroPrecos(bool comDesejado, QWidget* pai = nullptr);

    void Mostra(const VerificacaoPreco& precos);
    /// The label of one value: row 0 table, 1 promotion, 2 desired; column 0..4 as the titles.
    QLabel* Valor(int linha, int coluna) const { return m_valores[linha][coluna]; }

private:
    QLabel* m_valores[3][5] = {};
};

} // namespace sisrep
