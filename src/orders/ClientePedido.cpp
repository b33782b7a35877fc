/*
 * Reads a registered customer for order entry. The typed code is parsed to a number, and that
 * number is padded to six digits to find the TB_CLIENTE row. The row's tax columns can then be
 * copied into the input of the tax-profile derivation. Carrier names and the seller's state come
 * from their own single-row queries.
 */
#include "orders/ClientePedido.h"

#include "common/Textos.h"
#include "orders/CarregaContextoPedido.h"

#include <charconv>

namespace sisrep {

// Zero is accepted ("000" gives 0). A minus sign, inner spaces or letters give nothing.
std::optional<std::int64_t> CodigoClienteDigitado(std::string_view texto) {
    const std::string aparado = Apara(texto);
    std::int64_t valor = 0;
    const auto [fim, erro] = std::from_chars(aparado.data(), aparado.data() + aparado.size(), valor);
    if (aparado.empty() || erro != std::errc{} || fim != aparado.data() + aparado.size() || valor < 0)
        return std::nullopt;
    return valor;
}

std::optional<ClientePedido> CarregaClientePedido(Conexao& conexao, std::int64_t codigo) {
    // Zero and negative codes never reach the query.
    if (codigo <= 0)
        return std::nullopt;
    Comando consulta = conexao.Prepara(
        "SELECT CODIGO, RAZAO, FANTASIA, CNPJ, CPF, CIDADE, ESTADO, EMAIL, FISICAJURIDICA, CLASSE, REGIME,"
        " CALCULAST, CALCULA_IMPOSTO, CODFAT, COALESCE(TRANSPORTADORA,0)"
        " FROM TB_CLIENTE WHERE (CODIGO = :CODIGO) LIMIT 1");
    consulta.Texto(":CODIGO", CodigoClienteSeisDigitos(codigo));
    if (!consulta.Proxima())
        return std::nullopt;
    ClientePedido c;
    int i = 0;
    // The pointer list must follow the SELECT's first 14 columns in order. Afterwards i is 14, the
    // TRANSPORTADORA column.
    for (std::string* campo :
         {&c.CODIGO, &c.RAZAO, &c.FANTASIA, &c.CNPJ, &c.CPF, &c.CIDADE, &c.ESTADO, &c.EMAIL,
          &c.FISICAJURIDICA, &c.CLASSE, &c.REGIME, &c.CALCULAST, &c.CALCULA_IMPOSTO, &c.CODFAT})
        *campo = consulta.TextoColuna(i++);
    c.ESTADO = Apara(c.ESTADO);
    c.CODFAT = Apara(c.CODFAT);
    // The carrier is read as a real and truncated toward zero. A null carrier has already become 0
    // through COALESCE.
    c.TRANSPORTADORA = static_cast<std::int64_t>(consulta.RealColuna(i));
    return c;
}

DadosFiscaisCliente DadosFiscaisDoCliente(const ClientePedido& cliente) {
    DadosFiscaisCliente dados;
    // The customer is always marked registered, since the input is a TB_CLIENTE row.
    dados.Cadastrado = true;
    dados.FISICAJURIDICA = cliente.FISICAJURIDICA;
    dados.CLASSE = cliente.CLASSE;
    dados.REGIME = cliente.REGIME;
    dados.ESTADO = cliente.ESTADO;
    dados.CALCULAST = cliente.CALCULAST;
    dados.CALCULA_IMPOSTO = cliente.CALCULA_IMPOSTO;
    return dados;
}

std::optional<std::string> NomeTransportadora(Conexao& conexao, std::int64_t codigo) {
    Comando consulta =
        conexao.Prepara("SELECT RAZAO FROM TB_TRANSPORTADORA WHERE (CODIGO = :CODIGO) LIMIT 1");
    consulta.Real(":CODIGO", static_cast<double>(codigo));
    if (!consulta.Proxima())
        return std::nullopt;
    return consulta.TextoColuna(0);
}

std::string UFUsuario(Conexao& conexao) {
    Comando consulta = conexao.Prepara("SELECT UF FROM TB_USUARIO LIMIT 1");
    // Takes the first TB_USUARIO row with no ordering. An empty table gives an empty state.
    return consulta.Proxima() ? Apara(consulta.TextoColuna(0)) : std::string();
}

} // namespace sisrep
