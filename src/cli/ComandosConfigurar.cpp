#include "cli/Comandos.h"
#include "cli/ConfiguraDownloads.h"
#include "common/TCriptografa.h"
#include "server/DadosConexao.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <map>

namespace sisrep::cli {

namespace {

std::string Porta(const std::string& texto, const char* opcao) {
    int porta = 0;
    const auto [fim, erro] = std::from_chars(texto.data(), texto.data() + texto.size(), porta);
    if (erro != std::errc() || fim != texto.data() + texto.size() || porta < 1 || porta > 65535)
        throw ErroUso(fmt::format("{} precisa de uma porta entre 1 e 65535.", opcao));
    return texto;
}

} // namespace

// Writes Conexao.ini with the server endpoints and account, every value enciphered.
int ComandoConfigurar(const ContextoCli& contexto) {
    static const char* const kOpcoes[] = {"--host-a",  "--porta-a", "--host-b",
                                          "--porta-b", "--usuario", "--senha"};
    std::map<std::string, std::string> valores;
    const auto& argumentos = contexto.argumentos;
    for (std::size_t i = 0; i < argumentos.size(); i += 2) {
        const auto& opcao = argumentos[i];
        if (OpcaoDeDownload(opcao))
            return ComandoConfigurarDownloads(contexto);
        if (std::find(std::begin(kOpcoes), std::end(kOpcoes), opcao) == std::end(kOpcoes))
            throw ErroUso(fmt::format("opção desconhecida: {}.", opcao));
        if (i + 1 >= argumentos.size() || argumentos[i + 1].empty())
            throw ErroUso(fmt::format("{} precisa de um valor.", opcao));
        if (!valores.emplace(opcao, argumentos[i + 1]).second)
            throw ErroUso(fmt::format("{} informado mais de uma vez.", opcao));
    }
    for (const char* obrigatoria : {"--host-a", "--porta-a", "--usuario", "--senha"})
        if (!valores.count(obrigatoria))
            throw ErroUso(fmt::format("informe {}.", obrigatoria));
    if (valores.count("--host-b") != valores.count("--porta-b"))
        throw ErroUso("informe --host-b e --porta-b juntos.");

    DadosConexao dados;
    dados.hostA = CriptografaTexto(valores["--host-a"]);
    dados.portaA = CriptografaTexto(Porta(valores["--porta-a"], "--porta-a"));
    // Without a second endpoint the first one serves as both.
    dados.hostB = valores.count("--host-b") ? CriptografaTexto(valores["--host-b"]) : dados.hostA;
    dados.portaB = valores.count("--porta-b") ? CriptografaTexto(Porta(valores["--porta-b"], "--porta-b"))
                                              : dados.portaA;
    dados.usuario = CriptografaTexto(valores["--usuario"]);
    dados.senha = CriptografaTexto(valores["--senha"]);
    GravaDadosConexao(contexto.pasta, dados);
    std::puts(fmt::format("Arquivo {}Conexao.ini gravado.", contexto.pasta).c_str());
    return 0;
}

} // namespace sisrep::cli
