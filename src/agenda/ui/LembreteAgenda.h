#pragma once

#include "common/SessaoSistema.h"

#include <string>

class QWidget;

namespace sisrep {

/// The reminder of the first activation: asks the server on a worker for the open visits up to today
/// and, when there are some, tells how many over `janela` ("Existe(m) N agendamento(s) aberto(s) até
/// hoje."). Nothing is shown without an Internet connection or when the server cannot answer.
void LembraAgendamentosAbertos(QWidget* janela, const std::string& caminhoBanco,
                               const TSessaoSistema& sessao);

} // namespace sisrep
