// bench_pedidos_tela: the order query screen on 20 000 local orders of 2 000 customers, as the user
// sees it (bench/TelaPesquisa.h): from the click on "&Pesquisar Pedidos" to the first screenful
// painted and to the total shown, the longest stall of the UI thread meanwhile, the CPU the change of
// a field that closes the previous list costs; beside them the search as the screen used to run it on
// the UI thread (the query, then a standard item model of ten cells per order). A timing program:
// prints a table, asserts nothing.
//
//   bench_pedidos_tela [VEZES]
//
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise, with the program's style.
#include "TelaPesquisa.h"
#include "common/Formatacao.h"
#include "common/SessaoSistema.h"
#include "customers/IndicesClientes.h"
#include "orders/ConsultaPedidos.h"
#include "orders/ui/untConsultaPedidos.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>

#include <fmt/format.h>

#include <cstdio>
#include <string>

namespace sisrep {
namespace {

using namespace bench;

constexpr int kClientes = 2000;
constexpr int kPedidos = 20000;

void GeraPedidos(Conexao& conexao) {
    Transacao t(conexao);
    auto cliente = conexao.Prepara("INSERT INTO TB_CLIENTE (CODIGO, RAZAO, VENDEDOR, EMAIL) VALUES (?, ?, "
                                   "'00001-VENDEDOR', 'compras@cliente.example')");
    for (int i = 1; i <= kClientes; ++i)
        cliente.Texto(1, fmt::format("{:06}", i)).Texto(2, fmt::format("AUTO PECAS {} LTDA", i)).Executa();
    conexao.Executa("INSERT INTO TB_TRANSPORTADORA (CODIGO, RAZAO) VALUES (1, 'TRANSPORTES RAPIDO')");
    auto pedido = conexao.Prepara(
        "INSERT INTO TB_PEDIDO (STATUS_PEDIDO, ATIVO, CODIGOCLIENTE, VALOR, DATAPEDIDO, DATABUSCA, NUMERO, "
        "CODIGOTRANSPORTADORA, DATA_ALTERACAO) VALUES (?, 'S', ?, ?, ?, ?, ?, 1, ?)");
    for (int i = 1; i <= kPedidos; ++i) {
        const int dia = i % 28 + 1;
        const int mes = i % 12 + 1;
        const char* status = i % 20 == 0 ? "Aberto" : i % 20 == 1 ? "Cancelado" : "Transmitido";
        pedido.Texto(1, status)
            .Texto(2, fmt::format("{:06}", i % kClientes + 1))
            .Real(3, 100 + i % 997)
            .Texto(4, fmt::format("{:02}/{:02}/2027", dia, mes))
            .Texto(5, fmt::format("2027{:02}{:02}", mes, dia))
            .Real(6, std::string_view(status) == "Transmitido" ? 500000 + i : 0)
            .Texto(7, fmt::format("{:02}/{:02}/2027 10:00", dia, mes))
            .Executa();
    }
    t.Confirma();
    CriaIndicesClientes(conexao); // as every start of the program does
}

// What the screen used to do on the UI thread: the query, then ten standard items per order.
double Antes(Conexao& conexao, const FiltroPedidos& filtro) {
    const auto inicio = Relogio::now();
    const std::vector<LinhaPedido> pedidos = ConsultaPedidos(conexao, filtro);
    QStandardItemModel modelo(0, 10);
    for (const LinhaPedido& p : pedidos) {
        QList<QStandardItem*> linha;
        for (const std::string& texto :
             {std::to_string(p.IDPEDIDO), p.NUMERO > 0 ? std::to_string(p.NUMERO) : std::string(),
              p.STATUS_PEDIDO, p.DATAPEDIDO, p.Cliente, p.DATA_ALTERACAO, FormataBR(p.VALOR), p.EMAIL_ENVIADO,
              p.DATA_ENVIO, p.Transportadora})
            linha.append(new QStandardItem(QString::fromStdString(texto)));
        modelo.appendRow(linha);
    }
    return Ms(Relogio::now() - inicio);
}

// One search as the user runs it: the state chosen (and a customer typed), then "&Pesquisar Pedidos".
void Mede(TfrmConsultaPedidos& tela, Conexao& conexao, const char* nome, int status, const QString& cliente,
          int vezes) {
    MedidaTela medida;
    MedeTela(
        tela.dbgPedidos, [&tela, status] { tela.cbStatus->setCurrentIndex((status + 1) % 3); },
        [&tela, status, &cliente] {
            tela.cbStatus->setCurrentIndex(status);
            tela.edCodCliente->setText(cliente);
        },
        [&tela] { tela.btPesquisar->click(); }, [&tela] { return tela.Pesquisando(); }, vezes, medida);
    const int linhas = static_cast<int>(tela.Pedidos().size());
    FiltroPedidos filtro;
    filtro.Status = tela.cbStatus->itemText(status).toStdString();
    filtro.Cliente = cliente.toStdString();
    for (int vez = 0; vez < vezes; ++vez)
        medida.antes.push_back(Antes(conexao, filtro));
    ImprimeLinha(nome, linhas, medida);
}

int Executa(int vezes) {
    const PastaComBase pasta("sisrep-bench-pedidos");
    Conexao conexao(pasta.Banco());
    GeraPedidos(conexao);
    std::printf("carga antes: %s\n", Carga().c_str());
    TSessaoSistema sessao;
    sessao.PastaSistema = pasta.Barra();
    {
        TfrmConsultaPedidos tela(conexao, sessao);
        MostraTela(tela);
        Mede(tela, conexao, "\"Transmitido\"", 1, {}, vezes);
        Mede(tela, conexao, "\"Aberto\"", 0, {}, vezes);
        Mede(tela, conexao, "\"Transmitido\" de um cliente", 1, QStringLiteral("000123"), vezes);
    }
    std::printf("carga depois: %s\n", Carga().c_str());
    return 0;
}

} // namespace
} // namespace sisrep

int main(int argc, char** argv) {
    return sisrep::bench::ExecutaBench(argc, argv, sisrep::Executa);
}
