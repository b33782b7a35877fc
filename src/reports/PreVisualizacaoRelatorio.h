#pragma once

#include "reports/DefinicaoRelatorio.h"
#include "reports/ExportacaoRelatorio.h"

#include <QDialog>
#include <QPrinter>

class QLabel;
class QPrintPreviewWidget;

namespace sisrep {

/// @brief The modal preview every report opens in: pages as they will print, page navigation and
/// zoom, "Imprimir..." (printer dialog, then the pages) and "Exportar..." (PDF by default, or HTML,
/// RTF, XLSX). Esc closes it.
class PreVisualizacaoRelatorio : public QDialog {
    Q_OBJECT

public:
    /// Throws ErroSisrep when the definition does not match its data. The print time is fixed
    /// here, so the printed pages and every exported file show the time the preview opened.
    explicit PreVisualizacaoRelatorio(DefinicaoRelatorio definicao, QWidget* pai = nullptr);
    ~PreVisualizacaoRelatorio() override;

    /// Folder the export dialog opens in; the installation's PDF folder (`PastaPdf`) by default.
    void DefinePastaExportacao(const QString& pasta) { m_pasta = pasta; }
    /// Writes the report as `formato`, without asking anything; throws ErroSisrep.
    void ExportaPara(const QString& arquivo, FormatoExportacao formato) const;

    int Paginas() const;
    int PaginaAtual() const;
    const DefinicaoRelatorio& Definicao() const { return m_definicao; }

public slots:
    /// Printer dialog, then the pages on the chosen printer.
    void Imprime();
    /// Save dialog (PDF first), then the file in the chosen format; errors are shown.
    void Exporta();

protected:
    /// Keeps the window's size and position for the next preview, also after a restart.
    void done(int resultado) override;

private slots:
    void Desenha(QPrinter* impressora);
    void AtualizaPagina();

private:
    void CriaAcoes();

    DefinicaoRelatorio m_definicao;
    QPrinter m_impressora;
    QPrintPreviewWidget* m_visualizacao = nullptr;
    QLabel* m_pagina = nullptr;
    QLabel* m_situacao = nullptr;
    QString m_pasta;
    QString m_erroDesenho;
};

/// Opens the preview of a report modally; a definition that does not match its data shows
/// "Erro na visualização do relatório: ..." instead.
void MostraRelatorio(DefinicaoRelatorio definicao, QWidget* pai = nullptr,
                     const QString& pastaExportacao = {});

} // namespace sisrep
