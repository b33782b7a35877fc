#pragma once

#include "customers/DocumentosAbertos.h"

#include <QStringList>

#include <functional>
#include <vector>

class QStandardItemModel;
class QTableView;
class QWidget;

namespace sisrep::ui {

/// One column of a document grid: its title and the text of a document in it.
struct ColunaDocumento {
    QString titulo;
    std::function<QString(const DocumentoAberto&)> texto;
    bool direita = false;
};

/// A read-only grid of open documents with the program's alternating rows.
QTableView* CriaGradeDocumentos(QWidget* pai, const char* nome, const std::vector<ColunaDocumento>& colunas,
                                const std::vector<DocumentoAberto>& documentos);

/// The columns both document windows use.
ColunaDocumento ColunaNumero(const QString& titulo);
ColunaDocumento ColunaEmissao();
ColunaDocumento ColunaVencimento();
ColunaDocumento ColunaValor();
ColunaDocumento ColunaAtraso(const QString& titulo);

} // namespace sisrep::ui
