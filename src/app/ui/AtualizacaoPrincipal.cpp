/*
 * Connects the main window's update action to the synchronisation window. ConfiguraAtualizacao
 * registers a callback; each call of it builds parameters from the session and connection, lets
 * `ajusta` adjust them, and runs the window modally. After it closes, the outcome is copied into
 * the session, and then the program either quits or refreshes the images and the update date.
 */
#include "app/ui/AtualizacaoPrincipal.h"

#include "app/ui/untPrincipal.h"
#include "common/SessaoSistema.h"
#include "database/Conexao.h"
#include "server/DadosConexao.h"
#include "sync/AtualizaTabelasSistema.h"
#include "sync/ui/untAtualizaTabelasSistema.h"

#include <QCoreApplication>
#include <QTimer>

#include <memory>
#include <optional>

namespace sisrep {

namespace {

void AbreAtualizacao(TfrmPrincipal& principal, Conexao& conexao, const DadosConexao& dados,
                     TSessaoSistema& sessao, const std::function<void(ParametrosSincronizacao&)>& ajusta,
                     bool automatico) {
    // The last run's outcome; none when the window closed without running.
    auto resultado = std::make_shared<std::optional<ResultadoSincronizacao>>();
    ParametrosSincronizacao parametros;
    parametros.pastaSistema = sessao.PastaSistema;
    parametros.caminhoBanco = conexao.Caminho();
    parametros.dadosConexao = dados;
    parametros.sessao = sessao;
    if (ajusta)
        ajusta(parametros);
    const auto execucao = [parametros, resultado](Progresso& progresso, bool geral) {
        // Each run copies the captured parameters and sets only the general flag, so runs never
        // alter one another's settings.
        ParametrosSincronizacao comOpcao = parametros;
        comOpcao.atualizacaoGeral = geral;
        *resultado = AtualizaTabelasSistema(comOpcao, progresso);
        const ResultadoSincronizacao& fim = **resultado;
        return DesfechoAtualizacao{fim.sucesso, fim.dadosApagados, fim.sessao.VersaoAtual, fim.ordemApagar};
    };
    TfrmAtualizaTabelasSistema janela(conexao, execucao, automatico, &principal);
    janela.setGeometry(principal.AreaPrincipal());
    janela.exec();
    // The session takes the last run's outcome even when that run failed.
    if (*resultado)
        AplicaSessaoSincronizada(sessao, **resultado);
    if (janela.EncerrarPrograma()) {
        // Quit is queued on the event loop, so the current handler and the window's destruction
        // finish first.
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        return;
    }
    if (janela.Sucesso()) {
        principal.DefineIniciaAtualizacao(false);
        principal.ExecutaAtualizaImagens(janela.BaixarTodasImagens());
    }
    principal.MostraDataAtualizacao();
}

} // namespace

void ConfiguraAtualizacao(TfrmPrincipal& principal, Conexao& conexao, const DadosConexao& dados,
                          TSessaoSistema& sessao, std::function<void(ParametrosSincronizacao&)> ajusta) {
    // `dados` and `ajusta` are captured by value; the window, connection and session by reference,
    // so those three must outlive the action.
    principal.DefineAcaoAtualizar([&principal, &conexao, dados, &sessao, ajusta](bool automatico) {
        AbreAtualizacao(principal, conexao, dados, sessao, ajusta, automatico);
    });
}

} // namespace sisrep
