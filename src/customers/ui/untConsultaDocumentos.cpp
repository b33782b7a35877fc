/*
 * Shows one customer's overdue documents in a dialog. The constructor queries them once, as of
 * today's date and for the customer together with the user read from the connection, and keeps
 * them in m_documentos. The grid, the total label and the report all read that same vector, so
 * they always agree and never refresh while the dialog is open. The query runs on the calling
 * thread before the window appears.
 */
#include "customers/ui/untConsultaDocumentos.h"

#include "common/Relogio.h"
#include "common/SessaoSistema.h"
#include "customers/ui/GradeDocumentos.h"
#include "customers/ui/RelatoriosClientes.h"
#include "reports/PreVisualizacaoRelatorio.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace sisrep {

TfrmConsultaDocumentos::TfrmConsultaDocumentos(Conexao& conexao, const TSessaoSistema& sessao,
                                               const std::string& cliente, QWidget* pai)
    : QDialog(pai), m_sessao(sessao) {
    setObjectName(QStringLiteral("frmConsultaDocumentos"));
    setWindowTitle(QStringLiteral("Relação de documentos em atraso"));
    // Loaded before any widget is built, because both CriaGradeDocumentos and LinhaTotalDocumentos
    // are fed from m_documentos.
    m_documentos = ConsultaDocumentosAbertos(
        conexao, CondicaoDocumentosCliente(cliente, LeUsuarioConsulta(conexao)), DataHoje());
    auto* layout = new QVBoxLayout(this);
    dbgDocumentos = ui::CriaGradeDocumentos(this, "dbgDocumentos",
                                            {ui::ColunaNumero(QStringLiteral("Número Documento")),
                                             ui::ColunaEmissao(), ui::ColunaVencimento(), ui::ColunaValor(),
                                             ui::ColunaAtraso(QStringLiteral("Dias de atraso"))},
                                            m_documentos);
    layout->addWidget(dbgDocumentos, 1);
    lbTotal = new QLabel(QString::fromStdString(LinhaTotalDocumentos(m_documentos)), this);
    lbTotal->setObjectName(QStringLiteral("lbTotal"));
    layout->addWidget(lbTotal);
    auto* botoes = new QHBoxLayout;
    btRelatorio = new QPushButton(QStringLiteral("&Relatório"), this);
    btRelatorio->setObjectName(QStringLiteral("btRelatorio"));
    btFechar = new QPushButton(QStringLiteral("&Fechar"), this);
    btFechar->setObjectName(QStringLiteral("btFechar"));
    botoes->addWidget(btRelatorio);
    botoes->addStretch(1);
    botoes->addWidget(btFechar);
    layout->addLayout(botoes);
    connect(btFechar, &QPushButton::clicked, this, &QDialog::reject);
    // The report is built from the list already loaded and the session kept by reference, so it
    // shows exactly the rows in the grid and is saved under the session's PDF folder.
    connect(btRelatorio, &QPushButton::clicked, this, [this] {
        MostraRelatorio(RelatorioTitulosEmAberto(m_documentos, m_sessao), this,
                        QString::fromStdString(m_sessao.PastaPdf));
    });
    resize(620, 380);
}

} // namespace sisrep
