/*
 * Builds the import error report from the refused lines and the file path, then opens it in the
 * shared preview with the session's PDF folder as the export folder.
 */
#include "reports/RelListaErrosImportacao.h"

#include "reports/LogoRelatorio.h"
#include "reports/PreVisualizacaoRelatorio.h"

namespace sisrep {

TfrmRelListaErrosImportacao::TfrmRelListaErrosImportacao(std::vector<ErroImportacao> erros, QString arquivo,
                                                         const TSessaoSistema& sessao)
    : m_erros(std::move(erros)), m_arquivo(std::move(arquivo)), m_sessao(sessao) {}

DefinicaoRelatorio TfrmRelListaErrosImportacao::Definicao() const {
    DefinicaoRelatorio r;
    r.titulo = QStringLiteral("Lista de Erros da Importação");
    r.subtitulo << QStringLiteral("Caminho do Arquivo : ") + m_arquivo;
    r.logo = LogoRelatorio(m_sessao);
    // Address and phone each become a footer line only when the session has them, so a missing one
    // leaves no empty line.
    if (!m_sessao.EnderecoEmpresa.empty())
        r.rodape << QString::fromStdString(m_sessao.EnderecoEmpresa);
    if (!m_sessao.FoneEmpresa.empty())
        r.rodape << QString::fromStdString(m_sessao.FoneEmpresa);
    r.dados = DadosRelatorio({QStringLiteral("LINHA"), QStringLiteral("ERRO")});
    for (const ErroImportacao& erro : m_erros)
        r.dados.Adiciona({QVariant::fromValue<qlonglong>(erro.LINHA), QString::fromStdString(erro.ERRO)});
    r.colunas.push_back(ColunaRelatorio::Inteiro(QStringLiteral("Linha"), QStringLiteral("LINHA"), 10));
    r.colunas.push_back(ColunaRelatorio::Texto(QStringLiteral("Erro"), QStringLiteral("ERRO"), 90).Quebra());
    r.totaisGerais = false;
    r.nomeArquivo = QStringLiteral("ListaErrosImportacao");
    return r;
}

void TfrmRelListaErrosImportacao::Visualiza(QWidget* pai) const {
    // The export dialog opens in the session's PDF folder.
    MostraRelatorio(Definicao(), pai, QString::fromStdString(m_sessao.PastaPdf));
}

} // namespace sisrep
