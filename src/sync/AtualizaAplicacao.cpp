/*
 * Updates the installed program from a signed zip package. A preparation folder under the program
 * folder holds the package and its .sig; an alternative address is tried when the first does not
 * yield a verified package. After verification the package is unpacked, its contents checked,
 * execute bits restored and the package version written. TrocaArquivos then swaps the files in and
 * GuardaCopiasBak keeps backups. Each failure sets MensagemErro and returns, and PastaPreparo
 * removes the preparation folder on every exit.
 */
#include "sync/AtualizaAplicacao.h"

#include "common/Arquivos.h"
#include "common/AssinaturaPacote.h"
#include "common/ErroSistema.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace fs = std::filesystem;

namespace sisrep {

namespace {

constexpr const char* kFalhaDownload = "Falha no download do arquivo para a atualização.";
constexpr const char* kFalhaRenomear = "Falha ao renomear arquivos para a atualização.";
constexpr const char* kFalhaDescompactar = "Falha ao descompactar arquivos para a atualização.";

// Reads the whole file as bytes; a file that cannot be opened gives an empty string.
std::string LeTexto(const fs::path& arquivo) {
    std::ifstream entrada(arquivo, std::ios::binary);
    return {std::istreambuf_iterator<char>(entrada), std::istreambuf_iterator<char>()};
}

/// Removes the preparation folder on every way out.
class PastaPreparo {
public:
    explicit PastaPreparo(fs::path caminho) : m_caminho(std::move(caminho)) {
        fs::remove_all(m_caminho); // what an interrupted update left behind
        fs::create_directories(m_caminho);
    }
    // The error_code overload keeps the destructor from throwing while an exception may already be
    // unwinding.
    ~PastaPreparo() {
        std::error_code erro;
        fs::remove_all(m_caminho, erro);
    }
    // Not copyable, so only one object owns and removes the folder.
    PastaPreparo(const PastaPreparo&) = delete;
    PastaPreparo& operator=(const PastaPreparo&) = delete;
    const fs::path& Caminho() const { return m_caminho; }

private:
    fs::path m_caminho;
};

/// Whether `arquivo` is a program: an ELF file or a script.
bool ParecePrograma(const fs::path& arquivo) {
    std::ifstream entrada(arquivo, std::ios::binary);
    char inicio[4] = {};
    entrada.read(inicio, sizeof inicio);
    // gcount tells how many bytes a short file gave: the ELF magic needs all 4, a "#!" script
    // needs 2.
    const auto lidos = entrada.gcount();
    return (lidos == 4 && std::memcmp(inicio,
                                      "\x7f"
                                      "ELF",
                                      4) == 0) ||
           (lidos >= 2 && inicio[0] == '#' && inicio[1] == '!');
}

/// A zip written without Unix permissions (on Windows, by many tools) unpacks every file without its
/// execute bit: the program and the other program files get it here. Returns why the program still
/// cannot be run from `novos` (a folder on a disk mounted without execution), empty when it can.
std::string TornaExecutaveis(const fs::path& novos, const std::string& programa) {
    for (const auto& item : fs::recursive_directory_iterator(novos)) {
        if (!item.is_regular_file())
            continue;
        // The program is matched by its path relative to novos, so p.programa may name a file in a
        // subfolder. The execute bits are added for owner, group and others without removing any
        // other permission.
        if (fs::relative(item.path(), novos) == programa || ParecePrograma(item.path()))
            fs::permissions(item.path(),
                            fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec,
                            fs::perm_options::add);
    }
    // Asks the system whether the program can now be executed; errno from the failed access gives
    // the reason, such as a disk mounted without execution.
    if (::access((novos / programa).c_str(), X_OK) != 0)
        return DescreveErroSistema(std::error_code(errno, std::generic_category()));
    return {};
}

enum class Obtencao { Verificado, AssinaturaInvalida, FalhaDownload };

/// The package and its signature from one address, and whether they verify.
Obtencao ObtemPacote(const std::string& base, const ParametrosAtualizacaoAplicacao& p, const fs::path& pacote,
                     Progresso& progresso) {
    const std::string nome = p.enderecos.pacoteAtualizacao;
    // The signature sits next to the package, with ".sig" appended to its name.
    const fs::path assinatura = pacote.string() + ".sig";
    const std::string& autoridades = p.enderecos.certificados;
    // An empty address counts as a failed download, so an unset first address falls through to the
    // alternative. Both files must download for the attempt to count.
    if (base.empty() || !BaixaArquivo(base + nome, pacote.string(), &progresso, p.tempos, autoridades) ||
        !BaixaArquivo(base + nome + ".sig", assinatura.string(), &progresso, p.tempos, autoridades))
        return Obtencao::FalhaDownload;
    if (VerificaAssinaturaArquivo(pacote.string(), LeTexto(assinatura), p.enderecos.chavePublica))
        return Obtencao::Verificado;
    progresso.Log("A assinatura do pacote baixado de " + base + " não confere.");
    return Obtencao::AssinaturaInvalida;
}

} // namespace

ResultadoAtualizacaoAplicacao AtualizaAplicacao(const ParametrosAtualizacaoAplicacao& p,
                                                Progresso& progresso) {
    ResultadoAtualizacaoAplicacao r;
    try {
        if (!ChavePublicaValida(p.enderecos.chavePublica)) {
            r.MensagemErro = "Esta instalação não tem a chave para conferir os pacotes de atualização "
                             "(sisrep-cli configurar --chave-publica).";
            return r;
        }
        const fs::path programa(p.pastaPrograma);
        const PastaPreparo preparo(programa / kPastaPreparoAtualizacao);
        const fs::path pacote = preparo.Caminho() / "pacote.zip";

        Obtencao obtencao = ObtemPacote(p.enderecos.atualizacao, p, pacote, progresso);
        // The alternative is tried only when the first attempt did not verify and the addresses
        // differ; it downloads to the same path, overwriting the first package.
        if (obtencao != Obtencao::Verificado &&
            p.enderecos.atualizacaoAlternativa != p.enderecos.atualizacao) {
            const Obtencao alternativa =
                ObtemPacote(p.enderecos.atualizacaoAlternativa, p, pacote, progresso);
            // A verified alternative always wins; otherwise it replaces only a download failure.
            // Example: first AssinaturaInvalida, second FalhaDownload reports the invalid
            // signature.
            if (alternativa == Obtencao::Verificado || obtencao == Obtencao::FalhaDownload)
                obtencao = alternativa;
        }
        if (obtencao == Obtencao::FalhaDownload) {
            r.MensagemErro = kFalhaDownload;
            return r;
        }
        if (obtencao == Obtencao::AssinaturaInvalida) {
            r.MensagemErro = "O pacote de atualização não tem uma assinatura válida da distribuidora e foi "
                             "recusado.";
            return r;
        }

        const fs::path novos = preparo.Caminho() / "novos";
        std::string mensagem;
        if (!DescompactaZip(pacote.string(), novos.string(), &mensagem)) {
            r.MensagemErro = std::string(kFalhaDescompactar) + "\n" + mensagem;
            return r;
        }
        // The package must contain the program as a regular file.
        if (!fs::is_regular_file(novos / p.programa)) {
            r.MensagemErro = "O pacote de atualização não contém o arquivo " + p.programa + ".";
            return r;
        }
        // A folder with the reserved name would collide with the preparation folder once the new
        // files reach the program folder.
        if (fs::exists(novos / kPastaPreparoAtualizacao)) {
            r.MensagemErro = std::string(kFalhaDescompactar) + "\nO pacote contém a pasta reservada " +
                             kPastaPreparoAtualizacao + ".";
            return r;
        }

        if (const std::string motivo = TornaExecutaveis(novos, p.programa); !motivo.empty()) {
            r.MensagemErro = "O programa " + p.programa +
                             " do pacote de atualização não pode ser executado em " + p.pastaPrograma + ": " +
                             motivo + ".";
            return r;
        }
        // The version file is written only when a version was given; a failed open or write of the
        // stream is reported. LeVersaoPacote reads it back.
        if (!p.versaoPacote.empty() &&
            !(std::ofstream(novos / kArquivoVersaoPacote, std::ios::trunc) << p.versaoPacote << "\n")) {
            r.MensagemErro =
                std::string(kFalhaDescompactar) + "\nNão foi possível gravar " + kArquivoVersaoPacote + ".";
            return r;
        }

        const fs::path antigos = preparo.Caminho() / "antigos";
        // This catch gives swap failures their own message; exceptions from other steps reach the
        // outer catch.
        try {
            TrocaArquivos(novos, antigos, programa, p.renomeia);
        } catch (const std::exception& erro) {
            r.MensagemErro = std::string(kFalhaRenomear) + "\n" + erro.what();
            return r;
        }
        // Runs only after the swap has succeeded.
        GuardaCopiasBak(antigos, programa);
    } catch (const std::exception& erro) {
        r.MensagemErro = std::string("Falha na atualização: ") + erro.what();
    }
    return r;
}

std::string LeVersaoPacote(const std::string& pasta) {
    std::string versao = LeTexto(fs::path(pasta) / kArquivoVersaoPacote);
    // Removes spaces, tabs and line breaks anywhere in the text, not only at its ends; a missing
    // file gives an empty string.
    std::erase_if(versao, [](char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; });
    return versao;
}

} // namespace sisrep
