#pragma once

#include <optional>
#include <string>
#include <vector>

namespace sisrep {

/// @brief The registration data the new-customer window collects for a customer who has no code
/// yet (the order's snapshot of him).
struct FichaClienteNovo {
    std::string RazaoSocial;
    std::string Fantasia;
    std::string FisicaJuridica; ///< "J" or "F"
    std::string CNPJCPF;        ///< as masked, separators included
    std::string IE;             ///< as typed; may be "ISENTO" or "NÃO CONTRIBUINTE"
    std::string Cep;            ///< "#####-###"
    std::string Endereco, Numero, Complemento, Bairro, Cidade;
    std::string UF;
    std::string Fone1, Fone2, Fax;
    std::string Email, HomePage, EmailNFE, Contato;
};

/// The fields the checks can point at, so the window puts the focus there.
enum class CampoClienteNovo { Razao, Endereco, Numero, Bairro, Cidade, CNPJCPF, IE, Cep, Email, EmailNFE };

/// @brief The first check that failed: the field and the error message.
struct FalhaClienteNovo {
    CampoClienteNovo Campo;
    std::string Mensagem;
};

/// The confirmation checks in their order, stopping at the first failure: the required fields, the
/// CNPJ or CPF of the type, the state registration for the state (unless "ISENTO" or
/// "NÃO CONTRIBUINTE"), the postal code's length, the two e-mails when filled.
std::optional<FalhaClienteNovo> VerificaClienteNovo(const FichaClienteNovo& ficha);

/// The 27 state abbreviations, sorted.
const std::vector<std::string>& SiglasEstados();

} // namespace sisrep
