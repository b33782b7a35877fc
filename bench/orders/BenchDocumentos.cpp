// bench_documentos: an order of 500 items leaving the machine, on loopback against the reference
// server started in this process over its demo store. A timing program: prints a table, asserts
// nothing.
//
//   bench_documentos [VEZES]
//
// - transmission end to end (re-pricing, payload, send, the server's store, the local marks);
// - the order's PDF written in the foreground (the same call as "Visua&lizar"/e-mail/sisrep-cli);
// - the background PDF: how long the order screen's request takes, and the longest the UI thread's
//   event loop went without running while 10 requests were written behind it.
#include "common/Relogio.h"
#include "database/Conexao.h"
#include "orders/TransmissaoPedido.h"
#include "orders/ui/PdfPedidoSegundoPlano.h"
#include "orders/ui/RelatorioPedido.h"
#include "server/ServidorDeTeste.h"
#include "support/BancoAtual.h"
#include "support/BancoSincronizado.h"
#include "support/PastaTemporaria.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTimer>

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

using namespace sisrep;
using RelogioBench = std::chrono::steady_clock;

namespace {

constexpr int kItens = 500;

double Ms(const std::function<void()>& trabalho) {
    const auto inicio = RelogioBench::now();
    trabalho();
    return std::chrono::duration<double, std::milli>(RelogioBench::now() - inicio).count();
}

double Mediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// An open order of the first customer with `kItens` products at placeholder prices, which only the
// transmission's re-pricing sets right.
std::int64_t CriaPedido(Conexao& local) {
    Transacao t(local);
    auto cliente = local.Prepara("SELECT CODIGO FROM TB_CLIENTE ORDER BY CODIGO LIMIT 1");
    cliente.Proxima();
    local
        .Prepara(
            "INSERT INTO TB_PEDIDO (STATUS_PEDIDO, ENVIADO, ATIVO, CODIGOCLIENTE, FISICAJURIDICA, "
            "CODIGOFATURAMENTO, AVISTA, CODIGOPRAZO, ADICIONAL_ESTADO, APLICAR_PROMOCAO, VALORFRETE, VALOR, "
            "FILIAL, DATAPEDIDO, COTACAO, RETIRA, PICADO, COMPLEMENTO, TIPOFRETE, OBSERVACOES) VALUES "
            "('Aberto','N','S',?,'J','10000','N',0,'N','N',0,0,-1,?,'N','N','N','N','CIF','Bench')")
        .Texto(1, cliente.TextoColuna(0))
        .Texto(2, DataHoje())
        .Executa();
    const std::int64_t id = local.UltimoId();
    auto produtos = local.Prepara("SELECT CODIGO FROM TB_PRODUTO WHERE COALESCE(PRECO,0) > 0 ORDER BY CODIGO "
                                  "LIMIT ?");
    produtos.Inteiro(1, kItens);
    auto item = local.Prepara("INSERT INTO TB_ITENS_PEDIDO (IDPEDIDO, CODIGOPRODUTO, QUANTIDADE, NUMEROITEM, "
                              "VALORUNITARIO, DESCONTO01) VALUES (?,?,?,?,1,5)");
    int numero = 0;
    while (produtos.Proxima()) {
        ++numero;
        item.Reinicia();
        item.Inteiro(1, id)
            .Texto(2, produtos.TextoColuna(0))
            .Real(3, 1 + numero % 7)
            .Inteiro(4, numero)
            .Executa();
    }
    t.Confirma();
    return id;
}

} // namespace

int main(int argc, char** argv) {
    const int vezes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication aplicacao(argc, argv);

    test::PastaTemporaria pasta;
    test::ServidorDeTeste servidor(kItens + 100);
    Conexao local(test::CopiaBancoAtual(pasta.Pasta()));
    auto sessao = test::SincronizaBancoDemo(local, pasta.Pasta(), servidor, "ESTACAO-BENCH");
    if (!sessao) {
        std::fprintf(stderr, "a sincronização do banco de demonstração falhou\n");
        return 1;
    }
    sessao->PastaPdf = pasta.Pasta() + "PDF/";

    std::vector<double> transmissao;
    std::vector<double> pdf;
    std::int64_t ultimo = 0;
    for (int i = 0; i < vezes; ++i) {
        ParametrosTransmissao p;
        p.caminhoBanco = local.Caminho();
        p.dados = servidor.Dados();
        p.sessao = *sessao;
        p.idPedido = CriaPedido(local);
        ResultadoTransmissao r;
        transmissao.push_back(Ms([&] { r = TransmitePedido(p); }));
        if (!r.TransmitiuPedido) {
            std::fprintf(stderr, "a transmissão falhou: %s\n", r.MensagemErro.c_str());
            return 1;
        }
        ultimo = p.idPedido;
        pdf.push_back(Ms([&] { (void)GeraRelatorioPedido(local, *sessao, ultimo, false, "bench.pdf"); }));
    }

    // The background PDF: the request's own cost on the UI thread, and the event loop's longest stall
    // while the worker writes 10 PDFs of the 500-item order.
    double pedidoMaisLongo = 0;
    qint64 maiorPausa = 0;
    {
        QElapsedTimer desdeUltimo;
        desdeUltimo.start();
        QTimer batida;
        batida.setInterval(1);
        QObject::connect(&batida, &QTimer::timeout,
                         [&] { maiorPausa = std::max(maiorPausa, desdeUltimo.restart()); });
        int pedidos = 0;
        QTimer solicitante;
        solicitante.setInterval(50);
        QObject::connect(&solicitante, &QTimer::timeout, [&] {
            pedidoMaisLongo = std::max(
                pedidoMaisLongo,
                Ms([&] { GeraPDFPedidoEmSegundoPlano(*sessao, local.Caminho(), ultimo, "fundo.pdf"); }));
            if (++pedidos == 10) {
                solicitante.stop();
                QTimer::singleShot(0, [] {
                    (void)AguardaPdfsPedido(60000);
                    QCoreApplication::quit();
                });
            }
        });
        batida.start();
        solicitante.start();
        desdeUltimo.restart();
        QCoreApplication::exec();
    }

    std::printf("%s", fmt::format("bench_documentos: pedido de {} itens, {} vezes (mediana)\n"
                                  "  transmissão de ponta a ponta     {:8.1f} ms\n"
                                  "  PDF em primeiro plano            {:8.1f} ms\n"
                                  "  pedido do PDF em segundo plano   {:8.3f} ms (o mais longo de 10)\n",
                                  kItens, vezes, Mediana(transmissao), Mediana(pdf), pedidoMaisLongo)
                          .c_str());
    // The final wait for the worker is on the loop itself: counted apart from the stalls above.
    std::printf(
        "%s", fmt::format("  maior pausa do laço de eventos   {:8d} ms (inclui a espera final)\n", maiorPausa)
                  .c_str());
    return 0;
}
