// bench_imagens: installing picture packages. A timing program: prints a table, asserts nothing.
//
//   bench_imagens [PACOTES] [FOTOS_POR_PACOTE] [VEZES]        (defaults 300, 20, 3)
//
// Makes PACOTES zip packages of FOTOS_POR_PACOTE pictures (16 KB of incompressible bytes each, packed
// with deflate as the `zip` tool does), then times, VEZES times each, on a fresh folder:
//   - DescompactaZip of every package into one pictures folder (the refresh's unpacking);
//   - `unzip -o -q PACOTE -d PASTA` of every package (one process per package, as a script would);
//   - the whole refresh, AtualizaImagens, against the reference server in this process: every
//     package downloaded over loopback, unpacked and recorded in TB_ARQUIVO_IMAGENS.
#include "ArquivosDownload.h"
#include "EsquemaServidor.h"
#include "GeradorDemo.h"
#include "MetodosTSM.h"
#include "ServidorAplicacao.h"
#include "common/Arquivos.h"
#include "common/TCriptografa.h"
#include "database/Conexao.h"
#include "database/EsquemaBase.h"
#include "database/TdmDataModule.h"
#include "server/ConexaoRest.h"
#include "sync/AtualizaImagens.h"

#include <fmt/format.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

using namespace sisrep;
namespace fs = std::filesystem;
using Relogio = std::chrono::steady_clock;

namespace {

// Runs trabalho once and returns its wall-clock duration in seconds.
double Segundos(const std::function<void()>& trabalho) {
    const auto inicio = Relogio::now();
    trabalho();
    return std::chrono::duration<double>(Relogio::now() - inicio).count();
}

// Takes the vector by value so it can sort its own copy. It returns the element at index n/2. With
// the default 3 runs that is index 1, the middle. With an even count it is the upper of the two
// middle values.
double Mediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Writes one package of fotos random pictures. Each file name is numbered pacote·fotos + i, so
// with 20 pictures package 2 holds 000040.jpg to 000059.jpg. That way all packages can be unpacked
// into one folder without overwriting one another.
void CriaPacote(const std::string& caminho, int pacote, int fotos, std::mt19937& gerador) {
    int erro = 0;
    zip_t* zip = zip_open(caminho.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &erro);
    // The buffers must outlive zip_close. zip_source_buffer with freep 0 neither copies nor frees
    // them, and libzip reads the data only when zip_close writes the archive.
    std::vector<std::string> conteudos(static_cast<std::size_t>(fotos));
    for (int i = 0; i < fotos; ++i) {
        std::string& bytes = conteudos[static_cast<std::size_t>(i)];
        bytes.resize(16 * 1024);
        for (auto& byte : bytes)
            byte = static_cast<char>(gerador() & 0xFF);
        zip_source_t* fonte = zip_source_buffer(zip, bytes.data(), bytes.size(), 0);
        zip_file_add(zip, fmt::format("{:06}.jpg", pacote * fotos + i).c_str(), fonte, ZIP_FL_ENC_UTF_8);
    }
    // The archive is written only here. If it cannot be written, every later timing would be
    // meaningless, so the program exits.
    if (zip_close(zip) != 0) {
        std::fputs("zip_close falhou\n", stderr);
        std::exit(1);
    }
}

/// `unzip -o -q ZIP -d PASTA`, waited for; posix_spawn, so that nothing but unzip itself is timed.
bool Unzip(const std::string& zip, const std::string& pasta) {
    // The strings own the arguments. vetor holds pointers into them, ends with the null entry that
    // posix_spawnp requires, and must not outlive argumentos.
    std::vector<std::string> argumentos{"unzip", "-o", "-q", zip, "-d", pasta};
    std::vector<char*> vetor;
    for (auto& argumento : argumentos)
        vetor.push_back(argumento.data());
    vetor.push_back(nullptr);
    pid_t filho = 0;
    // posix_spawnp looks unzip up on PATH, and the child inherits this process's environment. A
    // failed spawn counts as a failed unzip.
    if (::posix_spawnp(&filho, "unzip", nullptr, nullptr, vetor.data(), environ) != 0)
        return false;
    int estado = 0;
    // True only when waitpid reaps this child and unzip exited normally with status 0. A crash or
    // a non-zero exit both give false.
    return ::waitpid(filho, &estado, 0) == filho && WIFEXITED(estado) && WEXITSTATUS(estado) == 0;
}

// Leaves pasta existing and empty, whether or not it existed before.
void Recria(const fs::path& pasta) {
    fs::remove_all(pasta);
    fs::create_directories(pasta);
}

} // namespace

int main(int argc, char** argv) {
    // Arguments are read with atoi, so text that is not a number gives 0.
    const int pacotes = argc > 1 ? std::atoi(argv[1]) : 300;
    const int fotos = argc > 2 ? std::atoi(argv[2]) : 20;
    const int vezes = argc > 3 ? std::atoi(argv[3]) : 3;
    // The process id in the name keeps concurrent runs from sharing a folder.
    const fs::path raiz = fs::temp_directory_path() / fmt::format("bench-imagens-{}", ::getpid());
    const fs::path downloads = raiz / "downloads";
    Recria(downloads);
    // A fixed seed, so every run writes the same bytes and the package sizes stay comparable
    // between runs.
    std::mt19937 gerador(7);
    std::vector<std::string> nomes;
    for (int p = 0; p < pacotes; ++p) {
        nomes.push_back(fmt::format("imagens_{:04}.zip", p + 1));
        CriaPacote((downloads / nomes.back()).string(), p, fotos, gerador);
    }
    std::uintmax_t bytes = 0;
    // The compressed total of all packages, printed as the MB of the first line.
    for (const auto& nome : nomes)
        bytes += fs::file_size(downloads / nome);
    std::printf("%d pacotes de %d fotos (%.1f MB), mediana de %d vezes, pasta em %s\n", pacotes, fotos,
                static_cast<double>(bytes) / 1e6, vezes, raiz.c_str());

    // The reference server over a small demo store that lists the packages.
    Conexao banco((raiz / "servidor.db").string(), true);
    // The server's schema and a small demo store. Its IMAGENS rows are then deleted, so that the
    // list the client downloads holds only the packages generated here.
    banco.Executa(servidor::EsquemaServidorSql());
    servidor::OpcoesDemo demo;
    demo.produtos = 10;
    demo.clientes = 4;
    servidor::GeradorDemo(banco, demo).Gera();
    banco.Executa("DELETE FROM IMAGENS");
    for (const auto& nome : nomes)
        banco.Prepara("INSERT INTO IMAGENS (NOME_ARQUIVO, ALTERACAO) VALUES (?, '2028-01-01 00:00:00')")
            .Texto(1, nome)
            .Executa();
    // The in-process reference server answers the methods from the store and serves the downloads
    // folder's files over HTTP.
    servidor::MetodosTSM metodos(banco);
    servidor::ArquivosDownload arquivos(downloads.string());
    servidor::ServidorAplicacao http(metodos, "sisrep", "sisrep");
    http.ServeArquivos(arquivos);
    // Port 0 lets the system choose a free port, and Liga returns the one it got. The client and
    // the download address below use it.
    const int porta = http.Liga("127.0.0.1", 0);
    // Escuta blocks serving requests, so it runs on its own thread. The polling loop that follows
    // waits until the server reports that it is running before any request is made.
    std::thread escuta([&http] { http.Escuta(); });
    while (!http.Rodando())
        std::this_thread::sleep_for(std::chrono::milliseconds(10));

    const fs::path programa = raiz / "programa";
    Recria(programa);
    // The client's program folder with its local database, which AtualizaImagens records the
    // installed packages in.
    InstalaBaseDados(programa.string() + "/");
    TdmDataModule(programa.string() + "/").Cria();

    std::vector<double> descompacta, unzip, atualiza;
    for (int vez = 0; vez < vezes; ++vez) {
        const fs::path destino = raiz / "Imagens";
        // Each timing starts from an empty pictures folder, so that no method finds files already
        // there from the previous one.
        Recria(destino);
        descompacta.push_back(Segundos([&] {
            for (const auto& nome : nomes) {
                std::string mensagem;
                if (!DescompactaZip((downloads / nome).string(), destino.string(), &mensagem)) {
                    std::fputs((mensagem + "\n").c_str(), stderr);
                    std::exit(1);
                }
            }
        }));
        Recria(destino);
        unzip.push_back(Segundos([&] {
            for (const auto& nome : nomes)
                if (!Unzip((downloads / nome).string(), destino.string()))
                    std::exit(1);
        }));

        // The refresh gets its own empty pictures folder, named in sessao.PastaImagens.
        Recria(programa / "Imagens");
        ParametrosAtualizaImagens p;
        // Both connection addresses and ports point at the loopback server. Every field goes
        // through CriptografaTexto before it is passed to the refresh.
        p.dados.hostA = p.dados.hostB = CriptografaTexto("127.0.0.1");
        p.dados.portaA = p.dados.portaB = CriptografaTexto(std::to_string(porta));
        p.dados.usuario = CriptografaTexto("sisrep");
        p.dados.senha = CriptografaTexto("sisrep");
        p.sessao.CodigoVendedor = 123;
        p.sessao.PastaImagens = (programa / "Imagens").string() + "/";
        p.enderecoImagens = fmt::format("http://127.0.0.1:{}/downloads/", porta);
        p.todos = true;
        Conexao local((programa / "DADOS.FRM").string());
        ConexaoRest rest;
        Progresso nenhum;
        ResultadoAtualizaImagens r;
        atualiza.push_back(Segundos([&] { r = AtualizaImagens(local, rest, p, nenhum); }));
        // A refresh that reports a message, or installs fewer packages than were generated, ends
        // the program rather than letting its time into the table.
        if (!r.mensagem.empty() || r.pacotesInstalados != pacotes) {
            std::fputs(
                fmt::format("atualização falhou: {} ({} instalados)\n", r.mensagem, r.pacotesInstalados)
                    .c_str(),
                stderr);
            std::exit(1);
        }
    }
    // Stops the server, then joins the thread that was blocked in Escuta.
    http.Para();
    escuta.join();

    // The unzip median is the baseline. Every ratio in the x unzip column divides by it, so that
    // column reads 1.00 for unzip itself.
    const double base = Mediana(unzip);
    std::printf("%-52s %9s %9s\n", "", "segundos", "x unzip");
    std::printf("%-52s %9.2f %9.2f\n", "DescompactaZip, pacote a pacote", Mediana(descompacta),
                Mediana(descompacta) / base);
    std::printf("%-52s %9.2f %9.2f\n", "unzip -o -q, um processo por pacote", base, 1.0);
    std::printf("%-52s %9.2f %9.2f\n", "AtualizaImagens (todos): download, unpack, registro",
                Mediana(atualiza), Mediana(atualiza) / base);
    // Removes every package, folder and database made by the run.
    fs::remove_all(raiz);
    return 0;
}
