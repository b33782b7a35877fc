// bench_sincronizacao: the synchronisation run against a separate sisrep-servidor process over
// loopback, on a large demo store. A timing program: prints a table, asserts nothing.
//
//   bench_sincronizacao SERVIDOR_BIN BANCO_SERVIDOR [VEZES]
//
// BANCO_SERVIDOR is a store made once with
//   sisrep-servidor --banco ARQUIVO --gerar-demo --produtos 100000 --clientes 20000
#include "common/Progresso.h"
#include "common/TCriptografa.h"
#include "common/Utf8.h"
#include "database/Conexao.h"
#include "database/EsquemaBase.h"
#include "database/TdmDataModule.h"
#include "server/ConexaoRest.h"
#include "server/GravaTabelaRecebida.h"
#include "server/TFDJSONDataSets.h"
#include "server/TSMClient.h"
#include "sync/AtualizaTabelasSistema.h"
#include "sync/ImportaProdutos.h"
#include "sync/PassosSincronizacao.h"

#include <fmt/format.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using namespace sisrep;
using Relogio = std::chrono::steady_clock;

namespace {

constexpr int kPorta = 53871;

double Segundos(const std::function<void()>& trabalho) {
    const auto inicio = Relogio::now();
    trabalho();
    return std::chrono::duration<double>(Relogio::now() - inicio).count();
}

double Mediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

long PicoMemoriaKb() {
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    return uso.ru_maxrss;
}

// Bytes of the values of a decoded table: text bytes, 8 per number, 1 per null marker.
std::size_t TamanhoDecodificado(const Tabela& t) {
    std::size_t bytes = 0;
    for (std::size_t l = 0; l < t.Linhas(); ++l)
        for (std::size_t c = 0; c < t.Campos(); ++c)
            bytes += 1 + (TipoGuardadoComoTexto(t.Campo(c).tipo) ? t.TextoVista(l, c).size() : 8);
    return bytes;
}

DadosConexao Dados() {
    DadosConexao d;
    d.hostA = d.hostB = CriptografaTexto("127.0.0.1");
    d.portaA = d.portaB = CriptografaTexto(std::to_string(kPorta));
    d.usuario = CriptografaTexto(std::string(kUsuarioPadraoServidor));
    d.senha = CriptografaTexto(std::string(kSenhaPadraoServidor));
    return d;
}

TSessaoSistema Sessao() {
    TSessaoSistema s;
    s.Login = "DEMO";
    s.Senha = "12345";
    s.CodigoVendedor = 123;
    s.Computador = "BENCH";
    return s;
}

class ProgressoMudo : public Progresso {};

// Keeps the moment of every log line, to tell how long each step took.
class ProgressoCronometrado : public Progresso {
public:
    void Log(const std::string& linha) override { m_linhas.emplace_back(Relogio::now(), linha); }
    // The start lines of the steps ("Atualizando ...", "Recebendo ...", "Enviando ...") and the time
    // until the next start line (or the end).
    void Imprime(Relogio::time_point fim) const {
        std::vector<std::pair<Relogio::time_point, std::string>> inicios;
        for (const auto& [momento, linha] : m_linhas)
            if (linha.starts_with("Atualizando") || linha.starts_with("Recebendo") ||
                linha.starts_with("Enviando"))
                inicios.emplace_back(momento, linha);
        std::printf("| step (start line) | s |\n|---|---:|\n");
        for (std::size_t i = 0; i < inicios.size(); ++i) {
            const auto ate = i + 1 < inicios.size() ? inicios[i + 1].first : fim;
            std::printf("| %s | %.2f |\n", inicios[i].second.c_str(),
                        std::chrono::duration<double>(ate - inicios[i].first).count());
        }
    }

private:
    std::vector<std::pair<Relogio::time_point, std::string>> m_linhas;
};

// The product step alone, as the run calls it, with "Atualização Geral".
double PassoProdutos(Conexao& local, bool literal) {
    ConexaoRest rest;
    auto dados = Dados();
    auto sessao = Sessao();
    ProgressoMudo progresso;
    ContextoSincronizacao c{local, rest, dados, sessao, progresso, true, false, {}, literal};
    const double s = Segundos([&] { AtualizaProdutoJSON(c); });
    if (c.FalhaAtualizacao)
        throw std::runtime_error("o passo de produtos falhou");
    return s;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fputs("Uso: bench_sincronizacao SERVIDOR_BIN BANCO_SERVIDOR [VEZES]\n", stderr);
        return 2;
    }
    const int vezes = argc > 3 ? std::atoi(argv[3]) : 3;
    const pid_t servidor = fork();
    if (servidor == 0) {
        execl(argv[1], argv[1], "--banco", argv[2], "--porta", std::to_string(kPorta).c_str(), nullptr);
        _exit(127);
    }
    for (int i = 0; i < 200; ++i) {
        try {
            ConexaoRest teste;
            teste.DefineServidor("127.0.0.1", kPorta);
            teste.DefineCredenciais(std::string(kUsuarioPadraoServidor), std::string(kSenhaPadraoServidor));
            teste.DefineTempos(1000, 5000);
            teste.TestaConexao();
            break;
        } catch (const std::exception&) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
    int codigo = 0;
    try {
        const std::string pasta = (std::filesystem::temp_directory_path() / "bench_sincronizacao/").string();
        std::filesystem::remove_all(pasta);
        std::filesystem::create_directories(pasta);
        InstalaBaseDados(pasta);
        {
            TdmDataModule modulo(pasta); // migrations and the catalogue's search indexes, as at start-up
            if (modulo.Cria().situacao != SituacaoModulo::Pronto)
                throw std::runtime_error("a base não ficou pronta");
        }
        Conexao local(pasta + "DADOS.FRM");
        local.Executa("DELETE FROM TB_USUARIO");
        local.Executa(
            fmt::format("INSERT INTO TB_USUARIO (CODIGO, NOME, LOGIN, SENHA, ATUALIZACAO, ACESSOS) VALUES "
                        "(123, 'DEMO', 'DEMO', '{}', '', 0)",
                        CriptografaTexto("12345")));

        // (b) The whole first run, and the client's peak memory.
        ParametrosSincronizacao parametros;
        parametros.pastaSistema = pasta;
        parametros.dadosConexao = Dados();
        parametros.sessao = Sessao();
        parametros.obtemIpExterno = false;
        ProgressoMudo mudo;
        ProgressoCronometrado cronometro;
        const long memoriaAntes = PicoMemoriaKb();
        ResultadoSincronizacao resultado;
        const double execucao = Segundos([&] { resultado = AtualizaTabelasSistema(parametros, cronometro); });
        const auto fimExecucao = Relogio::now();
        const long memoriaPico = PicoMemoriaKb();
        if (!resultado.sucesso)
            throw std::runtime_error("a execução completa falhou");
        const double incremental = Segundos([&] { resultado = AtualizaTabelasSistema(parametros, mudo); });

        // The largest replies, decoded.
        ConexaoRest rest;
        rest.DefineServidor("127.0.0.1", kPorta);
        rest.DefineCredenciais(std::string(kUsuarioPadraoServidor), std::string(kSenhaPadraoServidor));
        TSMClient cliente(rest);
        std::string inicio;
        std::vector<double> transferencias;
        TSMClient::Lista lista;
        for (int i = 0; i < vezes; ++i)
            transferencias.push_back(Segundos([&] {
                lista = cliente.AtualizaProdutoJSON("INICIAL", 123, "VENDEDOR", 0, 0, 0, 0, inicio);
            }));
        const Tabela& produtos = ListaRecebida(lista, 1).TabelaNaPosicao(0);
        const auto historico = cliente.AtualizaHistoricoPedidosJSON(123, "V");
        const auto ultimas = cliente.AtualizaUltimasVendasJSON(123, "VENDEDOR");
        const std::size_t bytesProdutos = TamanhoDecodificado(produtos);
        const std::size_t bytesHistorico =
            TamanhoDecodificado(ListaRecebida(historico, 1).TabelaNaPosicao(0));
        const std::size_t bytesUltimas = TamanhoDecodificado(ListaRecebida(ultimas, 1).TabelaNaPosicao(0));

        // (a) The product step end to end, fast and literal, on a database holding the catalogue.
        std::vector<double> rapido, literal;
        for (int i = 0; i < vezes; ++i) {
            rapido.push_back(PassoProdutos(local, false));
            literal.push_back(PassoProdutos(local, true));
        }

        // The step's writes alone, on the reply already decoded, over the catalogue already there.
        std::vector<double> escritaRapida, escritaLiteral;
        for (int i = 0; i < vezes; ++i)
            for (bool modo : {false, true}) {
                const double s = Segundos([&] {
                    Transacao transacao(local);
                    if (modo)
                        local.Executa(
                            "UPDATE TB_PRODUTO SET TEM_ESTOQUE_FILIAL = 'N', TEM_ESTOQUE_PADRAO = 'N';");
                    GravaCargaCompletaProdutos(local, produtos, modo, nullptr);
                    transacao.Confirma();
                });
                (modo ? escritaLiteral : escritaRapida).push_back(s);
            }

        // The raw insert of the same converted rows into the emptied table with its two indexes.
        const auto mapeamento = MapeamentoProdutos();
        std::vector<std::vector<ValorCampo>> linhas;
        const auto larguras = LarguraColunas(local, "TB_PRODUTO");
        for (std::size_t l = 0; l < produtos.Linhas(); ++l) {
            std::vector<ValorCampo> valores;
            for (const auto& campo : mapeamento) {
                ValorCampo v = campo.converte
                                   ? campo.converte(produtos, l)
                                   : (produtos.ProcuraCampo(campo.servidor)
                                          ? produtos.Valor(l, *produtos.ProcuraCampo(campo.servidor))
                                          : ValorCampo());
                if (auto* texto = std::get_if<std::string>(&v))
                    for (const auto& [nome, largura] : larguras)
                        if (nome == campo.local && largura > 0)
                            *texto = CortaCaracteres(*texto, largura);
                valores.push_back(std::move(v));
            }
            linhas.push_back(std::move(valores));
        }
        std::string nomes, marcas;
        for (const auto& campo : mapeamento) {
            nomes += (nomes.empty() ? "" : ", ") + campo.local;
            marcas += marcas.empty() ? "?" : ", ?";
        }
        std::vector<double> bruto;
        for (int i = 0; i < vezes; ++i) {
            local.Executa("DELETE FROM TB_PRODUTO");
            bruto.push_back(Segundos([&] {
                Transacao transacao(local);
                auto insere =
                    local.Prepara(fmt::format("INSERT INTO TB_PRODUTO ({}) VALUES ({})", nomes, marcas));
                for (const auto& valores : linhas) {
                    for (std::size_t c = 0; c < valores.size(); ++c) {
                        const int indice = static_cast<int>(c) + 1;
                        if (const auto* t = std::get_if<std::string>(&valores[c]))
                            sqlite3_bind_text(insere.Handle(), indice, t->data(), static_cast<int>(t->size()),
                                              SQLITE_STATIC);
                        else if (const auto* n = std::get_if<std::int64_t>(&valores[c]))
                            sqlite3_bind_int64(insere.Handle(), indice, *n);
                        else if (const auto* r = std::get_if<double>(&valores[c]))
                            sqlite3_bind_double(insere.Handle(), indice, *r);
                        else
                            sqlite3_bind_null(insere.Handle(), indice);
                    }
                    sqlite3_step(insere.Handle());
                    sqlite3_reset(insere.Handle());
                }
                transacao.Confirma();
            }));
        }

        const double base = Mediana(bruto);
        std::printf("| measure | value |\n|---|---:|\n");
        std::printf("| products in the reply | %zu |\n", produtos.Linhas());
        std::printf("| whole first run (empty stamp), s | %.2f |\n", execucao);
        std::printf("| whole second run (incremental, nothing changed), s | %.2f |\n", incremental);
        std::printf("| client peak RSS before the run, MiB | %.1f |\n", memoriaAntes / 1024.0);
        std::printf("| client peak RSS after the run, MiB | %.1f |\n", memoriaPico / 1024.0);
        std::printf("| decoded products table, MiB | %.1f |\n",
                    static_cast<double>(bytesProdutos) / 1048576.0);
        std::printf("| decoded order history table, MiB | %.1f |\n",
                    static_cast<double>(bytesHistorico) / 1048576.0);
        std::printf("| decoded last-purchases table, MiB | %.1f |\n",
                    static_cast<double>(bytesUltimas) / 1048576.0);
        std::printf("| product reply alone (HTTP, Base64, inflate, decode), median s | %.2f |\n",
                    Mediana(transferencias));
        std::printf("| product step, fast path, median s | %.2f |\n", Mediana(rapido));
        std::printf("| product step, literal statements, median s | %.2f |\n", Mediana(literal));
        std::printf("| raw insert of the same rows, median s | %.2f |\n", base);
        std::printf("| product step without the reply (fast path minus reply alone), s | %.2f |\n",
                    Mediana(rapido) - Mediana(transferencias));
        std::printf("| product step without the reply (literal minus reply alone), s | %.2f |\n",
                    Mediana(literal) - Mediana(transferencias));
        std::printf("| the step's writes alone (decoded reply in memory), fast path, median s | %.2f |\n",
                    Mediana(escritaRapida));
        std::printf("| the step's writes alone, literal statements, median s | %.2f |\n",
                    Mediana(escritaLiteral));
        std::printf("| writes alone, fast path / raw insert | %.2f |\n", Mediana(escritaRapida) / base);
        std::printf("| writes alone, literal / raw insert | %.2f |\n", Mediana(escritaLiteral) / base);
        std::printf("| fast path / raw insert | %.2f |\n", Mediana(rapido) / base);
        std::printf("| literal / raw insert | %.2f |\n\nFirst run, step by step:\n\n",
                    Mediana(literal) / base);
        cronometro.Imprime(fimExecucao);
    } catch (const std::exception& erro) {
        std::fprintf(stderr, "Erro: %s\n", erro.what());
        codigo = 1;
    }
    kill(servidor, SIGTERM);
    waitpid(servidor, nullptr, 0);
    return codigo;
}
