/*
 * Checks a distributor's provisioning folder and copies it into a user's program folder.
 * AplicaProvisionamento reads each candidate file whole and checks that it parses as INI and that
 * every value of the named sections deciphers and enciphers back to itself. It then runs the
 * program's own readers on the file, turning their ErroSisrep into the "Arquivo … inválido" form
 * through Invalido. Checked files wait in memory as ArquivoPreparado until every check has passed.
 * The update key is then merged into Conexao.ini inside a working folder and renamed into place.
 */
#define SI_NO_CONVERSION
#include "app/Provisionamento.h"

#include "common/ArquivoInteiro.h"
#include "common/AssinaturaPacote.h"
#include "common/Erro.h"
#include "common/TCriptografa.h"
#include "common/Textos.h"
#include "customers/ServicoCep.h"
#include "server/DadosConexao.h"
#include "server/EnderecosDownload.h"

#include <SimpleIni.h>
#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace fs = std::filesystem;

namespace sisrep {

namespace {

// Every check failure passes through here, so all messages share one form.
[[noreturn]] void Invalido(const std::string& caminho, const std::string& motivo) {
    throw ErroSisrep(fmt::format("Arquivo {} inválido: {}", caminho, motivo));
}

std::string LeArquivo(const std::string& caminho) {
    std::error_code erro;
    if (!fs::is_regular_file(caminho, erro))
        Invalido(caminho, "não é um arquivo.");
    std::ifstream entrada(caminho, std::ios::binary);
    if (!entrada)
        Invalido(caminho, "não foi possível lê-lo (verifique as permissões).");
    std::string texto{std::istreambuf_iterator<char>(entrada), std::istreambuf_iterator<char>()};
    // Only a read error counts here; stopping at the end of the file is the expected end of the
    // loop.
    if (entrada.bad())
        Invalido(caminho, "não foi possível lê-lo até o fim.");
    return texto;
}

/// A value as `sisrep-cli configurar` writes it: hexadecimal digits in pairs that decipher to text
/// without control characters and encipher back to the same digits.
void ConfereCifrado(const std::string& caminho, const std::string& secao, const std::string& chave,
                    const std::string& valor) {
    // An odd length or any non-hexadecimal digit rejects the value before deciphering is tried,
    // e.g. "4A1" or "4G".
    const bool hexadecimal = valor.size() % 2 == 0 && std::all_of(valor.begin(), valor.end(), [](char c) {
                                 return std::isxdigit(static_cast<unsigned char>(c)) != 0;
                             });
    // The final comparison is against this uppercase form, so a value written in lowercase digits
    // passes only if enciphering gives the same digits in uppercase.
    std::string maiusculo = valor;
    std::transform(maiusculo.begin(), maiusculo.end(), maiusculo.begin(),
                   [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); });
    const std::string claro = hexadecimal ? DescriptografaTexto(valor) : std::string();
    // Any byte below 0x20 in the deciphered text, such as a newline or NUL, marks the value
    // unreadable.
    const bool legivel =
        std::none_of(claro.begin(), claro.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
    if (!hexadecimal || !legivel || CriptografaTexto(claro) != maiusculo)
        Invalido(caminho, fmt::format("o valor {} da seção [{}] não pôde ser decifrado (grave o arquivo com "
                                      "sisrep-cli configurar).",
                                      chave, secao));
}

/// Every value of `secoes` deciphers.
void ConfereSecoes(const std::string& caminho, const std::string& texto,
                   std::initializer_list<const char*> secoes) {
    CSimpleIniA ini;
    if (ini.LoadData(texto) < 0)
        Invalido(caminho, "não está no formato INI.");
    for (const char* secao : secoes) {
        CSimpleIniA::TNamesDepend chaves;
        // A section absent from the file yields no keys and therefore passes.
        ini.GetAllKeys(secao, chaves);
        for (const auto& chave : chaves)
            ConfereCifrado(caminho, secao, chave.pItem, ini.GetValue(secao, chave.pItem, ""));
    }
}

void ConferePorta(const std::string& caminho, const std::string& cifrada, const char* chave) {
    const std::string porta = DescriptografaTexto(cifrada);
    int numero = 0;
    // The whole text must be a number in range: "8080" passes; "80a" stops from_chars before the
    // end; "0" and "70000" fail the range.
    const auto [fim, erro] = std::from_chars(porta.data(), porta.data() + porta.size(), numero);
    if (erro != std::errc() || fim != porta.data() + porta.size() || numero < 1 || numero > 65535)
        Invalido(caminho, fmt::format("o valor {} não é uma porta (1 a 65535).", chave));
}

/// Reads a provisioning file with the reader the program itself uses; its failure becomes the
/// file's own message.
template <typename Leitura> auto ConfereComLeitor(const std::string& caminho, const Leitura& leitura) {
    try {
        // Only ErroSisrep is reworded; any other exception leaves unchanged.
        return leitura();
    } catch (const ErroSisrep& erro) {
        Invalido(caminho, erro.what());
    }
}

/// A provisioning file checked and held in memory, ready to be written.
struct ArquivoPreparado {
    std::string nome;
    std::string conteudo;
};

/// Writes `conteudo` as `pasta` + `nome` whole: never a half-copied file in the user's folder.
void GravaInteiro(const std::string& pasta, const std::string& nome, const std::string& conteudo) {
    GravaArquivoInteiro(pasta + nome, conteudo);
}

} // namespace

std::string AplicaProvisionamento(const std::string& origem, const std::string& pasta) {
    std::vector<ArquivoPreparado> copias;
    std::error_code erro;

    const std::string conexao = origem + kProvisionamentoConexao;
    // A folder that already has its own Conexao.ini causes the distributor's file to be neither
    // checked nor copied.
    const bool temConexao = fs::exists(conexao, erro) && !fs::exists(pasta + kProvisionamentoConexao, erro);
    if (temConexao) {
        const std::string texto = LeArquivo(conexao);
        ConfereSecoes(conexao, texto, {"Servidor", "Downloads"});
        // The readers take the origin folder, so they parse the same file whose text was just
        // checked.
        const DadosConexao dados = ConfereComLeitor(conexao, [&] { return LeDadosConexao(origem); });
        ConferePorta(conexao, dados.portaA, "PortaA");
        ConferePorta(conexao, dados.portaB, "PortaB");
        const EnderecosDownload enderecos =
            ConfereComLeitor(conexao, [&] { return LeEnderecosDownload(origem); });
        // An empty ChavePublica is accepted; only a present one must be a valid key.
        if (!enderecos.chavePublica.empty() && !ChavePublicaValida(enderecos.chavePublica))
            Invalido(conexao, "o valor ChavePublica não é uma chave pública (64 dígitos hexadecimais).");
        copias.push_back({kProvisionamentoConexao, texto});
    }

    const std::string cep = origem + kProvisionamentoCep;
    if (fs::exists(cep, erro) && !fs::exists(pasta + kProvisionamentoCep, erro)) {
        const std::string texto = LeArquivo(cep);
        ConfereSecoes(cep, texto, {"ServicoCep"});
        // The lambda returns nothing: the reader runs only so its own checks apply.
        ConfereComLeitor(cep, [&] { LeConfiguracaoCep(origem); });
        copias.push_back({kProvisionamentoCep, texto});
    }

    std::string chave;
    const std::string arquivoChave = origem + kProvisionamentoChave;
    // The key is checked on every start, even when the user's Conexao.ini exists, because it is
    // merged into that file instead of replacing it.
    if (fs::exists(arquivoChave, erro)) {
        // Trimmed so that a trailing newline does not count against the key check.
        chave = Apara(LeArquivo(arquivoChave));
        if (!ChavePublicaValida(chave))
            Invalido(arquivoChave, "não contém uma chave pública (64 dígitos hexadecimais).");
    }

    std::string gravados;
    const auto anota = [&gravados](const std::string& nome) {
        // Two copied files give "Conexao.ini, ServicoCep.ini".
        gravados += (gravados.empty() ? "" : ", ") + nome;
    };
    // Writing starts only here, after every check above has passed.
    for (const ArquivoPreparado& copia : copias) {
        GravaInteiro(pasta, copia.nome, copia.conteudo);
        anota(copia.nome);
    }
    // Skipped when the folder's Conexao.ini already holds this key, so repeated starts write
    // nothing more.
    if (!chave.empty() && LeEnderecosDownload(pasta).chavePublica != chave) {
        // Written through the program's own writers on a working copy, then renamed into place.
        const std::string preparo = pasta + ".provisionamento/";
        // A working folder left behind by an interrupted earlier attempt is removed first.
        fs::remove_all(preparo, erro);
        fs::create_directories(preparo);
        try {
            if (fs::exists(pasta + kProvisionamentoConexao, erro))
                fs::copy_file(pasta + kProvisionamentoConexao, preparo + kProvisionamentoConexao);
            GravaDadosConexao(preparo, LeDadosConexao(preparo));
            EnderecosDownload enderecos;
            enderecos.chavePublica = chave;
            GravaEnderecosDownload(preparo, enderecos);
            // The working folder lies inside the program folder, so the finished file moves into
            // place with a single rename on the same file system.
            fs::rename(preparo + kProvisionamentoConexao, pasta + kProvisionamentoConexao);
        } catch (const std::exception& falha) {
            fs::remove_all(preparo, erro);
            // The underlying failure goes along as the second argument.
            throw ErroSisrep(fmt::format("Não foi possível gravar a chave de {} em {}{}.", arquivoChave,
                                         pasta, kProvisionamentoConexao),
                             falha.what());
        }
        fs::remove_all(preparo, erro);
        anota(std::string(kProvisionamentoChave) + " (em " + kProvisionamentoConexao + ")");
    }
    return gravados;
}

} // namespace sisrep
