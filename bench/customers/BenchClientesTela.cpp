// bench_clientes_tela: the customer search screen on 20 000 customers with 100 000 open documents
// (BaseClientes.h), as the user sees it (bench/TelaPesquisa.h): from the keystroke (Page Down in the
// filters) to the first screenful painted and to the count shown, the longest stall of the UI thread
// meanwhile, the CPU the keystroke that closes the previous list costs; beside them the search as the
// screen used to run it, all at once on the UI thread. A timing program: prints a table, asserts
// nothing.
//
//   bench_clientes_tela [VEZES]
//
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise, with the program's style, on
// 29/02/2028 (the days filter counts from it).
#include "BaseClientes.h"
#include "TelaPesquisa.h"
#include "common/SessaoSistema.h"
#include "customers/ConsultaClientes.h"
#include "customers/ui/ModeloClientes.h"
#include "customers/ui/untConsultaClientes.h"

#include <QApplication>
#include <QLineEdit>
#include <QTableView>

#include <cstdio>
#include <string>

namespace sisrep {
namespace {

using namespace bench;

// One search as the user runs it: the words typed in "Razão" (or the days in "Dias sem compra"), then
// Page Down.
void Mede(TfrmConsultaClientes& tela, Conexao& conexao, const char* nome, QLineEdit* campo,
          const QString& texto, int vezes) {
    MedidaTela medida;
    MedeTela(
        tela.dbgClientes, [campo] { campo->clear(); }, [campo, &texto] { campo->setText(texto); },
        [campo] { Tecla(campo, Qt::Key_PageDown); }, [&tela] { return tela.Pesquisando(); }, vezes, medida);
    const int linhas = tela.Modelo().LinhasRecebidas();
    FiltroClientes filtro;
    (campo == tela.edDias ? filtro.Dias : filtro.Razao) = texto.toStdString();
    const UsuarioConsulta usuario = LeUsuarioConsulta(conexao);
    for (int vez = 0; vez < vezes; ++vez) {
        const auto inicio = Relogio::now();
        ConsultaClientes(conexao, filtro, usuario, "29/02/2028");
        medida.antes.push_back(Ms(Relogio::now() - inicio));
    }
    ImprimeLinha(nome, linhas, medida);
}

int Executa(int vezes) {
    const PastaComBase pasta("sisrep-bench-clientes");
    Conexao conexao(pasta.Banco());
    GeraClientes(conexao);
    conexao.Executa("DELETE FROM TB_USUARIO");
    conexao.Executa(
        "INSERT INTO TB_USUARIO (CODIGO, NOME, LOGIN, SUPERVISOR) VALUES (1, 'Bench', 'BENCH', 'S')");
    std::printf("carga antes: %s\n", Carga().c_str());
    TSessaoSistema sessao;
    sessao.PastaSistema = pasta.Barra();
    {
        TfrmConsultaClientes tela(conexao, sessao);
        MostraTela(tela);
        Mede(tela, conexao, "razão \"OLIVEIRA\"", tela.edRazao, QStringLiteral("OLIVEIRA"), vezes);
        Mede(tela, conexao, "razão \"LTDA\" (todos)", tela.edRazao, QStringLiteral("LTDA"), vezes);
        Mede(tela, conexao, "30 dias sem compra (todos, por data)", tela.edDias, QStringLiteral("30"), vezes);
    }
    std::printf("carga depois: %s\n", Carga().c_str());
    return 0;
}

} // namespace
} // namespace sisrep

int main(int argc, char** argv) {
    qputenv("SISREP_AGORA", "2028-02-29 00:20:00"); // the day the customers' purchases were generated for
    return sisrep::bench::ExecutaBench(argc, argv, sisrep::Executa);
}
