#pragma once

#include "common/ui/TelaEmbutida.h"

#include <string>
#include <vector>

class QAbstractItemModel;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItem;
class QStandardItemModel;
class QTableView;

namespace sisrep {

class Conexao;
struct TSessaoSistema;

/// @brief What the analytics screens share: Enter moves to the next field (a search button runs
/// instead), Esc and "&Fechar" close, the grey captions, the date fields with their picker, the
/// result grids with alternating rows and the seller combos.
class TelaAnalise : public TelaEmbutida {
    Q_OBJECT
public:
    TelaAnalise(Conexao& conexao, TSessaoSistema& sessao, QWidget* pai);

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

    /// Called by "&Fechar" and Esc before the screen closes: empty the results.
    virtual void FechaDados() {}
    /// Closes the screen unless it is busy.
    void FechaPorUsuario();
    /// Enter, Esc and focus colours on every field of the screen; call at the end of the layout.
    void PreparaCampos();

    QLabel* Rotulo(const char* texto);
    /// A masked date field followed by its picker button, added to `linha`.
    QLineEdit* CampoData(const char* nome, QHBoxLayout* linha);
    QPushButton* Botao(const char* nome, const char* texto);
    /// A result grid whose columns fit their titles and contents, `elastica` (the name or description)
    /// taking the room left.
    QTableView* Grade(const char* nome, QAbstractItemModel* modelo, int elastica);
    /// A blank entry (when `comBranco`) and then the sellers; entry 0 selected.
    static void PreencheVendedores(QComboBox* combo, const std::vector<std::string>& vendedores,
                                   bool comBranco);
    static QStandardItem* Celula(const QString& texto, bool aDireita = false);
    /// Shows a failure of a search: an error names its field by its text (dates) and focuses it.
    void MostraErroData(const std::string& mensagem, QLineEdit* inicial, QLineEdit* final);

    Conexao& m_conexao;
    TSessaoSistema& m_sessao;
    /// While set, "&Fechar" and Esc do nothing (a worker runs).
    bool m_ocupada = false;
};

} // namespace sisrep
