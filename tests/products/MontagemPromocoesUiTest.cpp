/*
 * Drives the promotion assembly screen through the main window on Qt's test framework. init gives
 * each test a fresh temporary folder holding a copy of the database with one user, one company,
 * and products set up for references, stock, clutches and long references, plus a session pointing
 * into that folder. Dialogs are answered by NaProximaJanela hooks that must be registered before
 * the click that opens them. LeitorMensagens records every message and answers questions from
 * respostas in order. The generated PDFs are read back as text with pdftotext.
 */
#include "app/ui/InicioAplicacao.h"
#include "app/ui/untPrincipal.h"
#include "common/ArquivoIni.h"
#include "common/SessaoSistema.h"
#include "customers/ui/untBuscaCadastro.h"
#include "database/Conexao.h"
#include "orders/ui/untEnvioEmail.h"
#include "products/ItensPromocao.h"
#include "products/ProdutosPromocao.h"
#include "products/Promocoes.h"
#include "products/ui/untImportacaoProdutosPed.h"
#include "products/ui/untMontagemPromocoes.h"
#include "products/ui/untTipoLista.h"
#include "reports/PreVisualizacaoRelatorio.h"
#include "support/BancoAtual.h"
#include "support/LeitorMensagens.h"
#include "support/MainTela.h"
#include "support/NaProximaJanela.h"
#include "support/PastaTemporaria.h"
#include "sync/NotasVersao.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace sisrep;

namespace {

// Runs pdftotext with layout kept and UTF-8 output to standard output, waiting at most 30 seconds.
// The text is empty when the tool produces no output.
QString Texto(const QString& pdf) {
    QProcess processo;
    processo.start(QStringLiteral("pdftotext"), {"-layout", "-enc", "UTF-8", pdf, "-"});
    processo.waitForFinished(30000);
    return QString::fromUtf8(processo.readAllStandardOutput());
}

// Types a description in the next description dialog and confirms it.
void DigitaDescricao(const QString& texto, QString* titulo = nullptr) {
    // Records the dialog's title, label and prefilled text joined by " / ". This lets a test check
    // both the wording and the value offered for editing.
    test::NaProximaJanela<QInputDialog>([texto, titulo](QInputDialog* dialogo) {
        if (titulo)
            *titulo = dialogo->windowTitle() + " / " + dialogo->labelText() + " / " + dialogo->textValue();
        dialogo->setTextValue(texto);
        dialogo->accept();
    });
}

// Confirms the next list-type window as it opens, recording the title it offers.
void ProcessaTipoLista(QString* titulo = nullptr) {
    // Records the title field's text only while that field is visible, and "(oculto)" otherwise.
    // It then presses btProcessar to accept the choice.
    test::NaProximaJanela<TfrmTipoLista>([titulo](TfrmTipoLista* janela) {
        if (titulo)
            *titulo = janela->TituloLista()->isVisible() ? janela->TituloLista()->text()
                                                         : QStringLiteral("(oculto)");
        QTest::mouseClick(janela->findChild<QPushButton*>("btProcessar"), Qt::LeftButton);
    });
}

// Reads a column's values as text for every row of the grid, in display order.
QStringList Coluna(QTableView* grade, int coluna) {
    QStringList valores;
    for (int i = 0; i < grade->model()->rowCount(); ++i)
        valores << grade->model()->index(i, coluna).data().toString();
    return valores;
}

} // namespace

class MontagemPromocoesUiTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        qputenv("SISREP_OFFLINE", "0"); // the e-mail window opens as with the Internet
    }

    // The connection is opened on the database copied into this test's own folder, so no test sees
    // another's data.
    void init() {
        m_pasta = std::make_unique<test::PastaTemporaria>();
        m_conexao = std::make_unique<Conexao>(test::CopiaBancoAtual(m_pasta->Pasta()));
        Conexao& c = *m_conexao;
        MarcaNotasLidas(c);
        // Leaves exactly one user, in SP, and one company. The e-mail, site and phones come from
        // that company.
        c.Executa("DELETE FROM TB_USUARIO; DELETE FROM TB_EMPRESA;");
        c.Executa("INSERT INTO TB_USUARIO (CODIGO, NOME, LOGIN, ATUALIZACAO, UF) "
                  "VALUES (7, 'Ana', 'ANA', '12/12/2026 08:00', 'SP')");
        c.Executa(
            "INSERT INTO TB_EMPRESA (RAZAO, FONE, DDG, EMAIL, SITE, ESTADO, REGIME) VALUES "
            "('BRELOND DISTRIBUIDORA LTDA', '(19) 3200-0000', '0800 700 1000', 'vendas@brelond.com.br', "
            "'www.brelond.com.br', 'SP', 'NORMAL')");
        // Three products share the reference REF-X; E3 has no stock; K1 and K2 are clutches.
        for (const char* codigo : {"X1", "X2", "X3"})
            test::InsereProdutoPromocao(c, {.codigo = codigo, .original = "REF-X", .preco = 50});
        test::InsereProdutoPromocao(c, {.codigo = "E3", .preco = 30, .estoque = 0});
        // Price 300 with discounts of 10 % and 5 % is the source of the R$ 256,50 checked later.
        test::InsereProdutoPromocao(
            c,
            {.codigo = "K1", .preco = 300, .descontos = {10, 5}, .grupo = "EMBREAGEM", .fornecedor = "LUK"});
        test::InsereProdutoPromocao(
            c, {.codigo = "K2", .preco = 20, .grupo = "EMBREAGEM", .fornecedor = "SACHS"});
        // Makers' references longer than the catalogue's codes.
        test::InsereProdutoPromocao(
            c,
            {.codigo = "L1", .original = "REF-LONGA-123", .descricao = "AMORTECEDOR", .aplicacao = "CORSA"});
        test::InsereProdutoPromocao(
            c,
            {.codigo = "L2", .original = "REF-LONGA-456", .descricao = "AMORTECEDOR", .aplicacao = "ASTRA"});

        // The session is rebuilt for every test. The images folder is created because the flyer
        // later looks for its background there.
        m_sessao = TSessaoSistema{};
        m_sessao.NomeVendedor = "Ana";
        m_sessao.PastaSistema = m_pasta->Pasta();
        m_sessao.PastaImagens = m_pasta->Pasta() + "Imagens/";
        m_sessao.PastaPdf = m_pasta->Pasta() + "PDF/";
        QDir().mkpath(QString::fromStdString(m_sessao.PastaImagens));
    }
    // The connection is closed before the folder that holds its database copy is removed.
    void cleanup() {
        m_conexao.reset();
        m_pasta.reset();
    }

    // From the side bar: a new promotion, products by reference and by selection, deleting, order,
    // renaming and deleting the promotion, all by keyboard where the window allows it.
    void montaUmaPromocao() {
        test::LeitorMensagens leitor;
        TfrmPrincipal principal(*m_conexao, m_sessao);
        RegistraTelasPrincipal(principal, *m_conexao, m_sessao);
        principal.show();
        QVERIFY(QTest::qWaitForWindowActive(&principal));
        QTest::mouseClick(principal.Botao("btMontagemPromocao"), Qt::LeftButton);
        auto* tela = qobject_cast<TfrmMontagemPromocoes*>(principal.TelaAberta(kTelaMontagemPromocoes));
        QVERIFY(tela);
        // Checks the items model against Qt's model rules, failing the test through QtTest. Its
        // parent is the screen, so it goes away with it.
        new QAbstractItemModelTester(tela->dbgItensPromocao->model(),
                                     QAbstractItemModelTester::FailureReportingMode::QtTest, tela);
        QCOMPARE(tela->cbGrupo->count(), 3); // blank, EMBREAGEM, FREIOS
        QCOMPARE(tela->cbFornecedor->itemText(0), QString());
        QVERIFY(!tela->btAdicionar->isEnabled());
        QVERIFY(!tela->btFolder->isEnabled());
        QVERIFY(tela->btNovaPromocao->isEnabled());

        // 41 characters are refused; a valid description is stored in upper case and selected.
        QString pergunta;
        // 41 characters are one more than the 40 the dialog's title allows.
        DigitaDescricao(QString(41, QLatin1Char('a')), &pergunta);
        QTest::mouseClick(tela->btNovaPromocao, Qt::LeftButton);
        QCOMPARE(pergunta, QStringLiteral("Nova promoção (Máximo 40 caracteres) / Descrição / "));
        QCOMPARE(leitor.mensagens, QStringList{QStringLiteral("Tamanho da descrição inválido.")});
        QVERIFY(tela->Promocoes().empty());
        DigitaDescricao(QStringLiteral("ofertas de março"));
        principal.activateWindow(); // the offscreen platform does not give it back after a dialog
        QVERIFY(QTest::qWaitForWindowActive(&principal));
        tela->dbgPromocao->setFocus();
        QTest::keyClick(tela->dbgPromocao, Qt::Key_N, Qt::AltModifier); // a mnemonic clicks a moment later
        QTRY_COMPARE(tela->dbgPromocao->currentIndex().data().toString(), QStringLiteral("OFERTAS DE MARÇO"));
        // After a promotion is created, focus moves to the product code so a code can be typed at
        // once.
        QTRY_COMPARE(principal.focusWidget(), tela->edCodProduto);
        QVERIFY(tela->btAdicionar->isEnabled());
        QVERIFY(!tela->btLista->isEnabled()); // no product yet

        // A reference adds every product that has it; the field is emptied for the next one.
        QTest::keyClicks(tela->edCodProduto, QStringLiteral("ref-x"));
        QTest::keyClick(tela->edCodProduto, Qt::Key_Return);
        QTRY_COMPARE(tela->Itens().size(), std::size_t{3});
        QCOMPARE(tela->edDescricaoProduto->text(), QStringLiteral("PASTILHA FREIO GOL"));
        QCOMPARE(tela->edCodProduto->text(), QString());
        QCOMPARE(principal.focusWidget(), tela->edCodProduto);
        QCOMPARE(tela->lbQuantidade->text(), QStringLiteral("3 produtos lançados."));
        QVERIFY(tela->btFolder->isEnabled());
        QTest::keyClicks(tela->edCodProduto, QStringLiteral("NADA"));
        QTest::keyClick(tela->edCodProduto, Qt::Key_Return);
        QCOMPARE(leitor.mensagens.last(), QStringLiteral("Produto não localizado."));
        tela->edCodProduto->clear();

        // By selection: the clutches; the same selection again adds nothing.
        tela->cbGrupo->setCurrentText(QStringLiteral("EMBREAGEM"));
        QTest::mouseClick(tela->btAdicionar, Qt::LeftButton);
        QTRY_VERIFY(!tela->AdicionandoProduto());
        QCOMPARE(tela->Itens().size(), std::size_t{5});
        QVERIFY(tela->pbProgresso->isHidden());
        QTest::mouseClick(tela->btAdicionar, Qt::LeftButton);
        QTRY_VERIFY(!tela->AdicionandoProduto());
        QCOMPARE(tela->Itens().size(), std::size_t{5});
        // The table confirms that the second pass wrote no duplicate rows: 3 by reference plus 2
        // clutches.
        QCOMPARE(m_conexao->ConsultaInteiro("SELECT COUNT(*) FROM TB_ITENS_PROMOCAO"), 5);
        // The group stays EMBREAGEM, and no clutch comes from FRASLE, so nothing matches.
        tela->cbFornecedor->setCurrentText(QStringLiteral("FRASLE"));
        QTest::mouseClick(tela->btAdicionar, Qt::LeftButton);
        QCOMPARE(leitor.mensagens.last(),
                 QStringLiteral("Nenhum produto encontrado para a opção escolhida."));
        // The selling price by the catalogue's rules: 300 less 10 % then 5 %.
        const int k1 = static_cast<int>(Coluna(tela->dbgItensPromocao, 0).indexOf(QStringLiteral("K1")));
        // 300 less 10 % is 270, and 270 less 5 % is 256,50.
        QCOMPARE(tela->dbgItensPromocao->model()->index(k1, 3).data().toString(),
                 QStringLiteral("R$ 256,50"));

        // "Ordem:" sorts by the column's values and is kept.
        tela->cbOrdem->setCurrentText(QStringLiteral("Preço Liquido"));
        QCOMPARE(Coluna(tela->dbgItensPromocao, 0),
                 (QStringList{"K2", "X1", "X2", "X3", "K1"})); // R$ 20,00 first, R$ 256,50 last
        // The chosen ordering is saved as index 3 under MONTAGEM PROMOCAO in the representative's
        // ini file.
        QCOMPARE(
            ArquivoIni(m_pasta->Arquivo("Representante.Ini")).LeInteiro("MONTAGEM PROMOCAO", "ORDEM", -1), 3);

        // Delete on an item asks, then deletes it and stays on the same line.
        tela->dbgItensPromocao->setFocus();
        tela->dbgItensPromocao->setCurrentIndex(tela->dbgItensPromocao->model()->index(1, 0));
        // The first Delete is declined and changes nothing. The second is confirmed and removes
        // X1, the row at index 1.
        leitor.respostas = {false, true};
        QTest::keyClick(tela->dbgItensPromocao, Qt::Key_Delete);
        QCOMPARE(tela->Itens().size(), std::size_t{5});
        QTest::keyClick(tela->dbgItensPromocao, Qt::Key_Delete);
        QCOMPARE(leitor.mensagens.last(),
                 QStringLiteral("Tem certeza que deseja excluir o item X1 da promoção? "));
        QCOMPARE(Coluna(tela->dbgItensPromocao, 0), (QStringList{"K2", "X2", "X3", "K1"}));
        // The current row stays at index 1, which is now X2.
        QCOMPARE(tela->dbgItensPromocao->currentIndex().row(), 1);
        QCOMPARE(tela->lbQuantidade->text(), QStringLiteral("4 produtos lançados."));

        // A double click renames as typed; Delete on the promotion deletes it with its products.
        DigitaDescricao(QStringLiteral("Março - Embreagens"), &pergunta);
        // QTest's double click on an item view sends no press before it: the view's own signal.
        emit tela->dbgPromocao->doubleClicked(tela->dbgPromocao->model()->index(0, 0));
        // Renaming offers the current description for editing and stores the new one as typed,
        // mixed case included, unlike a new promotion.
        QCOMPARE(pergunta,
                 QStringLiteral("Descrição promoção (Máximo 40 caracteres) / Descrição / OFERTAS DE MARÇO"));
        QCOMPARE(tela->dbgPromocao->currentIndex().data().toString(), QStringLiteral("Março - Embreagens"));
        tela->dbgPromocao->setFocus();
        leitor.respostas = {true};
        QTest::keyClick(tela->dbgPromocao, Qt::Key_Delete);
        QCOMPARE(leitor.mensagens.last(),
                 QStringLiteral("Tem certeza que deseja excluir a promoção Março - Embreagens? "));
        // Deleting the promotion also removes all its items from the table, clears the count label
        // and disables Adicionar.
        QVERIFY(tela->Promocoes().empty());
        QCOMPARE(m_conexao->ConsultaInteiro("SELECT COUNT(*) FROM TB_ITENS_PROMOCAO"), 0);
        QVERIFY(tela->Itens().empty());
        QCOMPARE(tela->lbQuantidade->text(), QString());
        QVERIFY(!tela->btAdicionar->isEnabled());
    }

    // "Produto:" takes a maker's reference of any length up to ORIGINAL's, typed or picked with the
    // magnifier, whatever the catalogue's code length; a refused reference is not checked again when a
    // click leaves the field, and that click does its work.
    void referenciasLongasERecusada() {
        // Created before the screen opens, so the screen starts with it already selected.
        CriaPromocao(*m_conexao, "Amortecedores");
        // Codes of 6 characters, while the references typed are 13.
        m_sessao.TamanhoCodigoProduto = 6; // the demo's catalogue codes
        test::LeitorMensagens leitor;
        TfrmPrincipal principal(*m_conexao, m_sessao);
        RegistraTelasPrincipal(principal, *m_conexao, m_sessao);
        principal.show();
        QVERIFY(QTest::qWaitForWindowActive(&principal));
        principal.ExecutaBotao("btMontagemPromocao");
        auto* tela = qobject_cast<TfrmMontagemPromocoes*>(principal.TelaAberta(kTelaMontagemPromocoes));
        QVERIFY(tela);
        QVERIFY(tela->PromocaoAtual());
        tela->edCodProduto->setFocus();
        QTest::keyClicks(tela->edCodProduto, QStringLiteral("ref-longa-123"));
        QTest::keyClick(tela->edCodProduto, Qt::Key_Return);
        QTRY_COMPARE(Coluna(tela->dbgItensPromocao, 0), QStringList{QStringLiteral("L1")});

        // The search window types ASTRA and picks the result with Enter, which adds L2.
        test::NaProximaJanela<TfrmBuscaCadastro>([](TfrmBuscaCadastro* busca) {
            QTest::keyClicks(busca->CampoBusca(), QStringLiteral("ASTRA"));
            QTest::keyClick(busca->CampoBusca(), Qt::Key_Return);
        });
        QTest::mouseClick(tela->sbPesqProduto, Qt::LeftButton);
        QTRY_COMPARE(Coluna(tela->dbgItensPromocao, 0), (QStringList{"L1", "L2"}));
        QVERIFY(leitor.mensagens.isEmpty());

        principal.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&principal));
        tela->edCodProduto->setFocus();
        QTest::keyClicks(tela->edCodProduto, QStringLiteral("NADA"));
        QTest::keyClick(tela->edCodProduto, Qt::Key_Return);
        // The refused text is kept in the field and the field keeps focus.
        QCOMPARE(leitor.mensagens, QStringList{QStringLiteral("Produto não localizado.")});
        QCOMPARE(tela->edCodProduto->text(), QStringLiteral("NADA"));
        QCOMPARE(principal.focusWidget(), tela->edCodProduto);
        tela->cbGrupo->setCurrentText(QStringLiteral("EMBREAGEM"));
        // The click that takes focus out of the refused field raises no second message and still
        // adds the two clutches: 2 + 2 = 4.
        QTest::mouseClick(tela->btAdicionar, Qt::LeftButton);
        QTRY_VERIFY(!tela->AdicionandoProduto());
        QCOMPARE(tela->Itens().size(), std::size_t{4});
        QCOMPARE(leitor.mensagens.size(), 1);
        // Enter asks again.
        tela->edCodProduto->setFocus();
        // Enter on the same refused text checks it again and shows the message a second time.
        QTest::keyClick(tela->edCodProduto, Qt::Key_Return);
        QCOMPARE(leitor.mensagens.size(), 2);
    }

    // The three outputs and the import, with a promotion made beforehand; Esc keeps the contact line.
    void saidasEImportacao() {
        const std::int64_t id = CriaPromocao(*m_conexao, "Freios");
        // The promotion and the contact line are stored before the screen opens, so both are
        // loaded on opening.
        AdicionaProdutosPromocao(*m_conexao, id, {"X1", "E3", "K1"});
        ArquivoIni(m_pasta->Arquivo("Representante.Ini"))
            .GravaTexto("MONTAGEM PROMOCAO", "CONTATO", "Ana 1234");
        test::LeitorMensagens leitor;
        TfrmPrincipal principal(*m_conexao, m_sessao);
        RegistraTelasPrincipal(principal, *m_conexao, m_sessao);
        principal.show();
        QVERIFY(QTest::qWaitForWindowActive(&principal));
        principal.ExecutaBotao("btMontagemPromocao");
        auto* tela = qobject_cast<TfrmMontagemPromocoes*>(principal.TelaAberta(kTelaMontagemPromocoes));
        QVERIFY(tela);
        QCOMPARE(tela->Itens().size(), std::size_t{3});
        QCOMPARE(tela->edContato->text(), QStringLiteral("Ana 1234"));
        tela->edContato->setText(QStringLiteral("Ana (19) 99999-0000"));

        // E-mail: every product, the title offered is the promotion's, then the e-mail window; the list
        // sent carries prices even with "Imprimir Preço" off.
        ArquivoIni(m_pasta->Arquivo("Representante.Ini")).GravaLogico("LISTA_PRECOS", "SAIR_PRECO", false);
        QString tituloOferecido;
        QString anexo;
        // Both hooks are set before the click, in the order the windows open: list type first,
        // then e-mail.
        ProcessaTipoLista(&tituloOferecido);
        test::NaProximaJanela<TfrmEnvioEmail>([&anexo](TfrmEnvioEmail* janela) {
            anexo = janela->edAnexo->text();
            janela->reject();
        });
        QTest::mouseClick(tela->btEmail, Qt::LeftButton);
        // The title offered is the promotion's description in upper case.
        QCOMPARE(tituloOferecido, QStringLiteral("FREIOS"));
        const QString pdf = QString::fromStdString(m_sessao.PastaPdf) + QStringLiteral("Promocao.PDF");
        QCOMPARE(anexo, pdf);
        const QString texto = Texto(pdf);
        // E3 has no stock and is still in the e-mailed list.
        for (const char* referencia : {"REF-X", "REF-E3", "REF-K1"})
            QVERIFY2(texto.contains(QLatin1String(referencia)), referencia);
        QVERIFY(texto.contains(QStringLiteral("R$ 256,50")));
        QVERIFY(texto.contains(QStringLiteral("Ana (19) 99999-0000")));
        // Generating the e-mail saved the newly typed contact line to the ini file.
        QCOMPARE(
            QString::fromStdString(
                ArquivoIni(m_pasta->Arquivo("Representante.Ini")).LeTexto("MONTAGEM PROMOCAO", "CONTATO")),
            QStringLiteral("Ana (19) 99999-0000"));

        // The price list: no title asked, only the products in stock.
        int linhas = -1;
        ProcessaTipoLista(&tituloOferecido);
        test::NaProximaJanela<PreVisualizacaoRelatorio>([&linhas](PreVisualizacaoRelatorio* previa) {
            linhas = previa->Definicao().dados.Linhas();
            previa->reject();
        });
        QTest::mouseClick(tela->btLista, Qt::LeftButton);
        QCOMPARE(tituloOferecido, QStringLiteral("(oculto)"));
        // Only X1 and K1 are counted, since E3 has no stock.
        QCOMPARE(linhas, 2);

        // The flyer: without a background it says so and stops, asking nothing and showing nothing.
        int previas = 0;
        // Counts any report preview that opens during the flyer attempt and closes it later
        // through a queued call. It is deleted once the count has been checked.
        auto* contaPrevias = new test::ObservadorJanela(
            [&previas](QWidget* janela) {
                if (auto* previa = qobject_cast<PreVisualizacaoRelatorio*>(janela)) {
                    ++previas;
                    QMetaObject::invokeMethod(previa, &QDialog::reject, Qt::QueuedConnection);
                }
                return false;
            },
            [](QWidget*) {});
        const auto avisos = leitor.mensagens.size();
        QTest::mouseClick(tela->btFolder, Qt::LeftButton);
        QCOMPARE(leitor.mensagens.size(), avisos + 1);
        QCOMPARE(leitor.mensagens.last(),
                 QStringLiteral("Não foi possível localizar a imagem de fundo para a promoção selecionada."));
        // Lets any queued window appear before checking that none did.
        QCoreApplication::processEvents();
        QCOMPARE(previas, 0);
        delete contaPrevias;

        // With the standard background: prices or not as answered, every product.
        QImage fundo(21, 29, QImage::Format_RGB32);
        fundo.fill(Qt::yellow);
        // A small plain picture is enough. Its name and folder are where the flyer looks for its
        // standard background.
        QVERIFY(
            fundo.save(QString::fromStdString(m_sessao.PastaImagens) + QStringLiteral("fundo_folder.jpg")));
        // Declining the prices question leaves the Preço column out. All three products appear, E3
        // included.
        leitor.respostas = {false};
        bool semFundo = true;
        QStringList colunas;
        test::NaProximaJanela<PreVisualizacaoRelatorio>([&](PreVisualizacaoRelatorio* previa) {
            linhas = previa->Definicao().dados.Linhas();
            semFundo = previa->Definicao().fundoPagina.isNull();
            for (const ColunaRelatorio& coluna : previa->Definicao().colunas)
                colunas << coluna.titulo;
            previa->reject();
        });
        QTest::mouseClick(tela->btFolder, Qt::LeftButton);
        QCOMPARE(leitor.mensagens.last(), QStringLiteral("Deseja imprimir os preços?"));
        QCOMPARE(linhas, 3);
        QVERIFY(!semFundo);
        QVERIFY(!colunas.contains(QStringLiteral("Preço")));
        leitor.respostas = {true};
        test::NaProximaJanela<PreVisualizacaoRelatorio>([&](PreVisualizacaoRelatorio* previa) {
            semFundo = previa->Definicao().fundoPagina.isNull();
            colunas.clear();
            for (const ColunaRelatorio& coluna : previa->Definicao().colunas)
                colunas << coluna.titulo;
            previa->reject();
        });
        QTest::mouseClick(tela->btFolder, Qt::LeftButton);
        QVERIFY(!semFundo);
        QVERIFY(colunas.contains(QStringLiteral("Preço")));

        // The import: a file of codes through the item import window; the unknown code stays in its
        // error grid, the repeated one is added once.
        const QString arquivo = QString::fromStdString(m_pasta->Arquivo("promocao.txt"));
        {
            QFile arquivoCodigos(arquivo);
            QVERIFY(arquivoCodigos.open(QIODevice::WriteOnly));
            // Two known codes, one already in the promotion, and one unknown, in CRLF lines.
            arquivoCodigos.write("K2\r\nX1\r\nNAO-EXISTE\r\n");
        }
        bool importou = false;
        QString titulo;
        // Loads the file, waits up to 20 seconds for Carregado, then confirms. The window is
        // closed if still open, so a failed import cannot leave the test waiting.
        test::NaProximaJanela<TfrmImportacaoProdutosPed>([&](TfrmImportacaoProdutosPed* janela) {
            titulo = janela->windowTitle();
            QSignalSpy carregado(janela, &TfrmImportacaoProdutosPed::Carregado);
            janela->Carrega(arquivo);
            if (carregado.wait(20000))
                janela->Confirma();
            importou = janela->JaImportado();
            if (janela->isVisible())
                janela->reject();
        });
        // Answers yes to the question asked because the promotion already has products.
        leitor.respostas = {true};
        QTest::mouseClick(tela->btImportar, Qt::LeftButton);
        QCOMPARE(leitor.mensagens.last(),
                 QStringLiteral("A promoção selecionada já contém produtos lançados.\n"
                                "Tem certeza que deseja importar mais produtos?"));
        QVERIFY2(importou, qPrintable(titulo + '|' + leitor.mensagens.join('|')));
        // Only K2 is new: X1 was already there and the unknown code is refused, so 3 + 1 = 4.
        QCOMPARE(tela->Itens().size(), std::size_t{4});

        // Esc closes the screen and keeps the contact line typed.
        tela->edContato->setText(QStringLiteral("Bia"));
        // Esc must signal closing exactly once and save the contact line typed just before.
        QSignalSpy fechou(tela, &TelaEmbutida::Fechou);
        tela->dbgItensPromocao->setFocus();
        QTest::keyClick(tela->dbgItensPromocao, Qt::Key_Escape);
        QCOMPARE(fechou.count(), 1);
        QCOMPARE(LeContato(), std::string("Bia"));
    }

private:
    // Reads the contact line straight from the ini file, rather than from the screen.
    std::string LeContato() const {
        return ArquivoIni(m_pasta->Arquivo("Representante.Ini")).LeTexto("MONTAGEM PROMOCAO", "CONTATO");
    }

    std::unique_ptr<test::PastaTemporaria> m_pasta;
    std::unique_ptr<Conexao> m_conexao;
    TSessaoSistema m_sessao;
};

// Builds the executable's main for this test class.
SISREP_TESTE_TELA_MAIN(MontagemPromocoesUiTest)
#include "MontagemPromocoesUiTest.moc"
