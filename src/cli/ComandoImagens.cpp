/*
 * Runs the image refresh without a window. It accepts only --todas and requires the local database
 * file and an Internet connection. The parameters come from the folder's connection and download
 * files and the vendor code from the local user row. AtualizaImagens then reports to a progress
 * object that prints log lines and rewrites one gauge line on a terminal. A summary follows, and
 * the exit code is 1 whenever the refresh left a message.
 */
#include "app/InicioSistema.h"
#include "cli/Comandos.h"
#include "common/Erro.h"
#include "common/Sistema.h"
#include "database/Conexao.h"
#include "server/ConexaoRest.h"
#include "server/DadosConexao.h"
#include "server/EnderecosDownload.h"
#include "sync/AtualizaImagens.h"

#include <fmt/format.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

namespace sisrep::cli {

namespace {

/// The log lines as they come, and the gauge as one line rewritten in place on a terminal.
class ProgressoImagens : public Progresso {
public:
    // Erases the gauge line first so the log text does not end up on the same line.
    void Log(const std::string& linha) override {
        ApagaLinha();
        std::fputs((linha + "\n").c_str(), stdout);
        std::fflush(stdout);
    }
    // Drawn only on a terminal and only when maximo exceeds 1. Both numbers are shown less one:
    // posicao 3 of maximo 11 prints "2 de 10", and posicao 0 is clamped to 0.
    void Gauge(long long posicao, long long maximo) override {
        if (!m_terminal || maximo <= 1)
            return;
        m_linha = fmt::format("Pacotes de imagens: {} de {}", std::max(0LL, posicao - 1), maximo - 1);
        std::fputs(("\r" + m_linha).c_str(), stdout);
        std::fflush(stdout);
    }
    // Overwrites the line with as many spaces as it had, then returns the cursor. Without a gauge
    // line it does nothing.
    void ApagaLinha() {
        if (m_linha.empty())
            return;
        std::fputs(("\r" + std::string(m_linha.size(), ' ') + "\r").c_str(), stdout);
        m_linha.clear();
    }

private:
    // Checked once at construction, so piped output never receives "\r" lines.
    bool m_terminal = ::isatty(STDOUT_FILENO) == 1;
    std::string m_linha;
};

} // namespace

// The image refresh of the main window, headless: what support runs where the pictures are missing.
int ComandoImagens(const ContextoCli& contexto) {
    bool todas = false;
    // Repeating --todas is accepted, and any other argument is a usage error.
    for (const auto& opcao : contexto.argumentos) {
        if (opcao != "--todas")
            throw ErroUso(fmt::format("opção desconhecida: {}.", opcao));
        todas = true;
    }
    // The folder must end with a separator, because the file name is appended directly.
    const std::string banco = contexto.pasta + "DADOS.FRM";
    if (!std::filesystem::exists(banco))
        throw ErroSisrep(fmt::format("Banco de dados não encontrado: {}", banco));
    if (!ConectadoInternet())
        throw ErroSisrep("Necessário conexão com a internet para realizar a atualização dos dados.");

    ParametrosAtualizaImagens parametros;
    parametros.dados = LeDadosConexao(contexto.pasta);
    parametros.enderecoImagens = LeEnderecosDownload(contexto.pasta).imagens;
    parametros.todos = todas;
    parametros.conectadoInternet = [] { return ConectadoInternet(); };
    DefinePastas(parametros.sessao, contexto.pasta);
    Conexao local(banco);
    const auto usuario = LeUsuario(local);
    // Without a user row there is no vendor code to download for, so the command stops.
    if (!usuario)
        throw ErroSisrep("Usuário não localizado: faça o acesso pelo sistema ou por sisrep-cli sincronizar.");
    parametros.sessao.CodigoVendedor = usuario->Codigo;

    ProgressoImagens progresso;
    ConexaoRest rest;
    const ResultadoAtualizaImagens r = AtualizaImagens(local, rest, parametros, progresso);
    // Clears the gauge before the summary so the summary starts on a fresh line.
    progresso.ApagaLinha();
    std::puts(fmt::format("Propaganda {}; {} pacote(s) listado(s), {} instalado(s), {} com falha.",
                          r.propagandaInstalada ? "atualizada" : "mantida", r.pacotesListados,
                          r.pacotesInstalados, r.pacotesComFalha)
                  .c_str());
    // Unlike the main window, any non-empty message counts as failure, even whitespace, though the
    // summary has already printed.
    if (!r.mensagem.empty()) {
        std::fputs(fmt::format("Erro na atualização das imagens: {}\n", r.mensagem).c_str(), stderr);
        return 1;
    }
    return 0;
}

} // namespace sisrep::cli
