// The customer and seller ranking screens: the ranking runs on a worker while the window answers, a
// newer search replaces the one running, and closing the screen in the middle is safe. A second
// connection holding the file keeps the worker waiting for as long as a case needs it to run.
#include "analytics/ui/untRankingClientes.h"
#include "analytics/ui/untRankingVendedores.h"
#include "common/SessaoSistema.h"
#include "database/Conexao.h"
#include "support/BancoAtual.h"
#include "support/LeitorMensagens.h"
#include "support/MainTela.h"
#include "support/PastaTemporaria.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

using namespace sisrep;

namespace {

struct Ambiente {
    test::PastaTemporaria pasta;
    std::unique_ptr<Conexao> conexao = std::make_unique<Conexao>(test::CopiaBancoAtual(pasta.Pasta()));
    Conexao trava{conexao->Caminho()};
    TSessaoSistema sessao;

    Ambiente() {
        Venda("000001-AUTO PEÇAS ALFA", "00123-JOSÉ D'ÁVILA", 1000, "20271115");
        Venda("000001-AUTO PEÇAS ALFA", "00123-JOSÉ D'ÁVILA", 500.5, "20271120");
        Venda("000001-AUTO PEÇAS ALFA", "00124-MARIA", 250, "20280110");
        Venda("000002-MECÂNICA BETA", "00124-MARIA", 3000, "20271201");
        Venda("000003-OFICINA GAMA", "00123-JOSÉ D'ÁVILA", 10, "20280228");
    }

    void Venda(const char* cliente, const char* vendedor, double valor, const char* data) {
        conexao->Prepara("INSERT INTO TB_VENDAS (CLIENTE, VENDEDOR, VALOR, DATA_BUSCA) VALUES (?, ?, ?, ?)")
            .Texto(1, cliente)
            .Texto(2, vendedor)
            .Real(3, valor)
            .Texto(4, data)
            .Executa();
    }
    // While held, a ranking's worker waits for the file.
    void Trava() { trava.Executa("BEGIN EXCLUSIVE"); }
    void Libera() { trava.Executa("COMMIT"); }
};

QStringList Coluna(const QTableView* grade, int coluna) {
    QStringList textos;
    for (int linha = 0; linha < grade->model()->rowCount(); ++linha)
        textos << grade->model()->index(linha, coluna).data().toString();
    return textos;
}

std::size_t LinhasDeExecucao() {
    std::size_t linhas = 0;
    for ([[maybe_unused]] const auto& linha : std::filesystem::directory_iterator("/proc/self/task"))
        ++linhas;
    return linhas;
}

// Waits for the workers started since `linhas` was read to end, without running the event loop: their
// results stay queued. Bounded; a worker here has five rows to rank.
bool AguardaFimDosTrabalhadores(std::size_t linhas) {
    for (int vez = 0; vez < 30000; ++vez) {
        if (LinhasDeExecucao() <= linhas)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

} // namespace

class TelasRankingUiTest : public QObject {
    Q_OBJECT

private slots:
    void rankingNumTrabalhadorComATelaLivre_data() {
        QTest::addColumn<bool>("clientes");
        QTest::addColumn<QStringList>("nomes");
        QTest::addColumn<QStringList>("totais");
        QTest::addColumn<QString>("linhaTotal");
        QTest::newRow("clientes") << true
                                  << QStringList{"000002-MECÂNICA BETA", "000001-AUTO PEÇAS ALFA",
                                                 "000003-OFICINA GAMA"}
                                  << QStringList{"3.000,00", "1.750,50", "10,00"}
                                  << QStringLiteral("Total: R$ 4.760,50 - 5 pedidos");
        QTest::newRow("vendedores") << false << QStringList{"00124-MARIA", "00123-JOSÉ D'ÁVILA"}
                                    << QStringList{"3.250,00", "1.510,50"}
                                    << QStringLiteral("Total: R$ 4.760,50 - 5 pedidos - 4 clientes");
    }

    void rankingNumTrabalhadorComATelaLivre() {
        QFETCH(bool, clientes);
        QFETCH(QStringList, nomes);
        QFETCH(QStringList, totais);
        QFETCH(QString, linhaTotal);
        Ambiente a;
        std::unique_ptr<TelaRankingVendas> tela;
        if (clientes)
            tela = std::make_unique<TfrmRankingClientes>(*a.conexao, a.sessao);
        else
            tela = std::make_unique<TfrmRankingVendedores>(*a.conexao, a.sessao);
        tela->show();
        QCOMPARE(tela->meDataI->text(), QStringLiteral("15/11/2027"));

        // The file is held: the search returns at once, the screen shows it is working.
        a.Trava();
        tela->btPesquisar->click();
        QVERIFY(tela->Pesquisando());
        QVERIFY(tela->pbAnimacao->isVisible());
        QCOMPARE(tela->dbgRanking->model()->rowCount(), 0);
        QVERIFY(!tela->btListagem->isEnabled());
        a.Libera();

        QTRY_VERIFY_WITH_TIMEOUT(!tela->Pesquisando(), 30000);
        QVERIFY(!tela->pbAnimacao->isVisible());
        QCOMPARE(Coluna(tela->dbgRanking, 0), (QStringList{"1º", "2º", "3º"}.mid(0, nomes.size())));
        QCOMPARE(Coluna(tela->dbgRanking, 1), nomes);
        QCOMPARE(Coluna(tela->dbgRanking, 2), totais);
        QCOMPARE(tela->lbTotal->text(), linhaTotal);
        QVERIFY(tela->btListagem->isEnabled());

        // A header click orders by its column, ascending, the position following the order shown;
        // "Posição" brings the ranking's order back.
        QHeaderView* titulos = tela->dbgRanking->horizontalHeader();
        QTest::mouseClick(titulos->viewport(), Qt::LeftButton, {},
                          QPoint(titulos->sectionViewportPosition(2) + 5, titulos->height() / 2));
        QStringList crescentes = totais;
        std::reverse(crescentes.begin(), crescentes.end());
        QCOMPARE(Coluna(tela->dbgRanking, 2), crescentes);
        QCOMPARE(Coluna(tela->dbgRanking, 0).first(), QStringLiteral("1º"));
        QCOMPARE(tela->dbgRanking->currentIndex().row(), 0);
        emit titulos->sectionClicked(0);
        QCOMPARE(Coluna(tela->dbgRanking, 1), nomes);
    }

    void pesquisaNovaSubstituiAQueRoda() {
        Ambiente a;
        TfrmRankingClientes tela(*a.conexao, a.sessao);
        tela.show();
        QStringList mostrados;
        connect(tela.dbgRanking->model(), &QAbstractItemModel::modelReset, this,
                [&] { mostrados << Coluna(tela.dbgRanking, 1); });
        const int jose = tela.cbVendedor->findText(QStringLiteral("00123-JOSÉ D'ÁVILA"));
        const int maria = tela.cbVendedor->findText(QStringLiteral("00124-MARIA"));
        const std::size_t linhasAntes = LinhasDeExecucao();

        // One seller's search whose worker has ended but whose rows have not reached the screen yet...
        tela.cbVendedor->setCurrentIndex(jose);
        tela.Pesquisa();
        QVERIFY(AguardaFimDosTrabalhadores(linhasAntes));
        // ...then the same search again, its worker waiting for the file...
        a.Trava();
        tela.Pesquisa();
        QVERIFY(tela.Pesquisando());
        // ...dropped by a changed date; another seller's search is the one shown.
        tela.meDataI->setText(QStringLiteral("01/12/2027"));
        emit tela.meDataI->textEdited(tela.meDataI->text());
        QVERIFY(!tela.Pesquisando());
        QVERIFY(!tela.pbAnimacao->isVisible());
        tela.cbVendedor->setCurrentIndex(maria);
        tela.Pesquisa();
        QVERIFY(tela.Pesquisando());
        a.Libera();

        QTRY_VERIFY_WITH_TIMEOUT(!tela.Pesquisando(), 30000);
        QCOMPARE(Coluna(tela.dbgRanking, 1), (QStringList{"000002-MECÂNICA BETA", "000001-AUTO PEÇAS ALFA"}));
        QCOMPARE(tela.lbTotal->text(), QStringLiteral("Total: R$ 3.250,00 - 2 pedidos"));
        // Only the last search's rows ever reached the grid.
        QCOMPARE(mostrados, Coluna(tela.dbgRanking, 1));
    }

    void fecharDuranteORankingEhSeguro() {
        Ambiente a;
        test::LeitorMensagens mensagens;
        const std::size_t linhasAntes = LinhasDeExecucao();
        auto* tela = new TfrmRankingVendedores(*a.conexao, a.sessao);
        tela->show();
        bool fechou = false;
        connect(tela, &TelaEmbutida::Fechou, this, [&] { fechou = true; });

        a.Trava();
        tela->btPesquisar->click();
        QVERIFY(tela->Pesquisando());
        // "&Fechar" is not held back by the search, and the screen goes as the main window drops it,
        // then the connection it was given.
        tela->btFechar->click();
        QVERIFY(fechou);
        delete tela;
        a.conexao.reset();
        a.Libera();

        // The worker has ended and its result, finding no screen, went nowhere.
        QTRY_COMPARE_WITH_TIMEOUT(LinhasDeExecucao(), linhasAntes, 30000);
        QCoreApplication::processEvents();
        QVERIFY(mensagens.mensagens.isEmpty());
    }
};

SISREP_TESTE_TELA_MAIN(TelasRankingUiTest)
#include "TelasRankingUiTest.moc"
