#pragma once

#include "database/Conexao.h"
#include "fiscal/DefineClasseCliente.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sisrep {

/// @brief The columns of a registered customer (`TB_CLIENTE`) that the order entry shows and
/// derives the order's defaults and tax profile from.
struct ClientePedido {
    std::string CODIGO; ///< as stored, six digits
    std::string RAZAO;
    std::string FANTASIA;
    std::string CNPJ;
    std::string CPF;
    std::string CIDADE;
    std::string ESTADO;
    std::string EMAIL;
    std::string FISICAJURIDICA;
    std::string CLASSE;
    std::string REGIME;
    std::string CALCULAST;
    std::string CALCULA_IMPOSTO;
    std::string CODFAT;              ///< the customer's usual billing code
    std::int64_t TRANSPORTADORA = 0; ///< the customer's usual carrier; 0 for none
};

/// The customer code as typed, read as a number; nothing for text that is not a whole number.
std::optional<std::int64_t> CodigoClienteDigitado(std::string_view texto);

/// The registered customer whose code is `codigo` (the code is looked up with six digits);
/// nothing when there is none.
std::optional<ClientePedido> CarregaClientePedido(Conexao& conexao, std::int64_t codigo);

/// The columns of the customer that its tax profile is derived from.
DadosFiscaisCliente DadosFiscaisDoCliente(const ClientePedido& cliente);

/// The name of carrier `codigo`; nothing when there is no such carrier.
std::optional<std::string> NomeTransportadora(Conexao& conexao, std::int64_t codigo);

/// The logged-in seller's state (`TB_USUARIO.UF`), taken for a new customer without one.
std::string UFUsuario(Conexao& conexao);

} // namespace sisrep
