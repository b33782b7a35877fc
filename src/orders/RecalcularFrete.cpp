#include "orders/RecalcularFrete.h"

#include "common/Arredondamento.h"

namespace sisrep {

RegraFreteAplicada RecalcularFrete(Conexao& conexao, std::int64_t idPedido) {
    Comando consulta = conexao.Prepara(
        "SELECT COALESCE(FRET.VALORFRETE,0), COALESCE(FRET.VALORMINIMO,0), COALESCE(PED.VALOR,0)"
        " FROM TB_PEDIDO PED"
        " INNER JOIN TB_CLIENTE CLIE ON (CLIE.CODIGO = PED.CODIGOCLIENTE)"
        " INNER JOIN TB_FRETES FRET ON (FRET.UF = CLIE.ESTADO)"
        " AND ((FRET.CIDADE = CLIE.CODCID) OR (FRET.CIDADE = 9999999))"
        " WHERE (PED.IDPEDIDO = :IDPEDIDO)"
        " ORDER BY CASE WHEN FRET.CIDADE = CLIE.CODCID THEN 0 ELSE 1 END, FRET.CIDADE LIMIT 1");
    consulta.Inteiro(":IDPEDIDO", idPedido);
    RegraFreteAplicada regra;
    if (!consulta.Proxima())
        return regra;
    regra.RegraFrete = true;
    // The stored total is a sum of doubles: compare at the precision of the values it adds up,
    // so that an order exactly at the minimum travels free.
    const double minimo = Arredonda(consulta.RealColuna(1), 6);
    const double valor = Arredonda(consulta.RealColuna(2), 6);
    regra.Frete = minimo > valor ? consulta.RealColuna(0) : 0;
    regra.TipoFrete = regra.Frete <= 0 ? "CIF" : "FOB";
    regra.Visivel = regra.Frete > 0;
    return regra;
}

} // namespace sisrep
