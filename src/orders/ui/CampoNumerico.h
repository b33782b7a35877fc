#pragma once

class QLineEdit;

namespace sisrep::ui {

/// Passes the keys typed into `campo` through the shared numeric key filter: digits, and with
/// `decimais` one decimal comma (a typed point becomes a comma) and the minus sign.
void FiltraNumerico(QLineEdit* campo, bool decimais);

} // namespace sisrep::ui
