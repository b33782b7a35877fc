#include "products/OpcoesFiltroProdutos.h"

#include "common/Textos.h"
#include "database/Conexao.h"

#include <mutex>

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

// The last groups and suppliers read, with what tells whether the catalogue may have changed since:
// the file and connection, the connection's count of other connections' commits (comparable only on
// the same connection) and the highest product id.
struct ListasCatalogo {
    std::string arquivo;
    const void* conexao = nullptr;
    std::int64_t versaoDados = -1;
    std::int64_t maiorProduto = -1;
    std::vector<std::string> grupos;
    std::vector<std::string> fornecedores;
};

std::mutex& TravaListas() {
    static std::mutex trava;
    return trava;
}

ListasCatalogo& Listas() {
    static ListasCatalogo listas;
    return listas;
}

} // namespace

OpcoesFiltroProdutos LeOpcoesFiltroProdutos(Conexao& conexao) {
    OpcoesFiltroProdutos opcoes;
    const std::int64_t versao = conexao.ConsultaInteiro("PRAGMA data_version");
    const std::int64_t maior = conexao.ConsultaInteiro("SELECT COALESCE(MAX(IDPRODUTO), 0) FROM TB_PRODUTO");
    {
        std::lock_guard trava(TravaListas());
        ListasCatalogo& listas = Listas();
        if (listas.arquivo != conexao.Caminho() || listas.versaoDados != versao ||
            listas.maiorProduto != maior) {
            listas.grupos = Distintos(conexao, "SELECT DISTINCT GRUPO FROM TB_PRODUTO ORDER BY GRUPO");
            listas.fornecedores =
                Distintos(conexao, "SELECT DISTINCT FORNECEDOR FROM TB_PRODUTO ORDER BY FORNECEDOR");
            listas.arquivo = conexao.Caminho();
            listas.conexao = conexao.Handle();
            listas.versaoDados = versao;
            listas.maiorProduto = maior;
        }
        opcoes.Grupos = listas.grupos;
        opcoes.Fornecedores = listas.fornecedores;
    }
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
