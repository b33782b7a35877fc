#pragma once

#include <QString>
#include <QStringList>

class QLabel;

namespace sisrep::ui {

/// @brief Shows a product picture in `imagem` and lists the product's pictures: `pasta` + `nome`
/// (".jpg" in any letter case taken as the picture extension) when it exists, else the placeholder
/// "fundo_produto.jpg" of the folder, else nothing; a file that cannot be read empties the control.
/// The list starts with `nome` and goes on with the further pictures that exist,
/// name + `prefixo` + 1..10 + `sufixo` + ".jpg" (callers pass " (" and ")").
QStringList CarregaImagemProduto(const QString& pasta, const QString& nome, const QString& sufixo,
                                 const QString& prefixo, QLabel* imagem);

/// Loads one picture file into `imagem`, scaled to fit it with its proportions kept; an empty or
/// unreadable file empties the control. True when a picture is shown.
bool MostraImagem(const QString& arquivo, QLabel* imagem);

} // namespace sisrep::ui
