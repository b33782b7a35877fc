#include "common/ui/Dialogos.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>

namespace sisrep::ui {

namespace {

void Mostra(QWidget* pai, QMessageBox::Icon icone, const QString& titulo, const QString& texto) {
    QMessageBox caixa(icone, titulo, texto, QMessageBox::NoButton, pai);
    caixa.addButton(QStringLiteral("&Ok"), QMessageBox::AcceptRole);
    caixa.exec();
}

} // namespace

void MensagemErro(QWidget* pai, const QString& texto) {
    Mostra(pai, QMessageBox::Critical, QStringLiteral("Erro"), texto);
}

void MensagemInformacao(QWidget* pai, const QString& texto) {
    Mostra(pai, QMessageBox::Information, QStringLiteral("Informação"), texto);
}

void MensagemAtencao(QWidget* pai, const QString& texto) {
    Mostra(pai, QMessageBox::Warning, QStringLiteral("Atenção"), texto);
}

void MensagemConfirmacao(QWidget* pai, const QString& texto) {
    Mostra(pai, QMessageBox::Question, QStringLiteral("Confirmar"), texto);
}

bool Confirma(QWidget* pai, const QString& texto) {
    QMessageBox caixa(QMessageBox::Question, QStringLiteral("Confirmar"), texto, QMessageBox::NoButton, pai);
    QPushButton* sim = caixa.addButton(QStringLiteral("&Sim"), QMessageBox::YesRole);
    QPushButton* nao = caixa.addButton(QStringLiteral("&Não"), QMessageBox::NoRole);
    caixa.setDefaultButton(nao);
    caixa.setEscapeButton(nao);
    caixa.exec();
    return caixa.clickedButton() == sim;
}

void InstalaTraducaoQt() {
    auto* traducao = new QTranslator(QCoreApplication::instance());
    if (traducao->load(QStringLiteral("qtbase_pt_BR"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(traducao);
    else
        delete traducao;
}

} // namespace sisrep::ui
