/*
 * Screen helpers that act on Qt widgets. They enable a field and recolour it, fill a combo box
 * from a database query, reorder grid columns by field name, find a window by class name and load
 * a report picture. Each one works alone.
 */
#include "common/ui/FuncoesTela.h"

#include "database/Conexao.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QTableView>

namespace sisrep {

void HabilitaCampo(QWidget* campo, bool habilitado, const QColor& corHabilitado, QWidget* legenda,
                   const QColor& corDesabilitado) {
    campo->setEnabled(habilitado);
    // Buttons keep their palette, and only edits, combos and memos get the Base colour.
    if (!qobject_cast<QAbstractButton*>(campo)) {
        QPalette paleta = campo->palette();
        paleta.setColor(QPalette::Base, habilitado ? corHabilitado : corDesabilitado);
        campo->setPalette(paleta);
    }
    if (legenda)
        legenda->setEnabled(habilitado);
}

void CarregaCombo(const std::string& campo, const std::string& tabela, const std::string& campoId, bool vazio,
                  QComboBox* combo, Conexao& conexao) {
    combo->clear();
    if (vazio)
        combo->addItem(QString());
    // A campoId that is empty or made only of spaces counts as none, so only one column is read.
    const bool comId = campoId.find_first_not_of(' ') != std::string::npos;
    Comando consulta =
        conexao.Prepara("SELECT DISTINCT " + campo + (comId ? "," + campoId : std::string()) + " FROM " + tabela);
    while (consulta.Proxima()) {
        const QString texto = QString::fromStdString(consulta.TextoColuna(0));
        if (comId)
            combo->addItem(texto, QVariant::fromValue(static_cast<int>(consulta.InteiroColuna(1))));
        else
            combo->addItem(texto);
    }
    // With vazio, the first entry is the empty one.
    combo->setCurrentIndex(combo->count() > 0 ? 0 : -1);
}

void OrdenaColunas(QTableView* grade, const QStringList& campos) {
    QHeaderView* cabecalho = grade->horizontalHeader();
    const auto* modelo = grade->model();
    // destino grows only when a field matches, so a listed field with no column leaves no gap.
    int destino = 0;
    for (const QString& campo : campos) {
        for (int logica = 0; logica < modelo->columnCount(); ++logica) {
            QString nome = modelo->headerData(logica, Qt::Horizontal, Qt::UserRole).toString();
            if (nome.isEmpty())
                nome = modelo->headerData(logica, Qt::Horizontal, Qt::DisplayRole).toString();
            if (nome.compare(campo, Qt::CaseInsensitive) == 0) {
                // moveSection works on visual positions, and earlier moves may already have
                // shifted this column.
                cabecalho->moveSection(cabecalho->visualIndex(logica), destino++);
                break;
            }
        }
    }
}

int IndiceTela(const QString& classe) {
    const QWidgetList janelas = QApplication::allWidgets();
    int indice = -1;
    // The index is overwritten on every match, so the last matching widget wins.
    for (int i = 0; i < janelas.size(); ++i) {
        QString nome = QString::fromLatin1(janelas[i]->metaObject()->className());
        // lastIndexOf gives -1 when there is no colon, so mid(0) keeps the whole name. For
        // example, "sisrep::ui::TelaX" becomes "TelaX".
        nome = nome.mid(nome.lastIndexOf(QLatin1Char(':')) + 1); // without the namespace
        if (nome.compare(classe, Qt::CaseInsensitive) == 0)
            indice = i;
    }
    return indice;
}

QImage CarregaImagemRelatorio(const std::string& pasta, const std::string& nome) {
    return QImage(QString::fromStdString(pasta + nome));
}

} // namespace sisrep
