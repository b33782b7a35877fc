/*
 * Reads and writes the download addresses kept enciphered in section "Downloads" of Conexao.ini.
 * LeEnderecosDownload takes each address from the file when it is present and not empty; otherwise
 * it uses a default built from the configured server. GravaEnderecosDownload loads the existing
 * file first, so any key it does not set keeps its value.
 */
#define SI_NO_CONVERSION
#include "server/EnderecosDownload.h"

#include "common/ArquivoInteiro.h"
#include "common/ConexaoSegura.h"
#include "common/Erro.h"
#include "common/TCriptografa.h"
#include "server/DadosConexao.h"

#include <SimpleIni.h>
#include <fmt/format.h>

#include <filesystem>

namespace sisrep {

namespace {

constexpr const char* kArquivo = "Conexao.ini";
constexpr const char* kSecao = "Downloads";

} // namespace

std::string BaseDownload(std::string endereco) {
    if (!endereco.empty() && endereco.back() != '/')
        endereco += '/';
    return endereco;
}

EnderecosDownload LeEnderecosDownload(const std::string& pasta) {
    const DadosConexao servidor = LeDadosConexao(pasta);
    // The server's own scheme: an https server's pictures and updates come over TLS as well.
    const std::string host = DescriptografaTexto(servidor.hostA);
    const std::string padrao = fmt::format("{}://{}:{}/downloads/", EnderecoSeguro(host) ? "https" : "http",
                                           ServidorDoEndereco(host), DescriptografaTexto(servidor.portaA));
    // A missing file leaves `ini` empty, so every value falls back to its default. Only a file
    // that exists but fails to load throws.
    CSimpleIniA ini;
    const std::string caminho = pasta + kArquivo;
    if (std::filesystem::exists(caminho) && ini.LoadFile(caminho.c_str()) < 0)
        throw ErroSisrep(fmt::format("Não foi possível ler o arquivo {}.", kArquivo), caminho);
    // A key that is absent or stored empty gives `semValor`; any other value is deciphered.
    const auto valor = [&](const char* chave, const std::string& semValor) {
        const char* lido = ini.GetValue(kSecao, chave, "");
        return lido && *lido ? DescriptografaTexto(lido) : semValor;
    };
    EnderecosDownload enderecos;
    enderecos.imagens = BaseDownload(valor("Imagens", padrao));
    enderecos.atualizacao = BaseDownload(valor("Atualizacao", padrao));
    // The fallback defaults to the primary address after its slash is added, so both point to the
    // same place unless configured separately.
    enderecos.atualizacaoAlternativa = BaseDownload(valor("AtualizacaoAlternativa", enderecos.atualizacao));
    // This is a package name, not a base address, so no slash is added.
    enderecos.pacoteAtualizacao = valor("PacoteAtualizacao", kPacoteAtualizacaoPadrao);
    enderecos.chavePublica = valor("ChavePublica", "");
    enderecos.siteMarca = valor("SiteMarca", "");
    enderecos.certificados = servidor.certificados;
    return enderecos;
}

void GravaEnderecosDownload(const std::string& pasta, const EnderecosDownload& enderecos) {
    CSimpleIniA ini;
    const std::string caminho = pasta + kArquivo;
    if (std::filesystem::exists(caminho) && ini.LoadFile(caminho.c_str()) < 0)
        throw ErroSisrep(fmt::format("Não foi possível ler o arquivo {}.", kArquivo), caminho);
    // An empty value is skipped, leaving whatever the file already holds for that key.
    const auto grava = [&](const char* chave, const std::string& valor) {
        if (!valor.empty())
            ini.SetValue(kSecao, chave, CriptografaTexto(valor).c_str());
    };
    grava("Imagens", enderecos.imagens);
    grava("Atualizacao", enderecos.atualizacao);
    grava("AtualizacaoAlternativa", enderecos.atualizacaoAlternativa);
    grava("PacoteAtualizacao", enderecos.pacoteAtualizacao);
    grava("ChavePublica", enderecos.chavePublica);
    grava("SiteMarca", enderecos.siteMarca);
    GravaIniInteiro(ini, caminho);
}

} // namespace sisrep
