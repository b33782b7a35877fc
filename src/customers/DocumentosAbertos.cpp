/*
 * Builds the conditions for the open-receivable lists and reads those documents with their
 * customer's name and days overdue. The condition functions add the positive-value rule and, for a
 * restricted user, the seller prefix. ConsultaDocumentosAbertos places one condition into its
 * fixed query, and the two line functions sum the result for the list's footer and the information
 * pop-up.
 */
#include "customers/DocumentosAbertos.h"

#include "common/FiltrosSql.h"
#include "common/Formatacao.h"
#include "customers/DatasClientes.h"
#include "database/Conexao.h"

namespace sisrep {

namespace {

// This is the same LIKE '00123%' prefix the customer query uses for its sums, so the documents
// listed here are those summed in that customer's row.
std::string RestricaoVendedor(const UsuarioConsulta& usuario) {
    const auto prefixo = PrefixoVendedorRestrito(usuario);
    return prefixo ? " AND (TB_DOCUMENTOS_ABERTOS.VENDEDOR LIKE " + TextoSql(*prefixo + "%") + ")"
                   : std::string();
}

double Soma(const std::vector<DocumentoAberto>& documentos) {
    double total = 0;
    for (const auto& d : documentos)
        total += d.VALOR;
    return total;
}

} // namespace

// The code goes in exactly as given; unlike the customer search, no six-digit padding is applied
// here.
std::string CondicaoDocumentosCliente(const std::string& codigo, const UsuarioConsulta& usuario) {
    return "(TB_DOCUMENTOS_ABERTOS.CODIGOCLIENTE  = " + TextoSql(codigo) + ")" +
           " AND (TB_DOCUMENTOS_ABERTOS.VALOR > 0)" + RestricaoVendedor(usuario);
}

// The stored 'S' flag chooses the rows, while each row's Atraso is counted separately from
// VENCIMENTO and `hoje`.
std::string CondicaoTitulosAtrasados(const UsuarioConsulta& usuario) {
    return "(TB_DOCUMENTOS_ABERTOS.CODIGOCLIENTE  IS NOT NULL) AND (TB_DOCUMENTOS_ABERTOS.VALOR > 0) AND "
           "(ATRASADO = 'S')" +
           RestricaoVendedor(usuario);
}

std::vector<DocumentoAberto> ConsultaDocumentosAbertos(Conexao& conexao, const std::string& condicao,
                                                       const std::string& hoje) {
    // One name per document even when two customers share a code.
    Comando consulta = conexao.Prepara(
        "SELECT TB_DOCUMENTOS_ABERTOS.NUMERO, TB_DOCUMENTOS_ABERTOS.EMISSAO, "
        "TB_DOCUMENTOS_ABERTOS.VENCIMENTO,\n"
        "  TB_DOCUMENTOS_ABERTOS.VENCIMENTOBUSCA, TB_DOCUMENTOS_ABERTOS.VALOR, "
        "TB_DOCUMENTOS_ABERTOS.VENDEDOR,\n"
        "  TB_DOCUMENTOS_ABERTOS.CODIGOCLIENTE, TB_DOCUMENTOS_ABERTOS.CONTROLE, TB_CLIENTE.RAZAO\n"
        "FROM TB_DOCUMENTOS_ABERTOS\n"
        "LEFT JOIN TB_CLIENTE ON TB_CLIENTE.ROWID = (SELECT MIN(C2.ROWID) FROM TB_CLIENTE C2 WHERE C2.CODIGO "
        "= "
        "TB_DOCUMENTOS_ABERTOS.CODIGOCLIENTE)\n"
        "WHERE " +
        condicao +
        "\n"
        "ORDER BY TB_CLIENTE.RAZAO, TB_DOCUMENTOS_ABERTOS.CODIGOCLIENTE, "
        "TB_DOCUMENTOS_ABERTOS.VENCIMENTOBUSCA");
    std::vector<DocumentoAberto> documentos;
    // Columns are read by their SELECT position, 0 to 8.
    while (consulta.Proxima()) {
        DocumentoAberto d;
        d.NUMERO = consulta.TextoColuna(0);
        d.EMISSAO = consulta.TextoColuna(1);
        d.VENCIMENTO = consulta.TextoColuna(2);
        d.VENCIMENTOBUSCA = consulta.TextoColuna(3);
        d.VALOR = consulta.RealColuna(4);
        d.VENDEDOR = consulta.TextoColuna(5);
        d.CODIGOCLIENTE = consulta.TextoColuna(6);
        d.CONTROLE = consulta.RealColuna(7);
        d.RAZAO = consulta.TextoColuna(8);
        d.Cliente = d.CODIGOCLIENTE + "-" + d.RAZAO;
        // Atraso is 0 for a due date not yet passed or not in "dd/mm/yyyy" form.
        d.Atraso = DiasAtraso(d.VENCIMENTO, hoje);
        documentos.push_back(std::move(d));
    }
    return documentos;
}

std::string LinhaTotalDocumentos(const std::vector<DocumentoAberto>& documentos) {
    if (documentos.empty())
        return {};
    // Soma adds the VALOR of every listed document; the conditions above keep only positive
    // values.
    return "Total: R$ " + FormataBR(Soma(documentos)) + " - " + std::to_string(documentos.size()) +
           (documentos.size() == 1 ? " documento" : " documentos");
}

std::string LinhaTotalInfoCliente(const std::vector<DocumentoAberto>& documentos) {
    if (documentos.empty())
        return "Nenhum documento em aberto";
    return "Valor Total: R$ " + FormataBR(Soma(documentos)) + " - " + std::to_string(documentos.size()) +
           " Documento(s)";
}

} // namespace sisrep
