#pragma once

#include <cstdint>
#include <string>

namespace sisrep {

/// "Bom dia." from 7 to 11 o'clock, "Boa tarde." from 12 to 17, "Boa noite." otherwise.
std::string SaudacaoPorHora(int hora);
/// The greeting at the program clock's current hour.
std::string SaudacaoAtual();

/// Subject and HTML body of a document sent by e-mail.
struct TextoEmail {
    std::string assunto;
    std::string mensagem;
};

/// The texts of a document e-mail. `numero` above 0 is an order document, whose kind is
/// `tipoDocumento` (1 quotation, 2 complement, anything else an order); 0 is a list of promotions.
/// The greeting follows `hora`; the body ends with the seller's signature and the company's name.
TextoEmail MontaTextoEmail(std::int64_t numero, int tipoDocumento, const std::string& nomeCliente,
                           const std::string& assinatura, const std::string& razaoEmpresa, int hora);

} // namespace sisrep
