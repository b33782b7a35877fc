// libFuzzer target: the server's answers to the message exchange, as the two steps of the message refresh
// write them into TB_COMUNICACAO (the messages sent, then the company's replies). A server on
// loopback answers every call with the input: as it is, and as the raw tables put in an answer.
#include "BancoFuzz.h"
#include "common/Progresso.h"
#include "common/TCriptografa.h"
#include "server/ConexaoRest.h"
#include "server/DadosConexao.h"
#include "server/JsonAscii.h"
#include "server/ProtocoloRest.h"
#include "sync/PassosSincronizacao.h"

#include <httplib.h>

#include <mutex>
#include <thread>

namespace {

using namespace sisrep;

class Silencio : public Progresso {
public:
    void Log(const std::string&) override {}
};

struct ServidorFalso {
    httplib::Server http;
    std::mutex trava;
    std::string resposta;
    int porta = 0;
    std::thread linha;

    ServidorFalso() {
        http.Get("/datasnap/rest/DSAdmin/GetPlatformName/",
                 [](const httplib::Request&, httplib::Response& r) {
                     r.set_content(R"({"result":["Linux"]})", "application/json");
                 });
        http.Post(".*", [this](const httplib::Request&, httplib::Response& r) {
            std::lock_guard guarda(trava);
            r.set_content(resposta, "application/json");
        });
        porta = http.bind_to_any_port("127.0.0.1");
        linha = std::thread([this] { http.listen_after_bind(); });
    }
    ~ServidorFalso() {
        http.stop();
        linha.join();
    }
    void Responde(std::string texto) {
        std::lock_guard guarda(trava);
        resposta = std::move(texto);
    }
};

void ExecutaPassos(ServidorFalso& servidor) {
    Conexao& local = fuzz::BancoComProdutos();
    // Two messages not yet sent and one already answered: both steps call the server.
    local.Executa(
        "DELETE FROM TB_COMUNICACAO; INSERT INTO TB_COMUNICACAO (ID, IDINTERNO, TIPO, DATA, HORA, "
        "DATABUSCA, ASSUNTO, OBSERVACOES, STATUS) VALUES (1, NULL, 'MENSAGEM', '01/02/2028', '10:00', "
        "'20280201', 'PRAZO', 'texto', 'A'), (2, NULL, 'MENSAGEM', '01/02/2028', '10:05', '20280201', "
        "'FRETE', 'outro', 'A'), (3, 77, 'MENSAGEM', '31/01/2028', '09:00', '20280131', 'PRECO', "
        "'mais um', 'E')");
    ConexaoRest rest;
    rest.DefineTempos(2000, 2000);
    DadosConexao dados;
    dados.hostA = dados.hostB = CriptografaTexto("127.0.0.1");
    dados.portaA = dados.portaB = CriptografaTexto(std::to_string(servidor.porta));
    dados.usuario = CriptografaTexto("u");
    dados.senha = CriptografaTexto("s");
    TSessaoSistema sessao;
    sessao.CodigoVendedor = 123;
    Silencio silencio;
    ContextoSincronizacao contexto{local, rest, dados, sessao, silencio, false, false, {}, false};
    AtualizaComunicacaoJSON(contexto);
    contexto.FalhaAtualizacao = false;
    AtualizaRespostasJSON(contexto);
}

ServidorFalso& Servidor() {
    static ServidorFalso servidor;
    return servidor;
}

} // namespace

// The database and the server are made before the first input, so that their time is not taken for a
// hang.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    (void)fuzz::BancoComProdutos();
    (void)Servidor();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho) {
    ServidorFalso& servidor = Servidor();
    const auto entrada = fuzz::Entrada(dados, tamanho);
    servidor.Responde(std::string(entrada));
    ExecutaPassos(servidor);
    try {
        auto tabelas = fuzz::TabelasCruas(entrada);
        if (tabelas.Quantidade() == 0)
            return 0;
        servidor.Responde(EscreveJsonAscii(nlohmann::ordered_json{
            {"result", nlohmann::ordered_json::array({JsonDoValor(std::move(tabelas))})}}));
        ExecutaPassos(servidor);
    } catch (const ErroSisrep&) {
    }
    return 0;
}
