#pragma once

#include <string>
#include <string_view>

namespace sisrep {

/// The notice of an online screen whose server runs another program version (the screen then opens
/// the self-update).
inline constexpr std::string_view kAvisoAtualizacaoSistema = "Existe uma atualização do sistema disponível";
/// The error of an online screen that could not use its server.
inline constexpr std::string_view kErroConexaoServidor =
    "Erro na conexão ao servidor. Por favor, tente mais tarde.\nSe o erro persistir, entre em contato com "
    "nosso suporte.";

/// @brief What an online screen tells the user when its server check failed: one source for the five
/// screens, so that their texts and their offer of the update cannot drift apart.
struct DesfechoSemConexao {
    bool AtualizacaoDisponivel = false; ///< the server announced another version: offer the update
    std::string Mensagem;               ///< the notice, or the error as shown
};

/// `versaoServidor` is the version the server announced ("" when it announced none); `detalhe`, the
/// reasons of the failure, goes on a line of its own after the error when not empty.
DesfechoSemConexao InterpretaSemConexao(std::string_view versaoServidor, std::string_view detalhe = {});

} // namespace sisrep
