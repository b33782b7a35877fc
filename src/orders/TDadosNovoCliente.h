#pragma once

#include <string>

namespace sisrep {

/// @brief The registration data of a customer without a code (code "0"), kept in the order's own
/// snapshot columns until the customer is registered.
struct TDadosNovoCliente {
    std::string RazaoSocial;
    std::string Fantasia;
    std::string FisicaJuridica; ///< "Jurídica"/"Física": only the first letter counts
    std::string CNPJ;           ///< CNPJ or CPF, as typed
    std::string IE;
    std::string Cep;
    std::string Endereco;
    std::string Numero;
    std::string Complemento;
    std::string Bairro;
    std::string Cidade;
    std::string UF;
    std::string Fone1;
    std::string Fone2;
    std::string Fax;
    std::string Email;
    std::string HomePage;
    std::string EmailNFE;
    std::string Contato;
    bool Alterou = false;
};

} // namespace sisrep
