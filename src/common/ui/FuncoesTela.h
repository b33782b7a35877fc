#pragma once

#include <QColor>
#include <QImage>
#include <QString>
#include <QStringList>

#include <string>

class QComboBox;
class QTableView;
class QWidget;

namespace sisrep {

class Conexao;

/// Enables or disables an edit field, combo box or memo and paints it with the colour of its state; a
/// button is only enabled or disabled. The caption, when given, follows the field.
void HabilitaCampo(QWidget* campo, bool habilitado, const QColor& corHabilitado = Qt::white,
                   QWidget* legenda = nullptr, const QColor& corDesabilitado = QColor(240, 240, 240));

/// Fills `combo` with the distinct values of `campo` in `tabela` (with the integer of `campoId`
/// attached to each entry when given), optionally after an empty entry, and selects the first.
/// The names are the program's own table and column names, never user text.
void CarregaCombo(const std::string& campo, const std::string& tabela, const std::string& campoId, bool vazio,
                  QComboBox* combo, Conexao& conexao);

/// Moves the grid's columns of the listed fields to the front, in that order (names compared
/// without regard to case; a column's field is its header's Qt::UserRole, or its title).
void OrdenaColunas(QTableView* grade, const QStringList& campos);

/// Position, among the application's windows, of the last one whose class is `classe` (without
/// regard to case); -1 when none.
int IndiceTela(const QString& classe);

/// The picture `pasta` + `nome` for a report; a null image when it cannot be read.
QImage CarregaImagemRelatorio(const std::string& pasta, const std::string& nome);

} // namespace sisrep
