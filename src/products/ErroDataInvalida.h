#pragma once

#include "common/Erro.h"

namespace sisrep {

/// Which launch-date field could not be read.
enum class CampoData { Inicio, Fim };

/// @brief A launch date of the filter that is no date: "Data inválida."; the screen focuses `campo`.
class ErroDataInvalida : public ErroSisrep {
public:
    explicit ErroDataInvalida(CampoData campo) : ErroSisrep("Data inválida."), m_campo(campo) {}
    CampoData Campo() const { return m_campo; }

private:
    CampoData m_campo;
};

} // namespace sisrep
