// The error listing of the imports, read back from its PDF.
#include "reports/RelListaErrosImportacao.h"
#include "ApoioRelatorios.h"
#include "common/SessaoSistema.h"
#include "reports/ExportacaoRelatorio.h"
#include "support/PastaTemporaria.h"

#include <gtest/gtest.h>

namespace sisrep {
namespace {

// Builds 120 import errors, then checks the listing's definition and the PDF text from the first
// page through the last row.
TEST(RelListaErrosImportacao, LinhasEErrosSobOCaminhoDoArquivo) {
    test::PastaTemporaria pasta;
    TSessaoSistema sessao;
    // Only the company address is set in the session, and it must appear on the first page.
    sessao.EnderecoEmpresa = "Rua das Peças, 100 - Campinas/SP";
    std::vector<ErroImportacao> erros;
    for (int linha = 1; linha <= 120; ++linha)
        erros.push_back({linha,
                         linha % 2 ? "Linha em Branco"
                                   : "(P00" + std::to_string(linha) +
                                         ") Produto não Existe na "
                                         "Base de dados ou tem o preço zerado.",
                         "itens.txt"});
    // The file path is passed apart from the errors and is printed after "Caminho do Arquivo : ".
    const TfrmRelListaErrosImportacao listagem(erros, QStringLiteral("/home/ana/itens.txt"), sessao);
    const DefinicaoRelatorio definicao = listagem.Definicao();
    EXPECT_EQ(definicao.titulo, QStringLiteral("Lista de Erros da Importação"));
    EXPECT_EQ(definicao.dados.Linhas(), 120);
    const QString pdf = QString::fromStdString(pasta.Arquivo("erros.pdf"));
    GeraPdfRelatorio(definicao, pdf);
    const QString primeira = test::TextoPaginaPdf(pdf, 1);
    EXPECT_TRUE(primeira.contains(QStringLiteral("Lista de Erros da Importação")));
    EXPECT_TRUE(primeira.contains(QStringLiteral("Caminho do Arquivo : /home/ana/itens.txt")));
    EXPECT_TRUE(primeira.contains(QStringLiteral("Linha")) && primeira.contains(QStringLiteral("Erro")));
    EXPECT_TRUE(primeira.contains(
        QStringLiteral("(P002) Produto não Existe na Base de dados ou tem o preço zerado.")))
        << primeira.toStdString();
    EXPECT_TRUE(primeira.contains(QStringLiteral("Rua das Peças, 100 - Campinas/SP")));
    // 120 rows need more than one page, and the last row's code must still appear in the whole
    // text.
    EXPECT_GT(test::PaginasPdf(pdf), 1);
    EXPECT_TRUE(test::TextoPdf(pdf).contains(QStringLiteral("(P00120)")));
}

} // namespace
} // namespace sisrep
