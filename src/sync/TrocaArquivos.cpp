/*
 * Replaces the files of a program folder with those of a package folder using only renames, so
 * that a failure can be undone. ArquivosDe lists the package's files in a fixed order.
 * TrocaArquivos walks that list: it moves each existing target aside and then moves the new file
 * in, recording every rename and every folder it creates. On any exception, Desfaz replays that
 * record backwards. GuardaCopiasBak runs after a successful switch and turns the set-aside files
 * into ".BAK" copies.
 */
#include "sync/TrocaArquivos.h"

#include "common/Erro.h"

#include <algorithm>
#include <exception>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace sisrep {

namespace {

/// The regular files under `pasta`, relative, in a fixed order.
std::vector<fs::path> ArquivosDe(const fs::path& pasta) {
    std::vector<fs::path> arquivos;
    for (const auto& item : fs::recursive_directory_iterator(pasta))
        if (item.is_regular_file())
            arquivos.push_back(fs::relative(item.path(), pasta));
    // Sorting makes the switch order, and so the point where a failure stops it, the same on every
    // run whatever order the directory walk yields.
    std::sort(arquivos.begin(), arquivos.end());
    return arquivos;
}

/// One rename of the switch, recorded before it is tried: a failure part-way through it is undone
/// all the same.
struct Movimento {
    fs::path de;
    fs::path para;
};

/// Puts every moved file back, last first; the files that could not go back, for the message.
std::string Desfaz(const std::vector<Movimento>& movimentos, const std::vector<fs::path>& pastasCriadas) {
    std::string falhas;
    for (auto passo = movimentos.rbegin(); passo != movimentos.rend(); ++passo) {
        std::error_code erro;
        // A move is recorded before it is tried, so a failed rename leaves `para` absent or `de`
        // still present. Example: if moving the new file onto `alvo` fails, that move is skipped
        // here. The earlier move of the old `alvo` into `antigos` is then renamed back.
        if (!fs::exists(fs::symlink_status(passo->para, erro)) ||
            fs::exists(fs::symlink_status(passo->de, erro)))
            continue; // this rename never happened
        fs::rename(passo->para, passo->de, erro);
        if (erro)
            falhas += " " + passo->de.string() + " (" + erro.message() + ")";
    }
    // Folders are removed newest first, so a subfolder goes before its parent. A removal fails
    // harmlessly while anything is still inside.
    for (auto pasta = pastasCriadas.rbegin(); pasta != pastasCriadas.rend(); ++pasta) {
        std::error_code erro;
        fs::remove(*pasta, erro); // empty again once its files went back
    }
    return falhas;
}

} // namespace

void RenomeiaArquivoPadrao(const fs::path& de, const fs::path& para) {
    fs::rename(de, para);
}

void TrocaArquivos(const fs::path& novos, const fs::path& antigos, const fs::path& programa,
                   const RenomeiaArquivo& renomeia) {
    std::vector<Movimento> movimentos;
    std::vector<fs::path> pastasCriadas;
    fs::path atual;
    try {
        for (const fs::path& relativo : ArquivosDe(novos)) {
            atual = relativo;
            const fs::path alvo = programa / relativo;
            std::vector<fs::path> faltando;
            // Climbs from the target's folder until it reaches `programa` or a folder that exists,
            // collecting the missing ones deepest first. Example: for programa/a/b/f with `a`
            // missing, this collects a/b and then a.
            for (fs::path pasta = alvo.parent_path(); pasta != programa && !fs::exists(pasta);
                 pasta = pasta.parent_path())
                faltando.push_back(pasta);
            // Creation runs outermost first, so each folder's parent already exists. Each created
            // folder is recorded so that Desfaz can remove it.
            for (auto pasta = faltando.rbegin(); pasta != faltando.rend(); ++pasta) {
                fs::create_directory(*pasta);
                pastasCriadas.push_back(*pasta);
            }
            // symlink_status looks at the entry itself, so a symbolic link in place of the target
            // is moved aside rather than followed.
            if (fs::exists(fs::symlink_status(alvo))) {
                if (fs::is_directory(fs::symlink_status(alvo)))
                    throw ErroSisrep(alvo.string() + " é uma pasta.");
                const fs::path guardado = antigos / relativo;
                fs::create_directories(guardado.parent_path());
                movimentos.push_back({alvo, guardado});
                renomeia(alvo, guardado);
            }
            movimentos.push_back({novos / relativo, alvo});
            renomeia(novos / relativo, alvo);
        }
    } catch (const std::exception& erro) {
        // The message names the file that was being switched, plus any files Desfaz could not put
        // back.
        const std::string restauracao = Desfaz(movimentos, pastasCriadas);
        std::string mensagem = "Não foi possível substituir " + atual.string() + ": " + erro.what();
        if (!restauracao.empty())
            mensagem += "; não foi possível restaurar:" + restauracao;
        throw ErroSisrep(mensagem);
    }
}

void GuardaCopiasBak(const fs::path& antigos, const fs::path& programa) {
    std::error_code erro;
    // The error_code overloads keep every step here from throwing. A missing `antigos` means
    // nothing was set aside.
    if (!fs::is_directory(antigos, erro))
        return;
    for (const fs::path& relativo : ArquivosDe(antigos)) {
        const fs::path copia = programa / (relativo.string() + ".BAK");
        // Removing an older ".BAK" first lets the rename take its name. Example: bin/app.exe
        // becomes programa/bin/app.exe.BAK. If this fails, the file simply stays in `antigos`.
        fs::remove(copia, erro);
        fs::rename(antigos / relativo, copia, erro);
    }
}

} // namespace sisrep
