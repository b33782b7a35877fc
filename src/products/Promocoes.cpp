/*
 * Manages promotions and their items: listing, creating, renaming and deleting promotions,
 * removing single items, adding product codes in bulk and choosing candidate codes by offer,
 * group, supplier and car maker. Descriptions pass DescricaoPromocaoValida before any write. Bulk
 * adding and deletion each run in one transaction, so their changes are committed together at
 * Confirma.
 */
#include "products/Promocoes.h"

#include "common/Erro.h"
#include "common/FiltrosSql.h"
#include "common/Progresso.h"
#include "common/Textos.h"
#include "common/Utf8.h"
#include "database/Conexao.h"

#include <unordered_set>

namespace sisrep {

namespace {

void VerificaDescricao(std::string_view descricao) {
    if (!DescricaoPromocaoValida(descricao))
        throw ErroSisrep(kDescricaoPromocaoInvalida);
}

bool PromocaoExiste(Conexao& conexao, std::int64_t idPromocao) {
    // Used inside the bulk add's transaction to refuse an unknown promotion before any insert.
    Comando c = conexao.Prepara("SELECT 1 FROM TB_PROMOCAO WHERE IDPROMOCAO = ?");
    c.Inteiro(1, idPromocao);
    return c.Proxima();
}

} // namespace

std::vector<Promocao> LePromocoes(Conexao& conexao) {
    // Highest id first.
    Comando c =
        conexao.Prepara("SELECT IDPROMOCAO, DESCRICAO, OBSERVACAO FROM TB_PROMOCAO ORDER BY IDPROMOCAO DESC");
    std::vector<Promocao> promocoes;
    while (c.Proxima())
        promocoes.push_back({c.InteiroColuna(0), c.TextoColuna(1), c.TextoColuna(2)});
    return promocoes;
}

bool DescricaoPromocaoValida(std::string_view descricao) {
    // A description of only spaces is refused; the limit is checked on TamanhoCaracteres of the
    // untrimmed text.
    return !Apara(descricao).empty() && TamanhoCaracteres(descricao) <= kTamanhoDescricaoPromocao;
}

std::int64_t CriaPromocao(Conexao& conexao, std::string_view descricao) {
    VerificaDescricao(descricao);
    Comando c = conexao.Prepara("INSERT INTO TB_PROMOCAO (DESCRICAO) VALUES (?)");
    // The description is stored uppercased with MaiusculasAcentuadas; the new id comes from
    // UltimoId after the insert.
    c.Texto(1, MaiusculasAcentuadas(descricao));
    c.Executa();
    return conexao.UltimoId();
}

void RenomeiaPromocao(Conexao& conexao, std::int64_t idPromocao, std::string_view descricao) {
    VerificaDescricao(descricao);
    Comando c = conexao.Prepara("UPDATE TB_PROMOCAO SET DESCRICAO = ? WHERE IDPROMOCAO = ?");
    // Unlike CriaPromocao, the new description is stored as given, without uppercasing; an unknown
    // id updates no row.
    c.Texto(1, descricao);
    c.Inteiro(2, idPromocao);
    c.Executa();
}

void ExcluiPromocao(Conexao& conexao, std::int64_t idPromocao) {
    Transacao transacao(conexao);
    // Items go first, then the promotion, inside one transaction.
    Comando itens = conexao.Prepara("DELETE FROM TB_ITENS_PROMOCAO WHERE IDPROMOCAO = ?");
    itens.Inteiro(1, idPromocao);
    itens.Executa();
    Comando promocao = conexao.Prepara("DELETE FROM TB_PROMOCAO WHERE IDPROMOCAO = ?");
    promocao.Inteiro(1, idPromocao);
    promocao.Executa();
    transacao.Confirma();
}

void ExcluiItemPromocao(Conexao& conexao, std::int64_t idItens) {
    // An id with no item deletes no row.
    Comando c = conexao.Prepara("DELETE FROM TB_ITENS_PROMOCAO WHERE IDITENS = ?");
    c.Inteiro(1, idItens);
    c.Executa();
}

InclusaoPromocao AdicionaProdutosPromocao(Conexao& conexao, std::int64_t idPromocao,
                                          const std::vector<std::string>& codigos, Progresso* progresso) {
    Transacao transacao(conexao);
    if (!PromocaoExiste(conexao, idPromocao))
        throw ErroSisrep(kPromocaoNaoLocalizada);
    // Every code the promotion holds, also of products no longer shown (deleted or not released):
    // adding one of them again would print it twice once it is back.
    std::unordered_set<std::string> presentes;
    {
        // Read once, then grown as codes are inserted, so a code repeated in the input counts as
        // repeated on its second appearance.
        Comando c = conexao.Prepara("SELECT CODIGO_PRODUTO FROM TB_ITENS_PROMOCAO WHERE IDPROMOCAO = ?");
        c.Inteiro(1, idPromocao);
        while (c.Proxima())
            presentes.insert(c.TextoColuna(0));
    }
    // Both statements are prepared once and reused for every code.
    Comando existe = conexao.Prepara("SELECT 1 FROM TB_PRODUTO WHERE CODIGO = ? LIMIT 1");
    Comando inclui = conexao.Prepara("INSERT INTO TB_ITENS_PROMOCAO (IDPROMOCAO,CODIGO_PRODUTO) "
                                     "VALUES (:IDPROMOCAO,:CODIGO_PRODUTO)");
    InclusaoPromocao resultado;
    const auto total = static_cast<long long>(codigos.size());
    long long posicao = 0;
    // With " A1", "A1", "" and "ZZ", where A1 is in the catalogue but not in the promotion and ZZ
    // is unknown: Incluidos 1, Repetidos 1, Desconhecidos holds "ZZ".
    for (const std::string& bruto : codigos) {
        const std::string codigo = Apara(bruto);
        // Progress counts every input, blank ones included: three codes give Gauge(1,3), (2,3),
        // (3,3).
        if (progresso)
            progresso->Gauge(++posicao, total);
        // Blank codes are skipped without being counted anywhere.
        if (codigo.empty())
            continue;
        if (presentes.count(codigo)) {
            ++resultado.Repetidos;
            continue;
        }
        existe.Texto(1, codigo);
        const bool conhecido = existe.Proxima();
        // Reinicia lets the same prepared lookup run again for the next code.
        existe.Reinicia();
        if (!conhecido) {
            resultado.Desconhecidos.push_back(codigo);
            continue;
        }
        inclui.Inteiro(":IDPROMOCAO", idPromocao);
        inclui.Texto(":CODIGO_PRODUTO", codigo);
        inclui.Executa();
        presentes.insert(codigo);
        ++resultado.Incluidos;
    }
    transacao.Confirma();
    return resultado;
}

std::vector<std::string> CandidatosPromocao(Conexao& conexao, const FiltroCandidatosPromocao& filtro) {
    // Both base queries end in a WHERE clause, so each filter below is appended with AND.
    std::string sql = filtro.Oferta ? "SELECT DISTINCT TB_PRODUTO.CODIGO FROM TB_ITENS_OFERTAS "
                                      "JOIN TB_PRODUTO ON (TB_PRODUTO.CODIGO = TB_ITENS_OFERTAS.CODPRO) "
                                      "WHERE TB_ITENS_OFERTAS.IDOFERTA = :OFERTA"
                                    : "SELECT DISTINCT TB_PRODUTO.CODIGO FROM TB_PRODUTO "
                                      "WHERE TB_PRODUTO.CODIGO IS NOT NULL";
    // A filter is added only when its text is not blank; the bound value is the text as given,
    // untrimmed.
    if (!Apara(filtro.Grupo).empty())
        sql += " AND TB_PRODUTO.GRUPO = :GRUPO";
    if (!Apara(filtro.Fornecedor).empty())
        sql += " AND TB_PRODUTO.FORNECEDOR = :FORNECEDOR";
    // The car maker filter is built into the SQL text by FiltroPalavras from the trimmed words,
    // not bound.
    if (!Apara(filtro.Montadora).empty())
        sql += " AND " + FiltroPalavras("TB_PRODUTO.MONTADORA", Apara(filtro.Montadora));
    sql += " ORDER BY TB_PRODUTO.CODIGO";
    Comando c = conexao.Prepara(sql);
    // Parameters are bound under the same conditions that added them to the text.
    if (filtro.Oferta)
        c.Inteiro(":OFERTA", *filtro.Oferta);
    if (!Apara(filtro.Grupo).empty())
        c.Texto(":GRUPO", filtro.Grupo);
    if (!Apara(filtro.Fornecedor).empty())
        c.Texto(":FORNECEDOR", filtro.Fornecedor);
    std::vector<std::string> codigos;
    while (c.Proxima())
        codigos.push_back(c.TextoColuna(0));
    return codigos;
}

} // namespace sisrep
