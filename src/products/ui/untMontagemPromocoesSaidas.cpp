// The outputs of the assembly window: the price list, the e-mailed PDF, the flyer and the item import.

#include "products/ui/untMontagemPromocoes.h"

#include "common/Erro.h"
#include "common/SessaoSistema.h"
#include "common/ui/Dialogos.h"
#include "products/ArquivosPromocao.h"
#include "products/ListaProdutos.h"
#include "products/ui/ModeloItensPromocao.h"
#include "products/ui/RelatoriosListaProdutos.h"
#include "products/ui/RelatoriosPromocao.h"
#include "products/ui/untImportacaoProdutosPed.h"
#include "products/ui/untTipoLista.h"
#include "reports/ExportacaoRelatorio.h"
#include "reports/PreVisualizacaoRelatorio.h"

#include <QApplication>
#include <QDir>
#include <QImageReader>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTableView>

#include <exception>

namespace sisrep {

namespace {

// Converts the session's and catalogue's std::string values for Qt; fromStdString reads them as
// UTF-8.
QString Q(const std::string& texto) {
    return QString::fromStdString(texto);
}

// An empty path gives a null QImage without touching the disk, and so does a file that fails to
// read, so a caller can test isNull for both cases; setAutoTransform applies the orientation
// stored in the image file.
QImage LeImagem(const std::string& arquivo) {
    if (arquivo.empty())
        return {};
    QImageReader leitor(Q(arquivo));
    leitor.setAutoTransform(true);
    return leitor.read();
}

} // namespace

// Returns copies of the shown items whose stock is above zero, in the shown order; for example,
// stocks 3, 0 and -1 leave one item.
std::vector<ItemPromocao> TfrmMontagemPromocoes::ItensComEstoque() const {
    std::vector<ItemPromocao> itens;
    for (const ItemPromocao& item : Itens())
        if (item.Produto.ESTOQUE > 0)
            itens.push_back(item);
    return itens;
}

// Does nothing without items or while an insertion is running. The contact line is saved before
// the type dialog, so the report reads the same text the field shows.
void TfrmMontagemPromocoes::ListaPrecos() {
    if (Itens().empty() || m_adicionando)
        return;
    GravaContato();
    // The type dialog is placed over this window's screen rectangle and gets an empty initial
    // title, because the printed list takes the promotion's description as its title.
    const TTipoLista opcoes =
        EscolheTipoLista(m_sessao, QString(), QRect(mapToGlobal(QPoint(0, 0)), size()), this);
    if (!opcoes.GerarLista)
        return;
    try {
        const EmpresaCatalogo empresa = LeEmpresaCatalogo(m_conexao);
        ContextoListaPromocao contexto;
        contexto.modelo = opcoes.ModeloLista;
        contexto.imprimirPreco = opcoes.ImprimirPreco;
        contexto.titulo = Q(DescricaoAtual());
        contexto.logo = LogoRelatorio(m_sessao);
        // The header is the promotion's own image found by its description; when no path is found,
        // LeImagem gives a null image.
        contexto.cabecalho =
            LeImagem(ImagemPromocao(m_sessao.PastaImagens, DescricaoAtual(), m_sessao.ExtensaoImagem));
        contexto.razao = Q(empresa.RAZAO);
        contexto.linhaContato = Q(LinhaContatoCatalogo(edContato->text().toStdString(), empresa));
        contexto.pastaImagens = Q(m_sessao.PastaImagens);
        contexto.extensaoImagem = Q(m_sessao.ExtensaoImagem);
        // Only the products in stock go on the printed list.
        PreVisualizacaoRelatorio previa(RelListaPromocao(ItensComEstoque(), contexto), this);
        previa.DefinePastaExportacao(Q(m_sessao.PastaPdf));
        previa.exec();
    } catch (const std::exception& erro) {
        ui::MensagemErro(this, QStringLiteral("Erro na visualização do relatório: ") +
                                   QString::fromUtf8(erro.what()));
    }
    // The focus returns to the items grid whether the preview closed normally or failed; it is
    // skipped only when the type dialog is cancelled.
    dbgItensPromocao->setFocus();
}

// Builds the customer's PDF and hands it to m_enviaEmail, or reports where it was written when no
// sender is set. Unlike ListaPrecos, this method offers the description as the editable title.
void TfrmMontagemPromocoes::EnviaEmail() {
    if (Itens().empty() || m_adicionando)
        return;
    GravaContato();
    const TTipoLista opcoes =
        EscolheTipoLista(m_sessao, Q(DescricaoAtual()), QRect(mapToGlobal(QPoint(0, 0)), size()), this);
    if (!opcoes.GerarLista)
        return;
    // No separator is added between the folder and the file name, so PastaPdf must already end
    // with one.
    const QString arquivo = Q(m_sessao.PastaPdf) + QString::fromUtf8(kArquivoPromocaoPdf);
    try {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The guard is destroyed when the try block unwinds, so the wait cursor is gone before the
        // error message appears.
        const auto restaura = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        const EmpresaCatalogo empresa = LeEmpresaCatalogo(m_conexao);
        // Every product, in stock or not, under the title chosen, always with its price: the list sent
        // to a customer is a price list, whatever the printed one shows.
        ContextoListaPromocao contexto;
        contexto.modelo = opcoes.ModeloLista;
        contexto.imprimirPreco = true;
        contexto.titulo = Q(opcoes.TituloLista);
        contexto.logo = LogoRelatorio(m_sessao);
        contexto.razao = Q(empresa.RAZAO);
        contexto.linhaContato = Q(LinhaContatoCatalogo(edContato->text().toStdString(), empresa));
        contexto.pastaImagens = Q(m_sessao.PastaImagens);
        contexto.extensaoImagem = Q(m_sessao.ExtensaoImagem);
        // mkpath also succeeds when the folder already exists; only a real failure aborts before
        // the PDF is generated.
        if (!QDir().mkpath(Q(m_sessao.PastaPdf)))
            throw ErroSisrep("Não foi possível criar a pasta " + m_sessao.PastaPdf + ".");
        GeraPdfRelatorio(RelListaPromocao(Itens(), contexto), arquivo);
    } catch (const std::exception& erro) {
        ui::MensagemErro(this, QString::fromUtf8(erro.what()));
        return;
    }
    // Reached only after the PDF was written; it selects the first item again.
    if (m_modeloItens->rowCount() > 0)
        dbgItensPromocao->setCurrentIndex(m_modeloItens->index(0, 0));
    if (m_enviaEmail)
        m_enviaEmail(arquivo);
    else
        ui::MensagemInformacao(this, QStringLiteral("Lista da promoção gravada em ") +
                                         QDir::toNativeSeparators(arquivo) + QStringLiteral("."));
}

// Prints the flyer over the background image chosen for the promotion's description, after asking
// whether prices should be shown.
void TfrmMontagemPromocoes::Folder() {
    if (Itens().empty() || m_adicionando)
        return;
    std::string arquivoFundo;
    try {
        // An exception while the background is looked up stops the flyer; an empty result means no
        // background exists.
        arquivoFundo = FundoFolderPromocao(m_sessao.PastaImagens, DescricaoAtual(), m_sessao.ExtensaoImagem);
    } catch (const std::exception& erro) {
        ui::MensagemErro(this, QString::fromUtf8(erro.what()));
        return;
    }
    // The flyer is drawn over its background: without one there is no flyer to print.
    if (arquivoFundo.empty()) {
        ui::MensagemInformacao(this, QString::fromUtf8(kFundoFolderNaoLocalizado));
        return;
    }
    const QImage fundo = LeImagem(arquivoFundo);
    if (fundo.isNull()) {
        ui::MensagemErro(this, QStringLiteral("Não foi possível ler a imagem de fundo ") +
                                   QDir::toNativeSeparators(Q(arquivoFundo)) + QStringLiteral("."));
        return;
    }
    ContextoFolderPromocao contexto;
    // The price question comes only after the background has been read, so nothing is asked when
    // the flyer cannot be drawn.
    contexto.verPreco = ui::Confirma(this, QStringLiteral("Deseja imprimir os preços?"));
    contexto.fundo = fundo;
    contexto.pastaImagens = Q(m_sessao.PastaImagens);
    contexto.extensaoImagem = Q(m_sessao.ExtensaoImagem);
    contexto.titulo = Q(DescricaoAtual());
    try {
        PreVisualizacaoRelatorio previa(RelFolderPromocao(Itens(), contexto), this);
        previa.DefinePastaExportacao(Q(m_sessao.PastaPdf));
        previa.exec();
    } catch (const std::exception& erro) {
        ui::MensagemErro(this, QStringLiteral("Erro na visualização do relatório: ") +
                                   QString::fromUtf8(erro.what()));
    }
    // The first item is selected again whether the preview succeeded or failed.
    if (m_modeloItens->rowCount() > 0)
        dbgItensPromocao->setCurrentIndex(m_modeloItens->index(0, 0));
}

namespace {

// The import's accepted lines become the promotion's products, all in one transaction.
class DestinoPromocao : public DestinoImportacaoProdutos {
public:
    // Keeps a reference to the connection; Importa creates it on the stack for the span of the
    // import window.
    DestinoPromocao(Conexao& conexao, std::int64_t promocao) : m_conexao(conexao), m_promocao(promocao) {}

    // Only each accepted line's code is used; the lines' other fields are ignored, and the
    // import's progress object is handed on to the insertion.
    void RecebeImportacao(const std::vector<LinhaImportacao>& linhas, Progresso& progresso) override {
        std::vector<std::string> codigos;
        codigos.reserve(linhas.size());
        for (const LinhaImportacao& linha : linhas)
            codigos.push_back(linha.CODIGO);
        AdicionaProdutosPromocao(m_conexao, m_promocao, codigos, &progresso);
    }

private:
    Conexao& m_conexao;
    std::int64_t m_promocao;
};

} // namespace

// Requires a selected promotion and no insertion in progress; when the promotion already has
// products, adding more needs confirmation.
void TfrmMontagemPromocoes::Importa() {
    const auto id = PromocaoAtual();
    if (!id || m_adicionando)
        return;
    if (!Itens().empty() &&
        !ui::Confirma(this,
                      QStringLiteral("A promoção selecionada já contém produtos lançados.\nTem certeza que "
                                     "deseja importar mais produtos?")))
        return;
    DestinoPromocao destino(m_conexao, *id);
    TfrmImportacaoProdutosPed janela(m_conexao, m_sessao, TipoImportacao::tiItemPromocao, 0, destino, this);
    janela.exec();
    // The items are reloaded from the database after the window closes, whether or not anything
    // was imported.
    CarregaItens();
}

} // namespace sisrep
