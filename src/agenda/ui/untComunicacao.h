/*
 * Declares the messages window, an embedded screen holding references to a connection and a
 * session that must outlive it. Its public members expose the widgets and the state of the
 * conversation shown. CarregaMensagens keeps that state up to date and the buttons read it. The
 * private part holds the list rows, the bubble layout and the refresh flag.
 */
#pragma once

#include "agenda/AtualizaComunicacao.h"
#include "agenda/Comunicacao.h"
#include "common/ui/TelaEmbutida.h"

#include <string>
#include <vector>

class QComboBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QStandardItemModel;
class QTableView;
class QToolButton;
class QVBoxLayout;
class QWidget;

namespace sisrep {

class Conexao;
struct TSessaoSistema;

inline constexpr const char* kTelaComunicacao = "TfrmComunicacao";

/// @brief Messages with the company: the conversations of TB_COMUNICACAO, the bubbles of the one
/// chosen, new conversations and follow-ups, and the exchange with the server on a worker.
class TfrmComunicacao : public TelaEmbutida {
    Q_OBJECT
public:
    TfrmComunicacao(Conexao& conexao, TSessaoSistema& sessao, QWidget* pai = nullptr);

    void DefineFoco() override;
    bool FechaTela() override;
    QString MotivoRecusa() const override;

    /// "&Pesquisar Mensagem".
    void Pesquisa();
    void NovaMensagem();
    void NovaInteracao();
    void ExcluiMensagem();
    /// "&Atualizar Comunicações".
    void Atualiza();
    // True from the start of Atualiza until Fim receives the worker's result.
    bool Atualizando() const { return m_atualizando; }
    const std::vector<Conversa>& Conversas() const { return m_conversas; }
    /// The texts of the bubbles shown, in order.
    QStringList Baloes() const;

    // Number of the next bubble, used in its object names. It goes back to 1 whenever the bubbles
    // are cleared.
    int NumeroLabel = 1;
    // ID of the last bubble drawn, or 0 when none is shown. Later rows count as new, and this is
    // also the row a deletion targets.
    std::int64_t UltimaMensagem = 0;
    // These three come from the conversation's latest row. IdInterno and UsuarioRetorno are handed
    // to the follow-up dialog.
    std::string TipoMensagem;
    double IdInterno = 0;
    std::string UsuarioRetorno;
    // Outcome of the last refresh, copied in Fim.
    bool ErroAtualizacao = false;
    std::string MensagemErro;

    QLineEdit* edAssunto = nullptr;
    QComboBox* cbStatus = nullptr;
    QLineEdit* meDataI = nullptr;
    QLineEdit* meDataF = nullptr;
    QToolButton* sbPesqDataI = nullptr;
    QToolButton* sbPesqDataF = nullptr;
    QPushButton* btPesquisar = nullptr;
    QTableView* dbgComunicador = nullptr;
    QScrollArea* sbMensagens = nullptr;
    QWidget* pnMensagens = nullptr;
    QPushButton* btAtualizar = nullptr;
    QPushButton* btExcluir = nullptr;
    QPushButton* btNovaInteracao = nullptr;
    QPushButton* btNovaMensagem = nullptr;
    QPushButton* btFechar = nullptr;
    QProgressBar* Gauge1 = nullptr;

protected:
    void showEvent(QShowEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;

private:
    void MontaTela();
    void AbreLista(bool avisaVazia);
    FiltroComunicacao Filtro() const;
    bool DatasValidas();
    void FiltroMudou();
    void LinhaMudou();
    void CarregaMensagens();
    void LimpaMensagens();
    void Habilita(bool sim);
    void Fim(const ResultadoAtualizaComunicacao& resultado);
    const Conversa* ConversaAtual() const;

    Conexao& m_conexao;
    TSessaoSistema& m_sessao;
    // The list's conversations, in the table's row order.
    std::vector<Conversa> m_conversas;
    std::string m_dataMensagens; ///< the conversation whose bubbles are shown
    // Together with m_dataMensagens, compared in CarregaMensagens to choose between appending
    // bubbles and redrawing them.
    std::string m_assuntoMensagens;
    bool m_atualizando = false;
    QStandardItemModel* m_modelo = nullptr;
    // The bubble column. Its last item is always a stretch.
    QVBoxLayout* m_fluxo = nullptr;
};

} // namespace sisrep
