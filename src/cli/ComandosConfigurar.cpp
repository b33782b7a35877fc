/*
 * Writes the connection file from "--option value" pairs, or passes "cep" to its own command.
 * Options are collected into a map that rejects unknown, valueless and repeated options. Server
 * options go through DadosServidor, which checks hosts and ports and enciphers every field.
 * Without server options, the stored server data is read back. Download options are checked one by
 * one. Nothing is written until all checks pass; then both sections are saved in one call each.
 */
#include "cli/ComandoCep.h"
#include "cli/Comandos.h"
#include "common/Arquivos.h"
#include "common/AssinaturaPacote.h"
#include "common/ConexaoSegura.h"
#include "common/TCriptografa.h"
#include "server/DadosConexao.h"
#include "server/EnderecosDownload.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <map>

namespace sisrep::cli {

namespace {

// The six server options. Any one of them makes the call a server configuration, so all four
// required ones must then be present.
constexpr const char* kOpcoesServidor[] = {"--host-a",  "--porta-a", "--host-b",
                                           "--porta-b", "--usuario", "--senha"};
// The six download options; they may share one call with the server options.
constexpr const char* kOpcoesDownload[] = {
    "--imagens",       "--atualizacao", "--atualizacao-alternativa", "--pacote-atualizacao",
    "--chave-publica", "--site-marca"};

bool Conhecida(const std::string& opcao) {
    const auto igual = [&opcao](const char* conhecida) { return opcao == conhecida; };
    return std::any_of(std::begin(kOpcoesServidor), std::end(kOpcoesServidor), igual) ||
           std::any_of(std::begin(kOpcoesDownload), std::end(kOpcoesDownload), igual);
}

// Returns the text as typed, not the parsed number. from_chars must use up the whole text, so
// "80x", " 80" and "" are rejected, while "0443" passes as 443 and is stored as "0443". A leading
// "-" parses but fails the range check, and a value too large for int fails with
// result_out_of_range.
std::string Porta(const std::string& texto, const char* opcao) {
    int porta = 0;
    const auto [fim, erro] = std::from_chars(texto.data(), texto.data() + texto.size(), porta);
    if (erro != std::errc() || fim != texto.data() + texto.size() || porta < 1 || porta > 65535)
        throw ErroUso(fmt::format("{} precisa de uma porta entre 1 e 65535.", opcao));
    return texto;
}

// A server host as stored: a bare name (plain http, what the server expects by default) or
// "https://name" for TLS. "http://name" is the bare name; the port has its own option.
std::string Host(const std::string& texto, const char* opcao) {
    // Built once and thrown by copy from both rejections below, so both carry the same message.
    const ErroUso invalido(
        fmt::format("{} precisa de um nome de servidor, ou de um endereço http:// ou https://.", opcao));
    std::string_view nome = texto;
    const bool segura = EnderecoSeguro(nome);
    if (const auto esquema = nome.find("://"); esquema != std::string_view::npos) {
        std::string tipo(nome.substr(0, esquema));
        std::transform(tipo.begin(), tipo.end(), tipo.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (tipo != "http" && tipo != "https")
            throw invalido;
        nome.remove_prefix(esquema + 3);
    }
    // Trailing slashes are dropped, so "srv/" becomes "srv". Any slash, "?", "#", "@" or space
    // still left means a path, query or account and is rejected.
    while (nome.ends_with('/'))
        nome.remove_suffix(1);
    if (nome.empty() || nome.find_first_of("/?#@ ") != std::string_view::npos)
        throw invalido;
    return (segura ? "https://" : "") + std::string(nome);
}

// The prefix check is case-sensitive. The accepted text is then normalised by BaseDownload.
std::string Endereco(const std::string& texto, const char* opcao) {
    if (!texto.starts_with("http://") && !texto.starts_with("https://"))
        throw ErroUso(fmt::format("{} precisa de um endereço http:// ou https://.", opcao));
    return BaseDownload(texto);
}

// Takes the map by non-const reference because operator[] is used. Every key read that way is
// checked with count first, so no entry is added.
DadosConexao DadosServidor(std::map<std::string, std::string>& valores) {
    for (const char* obrigatoria : {"--host-a", "--porta-a", "--usuario", "--senha"})
        if (!valores.count(obrigatoria))
            throw ErroUso(fmt::format("informe {}.", obrigatoria));
    // Both second-endpoint options or neither: count is 0 or 1 for each, so one without the other
    // throws.
    if (valores.count("--host-b") != valores.count("--porta-b"))
        throw ErroUso("informe --host-b e --porta-b juntos.");
    const std::string hostA = Host(valores["--host-a"], "--host-a");
    const std::string hostB = valores.count("--host-b") ? Host(valores["--host-b"], "--host-b") : hostA;
    // The failover from one endpoint to the other must not turn a refused TLS into plain text.
    if (EnderecoSeguro(hostA) != EnderecoSeguro(hostB))
        throw ErroUso("--host-a e --host-b precisam ser ambos https:// ou ambos sem TLS: uma conexão segura "
                      "recusada não pode passar ao outro servidor em texto claro.");
    DadosConexao dados;
    dados.hostA = CriptografaTexto(hostA);
    dados.portaA = CriptografaTexto(Porta(valores["--porta-a"], "--porta-a"));
    // Without a second endpoint the first one serves as both.
    dados.hostB = CriptografaTexto(hostB);
    // The already enciphered first port is reused, so a single endpoint is stored twice.
    dados.portaB = valores.count("--porta-b") ? CriptografaTexto(Porta(valores["--porta-b"], "--porta-b"))
                                              : dados.portaA;
    dados.usuario = CriptografaTexto(valores["--usuario"]);
    dados.senha = CriptografaTexto(valores["--senha"]);
    return dados;
}

} // namespace

// Writes Conexao.ini: the server endpoints and account, and the download addresses with the update
// key, every value enciphered. Only the group given changes; the other one stays as it was.
int ComandoConfigurar(const ContextoCli& contexto) {
    // "cep" is checked only in the first position; anywhere else it is an unknown option.
    if (!contexto.argumentos.empty() && contexto.argumentos[0] == "cep")
        return ComandoConfigurarCep(contexto);
    std::map<std::string, std::string> valores;
    const auto& argumentos = contexto.argumentos;
    // Walks pairs. An odd trailing option has no value and throws "precisa de um valor", as does
    // an empty value. emplace returning false means the option was already given.
    for (std::size_t i = 0; i < argumentos.size(); i += 2) {
        const auto& opcao = argumentos[i];
        if (!Conhecida(opcao))
            throw ErroUso(fmt::format("opção desconhecida: {}.", opcao));
        if (i + 1 >= argumentos.size() || argumentos[i + 1].empty())
            throw ErroUso(fmt::format("{} precisa de um valor.", opcao));
        if (!valores.emplace(opcao, argumentos[i + 1]).second)
            throw ErroUso(fmt::format("{} informado mais de uma vez.", opcao));
    }
    const auto algumaDe = [&valores](const auto& opcoes) {
        return std::any_of(std::begin(opcoes), std::end(opcoes),
                           [&valores](const char* opcao) { return valores.count(opcao) > 0; });
    };
    const bool servidor = algumaDe(kOpcoesServidor);
    if (!servidor && !algumaDe(kOpcoesDownload))
        throw ErroUso("informe --host-a, --porta-a, --usuario e --senha, ou os endereços de download.");

    // Everything is checked before the file is touched.
    const DadosConexao dados = servidor ? DadosServidor(valores) : LeDadosConexao(contexto.pasta);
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
        // A name with "/" or "\" is refused even when CaminhoDentroDaPasta accepts it.
        if (!CaminhoDentroDaPasta(pacote) || pacote.find_first_of("/\\") != std::string::npos)
            throw ErroUso("--pacote-atualizacao precisa de um nome de arquivo, sem pastas.");
        enderecos.pacoteAtualizacao = pacote;
    }
    if (valores.count("--site-marca"))
        enderecos.siteMarca = Endereco(valores["--site-marca"], "--site-marca");
    if (valores.count("--chave-publica")) {
        if (!ChavePublicaValida(valores["--chave-publica"]))
            throw ErroUso("--chave-publica precisa da chave pública em hexadecimal (64 dígitos).");
        enderecos.chavePublica = valores["--chave-publica"];
    }
    // The server section is written even when only addresses were given: a file without it would
    // no longer connect.
    GravaDadosConexao(contexto.pasta, dados);
    GravaEnderecosDownload(contexto.pasta, enderecos);
    // The path printed is the folder as given, which ends in "/", followed by the file name.
    std::puts(fmt::format("Arquivo {}Conexao.ini gravado.", contexto.pasta).c_str());
    return 0;
}

} // namespace sisrep::cli
