/*
 * Writes only the download addresses and update key into the connection file, refusing any option
 * that is not a download option. Pairs are collected as in the full configuration, and each value
 * is checked before anything is written. The current server section is read and written back with
 * the addresses, so the file keeps its connection data.
 */
#include "cli/ConfiguraDownloads.h"

#include "common/Arquivos.h"
#include "common/AssinaturaPacote.h"
#include "server/DadosConexao.h"
#include "server/EnderecosDownload.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <map>

namespace sisrep::cli {

namespace {

// The same six download options the full configuration accepts.
constexpr const char* kOpcoes[] = {
    "--imagens",       "--atualizacao", "--atualizacao-alternativa", "--pacote-atualizacao",
    "--chave-publica", "--site-marca"};

// The prefix check is case-sensitive, and the accepted text is normalised by BaseDownload.
std::string Endereco(const std::string& texto, const char* opcao) {
    if (!texto.starts_with("http://") && !texto.starts_with("https://"))
        throw ErroUso(fmt::format("{} precisa de um endereço http:// ou https://.", opcao));
    return BaseDownload(texto);
}

} // namespace

// Exact, case-sensitive match against the six download option names.
bool OpcaoDeDownload(const std::string& opcao) {
    return std::any_of(std::begin(kOpcoes), std::end(kOpcoes),
                       [&opcao](const char* nome) { return opcao == nome; });
}

int ComandoConfigurarDownloads(const ContextoCli& contexto) {
    std::map<std::string, std::string> valores;
    const auto& argumentos = contexto.argumentos;
    // Starts at the first word, so every word must be an option or a value. A server option gets a
    // message asking for a separate call.
    for (std::size_t i = 0; i < argumentos.size(); i += 2) {
        const auto& opcao = argumentos[i];
        if (!OpcaoDeDownload(opcao))
            throw ErroUso(fmt::format("{} não vai com os endereços de download: configure o servidor e os "
                                      "downloads em chamadas separadas.",
                                      opcao));
        if (i + 1 >= argumentos.size() || argumentos[i + 1].empty())
            throw ErroUso(fmt::format("{} precisa de um valor.", opcao));
        if (!valores.emplace(opcao, argumentos[i + 1]).second)
            throw ErroUso(fmt::format("{} informado mais de uma vez.", opcao));
    }

    // Everything is checked before the file is touched.
    EnderecosDownload enderecos;
    if (valores.count("--imagens"))
        enderecos.imagens = Endereco(valores["--imagens"], "--imagens");
    if (valores.count("--atualizacao"))
        enderecos.atualizacao = Endereco(valores["--atualizacao"], "--atualizacao");
    if (valores.count("--atualizacao-alternativa"))
        enderecos.atualizacaoAlternativa =
            Endereco(valores["--atualizacao-alternativa"], "--atualizacao-alternativa");
    if (valores.count("--pacote-atualizacao")) {
        const std::string& pacote = valores["--pacote-atualizacao"];
        // Any "/" or "\" is refused even when CaminhoDentroDaPasta accepts the name.
        if (!CaminhoDentroDaPasta(pacote) || pacote.find_first_of("/\\") != std::string::npos)
            throw ErroUso("--pacote-atualizacao precisa de um nome de arquivo, sem pastas.");
        enderecos.pacoteAtualizacao = pacote;
    }
    if (valores.count("--chave-publica")) {
        if (!ChavePublicaValida(valores["--chave-publica"]))
            throw ErroUso("--chave-publica precisa da chave pública em hexadecimal (64 dígitos).");
        enderecos.chavePublica = valores["--chave-publica"];
    }
    if (valores.count("--site-marca"))
        enderecos.siteMarca = Endereco(valores["--site-marca"], "--site-marca");
    // A file without its server section would no longer connect: the current one (the demo's when
    // there is no file) is written with the addresses.
    GravaDadosConexao(contexto.pasta, LeDadosConexao(contexto.pasta));
    GravaEnderecosDownload(contexto.pasta, enderecos);
    // The printed path is the folder as given, which ends in "/", followed by the file name.
    std::puts(fmt::format("Arquivo {}Conexao.ini gravado.", contexto.pasta).c_str());
    return 0;
}

} // namespace sisrep::cli
