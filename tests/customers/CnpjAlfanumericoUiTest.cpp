// The alphanumeric CNPJ through the screens, over a database synchronised from the reference server:
// a new customer registered with one and his order sent to the server; a customer the server already
// had found, shown and printed with his.
#include "../server/ServidorDeTeste.h"
#include "common/Relogio.h"
#include "common/SessaoSistema.h"
#include "customers/DocumentoFiscal.h"
#include "customers/ValidacaoDocumentos.h"
#include "customers/ui/ModeloClientes.h"
#include "customers/ui/untClienteNovo.h"
#include "customers/ui/untConsultaClientes.h"
#include "database/Conexao.h"
#include "orders/CabecalhoPedido.h"
#include "orders/GravaPedido.h"
#include "orders/TransmissaoPedido.h"
#include "orders/ui/PainelCabecalhoPedido.h"
#include "orders/ui/RelatorioPedido.h"
#include "server/TFDJSONDataSets.h"
#include "server/Tabela.h"
#include "support/BancoAtual.h"
#include "support/BancoSincronizado.h"
#include "support/LeitorMensagens.h"
#include "support/MainTela.h"
#include "support/NaProximaJanela.h"
#include "support/PastaTemporaria.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include <nlohmann/json.hpp>

#include <memory>

using namespace sisrep;

// Screen tests that share one synchronised local database, test server and session across all
// slots; initTestCase must fill them before any test runs, and orders created by one test stay in
// both databases for the next.
class CnpjAlfanumericoUiTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::PastaTemporaria> m_pasta;
    std::unique_ptr<test::ServidorDeTeste> m_servidor;
    std::unique_ptr<Conexao> m_local;
    TSessaoSistema m_sessao;

    // Returns the first column of the first row, or an empty string when the query yields no row,
    // so a missing row compares as empty text rather than failing.
    std::string Texto(Conexao& banco, const std::string& sql) {
        auto consulta = banco.Prepara(sql);
        return consulta.Proxima() ? consulta.TextoColuna(0) : std::string();
    }

    // An order of `cliente` with one priced product, saved as the order entry saves it.
    std::int64_t CriaPedido(const std::string& cliente, const TDadosNovoCliente& novo = {}) {
        // Existing customers pass only their code; a new customer passes code "0" and his data,
        // which the header carries in NovoCliente.
        CabecalhoPedido cabecalho;
        cabecalho.CODIGOCLIENTE = cliente;
        cabecalho.NovoCliente = novo;
        // GravaPedido returns the new order's id, which the item insert below and the transmission
        // use.
        const auto id = GravaPedido(*m_local, cabecalho, DataHoje(), m_sessao.DataAtualizacao);
        // Adds one item from the lowest-coded product with a positive price, quantity 2 at unit
        // value 1; if no product has a price, the SELECT yields no row and the order is left
        // without items.
        m_local->Executa("INSERT INTO TB_ITENS_PEDIDO (IDPEDIDO, CODIGOPRODUTO, QUANTIDADE, NUMEROITEM, "
                         "VALORUNITARIO) SELECT " +
                         std::to_string(id) +
                         ", CODIGO, 2, 1, 1 FROM TB_PRODUTO WHERE PRECO > 0 ORDER BY CODIGO LIMIT 1");
        return id;
    }

    // Picks a type in the combo with the keyboard, as the representative does.
    static void EscolheTipo(QComboBox* combo, int indice) {
        // Steps one key at a time, Down while below the target and Up while above it; indice must
        // be one of the combo's positions.
        combo->setFocus();
        while (combo->currentIndex() < indice)
            QTest::keyClick(combo, Qt::Key_Down);
        while (combo->currentIndex() > indice)
            QTest::keyClick(combo, Qt::Key_Up);
    }

    static void Digita(QLineEdit* campo, const QString& texto) {
        campo->setFocus();
        // Typing starts at the mask's first position wherever focus left the cursor; the field is
        // not cleared, so callers clear it first when they need an empty start.
        campo->setCursorPosition(0);
        QTest::keyClicks(campo, texto);
    }

private slots:
    void initTestCase() {
        // Set before the session is prepared, so the test runs with SISREP_OFFLINE at "0".
        qputenv("SISREP_OFFLINE", "0");
        // Fills the folder, server and connection pointers and returns an empty result on failure,
        // which QVERIFY turns into a failed setup.
        const auto sessao = test::PreparaDemoSincronizada(m_pasta, m_servidor, m_local, "ESTACAO-CNPJ");
        QVERIFY(sessao);
        m_sessao = *sessao;
        // The report written in the last test lands here, and pdftotext reads it from the same
        // path.
        m_sessao.PastaPdf = m_pasta->Pasta() + "PDF/";
    }

    void cleanupTestCase() {
        // Releases the connection and the server before the temporary folder they were prepared
        // with.
        m_local.reset();
        m_servidor.reset();
        m_pasta.reset();
    }

    // Changing the type keeps what was typed only where it fits the other mask, never a garbled mix
    // of the two.
    void TrocaDeTipoNaoEmbaralhaODocumento() {
        // Collects any message the screens raise; the final check demands none were shown.
        test::LeitorMensagens leitor;
        TfrmClienteNovo janela(m_sessao);
        janela.show();
        QVERIFY(QTest::qWaitForWindowActive(&janela));
        Digita(janela.meCNPJCFP, QStringLiteral("11222333000181"));
        QCOMPARE(janela.meCNPJCFP->text(), QStringLiteral("11.222.333/0001-81"));
        EscolheTipo(janela.cbFisicaJuridica, 1);
        QCOMPARE(janela.lbCNPJCPF->text(), QStringLiteral("CPF:"));
        // The 14 CNPJ characters do not fit the 11-position CPF mask, so the field is left empty
        // instead of truncated.
        QCOMPARE(janela.meCNPJCFP->displayText(), QStringLiteral("___.___.___-__"));

        // A CPF typed while the type still said "Jurídica" moves whole to the CPF mask.
        EscolheTipo(janela.cbFisicaJuridica, 0);
        QCOMPARE(janela.lbCNPJCPF->text(), QStringLiteral("CNPJ:"));
        QCOMPARE(janela.meCNPJCFP->displayText(), QStringLiteral("__.___.___/____-__"));
        Digita(janela.meCNPJCFP, QStringLiteral("12345678909"));
        EscolheTipo(janela.cbFisicaJuridica, 1);
        // Eleven digits typed under the CNPJ mask fit the CPF mask exactly, so all of them move.
        QCOMPARE(janela.meCNPJCFP->text(), QStringLiteral("123.456.789-09"));
        // And back: its digits start a CNPJ, which the check then refuses as incomplete.
        EscolheTipo(janela.cbFisicaJuridica, 0);
        // Going back, the 11 digits fill the first 11 CNPJ positions, leaving 3 blanks, e.g.
        // "12.345.678/909_-__".
        QCOMPARE(janela.meCNPJCFP->displayText(), QStringLiteral("12.345.678/909_-__"));
        QVERIFY(!ValidaCNPJCPF(janela.meCNPJCFP->text().toStdString(), moCNPJ));
        // Letters never reach the CPF mask.
        janela.meCNPJCFP->clear();
        Digita(janela.meCNPJCFP, QStringLiteral("12ab"));
        // Lower-case letters are shown upper case under the CNPJ mask.
        QCOMPARE(janela.meCNPJCFP->displayText(), QStringLiteral("12.AB_.___/____-__"));
        EscolheTipo(janela.cbFisicaJuridica, 1);
        // Content with letters cannot move to the CPF mask, so it is emptied.
        QCOMPARE(janela.meCNPJCFP->displayText(), QStringLiteral("___.___.___-__"));
        Digita(janela.meCNPJCFP, QStringLiteral("1a2"));
        // Under the CPF mask the "a" is dropped and the digits close up: "1a2" gives "12".
        QCOMPARE(janela.meCNPJCFP->displayText(), QStringLiteral("12_.___.___-__"));
        // Only A-Z among the letters: a "Ç" or a "*" is not taken.
        EscolheTipo(janela.cbFisicaJuridica, 0);
        janela.meCNPJCFP->clear();
        Digita(janela.meCNPJCFP, QStringLiteral("1"));
        // The cedilla is sent as a raw key event carrying its text, so the widget sees the
        // character itself.
        QKeyEvent cedilha(QEvent::KeyPress, Qt::Key_Ccedilla, Qt::NoModifier, QStringLiteral("ç"));
        QApplication::sendEvent(janela.meCNPJCFP, &cedilha);
        QTest::keyClicks(janela.meCNPJCFP, QStringLiteral("A*b"));
        // Of "ç", "A", "*" and "b" only the two Latin letters are kept, upper case, after the "1".
        QCOMPARE(janela.meCNPJCFP->displayText(), QStringLiteral("1A.B__.___/____-__"));
        QVERIFY(leitor.mensagens.isEmpty());
    }

    // Typed in lower case in the new customer's window, with RN's 10-digit registration: the letters
    // stay, upper case, through the order's snapshot to what the server decoded.
    void ClienteNovoAlfanumericoChegaAoServidor() {
        test::LeitorMensagens leitor;
        PainelCabecalhoPedido painel(m_sessao);
        TDadosNovoCliente dados;
        QString mostrado;
        // The callback runs on the next TfrmClienteNovo shown, which is the dialog
        // EditaClienteNovo opens below.
        test::NaProximaJanela<TfrmClienteNovo>([&mostrado](TfrmClienteNovo* janela) {
            Digita(janela->edRazao, QStringLiteral("Auto Pecas Potiguar Ltda"));
            Digita(janela->meCNPJCFP, QStringLiteral("12abc34501de35"));
            // Read right after typing, to check the mask applied to lower-case input.
            mostrado = janela->meCNPJCFP->text();
            Digita(janela->edIE, QStringLiteral("20.0.040.040-0"));
            Digita(janela->meCEP, QStringLiteral("59000000"));
            Digita(janela->edEndereco, QStringLiteral("Av. Rio Branco"));
            Digita(janela->edNumero, QStringLiteral("12"));
            Digita(janela->edBairro, QStringLiteral("Cidade Alta"));
            Digita(janela->edCidade, QStringLiteral("Natal"));
            janela->cbUF->setCurrentIndex(janela->cbUF->findText(QStringLiteral("RN")));
            QTest::mouseClick(janela->btConfirmar, Qt::LeftButton);
            // If confirming left the dialog open, rejecting it lets EditaClienteNovo return false,
            // so the test fails with the collected messages instead of waiting on the dialog.
            if (janela->isVisible())
                janela->done(QDialog::Rejected);
        });
        // The messages, joined by "|", become the failure text.
        QVERIFY2(painel.EditaClienteNovo(dados), qPrintable(leitor.mensagens.join('|')));
        QCOMPARE(mostrado, QStringLiteral("12.ABC.345/01DE-35"));
        QCOMPARE(dados.CNPJ, std::string("12.ABC.345/01DE-35"));
        QCOMPARE(dados.IE, std::string("20.0.040.040-0"));

        const auto id = CriaPedido("0", dados);
        // The order row must store the masked, upper-case CNPJ from the new-customer data.
        QCOMPARE(Texto(*m_local, "SELECT CNPJ FROM TB_PEDIDO WHERE IDPEDIDO = " + std::to_string(id)),
                 std::string("12.ABC.345/01DE-35"));
        ParametrosTransmissao p;
        p.caminhoBanco = m_local->Caminho();
        p.dados = m_servidor->Dados();
        p.sessao = m_sessao;
        p.idPedido = id;
        // Both timeouts are in milliseconds.
        p.tempoConexaoMs = 5000;
        p.tempoLeituraMs = 20000;
        const ResultadoTransmissao r = TransmitePedido(p);
        QVERIFY2(r.TransmitiuPedido, r.MensagemErro.c_str());

        // The server stores the received order as JSON in PD_PAYLOAD, keyed by the number the
        // transmission returned.
        const std::string guardado =
            Texto(m_servidor->Banco(),
                  "SELECT PD_PAYLOAD FROM PEDIDOS WHERE PD_NUMPED = " + std::to_string(r.Numero));
        const auto lista = TFDJSONDataSets::DeJson(nlohmann::ordered_json::parse(guardado));
        // The header is read from the table at position 0 of the decoded list.
        const Tabela& cabecalho = lista.TabelaNaPosicao(0);
        QCOMPARE(cabecalho.Texto(0, "CODIGOCLIENTE"), std::string("0"));
        QCOMPARE(cabecalho.Texto(0, "CNPJ"), std::string("12.ABC.345/01DE-35"));
        QCOMPARE(cabecalho.Texto(0, "FISICAJURIDICA"), std::string("J"));
        QCOMPARE(cabecalho.Texto(0, "INSCRICAO_ESTADUAL"), std::string("20.0.040.040-0"));
        // The company name arrives upper case although it was typed in mixed case.
        QCOMPARE(cabecalho.Texto(0, "RAZAO"), std::string("AUTO PECAS POTIGUAR LTDA"));
    }

    // A customer whose alphanumeric CNPJ came with the synchronisation: kept as the server sent it,
    // found by it typed in lower case, shown and printed with the usual mask.
    void ClienteSincronizadoMascaradoNaPesquisaENoPdf() {
        // GLOB is case-sensitive, so this picks the lowest-coded customer whose CNPJ holds at
        // least one upper-case letter.
        auto alfanumerico = m_local->Prepara(
            "SELECT CODIGO, CNPJ FROM TB_CLIENTE WHERE CNPJ GLOB '*[A-Z]*' ORDER BY CODIGO LIMIT 1");
        QVERIFY(alfanumerico.Proxima());
        const std::string codigo = alfanumerico.TextoColuna(0);
        const std::string cnpj = alfanumerico.TextoColuna(1);
        // The local code is text, while the server key is compared as a number, so std::stoi drops
        // leading zeros, e.g. "000123" becomes 123.
        QCOMPARE(cnpj, Texto(m_servidor->Banco(), "SELECT CL_CGCPF FROM CLIENTES WHERE CL_SEQCLI = " +
                                                      std::to_string(std::stoi(codigo))));
        QVERIFY(ValidaCNPJCPF(cnpj, moCNPJ));
        // The value from the server is already masked, so formatting it again must return it
        // unchanged.
        QCOMPARE(FormataDocumento(cnpj), cnpj);

        test::LeitorMensagens leitor;
        TfrmConsultaClientes tela(*m_local, m_sessao);
        tela.show();
        QVERIFY(QTest::qWaitForWindowActive(&tela));
        // Selects position 1 of the search screen's type combo before typing the document.
        EscolheTipo(tela.cbFisicaJuridica, 1);
        // Only the document's characters are typed, lower-cased, so the comparison below proves
        // the field restores both the mask and the upper case.
        Digita(tela.meCNPJCFP, QString::fromStdString(CaracteresDocumento(cnpj)).toLower());
        QCOMPARE(tela.meCNPJCFP->text().toStdString(), cnpj);
        // The search runs in the background; QTRY_VERIFY polls until Pesquisando reports it has
        // finished.
        tela.Pesquisa();
        QTRY_VERIFY(!tela.Pesquisando());
        QVERIFY2(leitor.mensagens.isEmpty(), qPrintable(leitor.mensagens.join('|')));
        QCOMPARE(tela.Modelo().rowCount(), 1);
        QCOMPARE(tela.Modelo().Linha(0).CODIGO, codigo);
        // The details panel shows the CNPJ exactly as stored, mask included.
        QCOMPARE(tela.Detalhes.at("CNPJCPF")->text().toStdString(), cnpj);

        const auto id = CriaPedido(codigo);
        const TResultado pdf = GeraRelatorioPedido(*m_local, m_sessao, id, false, "cnpj.pdf");
        QVERIFY2(pdf.Resultado, pdf.Mensagem.c_str());
        QProcess pdftotext;
        // The "-layout" option keeps the text in page layout, and the final "-" sends the text to
        // standard output, read below as UTF-8.
        pdftotext.start(QStringLiteral("pdftotext"),
                        {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"),
                         QString::fromStdString(m_sessao.PastaPdf + "cnpj.pdf"), QStringLiteral("-")});
        // Waits at most 30 seconds for the conversion to end.
        QVERIFY(pdftotext.waitForFinished(30000));
        const QString texto = QString::fromUtf8(pdftotext.readAllStandardOutput());
        // On failure the whole extracted text is printed to show what the report held.
        QVERIFY2(texto.contains(QString::fromStdString(cnpj)), qPrintable(texto));
    }
};

SISREP_TESTE_TELA_MAIN(CnpjAlfanumericoUiTest)
#include "CnpjAlfanumericoUiTest.moc"
