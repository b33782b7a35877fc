#include "common/ui/TelaEmbutida.h"

#include "common/Erro.h"

#include <QApplication>
#include <QDialog>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <vector>

namespace sisrep {

namespace {

// The visible windows whose parent chain reaches `tela`, most recently opened (deepest) first.
std::vector<QWidget*> JanelasDe(const QWidget* tela) {
    std::vector<QWidget*> janelas;
    for (QWidget* janela : QApplication::topLevelWidgets()) {
        if (!janela->isVisible() || janela == tela->window())
            continue;
        for (const QWidget* pai = janela->parentWidget(); pai; pai = pai->parentWidget())
            if (pai == tela) {
                janelas.push_back(janela);
                break;
            }
    }
    // A window opened over another has a longer parent chain: it closes first.
    const auto profundidade = [](const QWidget* janela) {
        int niveis = 0;
        for (; janela; janela = janela->parentWidget())
            ++niveis;
        return niveis;
    };
    std::stable_sort(janelas.begin(), janelas.end(), [&profundidade](const QWidget* a, const QWidget* b) {
        return profundidade(a) > profundidade(b);
    });
    return janelas;
}

} // namespace

bool TelaEmbutida::JanelaAcima() const {
    return !JanelasDe(this).empty();
}

void TelaEmbutida::FechaJanelasAcima() {
    for (QWidget* janela : JanelasDe(this)) {
        if (auto* dialogo = qobject_cast<QDialog*>(janela))
            dialogo->reject();
        else
            janela->close();
    }
}

void TelaEmbutida::Fecha() {
    if (JanelaAcima()) {
        // Never destroyed under a pop-up's own loop: the pop-up closes, and the close comes back once
        // the loop that ran it has returned (the loop level drops below today's).
        FechaJanelasAcima();
        AdiaFecha(QThread::currentThread()->loopLevel());
        return;
    }
    if (FechaTela())
        emit Fechou();
}

void TelaEmbutida::AdiaFecha(int nivel) {
    QTimer::singleShot(0, this, [this, nivel] {
        if (QThread::currentThread()->loopLevel() >= nivel)
            AdiaFecha(nivel);
        else
            Fecha();
    });
}

void TelaEmbutida::AdmitePedido(const PedidoTela&) const {}

void TelaEmbutida::RecebePedido(const PedidoTela& pedido) {
    throw ErroSisrep("Esta tela não atende a este pedido.",
                     objectName().toStdString() + " <- " + ClasseDoPedido(pedido));
}

} // namespace sisrep
