#include "common/ui/RegistroTelas.h"
#include "app/ui/untPrincipal.h"
#include "common/SessaoSistema.h"
#include "common/ui/TelaEmbutida.h"
#include "database/Conexao.h"
#include "support/PastaTemporaria.h"

#include <QPushButton>
#include <QTest>

using namespace sisrep;

namespace {

class TelaPedido : public TelaEmbutida {
public:
    using TelaEmbutida::TelaEmbutida;
    void RecebePedido(const PedidoTela& pedido) override { recebidos.push_back(pedido.parametros); }
    std::vector<std::map<std::string, std::string>> recebidos;
};

} // namespace

class RegistroTelasTest : public QObject {
    Q_OBJECT

private slots:
    void umaTelaAbreOutraPeloRegistroDaJanelaPrincipal() {
        test::PastaTemporaria pasta;
        Conexao conexao(pasta.Arquivo("DADOS.FRM"), true);
        conexao.Executa(
            "CREATE TABLE TB_USUARIO (CODIGO REAL, NOME VARCHAR(100), LOGIN VARCHAR(20), SENHA "
            "VARCHAR(20), ATUALIZACAO VARCHAR(25), SUPERVISOR VARCHAR(1), ACESSOS INTEGER, PERCPRECO "
            "REAL);");
        TSessaoSistema sessao;
        sessao.PastaImagens = pasta.Pasta() + "Imagens/";
        auto& registro = RegistroTelas::Instancia();
        QVERIFY(!registro.Registrada("TfrmCadastroPedidos"));
        QVERIFY(registro.Abre({"TfrmCadastroPedidos", {}}) == nullptr);
        {
            TfrmPrincipal janela(conexao, sessao);
            int criadas = 0;
            janela.RegistraTela("btIncPed", "TfrmCadastroPedidos", [&criadas](QWidget* pai) {
                ++criadas;
                return new TelaPedido(pai);
            });
            // Asked twice, as the catalogue and the customer screen would: one screen, both requests.
            auto* primeira = registro.Abre({"TfrmCadastroPedidos", {{"cliente", "000123"}}});
            auto* segunda = registro.Abre({"TfrmCadastroPedidos", {{"cliente", "000456"}}});
            QVERIFY(primeira != nullptr);
            QCOMPARE(segunda, primeira);
            QCOMPARE(criadas, 1);
            QCOMPARE(janela.TelaAberta("TfrmCadastroPedidos"), primeira);
            const auto& recebidos = static_cast<TelaPedido*>(primeira)->recebidos;
            QCOMPARE(recebidos.size(), std::size_t(2));
            QCOMPARE(recebidos[1].at("cliente"), std::string("000456"));
            QVERIFY(janela.Botao("btIncPed")->font().bold());
        }
        // The window is gone: nobody opens that screen any more.
        QVERIFY(!registro.Registrada("TfrmCadastroPedidos"));
    }
};

QTEST_MAIN(RegistroTelasTest)
#include "RegistroTelasTest.moc"
