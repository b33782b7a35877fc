#pragma once

#include <functional>
#include <vector>

class QWidget;

namespace sisrep {

class Conexao;
class TelaEmbutida;
struct TSessaoSistema;

/// One screen of the side bar's "Relatórios" group: its button, its class and how to make it.
struct TelaLateralAnalise {
    const char* botao;
    const char* classe;
    std::function<TelaEmbutida*(QWidget* pai)> fabrica;
};

/// The analytics screens the main window hosts. `bloqueiaBarra` disables (true) and enables again
/// (false) the main window's side bar while an online query runs.
std::vector<TelaLateralAnalise> TelasAnalise(Conexao& conexao, TSessaoSistema& sessao,
                                             std::function<void(bool)> bloqueiaBarra);

} // namespace sisrep
