// libFuzzer target: the reference server's reading of a transmitted order (the body of
// RecebePedidoJSON: a data-set list with the header and the items) into its store. The input is the
// body as posted, and also the two raw tables, so that the checks behind the envelope are reached.
#include "EntradaFuzz.h"
#include "EsquemaServidor.h"
#include "GeradorDemo.h"
#include "MetodosTSM.h"
#include "database/Conexao.h"

#include <nlohmann/json.hpp>

namespace {

using namespace sisrep;

struct Servidor {
    Conexao banco{(fuzz::Pasta() / "servidor.db").string(), true};
    std::unique_ptr<servidor::MetodosTSM> metodos;
    std::int64_t ultimoPedido = 0;

    Servidor() {
        banco.Executa(servidor::EsquemaServidorSql());
        servidor::OpcoesDemo opcoes;
        opcoes.produtos = 20;
        opcoes.clientes = 5;
        opcoes.semente = 7;
        servidor::GeradorDemo(banco, opcoes).Gera();
        metodos = std::make_unique<servidor::MetodosTSM>(banco);
        ultimoPedido = banco.ConsultaInteiro("SELECT COALESCE(MAX(PD_NUMPED), 0) FROM PEDIDOS");
    }

    void Recebe(TFDJSONDataSets lista) {
        try {
            (void)metodos->Executa(*ProcuraMetodoTSM("RecebePedidoJSON"),
                                   {123.0, std::string("ESTACAO-FUZZ"), std::string("MR"), std::move(lista)});
        } catch (const ErroSisrep&) {
        }
        // Each input starts from the same store.
        const auto depois = std::to_string(ultimoPedido);
        banco.Executa("DELETE FROM ITENS_PEDIDO WHERE PD_NUMPED > " + depois +
                      "; DELETE FROM PEDIDOS_ORIGEM WHERE PD_NUMPED > " + depois +
                      "; DELETE FROM PEDIDOS WHERE PD_NUMPED > " + depois);
    }
};

Servidor& Reservado() {
    static Servidor servidor;
    return servidor;
}

} // namespace

// The demo store is made before the first input, so that its time is not taken for a hang.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    (void)Reservado();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho) {
    Servidor& servidor = Reservado();
    const auto entrada = fuzz::Entrada(dados, tamanho);
    const auto corpo = nlohmann::ordered_json::parse(entrada, nullptr, false);
    if (!corpo.is_discarded()) {
        try {
            servidor.Recebe(TFDJSONDataSets::DeJson(corpo));
        } catch (const ErroSisrep&) {
        }
    }
    try {
        servidor.Recebe(fuzz::TabelasCruas(entrada));
    } catch (const ErroSisrep&) {
    }
    return 0;
}
