// libFuzzer target: the settings files the program reads (Conexao.ini, ServicoCep.ini,
// Representante.Ini and Config.ini, the advertising "links" files) give values or a clear
// ErroSisrep, whatever bytes they hold.
#include "EntradaFuzz.h"
#include "common/ArquivoIni.h"
#include "common/Configuracoes.h"
#include "customers/ServicoCep.h"
#include "products/Propaganda.h"
#include "server/DadosConexao.h"
#include "server/EnderecosDownload.h"

// Every input becomes all five settings files at once, so each input reaches every reader; the
// calls that may refuse their file catch only ErroSisrep, and any other exception escapes and is
// reported by the fuzzer.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho) {
    using namespace sisrep;
    const auto entrada = fuzz::Entrada(dados, tamanho);
    const auto pasta = fuzz::Pasta() / "ini";
    // Paths are formed by appending a file name to this text, so the folder must end in "/", as
    // barra + "Representante.Ini" below shows.
    const std::string barra = pasta.string() + "/";
    for (const char* nome : {"Conexao.ini", "ServicoCep.ini", "Representante.Ini", "Config.ini", "links.ini"})
        fuzz::Grava(pasta, nome, entrada);
    try {
        (void)LeDadosConexao(barra);
    } catch (const ErroSisrep&) {
    }
    try {
        (void)LeEnderecosDownload(barra);
    } catch (const ErroSisrep&) {
    }
    try {
        (void)LeConfiguracaoCep(barra);
    } catch (const ErroSisrep&) {
    }
    (void)LeOpcoesImportacao(barra, "Config.ini");
    // These lookups with defaults sit outside any try, so an ErroSisrep thrown here would escape
    // and be reported as a failure.
    const ArquivoIni representante(barra + "Representante.Ini");
    (void)representante.LeTexto("MONTAGEM PROMOCAO", "CONTATO");
    (void)representante.LeInteiro("LISTA_PRECOS", "TIPO_LISTA", 0);
    (void)representante.LeLogico("IMPORTACAO", "PONTO", true);
    // Each advertising area read from links.ini is also turned into its condition, so the area's
    // values reach that code as well.
    for (const auto& area : LeLinksPropaganda(barra + "links.ini"))
        (void)CondicaoPropaganda(area);
    return 0;
}
