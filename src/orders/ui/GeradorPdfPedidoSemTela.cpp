// Compiled into sisrep-cli: hands the order report to its Qt-free commands, with an application
// object on the offscreen platform (fonts and the PDF writer need one; there is no display).
#include "orders/GeradorPdfPedido.h"
#include "orders/ui/RelatorioPedido.h"

#include <QGuiApplication>

#include <memory>

namespace sisrep {

namespace {

TResultado GeraSemTela(Conexao& conexao, const TSessaoSistema& sessao, std::int64_t id,
                       const std::string& arquivo, std::string* gerado) {
    std::unique_ptr<QGuiApplication> aplicacao;
    if (!QGuiApplication::instance()) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char nome[] = "sisrep-cli";
        static char* argv[] = {nome, nullptr};
        aplicacao = std::make_unique<QGuiApplication>(argc, argv);
    }
    return GeraRelatorioPedido(conexao, sessao, id, false, arquivo, nullptr, gerado);
}

const bool g_registrado = [] {
    DefineGeradorPdfPedido(GeraSemTela);
    return true;
}();

} // namespace

} // namespace sisrep
