/*
 * Turns payment-term texts into instalment counts and mean days, and picks from TB_PRAZO and
 * TB_DESCONTO_AV the terms and cash-discount tiers that an order's products total allows.
 * TotalProdutosPedido feeds both selections, and each rounds that total to two decimals before
 * comparing it. PrazosPermitidos fills every term's instalments and mean days from its text
 * through the same part-splitting.
 */
#include "orders/PrazosPagamento.h"

#include "common/Arredondamento.h"
#include "common/Textos.h"

#include <charconv>

namespace sisrep {

namespace {

// Splits a term on "/" and trims each part: "30/60/90" gives "30", "60", "90", and "30//60" keeps
// an empty middle part.
std::vector<std::string> Partes(std::string_view prazo) {
    std::vector<std::string> partes;
    const std::string texto = Apara(prazo);
    // An empty text or "AV" has no parts, so the callers can tell a cash payment apart.
    if (texto.empty() || texto == "AV")
        return partes;
    std::size_t inicio = 0;
    while (true) {
        // On the last part find returns npos, so barra - inicio wraps to a huge length and substr
        // takes the rest of the text; the loop then ends.
        const auto barra = texto.find('/', inicio);
        partes.push_back(Apara(std::string_view(texto).substr(inicio, barra - inicio)));
        if (barra == std::string::npos)
            break;
        inicio = barra + 1;
    }
    return partes;
}

} // namespace

int NumeroParcelas(std::string_view prazo) {
    const auto partes = Partes(prazo);
    // A cash payment counts as one instalment.
    return partes.empty() ? 1 : static_cast<int>(partes.size());
}

long long PrazoMedio(std::string_view prazo) {
    const auto partes = Partes(prazo);
    if (partes.empty())
        return 0;
    double soma = 0;
    for (const auto& parte : partes) {
        long long dias = 0;
        // from_chars stops at the first non-digit, so "30D" counts as 30.
        std::from_chars(parte.data(), parte.data() + parte.size(), dias); // a non-number counts as 0
        soma += static_cast<double>(dias);
    }
    // "28/35/42" sums to 105 over 3 parts and gives 35.
    return static_cast<long long>(Arredonda(soma / static_cast<double>(partes.size()), 0));
}

double TotalProdutosPedido(Conexao& conexao, std::int64_t idPedido, bool validaEntrada) {
    // The delivery filter is added only with validaEntrada; the final ")" closes the EXISTS either
    // way, and COALESCE makes an order without items total 0.
    Comando consulta = conexao.Prepara(
        std::string(
            "SELECT COALESCE(SUM((I.QUANTIDADENF*I.VALORNF)+(I.QUANTIDADEOS*I.VALOROS)),0) TOTAL"
            " FROM TB_ITENS_PEDIDO I WHERE (I.IDPEDIDO = :IDPEDIDO) AND EXISTS (SELECT 1 FROM TB_PRODUTO P"
            " WHERE P.CODIGO = I.CODIGOPRODUTO") +
        (validaEntrada ? " AND P.TEVEENTREGA = 'S'" : "") + ")");
    consulta.Inteiro(":IDPEDIDO", idPedido);
    return consulta.Proxima() ? consulta.RealColuna(0) : 0;
}

std::vector<PrazoPagamento> PrazosPermitidos(Conexao& conexao, std::int64_t idPedido, bool retira,
                                             bool validaEntrada) {
    // The total takes part with two decimals, as the condition was always written.
    const double total = Arredonda(TotalProdutosPedido(conexao, idPedido, validaEntrada), 2);
    // With retira, a band whose VALORINICIALRETIRA is NULL starts at VALORINICIAL.
    const std::string inicial = retira ? "COALESCE(VALORINICIALRETIRA, VALORINICIAL)" : "VALORINICIAL";
    // A term with NULL VALORFINAL never matches either test. With a total of 500, a band of 0–300
    // is listed (below), 400–800 is listed (holds it) and 600–1000 is not.
    Comando consulta = conexao.Prepara("SELECT CODIGO, PRAZO, DESCRICAO, COALESCE(VALORINICIAL,0), "
                                       "COALESCE(VALORFINAL,0), COALESCE(ACRESCIMO,0)"
                                       " FROM TB_PRAZO WHERE (VALORFINAL <= :TOTAL) OR (:TOTAL BETWEEN " +
                                       inicial + " AND VALORFINAL) ORDER BY VALORFINAL DESC, PRAZO");
    consulta.Real(":TOTAL", total);
    std::vector<PrazoPagamento> prazos;
    while (consulta.Proxima()) {
        PrazoPagamento p;
        p.CODIGO = consulta.InteiroColuna(0);
        p.PRAZO = consulta.TextoColuna(1);
        p.DESCRICAO = consulta.TextoColuna(2);
        p.VALORINICIAL = consulta.RealColuna(3);
        p.VALORFINAL = consulta.RealColuna(4);
        p.ACRESCIMO = consulta.RealColuna(5);
        p.NumeroParcelas = NumeroParcelas(p.PRAZO);
        p.PrazoMedio = PrazoMedio(p.PRAZO);
        prazos.push_back(std::move(p));
    }
    return prazos;
}

std::vector<DescontoAVista> LeDescontosAVista(Conexao& conexao, std::optional<double> totalMaximo) {
    // A tier with NULL VALOR has a minimum of 0, which any non-negative total reaches.
    Comando consulta = conexao.Prepara(
        std::string(
            "SELECT CODIGO, DESCRICAO, COALESCE(DESCONTO,0), PRAZO, COALESCE(VALOR,0) FROM TB_DESCONTO_AV") +
        (totalMaximo ? " WHERE COALESCE(VALOR,0) <= :TOTAL" : "") + " ORDER BY CODIGO");
    // Without totalMaximo the query has no :TOTAL, so nothing is bound and every tier is listed.
    if (totalMaximo)
        consulta.Real(":TOTAL", *totalMaximo);
    std::vector<DescontoAVista> faixas;
    while (consulta.Proxima()) {
        DescontoAVista d;
        d.CODIGO = consulta.InteiroColuna(0);
        d.DESCRICAO = consulta.TextoColuna(1);
        d.DESCONTO = consulta.RealColuna(2);
        d.PRAZO = consulta.TextoColuna(3);
        d.VALOR = consulta.RealColuna(4);
        faixas.push_back(std::move(d));
    }
    return faixas;
}

std::vector<DescontoAVista> DescontosAVistaPermitidos(Conexao& conexao, std::int64_t idPedido,
                                                      bool validaEntrada) {
    return LeDescontosAVista(conexao, Arredonda(TotalProdutosPedido(conexao, idPedido, validaEntrada), 2));
}

bool DescontoAVistaAindaPermitido(Conexao& conexao, std::int64_t idPedido, std::int64_t codigo,
                                  bool validaEntrada) {
    // The tier is looked up again against the current total, so a deleted tier and one whose
    // minimum now exceeds the total both give false.
    for (const auto& faixa : DescontosAVistaPermitidos(conexao, idPedido, validaEntrada))
        if (faixa.CODIGO == codigo)
            return true;
    return false;
}

} // namespace sisrep
