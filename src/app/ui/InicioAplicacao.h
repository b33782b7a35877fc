#pragma once

namespace sisrep {

class Conexao;
class TfrmPrincipal;
struct ParametrosAtualizacaoAplicacao;
struct TSessaoSistema;

/// The program: single instance, splash, session record, local database (with the repair when
/// the compaction fails), login, the automatic refresh decision and the main window.
/// Returns the process exit code.
int ExecutaSisrep(int argc, char** argv);

/// The screens of the side bar and the windows that screens open through RegistroTelas, as the
/// running program registers them (tests wire a main window the same way).
void RegistraTelasPrincipal(TfrmPrincipal& principal, Conexao& conexao, TSessaoSistema& sessao);

/// Registers the self-update window (ui::kTelaAtualizaSistema): modal, and after a successful update
/// `reiniciar` becomes true and every event loop ends, so that the new program starts in place of
/// this one. The caller removes the registration.
void RegistraAtualizacaoSistema(const ParametrosAtualizacaoAplicacao& parametros, bool& reiniciar);

} // namespace sisrep
