#pragma once

#include "customers/BuscaCadastro.h"

#include <QDialog>

#include <optional>

class QLineEdit;
class QTableView;

namespace sisrep {

class Conexao;
class ModeloBuscaCadastro;

/// @brief The quick look-up pop-up of every code field with a magnifier: lists code and name of
/// one local table, narrows the list as the user types, and hands the chosen code back.
class TfrmBuscaCadastro : public QDialog {
    Q_OBJECT
public:
    TfrmBuscaCadastro(Conexao& conexao, ConfiguracaoBusca busca, QWidget* pai = nullptr);

    /// Opens the pop-up right under `campo` (1 pixel to its left), `largura` wide, and
    /// returns the code picked; nothing when the user left without picking. The session's
    /// `ProdutoSelecionado` or `DataSelecionada` receives the result as well.
    static std::optional<QString> Seleciona(Conexao& conexao, const ConfiguracaoBusca& busca, QWidget* campo,
                                            int largura);

    const std::optional<QString>& Selecionado() const { return m_selecionado; }
    QLineEdit* CampoBusca() const { return m_edBusca; }
    QTableView* Grade() const { return m_grade; }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
    void showEvent(QShowEvent* evento) override;

private:
    void Pesquisa(const QString& texto);
    void MoveLinha(int deslocamento);
    void Escolhe();

    Conexao& m_conexao;
    ConfiguracaoBusca m_busca;
    QLineEdit* m_edBusca;
    QTableView* m_grade;
    ModeloBuscaCadastro* m_modelo;
    std::optional<QString> m_selecionado;
};

} // namespace sisrep
