/*
 * Reads and writes order headers in TB_PEDIDO, and cancels or deletes orders. GravaPedido builds
 * its UPDATE or INSERT from the named text columns of ColunasTexto plus four numeric columns,
 * binding each to a ":NAME" marker, so a column added to the list is written by both paths.
 * CarregaPedido reads the header back by column position. Writes of more than one statement run in
 * a PontoSalvamento confirmed after the last one.
 */
#include "orders/GravaPedido.h"

#include "orders/PontoSalvamento.h"

#include <array>
#include <utility>
#include <vector>

namespace sisrep {

namespace {

// Flags are stored as "S"/"N". CarregaPedido treats only "S" as true, so any other stored text
// reads back false.
const char* SN(bool valor) {
    return valor ? "S" : "N";
}

// The columns an update sets and an insert writes too, with their values in order.
std::vector<std::pair<const char*, std::string>>
ColunasTexto(const CabecalhoPedido& c, const std::string& hoje, const std::string& atualizacao) {
    // Both payment-condition columns take the same value. CPF and RG are always written empty, and
    // ADICIONAL always "N".
    const TDadosNovoCliente& n = c.NovoCliente;
    return {
        {"CODIGOCLIENTE", c.CODIGOCLIENTE},
        {"CONDICAOPAGAMENTONF", c.CondicaoPagamento},
        {"CONDICAOPAGAMENTOOS", c.CondicaoPagamento},
        {"CODIGOFATURAMENTO", c.CODIGOFATURAMENTO},
        {"COTACAO", SN(c.COTACAO)},
        {"RETIRA", SN(c.RETIRA)},
        {"PICADO", SN(c.PICADO)},
        {"COMPLEMENTO", SN(c.COMPLEMENTO)},
        {"TIPOFRETE", c.TIPOFRETE},
        {"OBSERVACOES", c.OBSERVACOES},
        {"RAZAO", n.RazaoSocial},
        {"FANTASIA", n.Fantasia},
        {"FISICAJURIDICA", n.FisicaJuridica},
        {"CNPJ", n.CNPJ},
        {"CPF", ""},
        {"RG", ""},
        {"INSCRICAO_ESTADUAL", n.IE},
        {"FONE1", n.Fone1},
        {"FONE2", n.Fone2},
        {"FAX", n.Fax},
        {"CIDADE", n.Cidade},
        {"UF", n.UF},
        {"EMAIL", n.Email},
        {"HOMEPAGE", n.HomePage},
        {"ENDERECO", n.Endereco},
        {"ENDERECO_NUMERO", n.Numero},
        {"ENDERECO_COMPLEMENTO", n.Complemento},
        {"CEP", n.Cep},
        {"BAIRRO", n.Bairro},
        {"ADICIONAL", "N"},
        {"DATA_ALTERACAO", hoje},
        {"ATUALIZACAO", atualizacao},
        {"DESCONTOMANGA", SN(c.DESCONTOMANGA)},
        {"MIFF", SN(c.MIFF)},
        {"CONTATO", n.Contato},
        {"EMAIL_NFE", n.EmailNFE},
        {"ADICIONAL_ESTADO", SN(c.ADICIONAL_ESTADO)},
        {"APLICAR_PROMOCAO", SN(c.APLICAR_PROMOCAO)},
        {"AVISTA", SN(c.AVISTA)},
    };
}

void VinculaNumeros(Comando& comando, const CabecalhoPedido& c) {
    comando.Real(":CODIGOTRANSPORTADORA", static_cast<double>(c.CODIGOTRANSPORTADORA));
    comando.Real(":VALORFRETE", c.VALORFRETE);
    // The cash discount is stored only when it is set and the order is cash or the value is 0,
    // otherwise NULL. Not cash with 5 gives NULL; not cash with 0 gives 0; unset gives NULL.
    if (c.DESCONTO_AVISTA && (c.AVISTA || *c.DESCONTO_AVISTA == 0))
        comando.Real(":DESCONTO_AVISTA", static_cast<double>(*c.DESCONTO_AVISTA));
    else
        comando.Nulo(":DESCONTO_AVISTA");
    comando.Real(":CODIGOPRAZO", static_cast<double>(c.CODIGOPRAZO));
}

// These names must match the markers bound in VinculaNumeros. The UPDATE uses the last entry to
// leave off the trailing comma.
constexpr std::array<const char*, 4> kColunasNumericas = {"CODIGOTRANSPORTADORA", "VALORFRETE",
                                                          "DESCONTO_AVISTA", "CODIGOPRAZO"};

} // namespace

std::string DataBusca(const std::string& data) {
    // Only the length and the slash positions are checked, not the digits. Any ten-character text
    // with slashes at the third and sixth places is reordered.
    if (data.size() != 10 || data[2] != '/' || data[5] != '/')
        return {};
    return data.substr(6, 4) + data.substr(3, 2) + data.substr(0, 2);
}

std::int64_t GravaPedido(Conexao& conexao, CabecalhoPedido& cabecalho, const std::string& hoje,
                         const std::string& atualizacao) {
    const auto colunas = ColunasTexto(cabecalho, hoje, atualizacao);
    PontoSalvamento ponto(conexao);
    // Any nonzero `IDPEDIDO`, a negative one included, takes the update path.
    if (cabecalho.IDPEDIDO != 0) {
        std::string sql = "UPDATE TB_PEDIDO SET ";
        for (const auto& [nome, valor] : colunas)
            sql += std::string(nome) + " = :" + nome + ", ";
        for (const char* nome : kColunasNumericas)
            sql += std::string(nome) + " = :" + nome + (nome == kColunasNumericas.back() ? "" : ", ");
        sql += " WHERE (IDPEDIDO = :IDPEDIDO)";
        Comando atualiza = conexao.Prepara(sql);
        for (const auto& [nome, valor] : colunas)
            atualiza.Texto((":" + std::string(nome)).c_str(), valor);
        VinculaNumeros(atualiza, cabecalho);
        atualiza.Inteiro(":IDPEDIDO", cabecalho.IDPEDIDO);
        atualiza.Executa();
    } else {
        std::string nomes =
            "DATAPEDIDO, ENVIADO, VALOR, STATUS_PEDIDO, ATIVO, DATABUSCA, EMAIL_ENVIADO, FILIAL";
        // EMAIL_ENVIADO starts empty, not NULL: a literal, since an empty bound text is stored as NULL.
        std::string valores = ":DATAPEDIDO, 'N', 0, 'Aberto', 'S', :DATABUSCA, '', :FILIAL";
        for (const auto& [nome, valor] : colunas) {
            nomes += std::string(", ") + nome;
            valores += std::string(", :") + nome;
        }
        for (const char* nome : kColunasNumericas) {
            nomes += std::string(", ") + nome;
            valores += std::string(", :") + nome;
        }
        Comando insere = conexao.Prepara("INSERT INTO TB_PEDIDO (" + nomes + ") VALUES (" + valores + ")");
        insere.Texto(":DATAPEDIDO", hoje)
            .Texto(":DATABUSCA", DataBusca(hoje))
            .Inteiro(":FILIAL", cabecalho.FILIAL);
        for (const auto& [nome, valor] : colunas)
            insere.Texto((":" + std::string(nome)).c_str(), valor);
        VinculaNumeros(insere, cabecalho);
        insere.Executa();
        // The number is read straight after the insert. DATAPEDIDO and STATUS_PEDIDO are copied
        // into the header so the caller's copy matches the new row.
        cabecalho.IDPEDIDO = conexao.UltimoId();
        cabecalho.DATAPEDIDO = hoje;
        cabecalho.STATUS_PEDIDO = "Aberto";
    }
    ponto.Confirma();
    return cabecalho.IDPEDIDO;
}

std::optional<CabecalhoPedido> CarregaPedido(Conexao& conexao, std::int64_t idPedido) {
    Comando consulta = conexao.Prepara(
        "SELECT PED.DATAPEDIDO, PED.STATUS_PEDIDO, PED.CODIGOCLIENTE, PED.CONDICAOPAGAMENTONF,"
        " COALESCE(PED.CODIGOTRANSPORTADORA,0), PED.CODIGOFATURAMENTO, PED.COTACAO, PED.RETIRA, PED.PICADO,"
        " PED.COMPLEMENTO, PED.MIFF, PED.AVISTA, PED.DESCONTOMANGA, PED.ADICIONAL_ESTADO, "
        "PED.APLICAR_PROMOCAO,"
        " PED.TIPOFRETE, COALESCE(PED.VALORFRETE,0), PED.OBSERVACOES, PED.DESCONTO_AVISTA,"
        " COALESCE(PED.CODIGOPRAZO,0), COALESCE(PED.VALOR,0),"
        " COALESCE((SELECT PRZ.ACRESCIMO FROM TB_PRAZO PRZ WHERE PRZ.CODIGO = PED.CODIGOPRAZO LIMIT 1),0),"
        " PED.RAZAO, PED.FANTASIA, PED.FISICAJURIDICA, PED.CNPJ, PED.INSCRICAO_ESTADUAL, PED.FONE1, "
        "PED.FONE2,"
        " PED.FAX, PED.CIDADE, PED.UF, PED.EMAIL, PED.HOMEPAGE, PED.ENDERECO, PED.ENDERECO_NUMERO,"
        " PED.ENDERECO_COMPLEMENTO, PED.CEP, PED.BAIRRO, PED.CONTATO, PED.EMAIL_NFE"
        " FROM TB_PEDIDO PED WHERE (PED.IDPEDIDO = :IDPEDIDO)");
    consulta.Inteiro(":IDPEDIDO", idPedido);
    if (!consulta.Proxima())
        return std::nullopt;
    CabecalhoPedido c;
    int i = 0;
    // The `texto` and `sim` readers advance `i`, so the order of the assignments below must match
    // the SELECT's column order exactly.
    const auto texto = [&] { return consulta.TextoColuna(i++); };
    const auto sim = [&] { return consulta.TextoColuna(i++) == "S"; };
    c.IDPEDIDO = idPedido;
    c.DATAPEDIDO = texto();
    c.STATUS_PEDIDO = texto();
    c.CODIGOCLIENTE = texto();
    c.CondicaoPagamento = texto();
    // COALESCE makes a NULL carrier, term, freight, total or surcharge read as 0.
    c.CODIGOTRANSPORTADORA = static_cast<std::int64_t>(consulta.RealColuna(i++));
    c.CODIGOFATURAMENTO = texto();
    c.COTACAO = sim();
    c.RETIRA = sim();
    c.PICADO = sim();
    c.COMPLEMENTO = sim();
    c.MIFF = sim();
    c.AVISTA = sim();
    c.DESCONTOMANGA = sim();
    c.ADICIONAL_ESTADO = sim();
    c.APLICAR_PROMOCAO = sim();
    c.TIPOFRETE = texto();
    c.VALORFRETE = consulta.RealColuna(i++);
    c.OBSERVACOES = texto();
    // Unlike the others, the cash discount stays unset when NULL. `i` is advanced by hand because
    // neither reader is used here.
    if (!consulta.Nula(i))
        c.DESCONTO_AVISTA = static_cast<std::int64_t>(consulta.RealColuna(i));
    ++i;
    c.CODIGOPRAZO = static_cast<std::int64_t>(consulta.RealColuna(i++));
    c.VALOR = consulta.RealColuna(i++);
    c.AcrescimoPrazo = consulta.RealColuna(i++);
    TDadosNovoCliente& n = c.NovoCliente;
    // The 19 fields of the new customer, in the order of the last 19 SELECT columns. CPF and RG
    // are not read back.
    for (std::string* campo : {&n.RazaoSocial, &n.Fantasia, &n.FisicaJuridica, &n.CNPJ, &n.IE, &n.Fone1,
                               &n.Fone2, &n.Fax, &n.Cidade, &n.UF, &n.Email, &n.HomePage, &n.Endereco,
                               &n.Numero, &n.Complemento, &n.Cep, &n.Bairro, &n.Contato, &n.EmailNFE})
        *campo = texto();
    // A header just loaded counts as unchanged customer data.
    n.Alterou = false;
    return c;
}

void CancelaPedido(Conexao& conexao, std::int64_t idPedido, const std::string& hoje) {
    // One statement with no savepoint. The row and its items stay, so the order can still be read.
    Comando atualiza =
        conexao.Prepara("UPDATE TB_PEDIDO SET ATIVO = :ATIVO, DATA_ALTERACAO = :DATA_ALTERACAO,"
                        " STATUS_PEDIDO = :STATUS_PEDIDO WHERE (IDPEDIDO = :IDPEDIDO)");
    atualiza.Texto(":ATIVO", "C").Texto(":DATA_ALTERACAO", hoje).Texto(":STATUS_PEDIDO", "Cancelado");
    atualiza.Inteiro(":IDPEDIDO", idPedido);
    atualiza.Executa();
}

void ExcluiPedido(Conexao& conexao, std::int64_t idPedido) {
    PontoSalvamento ponto(conexao);
    // Items go before the header, and both deletes are confirmed together at the end.
    Comando itens = conexao.Prepara("DELETE FROM TB_ITENS_PEDIDO WHERE IDPEDIDO = :IDPEDIDO");
    itens.Inteiro(":IDPEDIDO", idPedido);
    itens.Executa();
    Comando pedido = conexao.Prepara("DELETE FROM TB_PEDIDO WHERE (IDPEDIDO = :IDPEDIDO)");
    pedido.Inteiro(":IDPEDIDO", idPedido);
    pedido.Executa();
    ponto.Confirma();
}

void ExcluiItemPedido(Conexao& conexao, std::int64_t idItensPedido) {
    // The other items keep their numbers, so the numbering may have gaps.
    Comando remove = conexao.Prepara("DELETE FROM TB_ITENS_PEDIDO WHERE (IDITENSPEDIDO = :IDITENSPEDIDO)");
    remove.Inteiro(":IDITENSPEDIDO", idItensPedido);
    remove.Executa();
}

} // namespace sisrep
