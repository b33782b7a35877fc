/*
 * Keeps one process-wide PDF hook behind a mutex. DefineGeradorPdfPedido replaces it.
 * GeraPdfPedido copies it under the lock, then calls the copy.
 */
#include "orders/GeradorPdfPedido.h"

#include <mutex>

namespace sisrep {

namespace {
// Function-local, so a hook set by another file's static initialiser is never overwritten.
struct Registro {
    std::mutex trava;
    GeradorPdfPedido gerador;
};
Registro& Unico() {
    static Registro registro;
    return registro;
}
} // namespace

void DefineGeradorPdfPedido(GeradorPdfPedido gerador) {
    std::lock_guard trava(Unico().trava);
    Unico().gerador = std::move(gerador);
}

TResultado GeraPdfPedido(Conexao& conexao, const TSessaoSistema& sessao, std::int64_t idPedido,
                         const std::string& arquivo, std::string* gerado) {
    GeradorPdfPedido gerador;
    {
        std::lock_guard trava(Unico().trava);
        // The call runs on the copy after the lock is released. A long render therefore never
        // holds the mutex, and it still works if the hook is replaced meanwhile.
        gerador = Unico().gerador;
    }
    if (!gerador)
        return {false, "A geração de PDF não está disponível neste programa."};
    return gerador(conexao, sessao, idPedido, arquivo, gerado);
}

} // namespace sisrep
