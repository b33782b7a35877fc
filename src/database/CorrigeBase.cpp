#include "database/CorrigeBase.h"

#include "common/Erro.h"
#include "common/FalhaDisco.h"
#include "common/PastaSistema.h"
#include "common/Progresso.h"
#include "common/Sistema.h"
#include "database/Conexao.h"

#include <fcntl.h>
#include <unistd.h>

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <vector>

namespace fs = std::filesystem;

namespace sisrep {
namespace {

constexpr int kEtapas = 7;
// What the shell writes as the last line of a dump that met unreadable pages; loaded as it
// stands it would throw away every row that was read.
constexpr std::string_view kFimDumpComErros = "ROLLBACK; -- due to errors";
// The Debian shell has no `.dbinfo` (it lacks the page-reading table), so the report line that
// command would print is produced with a query of our own; the table names come with it.
constexpr const char* kConsultaVersao =
    "SELECT 'user version: ' || user_version FROM pragma_user_version;"
    "SELECT 'table: ' || name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite_%';";
constexpr std::string_view kPrefixoTabela = "table: ";
constexpr const char* kSufixosAuxiliares[] = {"-journal", "-wal", "-shm"};
// Room kept beyond the dump and the new file: the load's journal and the file system's own needs.
constexpr std::uintmax_t kMargemBytes = 4 * 1024 * 1024;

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

/// Megabytes for the messages, rounded up for what is needed and down for what there is.
std::string Megabytes(std::uintmax_t bytes, bool paraCima) {
    constexpr std::uintmax_t kMega = 1024 * 1024;
    return std::to_string(paraCima ? (bytes + kMega - 1) / kMega : bytes / kMega) + " MB";
}

std::string ProgramaShell(const OpcoesCorrigeBase& opcoes) {
    if (!opcoes.shell.empty())
        return opcoes.shell;
    if (const char* definido = std::getenv("SISREP_SQLITE3"); definido && *definido)
        return definido;
    return "sqlite3";
}

std::uintmax_t EspacoLivre(const OpcoesCorrigeBase& opcoes, const fs::path& pasta) {
    if (opcoes.espacoLivre)
        return opcoes.espacoLivre(pasta.string());
    std::error_code erro;
    const auto espaco = fs::space(pasta, erro);
    // A folder whose room cannot be read is not refused for it: the writes say what they meet.
    return erro ? UINTMAX_MAX : espaco.available;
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

/// The failure of a write of our own in the program folder.
[[noreturn]] void FalhaGravacao(const fs::path& arquivo, int erro) {
    if (const auto disco = ClassificaErroSistema(erro))
        throw FalhaManutencao(MensagemFalhaDisco(*disco, PastaDoArquivo(arquivo.string())));
    throw FalhaManutencao("Não foi possível gravar o arquivo " + arquivo.string() + " (" +
                          std::strerror(erro) + ").");
}

/// Makes the dump end in COMMIT: the rows that were read stay even when some pages were not. A dump
/// that ends neither way was cut short (the disk filled, the shell was stopped): nothing to load.
/// True when the dump had met unreadable pages.
bool FechaDump(const fs::path& dump, const fs::path& pasta, const OpcoesCorrigeBase& opcoes) {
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
    if (ultima != kFimDumpComErros) {
        if (EspacoLivre(opcoes, pasta) < kMargemBytes)
            throw FalhaManutencao(MensagemFalhaDisco(FalhaDisco::Espaco, NormalizaPasta(pasta.string())));
        throw FalhaManutencao("A cópia dos dados da base danificada (" + dump.filename().string() +
                              ") ficou incompleta.");
    }
    const auto semUltima = tamanho - trecho + (inicioUltima == std::string::npos ? 0 : inicioUltima + 1);
    const int fd = ::open(dump.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        FalhaGravacao(dump, errno);
    constexpr std::string_view kFecho = "COMMIT;\n";
    const bool gravado = ::ftruncate(fd, static_cast<off_t>(semUltima)) == 0 &&
                         ::pwrite(fd, kFecho.data(), kFecho.size(), static_cast<off_t>(semUltima)) ==
                             static_cast<ssize_t>(kFecho.size());
    const int erro = errno;
    ::close(fd);
    if (!gravado)
        FalhaGravacao(dump, erro);
    return true;
}

void RemoveSeExiste(const fs::path& caminho) {
    std::error_code erro;
    fs::remove(caminho, erro);
}

void RemoveComAuxiliares(const fs::path& caminho) {
    RemoveSeExiste(caminho);
    for (const char* sufixo : kSufixosAuxiliares)
        RemoveSeExiste(caminho.string() + sufixo);
}

/// Moves the journals of a database file to another name's.
void MoveAuxiliares(const fs::path& de, const fs::path& para) {
    for (const char* sufixo : kSufixosAuxiliares) {
        const fs::path auxiliar = de.string() + sufixo;
        if (fs::exists(auxiliar))
            fs::rename(auxiliar, para.string() + sufixo);
    }
}

/// Renames a database file with whatever journal of its own lies beside it.
void MoveComAuxiliares(const fs::path& de, const fs::path& para) {
    fs::rename(de, para);
    MoveAuxiliares(de, para);
}

/// DADOS.FRM.BAK, then DADOS.FRM.BAK.1, DADOS.FRM.BAK.2, … from the newest to the oldest.
fs::path Copia(const fs::path& base, int indice) {
    return indice == 0 ? fs::path(base.string() + ".BAK")
                       : fs::path(base.string() + ".BAK." + std::to_string(indice));
}

/// The first free place for a kept file; refuses when every place is taken.
int VagaParaCopia(const fs::path& base, int copias) {
    const int limite = std::max(copias, 1);
    for (int indice = 0; indice < limite; ++indice)
        if (!fs::exists(Copia(base, indice)))
            return indice;
    throw FalhaManutencao(
        fmt::format("Já existem {} cópias de bases danificadas na pasta {} ({} a {}). Guarde-as "
                    "em outro lugar e tente novamente.",
                    limite, NormalizaPasta(base.parent_path().string()), Copia(base, 0).filename().string(),
                    Copia(base, limite - 1).filename().string()));
}

/// Keeps the damaged file as DADOS.FRM.BAK (the earlier ones one place further, none dropped) and
/// puts the checked new file in its place. Where the file system has hard links the damaged file
/// gets its second name first and the new one then replaces DADOS.FRM in one rename, so that
/// DADOS.FRM is never missing, even after a crash.
void TrocaBases(const fs::path& base, const fs::path& novo, int vaga) {
    // A journal left without its file in the free place would be replayed into the file moved there.
    for (const char* sufixo : kSufixosAuxiliares)
        RemoveSeExiste(Copia(base, vaga).string() + sufixo);
    for (int indice = vaga; indice > 0; --indice)
        MoveComAuxiliares(Copia(base, indice - 1), Copia(base, indice));
    const fs::path copia = Copia(base, 0);
    std::error_code semLink;
    fs::create_hard_link(base, copia, semLink);
    if (semLink) {
        MoveComAuxiliares(base, copia);
        try {
            fs::rename(novo, base);
        } catch (const fs::filesystem_error&) {
            MoveComAuxiliares(copia, base);
            throw;
        }
        return;
    }
    try {
        MoveAuxiliares(base, copia);
        fs::rename(novo, base);
    } catch (const fs::filesystem_error&) {
        MoveAuxiliares(copia, base);
        RemoveSeExiste(copia);
        throw;
    }
}

void SincronizaPasta(const fs::path& pasta) {
    const int fd = ::open(pasta.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

std::string Identificador(std::string_view nome) {
    std::string texto = "\"";
    for (const char c : nome) {
        texto += c;
        if (c == '"')
            texto += '"';
    }
    return texto + "\"";
}

/// The table names of the shell's report, after the version line.
std::set<std::string> TabelasDoRelatorio(std::string_view relatorio) {
    std::set<std::string> tabelas;
    std::size_t inicio = 0;
    while (inicio < relatorio.size()) {
        const auto fim = std::min(relatorio.find('\n', inicio), relatorio.size());
        std::string_view linha = relatorio.substr(inicio, fim - inicio);
        if (!linha.empty() && linha.back() == '\r')
            linha.remove_suffix(1);
        if (linha.starts_with(kPrefixoTabela))
            tabelas.emplace(linha.substr(kPrefixoTabela.size()));
        inicio = fim + 1;
    }
    return tabelas;
}

/// The shell's load of the dump into the new file: any complaint fails it.
void VerificaCarga(const ResultadoPrograma& carga, const fs::path& pasta, std::chrono::milliseconds limite) {
    VerificaExecucao(carga, "reconstrução", limite);
    if (*carga.codigoSaida == 0 && Apara(carga.Erros).empty())
        return;
    const std::string pastaTexto = NormalizaPasta(pasta.string());
    if (carga.Erros.find("database or disk is full") != std::string::npos)
        throw FalhaManutencao(MensagemFalhaDisco(FalhaDisco::Espaco, pastaTexto));
    if (carga.Erros.find("disk I/O error") != std::string::npos)
        throw FalhaManutencao(MensagemFalhaDisco(FalhaDisco::EntradaSaida, pastaTexto));
    const std::string linha = PrimeiraLinha(carga.Erros);
    throw FalhaManutencao("O programa sqlite3 não conseguiu gravar a base reconstruída" +
                          (linha.empty() ? std::string(".") : ": " + linha));
}

/// The new file holds what the dump read, under the damaged file's version, and is sound.
void ConfereReconstrucao(const fs::path& novo, int versao, const std::set<std::string>& tabelas,
                         const std::map<std::string, std::uint64_t>& linhas) {
    Conexao conexao(novo.string());
    {
        Comando integridade = conexao.Prepara("PRAGMA integrity_check");
        const std::string resposta = integridade.Proxima() ? integridade.TextoColuna(0) : std::string();
        if (resposta != "ok")
            throw FalhaManutencao("A base reconstruída não passou na verificação de integridade (" +
                                  resposta + ").");
    }
    if (const int gravada = conexao.VersaoEsquema(); gravada != versao)
        throw FalhaManutencao(
            fmt::format("A base reconstruída ficou com a versão {} em vez da versão {}.", gravada, versao));
    std::set<std::string> esperadas = tabelas;
    for (const auto& [tabela, quantidade] : linhas)
        esperadas.insert(tabela);
    std::string faltantes;
    Comando existe = conexao.Prepara("SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = ?");
    for (const auto& tabela : esperadas) {
        existe.Texto(1, tabela);
        if (!existe.Proxima())
            faltantes += (faltantes.empty() ? "" : ", ") + tabela;
        existe.Reinicia();
    }
    if (!faltantes.empty())
        throw FalhaManutencao("Faltam tabelas na base reconstruída: " + faltantes + ".");
    for (const auto& [tabela, quantidade] : linhas) {
        const auto contadas = static_cast<std::uint64_t>(
            conexao.ConsultaInteiro("SELECT COUNT(*) FROM " + Identificador(tabela)));
        if (contadas != quantidade)
            throw FalhaManutencao(fmt::format(
                "A tabela {} ficou com {} registros na base reconstruída, mas a cópia dos dados tem {}.",
                tabela, contadas, quantidade));
    }
}

/// The table an INSERT statement of the dump writes to, or nothing for another statement. Rows the
/// shell writes into the schema itself (virtual tables) are not rows of a table.
std::optional<std::string> TabelaDoInsert(std::string_view linha) {
    constexpr std::string_view kInsert = "INSERT INTO ";
    if (!linha.starts_with(kInsert))
        return std::nullopt;
    linha.remove_prefix(kInsert.size());
    std::string nome;
    if (!linha.empty() && linha.front() == '"') {
        for (std::size_t i = 1; i < linha.size(); ++i) {
            if (linha[i] == '"') {
                if (i + 1 < linha.size() && linha[i + 1] == '"') {
                    nome += '"';
                    ++i;
                    continue;
                }
                break;
            }
            nome += linha[i];
        }
    } else {
        nome = std::string(linha.substr(0, linha.find_first_of(" (")));
    }
    if (nome.empty() || nome == "sqlite_schema" || nome == "sqlite_master")
        return std::nullopt;
    return nome;
}

} // namespace

std::map<std::string, std::uint64_t> ContaLinhasDump(const std::string& caminho) {
    std::map<std::string, std::uint64_t> linhas;
    std::ifstream arquivo(caminho, std::ios::binary);
    std::vector<char> bloco(1 << 20);
    // Only a line that starts outside a quoted text starts a statement: a text may hold line breaks.
    constexpr std::size_t kCabeca = 512;
    std::string cabeca;
    bool inicioLinha = true;
    bool coletando = false;
    bool emTexto = false;
    const auto analisa = [&] {
        if (const auto tabela = TabelaDoInsert(cabeca))
            ++linhas[*tabela];
        coletando = false;
    };
    while (arquivo) {
        arquivo.read(bloco.data(), static_cast<std::streamsize>(bloco.size()));
        const auto lidos = static_cast<std::size_t>(arquivo.gcount());
        for (std::size_t i = 0; i < lidos; ++i) {
            const char c = bloco[i];
            if (inicioLinha) {
                cabeca.clear();
                coletando = true;
                inicioLinha = false;
            }
            if (coletando) {
                if (c == '\n' || cabeca.size() >= kCabeca)
                    analisa();
                else
                    cabeca.push_back(c);
            }
            if (c == '\'')
                emTexto = !emTexto;
            else if (c == '\n' && !emTexto)
                inicioLinha = true;
        }
    }
    if (coletando)
        analisa();
    return linhas;
}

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
    const fs::path novo = pasta / "DADOS.FRM.NOVO";
    const fs::path dump = pasta / "REPAIR.DAT";
    // Until the swap nothing of DADOS.FRM or of the kept copies is touched; the working files go on
    // every path.
    struct Limpeza {
        const fs::path& dump;
        const fs::path& novo;
        ~Limpeza() {
            RemoveSeExiste(dump);
            RemoveComAuxiliares(novo);
        }
    } limpeza{dump, novo};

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
        const std::set<std::string> tabelas = TabelasDoRelatorio(relatorio.Saida);
        Informa(progresso, "Versão da base de dados: " + std::to_string(versao) + ".", 1);

        const int vaga = VagaParaCopia(base, opcoes.copiasGuardadas);
        // The dump is about as large as the file and the new file no larger than the old one.
        const std::uintmax_t tamanho = fs::file_size(base);
        const std::uintmax_t necessario = 2 * tamanho + kMargemBytes;
        if (const auto livre = EspacoLivre(opcoes, pasta); livre < necessario)
            throw FalhaManutencao(fmt::format(
                "Espaço em disco insuficiente na pasta {} para reparar a base de dados: são necessários {} "
                "livres e há {}. Libere espaço e tente novamente.",
                NormalizaPasta(pasta.string()), Megabytes(necessario, true), Megabytes(livre, false)));

        const auto prazo = std::chrono::steady_clock::now() + opcoes.limiteReconstrucao;
        const auto restante = [&] {
            return std::max(std::chrono::milliseconds(1),
                            std::chrono::duration_cast<std::chrono::milliseconds>(
                                prazo - std::chrono::steady_clock::now()));
        };

        Informa(progresso, "Lendo os dados da base danificada...", 2);
        const auto leitura = ExecutaPrograma({shell, "-batch", "-init", "/dev/null", base.string(), ".dump"},
                                             restante(), {}, dump.string());
        VerificaExecucao(leitura, "reconstrução", opcoes.limiteReconstrucao);
        RepassaErrosShell(progresso, leitura.Erros);
        if (!fs::exists(dump) || fs::file_size(dump) == 0)
            throw FalhaManutencao("O programa sqlite3 não conseguiu ler a base danificada: " +
                                  PrimeiraLinha(leitura.Erros));
        if (FechaDump(dump, pasta, opcoes))
            Informa(progresso,
                    "Partes da base danificada não puderam ser lidas; os dados legíveis serão recuperados.",
                    2);
        const auto linhas = ContaLinhasDump(dump.string());
        std::uint64_t total = 0;
        for (const auto& [tabela, quantidade] : linhas)
            total += quantidade;
        Informa(progresso, fmt::format("{} registros lidos de {} tabelas.", total, linhas.size()), 3);

        const std::uintmax_t necessarioCopia = tamanho + kMargemBytes;
        if (const auto livre = EspacoLivre(opcoes, pasta); livre < necessarioCopia)
            throw FalhaManutencao(fmt::format("Espaço em disco insuficiente na pasta {} para reparar a base "
                                              "de dados: são necessários mais {} "
                                              "livres e há {}. Libere espaço e tente novamente.",
                                              NormalizaPasta(pasta.string()),
                                              Megabytes(necessarioCopia, true), Megabytes(livre, false)));

        Informa(progresso, "Reconstruindo a base de dados...", 4);
        RemoveComAuxiliares(novo);
        const auto carga = ExecutaPrograma({shell, "-batch", "-bail", "-init", "/dev/null", novo.string()},
                                           restante(), dump.string());
        RepassaErrosShell(progresso, carga.Erros);
        VerificaCarga(carga, pasta, opcoes.limiteReconstrucao);
        RemoveSeExiste(dump);

        Informa(progresso, "Gravando a versão " + std::to_string(versao) + " na base reconstruída...", 5);
        Conexao(novo.string()).GravaVersaoEsquema(versao);

        Informa(progresso, "Conferindo a base reconstruída...", 6);
        ConfereReconstrucao(novo, versao, tabelas, linhas);

        TrocaBases(base, novo, vaga);
        SincronizaPasta(pasta);
        Informa(progresso,
                "Manutenção do banco de dados concluída; a base danificada foi guardada em " +
                    Copia(base, 0).filename().string() + ".",
                kEtapas);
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
    return resultado;
}

std::string MensagemFinalCorrigeBase(const TResultado& resultado) {
    if (resultado.Resultado)
        return std::string(kSucessoManutencao);
    return std::string(kPrefixoFalhaManutencaoBanco) + resultado.Mensagem;
}

} // namespace sisrep
