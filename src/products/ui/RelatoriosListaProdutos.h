#pragma once

#include "common/SessaoSistema.h"
#include "products/LinhaProduto.h"
#include "reports/DefinicaoRelatorio.h"
#include "reports/LogoRelatorio.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>
#include <string>
#include <vector>

namespace sisrep {

/// What every list of a catalogue result shares: the title, the report logo, the page footer (the
/// company address and contact lines) and where the product pictures are.
struct ContextoListaProdutos {
    QString titulo;
    QImage logo;
    QStringList rodape;
    QString pastaImagens;
    QString extensaoImagem = QStringLiteral(".jpg");
    /// Print time; invalid for the moment the report is built.
    QDateTime dataHora;
};

/// The photo catalogue's choices and company footer.
struct OpcoesCatalogoFotos {
    TModeloLista modelo = TModeloLista::tml4C5L;
    bool imprimirPreco = true;
    QString razao;        ///< the company name, first footer line
    QString linhaContato; ///< the contact line (LinhaContatoCatalogo)
};

// The four lists of a catalogue result, over its rows in the order shown (A4 portrait).

/// Compact list: two products per line, "Código", "Código Cliente", "Preço", "Pág", ruled and shaded.
DefinicaoRelatorio RelListaDePrecoResumo(const std::vector<LinhaProduto>& linhas,
                                         const ContextoListaProdutos& contexto);
/// One product per line with its description and application.
DefinicaoRelatorio RelListaDePrecoDescricao(const std::vector<LinhaProduto>& linhas,
                                            const ContextoListaProdutos& contexto);
/// Photo catalogue in cards of 4 × 5 or 5 × 7 per page; `contexto.titulo` is the title memo. A card
/// prints `LiquidoST` as `textoPreco` writes it (PrecoCatalogo when empty).
DefinicaoRelatorio RelProdutosFotos(const std::vector<LinhaProduto>& linhas,
                                    const ContextoListaProdutos& contexto, const OpcoesCatalogoFotos& opcoes,
                                    const std::function<std::string(double)>& textoPreco = {});

} // namespace sisrep
