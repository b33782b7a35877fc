#include "database/CorrigeBase.h"

#include "common/Erro.h"
#include "common/PastaSistema.h"
#include "common/Progresso.h"
#include "common/Sistema.h"
#include "database/Conexao.h"

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace sisrep {
namespace {

constexpr int kEtapas = 5;
// What the shell writes as the last line of a dump that met unreadable pages; loaded as it
// stands it would throw away every row that was read.
constexpr std::string_view kFimDumpComErros = "ROLLBACK; -- due to errors";
// The Debian shell has no `.dbinfo` (it lacks the page-reading table), so the report line that
// command would print is produced with a query of our own.
constexpr const char* kConsultaVersao = "SELECT 'user version: ' || user_version FROM pragma_user_version;";
constexpr const char* kSufixosAuxiliares[] = {"-journal", "-wal", "-shm"};

/// A failure whose text follows "Falha na manutenção: ".
class FalhaManutencao : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::string Apara(std::string_view texto) {
    const auto inicio = texto.find_first_not_of(" \t\r\n");
    if (inicio == std::string_view::npos)
        return {};
    return std::string(texto.substr(inicio, texto.find_last_not_of(" \t\r\n") - inicio + 1));
}

std::string Segundos(std::chrono::milliseconds limite) {
    const auto segundos = (limite.count() + 999) / 1000;
    return std::to_string(segundos) + (segundos == 1 ? " segundo" : " segundos");
}

std::string PrimeiraLinha(const std::string& texto) {
    const std::string aparado = Apara(texto);
    return aparado.substr(0, aparado.find('\n'));
}

std::string ProgramaShell(const OpcoesCorrigeBase& opcoes) {
    if (!opcoes.shell.empty())
        return opcoes.shell;
    if (const char* definido = std::getenv("SISREP_SQLITE3"); definido && *definido)
        return definido;
    return "sqlite3";
}

void Informa(Progresso* progresso, const std::string& linha, int etapa) {
    if (!progresso)
        return;
    progresso->Log(linha);
    progresso->Gauge(etapa, kEtapas);
}

void RepassaErrosShell(Progresso* progresso, const std::string& erros) {
    if (!progresso)
        return;
    std::size_t inicio = 0;
    // The shell repeats itself on a badly damaged file; a few lines tell support enough.
    for (int linhas = 0; inicio < erros.size() && linhas < 20; ++linhas) {
        const auto fim = std::min(erros.find('\n', inicio), erros.size());
        if (fim > inicio)
            progresso->Log("sqlite3: " + erros.substr(inicio, fim - inicio));
        inicio = fim + 1;
    }
}

/// Checks a finished shell run; a time-out or an abnormal end is a failure of its phase
/// ("verificação" or "reconstrução").
void VerificaExecucao(const ResultadoPrograma& resultado, std::string_view fase,
                      std::chrono::milliseconds limite) {
    if (!resultado.iniciado)
        throw FalhaManutencao(resultado.Erro);
    if (resultado.tempoEsgotado)
        throw FalhaManutencao("A " + std::string(fase) + " da base de dados não terminou em " +
                              Segundos(limite) + ".");
    if (!resultado.codigoSaida)
        throw FalhaManutencao("O programa sqlite3 terminou de forma anormal durante a " + std::string(fase) +
                              " da base de dados.");
}

/// Makes the dump end in COMMIT: the rows that were read stay even when some pages were not.
bool FechaDump(const fs::path& dump) {
    const auto tamanho = fs::file_size(dump);
    std::ifstream leitura(dump, std::ios::binary);
    const std::uintmax_t trecho = std::min<std::uintmax_t>(tamanho, 4096);
    std::string fim(static_cast<std::size_t>(trecho), '\0');
    leitura.seekg(static_cast<std::streamoff>(tamanho - trecho));
    leitura.read(fim.data(), static_cast<std::streamsize>(trecho));
    leitura.close();

    std::string semQuebra = fim;
    while (!semQuebra.empty() && (semQuebra.back() == '\n' || semQuebra.back() == '\r'))
        semQuebra.pop_back();
    const auto inicioUltima = semQuebra.rfind('\n');
    const std::string ultima = semQuebra.substr(inicioUltima == std::string::npos ? 0 : inicioUltima + 1);
    if (ultima == "COMMIT;")
        return false;
    std::string fecho = "COMMIT;\n";
    if (ultima == kFimDumpComErros)
        fs::resize_file(dump, tamanho - trecho + (inicioUltima == std::string::npos ? 0 : inicioUltima + 1));
    else if (!fim.empty() && fim.back() != '\n')
        fecho.insert(0, "\n");
    std::ofstream escrita(dump, std::ios::binary | std::ios::app);
    escrita << fecho;
    if (!escrita)
        throw FalhaManutencao("Não foi possível gravar o arquivo " + dump.string() + ".");
    return true;
}

void RemoveSeExiste(const fs::path& caminho) {
    std::error_code erro;
    fs::remove(caminho, erro);
}

/// Moves the damaged file, with any journal of its own, to the backup names. Stale journals of
/// an older backup go first: left beside the new backup they would be replayed into it.
void GuardaBaseDanificada(const fs::path& base, const fs::path& copia) {
    for (const char* sufixo : kSufixosAuxiliares)
        fs::remove(copia.string() + sufixo);
    fs::rename(base, copia);
    for (const char* sufixo : kSufixosAuxiliares) {
        const fs::path auxiliar = base.string() + sufixo;
        if (fs::exists(auxiliar))
            fs::rename(auxiliar, copia.string() + sufixo);
    }
}

} // namespace

std::optional<std::string> VersaoDoRelatorio(std::string_view relatorio) {
    std::size_t inicio = 0;
    while (inicio < relatorio.size()) {
        const auto fim = std::min(relatorio.find('\n', inicio), relatorio.size());
        const std::string_view linha = relatorio.substr(inicio, fim - inicio);
        if (linha.substr(0, 12) == "user version")
            return Apara(linha.size() > 13 ? linha.substr(13, 50) : std::string_view());
        inicio = fim + 1;
    }
    return std::nullopt;
}

TResultado CorrigeBase(const std::string& pastaInformada, Progresso* progresso,
                       const OpcoesCorrigeBase& opcoes) {
    TResultado resultado;
    const std::string shell = ProgramaShell(opcoes);
    std::error_code erroPasta;
    const fs::path pasta = fs::absolute(fs::path(NormalizaPasta(pastaInformada)), erroPasta);
    const fs::path base = pasta / "DADOS.FRM";
    const fs::path copia = pasta / "DADOS.FRM.BAK";
    const fs::path dump = pasta / "REPAIR.DAT";
    bool baseMovida = false;

    try {
        // The shell would create an empty file in place of a missing one and "repair" that.
        if (!fs::exists(base))
            throw FalhaManutencao("Não foi possível localizar a base de dados " + base.string() + ".");

        Informa(progresso, "Verificando a versão da base de dados...", 0);
        const auto relatorio =
            ExecutaPrograma({shell, "-batch", "-init", "/dev/null", base.string(), kConsultaVersao},
                            opcoes.limiteVerificacao);
        VerificaExecucao(relatorio, "verificação", opcoes.limiteVerificacao);
        const auto textoVersao = VersaoDoRelatorio(relatorio.Saida);
        int versao = 0;
        const bool versaoLida =
            textoVersao && !textoVersao->empty() &&
            std::from_chars(textoVersao->data(), textoVersao->data() + textoVersao->size(), versao).ptr ==
                textoVersao->data() + textoVersao->size();
        if (!versaoLida) {
            RepassaErrosShell(progresso, relatorio.Erros);
            resultado.Mensagem = std::string(kFalhaVersaoBase);
            return resultado;
        }
        Informa(progresso, "Versão da base de dados: " + std::to_string(versao) + ".", 1);

        Informa(progresso, "Guardando a base danificada em DADOS.FRM.BAK...", 1);
        GuardaBaseDanificada(base, copia);
        baseMovida = true;

        const auto prazo = std::chrono::steady_clock::now() + opcoes.limiteReconstrucao;
        const auto restante = [&] {
            return std::max(std::chrono::milliseconds(1),
                            std::chrono::duration_cast<std::chrono::milliseconds>(
                                prazo - std::chrono::steady_clock::now()));
        };
        struct RemoveDump {
            const fs::path& caminho;
            ~RemoveDump() { RemoveSeExiste(caminho); }
        } removeDump{dump};

        Informa(progresso, "Lendo os dados da base danificada...", 2);
        const auto leitura = ExecutaPrograma({shell, "-batch", "-init", "/dev/null", copia.string(), ".dump"},
                                             restante(), {}, dump.string());
        VerificaExecucao(leitura, "reconstrução", opcoes.limiteReconstrucao);
        if (!fs::exists(dump) || fs::file_size(dump) == 0) {
            RepassaErrosShell(progresso, leitura.Erros);
            throw FalhaManutencao("O programa sqlite3 não conseguiu ler a base danificada: " +
                                  PrimeiraLinha(leitura.Erros));
        }
        if (FechaDump(dump))
            Informa(progresso,
                    "Partes da base danificada não puderam ser lidas; os dados legíveis serão recuperados.",
                    2);

        Informa(progresso, "Reconstruindo a base de dados...", 3);
        const auto carga =
            ExecutaPrograma({shell, "-batch", "-init", dump.string(), base.string(), ".quit"}, restante());
        VerificaExecucao(carga, "reconstrução", opcoes.limiteReconstrucao);
        RepassaErrosShell(progresso, carga.Erros);
        RemoveSeExiste(dump);

        Informa(progresso, "Gravando a versão " + std::to_string(versao) + " na base reconstruída...", 4);
        {
            Conexao conexao(base.string());
            conexao.Executa("PRAGMA user_version = " + std::to_string(versao));
        }
        Informa(progresso, "Manutenção do banco de dados concluída.", kEtapas);
        resultado.Resultado = true;
        return resultado;
    } catch (const FalhaManutencao& erro) {
        resultado.Mensagem = std::string(kPrefixoFalhaManutencao) + erro.what();
    } catch (const fs::filesystem_error& erro) {
        resultado.Mensagem = std::string(kPrefixoFalhaManutencao) + "Não foi possível mover ou ler " +
                             erro.path1().string() + " (" + erro.code().message() + ").";
    } catch (const std::exception& erro) {
        resultado.Mensagem = std::string(kPrefixoFalhaManutencao) + erro.what();
    }
    // A half-loaded or unversioned rebuild would pass for a good file at the next start and run
    // the migrations over it; DADOS.FRM.BAK keeps the damaged data for support.
    if (baseMovida) {
        RemoveSeExiste(base);
        for (const char* sufixo : kSufixosAuxiliares)
            RemoveSeExiste(base.string() + sufixo);
    }
    return resultado;
}

std::string MensagemFinalCorrigeBase(const TResultado& resultado) {
    if (resultado.Resultado)
        return std::string(kSucessoManutencao);
    return std::string(kPrefixoFalhaManutencaoBanco) + resultado.Mensagem;
}

} // namespace sisrep
