#pragma once

#include "customers/ClienteNovo.h"
#include "customers/ServicoCep.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace sisrep {

struct TSessaoSistema;

/// @brief "D A D O S   N O V O   C L I E N T E": the registration data of a customer who has no
/// code yet, checked before they go with an order, with the address looked up by postal code.
class TfrmClienteNovo : public QDialog {
    Q_OBJECT
public:
    explicit TfrmClienteNovo(const TSessaoSistema& sessao, QWidget* pai = nullptr);

    /// Fills the fields before the window is shown; this is not a change ("J" selects "Jurídica").
    void Preenche(const FichaClienteNovo& ficha);
    /// What the fields hold now.
    FichaClienteNovo Ficha() const;
    /// "&Confirmar": the checks in order; on success the window closes accepted and Alterou tells
    /// whether the data changed since they were filled.
    void Confirma();
    /// "Pesquisar CEP" (the magnifier): the address of the typed postal code, on a worker.
    void PesquisaCep();
    bool PesquisandoCep() const { return m_pesquisandoCep; }
    /// Where the postal look-up goes (the program folder's configuration by default).
    void DefineConfiguracaoCep(const ConfiguracaoCep& configuracao) { m_configuracaoCep = configuracao; }

    /// A field changed since the window was filled or last confirmed.
    bool DadosAlterados = false;
    /// The confirmed data had been changed.
    bool Alterou = false;

    QLineEdit* edRazao = nullptr;
    QLineEdit* edFantasia = nullptr;
    QComboBox* cbFisicaJuridica = nullptr;
    QLabel* lbCNPJCPF = nullptr;
    QLineEdit* meCNPJCFP = nullptr;
    QLineEdit* edIE = nullptr;
    QLineEdit* meCEP = nullptr;
    QToolButton* sbCep = nullptr;
    QLabel* lbPesquisandoCep = nullptr;
    QLineEdit* edEndereco = nullptr;
    QLineEdit* edNumero = nullptr;
    QLineEdit* edComplemento = nullptr;
    QLineEdit* edBairro = nullptr;
    QLineEdit* edCidade = nullptr;
    QComboBox* cbUF = nullptr;
    QLineEdit* meFone1 = nullptr;
    QLineEdit* meFone2 = nullptr;
    QLineEdit* meFax = nullptr;
    QLineEdit* edEmail = nullptr;
    QLineEdit* edHomePage = nullptr;
    QLineEdit* edEmailNFE = nullptr;
    QLineEdit* edContato = nullptr;
    QPushButton* btConfirmar = nullptr;
    QPushButton* btFechar = nullptr;

public slots:
    void reject() override;

private:
    void MudouTipo();
    QWidget* Campo(CampoClienteNovo campo) const;
    void FimPesquisaCep(const EnderecoCep* endereco);

    ConfiguracaoCep m_configuracaoCep;
    bool m_carregando = true;
    bool m_pesquisandoCep = false;
};

} // namespace sisrep
