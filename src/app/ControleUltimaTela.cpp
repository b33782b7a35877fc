/*
 * Keeps the open screens' buttons with the most recent one first, and returns which buttons to
 * unbold, bold and reopen.
 */
#include "app/ControleUltimaTela.h"

#include "common/Textos.h"

#include <algorithm>

namespace sisrep {

ControleUltimaTela::Efeito ControleUltimaTela::LimpaBotao(const std::string& botao, bool fechando) {
    Efeito efeito;
    const std::string nome = Apara(botao);
    if (nome.empty())
        return efeito;
    if (!m_botoes.empty())
        efeito.desmarcar = m_botoes.front();
    // Example with [B, A]: opening A gives [A, B], unbolds B and bolds A; closing A then gives
    // [B], unbolds A, bolds B and clicks B.
    std::erase(m_botoes, nome);
    if (!fechando)
        m_botoes.insert(m_botoes.begin(), nome);
    if (!m_botoes.empty()) {
        efeito.marcar = m_botoes.front();
        if (fechando)
            efeito.clicar = m_botoes.front();
    }
    return efeito;
}

} // namespace sisrep
