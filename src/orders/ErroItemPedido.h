#pragma once

#include "common/Erro.h"

namespace sisrep {

/// @brief An item refused before it is written; the message is the one the user sees and `Campo`
/// tells the screen which field to focus.
class ErroItemPedido : public ErroSisrep {
public:
    enum class Campo { Nenhum, CodigoFaturamento, CodigoProduto, Quantidade };

    ErroItemPedido(const std::string& mensagem, Campo campo) : ErroSisrep(mensagem), m_campo(campo) {}

    Campo campo() const noexcept { return m_campo; }

private:
    Campo m_campo;
};

} // namespace sisrep
