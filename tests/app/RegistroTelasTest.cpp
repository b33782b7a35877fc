/*
 * Follows requests through the RegistroTelas singleton. With no main window, Abre returns null and
 * reports the screen as unavailable. While a TfrmPrincipal exists, the screens it registers open
 * through the registry, and repeated requests reuse one instance and pass each request to
 * RecebePedido. A request kind the screen does not take is reported to the user, and once the
 * window is destroyed its registrations are gone.
 */
#include "common/ui/RegistroTelas.h"
#include "app/ui/untPrincipal.h"
#include "common/SessaoSistema.h"
#include "common/ui/TelaEmbutida.h"
#include "database/Conexao.h"
#include "support/LeitorMensagens.h"
#include "support/MainTela.h"
#include "support/PastaTemporaria.h"

#include <QPushButton>
#include <QTest>

using namespace sisrep;

namespace {

class TelaPedido : public TelaEmbutida {
public:
    using TelaEmbutida::TelaEmbutida;
    // Keeps each PedidoIncluirPedido it receives. Any other kind goes to the base class, and the
    // test below expects that path to end in "Esta tela não atende a este pedido."
    void RecebePedido(const PedidoTela& pedido) override {
        if (const auto* incluir = std::get_if<PedidoIncluirPedido>(&pedido))
            recebidos.push_back(*incluir);
        else
            TelaEmbutida::RecebePedido(pedido);
    }
    std::vector<PedidoIncluirPedido> recebidos;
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
        test::LeitorMensagens leitor;
        // Before any window registers the screen, the request fails and the message names the
        // missing class.
        QVERIFY(registro.Abre(PedidoIncluirPedido{"000123", {}}) == nullptr);
        QCOMPARE(leitor.mensagens,
                 QStringList{QStringLiteral(
                     "Esta tela não está disponível nesta instalação (TfrmCadastroPedidos).")});
        {
            // The window lives only in this block, so its registrations end with it.
            TfrmPrincipal janela(conexao, sessao);
            int criadas = 0;
            janela.RegistraTela("btIncPed", "TfrmCadastroPedidos", [&criadas](QWidget* pai) {
                ++criadas;
                return new TelaPedido(pai);
            });
            // Asked twice, as the catalogue and the customer screen would: one screen, both requests.
            auto* primeira = registro.Abre(PedidoIncluirPedido{"000123", {}});
            auto* segunda = registro.Abre(PedidoIncluirPedido{"000456", "P001"});
            QVERIFY(primeira != nullptr);
            QCOMPARE(segunda, primeira);
            QCOMPARE(criadas, 1);
            QCOMPARE(janela.TelaAberta("TfrmCadastroPedidos"), primeira);
            const auto& recebidos = static_cast<TelaPedido*>(primeira)->recebidos;
            // Both requests reached the one screen in order, and the second carries both the
            // customer and the product.
            QCOMPARE(recebidos.size(), std::size_t(2));
            QCOMPARE(recebidos[1].cliente, std::string("000456"));
            QCOMPARE(recebidos[1].produto, std::string("P001"));
            QVERIFY(janela.Botao("btIncPed")->font().bold());
            // A kind of request the screen does not take is said, not dropped.
            janela.RegistraTela("btConsultaClientes", PedidoClientesSemCompras::kClasse,
                                [](QWidget* pai) { return new TelaPedido(pai); });
            leitor.mensagens.clear();
            // The screen is registered, but TelaPedido passes this kind to the base class, so Abre
            // returns nothing.
            QVERIFY(registro.Abre(PedidoClientesSemCompras{90}) == nullptr);
            QCOMPARE(leitor.mensagens, QStringList{QStringLiteral("Esta tela não atende a este pedido.")});
        }
        // The window is gone: nobody opens that screen any more.
        QVERIFY(!registro.Registrada("TfrmCadastroPedidos"));
    }
};

SISREP_TESTE_TELA_MAIN(RegistroTelasTest)
#include "RegistroTelasTest.moc"
