/*
 * Two command-line commands for the postal-code service. One looks up a code and prints its
 * address fields. The other validates --host and --namespace pairs, resolves the host into an
 * address with a scheme, and writes the configuration. Service errors print their message and any
 * detail to stderr and return 1; bad usage throws ErroUso.
 */
#include "cli/ComandoCep.h"

#include "common/Erro.h"
#include "common/Formatacao.h"
#include "customers/ServicoCep.h"

#include <fmt/format.h>

#include <chrono>
#include <cstdio>
#include <map>

namespace sisrep::cli {

int ComandoCep(const ContextoCli& contexto) {
    if (contexto.argumentos.size() != 1)
        throw ErroUso("informe o CEP.");
    const std::string& cep = contexto.argumentos[0];
    // The code needs exactly 8 digits, and besides digits only "-", "." and spaces are allowed.
    // "01310-100" passes, while "0131O100" (a letter) or "1234567" (seven digits) returns 1.
    if (ExtraiDigitos(cep).size() != 8 || cep.find_first_not_of("0123456789-. ") != std::string::npos) {
        std::fputs("CEP inválido.\n", stderr);
        return 1;
    }
    try {
        const EnderecoCep e = ConsultaCep(LeConfiguracaoCep(contexto.pasta), cep);
        std::puts(
            fmt::format("Endereço: {}\nBairro: {}\nCidade: {}\nUF: {}", e.Endereco, e.Bairro, e.Cidade, e.UF)
                .c_str());
        return 0;
    } catch (const ErroSisrep& erro) {
        std::fputs(fmt::format("{}\n", erro.what()).c_str(), stderr);
        if (!erro.detalhe().empty())
            std::fputs(fmt::format("Detalhe: {}\n", erro.detalhe()).c_str(), stderr);
        return 1;
    }
}

int ComandoConfigurarCep(const ContextoCli& contexto) {
    std::map<std::string, std::string> valores;
    const auto& argumentos = contexto.argumentos;
    // Index 0 is never read as an option; options are read in pairs from index 1. A trailing
    // option without a value, an empty value, an unknown option or a repeated option each throws
    // ErroUso.
    for (std::size_t i = 1; i < argumentos.size(); i += 2) {
        const auto& opcao = argumentos[i];
        if (opcao != "--host" && opcao != "--namespace")
            throw ErroUso(fmt::format("opção desconhecida: {}.", opcao));
        if (i + 1 >= argumentos.size() || argumentos[i + 1].empty())
            throw ErroUso(fmt::format("{} precisa de um valor.", opcao));
        if (!valores.emplace(opcao, argumentos[i + 1]).second)
            throw ErroUso(fmt::format("{} informado mais de uma vez.", opcao));
    }
    for (const char* obrigatoria : {"--host", "--namespace"})
        if (!valores.count(obrigatoria))
            throw ErroUso(fmt::format("informe {}.", obrigatoria));
    ConfiguracaoCep configuracao;
    try {
        // The scheme is written down: a bare host is asked once here, not guessed at every look-up.
        configuracao.Endereco = EnderecoServicoCep(valores["--host"], std::chrono::seconds(10));
    } catch (const ErroSisrep& erro) {
        std::fputs(fmt::format("{}\n", erro.what()).c_str(), stderr);
        if (!erro.detalhe().empty())
            std::fputs(fmt::format("Detalhe: {}\n", erro.detalhe()).c_str(), stderr);
        return 1;
    }
    configuracao.EspacoNomes = valores["--namespace"];
    GravaConfiguracaoCep(contexto.pasta, configuracao);
    // The folder is joined directly to the file name, so it is expected to end with a separator.
    std::puts(fmt::format("Arquivo {}ServicoCep.ini gravado: o serviço de CEP será consultado em {}.",
                          contexto.pasta, configuracao.Endereco)
                  .c_str());
    return 0;
}

} // namespace sisrep::cli
