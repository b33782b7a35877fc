/*
 * Tests CorrigeBase, which repairs a damaged DADOS.FRM through an external sqlite3 shell. A report
 * yields the schema version and a dump yields the readable rows. The dump is loaded into a new
 * file that becomes DADOS.FRM, while the damaged file is kept as a numbered copy. Helpers build a
 * realistic base, overwrite pages in its middle and read which keys the real shell still sees, so
 * the rebuilt file can be compared with them. Parameterised cases point the repair at scripts that
 * hang or spoil the load, and a size-limited disk covers lack of room. On every failure the base
 * and earlier copies must keep their bytes and no working file may remain.
 */
#include "database/CorrigeBase.h"
#include "common/Progresso.h"
#include "common/Sistema.h"
#include "database/Conexao.h"
#include "database/ErroBanco.h"
#include "support/DiscoLimitado.h"
#include "support/PastaTemporaria.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <ostream>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace sisrep {
namespace {

// Enough rows that each table spans many pages, so damaging a few middle pages loses some rows but
// keeps most.
constexpr int kLinhas = 3000;

std::string LeBytes(const fs::path& caminho) {
    std::ifstream arquivo(caminho, std::ios::binary);
    // Reads the whole file as raw bytes; if the file cannot be opened the result is empty.
    return {std::istreambuf_iterator<char>(arquivo), std::istreambuf_iterator<char>()};
}

void GravaBytes(const fs::path& caminho, const std::string& bytes) {
    // Truncates and writes in binary mode, so the bytes land unchanged for the byte-for-byte
    // comparisons.
    std::ofstream(caminho, std::ios::binary) << bytes;
}

// Only names directly inside the folder are listed; tests compare this set to show that no working
// file was left.
std::set<std::string> Arquivos(const fs::path& pasta) {
    std::set<std::string> nomes;
    for (const auto& item : fs::directory_iterator(pasta))
        nomes.insert(item.path().filename().string());
    return nomes;
}

/// A database in the shape the program keeps: a few tables, an AUTOINCREMENT key, an index, a
/// trigger, thousands of rows and schema version 81.
void CriaBase(const fs::path& caminho) {
    Conexao conexao(caminho.string(), true);
    // The trigger copies each new client ID into TB_REGISTRO, which later shows whether triggers
    // work after the rebuild.
    conexao.Executa(
        "CREATE TABLE TB_CLIENTE (ID INTEGER PRIMARY KEY AUTOINCREMENT, NOME VARCHAR(60), VALOR REAL);"
        "CREATE TABLE TB_PRODUTO (ID INTEGER PRIMARY KEY, CODIGO VARCHAR(15), DESCRICAO TEXT);"
        "CREATE INDEX IDX_TB_PRODUTO_CODIGO ON TB_PRODUTO (CODIGO);"
        "CREATE TABLE TB_REGISTRO (CLIENTE INTEGER);"
        "CREATE TRIGGER TRG_CLIENTE AFTER INSERT ON TB_CLIENTE BEGIN "
        "INSERT INTO TB_REGISTRO VALUES (NEW.ID); END;");
    // All 6000 inserts are committed together by one Transacao.
    Transacao transacao(conexao);
    auto cliente = conexao.Prepara("INSERT INTO TB_CLIENTE (NOME, VALOR) VALUES (?, ?)");
    auto produto = conexao.Prepara("INSERT INTO TB_PRODUTO VALUES (?, ?, ?)");
    for (int i = 1; i <= kLinhas; ++i) {
        cliente.Texto(1, "Cliente " + std::to_string(i) + " Peças & Acessórios Ltda")
            .Real(2, i * 1.25)
            .Executa();
        std::string descricao = "Produto " + std::to_string(i) + ": junta do cabeçote, aplicação ";
        // Each description ends in 40 to 99 repeated letters (40 + i % 60), so rows differ in size
        // and fill pages unevenly.
        descricao += std::string(static_cast<std::size_t>(40 + i % 60), static_cast<char>('a' + i % 26));
        produto.Inteiro(1, i).Texto(2, "P" + std::to_string(i)).Texto(3, descricao).Executa();
    }
    transacao.Confirma();
    // Version 81 is written last, after the data, and the repair must carry it into the new file.
    conexao.Executa("PRAGMA user_version = 81");
}

/// Overwrites a run of whole pages in the middle of the file with a fixed pattern.
void DanificaPaginasDoMeio(const fs::path& caminho) {
    std::string bytes = LeBytes(caminho);
    // Pages are taken as 4096 bytes. From paginas/2 - 3 up to paginas/2 + 2, six pages are
    // overwritten. For 100 pages that is pages 47 to 52.
    const std::size_t pagina = 4096;
    const std::size_t paginas = bytes.size() / pagina;
    // A fatal assertion in a void helper returns only from the helper; the test is marked failed
    // but goes on.
    ASSERT_GT(paginas, 40u);
    for (std::size_t p = paginas / 2 - 3; p < paginas / 2 + 3; ++p)
        for (std::size_t i = 0; i < pagina; ++i)
            bytes[p * pagina + i] = static_cast<char>((i * 7 + p * 13) & 0xFF);
    GravaBytes(caminho, bytes);
}

/// The keys of every row of a table that the shell can still read from the damaged file.
std::set<std::string> ChavesLegiveisPeloShell(const fs::path& copia, const std::string& tabela) {
    // Batch mode with an empty init file keeps user settings out of the dump; the caller passes a
    // copy, so the file under repair is not touched.
    const auto dump = ExecutaPrograma({"sqlite3", "-batch", "-init", "/dev/null", copia.string(), ".dump"});
    EXPECT_TRUE(dump.iniciado) << dump.Erro;
    std::set<std::string> chaves;
    std::istringstream linhas(dump.Saida);
    const std::string prefixo = "INSERT INTO " + tabela + " VALUES(";
    // A key is the text between the prefix and the first comma, so "INSERT INTO TB_CLIENTE
    // VALUES(17,'Cliente 17…" yields "17".
    for (std::string linha; std::getline(linhas, linha);)
        if (linha.rfind(prefixo, 0) == 0)
            chaves.insert(linha.substr(prefixo.size(), linha.find(',') - prefixo.size()));
    return chaves;
}

std::set<std::string> ChavesNaBase(Conexao& conexao, const std::string& tabela) {
    std::set<std::string> chaves;
    // IDs are turned into decimal text as in the dump, so the two sets compare directly.
    auto consulta = conexao.Prepara("SELECT ID FROM " + tabela);
    while (consulta.Proxima())
        chaves.insert(std::to_string(consulta.InteiroColuna(0)));
    return chaves;
}

// Keeps every progress line, so tests can check that the repair logged something and what the
// shell reported.
class ProgressoGuardado : public Progresso {
public:
    void Log(const std::string& linha) override { linhas.push_back(linha); }
    std::vector<std::string> linhas;
};

TEST(CorrigeBase, ReconstroiBaseDanificadaComAsLinhasLegiveisEAVersao) {
    test::PastaTemporaria temporaria;
    // Blanks and accents in the program folder must reach the shell intact.
    const fs::path programa = temporaria.Caminho() / "Sisrep Vendas ção";
    fs::create_directory(programa);
    const fs::path base = programa / "DADOS.FRM";
    CriaBase(base);
    DanificaPaginasDoMeio(base);
    const std::string danificada = LeBytes(base);
    // An earlier repair's copy moves one place on with its own journal; nothing replaces it.
    GravaBytes(programa / "DADOS.FRM.BAK", "backup de uma manutenção anterior");
    GravaBytes(programa / "DADOS.FRM.BAK-journal", std::string(512, '\x01'));

    {
        Conexao conexao(base.string());
        // Opening the damaged file still works; VACUUM reads every page and fails, which confirms
        // the damage is real.
        EXPECT_THROW(conexao.Executa("VACUUM"), ErroBanco) << "a compactação deve falhar na base danificada";
    }
    fs::copy_file(base, temporaria.Caminho() / "copia.db");
    std::map<std::string, std::set<std::string>> legiveis;
    for (const std::string tabela : {"TB_CLIENTE", "TB_PRODUTO"})
        legiveis[tabela] = ChavesLegiveisPeloShell(temporaria.Caminho() / "copia.db", tabela);
    const auto total = legiveis["TB_CLIENTE"].size() + legiveis["TB_PRODUTO"].size();
    // Between 3000 and 6000 readable rows: some lost, most kept; outside that range the later
    // comparison would prove nothing.
    ASSERT_LT(total, 2u * kLinhas) << "o dano precisa atingir linhas para o teste valer";
    ASSERT_GT(total, static_cast<std::size_t>(kLinhas)) << "a maior parte das linhas continua legível";

    ProgressoGuardado progresso;
    // The rebuilt DADOS.FRM must hold exactly the keys the shell could read from the copy.
    const TResultado resultado = CorrigeBase(programa.string(), &progresso);
    ASSERT_TRUE(resultado.Resultado) << resultado.Mensagem;
    EXPECT_EQ(MensagemFinalCorrigeBase(resultado),
              "Manutenção do banco de dados efetuada com sucesso. O sistema será reiniciado.");
    EXPECT_FALSE(progresso.linhas.empty());

    // The damaged file becomes DADOS.FRM.BAK, and the earlier BAK moves to .BAK.1 together with
    // its journal.
    EXPECT_EQ(Arquivos(programa), (std::set<std::string>{"DADOS.FRM", "DADOS.FRM.BAK", "DADOS.FRM.BAK.1",
                                                         "DADOS.FRM.BAK.1-journal"}))
        << "nenhum arquivo de trabalho pode sobrar";
    EXPECT_EQ(LeBytes(programa / "DADOS.FRM.BAK"), danificada);
    EXPECT_EQ(LeBytes(programa / "DADOS.FRM.BAK.1"), "backup de uma manutenção anterior");
    EXPECT_EQ(LeBytes(programa / "DADOS.FRM.BAK.1-journal"), std::string(512, '\x01'));

    // Opened without the create flag, so the rebuilt file has to exist.
    Conexao reconstruida(base.string());
    EXPECT_EQ(reconstruida.VersaoEsquema(), 81);
    {
        // integrity_check returns the single row "ok" for a sound file; the rebuilt file must pass
        // where the damaged one failed VACUUM.
        auto integridade = reconstruida.Prepara("PRAGMA integrity_check");
        ASSERT_TRUE(integridade.Proxima());
        EXPECT_EQ(integridade.TextoColuna(0), "ok");
    }
    for (const std::string tabela : {"TB_CLIENTE", "TB_PRODUTO"})
        EXPECT_EQ(ChavesNaBase(reconstruida, tabela), legiveis[tabela]) << tabela;
    EXPECT_EQ(
        reconstruida.ConsultaInteiro(
            "SELECT COUNT(*) FROM sqlite_master WHERE name IN ('IDX_TB_PRODUTO_CODIGO', 'TRG_CLIENTE')"),
        2);
    EXPECT_NO_THROW(reconstruida.Executa("VACUUM"));
    // The trigger works again and the AUTOINCREMENT counter kept its place.
    const auto registros = reconstruida.ConsultaInteiro("SELECT COUNT(*) FROM TB_REGISTRO");
    reconstruida.Executa("INSERT INTO TB_CLIENTE (NOME) VALUES ('Novo')");
    // The new client gets 3001, one past the last ID inserted, so the AUTOINCREMENT counter came
    // back with the data.
    EXPECT_EQ(reconstruida.UltimoId(), kLinhas + 1);
    EXPECT_EQ(reconstruida.ConsultaInteiro("SELECT COUNT(*) FROM TB_REGISTRO"), registros + 1);
}

TEST(CorrigeBase, ArquivoIlegivelFicaNoLugarComAMensagemDaVersao) {
    test::PastaTemporaria pasta;
    const fs::path base = pasta.Arquivo("DADOS.FRM");
    CriaBase(base);
    std::string bytes = LeBytes(base);
    // Overwriting the header with text makes the file no database at all, so the version check
    // fails before anything else.
    const std::string lixo = "isto não é um banco de dados; cabeçalho apagado por engano....";
    // replace swaps exactly lixo.size() bytes, so the file keeps its size.
    bytes.replace(0, lixo.size(), lixo);
    GravaBytes(base, bytes);

    ProgressoGuardado progresso;
    const TResultado resultado = CorrigeBase(pasta.Pasta(), &progresso);
    EXPECT_FALSE(resultado.Resultado);
    EXPECT_EQ(resultado.Mensagem,
              "Falha na manutenção: Não foi possível verificar a versão da base de dados.");
    EXPECT_EQ(MensagemFinalCorrigeBase(resultado),
              "Falha na manutenção do banco de dados: Falha na manutenção: "
              "Não foi possível verificar a versão da base de dados.");
    // When the version cannot be read nothing is renamed or created: the folder holds only
    // DADOS.FRM with its old bytes.
    EXPECT_EQ(Arquivos(pasta.Caminho()), std::set<std::string>{"DADOS.FRM"});
    EXPECT_EQ(LeBytes(base), bytes);
}

TEST(CorrigeBase, SemBaseNaoCriaArquivoVazio) {
    test::PastaTemporaria pasta;
    // With no DADOS.FRM the repair must fail without leaving an empty file; only the start of the
    // message is fixed here.
    const TResultado resultado = CorrigeBase(pasta.Pasta());
    EXPECT_FALSE(resultado.Resultado);
    EXPECT_EQ(resultado.Mensagem.rfind("Falha na manutenção: Não foi possível localizar a base de dados", 0),
              0u)
        << resultado.Mensagem;
    EXPECT_TRUE(Arquivos(pasta.Caminho()).empty());
}

// A shell that never ends stands for the original's endless wait on its marker files.
struct CasoTempoLimite {
    const char* nome;
    const char* script;
    const char* mensagem;
    std::set<std::string> arquivosDepois;
    bool pelaVariavel; // the shell named by SISREP_SQLITE3 instead of the options
};

// ctest shows the case by its name instead of its bytes.
void PrintTo(const CasoTempoLimite& caso, std::ostream* saida) {
    *saida << caso.nome;
}

class CorrigeBaseTempoLimite : public testing::TestWithParam<CasoTempoLimite> {};

TEST_P(CorrigeBaseTempoLimite, FaseQueNaoTerminaDaAMensagemDeTempo) {
    const auto& caso = GetParam();
    test::PastaTemporaria pasta;
    const fs::path base = pasta.Arquivo("DADOS.FRM");
    CriaBase(base);
    const std::string original = LeBytes(base);
    test::PastaTemporaria ferramentas;
    // The script's name has a space, so the repair must pass the shell's path as a single
    // argument.
    const fs::path shell = ferramentas.Arquivo("sqlite3 falso");
    GravaBytes(shell, caso.script);
    // owner_all makes the script executable, without which the shell could not be launched.
    fs::permissions(shell, fs::perms::owner_all);

    OpcoesCorrigeBase opcoes;
    if (caso.pelaVariavel)
        ::setenv("SISREP_SQLITE3", shell.string().c_str(), 1);
    else
        opcoes.shell = shell.string();
    // Both phases get 800 ms, and the expected messages read "1 segundo" for that limit.
    opcoes.limiteVerificacao = std::chrono::milliseconds(800);
    opcoes.limiteReconstrucao = std::chrono::milliseconds(800);
    const auto inicio = std::chrono::steady_clock::now();
    const TResultado resultado = CorrigeBase(pasta.Pasta(), nullptr, opcoes);
    ::unsetenv("SISREP_SQLITE3");
    // The script sleeps 60 s, so finishing within 20 s shows the repair stopped waiting at the
    // limit.
    EXPECT_LT(std::chrono::steady_clock::now() - inicio, std::chrono::seconds(20))
        << "a espera tem de ter fim";

    EXPECT_FALSE(resultado.Resultado);
    EXPECT_EQ(resultado.Mensagem, caso.mensagem);
    EXPECT_EQ(Arquivos(pasta.Caminho()), caso.arquivosDepois);
    // A timeout in either phase leaves DADOS.FRM byte for byte as it was.
    EXPECT_EQ(LeBytes(base), original);
}

// The first script sleeps at once and is found through SISREP_SQLITE3, so the verification hangs.
// The second prints "user version: 81" and sleeps only when given .dump, so verification passes
// and the rebuild hangs; it comes through opcoes.shell.
INSTANTIATE_TEST_SUITE_P(
    Fases, CorrigeBaseTempoLimite,
    testing::Values(
        CasoTempoLimite{"Verificacao",
                        "#!/bin/sh\nexec sleep 60\n",
                        "Falha na manutenção: A verificação da base de dados não terminou em 1 segundo.",
                        {"DADOS.FRM"},
                        true},
        CasoTempoLimite{"Reconstrucao",
                        "#!/bin/sh\nfor a in \"$@\"; do [ \"$a\" = .dump ] && exec sleep 60; done\n"
                        "echo 'user version: 81'\n",
                        "Falha na manutenção: A reconstrução da base de dados não terminou em 1 segundo.",
                        {"DADOS.FRM"},
                        false}),
    [](const testing::TestParamInfo<CasoTempoLimite>& parametro) {
        // The case name becomes the test name, as in
        // Fases/CorrigeBaseTempoLimite.FaseQueNaoTerminaDaAMensagemDeTempo/Verificacao.
        return std::string(parametro.param.nome);
    });

/// A stand-in for the shell that runs the real one for the report and the dump, and `carga` for the
/// load of the dump into the new file (the dump on its standard input, the shell's arguments in "$@").
fs::path ShellComCarga(const test::PastaTemporaria& ferramentas, const std::string& carga) {
    const fs::path shell = ferramentas.Arquivo("sqlite3 de teste");
    // exec turns the script into the real sqlite3, so that call's output and exit code pass
    // through unchanged.
    GravaBytes(shell, "#!/bin/sh\n"
                      "for a in \"$@\"; do case \"$a\" in .dump|SELECT*) exec sqlite3 \"$@\";; esac; done\n" +
                          carga + "\n");
    fs::permissions(shell, fs::perms::owner_all);
    return shell;
}

// Each case gives the shell text that performs the load and the message the repair must return,
// where "{pasta}" stands for the folder path.
struct CasoCargaFalha {
    const char* nome;
    const char* carga;
    const char* mensagem;
};

void PrintTo(const CasoCargaFalha& caso, std::ostream* saida) {
    *saida << caso.nome;
}

class CorrigeBaseCargaFalha : public testing::TestWithParam<CasoCargaFalha> {};

// Whatever goes wrong after the dump, DADOS.FRM and the earlier copy stay as they were, no working
// file is left, and the repair never says "sucesso".
TEST_P(CorrigeBaseCargaFalha, FalhaSemMexerNaBaseNemNasCopias) {
    const auto& caso = GetParam();
    test::PastaTemporaria pasta;
    const fs::path base = pasta.Arquivo("DADOS.FRM");
    CriaBase(base);
    const std::string original = LeBytes(base);
    // A copy already sits in DADOS.FRM.BAK, so a failed repair must neither move it to .BAK.1 nor
    // overwrite it.
    GravaBytes(pasta.Arquivo("DADOS.FRM.BAK"), "cópia de uma manutenção anterior");
    test::PastaTemporaria ferramentas;
    OpcoesCorrigeBase opcoes;
    opcoes.shell = ShellComCarga(ferramentas, caso.carga).string();

    ProgressoGuardado progresso;
    const TResultado resultado = CorrigeBase(pasta.Pasta(), &progresso, opcoes);
    EXPECT_FALSE(resultado.Resultado);
    std::string mensagem = caso.mensagem;
    // Only the first "{pasta}" is replaced; 7 is the length of that marker.
    if (const auto lugar = mensagem.find("{pasta}"); lugar != std::string::npos)
        mensagem.replace(lugar, 7, pasta.Pasta());
    EXPECT_EQ(resultado.Mensagem, mensagem);
    // Only the base and the earlier copy remain, so the new file and the copy of the damaged base
    // are gone.
    EXPECT_EQ(Arquivos(pasta.Caminho()), (std::set<std::string>{"DADOS.FRM", "DADOS.FRM.BAK"}));
    EXPECT_EQ(LeBytes(base), original);
    EXPECT_EQ(LeBytes(pasta.Arquivo("DADOS.FRM.BAK")), "cópia de uma manutenção anterior");
}

// One load writes only the first 60000 bytes of the dump and then reports a full disk. One reports
// a syntax error. One silently drops TB_PRODUTO row 7. One renames TB_REGISTRO. The last two exit
// with sqlite3's own status, so the repair must catch them by counting rows per table and listing
// tables.
INSTANTIATE_TEST_SUITE_P(
    Carga, CorrigeBaseCargaFalha,
    testing::Values(
        CasoCargaFalha{
            "DiscoCheioNoMeio",
            "head -c 60000 | sqlite3 \"$@\" >/dev/null 2>&1\n"
            "echo 'Error: near line 412: database or disk is full' >&2\nexit 1",
            "Falha na manutenção: Espaço em disco insuficiente na pasta {pasta}: libere espaço e tente "
            "novamente."},
        CasoCargaFalha{
            "ErroDeSintaxe",
            "cat >/dev/null\necho 'Parse error near line 3: near \"INSERTT\": syntax error' >&2\nexit 1",
            "Falha na manutenção: O programa sqlite3 não conseguiu gravar a base reconstruída: Parse "
            "error near line 3: near \"INSERTT\": syntax error"},
        CasoCargaFalha{
            "LinhasPerdidasSemErro", "grep -v '^INSERT INTO TB_PRODUTO VALUES(7,' | sqlite3 \"$@\"",
            "Falha na manutenção: A tabela TB_PRODUTO ficou com 2999 registros na base reconstruída, "
            "mas a cópia dos dados tem 3000."},
        CasoCargaFalha{"TabelaPerdida", "sed 's/TB_REGISTRO/TB_OUTRO/g' | sqlite3 \"$@\"",
                       "Falha na manutenção: Faltam tabelas na base reconstruída: TB_REGISTRO."}),
    [](const testing::TestParamInfo<CasoCargaFalha>& parametro) {
        return std::string(parametro.param.nome);
    });

// The shell meets a real full disk while it writes the new file: the estimate of the room let the
// repair start, the disk decides.
TEST(CorrigeBase, DiscoQueEncheDuranteACargaDeixaABaseComoEstava) {
    test::PastaTemporaria modelo;
    CriaBase(modelo.Arquivo("DADOS.FRM"));
    DanificaPaginasDoMeio(modelo.Arquivo("DADOS.FRM"));
    const auto tamanho = fs::file_size(modelo.Arquivo("DADOS.FRM"));
    const auto dump =
        ExecutaPrograma({"sqlite3", "-batch", "-init", "/dev/null", modelo.Arquivo("DADOS.FRM"), ".dump"});
    // The disk gets room for the file, its dump and a third of the file more, sized from a damaged
    // base prepared in an ordinary folder.
    test::DiscoLimitado disco(tamanho + dump.Saida.size() + tamanho / 3);
    // Without a mounted tmpfs only SQLite's writes are limited, and the external shell would never
    // meet the limit.
    if (!disco.Montado())
        GTEST_SKIP() << "sem permissão para montar um tmpfs: só as gravações do SQLite têm limite";
    const fs::path base = disco.Arquivo("DADOS.FRM");
    fs::copy_file(modelo.Arquivo("DADOS.FRM"), base);
    const std::string original = LeBytes(base);

    OpcoesCorrigeBase opcoes;
    // Reporting unlimited free space gets past the repair's own room check, so the failure must
    // come from the shell's real write.
    opcoes.espacoLivre = [](const std::string&) { return UINTMAX_MAX; };
    ProgressoGuardado progresso;
    const TResultado resultado = CorrigeBase(disco.Pasta(), &progresso, opcoes);
    EXPECT_FALSE(resultado.Resultado);
    EXPECT_EQ(resultado.Mensagem, "Falha na manutenção: Espaço em disco insuficiente na pasta " +
                                      disco.Pasta() + ": libere espaço e tente novamente.");
    // The shell's "disk is full" text must reach the progress log even though the returned message
    // is the Portuguese one.
    EXPECT_TRUE(std::any_of(progresso.linhas.begin(), progresso.linhas.end(), [](const std::string& linha) {
        return linha.find("disk is full") != std::string::npos;
    })) << "o texto do sqlite3 vai para o registro";
    EXPECT_EQ(Arquivos(disco.Pasta()), std::set<std::string>{"DADOS.FRM"});
    EXPECT_EQ(LeBytes(base), original);
}

// Too little room for the dump and a second copy: the repair refuses before it starts.
TEST(CorrigeBase, DiscoQuaseCheioRecusaDizendoQuantoPrecisa) {
    test::DiscoLimitado disco(8 * 1024 * 1024);
    if (!disco.Montado())
        GTEST_SKIP() << "sem permissão para montar um tmpfs: só as gravações do SQLite têm limite";
    const fs::path base = disco.Arquivo("DADOS.FRM");
    CriaBase(base);
    DanificaPaginasDoMeio(base);
    const std::string original = LeBytes(base);
    disco.Enche(2 * 1024 * 1024);
    // The need is twice the file plus 4 MiB, rounded up to whole MiB: a 3 MiB file needs 10. Free
    // space is rounded down.
    const auto necessario = (2 * fs::file_size(base) + 4 * 1024 * 1024 + 1024 * 1024 - 1) / (1024 * 1024);
    const auto livre = disco.Livre() / (1024 * 1024);

    const TResultado resultado = CorrigeBase(disco.Pasta());
    EXPECT_FALSE(resultado.Resultado);
    EXPECT_EQ(resultado.Mensagem, "Falha na manutenção: Espaço em disco insuficiente na pasta " +
                                      disco.Pasta() + " para reparar a base de dados: são necessários " +
                                      std::to_string(necessario) + " MB livres e há " +
                                      std::to_string(livre) + " MB. Libere espaço e tente novamente.");
    // The refusal writes nothing: only DADOS.FRM and the file named by kEnchimento are present.
    EXPECT_EQ(Arquivos(disco.Pasta()),
              (std::set<std::string>{"DADOS.FRM", test::DiscoLimitado::kEnchimento}));
    EXPECT_EQ(LeBytes(base), original);
}

TEST(CorrigeBase, ComTodasAsCopiasOcupadasRecusaSemDescartarNenhuma) {
    test::PastaTemporaria pasta;
    const fs::path base = pasta.Arquivo("DADOS.FRM");
    CriaBase(base);
    const std::string original = LeBytes(base);
    GravaBytes(pasta.Arquivo("DADOS.FRM.BAK"), "segunda");
    GravaBytes(pasta.Arquivo("DADOS.FRM.BAK.1"), "primeira");
    OpcoesCorrigeBase opcoes;
    // With two copies allowed and both DADOS.FRM.BAK and DADOS.FRM.BAK.1 taken, there is no free
    // place for the damaged base, so the repair refuses.
    opcoes.copiasGuardadas = 2;

    const TResultado resultado = CorrigeBase(pasta.Pasta(), nullptr, opcoes);
    EXPECT_FALSE(resultado.Resultado);
    // The message names the first and the last copy of the occupied range.
    EXPECT_EQ(resultado.Mensagem, "Falha na manutenção: Já existem 2 cópias de bases danificadas na pasta " +
                                      pasta.Pasta() +
                                      " (DADOS.FRM.BAK a DADOS.FRM.BAK.1). Guarde-as em outro lugar e tente "
                                      "novamente.");
    EXPECT_EQ(Arquivos(pasta.Caminho()),
              (std::set<std::string>{"DADOS.FRM", "DADOS.FRM.BAK", "DADOS.FRM.BAK.1"}));
    EXPECT_EQ(LeBytes(base), original);
    EXPECT_EQ(LeBytes(pasta.Arquivo("DADOS.FRM.BAK")), "segunda");
    EXPECT_EQ(LeBytes(pasta.Arquivo("DADOS.FRM.BAK.1")), "primeira");
}

TEST(CorrigeBase, ContaLinhasDump) {
    test::PastaTemporaria pasta;
    // The dump holds several traps. One quoted value spans two lines and its second line starts
    // with INSERT. One table name is quoted with doubled quotes and one insert has a column list.
    // There are sqlite_schema rows written under writable_schema.
    GravaBytes(pasta.Arquivo("REPAIR.DAT"),
               "PRAGMA foreign_keys=OFF;\nBEGIN TRANSACTION;\n"
               "CREATE TABLE TB_A (X TEXT);\n"
               "INSERT INTO TB_A VALUES('um');\n"
               "INSERT INTO TB_A VALUES('duas linhas\nINSERT INTO TB_A VALUES(''não conta'')');\n"
               "INSERT INTO \"TB \"\"B\"\"\" VALUES(1);\n"
               "INSERT INTO TB_C(X,Y) VALUES(1,2);\n"
               "PRAGMA writable_schema=ON;\n"
               "INSERT INTO sqlite_schema(type,name,tbl_name,rootpage,sql)VALUES('table','V','V',0,'CREATE "
               "VIRTUAL TABLE V USING fts5(X)');\n"
               "DELETE FROM sqlite_sequence;\nINSERT INTO sqlite_sequence VALUES('TB_A',2);\n"
               "COMMIT;");
    // TB_A counts 2 because the INSERT inside quoted text is not a row. The quoted name is
    // unquoted to TB "B". TB_C counts despite its column list. sqlite_schema is left out while
    // sqlite_sequence is counted.
    EXPECT_EQ(ContaLinhasDump(pasta.Arquivo("REPAIR.DAT")),
              (std::map<std::string, std::uint64_t>{
                  {"TB_A", 2}, {"TB \"B\"", 1}, {"TB_C", 1}, {"sqlite_sequence", 1}}));
}

// The value follows "user version:" on a line that starts with that text, with blanks and a
// trailing carriage return dropped. A bare label gives "", and no such line gives nullopt.
TEST(CorrigeBase, VersaoDoRelatorio) {
    EXPECT_EQ(VersaoDoRelatorio("database page size:  4096\nuser version:        81\nschema format: 4\n"),
              "81");
    EXPECT_EQ(VersaoDoRelatorio("user version: 7\r\n"), "7");
    EXPECT_EQ(VersaoDoRelatorio("user version:"), "");
    EXPECT_EQ(VersaoDoRelatorio("Error: file is not a database\n"), std::nullopt);
    EXPECT_EQ(VersaoDoRelatorio(" user version: 81\n"), std::nullopt) << "a linha tem de começar pelo texto";
}

TEST(CorrigeBase, ComandoBancoReparar) {
    test::PastaTemporaria pasta;
    const fs::path base = pasta.Arquivo("DADOS.FRM");
    CriaBase(base);
    DanificaPaginasDoMeio(base);
    // The CLI repairs the folder given by --pasta; success means exit code 0 and the success text
    // on standard output.
    const auto reparo = ExecutaPrograma({SISREP_CLI, "--pasta", pasta.Pasta(), "banco", "reparar"});
    EXPECT_EQ(reparo.codigoSaida, 0) << reparo.Erros;
    EXPECT_NE(reparo.Saida.find("Manutenção do banco de dados efetuada com sucesso."), std::string::npos);
    EXPECT_EQ(Conexao(base.string()).VersaoEsquema(), 81);

    // 8192 bytes of 'x' are not a database, so the second run fails the version check with exit
    // code 1 and the message on standard error.
    GravaBytes(base, std::string(8192, 'x'));
    const auto falha = ExecutaPrograma({SISREP_CLI, "--pasta", pasta.Pasta(), "banco", "reparar"});
    EXPECT_EQ(falha.codigoSaida, 1);
    EXPECT_NE(falha.Erros.find("Falha na manutenção do banco de dados: Falha na manutenção: Não foi possível "
                               "verificar a versão da base de dados."),
              std::string::npos)
        << falha.Erros;
}

} // namespace
} // namespace sisrep
