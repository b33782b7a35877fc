#include "orders/GravaItemPedido.h"

#include "common/Textos.h"
#include "orders/ErroItemPedido.h"
#include "orders/PontoSalvamento.h"

#include <cmath>
#include <string>
#include <vector>

namespace sisrep {

namespace {

std::string NomeDesconto(std::size_t i) {
    const std::size_t n = i + 1;
    return "DESCONTO" + std::string(n < 10 ? "0" : "") + std::to_string(n);
}

// The columns every write sets, in the order of the parameters of Vincula.
std::vector<std::string> Colunas() {
    std::vector<std::string> colunas{"IDPEDIDO",         "CODIGOPRODUTO",    "QUANTIDADE",   "VALORUNITARIO",
                                     "VALORUNITARIO_NF", "VALORUNITARIO_OS", "VALORLIQUIDO", "QUANTIDADENF",
                                     "VALORNF",          "QUANTIDADEOS",     "VALOROS",      "DESPESANF",
                                     "DESPESAOS"};
    for (std::size_t i = 0; i < 20; ++i)
        colunas.push_back(NomeDesconto(i));
    for (const char* c : {"IPI", "ST", "IDTABELA", "IDPROMOCAO", "DESCONTOAVULSO", "PROMOCAOPEDIDO",
                          "TABELAPEDIDO", "NUMEROITEM"})
        colunas.emplace_back(c);
    return colunas;
}

const std::string& SqlInsere() {
    static const std::string sql = [] {
        std::string nomes, marcadores;
        for (const auto& c : Colunas()) {
            nomes += (nomes.empty() ? "" : ", ") + c;
            marcadores += marcadores.empty() ? "?" : ", ?";
        }
        return "INSERT INTO TB_ITENS_PEDIDO (" + nomes + ") VALUES (" + marcadores + ")";
    }();
    return sql;
}

const std::string& SqlAtualiza() {
    static const std::string sql = [] {
        std::string atribuicoes;
        for (const auto& c : Colunas())
            atribuicoes += (atribuicoes.empty() ? "" : ", ") + c + " = ?";
        return "UPDATE TB_ITENS_PEDIDO SET " + atribuicoes + " WHERE (IDITENSPEDIDO = ?)";
    }();
    return sql;
}

void Vincula(Comando& comando, const ItemPedido& item) {
    int i = 1;
    comando.Inteiro(i++, item.IDPEDIDO);
    comando.Texto(i++, item.CODIGOPRODUTO);
    for (const double valor : {item.QUANTIDADE, item.VALORUNITARIO, item.VALORUNITARIO_NF,
                               item.VALORUNITARIO_OS, item.VALORLIQUIDO, item.QUANTIDADENF, item.VALORNF,
                               item.QUANTIDADEOS, item.VALOROS, item.DESPESANF, item.DESPESAOS})
        comando.Real(i++, valor);
    for (const double d : item.DESCONTO)
        comando.Real(i++, d);
    comando.Real(i++, item.IPI);
    comando.Real(i++, item.ST);
    comando.Inteiro(i++, item.IDTABELA);
    comando.Inteiro(i++, item.IDPROMOCAO);
    comando.Real(i++, item.DESCONTOAVULSO);
    comando.Real(i++, item.PROMOCAOPEDIDO);
    comando.Real(i++, item.TABELAPEDIDO);
    comando.Inteiro(i++, item.NUMEROITEM);
}

} // namespace

std::int64_t PegaNumItemPedido(Conexao& conexao, std::int64_t idPedido) {
    Comando consulta = conexao.Prepara(
        "SELECT COALESCE(MAX(NUMEROITEM),0)+1 Ultimo FROM TB_ITENS_PEDIDO WHERE IDPEDIDO = :IDPEDIDO");
    consulta.Inteiro(":IDPEDIDO", idPedido);
    return consulta.Proxima() ? consulta.InteiroColuna(0) : 1;
}

std::int64_t GravaItemPedido(Conexao& conexao, ItemPedido& item) {
    // The last guard before the table: the net value was divided by this quantity.
    if (Apara(item.CODIGOPRODUTO).empty())
        throw ErroItemPedido("Código de produto inválido.", ErroItemPedido::Campo::CodigoProduto);
    if (!std::isfinite(item.QUANTIDADE) || !(item.QUANTIDADE > 0) || !std::isfinite(item.VALORLIQUIDO))
        throw ErroItemPedido("Quantidade de peças de produto inválida.", ErroItemPedido::Campo::Quantidade);
    PontoSalvamento ponto(conexao);
    Comando existente = conexao.Prepara("SELECT IDITENSPEDIDO, NUMEROITEM FROM TB_ITENS_PEDIDO WHERE"
                                        " (IDPEDIDO = :IDPEDIDO) AND (CODIGOPRODUTO = :CODIGOPRODUTO)");
    existente.Inteiro(":IDPEDIDO", item.IDPEDIDO).Texto(":CODIGOPRODUTO", item.CODIGOPRODUTO);
    if (existente.Proxima()) {
        item.IDITENSPEDIDO = existente.InteiroColuna(0);
        if (item.NUMEROITEM <= 0)
            item.NUMEROITEM = existente.InteiroColuna(1);
        Comando atualiza = conexao.Prepara(SqlAtualiza());
        Vincula(atualiza, item);
        atualiza.Inteiro(atualiza.Parametros(), item.IDITENSPEDIDO);
        atualiza.Executa();
    } else {
        if (item.NUMEROITEM <= 0)
            item.NUMEROITEM = PegaNumItemPedido(conexao, item.IDPEDIDO);
        Comando insere = conexao.Prepara(SqlInsere());
        Vincula(insere, item);
        insere.Executa();
        item.IDITENSPEDIDO = conexao.UltimoId();
    }
    ponto.Confirma();
    return item.IDITENSPEDIDO;
}

} // namespace sisrep
