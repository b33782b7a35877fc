#pragma once

// What the fuzz targets share: inputs that the program reads as files, and inputs that stand for a
// server's answer.
#include "common/Erro.h"
#include "server/CatalogoTSM.h"
#include "server/FormatoTabela.h"
#include "server/LeitorResposta.h"
#include "server/TFDJSONDataSets.h"

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace sisrep::fuzz {

inline std::string_view Entrada(const std::uint8_t* dados, std::size_t tamanho) {
    return {reinterpret_cast<const char*>(dados), tamanho};
}

/// A folder of this process for the inputs that must be files; removed when the run ends.
inline const std::filesystem::path& Pasta() {
    struct Temporaria {
        std::filesystem::path caminho;
        Temporaria() {
            std::string modelo = (std::filesystem::temp_directory_path() / "sisrep-fuzz-XXXXXX").string();
            caminho = ::mkdtemp(modelo.data());
        }
        ~Temporaria() {
            std::error_code erro;
            std::filesystem::remove_all(caminho, erro);
        }
    };
    static const Temporaria pasta;
    return pasta.caminho;
}

/// Writes `conteudo` to the file `nome` of `pasta` (created when missing) and returns its path.
inline std::string Grava(const std::filesystem::path& pasta, const std::string& nome,
                         std::string_view conteudo) {
    std::filesystem::create_directories(pasta);
    const auto caminho = (pasta / nome).string();
    std::ofstream(caminho, std::ios::binary | std::ios::trunc)
        .write(conteudo.data(), static_cast<std::streamsize>(conteudo.size()));
    return caminho;
}

/// The input cut before every "SRTB" (the mark that opens a table) into raw tables; ErroSisrep when
/// one of them does not read.
inline TFDJSONDataSets TabelasCruas(std::string_view entrada) {
    TFDJSONDataSets tabelas;
    for (auto inicio = entrada.find("SRTB"); inicio != std::string_view::npos;) {
        const auto fim = entrada.find("SRTB", inicio + 4);
        tabelas.Adiciona("T" + std::to_string(tabelas.Quantidade()),
                         DesserializaTabela(entrada.substr(inicio, fim - inicio)));
        inicio = fim;
    }
    return tabelas;
}

/// The data-set lists an answer of `metodo` may carry, read two ways: the input as the whole JSON
/// answer (as it arrives from the server), and the input cut before every "SRTB" into raw tables, so
/// that the readers behind the list are reached without forging Base64 and zlib first.
inline std::vector<TFDJSONDataSets> Listas(std::string_view entrada, const char* metodo) {
    std::vector<TFDJSONDataSets> listas;
    try {
        LeitorResposta leitor(*ProcuraMetodoTSM(metodo));
        leitor.Acrescenta(entrada);
        for (auto& valor : leitor.Termina())
            if (auto* lista = std::get_if<TFDJSONDataSets>(&valor))
                listas.push_back(std::move(*lista));
    } catch (const ErroSisrep&) {
    }
    try {
        if (auto tabelas = TabelasCruas(entrada); tabelas.Quantidade() > 0)
            listas.push_back(std::move(tabelas));
    } catch (const ErroSisrep&) {
    }
    return listas;
}

} // namespace sisrep::fuzz
