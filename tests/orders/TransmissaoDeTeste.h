/*
 * Test fixture for sending an order: SetUp runs the synchronisation inherited from
 * SincronizacaoTeste and then creates a three-item open order whose id is kept in `pedido`.
 * Transmissao assembles the send parameters from the synchronised data and a session stamped with
 * Carimbo(). Transmite sends whichever order `pedido` names at that moment. Tests may edit a copy
 * of the parameters or reassign `pedido` before sending. TextoLocal and StatusPedido read the
 * local result back for the assertions.
 */
#pragma once

#include "common/Relogio.h"
#include "orders/TransmissaoPedido.h"

#include "../sync/SincronizacaoDeTeste.h"

#include <string>
#include <vector>

namespace sisrep::test {

/// The reference server with demo data, a local database synchronised from it and one open order of a
/// demo customer, typed with placeholder prices that only the transmission's repricing sets right.
class TransmissaoTeste : public SincronizacaoTeste {
protected:
    void SetUp() override {
        // An ASSERT in SetUp ends the test, so no order is created on a database that failed to
        // synchronise; the progress text explains the failure.
        ASSERT_TRUE(Executa().sucesso) << progresso.Texto();
        pedido = CriaPedido(3);
    }

    /// An open order of the first registered customer with `itens` priced products.
    std::int64_t CriaPedido(int itens) {
        // Takes the customer with the lowest code; TextoLocal returns an empty string if there is
        // none.
        const std::string cliente = TextoLocal("SELECT CODIGO FROM TB_CLIENTE ORDER BY CODIGO LIMIT 1");
        // The header is open, unsent and active, with billing code '10000', no cash discount,
        // branch -1, and CIF freight. The search date is bound as fixed text.
        local
            .Prepara(
                "INSERT INTO TB_PEDIDO (STATUS_PEDIDO, ENVIADO, ATIVO, CODIGOCLIENTE, UF, FISICAJURIDICA, "
                "CODIGOFATURAMENTO, AVISTA, DESCONTO_AVISTA, CODIGOPRAZO, ADICIONAL_ESTADO, "
                "APLICAR_PROMOCAO, "
                "VALORFRETE, VALOR, FILIAL, DATAPEDIDO, DATABUSCA, COTACAO, RETIRA, PICADO, COMPLEMENTO, "
                "TIPOFRETE, OBSERVACOES) VALUES ('Aberto','N','S',?,NULL,'J','10000','N',0,0,'N','N',0,0,-1,"
                "?,?,'N','N','N','N','CIF','Entregar pela manhã')")
            .Texto(1, cliente)
            .Texto(2, DataHoje())
            .Texto(3, "20280229")
            .Executa();
        // The new header's row id becomes IDPEDIDO for each item inserted below.
        const auto id = local.UltimoId();
        // Only products with a positive price, lowest codes first. The order gets fewer items if
        // the catalogue has fewer than `itens` such products.
        auto produtos = local.Prepara(
            "SELECT CODIGO FROM TB_PRODUTO WHERE COALESCE(PRECO,0) > 0 ORDER BY CODIGO LIMIT ?");
        produtos.Inteiro(1, itens);
        int numero = 0;
        while (produtos.Proxima()) {
            ++numero;
            // Item n gets quantity n + 1 (2, 3, 4 for three items), NUMEROITEM n, a placeholder
            // unit price of 1 and discount 5. The tests count rows with VALORUNITARIO = 1 to tell
            // whether repricing ran.
            local
                .Prepara("INSERT INTO TB_ITENS_PEDIDO (IDPEDIDO, CODIGOPRODUTO, QUANTIDADE, NUMEROITEM, "
                         "VALORUNITARIO, DESCONTO01) VALUES (?,?,?,?,1,5)")
                .Inteiro(1, id)
                .Texto(2, produtos.TextoColuna(0))
                .Real(3, 1 + numero)
                .Inteiro(4, numero)
                .Executa();
        }
        return id;
    }

    // The stamp from Carimbo() is the normal, current one. The failure cases blank it or move it
    // back to make the server demand a database update.
    TSessaoSistema Sessao() {
        TSessaoSistema sessao = Parametros().sessao;
        sessao.DataAtualizacao = Carimbo();
        return sessao;
    }

    // Connection timeout 5 s and read timeout 20 s. Tests that need a quick timeout lower
    // tempoLeituraMs on their copy.
    ParametrosTransmissao Transmissao() {
        ParametrosTransmissao p;
        p.caminhoBanco = local.Caminho();
        p.dados = Dados();
        p.sessao = Sessao();
        p.idPedido = pedido;
        p.tempoConexaoMs = 5000;
        p.tempoLeituraMs = 20000;
        return p;
    }

    ResultadoTransmissao Transmite() { return TransmitePedido(Transmissao()); }

    std::string TextoLocal(const std::string& sql) {
        auto consulta = local.Prepara(sql);
        // Returns the first column of the first row, or an empty string when the query returns no
        // row.
        return consulta.Proxima() ? consulta.TextoColuna(0) : std::string();
    }

    std::string StatusPedido() {
        // Yields "STATUS|NUMBER", with a NULL number shown as 0, so an order that was never sent
        // reads "Aberto|0".
        return TextoLocal("SELECT STATUS_PEDIDO || '|' || CAST(COALESCE(NUMERO, 0) AS INTEGER) FROM "
                          "TB_PEDIDO WHERE IDPEDIDO = " +
                          std::to_string(pedido));
    }

    // Id of the order under test; tests reassign it to send another order and then set it back.
    std::int64_t pedido = 0;
};

} // namespace sisrep::test
