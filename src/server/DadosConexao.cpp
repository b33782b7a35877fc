/*
 * Loads and saves the server section of Conexao.ini, whose values stay enciphered as stored, and
 * supplies the demo defaults when the file does not exist. The path of certificados.pem is added
 * in clear on every read. SI_NO_CONVERSION must be defined before SimpleIni.h is included to take
 * effect.
 */
#define SI_NO_CONVERSION
#include "server/DadosConexao.h"

#include "common/ArquivoInteiro.h"
#include "common/ConexaoSegura.h"
#include "common/Erro.h"
#include "common/TCriptografa.h"

#include <SimpleIni.h>
#include <fmt/format.h>

#include <filesystem>

namespace sisrep {

namespace {

constexpr const char* kArquivo = "Conexao.ini";
constexpr const char* kSecao = "Servidor";

} // namespace

DadosConexao DadosConexaoPadrao() {
    DadosConexao dados;
    // The defaults are enciphered so that they have the same form as values read from the file.
    dados.hostA = dados.hostB = CriptografaTexto("127.0.0.1");
    dados.portaA = dados.portaB = CriptografaTexto(std::to_string(kPortaPadraoServidor));
    dados.usuario = CriptografaTexto(kUsuarioPadraoServidor);
    dados.senha = CriptografaTexto(kSenhaPadraoServidor);
    return dados;
}

DadosConexao LeDadosConexao(const std::string& pasta) {
    const std::string caminho = pasta + kArquivo;
    if (!std::filesystem::exists(caminho)) {
        DadosConexao padrao = DadosConexaoPadrao();
        // The certificates path is filled in even without the file, so an https default can still
        // use the folder's authorities.
        padrao.certificados = pasta + kArquivoAutoridades;
        return padrao;
    }
    CSimpleIniA ini;
    if (ini.LoadFile(caminho.c_str()) < 0)
        throw ErroSisrep(fmt::format("Não foi possível ler o arquivo {}.", kArquivo), caminho);
    const auto valor = [&](const char* chave, bool obrigatorio) {
        const char* lido = ini.GetValue(kSecao, chave, "");
        // An empty value counts as missing, the same as an absent key.
        if (obrigatorio && (!lido || !*lido))
            throw ErroSisrep(fmt::format("Arquivo {} incompleto: falta o valor {}.", kArquivo, chave),
                             caminho);
        return std::string(lido ? lido : "");
    };
    DadosConexao dados;
    dados.hostA = valor("HostA", true);
    dados.portaA = valor("PortaA", true);
    dados.usuario = valor("Usuario", true);
    dados.senha = valor("Senha", true);
    dados.hostB = valor("HostB", false);
    dados.portaB = valor("PortaB", false);
    // B is taken from A as a pair: HostB set with PortaB empty still gives both from A.
    if (dados.hostB.empty() || dados.portaB.empty()) {
        dados.hostB = dados.hostA;
        dados.portaB = dados.portaA;
    }
    dados.certificados = pasta + kArquivoAutoridades;
    return dados;
}

void GravaDadosConexao(const std::string& pasta, const DadosConexao& dados) {
    const std::string caminho = pasta + kArquivo;
    CSimpleIniA ini;
    // The other sections (the download addresses) stay as they are.
    if (std::filesystem::exists(caminho) && ini.LoadFile(caminho.c_str()) < 0)
        throw ErroSisrep(fmt::format("Não foi possível ler o arquivo {}.", kArquivo), caminho);
    // Every key is written, and B is written even when it equals A.
    ini.SetValue(kSecao, "HostA", dados.hostA.c_str());
    ini.SetValue(kSecao, "PortaA", dados.portaA.c_str());
    ini.SetValue(kSecao, "HostB", dados.hostB.c_str());
    ini.SetValue(kSecao, "PortaB", dados.portaB.c_str());
    ini.SetValue(kSecao, "Usuario", dados.usuario.c_str());
    ini.SetValue(kSecao, "Senha", dados.senha.c_str());
    GravaIniInteiro(ini, caminho);
}

} // namespace sisrep
