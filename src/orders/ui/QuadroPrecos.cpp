/*
 * Builds a grid of labels for price values: a bold title row of five columns and two or three
 * value rows, the third only when `comDesejado` is set. The constructor keeps each value label in
 * `m_valores`, so `Mostra` can fill the cells and `Valor` can hand them out. `Mostra` reads a
 * `VerificacaoPreco` in the same row order as the labels were built.
 */
#include "orders/ui/QuadroPrecos.h"

#include "common/Formatacao.h"

#include <QGridLayout>
#include <QLabel>

namespace sisrep {

QuadroPrecos::QuadroPrecos(bool comDesejado, QWidget* pai) : QWidget(pai) {
    auto* grade = new QGridLayout(this);
    grade->setContentsMargins(0, 0, 0, 0);
    const char* const colunas[] = {"Bruto", "Líquido", "Líquido à vista", "C/ Imposto", "À vista C/ Imposto"};
    const char* const linhas[] = {"Tabela", "Promoção", "Preço desejado"};
    // The row part of each value label's object name; for example, row 1, column 3 becomes
    // "lbPromocao3".
    const char* const nomes[] = {"Tabela", "Promocao", "Desejado"};
    for (int c = 0; c < 5; ++c) {
        auto* titulo = new QLabel(QString::fromUtf8(colunas[c]), this);
        titulo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        QFont negrito = titulo->font();
        negrito.setBold(true);
        titulo->setFont(negrito);
        // Titles sit in row 0 and start at column 1, because column 0 holds the row names.
        grade->addWidget(titulo, 0, c + 1);
    }
    // Without `comDesejado` only two rows are built, so `m_valores[2]` keeps the null pointers
    // from its initializer.
    for (int l = 0; l < (comDesejado ? 3 : 2); ++l) {
        grade->addWidget(new QLabel(QString::fromUtf8(linhas[l]), this), l + 1, 0);
        for (int c = 0; c < 5; ++c) {
            auto* valor = new QLabel(this);
            valor->setObjectName(QStringLiteral("lb%1%2").arg(QString::fromUtf8(nomes[l])).arg(c));
            valor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            valor->setFrameShape(QFrame::StyledPanel);
            valor->setMinimumWidth(100);
            grade->addWidget(valor, l + 1, c + 1);
            m_valores[l][c] = valor;
        }
    }
}

void QuadroPrecos::Mostra(const VerificacaoPreco& precos) {
    const PrecoVerificado* linhas[] = {&precos.Tabela, &precos.Promocao, &precos.Desejado};
    for (int l = 0; l < 3; ++l) {
        // A null first cell marks a row that was never built, which is the desired-price row when
        // the window has none.
        if (!m_valores[l][0])
            continue;
        const PrecoVerificado& p = *linhas[l];
        const double valores[] = {p.Bruto, p.Liquido, p.LiquidoAVista, p.ComImposto, p.AVistaComImposto};
        for (int c = 0; c < 5; ++c)
            m_valores[l][c]->setText(QString::fromStdString(FormataBR(valores[c], 4)));
    }
}

} // namespace sisrep
