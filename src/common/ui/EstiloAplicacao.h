#pragma once

class QApplication;
class QLineEdit;
class QWidget;

namespace sisrep::ui {

/// The program's look: a calm light palette on the Fusion style, the focused edit in
/// RGB(255,255,221), result grids alternating white and RGB(250,248,245); and the keyboard rule
/// that Enter in an edit field moves to the next field as Tab would.
void AplicaEstilo(QApplication& aplicacao);

/// Marks a field whose Enter does its own work (a search field runs its search): the
/// Enter-as-Tab rule leaves it alone.
void EnterProprio(QWidget* campo);

/// Typed letters become upper case, as in every code and search field of the program.
void Maiusculas(QLineEdit* campo);

} // namespace sisrep::ui
