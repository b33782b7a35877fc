#include "sync/AtualizaImagens.h"

#include "common/Arquivos.h"
#include "database/Conexao.h"
#include "server/ConectaServidor.h"
#include "server/ConexaoRest.h"
#include "server/TFDJSONDataSets.h"
#include "server/TSMClient.h"

#include <fmt/format.h>

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <set>
#include <vector>

namespace fs = std::filesystem;

namespace sisrep {

namespace {

void Apaga(const fs::path& caminho) {
    std::error_code erro;
    fs::remove_all(caminho, erro); // a leftover is harmless and the next refresh overwrites it
}

/// A package name as the server sent it is only ever a file name of the download host.
bool NomePacoteValido(const std::string& nome) {
    return CaminhoDentroDaPasta(nome) && nome.find_first_of("/\\") == std::string::npos &&
           nome.front() != '.';
}

/// A fresh folder beside the pictures, for a package to be unpacked and checked in.
fs::path PastaTemporaria(const fs::path& pasta) {
    std::string modelo = (pasta / ".pacote-XXXXXX").string();
    if (!::mkdtemp(modelo.data()))
        throw std::runtime_error("não foi possível criar uma pasta temporária em " + pasta.string());
    return modelo;
}

/// The advertising package replaces the slideshow: checked in full aside first, so that a truncated
/// or hostile package leaves the old frames and areas as they were.
bool InstalaPropaganda(const std::string& endereco, const fs::path& pasta, const std::string& extensao,
                       const ParametrosAtualizaImagens& p, Progresso& progresso) {
    const fs::path pacote = pasta / kPacotePropaganda;
    if (!BaixaArquivo(endereco + kPacotePropaganda, pacote.string(), &progresso, p.tempos,
                      p.dados.certificados))
        return false;
    const fs::path prova = PastaTemporaria(pasta);
    std::string mensagem;
    bool instalado = DescompactaZip(pacote.string(), prova.string(), &mensagem);
    Apaga(prova);
    if (instalado) {
        std::error_code erro;
        fs::remove(pasta / "links.ini", erro);
        for (int n = 1; n <= 10; ++n) {
            fs::remove(pasta / fmt::format("fundo_principal{}{}", n, extensao), erro);
            fs::remove(pasta / fmt::format("links{}.ini", n), erro);
        }
        instalado = DescompactaZip(pacote.string(), pasta.string(), &mensagem);
    }
    if (!instalado)
        progresso.Log(mensagem);
    Apaga(pacote);
    return instalado;
}

/// The installed packages, recorded in TB_ARQUIVO_IMAGENS a few at a time in one short transaction:
/// a commit per package cost most of a refresh, and the write lock is never held over a download.
/// Whatever is pending is recorded on every way out; a package lost by a crash is only fetched again.
class RegistroPacotes {
public:
    static constexpr std::size_t kPorTransacao = 20;

    explicit RegistroPacotes(Conexao& local)
        : m_local(local), m_procura(local.Prepara("SELECT NOME FROM TB_ARQUIVO_IMAGENS WHERE NOME = :NOME")),
          m_registra(local.Prepara("INSERT INTO TB_ARQUIVO_IMAGENS (NOME) VALUES (:NOME)")) {}
    ~RegistroPacotes() {
        try {
            Grava();
        } catch (const std::exception&) {
            // Not recorded: the next refresh installs those packages again.
        }
    }
    RegistroPacotes(const RegistroPacotes&) = delete;
    RegistroPacotes& operator=(const RegistroPacotes&) = delete;

    bool Instalado(const std::string& nome) {
        if (m_desteRefresh.count(nome))
            return true;
        m_procura.Texto(":NOME", nome);
        const bool achado = m_procura.Proxima();
        m_procura.Reinicia();
        return achado;
    }
    void Adiciona(const std::string& nome) {
        m_desteRefresh.insert(nome);
        m_pendentes.push_back(nome);
        if (m_pendentes.size() >= kPorTransacao)
            Grava();
    }
    void Grava() {
        if (m_pendentes.empty())
            return;
        Transacao transacao(m_local);
        for (const std::string& nome : m_pendentes)
            m_registra.Texto(":NOME", nome).Executa();
        transacao.Confirma();
        m_pendentes.clear();
    }

private:
    Conexao& m_local;
    Comando m_procura;
    Comando m_registra;
    std::set<std::string> m_desteRefresh;
    std::vector<std::string> m_pendentes;
};

} // namespace

ResultadoAtualizaImagens AtualizaImagens(Conexao& local, ConexaoRest& rest,
                                         const ParametrosAtualizaImagens& p, Progresso& progresso) {
    ResultadoAtualizaImagens r;
    try {
        const fs::path pasta(p.sessao.PastaImagens);
        fs::create_directories(pasta);
        const std::string endereco = p.enderecoImagens;

        r.propagandaInstalada = InstalaPropaganda(endereco, pasta, p.sessao.ExtensaoImagem, p, progresso);

        if (!ConectaServidor(p.dados, p.sessao.ServidorPreferido, rest)) {
            r.mensagem = "Falha na conexão ao servidor. Tente novamente";
            return r;
        }
        r.servidorPreferido = ServidorPreferidoApos(rest, p.dados.hostA);
        TSMClient servidor(rest);
        const auto lista =
            servidor.AtualizaImagensJSON(p.sessao.CodigoVendedor, p.sessao.TipoSistema.NomeLongo);
        const Tabela& pacotes = ListaRecebida(lista).TabelaNaPosicao(0);
        const auto n = static_cast<long long>(pacotes.Linhas());
        r.pacotesListados = static_cast<int>(n);
        progresso.Gauge(0, 1);
        if (n == 0)
            return r;
        progresso.Gauge(0, n + 1);
        if (p.todos)
            local.Executa("DELETE FROM TB_ARQUIVO_IMAGENS");
        progresso.Gauge(1, n + 1);

        const auto coluna = pacotes.IndiceCampo("NOME_ARQUIVO");
        RegistroPacotes registro(local);
        for (std::size_t i = 0; i < pacotes.Linhas(); ++i) {
            if (progresso.Cancelado())
                return r;
            const std::string nome = pacotes.Texto(i, coluna);
            if (!registro.Instalado(nome)) {
                if (!NomePacoteValido(nome)) {
                    progresso.Log(fmt::format(
                        "O servidor indicou um pacote de imagens com nome inválido: \"{}\".", nome));
                    ++r.pacotesComFalha;
                } else {
                    // Downloaded under its own name beside the pictures, never over one of them.
                    const fs::path arquivo = pasta / (".baixando-" + nome);
                    std::string mensagem;
                    if (BaixaArquivo(endereco + nome, arquivo.string(), &progresso, p.tempos,
                                     p.dados.certificados) &&
                        DescompactaZip(arquivo.string(), pasta.string(), &mensagem)) {
                        registro.Adiciona(nome);
                        ++r.pacotesInstalados;
                        progresso.Log(fmt::format("Pacote {} instalado.", nome));
                    } else {
                        if (!mensagem.empty())
                            progresso.Log(mensagem);
                        ++r.pacotesComFalha;
                    }
                    Apaga(arquivo);
                }
            }
            progresso.Gauge(static_cast<long long>(i) + 2, n + 1);
            if (p.conectadoInternet && !p.conectadoInternet()) {
                r.mensagem = "Falha na conexão com a internet.";
                return r;
            }
        }
    } catch (const std::exception& erro) {
        r.mensagem = std::string("Erro na importação das imagens") + erro.what();
        r.falhaAtualizacao = true;
    }
    return r;
}

} // namespace sisrep
