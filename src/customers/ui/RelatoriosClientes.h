#pragma once

#include "customers/ConsultaClientes.h"
#include "customers/DocumentosAbertos.h"
#include "reports/DefinicaoRelatorio.h"

#include <vector>

namespace sisrep {

struct TSessaoSistema;

/// "Relatório de Cliente Resumido": the customer list as it stands, in its order.
DefinicaoRelatorio RelatorioClienteResumido(const std::vector<LinhaCliente>& clientes,
                                            const TSessaoSistema& sessao);

/// "Títulos em aberto": the documents with their days overdue, the sum and the count.
DefinicaoRelatorio RelatorioTitulosEmAberto(const std::vector<DocumentoAberto>& documentos,
                                            const TSessaoSistema& sessao);

} // namespace sisrep
