#pragma once

class QWidget;

namespace sisrep {

class Conexao;
struct TSessaoSistema;

/// "Títulos em atraso" of the side bar: every positive overdue document the user sees, in the
/// open-titles report.
void MostraTitulosAtrasados(QWidget* pai, Conexao& conexao, const TSessaoSistema& sessao);

/// The first activation's reminder of the customers without a purchase for 90 days; with any, the
/// customer search opens on them (through the registry).
void AvisaClientesSemCompras(QWidget* pai, Conexao& conexao, const TSessaoSistema& sessao);

} // namespace sisrep
