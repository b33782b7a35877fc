#pragma once

#include "common/Progresso.h"
#include "products/ImportacaoProdutos.h"

#include <QDialog>

#include <array>
#include <memory>
#include <string>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTableView;

namespace sisrep {

namespace ui {
class ProgressoUi;
}

class Conexao;
struct TSessaoSistema;

/// @brief Who takes the lines an item import accepted: the order entry screen (items priced as if
/// typed) or the promotion screen (a list of products).
class DestinoImportacaoProdutos {
public:
    virtual ~DestinoImportacaoProdutos() = default;
    /// Takes `linhas` (in file order) all or none: on failure nothing is kept and an ErroSisrep
    /// says why. `progresso` hears each line taken.
    virtual void RecebeImportacao(const std::vector<LinhaImportacao>& linhas, Progresso& progresso) = 0;
};

/// @brief "TABELA DE IMPORTAÇÃO DE PRODUTOS NO  PEDIDO" (or "Importação itens promoção"): reads a
/// text file of products, shows the accepted lines and the refused ones with their reasons, prints
/// the error listing and hands the accepted lines to its destination. The character removal
/// options and "Achar produto por" are kept in Representante.Ini, section "IMPORTACAO".
class TfrmImportacaoProdutosPed : public QDialog {
    Q_OBJECT
public:
    /// `cliente`: the order's customer, whose negotiated prices count as a price (0 for none).
    TfrmImportacaoProdutosPed(Conexao& conexao, const TSessaoSistema& sessao, TipoImportacao tipo,
                              std::int64_t cliente, DestinoImportacaoProdutos& destino,
                              QWidget* pai = nullptr);
    ~TfrmImportacaoProdutosPed() override;

    /// Reads `caminho` on a worker, as the file button does after its dialog; `Carregado` follows
    /// once the grids show the result.
    void Carrega(const QString& caminho);
    /// "&Confirmar  Importação".
    void Confirma();

    bool JaImportado() const { return m_jaImportado; }
    /// The button whose action runs; empty when idle.
    const QString& QualBotaoClick() const { return m_qualBotaoClick; }
    const std::vector<LinhaImportacao>& Linhas() const { return m_resultado.Linhas; }
    const std::vector<ErroImportacao>& Erros() const { return m_resultado.Erros; }

    QLineEdit* edCaminho = nullptr;
    QPushButton* btArquivo = nullptr;
    std::array<QCheckBox*, 4> chbRemover{}; ///< ".", "-", "/", "\"
    QRadioButton* rbCodigo = nullptr;
    QRadioButton* rbReferencia = nullptr;
    QTableView* dbgImportacao = nullptr;
    QTableView* dbgErros = nullptr;
    QProgressBar* pbProgresso = nullptr;
    QLabel* lbAguarde = nullptr;
    QPushButton* btConfirmar = nullptr;
    QPushButton* btImprimir = nullptr;
    QPushButton* btFechar = nullptr;

signals:
    /// The file's lines are read and checked (the grids show them).
    void Carregado();

protected:
    void showEvent(QShowEvent* evento) override;
    void done(int resultado) override;

private:
    class Modelo;
    void SelecionaArquivo();
    void ImprimeErros();
    void MostraResultado();
    void AtualizaBotoes();
    void Aguarde(const QString& texto);
    void GravaOpcao(int indice, bool marcado);
    OpcoesImportacao Opcoes() const;

    Conexao& m_conexao;
    const TSessaoSistema& m_sessao;
    TipoImportacao m_tipo;
    std::int64_t m_cliente;
    DestinoImportacaoProdutos& m_destino;
    ResultadoImportacao m_resultado;
    QString m_arquivo;
    QString m_qualBotaoClick;
    bool m_jaImportado = false;
    bool m_opcoesLidas = false;
    std::shared_ptr<ui::ProgressoUi> m_leitura; ///< the reading under way, to stop it when the window closes
    Modelo* m_modeloLinhas = nullptr;
    Modelo* m_modeloErros = nullptr;
};

} // namespace sisrep
