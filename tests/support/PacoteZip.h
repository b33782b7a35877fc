#pragma once

#include <sys/stat.h>
#include <zip.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace sisrep::test {

/// One entry of a package made by a test; `link` makes it a symbolic link to `conteudo`;
/// `semUnix` writes it as a Windows tool does, with no Unix permissions at all.
struct ItemZip {
    std::string nome;
    std::string conteudo;
    bool link = false;
    bool executavel = false;
    bool semUnix = false;
};

/// Writes a zip with libzip, the entries in the order given.
inline void CriaPacoteZip(const std::string& caminho, const std::vector<ItemZip>& itens) {
    int erro = 0;
    zip_t* zip = zip_open(caminho.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &erro);
    if (!zip)
        throw std::runtime_error("zip_open falhou: " + caminho);
    for (const auto& item : itens) {
        zip_source_t* fonte = zip_source_buffer(zip, item.conteudo.data(), item.conteudo.size(), 0);
        const zip_int64_t indice = zip_file_add(zip, item.nome.c_str(), fonte, ZIP_FL_ENC_UTF_8);
        if (indice < 0)
            throw std::runtime_error("zip_file_add falhou: " + item.nome);
        const mode_t modo = item.link ? S_IFLNK | 0777 : item.executavel ? S_IFREG | 0755 : S_IFREG | 0644;
        if (item.semUnix)
            zip_file_set_external_attributes(zip, static_cast<zip_uint64_t>(indice), 0, ZIP_OPSYS_DOS, 0x20);
        else
            zip_file_set_external_attributes(zip, static_cast<zip_uint64_t>(indice), 0, ZIP_OPSYS_UNIX,
                                             static_cast<zip_uint32_t>(modo) << 16);
    }
    if (zip_close(zip) != 0)
        throw std::runtime_error("zip_close falhou: " + caminho);
}

} // namespace sisrep::test
