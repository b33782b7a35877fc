/*
 * Builds and opens a customer's information pop-up. The constructor queries the customer's
 * available credit and the open documents as of today, then lays out the amount in bold, a
 * documents grid and its total line. AbreInfoCliente throws on an empty customer code, opens the
 * pop-up modally at the mouse position and turns any error raised while building or running it
 * into a message box.
 */
#include "customers/ui/untInfoCliente.h"

#include "common/Erro.h"
#include "common/Formatacao.h"
#include "common/Relogio.h"
#include "common/ui/Dialogos.h"
#include "common/ui/RegistroTelas.h"
#include "customers/ConsultaClientes.h"
#include "customers/ui/GradeDocumentos.h"

#include <QCursor>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <exception>

namespace sisrep {

TfrmInfoCliente::TfrmInfoCliente(Conexao& conexao, const std::string& cliente, QWidget* pai)
    : QDialog(pai, Qt::Popup), Cliente(cliente) {
    setObjectName(QStringLiteral("frmInfoCliente"));
    const auto linhas = ExecutaConsultaClientes(conexao, CondicoesUmCliente(cliente));
    // A customer the query does not find shows an available limit of 0 instead of failing.
    const double disponivel = linhas.empty() ? 0 : linhas.front().DISPONIVEL;
    m_documentos = ConsultaDocumentosAbertos(
        conexao, CondicaoDocumentosCliente(cliente, LeUsuarioConsulta(conexao)), DataHoje());

    auto* layout = new QVBoxLayout(this);
    auto* limite = new QFormLayout;
    lbLimiteDisponivel = new QLabel(QString::fromStdString(FormataBR(disponivel)), this);
    lbLimiteDisponivel->setObjectName(QStringLiteral("lbLimiteDisponivel"));
    QFont negrito = lbLimiteDisponivel->font();
    negrito.setBold(true);
    lbLimiteDisponivel->setFont(negrito);
    limite->addRow(QStringLiteral("Limite disponível:"), lbLimiteDisponivel);
    layout->addLayout(limite);
    dbgDocumentos =
        ui::CriaGradeDocumentos(this, "dbgDocumentos",
                                {ui::ColunaNumero(QStringLiteral("Documento")), ui::ColunaValor(),
                                 ui::ColunaVencimento(), ui::ColunaAtraso(QStringLiteral("Atraso"))},
                                m_documentos);
    layout->addWidget(dbgDocumentos, 1);
    lbTotal = new QLabel(QString::fromStdString(LinhaTotalInfoCliente(m_documentos)), this);
    lbTotal->setObjectName(QStringLiteral("lbTotal"));
    layout->addWidget(lbTotal);
    btVoltar = new QPushButton(QStringLiteral("&Voltar"), this);
    btVoltar->setObjectName(QStringLiteral("btVoltar"));
    btVoltar->setDefault(true);
    layout->addWidget(btVoltar, 0, Qt::AlignRight);
    connect(btVoltar, &QPushButton::clicked, this, &QDialog::accept);
    connect(dbgDocumentos, &QTableView::doubleClicked, this, &QDialog::accept);
    // Activating a row, as with Enter, closes the pop-up just as a double click does.
    connect(dbgDocumentos, &QTableView::activated, this, &QDialog::accept);
    resize(460, 280);
}

void AbreInfoCliente(QWidget* pai, Conexao& conexao, const PedidoInfoCliente& pedido) {
    // This is thrown before the try block, so it reaches the caller rather than the message box.
    if (pedido.cliente.empty())
        throw ErroSisrep("Necessário informar o cliente corretamente");
    try {
        TfrmInfoCliente janela(conexao, pedido.cliente, pai);
        janela.move(QCursor::pos());
        janela.exec();
    } catch (const std::exception& erro) {
        ui::MensagemErro(pai, QString::fromUtf8(erro.what()));
    }
}

} // namespace sisrep
