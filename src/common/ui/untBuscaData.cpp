#include "common/ui/untBuscaData.h"

#include "common/Relogio.h"
#include "common/SessaoSistema.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>

namespace sisrep {

namespace {

// Dates travel in the session as days since 30/12/1899, the program's date-time numbers.
const QDate kOrigemDatas(1899, 12, 30);

} // namespace

TfrmBuscaData::TfrmBuscaData(QWidget* pai) : QDialog(pai, Qt::Popup) {
    m_mcData = new QCalendarWidget(this);
    m_mcData->setObjectName(QStringLiteral("mcData"));
    m_mcData->setGridVisible(true);
    // The calendar's own typed-date editor leaks its validator when the pop-up closes within 1.5 s of a
    // key (Qt 6.4); the date field beside the button takes typed dates.
    m_mcData->setDateEditEnabled(false);
    const auto hoje = Agora();
    m_mcData->setSelectedDate(QDate(hoje.ano, hoje.mes, hoje.dia));
    connect(m_mcData, &QCalendarWidget::activated, this, &TfrmBuscaData::Escolhe);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(m_mcData);
}

void TfrmBuscaData::Escolhe() {
    m_escolhida = m_mcData->selectedDate();
    accept();
}

void TfrmBuscaData::keyPressEvent(QKeyEvent* evento) {
    if (evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter) {
        Escolhe();
        return;
    }
    QDialog::keyPressEvent(evento);
}

void SelecionaData(QLineEdit* campo) {
    TSessaoSistema& sessao = SessaoSistema();
    sessao.DataSelecionada = 0;
    TfrmBuscaData janela(campo);
    janela.move(campo->mapToGlobal(QPoint(-1, campo->height())));
    janela.exec();
    if (janela.DataEscolhida().isValid()) {
        sessao.DataSelecionada = static_cast<double>(kOrigemDatas.daysTo(janela.DataEscolhida()));
        campo->setText(janela.DataEscolhida().toString(QStringLiteral("dd/MM/yyyy")));
    }
    campo->setFocus();
    campo->deselect();
}

} // namespace sisrep
