#pragma once

#include "common/SessaoSistema.h"

#include <QDialog>

#include <string>

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace sisrep {

/// @brief "Tipo de Lista": the photo catalogue's title, layout (4 × 5 or 5 × 7) and whether prices
/// are printed. Opens with the last choice of "Representante.Ini" and writes it back on "&Processar".
class TfrmTipoLista : public QDialog {
    Q_OBJECT
public:
    /// The title field and its label are shown only when `titulo` is not blank.
    TfrmTipoLista(std::string pastaSistema, const QString& titulo, QWidget* pai = nullptr);

    /// The choice; `GerarLista` is true only after "&Processar".
    const TTipoLista& Opcoes() const { return m_opcoes; }

    QLineEdit* TituloLista() const { return m_edTituloLista; }
    QRadioButton* Modelo4C5L() const { return m_rb4C5L; }
    QRadioButton* Modelo5C7L() const { return m_rb5C7L; }
    QCheckBox* ImprimirPreco() const { return m_chbImprimirPreco; }

private:
    void Processa();

    std::string m_pasta;
    TTipoLista m_opcoes;
    QLabel* m_lbTituloLista;
    QLineEdit* m_edTituloLista;
    QRadioButton* m_rb4C5L;
    QRadioButton* m_rb5C7L;
    QCheckBox* m_chbImprimirPreco;
};

/// Opens the options window centred over `area` (the caller's screen area), modally, and returns
/// the choice; the session's `TipoLista` keeps it too.
TTipoLista EscolheTipoLista(TSessaoSistema& sessao, const QString& titulo, const QRect& area, QWidget* pai);

} // namespace sisrep
