#pragma once

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace sisrep {

class Conexao;

/// @brief A new conversation: subject and text, saved in TB_COMUNICACAO to go at the next exchange.
class TfrmNovaMensagem : public QDialog {
    Q_OBJECT
public:
    explicit TfrmNovaMensagem(Conexao& conexao, QWidget* pai = nullptr);

    /// "&Salvar Mensagem".
    void Salva();

    QLineEdit* edAssunto = nullptr;
    QPlainTextEdit* mMensagem = nullptr;
    QLabel* lbCaracteres = nullptr;
    QPushButton* btSalvar = nullptr;
    QPushButton* btFechar = nullptr;

private:
    void Atualiza();

    Conexao& m_conexao;
};

/// The counter and the save button of the two message dialogs; the memo keeps at most 255 characters.
void LigaContadorMensagem(QPlainTextEdit* memo, QLabel* contador, const std::function<void(bool)>& habilita);

} // namespace sisrep
