#pragma once

#include "customers/ImportacaoConversoes.h"

#include <QDialog>

#include <array>
#include <cstdint>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStandardItemModel;
class QTableView;

namespace sisrep {

namespace ui {
class ProgressoUi;
}

class Conexao;
struct TSessaoSistema;

/// @brief The import of a customer's product codes from a text file ("product;customer code" per
/// line): the pairs accepted, the lines refused with their reasons and the error listing; the
/// confirmation sends every pair to the server and keeps locally those it accepted. The removal
/// options are kept in Config.ini, section "IMPORTACAO".
class TfrmImportacao : public QDialog {
    Q_OBJECT
public:
    TfrmImportacao(Conexao& conexao, TSessaoSistema& sessao, QWidget* pai = nullptr);
    ~TfrmImportacao() override;

    /// The customer, copied from the conversion screen (0: the representative's own code).
    std::int64_t iCliente = 0;

    /// Reads `caminho` on a worker, as the file button does after its dialog; `Carregado` follows.
    void Carrega(const QString& caminho);
    /// "&Confirmar  Importação" (the pairs go to the server on a worker); `Importado` follows.
    void Confirma();

    const ResultadoConversoes& Resultado() const { return m_resultado; }
    const QString& QualBotaoClick() const { return m_qualBotaoClick; }

    QLineEdit* edCaminho = nullptr;
    QPushButton* btArquivo = nullptr;
    std::array<QCheckBox*, 4> chbRemover{};
    QTableView* dbgImportacao = nullptr;
    QTableView* dbgErros = nullptr;
    QLabel* lbAguarde = nullptr;
    QProgressBar* pbProgresso = nullptr;
    QPushButton* btConfirmar = nullptr;
    QPushButton* btImprimir = nullptr;
    QPushButton* btFechar = nullptr;

signals:
    void Carregado();
    void Importado();

protected:
    void showEvent(QShowEvent* evento) override;
    void done(int resultado) override;

private:
    void SelecionaArquivo();
    void MostraResultado();
    void AtualizaBotoes();
    void Aguarde(const QString& texto);
    std::shared_ptr<ui::ProgressoUi> Progresso();

    Conexao& m_conexao;
    TSessaoSistema& m_sessao;
    ResultadoConversoes m_resultado;
    QString m_arquivo;
    QString m_qualBotaoClick;
    bool m_opcoesLidas = false;
    std::shared_ptr<ui::ProgressoUi> m_trabalho;
    QStandardItemModel* m_modeloPares = nullptr;
    QStandardItemModel* m_modeloErros = nullptr;
};

} // namespace sisrep
