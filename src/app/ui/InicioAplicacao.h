#pragma once

#include <memory>

namespace sisrep {

class Conexao;
class TfrmPrincipal;
struct DadosConexao;
struct EnderecosDownload;
struct ParametrosAtualizacaoAplicacao;
struct TSessaoSistema;

/// The program: single instance, splash, session record, local database (with the repair when
/// the compaction fails), login, the automatic refresh decision and the main window.
/// Returns the process exit code.
int ExecutaSisrep(int argc, char** argv);

/// The screens of the side bar and the windows that screens open through RegistroTelas, as the
/// running program registers them (tests wire a main window the same way).
void RegistraTelasPrincipal(TfrmPrincipal& principal, Conexao& conexao, TSessaoSistema& sessao);

/// The main window as the program builds it once the login succeeded: every screen registered,
/// the first activation's reminders, the synchronisation and the picture downloads wired. Tests'
/// journeys and the GUI monkey drive the same window.
std::unique_ptr<TfrmPrincipal> CriaJanelaPrincipal(Conexao& conexao, TSessaoSistema& sessao,
                                                   const DadosConexao& dados,
                                                   const EnderecosDownload& enderecos,
                                                   bool iniciaAtualizacao);

/// Registers the self-update window (ui::kTelaAtualizaSistema): modal, and after a successful update
/// `reiniciar` becomes true and every event loop ends, so that the new program starts in place of
/// this one. The caller removes the registration.
void RegistraAtualizacaoSistema(const ParametrosAtualizacaoAplicacao& parametros, bool& reiniciar);

} // namespace sisrep
