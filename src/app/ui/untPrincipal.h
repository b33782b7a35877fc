#pragma once

#include "app/ControleUltimaTela.h"
#include "app/GaugeTrabalhos.h"
#include "server/DadosConexao.h"
#include "server/EnderecosDownload.h"
#include "sync/ui/EnvioPedidosAberto.h"
#include "sync/ui/TAtualizaImagensSistema.h"

#include <QMainWindow>
#include <QString>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QToolBox;

namespace sisrep {

class Conexao;
class TelaEmbutida;
struct TSessaoSistema;

/// @brief The main window: the side bar with its five groups, the client area that hosts the
/// embedded screens, the gauge of background work and the bottom banner.
class TfrmPrincipal : public QMainWindow {
    Q_OBJECT
public:
    using FabricaTela = std::function<TelaEmbutida*(QWidget* pai)>;

    TfrmPrincipal(Conexao& conexao, TSessaoSistema& sessao, QWidget* pai = nullptr);
    ~TfrmPrincipal() override;

    /// Registers what a side-bar button opens; the button becomes enabled.
    void RegistraTela(const std::string& botao, const std::string& classe, FabricaTela fabrica);
    /// Opens (or brings back) the screen of `classe` and records `botao` as the current one.
    TelaEmbutida* AbreTela(const std::string& classe, const std::string& botao, const FabricaTela& fabrica);
    /// Closes every open screen, most recent first; false when one refuses (MotivoRecusa says why).
    bool FechaTelas();
    /// Why the last FechaTelas stopped, in the refusing screen's words.
    QString MotivoRecusa() const;
    /// Sets the caption from the user row.
    void MostraDataAtualizacao();
    /// Runs what the side-bar button does, as a click would.
    void ExecutaBotao(const std::string& botao);

    QPushButton* Botao(const std::string& nome) const;
    TelaEmbutida* TelaAberta(const std::string& classe) const;
    const ControleUltimaTela& Controle() const { return m_controle; }
    /// Shown at first activation when set: the synchronisation must run before anything else.
    void DefineIniciaAtualizacao(bool iniciar) { m_iniciaAtualizacao = iniciar; }
    /// Opens the synchronisation window (set by whoever provides it).
    void DefineAcaoAtualizar(std::function<void(bool automatico)> acao);
    /// What a side-bar button that opens no screen does (a report); the button becomes enabled.
    void DefineAcaoBotao(const std::string& botao, std::function<void()> acao);
    /// A reminder shown at the first activation, after the release notes and a required update.
    void AdicionaAvisoPrimeiraAtivacao(std::function<void()> aviso);
    /// The central panel's area on the screen: windows shown "over the central panel" take it.
    QRect AreaPrincipal() const;
    /// Sends the changed open orders in the background: one upload at a time, and nothing (not even
    /// a message) without an Internet connection or a changed order.
    void ExecutaPedidosAberto();
    /// Where the pictures come from; until this is given no picture refresh runs (the first
    /// activation's included) and the brand label opens nothing.
    void DefineDownloads(const DadosConexao& dados, const EnderecosDownload& enderecos);
    /// Refreshes the pictures in the background (all packages again with `todos`): one refresh at a
    /// time, an error without an Internet connection; its end reloads the advertising screen and
    /// starts the open-order upload.
    void ExecutaAtualizaImagens(bool todos);
    /// The text the last image refresh left (empty on success).
    const std::string& ResultadoAtualizacaoImagens() const { return m_resultadoAtualizacaoImagens; }
    /// The screen shown when no other is open (the advertising), and how it reloads its pictures.
    void DefinePropaganda(TelaEmbutida* tela, std::function<void()> carrega);

protected:
    void keyPressEvent(QKeyEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void showEvent(QShowEvent* evento) override;

private:
    void MontaBarraLateral(QWidget* barra);
    void LimpaBotao(const std::string& botao, bool fechando);
    void RemoveTela(const std::string& classe);
    void AplicaEfeito(const ControleUltimaTela::Efeito& efeito);
    void PrimeiraAtivacao();
    void CarregaTarjaInferior();
    void Atualizar();
    void Sair();
    void FimAtualizacaoPedidos(const ResultadoPedidosAberto& resultado);
    void FimAtualizacaoImagens(const ResultadoAtualizaImagens& resultado);
    void MostraGauge();
    void CarregaMarca();

    Conexao& m_conexao;
    TSessaoSistema& m_sessao;
    QToolBox* m_barra = nullptr;
    QStackedWidget* m_pnPrincipal = nullptr;
    QProgressBar* m_ggImagens = nullptr;
    GaugeTrabalhos m_gauge;
    QLabel* m_lbTavrix = nullptr;
    QLabel* m_imgTarjaInferior = nullptr;
    std::map<std::string, QPushButton*> m_botoes;
    std::map<std::string, std::pair<std::string, FabricaTela>> m_acoes; // button -> (class, factory)
    std::map<std::string, TelaEmbutida*> m_telas;                       // class -> screen
    ControleUltimaTela m_controle;
    std::function<void(bool)> m_acaoAtualizar;
    std::map<std::string, std::function<void()>> m_acoesBotoes;
    std::vector<std::function<void()>> m_avisosPrimeiraAtivacao;
    bool m_iniciaAtualizacao = false;
    bool m_outroEnvioPedidos = false; ///< an upload was asked for while one ran
    bool m_ativado = false;
    std::function<void()> m_carregaPropaganda;
    std::string m_resultadoAtualizacaoImagens;
    QString m_motivoRecusa;
    std::optional<std::pair<DadosConexao, EnderecosDownload>> m_downloads;
    // Stopped and waited for before the window goes, like the upload below.
    TAtualizaImagensSistema m_atualizaImagens;
    // Last member: destroyed first, so a running upload is stopped and waited for while the window
    // it reports to still exists.
    EnvioPedidosAberto m_envioPedidos;
};

} // namespace sisrep
