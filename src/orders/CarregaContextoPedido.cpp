/*
 * Builds the pricing context of a stored order from its TB_PEDIDO row, the cash-discount tier and
 * term surcharge fetched by subqueries, the customer's TB_CLIENTE row, and TB_ESTADO. The order
 * row is read first, and its customer code decides whether the customer row is consulted. The tax
 * profile has to be derived before the state surcharge is looked up, because that lookup takes the
 * profile's customer state. Company-wide values from ParametrosPrecificacao are copied unchanged.
 */
#include "orders/CarregaContextoPedido.h"

#include "common/Textos.h"
#include "fiscal/DefineClasseCliente.h"

#include <charconv>

namespace sisrep {

namespace {

// Only a whole, positive number after trimming counts. "000123" gives 123, while "-5", "12a", an
// empty text or a value too large for 64 bits give 0, which is then treated as no registered
// customer.
std::int64_t CodigoNumerico(const std::string& texto) {
    const std::string aparado = Apara(texto);
    std::int64_t valor = 0;
    const auto [fim, erro] = std::from_chars(aparado.data(), aparado.data() + aparado.size(), valor);
    return erro == std::errc{} && fim == aparado.data() + aparado.size() && valor > 0 ? valor : 0;
}

double DescontoEstado(Conexao& conexao, const std::string& uf) {
    Comando consulta =
        conexao.Prepara("SELECT COALESCE(DESCONTO,0) FROM TB_ESTADO WHERE SIGLA = :SIGLA LIMIT 1");
    consulta.Texto(":SIGLA", uf);
    return consulta.Proxima() ? consulta.RealColuna(0) : 0;
}

} // namespace

std::string CodigoClienteSeisDigitos(std::int64_t codigo) {
    std::string texto = std::to_string(codigo);
    return texto.size() < 6 ? std::string(6 - texto.size(), '0') + texto : texto;
}

std::optional<PedidoArmazenado> CarregaContextoPedido(Conexao& conexao, std::int64_t idPedido,
                                                      const ParametrosPrecificacao& parametros) {
    // The column order fixes the indexes read below: 0 status, 1 customer code, 2 billing code, 3
    // cash flag, 4 state-surcharge flag, 5 promotion flag, 6 state, 7 person type, 8 freight, 9
    // cash-discount %, 10 term surcharge. Column 10 is not coalesced and is checked with Nula.
    Comando consulta =
        conexao.Prepara("SELECT PED.STATUS_PEDIDO, PED.CODIGOCLIENTE, PED.CODIGOFATURAMENTO, PED.AVISTA, "
                        "PED.ADICIONAL_ESTADO,"
                        " PED.APLICAR_PROMOCAO, PED.UF, PED.FISICAJURIDICA, COALESCE(PED.VALORFRETE,0),"
                        " COALESCE((SELECT DAV.DESCONTO FROM TB_DESCONTO_AV DAV WHERE DAV.CODIGO = "
                        "PED.DESCONTO_AVISTA LIMIT 1),0),"
                        " (SELECT PRZ.ACRESCIMO FROM TB_PRAZO PRZ WHERE PRZ.CODIGO = PED.CODIGOPRAZO LIMIT 1)"
                        " FROM TB_PEDIDO PED WHERE (PED.IDPEDIDO = :IDPEDIDO)");
    consulta.Inteiro(":IDPEDIDO", idPedido);
    if (!consulta.Proxima())
        return std::nullopt;

    PedidoArmazenado pedido;
    pedido.IDPEDIDO = idPedido;
    pedido.STATUS_PEDIDO = consulta.TextoColuna(0);
    pedido.CODIGOCLIENTE = consulta.TextoColuna(1);
    pedido.CodigoCliente = CodigoNumerico(pedido.CODIGOCLIENTE);
    pedido.AVista = consulta.TextoColuna(3) == "S";
    pedido.VALORFRETE = consulta.RealColuna(8);
    const bool adicionalEstado = consulta.TextoColuna(4) == "S";

    ContextoPedido& c = pedido.Contexto;
    c.CodFat = Apara(consulta.TextoColuna(2));
    // Any value other than "N", including an empty one, keeps promotional prices on.
    c.AplicarPromocao = consulta.TextoColuna(5) != "N";
    c.DescontoAvista = pedido.AVista ? consulta.RealColuna(9) : 0;
    // A cash order takes no term surcharge. A missing term or a null ACRESCIMO gives 0 instead of
    // reading a null column.
    c.Acrescimo = pedido.AVista || consulta.Nula(10) ? 0 : consulta.RealColuna(10);
    c.DescontoManga = 0;
    c.DecimaisArred = parametros.DecimaisArred;
    c.DescontoPromocao = parametros.DescontoPromocao;
    c.Empresa = parametros.Empresa;

    DadosFiscaisCliente cliente;
    cliente.Cadastrado = false;
    cliente.FISICAJURIDICA = consulta.TextoColuna(7);
    cliente.ESTADO = Apara(consulta.TextoColuna(6));
    // Without a positive code or a matching TB_CLIENTE row, the profile comes from the person type
    // and state saved on the order, and the customer is flagged as not registered.
    if (pedido.CodigoCliente > 0) {
        Comando doCliente =
            conexao.Prepara("SELECT FISICAJURIDICA, CLASSE, REGIME, ESTADO, CALCULAST,"
                            " CALCULA_IMPOSTO FROM TB_CLIENTE WHERE (CODIGO = :CODIGO) LIMIT 1");
        doCliente.Texto(":CODIGO", CodigoClienteSeisDigitos(pedido.CodigoCliente));
        if (doCliente.Proxima()) {
            cliente.Cadastrado = true;
            cliente.FISICAJURIDICA = doCliente.TextoColuna(0);
            cliente.CLASSE = doCliente.TextoColuna(1);
            cliente.REGIME = doCliente.TextoColuna(2);
            cliente.ESTADO = doCliente.TextoColuna(3);
            cliente.CALCULAST = doCliente.TextoColuna(4);
            cliente.CALCULA_IMPOSTO = doCliente.TextoColuna(5);
        }
    }
    c.Perfil = DefineClasseCliente(cliente, parametros.UFUsuario);
    c.AdicionalUF = adicionalEstado;
    c.AdicionalEstado = adicionalEstado ? DescontoEstado(conexao, c.Perfil.UFCliente) : 0;
    return pedido;
}

} // namespace sisrep
