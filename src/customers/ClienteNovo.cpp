/*
 * Checks the new-customer form field by field and supplies the state abbreviations for its state
 * box. VerificaClienteNovo returns the first failing field with its message, or nothing when every
 * check passes.
 */
#include "customers/ClienteNovo.h"

#include "common/Textos.h"
#include "common/Validacoes.h"
#include "customers/ValidacaoDocumentos.h"

#include <algorithm>

namespace sisrep {

std::optional<FalhaClienteNovo> VerificaClienteNovo(const FichaClienteNovo& f) {
    // Each entry pairs a required text with the field to focus and the label used in "Campo
    // <label> inválido."; the table's order is the order of the checks.
    const std::pair<const std::string*, std::pair<CampoClienteNovo, const char*>> obrigatorios[] = {
        {&f.RazaoSocial, {CampoClienteNovo::Razao, "Razão social"}},
        {&f.Endereco, {CampoClienteNovo::Endereco, "Endereço"}},
        {&f.Numero, {CampoClienteNovo::Numero, "Número"}},
        {&f.Bairro, {CampoClienteNovo::Bairro, "Bairro"}},
        {&f.Cidade, {CampoClienteNovo::Cidade, "Cidade"}},
    };
    for (const auto& [valor, campo] : obrigatorios)
        if (Apara(*valor).empty())
            return FalhaClienteNovo{campo.first, std::string("Campo ") + campo.second + " inválido."};

    // Any value other than "F" is checked as a CNPJ.
    const bool fisica = f.FisicaJuridica == "F";
    if (!ValidaCNPJCPF(f.CNPJCPF, fisica ? moCPF : moCNPJ))
        return FalhaClienteNovo{CampoClienteNovo::CNPJCPF, fisica ? "CPF inválido." : "CNPJ inválido."};

    const std::string ie = Apara(f.IE);
    if (!ie.empty() && ie != "ISENTO" && ie != "NÃO CONTRIBUINTE" && !ValidaInscricaoEstadual(ie, f.UF))
        return FalhaClienteNovo{CampoClienteNovo::IE, "Inscrição Estadual inválida."};

    // The masked postal code "#####-###" has 9 characters: "12345-678" passes, while "12345-67"
    // (8) fails.
    if (Apara(f.Cep).size() <= 8)
        return FalhaClienteNovo{CampoClienteNovo::Cep, "Cep inválido."};

    if (!Apara(f.Email).empty() && !ValidaEmail(f.Email))
        return FalhaClienteNovo{CampoClienteNovo::Email, "Preenchimento do email inválido."};
    if (!Apara(f.EmailNFE).empty() && !ValidaEmail(f.EmailNFE))
        return FalhaClienteNovo{CampoClienteNovo::EmailNFE, "Preenchimento do email NF-e inválido."};
    return std::nullopt;
}

const std::vector<std::string>& SiglasEstados() {
    // Built and sorted once on the first call, so the order does not depend on the literal list;
    // later calls return the same vector.
    static const std::vector<std::string> siglas = [] {
        std::vector<std::string> s = {"AC", "AL", "AP", "AM", "BA", "CE", "DF", "ES", "GO",
                                      "MA", "MT", "MS", "MG", "PA", "PB", "PR", "PE", "PI",
                                      "RJ", "RN", "RS", "RO", "RR", "SC", "SP", "SE", "TO"};
        std::sort(s.begin(), s.end());
        return s;
    }();
    return siglas;
}

} // namespace sisrep
