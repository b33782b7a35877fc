/*
 * Keeps a customer's product-code conversions: local queries that list and search them, and a
 * change path that sends each change to the server before writing it locally. AplicaConversao
 * checks the Internet and connects a ServidorConversoes, then AplicaConversaoConectado calls Envia
 * and, only on a true answer, runs GravaConversaoLocal in a transaction with the mode picked by
 * ClienteTemConversao. The search functions build their WHERE text from Padrao patterns and bind
 * the customer id as a real number. ServidorConversoes writes the chosen endpoint back into the
 * session's integer it references.
 */
#include "customers/TabConvClienteProd.h"

#include "common/Erro.h"
#include "common/Sistema.h"
#include "common/Textos.h"
#include "server/ConectaServidor.h"
#include "server/TSMClient.h"
#include "server/ValidaConexaoServidor.h"

#include <cmath>

namespace sisrep {

namespace {

// The query ends at WHERE, so CondicaoConversoes supplies the condition and kOrdemLista follows
// it. The column order matches the ConversaoProduto fields that ListaConversoes reads.
constexpr const char* kSelecaoLista =
    "SELECT TB_CONVCLIENTEPROD.ID, TB_CONVCLIENTEPROD.IDCLIENTE, TB_CONVCLIENTEPROD.CODPRODCLIN,\n"
    "  TB_PRODUTO.DESCRICAO_RESUMIDA, TB_CONVCLIENTEPROD.CODPROD\n"
    "FROM TB_CONVCLIENTEPROD INNER JOIN TB_PRODUTO ON (TB_CONVCLIENTEPROD.CODPROD = TB_PRODUTO.CODIGO)\n"
    "WHERE\n";
constexpr const char* kOrdemLista = "\nORDER BY CODPROD";

// The customer filter sits in the LEFT JOIN's ON clause, so a product without this customer's code
// still appears, with no matched CODPRODCLIN.
constexpr const char* kSelecaoProdutos =
    "SELECT TB_PRODUTO.IDPRODUTO, TB_PRODUTO.CODIGO, TB_PRODUTO.DESCRICAO_RESUMIDA,\n"
    "  TB_CONVCLIENTEPROD.CODPRODCLIN\n"
    "FROM TB_PRODUTO LEFT JOIN TB_CONVCLIENTEPROD ON (TB_PRODUTO.CODIGO = TB_CONVCLIENTEPROD.CODPROD)\n"
    "  AND (TB_CONVCLIENTEPROD.IDCLIENTE = :IDCLIENTE)\n"
    "WHERE\n";
constexpr const char* kOrdemProdutos = "\nORDER BY CODIGO";

// A typed text as a quoted LIKE pattern: trimmed, accents reduced to their letters, quotes doubled.
std::string Padrao(std::string_view texto) {
    // Example: " d'ouro " is trimmed to d'ouro and becomes '%d''ouro%'. An empty text gives '%%',
    // which matches any non-null value.
    std::string saida = "'%";
    for (const char c : RemoveAcentos(Apara(texto))) {
        saida += c;
        if (c == '\'')
            saida += '\'';
    }
    return saida + "%'";
}

} // namespace

// A positive iCliente wins. Zero or a negative value falls back to the representative's code
// rounded to the nearest integer: (0, 12.0) gives 12, while (5, 12.0) gives 5.
std::int64_t IdClienteConversao(std::int64_t iCliente, double codigoVendedor) {
    return iCliente > 0 ? iCliente : static_cast<std::int64_t>(std::llround(codigoVendedor));
}

std::optional<std::string> NomeClienteConversao(Conexao& conexao, std::int64_t codigo) {
    Comando consulta =
        conexao.Prepara("SELECT RAZAO FROM TB_CLIENTE WHERE CAST(CODIGO AS INTEGER) = :CODIGO");
    consulta.Inteiro(":CODIGO", codigo);
    // A code of zero or below returns nothing without reading a row, as does a code with no
    // customer. The code is compared with CODIGO cast to integer.
    if (codigo <= 0 || !consulta.Proxima())
        return std::nullopt;
    return consulta.TextoColuna(0);
}

// Example: CodProd "10" with the other fields blank yields (IDCLIENTE = :IDCLIENTE) AND (CODPROD
// LIKE '%10%'). The customer condition is always present.
std::string CondicaoConversoes(const FiltroConversoes& filtro) {
    std::string condicao = "(IDCLIENTE = :IDCLIENTE)";
    if (!Apara(filtro.CodProd).empty())
        condicao += " AND (CODPROD LIKE " + Padrao(filtro.CodProd) + ")";
    if (!Apara(filtro.Descricao).empty())
        condicao += " AND (DESCRICAO_BUSCA LIKE " + Padrao(filtro.Descricao) + ")";
    if (!Apara(filtro.CodProdClin).empty())
        condicao += " AND (CODPRODCLIN LIKE " + Padrao(filtro.CodProdClin) + ")";
    return condicao;
}

std::vector<ConversaoProduto> ListaConversoes(Conexao& conexao, std::int64_t idCliente,
                                              const FiltroConversoes& filtro) {
    Comando consulta = conexao.Prepara(std::string(kSelecaoLista) + CondicaoConversoes(filtro) + kOrdemLista);
    // The only bound parameter is the customer, passed as a double, because CondicaoConversoes has
    // already written the LIKE texts into the statement.
    consulta.Real(":IDCLIENTE", static_cast<double>(idCliente));
    std::vector<ConversaoProduto> linhas;
    while (consulta.Proxima())
        linhas.push_back({consulta.InteiroColuna(0), consulta.InteiroColuna(1), consulta.TextoColuna(2),
                          consulta.TextoColuna(3), consulta.TextoColuna(4)});
    return linhas;
}

std::string CondicaoProdutosConversao(std::string_view codigo, std::string_view descricao) {
    const std::string padrao = Padrao(codigo);
    // The code pattern is always added, even for a blank codigo, where '%%' keeps every product
    // whose CODIGO is not null.
    std::string condicao =
        "(CODIGO IS NOT NULL) AND ((CODIGO LIKE " + padrao + ") OR (CODPRODCLIN LIKE " + padrao + "))";
    if (!Apara(descricao).empty())
        condicao += " AND (DESCRICAO_BUSCA LIKE " + Padrao(descricao) + ")";
    return condicao;
}

std::vector<ProdutoConversao> BuscaProdutosConversao(Conexao& conexao, std::int64_t idCliente,
                                                     std::string_view codigo, std::string_view descricao) {
    Comando consulta = conexao.Prepara(std::string(kSelecaoProdutos) +
                                       CondicaoProdutosConversao(codigo, descricao) + kOrdemProdutos);
    // :IDCLIENTE sits in the join of kSelecaoProdutos, so it chooses whose codes are shown, not
    // which products are listed.
    consulta.Real(":IDCLIENTE", static_cast<double>(idCliente));
    std::vector<ProdutoConversao> linhas;
    while (consulta.Proxima())
        linhas.push_back({consulta.InteiroColuna(0), consulta.TextoColuna(1), consulta.TextoColuna(2),
                          consulta.TextoColuna(3)});
    return linhas;
}

bool ClienteTemConversao(Conexao& conexao, std::int64_t idCliente, std::string_view codProd) {
    Comando consulta = conexao.Prepara(
        "Select CODPROD From TB_CONVCLIENTEPROD  Where (IDCLIENTE = :IDCLIENTE) AND (CODPROD = :CODPROD)");
    consulta.Real(":IDCLIENTE", static_cast<double>(idCliente)).Texto(":CODPROD", codProd);
    // True as soon as one row exists; the row itself is not read.
    return consulta.Proxima();
}

void GravaConversaoLocal(Conexao& conexao, std::string_view modo, std::int64_t idCliente,
                         std::string_view codProd, std::string_view codProdClin) {
    const double cliente = static_cast<double>(idCliente);
    if (modo == "I") {
        conexao
            .Prepara("INSERT INTO TB_CONVCLIENTEPROD (IDCLIENTE, CODPROD, CODPRODCLIN) VALUES (:IDCLIENTE, "
                     ":CODPROD, "
                     ":CODPRODCLIN)")
            .Real(":IDCLIENTE", cliente)
            .Texto(":CODPROD", codProd)
            .Texto(":CODPRODCLIN", codProdClin)
            .Executa();
    } else if (modo == "A") {
        // :WCODPROD receives the same codProd as :CODPROD, so the row keeps its product code and
        // only CODPRODCLIN changes.
        conexao
            .Prepara("UPDATE TB_CONVCLIENTEPROD SET CODPROD = :CODPROD, CODPRODCLIN = :CODPRODCLIN WHERE "
                     "(CODPROD = "
                     ":WCODPROD) AND (IDCLIENTE = :IDCLIENTE)")
            .Texto(":CODPROD", codProd)
            .Texto(":CODPRODCLIN", codProdClin)
            .Texto(":WCODPROD", codProd)
            .Real(":IDCLIENTE", cliente)
            .Executa();
    } else if (modo == "D") {
        conexao
            .Prepara(
                "Delete from TB_CONVCLIENTEPROD WHERE (CODPROD = :WCODPROD) AND (IDCLIENTE = :IDCLIENTE)")
            .Texto(":WCODPROD", codProd)
            .Real(":IDCLIENTE", cliente)
            .Executa();
    } else if (modo == "DT") {
        conexao.Prepara("Delete from TB_CONVCLIENTEPROD WHERE (IDCLIENTE = :IDCLIENTE)")
            .Real(":IDCLIENTE", cliente)
            .Executa();
    } else {
        // Any other mode text, including an empty one, writes nothing and throws.
        throw ErroSisrep("Modo de gravação da conversão desconhecido: " + std::string(modo));
    }
}

// Only a reference to servidorPreferido is kept, so the session's integer must outlive this
// object.
ServidorConversoes::ServidorConversoes(DadosConexao dados, int& servidorPreferido, std::string tipoSistema)
    : m_dados(std::move(dados)), m_servidorPreferido(servidorPreferido),
      m_tipoSistema(std::move(tipoSistema)) {}

bool ServidorConversoes::Conecta() {
    if (!ConectaServidor(m_dados, m_servidorPreferido, m_rest))
        return false;
    // After a successful connection, ServidorPreferidoApos recomputes the preference from m_rest
    // and hostA, and the result is written back to the session's integer.
    m_servidorPreferido = ServidorPreferidoApos(m_rest, m_dados.hostA);
    return true;
}

bool ServidorConversoes::Envia(std::int64_t idCliente, const std::string& codProd,
                               const std::string& codProdClin, const std::string& comando) {
    // A client is built over m_rest on each call, so Conecta must have succeeded first.
    TSMClient servidor(m_rest);
    return servidor.IncluirouExcluirTabConvClienteProdJSON(static_cast<double>(idCliente), m_tipoSistema,
                                                           codProd, codProdClin, comando);
}

VerificacaoSistemaCliente VerificaSistemaCliente(const std::string& caminhoBanco, const DadosConexao& dados,
                                                 TSessaoSistema sessao, const std::string& cliente) {
    VerificacaoSistemaCliente v;
    // Set before trying, so that a failed check still reports the session's current preference.
    v.ServidorPreferido = sessao.ServidorPreferido;
    try {
        Conexao local(caminhoBanco);
        ConexaoRest rest;
        if (!ValidaConexaoServidor(local, dados, rest, sessao, nullptr))
            return v;
        v.Conectou = true;
        // The check may have updated the copy of sessao, so its preference is reported back.
        v.ServidorPreferido = sessao.ServidorPreferido;
        TSMClient servidor(rest);
        const auto resposta = servidor.VerificaSistemaClienteJSON(
            {{"CLIENTE", cliente}, {"TIPO", sessao.TipoSistema.NomeLongo}});
        // From here on, an error leaves Conectou true with Erro set, which tells a failed exchange
        // apart from a failed connection.
        if (!resposta || !resposta->is_object())
            throw ErroSisrep("resposta inválida do servidor.");
        // A missing or non-boolean TemSistema leaves false, and a missing or non-string Mensagem
        // leaves the text empty.
        if (const auto tem = resposta->find("TemSistema"); tem != resposta->end() && tem->is_boolean())
            v.TemSistema = tem->get<bool>();
        if (const auto mensagem = resposta->find("Mensagem");
            mensagem != resposta->end() && mensagem->is_string())
            v.Mensagem = mensagem->get<std::string>();
    } catch (const std::exception& erro) {
        v.Erro = erro.what();
    }
    return v;
}

DesfechoConversao AplicaConversao(Conexao& local, ServidorConversoes& servidor, std::int64_t idCliente,
                                  bool inclusao, const std::string& codProd, const std::string& codProdClin) {
    // Order: Internet, then connection, then the change. Each early return means nothing was sent.
    if (!ConectadoInternet())
        return {SituacaoConversao::SemInternet, {}};
    try {
        if (!servidor.Conecta())
            return {SituacaoConversao::SemServidor, {}};
    } catch (const std::exception& erro) {
        // A connection attempt that throws is reported with its message, unlike a plain false,
        // which becomes SemServidor.
        return {SituacaoConversao::ErroServidor, erro.what()};
    }
    return AplicaConversaoConectado(local, servidor, idCliente, inclusao, codProd, codProdClin);
}

DesfechoConversao AplicaConversaoConectado(Conexao& local, ServidorConversoes& servidor,
                                           std::int64_t idCliente, bool inclusao, const std::string& codProd,
                                           const std::string& codProdClin) {
    try {
        if (!servidor.Envia(idCliente, codProd, codProdClin, inclusao ? "I" : "E"))
            return {SituacaoConversao::Recusada, {}};
    } catch (const std::exception& erro) {
        return {SituacaoConversao::ErroServidor, erro.what()};
    }
    // The local write follows the server's answer, so no local transaction waits on the network.
    try {
        Transacao transacao(local);
        // Deletion always uses D. An inclusion updates an existing pair (A) or inserts a new one
        // (I), checked inside the same transaction.
        const std::string modo = !inclusao ? "D" : ClienteTemConversao(local, idCliente, codProd) ? "A" : "I";
        GravaConversaoLocal(local, modo, idCliente, codProd, codProdClin);
        // Confirma is reached only when the write did not throw. An error returns ErroLocal even
        // though the server already holds the change.
        transacao.Confirma();
    } catch (const std::exception& erro) {
        return {SituacaoConversao::ErroLocal, erro.what()};
    }
    return {SituacaoConversao::Gravada, {}};
}

} // namespace sisrep
