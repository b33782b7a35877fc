// The order report: its data set, both layouts and the PDF read back with pdftotext.
#include "BancoPedidoRelatorio.h"

#include "common/Formatacao.h"
#include "common/Relogio.h"
#include "orders/PedidoRelatorio.h"
#include "orders/ui/PdfPedidoSegundoPlano.h"
#include "orders/ui/RelatorioPedido.h"

#include "ApoioRelatorios.h"
#include "support/BancoAtual.h"
#include "support/PastaTemporaria.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <filesystem>

namespace sisrep {
namespace {

using test::InfoPdf;
using test::PaginasPdf;
using test::TextoPaginaPdf;
using test::TextoPdf;

// Each test gets a fresh temporary folder holding a copy of the database plus the order fixtures,
// so updates made in one test never reach another.
class RelatorioPedido : public ::testing::Test {
protected:
    void SetUp() override {
        banco = std::make_unique<Conexao>(test::CopiaBancoAtual(pasta.Pasta()));
        // Seeds order 123, its items, its carrier and its customer, which the assertions below
        // rely on.
        test::PreparaPedidoRelatorio(*banco);
        // The folder paths end in a slash because Arquivo and the tests append file names
        // directly.
        sessao.PastaPdf = pasta.Pasta() + "PDF/";
        sessao.PastaImagens = pasta.Pasta() + "Imagens/";
        sessao.EnderecoEmpresa = "Rua das Peças, 100 - Campinas/SP";
        sessao.FoneEmpresa = "Fone: (19) 3000-0000";
    }

    /// Writes the order's PDF under `nome` and returns its text.
    QString Pdf(std::int64_t id, const std::string& nome = "teste.pdf") {
        const TResultado r = GeraRelatorioPedido(*banco, sessao, id, false, nome);
        // EXPECT rather than ASSERT, so the PDF is still read and its text can show in the failure
        // output.
        EXPECT_TRUE(r.Resultado) << r.Mensagem;
        return TextoPdf(Arquivo(nome));
    }
    QString Arquivo(const std::string& nome) const { return QString::fromStdString(sessao.PastaPdf + nome); }

    test::PastaTemporaria pasta;
    std::unique_ptr<Conexao> banco;
    TSessaoSistema sessao;
};

// The join uses exactly one blank between description and application, whichever side carried it,
// and no blank at the edges when either part is empty.
TEST(DescricaoComAplicacao, UmBrancoEntreAsDuasPartes) {
    struct Caso {
        const char* descricao;
        const char* aplicacao;
        const char* esperado;
    };
    const Caso casos[] = {
        {"BOMBA", "TEC PALIO", "BOMBA TEC PALIO"}, // trimmed by the synchronisation
        {"PASTILHA ", "GOL", "PASTILHA GOL"},      // the distributor's own blank
        {"FREIO", " GOL", "FREIO GOL"},
        {"FREIO", "", "FREIO"},
        {"", "GOL", "GOL"},
        {"", "", ""},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(DescricaoComAplicacao(c.descricao, c.aplicacao), c.esperado) << c.descricao;
}

TEST_F(RelatorioPedido, DadosDoPedidoComColunasCalculadas) {
    // The synchronisation leaves the descriptions trimmed.
    banco->Executa("UPDATE TB_PRODUTO SET DESCRICAO = 'FILTRO DE ÓLEO' WHERE CODIGO = '200020'");
    // The loader returns one row per printable item of order 123, with the customer, carrier and
    // computed columns already joined.
    const auto linhas = CarregaPedidoRelatorio(*banco, 123);
    // The item whose product is missing is not printed; the carrier listed twice does not double rows.
    ASSERT_EQ(linhas.size(), 2u);
    const auto& a = linhas[0];
    EXPECT_EQ(a.CODIGOPRODUTO, "100010");
    // The application "GOL 1.6" is appended to the product description by DescricaoComAplicacao.
    EXPECT_EQ(a.DESCRICAO_PRODUTO, "PASTILHA DE FREIO GOL 1.6");
    EXPECT_EQ(a.CODPRODCLIN, "CLI-77");
    EXPECT_EQ(a.NOME_CLIENTE, "AUTO PEÇAS CAMPINAS LTDA");
    EXPECT_EQ(a.NOME_TRANSP, "TRANSLOG CARGAS");
    EXPECT_DOUBLE_EQ(a.DESP_ACESSORIOS, 5);
    EXPECT_NEAR(a.ValorUnitItem(), 13.295, 1e-9); // (3,33 + 6,17) / 10 invoiced + 12,345
    // The item value is the unit value with taxes times the 10 units: 13.295 × 10 = 132.95.
    EXPECT_NEAR(a.ValorItem(), 132.95, 1e-9);
    EXPECT_NEAR(a.Total(), 123.45 + 6.17 + 3.33 + 5, 1e-9);
    const auto& b = linhas[1];
    EXPECT_EQ(b.CODPRODCLIN, ""); // another customer's code is not this customer's
    EXPECT_DOUBLE_EQ(b.DESP_ACESSORIOS, 1);
    EXPECT_NEAR(b.ValorUnitItem(), 8.7, 1e-9); // nothing invoiced: the taxes over 1
    EXPECT_NEAR(b.ValorItem(), 34.8, 1e-9);
    // At 4 units (34.8 / 8.7), this line weighs 4.8 in total.
    EXPECT_NEAR(b.PESOTOTAL(), 4.8, 1e-9);

    EXPECT_EQ(b.DESCRICAO_PRODUTO, "FILTRO DE ÓLEO UNO 1.0");

    // The summary folds the rows: accessory expenses 5 + 1 = 6, pieces 10 + 4 = 14 and two items,
    // so the first line's weight is 7.3 − 4.8 = 2.5.
    const ResumoPedidoRelatorio r = ResumePedidoRelatorio(linhas);
    EXPECT_DOUBLE_EQ(r.produtos, 153.45);
    EXPECT_DOUBLE_EQ(r.st, 4.53);
    EXPECT_DOUBLE_EQ(r.despesasAcessorias, 6);
    EXPECT_DOUBLE_EQ(r.valorTotal, 185.15);
    EXPECT_EQ(r.itens, 2);
    EXPECT_DOUBLE_EQ(r.pecas, 14);
    EXPECT_NEAR(r.pesoTotal, 7.3, 1e-9);

    // An unknown order yields no rows rather than an error.
    EXPECT_TRUE(CarregaPedidoRelatorio(*banco, 999).empty());
}

TEST_F(RelatorioPedido, ClienteNovoUsaOsDadosGuardadosNoPedido) {
    // Sets up quotation 45 for a customer who exists only in the data stored with the order.
    test::PreparaCotacaoClienteNovo(*banco, 45);
    const auto linhas = CarregaPedidoRelatorio(*banco, 45);
    ASSERT_EQ(linhas.size(), 1u);
    EXPECT_EQ(linhas[0].NOME_CLIENTE, "MECÂNICA NOVA ERA");
    EXPECT_EQ(linhas[0].CIDADE, "Sorocaba");
    EXPECT_EQ(linhas[0].ESTADO, "SP");
    EXPECT_EQ(linhas[0].TELEFONE1, "(15) 9999-0000");
    EXPECT_EQ(linhas[0].CNPJ, "44.555.666/0001-99");
}

TEST_F(RelatorioPedido, Layout0ComTransportadoraETotaisDoPedidoGravado) {
    // The fixed clock supplies the "Data/Hora" printed on the report, here the leap day
    // 29/02/2028.
    RelogioFixo relogio("2028-02-29 00:20:00");
    sessao.LayoutPedidos = 0;
    // The price stamp is kept to the millisecond; the report shows it to the second.
    banco->Executa("UPDATE TB_PEDIDO SET ATUALIZACAO = '27/02/2028 08:00:00.123' WHERE IDPEDIDO = 123");
    const QString texto = Pdf(123);
    EXPECT_TRUE(texto.contains(QStringLiteral("27/02/2028 08:00:00"))) << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("08:00:00.123")));
    for (const char* esperado : {"Pedido de Venda nº: 000123",
                                 "Cliente: 000101 - AUTO PEÇAS CAMPINAS LTDA",
                                 "CNPJ:",
                                 "11.222.333/0001-81",
                                 "Campinas",
                                 "Valores e Condições Sujeitos a Aprovação",
                                 "Código Brelond",
                                 "Código Produto Cliente",
                                 "Descrição Produto",
                                 "Vlr Unitário",
                                 "Vlr Total",
                                 "CLI-77",
                                 "PASTILHA DE FREIO GOL 1.6",
                                 "13,295",
                                 "132,95",
                                 "8,700",
                                 "34,80",
                                 "Totalização do pedido:",
                                 "Despesas Acessórias",
                                 "2 Itens",
                                 "14 Peças",
                                 "Peso Total 7,300 Kg",
                                 "Transportadora:",
                                 "000012-TRANSLOG CARGAS",
                                 "Condição Pagamento:",
                                 "030/060",
                                 "Última atualização de preços:",
                                 "Observações:",
                                 "Entregar pela manhã",
                                 "Rua das Peças, 100",
                                 "Data/Hora: 29/02/2028"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
    // Layout 0 has no columns that split values without and with taxes.
    EXPECT_FALSE(texto.contains(QStringLiteral("Vlr Unit S/Imposto")));
    // The item whose product is missing must not leak into the printout.
    EXPECT_FALSE(texto.contains(QStringLiteral("999999")));

    // The summary against the stored order: products as stored, the total of the values as shown.
    Comando pedido = banco->Prepara("SELECT VALOR, VALORFRETE FROM TB_PEDIDO WHERE IDPEDIDO = 123");
    ASSERT_TRUE(pedido.Proxima());
    const double produtos = pedido.RealColuna(0), frete = pedido.RealColuna(1);
    // pdftotext pads columns with blanks, so each line is compared after simplified(); the lambda
    // returns the first matching line, or an empty string if none matches.
    auto linha = [&texto](const QString& rotulo) {
        for (const QString& l : texto.split('\n'))
            if (l.simplified().startsWith(rotulo))
                return l.simplified();
        return QString();
    };
    EXPECT_EQ(linha(QStringLiteral("Produtos")),
              QStringLiteral("Produtos ") + QString::fromStdString(FormataBR(produtos)));
    EXPECT_EQ(linha(QStringLiteral("Frete 1")),
              QStringLiteral("Frete ") + QString::fromStdString(FormataBR(frete)));
    EXPECT_EQ(linha(QStringLiteral("IPI")), QStringLiteral("IPI 6,17"));
    EXPECT_EQ(linha(QStringLiteral("ST")), QStringLiteral("ST 4,53"));
    // Valor Total is the stored products value plus IPI 6.17, ST 4.53, accessory expenses 6 and
    // the stored freight, formatted as the report formats it.
    EXPECT_EQ(linha(QStringLiteral("Valor Total")),
              QStringLiteral("Valor Total ") +
                  QString::fromStdString(FormataBR(produtos + 6.17 + 4.53 + 6 + frete)));
    // The author text is read from the PDF's document info, not from the page text.
    EXPECT_TRUE(InfoPdf(Arquivo("teste.pdf")).contains(QStringLiteral("Tavrix Technology")));
}

TEST_F(RelatorioPedido, Layout1ComValoresSemEComImpostos) {
    sessao.LayoutPedidos = 1;
    const QString texto = Pdf(123);
    // 12,345 and 123,45 are the unit and total values without taxes; 13,295 and 132,95 are the
    // same with taxes.
    for (const char* esperado :
         {"Cód. Prod. Cliente", "Vlr Unit S/Imposto", "Vlr Tot S/Imposto", "Vlr Unit C/Imposto",
          "Vlr Tot C/Imposto", "12,345", "123,45", "13,295", "132,95"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
    // Layout 1 leaves out the carrier block.
    EXPECT_FALSE(texto.contains(QStringLiteral("Transportadora:")));

    // The captions as written (pdftotext folds the two blanks of the second one).
    QStringList titulos;
    // The fourth field of the options selects layout 1; the captions are read from the built
    // report rather than from the PDF text.
    for (const auto& coluna : RelPedidoVenda(CarregaPedidoRelatorio(*banco, 123), {{}, {}, {}, 1}).colunas)
        titulos << coluna.titulo;
    EXPECT_EQ(titulos.join('|'),
              QStringLiteral("Código Brelond|Cód. Prod.  Cliente|Descrição Produto|Qtde|"
                             "Vlr Unit S/Imposto|Vlr Tot S/Imposto|Vlr Unit C/Imposto|Vlr Tot C/Imposto"));
}

TEST_F(RelatorioPedido, LayoutDesconhecidoSaiNoLayout0) {
    // Layout 7 is not defined, and the expected captions show it falls back to layout 0.
    sessao.LayoutPedidos = 7;
    const QString texto = Pdf(123);
    EXPECT_TRUE(texto.contains(QStringLiteral("Transportadora:")));
    EXPECT_TRUE(texto.contains(QStringLiteral("Vlr Unitário")));
}

TEST_F(RelatorioPedido, CotacaoDeVariasPaginasRepeteOCabecalho) {
    // Quotation 46 with 90 item lines, enough to span at least two pages.
    test::PreparaCotacaoClienteNovo(*banco, 46, 90);
    const TResultado r = GeraRelatorioPedido(*banco, sessao, 46, false, "cotacao.pdf");
    ASSERT_TRUE(r.Resultado) << r.Mensagem;
    const QString pdf = Arquivo("cotacao.pdf");
    const int paginas = PaginasPdf(pdf);
    ASSERT_GE(paginas, 2);
    int itens = 0;
    for (int p = 1; p <= paginas; ++p) {
        const QString texto = TextoPaginaPdf(pdf, p);
        EXPECT_TRUE(texto.contains(QStringLiteral("Cotação de Venda nº: 000046"))) << p;
        // The new customer has no customer code, so the header prints 0.
        EXPECT_TRUE(texto.contains(QStringLiteral("Cliente: 0 - MECÂNICA NOVA ERA"))) << p;
        EXPECT_TRUE(texto.contains(QStringLiteral("Página %1 de %2").arg(p).arg(paginas))) << p;
        // The approval notice is printed on the first page only.
        EXPECT_EQ(texto.contains(QStringLiteral("Valores e Condições Sujeitos a Aprovação")), p == 1) << p;
        const int naPagina = static_cast<int>(texto.count(QStringLiteral("FILTRO DE ÓLEO UNO 1.0")));
        // The column captions head every page that holds items.
        EXPECT_EQ(texto.contains(QStringLiteral("Código Brelond")), naPagina > 0) << p;
        itens += naPagina;
    }
    // Summing the per-page counts proves that each of the 90 items is printed exactly once, with
    // none lost or repeated at a page break.
    EXPECT_EQ(itens, 90);
    const QString ultima = TextoPaginaPdf(pdf, paginas);
    EXPECT_TRUE(ultima.contains(QStringLiteral("90 Itens")));
    // The address block may fall on the first or the last page, so either one is accepted.
    EXPECT_TRUE(ultima.contains(QStringLiteral("Sorocaba")) ||
                TextoPaginaPdf(pdf, 1).contains(QStringLiteral("Sorocaba")));
}

TEST_F(RelatorioPedido, NomePadraoDoDiaSubstituidoNoMesmoDia) {
    // The order number is padded to six digits and the date's slashes become dashes; the e-mail
    // name pads to seven digits and ends in ".PDF".
    EXPECT_EQ(NomePdfPedido(123, "09/12/2026"), "PedidoNumero-000123- de -09-12-2026.pdf");
    EXPECT_EQ(NomePdfEmailPedido(45), "0000045.PDF");
    namespace fs = std::filesystem;
    {
        RelogioFixo relogio("2026-12-09 10:00:00");
        // An empty name selects the default name for the clock's current day.
        ASSERT_TRUE(GeraRelatorioPedido(*banco, sessao, 123, false, "").Resultado);
        const auto primeiro = fs::file_size(sessao.PastaPdf + "PedidoNumero-000123- de -09-12-2026.pdf");
        banco->Executa("UPDATE TB_PEDIDO SET OBSERVACOES = 'Uma observação bem mais longa que a anterior' "
                       "WHERE IDPEDIDO = 123");
        std::string gerado;
        // The last argument receives the path that was actually written.
        ASSERT_TRUE(GeraRelatorioPedido(*banco, sessao, 123, false, "", nullptr, &gerado).Resultado);
        EXPECT_EQ(gerado, sessao.PastaPdf + "PedidoNumero-000123- de -09-12-2026.pdf");
        // The same day reuses the same file name, and the longer observation proves the file was
        // rewritten rather than kept.
        EXPECT_NE(fs::file_size(gerado), primeiro);
        EXPECT_TRUE(TextoPdf(QString::fromStdString(gerado)).contains(QStringLiteral("bem mais longa")));
    }
    {
        // A new day gives a new name, and the previous day's file stays, hence the two files.
        RelogioFixo relogio("2026-12-10 08:00:00");
        ASSERT_TRUE(GeraRelatorioPedido(*banco, sessao, 123, false, "").Resultado);
    }
    int arquivos = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(sessao.PastaPdf))
        ++arquivos;
    EXPECT_EQ(arquivos, 2);
    EXPECT_TRUE(fs::exists(sessao.PastaPdf + "PedidoNumero-000123- de -10-12-2026.pdf"));
}

// Changes queued faster than PDFs are written: the file ends with the latest state, complete, alone in
// the folder; a session without a PDF folder queues nothing.
TEST_F(RelatorioPedido, PdfEmSegundoPlanoTerminaComOUltimoEstado) {
    namespace fs = std::filesystem;
    // Every queued job reads the same fixed day, so all of them target one file name.
    RelogioFixo relogio("2026-12-09 10:00:00");
    for (int versao = 1; versao <= 25; ++versao) {
        banco->Executa(
            fmt::format("UPDATE TB_PEDIDO SET OBSERVACOES = 'Versão {}' WHERE IDPEDIDO = 123", versao));
        // Queues a background PDF after each of the 25 updates, faster than the files can be
        // written.
        GeraPDFPedidoEmSegundoPlano(sessao, banco->Caminho(), 123);
    }
    TSessaoSistema semPasta = sessao;
    semPasta.PastaPdf.clear();
    // With no PDF folder, the job is not queued, so "nunca.pdf" never appears in the working
    // directory.
    GeraPDFPedidoEmSegundoPlano(semPasta, banco->Caminho(), 123, "nunca.pdf");
    // Waits up to 60000 ms for the queue to drain; false means the jobs did not finish in time.
    ASSERT_TRUE(AguardaPdfsPedido(60000));
    const std::string nome = sessao.PastaPdf + "PedidoNumero-000123- de -09-12-2026.pdf";
    const QString texto = TextoPdf(QString::fromStdString(nome));
    EXPECT_TRUE(texto.contains(QStringLiteral("Versão 25"))) << texto.toStdString();
    int arquivos = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(sessao.PastaPdf))
        ++arquivos;
    // Only the single default-named file remains, holding the last version.
    EXPECT_EQ(arquivos, 1);
    EXPECT_FALSE(fs::exists("nunca.pdf"));
}

TEST_F(RelatorioPedido, PedidoSemLinhaImprimivelNaoGravaNada) {
    // Order 77's only item points at product 999999, which the catalogue lacks, so the order has
    // no printable line.
    banco->Executa(
        "INSERT INTO TB_PEDIDO (IDPEDIDO, CODIGOCLIENTE, COTACAO) VALUES (77, 'ABC', 'N');"
        "INSERT INTO TB_ITENS_PEDIDO (IDPEDIDO, CODIGOPRODUTO, QUANTIDADE) VALUES (77, '999999', 1);");
    // Order 77, which has no printable line, and order 999, which does not exist, both fail with
    // the same message.
    for (std::int64_t id : {77, 999}) {
        const TResultado r = GeraRelatorioPedido(*banco, sessao, id, false, "");
        EXPECT_FALSE(r.Resultado);
        EXPECT_EQ(r.Mensagem, "Pedido não foi localizado!");
    }
    // No file, not even a partial one, is left in the PDF folder.
    EXPECT_TRUE(std::filesystem::is_empty(sessao.PastaPdf));
}

} // namespace
} // namespace sisrep
