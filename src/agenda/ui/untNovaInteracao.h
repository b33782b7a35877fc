#pragma once

#include "agenda/Comunicacao.h"

#include <QDialog>

#include <string>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace sisrep {

class Conexao;

/// @brief A follow-up in a conversation that has an answer: one more message of the seller.
class TfrmNovaInteracao : public QDialog {
    Q_OBJECT
public:
    TfrmNovaInteracao(Conexao& conexao, Conversa conversa, double idInterno, std::string usuarioRetorno,
                      QWidget* pai = nullptr);

    /// "&Salvar Interação".
    void Salva();

    QPlainTextEdit* mMensagem = nullptr;
    QLabel* lbCaracteres = nullptr;
    QPushButton* btSalvar = nullptr;
    QPushButton* btFechar = nullptr;

private:
    Conexao& m_conexao;
    Conversa m_conversa;
    double m_idInterno;
    std::string m_usuarioRetorno;
};

} // namespace sisrep
