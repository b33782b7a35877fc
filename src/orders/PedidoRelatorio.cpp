/*
 * Gathers every printable row of one order into LinhaPedidoRelatorio values through one query of
 * its items joined with the order, the product and the customer, then sums those rows into the
 * report's summary and builds the PDF file names. CarregaPedidoRelatorio first reads the order's
 * customer code to bind the customer parameter, then calls qrPedidoRelatorio. The order's own
 * columns repeat on every row, so ResumePedidoRelatorio takes them from the first row and sums
 * only the item columns.
 */
#include "orders/PedidoRelatorio.h"

#include "common/Arredondamento.h"
#include "common/Formatacao.h"
#include "common/Textos.h"
#include "common/Utf8.h"
#include "database/Conexao.h"

#include <fmt/format.h>

namespace sisrep {

namespace {

// The customer's own code and the carrier's name come from subqueries rather than joins: a
// product converted twice for one customer, or a carrier listed for two branches, would otherwise
// print the item twice.
constexpr const char* kSqlPedidoRelatorio = R"(SELECT
  P.IDPEDIDO, P.DATAPEDIDO, P.VALOR, P.VALORFRETE, P.STATUS_PEDIDO, P.CODIGOCLIENTE,
  P.CONDICAOPAGAMENTONF, P.CODIGOTRANSPORTADORA, P.CODIGOFATURAMENTO, P.COTACAO, P.TIPOFRETE,
  P.OBSERVACOES, P.ATUALIZACAO,
  CASE WHEN P.CODIGOCLIENTE = '0' THEN P.RAZAO ELSE C.RAZAO END AS NOME_CLIENTE,
  CASE WHEN P.CODIGOCLIENTE = '0' THEN P.CIDADE ELSE C.CIDADE END AS CIDADE,
  CASE WHEN P.CODIGOCLIENTE = '0' THEN P.UF ELSE C.ESTADO END AS ESTADO,
  CASE WHEN P.CODIGOCLIENTE = '0' THEN P.FONE1 ELSE C.TELEFONE1 END AS TELEFONE1,
  CASE WHEN P.CODIGOCLIENTE = '0' THEN P.CNPJ ELSE C.CNPJ END AS CNPJ,
  (SELECT MIN(T.RAZAO) FROM TB_TRANSPORTADORA T WHERE T.CODIGO = P.CODIGOTRANSPORTADORA) AS NOME_TRANSP,
  I.CODIGOPRODUTO, I.QUANTIDADE, I.VALORLIQUIDO, I.IPI, I.ST, I.QUANTIDADENF,
  COALESCE(PR.DESCRICAO, ''), COALESCE(PR.APLICACAO, ''),
  PR.PESO, PR.IDFORNECEDOR, PR.ORIGINAL,
  (SELECT MIN(V.CODPRODCLIN) FROM TB_CONVCLIENTEPROD V
    WHERE V.CODPROD = I.CODIGOPRODUTO AND V.IDCLIENTE = :IDCLIENTE) AS CODPRODCLIN,
  COALESCE(I.QUANTIDADENF, 0) * COALESCE(I.DESPESANF, 0)
    + COALESCE(I.QUANTIDADEOS, 0) * COALESCE(I.DESPESAOS, 0) AS DESP_ACESSORIOS
FROM TB_ITENS_PEDIDO I
  INNER JOIN TB_PEDIDO P ON P.IDPEDIDO = I.IDPEDIDO
  INNER JOIN TB_PRODUTO PR ON PR.CODIGO = I.CODIGOPRODUTO
  LEFT JOIN TB_CLIENTE C ON C.CODIGO = P.CODIGOCLIENTE
WHERE I.IDPEDIDO = :IDPEDIDO
ORDER BY I.IDITENSPEDIDO)";

// Reads a NULL number as 0, so a product without weight or an item without taxes still adds into
// the row's values and the summary.
double Real(const Comando& c, int coluna) {
    return c.Nula(coluna) ? 0 : c.RealColuna(coluna);
}

} // namespace

std::string DescricaoComAplicacao(const std::string& descricao, const std::string& aplicacao) {
    // The distributor's descriptions end in blanks that the synchronisation trims: one blank keeps
    // "BOMBA" and "TEC PALIO" apart.
    if (descricao.empty() || aplicacao.empty() || descricao.back() == ' ' || aplicacao.front() == ' ')
        return descricao + aplicacao;
    // "BOMBA" and "TEC PALIO" give "BOMBA TEC PALIO", and so do "BOMBA " and "TEC PALIO", with no
    // second blank added.
    return descricao + ' ' + aplicacao;
}

double LinhaPedidoRelatorio::ValorUnitItem() const {
    // A QUANTIDADENF of 0 or below divides by 1, so the taxes are added whole; ST 10, IPI 5,
    // QUANTIDADENF 3 and VALORLIQUIDO 20 give 5 + 20 = 25.
    const double q = QUANTIDADENF > 0 ? QUANTIDADENF : 1;
    return (ST + IPI) / q + VALORLIQUIDO;
}

std::vector<LinhaPedidoRelatorio> qrPedidoRelatorio(Conexao& conexao, std::int64_t idPedido,
                                                    std::optional<std::int64_t> idCliente) {
    Comando c = conexao.Prepara(kSqlPedidoRelatorio);
    c.Inteiro(":IDPEDIDO", idPedido);
    // Bound as NULL, V.IDCLIENTE = :IDCLIENTE is never true, so MIN finds nothing and CODPRODCLIN
    // is NULL on every row.
    if (idCliente)
        c.Inteiro(":IDCLIENTE", *idCliente);
    else
        c.Nulo(":IDCLIENTE");
    std::vector<LinhaPedidoRelatorio> linhas;
    while (c.Proxima()) {
        LinhaPedidoRelatorio l;
        // k walks the select list of kSqlPedidoRelatorio in order, so each read below must stay at
        // its column's position; a column added to the query needs a read at the same place.
        int k = 0;
        l.IDPEDIDO = c.InteiroColuna(k++);
        l.DATAPEDIDO = c.TextoColuna(k++);
        l.VALOR = Real(c, k++);
        l.VALORFRETE = Real(c, k++);
        l.STATUS_PEDIDO = c.TextoColuna(k++);
        l.CODIGOCLIENTE = c.TextoColuna(k++);
        l.CONDICAOPAGAMENTONF = c.TextoColuna(k++);
        l.CODIGOTRANSPORTADORA = Real(c, k++);
        l.CODIGOFATURAMENTO = c.TextoColuna(k++);
        l.COTACAO = c.TextoColuna(k++);
        l.TIPOFRETE = c.TextoColuna(k++);
        l.OBSERVACOES = c.TextoColuna(k++);
        l.ATUALIZACAO = c.TextoColuna(k++);
        l.NOME_CLIENTE = CortaCaracteres(c.TextoColuna(k++), 60);
        l.CIDADE = c.TextoColuna(k++);
        l.ESTADO = c.TextoColuna(k++);
        l.TELEFONE1 = c.TextoColuna(k++);
        l.CNPJ = c.TextoColuna(k++);
        l.NOME_TRANSP = c.TextoColuna(k++);
        l.CODIGOPRODUTO = c.TextoColuna(k++);
        l.QUANTIDADE = Real(c, k++);
        l.VALORLIQUIDO = Real(c, k++);
        l.IPI = Real(c, k++);
        l.ST = Real(c, k++);
        l.QUANTIDADENF = Real(c, k++);
        // The description is read into its own statement because two k++ in the arguments of one
        // call would be evaluated in no defined order.
        const std::string descricao = c.TextoColuna(k++);
        l.DESCRICAO_PRODUTO = DescricaoComAplicacao(descricao, c.TextoColuna(k++));
        l.PESO = Real(c, k++);
        l.IDFORNECEDOR = c.TextoColuna(k++);
        l.ORIGINAL = c.TextoColuna(k++);
        l.CODPRODCLIN = c.TextoColuna(k++);
        l.DESP_ACESSORIOS = Real(c, k++);
        linhas.push_back(std::move(l));
    }
    return linhas;
}

std::vector<LinhaPedidoRelatorio> CarregaPedidoRelatorio(Conexao& conexao, std::int64_t idPedido) {
    Comando cliente = conexao.Prepara("SELECT CODIGOCLIENTE FROM TB_PEDIDO WHERE IDPEDIDO = :IDPEDIDO");
    cliente.Inteiro(":IDPEDIDO", idPedido);
    std::optional<std::int64_t> idCliente;
    // With no such order idCliente stays empty, and qrPedidoRelatorio then returns no rows.
    if (cliente.Proxima()) {
        const std::string codigo = Apara(cliente.TextoColuna(0));
        if (!codigo.empty()) {
            try {
                idCliente = TextoParaInteiro(codigo);
            } catch (const std::exception&) {
                // A code that TextoParaInteiro rejects still binds a customer parameter, as 0,
                // unlike a blank code, which binds none.
                idCliente = 0;
            }
        }
    }
    return qrPedidoRelatorio(conexao, idPedido, idCliente);
}

ResumoPedidoRelatorio ResumePedidoRelatorio(const std::vector<LinhaPedidoRelatorio>& linhas) {
    ResumoPedidoRelatorio r;
    // No rows give a summary of zeros; the first-row reads below need at least one row.
    if (linhas.empty())
        return r;
    double ipi = 0, st = 0, despesas = 0;
    for (const auto& l : linhas) {
        ipi += l.IPI;
        st += l.ST;
        despesas += l.DESP_ACESSORIOS;
        // Pieces add the ordered QUANTIDADE, not the invoiced quantity.
        r.pecas += l.QUANTIDADE;
        r.pesoTotal += l.PESOTOTAL();
    }
    r.itens = static_cast<int>(linhas.size());
    // VALOR and VALORFRETE belong to TB_PEDIDO and repeat on each row; summing them would multiply
    // them by the item count.
    r.produtos = Arredonda(linhas.front().VALOR, 2);
    r.ipi = Arredonda(ipi, 2);
    r.st = Arredonda(st, 2);
    r.despesasAcessorias = Arredonda(despesas, 2);
    r.frete = Arredonda(linhas.front().VALORFRETE, 2);
    // The rounded parts are added, so 100.00 + 5.00 + 2.50 + 0.00 + 12.30 prints 119.80 exactly as
    // the lines above it.
    r.valorTotal = Arredonda(r.produtos + r.ipi + r.st + r.despesasAcessorias + r.frete, 2);
    return r;
}

std::string NomePdfPedido(std::int64_t idPedido, const std::string& data) {
    // Each "/" becomes "-", so "dd/mm/yyyy" turns into "dd-mm-yyyy", because "/" cannot appear in
    // a file name.
    std::string dia = data;
    for (char& c : dia)
        if (c == '/')
            c = '-';
    // {:06d} pads to six digits, giving 123 as "000123"; a longer number is written whole.
    return fmt::format("PedidoNumero-{:06d}- de -{}.pdf", idPedido, dia);
}

std::string NomePdfEmailPedido(std::int64_t idPedido) {
    return fmt::format("{:07d}.PDF", idPedido);
}

} // namespace sisrep
