/*
 * Widget builders parented to `pai`, so the parent owns and deletes them; the object name given
 * lets the field be found by `findChild`.
 */
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>

/// Small builders shared by the panels of the order entry screen.
namespace sisrep::ui::campos {

inline QLineEdit* CampoTexto(QWidget* pai, const char* nome, int largura = 0) {
    auto* campo = new QLineEdit(pai);
    campo->setObjectName(QString::fromUtf8(nome));
    // A width of zero or less leaves the size to the layout.
    if (largura > 0)
        campo->setFixedWidth(largura);
    return campo;
}

inline QLabel* Rotulo(QWidget* pai, const QString& texto, const char* nome = nullptr) {
    auto* rotulo = new QLabel(texto, pai);
    if (nome)
        rotulo->setObjectName(QString::fromUtf8(nome));
    return rotulo;
}

inline QPushButton* Botao(QWidget* pai, const QString& texto, const char* nome) {
    auto* botao = new QPushButton(texto, pai);
    botao->setObjectName(QString::fromUtf8(nome));
    return botao;
}

} // namespace sisrep::ui::campos
