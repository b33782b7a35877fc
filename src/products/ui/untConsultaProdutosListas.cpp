// The price lists and photo catalogues of the catalogue screen: they work on a copy of the rows
// shown, so the grid keeps its row and updates whatever the preview or the PDF writer does.

#include "products/ui/untConsultaProdutos.h"

#include "common/SessaoSistema.h"
#include "common/ui/Dialogos.h"
#include "database/Conexao.h"
#include "products/ListaProdutos.h"
#include "products/OpcoesListaProdutos.h"
#include "products/ui/ModeloProdutos.h"
#include "products/ui/RelatoriosListaProdutos.h"
#include "products/ui/untTipoLista.h"
#include "reports/ExportacaoRelatorio.h"
#include "reports/PreVisualizacaoRelatorio.h"

#include <QApplication>
#include <QDir>
#include <QScopeGuard>
#include <QSortFilterProxyModel>
#include <QTableView>

namespace sisrep {

namespace {

QString Q(const std::string& texto) {
    return QString::fromStdString(texto);
}

// Gathers what every product report shares. The title comes from the caller, the logo from the
// session, and the footer from two lines, the company address and then its phone. The image folder
// and extension are what the photo catalogue needs to find each picture.
ContextoListaProdutos Contexto(const TSessaoSistema& sessao, const QString& titulo) {
    ContextoListaProdutos contexto;
    contexto.titulo = titulo;
    contexto.logo = LogoRelatorio(sessao);
    contexto.rodape << Q(sessao.EnderecoEmpresa) << Q(sessao.FoneEmpresa);
    contexto.pastaImagens = Q(sessao.PastaImagens);
    contexto.extensaoImagem = Q(sessao.ExtensaoImagem);
    return contexto;
}

} // namespace

// Does nothing unless a row is current and the model has finished loading. comDescricao picks the
// report: true builds the list with descriptions, false the short one. Both are built from
// LinhasMostradas() and the shared Contexto, then shown by MostraRelatorio with the session's PDF
// folder. A failure in building or showing appears as an error message. The method then still
// restores the grid row and gives the grid the focus.
void TfrmConsultaProdutos::ListaPrecos(bool comDescricao) {
    if (!LinhaAtual() || !m_modelo->CargaConcluida())
        return;
    // The list works on a copy of the rows shown; the grid keeps its row whatever the preview does.
    const int atual = m_dbgProdutos->currentIndex().row();
    try {
        const ContextoListaProdutos contexto = Contexto(m_sessao, m_nomeRelatorio);
        const std::vector<LinhaProduto> linhas = LinhasMostradas();
        MostraRelatorio(comDescricao ? RelListaDePrecoDescricao(linhas, contexto)
                                     : RelListaDePrecoResumo(linhas, contexto),
                        this, Q(m_sessao.PastaPdf));
    } catch (const std::exception& erro) {
        ui::MensagemErro(this, QString::fromUtf8(erro.what()));
    }
    // The row number is restored only if the proxy still has that many rows. For example, a saved
    // row 5 with only 3 rows shown leaves the current index untouched, and the focus still returns
    // to the grid.
    if (atual >= 0 && atual < m_proxy->rowCount())
        m_dbgProdutos->setCurrentIndex(m_proxy->index(atual, 0));
    m_dbgProdutos->setFocus();
}

// Does nothing unless a row is current and loading has finished. The options dialog is placed over
// this window's screen rectangle, from mapToGlobal(0,0) and size(). Cancelling it (GerarLista
// false) ends here with nothing built. The catalogue is shown in a modal preview that stays on
// top, and its export folder is set to the session's PDF folder.
void TfrmConsultaProdutos::ListaComFotos() {
    if (!LinhaAtual() || !m_modelo->CargaConcluida())
        return;
    // The contact is read before the options are asked. A failed read leaves it empty and the
    // catalogue is still made, only without that contact text.
    std::string contato;
    try {
        contato = LeContatoCatalogo(m_sessao.PastaSistema);
    } catch (const std::exception&) {
        contato.clear();
    }
    const TTipoLista opcoes = EscolheTipoLista(m_sessao, QString::fromUtf8(kTituloOpcoesCatalogo),
                                               QRect(mapToGlobal(QPoint(0, 0)), size()), this);
    if (!opcoes.GerarLista)
        return;
    try {
        const EmpresaCatalogo empresa = LeEmpresaCatalogo(m_conexao);
        OpcoesCatalogoFotos catalogo{opcoes.ModeloLista, opcoes.ImprimirPreco, Q(empresa.RAZAO),
                                     Q(LinhaContatoCatalogo(contato, empresa))};
        DefinicaoRelatorio definicao =
            RelProdutosFotos(LinhasMostradas(), Contexto(m_sessao, Q(opcoes.TituloLista)), catalogo);
        PreVisualizacaoRelatorio previa(std::move(definicao), this);
        previa.setWindowFlag(Qt::WindowStaysOnTopHint);
        previa.DefinePastaExportacao(Q(m_sessao.PastaPdf));
        previa.exec();
    } catch (const std::exception& erro) {
        ui::MensagemErro(this, QStringLiteral("Erro na visualização do relatório: ") +
                                   QString::fromUtf8(erro.what()));
    }
    // After the preview the grid goes to the first row, not back to the row that was current. With
    // no rows, nothing is selected.
    if (m_proxy->rowCount() > 0)
        m_dbgProdutos->setCurrentIndex(m_proxy->index(0, 0));
}

// Same checks as ListaComFotos, but the options are asked before the contact file is read. The PDF
// is written to a fixed file name, so each call overwrites the last one. On any error the method
// returns after the message, so no row is selected and nothing is sent.
void TfrmConsultaProdutos::EnviaEmail() {
    if (!LinhaAtual() || !m_modelo->CargaConcluida())
        return;
    const TTipoLista opcoes = EscolheTipoLista(m_sessao, QString::fromUtf8(kTituloOpcoesCatalogo),
                                               QRect(mapToGlobal(QPoint(0, 0)), size()), this);
    if (!opcoes.GerarLista)
        return;
    std::string contato;
    try {
        contato = LeContatoCatalogo(m_sessao.PastaSistema);
    } catch (const std::exception&) {
        contato.clear();
    }
    // The file name is appended to PastaPdf as it stands, with no separator added between them.
    const QString arquivo = Q(m_sessao.PastaPdf) + QString::fromUtf8(kArquivoListaPdf);
    try {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The guard restores the cursor on every exit from this block, including when
        // LeEmpresaCatalogo or GeraPdfRelatorio throws.
        const auto restaura = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        const EmpresaCatalogo empresa = LeEmpresaCatalogo(m_conexao);
        // The customer gets the prices only when the representative chose to print them.
        OpcoesCatalogoFotos catalogo{opcoes.ModeloLista, opcoes.ImprimirPreco, Q(empresa.RAZAO),
                                     Q(LinhaContatoCatalogo(contato, empresa))};
        // Creates the PDF folder and any missing parents before writing. If the folder already
        // exists, nothing changes.
        QDir().mkpath(Q(m_sessao.PastaPdf));
        GeraPdfRelatorio(
            RelProdutosFotos(LinhasMostradas(), Contexto(m_sessao, Q(opcoes.TituloLista)), catalogo),
            arquivo);
    } catch (const std::exception& erro) {
        ui::MensagemErro(this, QString::fromUtf8(erro.what()));
        return;
    }
    if (m_proxy->rowCount() > 0)
        m_dbgProdutos->setCurrentIndex(m_proxy->index(0, 0));
    // If the caller supplied an enviaEmail action, it receives the PDF path. Otherwise the user is
    // only told where the file was saved.
    if (m_acoes.enviaEmail)
        m_acoes.enviaEmail(arquivo);
    else
        ui::MensagemInformacao(this, QStringLiteral("Lista de produtos gravada em ") +
                                         QDir::toNativeSeparators(arquivo) + QStringLiteral("."));
}

} // namespace sisrep
