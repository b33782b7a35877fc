// Repricing speed: a 500-item order after a header change, and the synchronisation step over
// 50 open orders of 100 items, on a real DADOS.FRM at the current schema version.
#include "common/Progresso.h"
#include "database/Conexao.h"
#include "database/EsquemaBase.h"
#include "database/PassosMigracao.h"
#include "orders/AtualizaItensPedido.h"
#include "orders/AtualizaPedidosEmAberto.h"
#include "orders/GravaItemPedido.h"
#include "orders/RecalcularFrete.h"
#include "orders/TDadosItemPedido.h"
#include "orders/TotalizaPedido.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace sisrep {
namespace {

// A fresh folder holding DADOS.FRM at the current version, with a catalogue of `produtos` products
// taxed in MG, a customer there, a term with a surcharge, a cash tier and a freight rule.
class BaseBench {
public:
    explicit BaseBench(int produtos) {
        std::string modelo = (std::filesystem::temp_directory_path() / "sisrep-bench-XXXXXX").string();
        if (!mkdtemp(modelo.data()))
            throw std::runtime_error("mkdtemp falhou");
        m_pasta = modelo;
        const std::string caminho = InstalaBaseDados(m_pasta.string() + "/");
        conexao = std::make_unique<Conexao>(caminho);
        conexao->GravaVersaoEsquema(
            AplicaPassos(*conexao, conexao->VersaoEsquema(), [](const std::string&) {}));
        Transacao t(*conexao);
        conexao->Executa(
            "INSERT INTO TB_EMPRESA (REGIME, ESTADO) VALUES ('DISTRIBUICAO', 'SP');"
            "INSERT INTO TB_ESTADO (SIGLA, DESCONTO, ST_ATACADO, ST_GERAL_ATACADO, ICMS_ATACADO, "
            "ICMS_INTERNO_ATACADO,"
            " IVA_ATACADO, REDUCAO_ST_ATACADO) VALUES ('MG', 2.5, 'S', 'N', 12, 18, 40, 0);"
            "INSERT INTO TB_CLIENTE (CODIGO, RAZAO, ESTADO, FISICAJURIDICA, CLASSE, REGIME, CALCULAST,"
            " CALCULA_IMPOSTO, CODCID) VALUES ('000101', 'AUTO PECAS', 'MG', 'Jurídica', 'ATACADO', "
            "'NORMAL', 'S',"
            " 'S', '3106200');"
            "INSERT INTO TB_PRAZO (CODIGO, PRAZO, VALORINICIAL, VALORFINAL, ACRESCIMO) VALUES (1, '030/060', "
            "0,"
            " 999999, 1.75);"
            "INSERT INTO TB_DESCONTO_AV (CODIGO, DESCONTO, VALOR) VALUES (1, 3, 0);"
            "INSERT INTO TB_FRETES (UF, CIDADE, VALORFRETE, VALORMINIMO) VALUES ('MG', '9999999', 30, "
            "999999999);");
        Comando produto = conexao->Prepara("INSERT INTO TB_PRODUTO (CODIGO, DESCRICAO, PRECO, PROMOCAO, "
                                           "DESCONTOMX01, DESCONTOMX02, EMBALAGEM,"
                                           " PESO, IPI, CALCULA_ST, ORIGEM, BASEICMS, DESCONTOAV, "
                                           "ADICIONAL_ESTADO, LIBERADO, TIPO, CLASFISCAL,"
                                           " EXTIPI) VALUES (?, 'PECA', ?, ?, 10, 5, 6, 0.3, 5, 'S', '0', "
                                           "100, 'S', 'S', 'S', 'PECA', '8708', '00')");
        for (int i = 0; i < produtos; ++i) {
            produto.Texto(1, "P" + std::to_string(i))
                .Real(2, 10 + i * 0.37)
                .Real(3, i % 5 == 0 ? 8 + i * 0.3 : 0);
            produto.Executa();
        }
        t.Confirma();
    }
    ~BaseBench() {
        conexao.reset();
        std::error_code erro;
        std::filesystem::remove_all(m_pasta, erro);
    }

    std::int64_t Pedido(int itens, int primeiroProduto = 0) {
        Transacao t(*conexao);
        conexao->Executa(
            "INSERT INTO TB_PEDIDO (STATUS_PEDIDO, ENVIADO, ATIVO, CODIGOCLIENTE, CODIGOFATURAMENTO,"
            " AVISTA, DESCONTO_AVISTA, CODIGOPRAZO, ADICIONAL_ESTADO, APLICAR_PROMOCAO, VALOR,"
            " VALORFRETE, FILIAL) VALUES ('Aberto', 'N', 'S', '000101', '06040', 'N', NULL, 1, 'S',"
            " 'S', 0, 1, 0)");
        const auto id = conexao->UltimoId();
        for (int i = 0; i < itens; ++i) {
            ItemPedido item;
            item.IDPEDIDO = id;
            item.CODIGOPRODUTO = "P" + std::to_string(primeiroProduto + i);
            item.QUANTIDADE = 12;
            item.VALORUNITARIO = 1;
            item.DESCONTO[0] = item.DESCONTO[10] = 5;
            GravaItemPedido(*conexao, item);
        }
        t.Confirma();
        return id;
    }

    std::unique_ptr<Conexao> conexao;
    ParametrosPrecificacao parametros{2, false, false, "MG", "01/02/2024 10:00", {"DISTRIBUICAO", "SP"}};

private:
    std::filesystem::path m_pasta;
};

// What the order screen runs after a header change: reprice every item, total, recalculate the freight.
void BM_RepreciaPedido500Itens(benchmark::State& state) {
    BaseBench base(500);
    const auto id = base.Pedido(500);
    bool avista = false;
    for (auto _ : state) {
        // Toggling "A vista?" changes every item's price, so every row is really rewritten.
        avista = !avista;
        base.conexao->Executa(std::string("UPDATE TB_PEDIDO SET AVISTA = '") + (avista ? "S" : "N") +
                              "', DESCONTO_AVISTA = 1");
        AtualizaItensPedido(*base.conexao, id, base.parametros);
        OpcoesTotalizacao opcoes;
        opcoes.DataAtualizacao = base.parametros.DataAtualizacao;
        TotaisPedido totais = TotalizaPedido(*base.conexao, id, opcoes);
        const RegraFreteAplicada regra = RecalcularFrete(*base.conexao, id);
        benchmark::DoNotOptimize(totais);
        benchmark::DoNotOptimize(regra);
    }
    state.SetItemsProcessed(state.iterations() * 500);
}
BENCHMARK(BM_RepreciaPedido500Itens)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The synchronisation step over 50 open orders of 100 items each (5 000 items, one transaction).
void BM_AtualizaPedidosEmAberto50x100(benchmark::State& state) {
    BaseBench base(5000);
    for (int p = 0; p < 50; ++p)
        base.Pedido(100, p * 100);
    Progresso progresso;
    double preco = 0;
    for (auto _ : state) {
        // A new catalogue price each time, as after a synchronisation.
        preco += 0.01;
        base.conexao->Executa("UPDATE TB_PRODUTO SET PRECO = PRECO + " + std::to_string(preco));
        if (!AtualizaPedidosEmAberto(*base.conexao, base.parametros, progresso))
            state.SkipWithError("falha na atualização");
    }
    state.SetItemsProcessed(state.iterations() * 5000);
}
BENCHMARK(BM_AtualizaPedidosEmAberto50x100)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The calculator alone: one item with a split, seven discounts, state surcharge and cash discount.
void BM_TDadosItemPedido(benchmark::State& state) {
    TDadosItemPedido calc;
    double preco = 10;
    for (auto _ : state) {
        preco += 0.01;
        calc.SetValores("06040", {10, 5, 2.5, 0, 0, 0, 0, 0}, 17, preco, 0, preco, 0,
                        {10, 5, 2.5, 0, 0, 0, 0, 0}, 2, false, 3, 6, 2, 4, 2.5);
        benchmark::DoNotOptimize(calc.VlrLiq());
    }
}
BENCHMARK(BM_TDadosItemPedido);

} // namespace
} // namespace sisrep

BENCHMARK_MAIN();
