#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sisrep {

class Conexao;

/// @brief One row of the order report (`qrPedidoRelatorio`): the order's columns, the customer
/// (or the new customer's snapshot), the carrier, the item and its product, and the computed values.
struct LinhaPedidoRelatorio {
    // TB_PEDIDO
    std::int64_t IDPEDIDO = 0;
    std::string DATAPEDIDO;
    double VALOR = 0;
    double VALORFRETE = 0;
    std::string STATUS_PEDIDO;
    std::string CODIGOCLIENTE;
    std::string CONDICAOPAGAMENTONF;
    double CODIGOTRANSPORTADORA = 0;
    std::string CODIGOFATURAMENTO;
    std::string COTACAO;
    std::string TIPOFRETE;
    std::string OBSERVACOES;
    std::string ATUALIZACAO;
    // customer ("0": the order's own snapshot) and carrier
    std::string NOME_CLIENTE;
    std::string CIDADE;
    std::string ESTADO;
    std::string TELEFONE1;
    std::string CNPJ;
    std::string NOME_TRANSP;
    // item and product
    std::string CODIGOPRODUTO;
    double QUANTIDADE = 0;
    double VALORLIQUIDO = 0;
    double IPI = 0;
    double ST = 0;
    double QUANTIDADENF = 0;
    std::string DESCRICAO_PRODUTO;
    double PESO = 0;
    std::string IDFORNECEDOR;
    std::string ORIGINAL;
    std::string CODPRODCLIN;
    double DESP_ACESSORIOS = 0;

    // Computed, without rounding (the report rounds only what it shows).
    double PESOTOTAL() const { return QUANTIDADE * PESO; }
    double VALORTOTAL() const { return QUANTIDADE * VALORLIQUIDO; }
    /// Taxes per invoiced unit (or over 1 when nothing is invoiced) plus the net unit value.
    double ValorUnitItem() const;
    double ValorItem() const { return ValorUnitItem() * QUANTIDADE; }
    double ValorItemSemImposto() const { return VALORLIQUIDO * QUANTIDADE; }
    double Total() const { return IPI + VALORTOTAL() + DESP_ACESSORIOS + ST; }
};

/// The summary lines of the order report. The five amounts are rounded to two decimals, as shown,
/// and "Valor Total" adds the rounded amounts, so the printed sum matches the printed lines.
struct ResumoPedidoRelatorio {
    double produtos = 0;
    double ipi = 0;
    double st = 0;
    double despesasAcessorias = 0;
    double frete = 0;
    double valorTotal = 0;
    int itens = 0;
    double pecas = 0;
    double pesoTotal = 0;
};

/// The report's product text: the description and the application with one blank between them,
/// unless either is empty or already brings the blank.
std::string DescricaoComAplicacao(const std::string& descricao, const std::string& aplicacao);

/// Every printable row of one order, in entry order. `idCliente` is the customer parameter of the
/// customer's own product codes; without it no code is found.
std::vector<LinhaPedidoRelatorio> qrPedidoRelatorio(Conexao& conexao, std::int64_t idPedido,
                                                    std::optional<std::int64_t> idCliente);

/// The order's rows the way the report asks for them: the customer code of the order gives the
/// customer parameter (0 when it is not a number, none when blank). Empty when the order has no
/// printable row (or does not exist).
std::vector<LinhaPedidoRelatorio> CarregaPedidoRelatorio(Conexao& conexao, std::int64_t idPedido);

ResumoPedidoRelatorio ResumePedidoRelatorio(const std::vector<LinhaPedidoRelatorio>& linhas);

/// "PedidoNumero-000123- de -09-12-2026.pdf" for order 123 on a day given as "dd/mm/yyyy".
std::string NomePdfPedido(std::int64_t idPedido, const std::string& data);
/// "0000045.PDF": the attachment of an e-mailed order.
std::string NomePdfEmailPedido(std::int64_t idPedido);

} // namespace sisrep
