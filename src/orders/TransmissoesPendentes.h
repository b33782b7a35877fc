#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace sisrep {

class Conexao;

/// The numbers the distributor gave to orders whose local update could not be written yet (the
/// database held by another program past every wait): one line "IDPEDIDO;NUMERO;dd/mm/yyyy" each, in
/// this file of the program folder, so that the number outlives the program until it is stored.
inline constexpr const char* kArquivoTransmissoesPendentes = "TransmissoesPendentes.txt";

/// @brief An order the distributor holds under `Numero` since `Data`, not yet marked here.
struct TransmissaoPendente {
    std::int64_t IdPedido = 0;
    std::int64_t Numero = 0;
    std::string Data;
};

/// The update of a transmitted order: "Transmitido", the day and the distributor's number.
void GravaPedidoTransmitido(Conexao& local, const TransmissaoPendente& transmissao);

/// Keeps `transmissao` in the file of `pasta` (the program folder, with its final "/"). Throws
/// ErroSisrep when the file cannot be written.
void GuardaTransmissaoPendente(const std::string& pasta, const TransmissaoPendente& transmissao);

/// The number the distributor gave to `idPedido` and that is still waiting to be stored, if any.
std::optional<TransmissaoPendente> TransmissaoPendenteDoPedido(const std::string& pasta,
                                                               std::int64_t idPedido);

/// Stores every waiting number the database takes now and keeps the others in the file (removed
/// when none is left). Never throws: a database still held leaves its lines for the next time.
/// Gives how many are still waiting.
std::size_t GravaTransmissoesPendentes(Conexao& local, const std::string& pasta);

} // namespace sisrep
