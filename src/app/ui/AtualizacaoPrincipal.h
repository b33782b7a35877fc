#pragma once

#include <functional>

namespace sisrep {

class Conexao;
class TfrmPrincipal;
struct DadosConexao;
struct ParametrosSincronizacao;
struct TSessaoSistema;

/// Makes " Atualizar Base de Dados" (and the refresh that first activation starts by itself) open
/// the synchronisation window over the central panel. The run goes to a worker with copies of
/// what it needs; the session takes back what the run changed. `ajusta`, when given, changes the
/// run's parameters (tests keep the public-address look-up off).
void ConfiguraAtualizacao(TfrmPrincipal& principal, Conexao& conexao, const DadosConexao& dados,
                          TSessaoSistema& sessao, std::function<void(ParametrosSincronizacao&)> ajusta = {});

} // namespace sisrep
