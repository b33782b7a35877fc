#pragma once

#include <string>
#include <vector>

namespace sisrep {

/// @brief The side-bar buttons whose screens are open, most recently used first; the first one's
/// button is drawn in bold.
class ControleUltimaTela {
public:
    /// What the main window must do after a change of the list.
    struct Efeito {
        std::string desmarcar; ///< button to draw normal again ("" = none)
        std::string marcar;    ///< button to draw in bold ("" = none)
        std::string clicar;    ///< button whose screen comes back to the front ("" = none)
    };

    /// A screen was opened (`fechando` false: its button goes to the front) or closed (`fechando`
    /// true: its button leaves the list and the previous screen is shown again).
    Efeito LimpaBotao(const std::string& botao, bool fechando);

    const std::vector<std::string>& Botoes() const { return m_botoes; }
    bool Vazio() const { return m_botoes.empty(); }
    const std::string& Primeiro() const { return m_botoes.front(); }

private:
    std::vector<std::string> m_botoes;
};

} // namespace sisrep
