#pragma once

#include "common/SessaoSistema.h"
#include "common/TResultado.h"

#include <cstdint>
#include <functional>
#include <string>

namespace sisrep {

class Conexao;

/// Writes an order's PDF (`arquivo` inside `PastaPdf`, or the default name of the day) and gives its
/// path in `gerado`. The report is drawn with Qt, so Qt-free callers (sisrep-cli's commands) reach
/// it through this hook, set by the program that links the report module.
using GeradorPdfPedido = std::function<TResultado(Conexao&, const TSessaoSistema&, std::int64_t,
                                                  const std::string& arquivo, std::string* gerado)>;

void DefineGeradorPdfPedido(GeradorPdfPedido gerador);
/// The hook's result; false with a clear message when no program set it.
TResultado GeraPdfPedido(Conexao& conexao, const TSessaoSistema& sessao, std::int64_t idPedido,
                         const std::string& arquivo, std::string* gerado = nullptr);

} // namespace sisrep
