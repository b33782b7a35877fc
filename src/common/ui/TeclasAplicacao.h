#pragma once

class QApplication;

namespace sisrep::ui {

/// The program-wide key rules, installed once on the application (AplicaEstilo does it):
/// - Enter in a single-line field moves to the next field as Tab would, unless the field does its
///   own work with Enter (EnterProprio, a connected returnPressed, any field of a pop-up list);
/// - a screen's shortcuts (Esc, F-keys, Ctrl and Alt combinations) never act while a pop-up or a
///   modal window is open above it: the key goes to that window instead, as if the screen had none.
void InstalaTeclasAplicacao(QApplication& aplicacao);

/// The property that marks a field whose Enter does its own work (EnterProprio sets it).
inline constexpr const char* kPropriedadeEnterProprio = "sisrepEnterProprio";

} // namespace sisrep::ui
