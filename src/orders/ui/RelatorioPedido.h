#pragma once

#include "common/SessaoSistema.h"
#include "common/TResultado.h"
#include "orders/PedidoRelatorio.h"
#include "reports/DefinicaoRelatorio.h"

#include <QDateTime>
#include <QImage>
#include <QStringList>

#include <cstdint>
#include <string>
#include <vector>

class QWidget;

namespace sisrep {

class Conexao;

/// What the order report takes from the installation: the logo, the company footer lines, the
/// print time (invalid for the moment it is built) and the layout (0 or 1).
struct ContextoRelatorioPedido {
    QImage logo;
    QStringList rodape;
    QDateTime dataHora;
    int layout = 0;
};

/// The layout actually used: 0 or 1; any other value falls back to 0 (and says so on the log).
int LayoutPedidoValido(int layout);

/// The order report (sales order or quotation) in landscape: layout 0 with the unit and total values
/// with taxes and the carrier line, layout 1 with the values without and with taxes side by side.
DefinicaoRelatorio RelPedidoVenda(const std::vector<LinhaPedidoRelatorio>& linhas,
                                  const ContextoRelatorioPedido& contexto);

/// The context of the installation: logo of the pictures folder, company footer, `LayoutPedidos`.
ContextoRelatorioPedido ContextoRelatorioDaSessao(const TSessaoSistema& sessao);

/// Previews the order (`visualizar`, modal over `pai`) or writes its PDF in `PastaPdf`: `arquivo`
/// when given, else "PedidoNumero-000123- de -dd-mm-yyyy.pdf" of today, replacing a file of that
/// name. False with "Pedido não foi localizado!" when the order has no printable row, or with the
/// error's text; nothing is written then. `arquivoGerado`, when given, receives the PDF's path.
TResultado GeraRelatorioPedido(Conexao& conexao, const TSessaoSistema& sessao, std::int64_t idPedido,
                               bool visualizar, const std::string& arquivo, QWidget* pai = nullptr,
                               std::string* arquivoGerado = nullptr);

/// The PDF an order leaves in `PastaPdf` before it is deleted (its only copy afterwards), under the
/// default name. An order with nothing printable (a header alone, items whose products left the
/// catalogue) has nothing to keep: true without a file. False with "Erro na geração do PDF do
/// pedido: " and the reason when the PDF could not be written: the order must then stay.
TResultado GuardaPdfPedidoExcluido(Conexao& conexao, const TSessaoSistema& sessao, std::int64_t idPedido);

} // namespace sisrep
