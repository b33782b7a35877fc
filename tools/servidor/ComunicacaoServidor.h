#pragma once

#include <cstdint>
#include <string>

namespace sisrep {
class Conexao;
}

namespace sisrep::servidor {

/// The row of PARAMETROS that, with VALOR 'S', makes the demo's sales desk acknowledge every message by
/// itself; otherwise (the default) the company's answers are only those posted with RespondeConversa.
inline constexpr const char* kParametroRespostaAutomatica = "RESPOSTA_AUTOMATICA";
inline constexpr const char* kUsuarioRespostaPadrao = "CENTRAL DE VENDAS";
/// The widest text the client keeps of a message or an answer.
inline constexpr std::size_t kTamanhoTextoComunicacao = 255;

/// Writes the company's answer to conversation `conversa`: it joins the conversation (its opening
/// date, time and subject) and is delivered at the seller's next refresh. Returns the answer's id;
/// refuses an unknown conversation and an empty or over-long text. The caller holds the transaction.
std::int64_t RespondeConversa(Conexao& banco, std::int64_t conversa, const std::string& texto,
                              const std::string& usuario);

/// Turns the automatic acknowledgement on or off in the store.
void DefineRespostaAutomatica(Conexao& banco, bool ligada);

} // namespace sisrep::servidor
