#pragma once

#include "customers/ConsultaClientes.h"

#include <string>
#include <vector>

namespace sisrep {

class Conexao;

/// @brief One open receivable with its customer's name and its days overdue.
struct DocumentoAberto {
    std::string NUMERO, EMISSAO, VENCIMENTO, VENCIMENTOBUSCA;
    double VALOR = 0;
    std::string VENDEDOR, CODIGOCLIENTE;
    double CONTROLE = 0;
    std::string RAZAO;
    std::string Cliente; ///< CODIGOCLIENTE + "-" + RAZAO
    long long Atraso = 0;
};

/// The positive open documents of one customer, those of other sellers left out for a restricted
/// user.
std::string CondicaoDocumentosCliente(const std::string& codigo, const UsuarioConsulta& usuario);
/// Every positive overdue document ("Títulos em atraso"), with the same seller restriction.
std::string CondicaoTitulosAtrasados(const UsuarioConsulta& usuario);

/// The open documents under `condicao`, ordered by customer name, customer code and due date;
/// `Atraso` counted to `hoje` ("dd/mm/yyyy").
std::vector<DocumentoAberto> ConsultaDocumentosAbertos(Conexao& conexao, const std::string& condicao,
                                                       const std::string& hoje);

/// "Total: R$ 1.234,56 - 2 documentos" (" documento" for one); empty without documents.
std::string LinhaTotalDocumentos(const std::vector<DocumentoAberto>& documentos);
/// The information pop-up's line: "Valor Total: R$ 1.234,56 - 2 Documento(s)", or
/// "Nenhum documento em aberto".
std::string LinhaTotalInfoCliente(const std::vector<DocumentoAberto>& documentos);

} // namespace sisrep
