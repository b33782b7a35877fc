#pragma once

#include "common/SessaoSistema.h"
#include "products/ItensPromocao.h"
#include "reports/DefinicaoRelatorio.h"
#include "reports/ModeloFolder.h"

#include <QImage>
#include <QString>

#include <vector>

namespace sisrep {

// The printed forms of a promotion: the price list in cards (the photo catalogue's cards with the
// promotion's price) and the flyer of the template RC_FOLDERPADRAO.

/// What the price list prints besides its items.
struct ContextoListaPromocao {
    TModeloLista modelo = TModeloLista::tml4C5L;
    bool imprimirPreco = true;
    QString titulo;
    QImage logo;
    /// The promotion's own picture: it fills the header strip in place of the logo and title.
    QImage cabecalho;
    QString razao;        ///< the company name, first footer line
    QString linhaContato; ///< the contact line (LinhaContatoCatalogo)
    QString pastaImagens;
    QString extensaoImagem = QStringLiteral(".jpg");
};

/// The price list: 4 × 5 or 5 × 7 cards of picture, reference, price ("R$ 85,50") and description.
DefinicaoRelatorio RelListaPromocao(const std::vector<ItemPromocao>& itens,
                                    const ContextoListaPromocao& contexto);

/// The items as the flyer's data set `frxDBItensPromocao`: the window's columns, prices as shown.
DadosRelatorio DadosItensPromocao(const std::vector<ItemPromocao>& itens);

/// The flyer template carried in the program (resource RC_FOLDERPADRAO).
ModeloFolder ModeloFolderPadrao();

/// What the flyer prints besides its items.
struct ContextoFolderPromocao {
    bool verPreco = true;
    /// Over the whole page; null prints on white.
    QImage fundo;
    QString pastaImagens;
    QString extensaoImagem = QStringLiteral(".jpg");
    QString titulo;
};

/// The flyer: the template with `UsaOriginal` = 'S' (the reference is the code printed) and
/// `VerPreco` from `contexto.verPreco`, every item in the order given.
DefinicaoRelatorio RelFolderPromocao(const std::vector<ItemPromocao>& itens,
                                     const ContextoFolderPromocao& contexto);

} // namespace sisrep
