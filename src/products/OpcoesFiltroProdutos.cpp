#include "products/OpcoesFiltroProdutos.h"

#include "common/Textos.h"
#include "database/Conexao.h"

namespace sisrep {

namespace {

// Blank values would only repeat the empty first entry of the box.
std::vector<std::string> Distintos(Conexao& conexao, const char* sql) {
    std::vector<std::string> valores;
    Comando consulta = conexao.Prepara(sql);
    while (consulta.Proxima()) {
        std::string valor = consulta.TextoColuna(0);
        if (!Apara(valor).empty())
            valores.push_back(std::move(valor));
    }
    return valores;
}

} // namespace

OpcoesFiltroProdutos LeOpcoesFiltroProdutos(Conexao& conexao) {
    OpcoesFiltroProdutos opcoes;
    opcoes.Grupos = Distintos(conexao, "SELECT DISTINCT GRUPO FROM TB_PRODUTO ORDER BY GRUPO");
    opcoes.Fornecedores =
        Distintos(conexao, "SELECT DISTINCT FORNECEDOR FROM TB_PRODUTO ORDER BY FORNECEDOR");
    opcoes.Estados = Distintos(conexao, "SELECT DISTINCT SIGLA FROM TB_ESTADO ORDER BY SIGLA");
    Comando ofertas = conexao.Prepara("SELECT DISTINCT TITULO, ID FROM TB_OFERTAS ORDER BY TITULO, ID");
    while (ofertas.Proxima())
        if (!ofertas.Nula(1))
            opcoes.Ofertas.push_back({ofertas.InteiroColuna(1), ofertas.TextoColuna(0)});
    return opcoes;
}

std::string UfUsuario(Conexao& conexao) {
    Comando consulta = conexao.Prepara("SELECT UF FROM TB_USUARIO");
    return consulta.Proxima() ? Apara(consulta.TextoColuna(0)) : std::string();
}

} // namespace sisrep
