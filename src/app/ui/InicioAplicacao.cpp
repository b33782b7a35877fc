#include "app/ui/InicioAplicacao.h"

#include "agenda/ui/LembreteAgenda.h"
#include "agenda/ui/untComunicacao.h"
#include "agenda/ui/untConsultaAgendamento.h"
#include "agenda/ui/untNovoAgendamento.h"
#include "analytics/ui/GraficosRelatorio.h"
#include "analytics/ui/TelasAnalise.h"
#include "app/InicioSistema.h"
#include "app/InstanciaUnica.h"
#include "app/PreparaPastaSistema.h"
#include "app/ReiniciaPrograma.h"
#include "app/ui/AtualizacaoPrincipal.h"
#include "app/ui/untAcesso.h"
#include "app/ui/untApres.h"
#include "app/ui/untPrincipal.h"
#include "common/Configuracoes.h"
#include "common/Erro.h"
#include "common/PastaSistema.h"
#include "common/Rede.h"
#include "common/RegistrosVetoriais.h"
#include "common/Relogio.h"
#include "common/SessaoSistema.h"
#include "common/Sistema.h"
#include "common/ui/AplicacaoSisrep.h"
#include "common/ui/AtualizacaoSistema.h"
#include "common/ui/Dialogos.h"
#include "common/ui/EstiloAplicacao.h"
#include "common/ui/TrabalhoSegundoPlano.h"
#include "customers/ui/AvisosClientes.h"
#include "customers/ui/untConsultaCadastro.h"
#include "customers/ui/untConsultaClientes.h"
#include "customers/ui/untConsultaTabConvProdutoCliente.h"
#include "customers/ui/untInfoCliente.h"
#include "database/TdmDataModule.h"
#include "database/ui/untCorrigeBaseDados.h"
#include "orders/ProdutoPedido.h"
#include "orders/ui/untCadastroPedidos.h"
#include "orders/ui/untConsultaPedidos.h"
#include "orders/ui/untConsultaStatusPedidos.h"
#include "orders/ui/untEnvioEmail.h"
#include "orders/ui/untPrecoDigitado.h"
#include "orders/ui/untPrecoProduto.h"
#include "products/ui/untConsultaProdutos.h"
#include "products/ui/untMontagemPromocoes.h"
#include "products/ui/untPropaganda.h"
#include "server/DadosConexao.h"
#include "server/EnderecosDownload.h"
#include "sync/ui/untAtualizaSistema.h"

#include <QApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QThread>
#include <QTimer>
#include <QToolBox>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>

namespace sisrep {

namespace {

constexpr int kEsperaApresentacaoMs = 1500;

void Espera(int milissegundos) {
    QEventLoop laco;
    QTimer::singleShot(milissegundos, &laco, &QEventLoop::quit);
    laco.exec();
}

// The repair window; after a successful repair the program starts again on the rebuilt file.
int ReparaBase(TSessaoSistema& sessao, InstanciaUnica& instancia) {
    TfrmCorrigeBaseDados reparo(sessao.PastaSistema);
    reparo.exec();
    if (reparo.Sucesso()) {
        instancia.Libera();
        QProcess::startDetached(QCoreApplication::applicationFilePath(), {});
        return EXIT_SUCCESS;
    }
    return EXIT_FAILURE;
}

// The catalogue's "P&reços" and its price labels: the product read again by its code for the
// customer and profile the catalogue prices under, then the price window of the order screens, modal.
void AbrePrecosCatalogo(Conexao& conexao, const TSessaoSistema& sessao, const DadosPrecosCatalogo& pedido,
                        bool digitado) {
    QWidget* pai = QApplication::activeWindow();
    std::int64_t cliente = 0;
    std::from_chars(pedido.cliente.data(), pedido.cliente.data() + pedido.cliente.size(), cliente);
    const DadosFiscaisEmpresa empresa = ConsultaProdutos::LeDadosFiscaisEmpresa(conexao);
    const std::vector<LinhaProduto> linhas =
        BuscaProdutosPedido(conexao, pedido.produto, true, ParametrosProdutoPedido(pedido.uf, cliente),
                            ConfiguracaoPrecosDaSessao(sessao, empresa));
    if (linhas.empty())
        throw ErroSisrep("Produto não localizado.", "preços do catálogo: " + pedido.produto);
    DadosVerificacaoPreco dados;
    dados.Produto = DadosProdutoDaLinha(linhas.front());
    ContextoPedido& contexto = dados.Contexto;
    contexto.AdicionalEstado = pedido.adicionalEstado;
    contexto.AdicionalUF = contexto.AdicionalEstado > 0;
    contexto.DecimaisArred = sessao.DecimaisArred;
    contexto.DescontoPromocao = sessao.DescontoPromocao;
    contexto.Perfil.ClasseCliente =
        ClasseClientePorNome(pedido.classeCliente).value_or(TClasseCliente::ATACADO);
    contexto.Perfil.TipoCliente = pedido.tipoCliente;
    contexto.Perfil.CalculaSTCliente = pedido.calculaST;
    contexto.Perfil.CalculaIPICliente = pedido.calculaIPI;
    contexto.Perfil.UFCliente = pedido.uf;
    contexto.Empresa = empresa;
    std::copy_n(pedido.descontos.begin(), std::min(pedido.descontos.size(), dados.Descontos.size()),
                dados.Descontos.begin());
    dados.Cliente = pedido.cliente;
    if (digitado) {
        TfrmPrecoDigitado janela(conexao, std::move(dados), pai, OrigemPrecoDigitado::Catalogo);
        janela.exec();
    } else {
        TfrmPrecoProduto janela(conexao, std::move(dados), pai);
        janela.exec();
    }
}

// The catalogue's photo catalogue by e-mail: "Lista.PDF" attached, no order number, the seller's
// name as the signature.
TfrmConsultaProdutos* ComEmail(TfrmConsultaProdutos* tela, Conexao& conexao, TSessaoSistema& sessao) {
    tela->DefineAcoes({[tela, &conexao, &sessao](const QString& arquivo) {
        AbreEnvioEmail(tela, conexao, sessao, {}, arquivo.toStdString(), {}, 0, sessao.NomeVendedor, 0);
    }});
    return tela;
}

} // namespace

void RegistraTelasPrincipal(TfrmPrincipal& principal, Conexao& conexao, TSessaoSistema& sessao) {
    auto* propaganda = new TfrmPropaganda(sessao);
    principal.DefinePropaganda(propaganda, [propaganda] { propaganda->CarregaImagem(); });
    principal.RegistraTela("btProdutos", "TfrmConsultaProdutos", [&conexao, &sessao](QWidget* pai) {
        return ComEmail(new TfrmConsultaProdutos(conexao, sessao, pai), conexao, sessao);
    });
    principal.RegistraTela("btPromocao", "TfrmConsultaPromocao", [&conexao, &sessao](QWidget* pai) {
        return ComEmail(new TfrmConsultaPromocao(conexao, sessao, pai), conexao, sessao);
    });
    principal.RegistraTela("btLancamentos", "TfrmConsultaLancamentos", [&conexao, &sessao](QWidget* pai) {
        return ComEmail(new TfrmConsultaLancamentos(conexao, sessao, pai), conexao, sessao);
    });
    // The promotion lists: "Promocao.PDF" goes to the e-mail window as the catalogue's list does.
    principal.RegistraTela("btMontagemPromocao", kTelaMontagemPromocoes, [&conexao, &sessao](QWidget* pai) {
        auto* tela = new TfrmMontagemPromocoes(conexao, sessao, pai);
        tela->DefineEnvioEmail([tela, &conexao, &sessao](const QString& arquivo) {
            AbreEnvioEmail(tela, conexao, sessao, {}, arquivo.toStdString(), {}, 0, sessao.NomeVendedor, 0);
        });
        return tela;
    });
    // Every change of an order's state or payment starts the background open-order upload.
    principal.RegistraTela("btIncPed", "TfrmCadastroPedidos", [&principal, &conexao, &sessao](QWidget* pai) {
        auto* tela = new TfrmCadastroPedidos(conexao, sessao, pai);
        tela->DefineEnvioPedidosAbertos([&principal] { principal.ExecutaPedidosAberto(); });
        return tela;
    });
    principal.RegistraTela(
        "btConsultaPedido", "TfrmConsultaPedidos", [&principal, &conexao, &sessao](QWidget* pai) {
            auto* tela = new TfrmConsultaPedidos(conexao, sessao, pai);
            tela->DefineEnvioPedidosAbertos([&principal] { principal.ExecutaPedidosAberto(); });
            return tela;
        });
    // The price windows are modal dialogs over the catalogue, not screens of the client area: the
    // registry opens them and returns no screen. They go with the main window.
    RegistroTelas& registro = RegistroTelas::Instancia();
    registro.RegistraPedido<PedidoPrecoProduto>([&conexao, &sessao](const PedidoPrecoProduto& pedido) {
        AbrePrecosCatalogo(conexao, sessao, pedido, false);
        return nullptr;
    });
    registro.RegistraPedido<PedidoPrecoDigitado>([&conexao, &sessao](const PedidoPrecoDigitado& pedido) {
        AbrePrecosCatalogo(conexao, sessao, pedido, true);
        return nullptr;
    });
    // An online query keeps the side bar disabled while it runs.
    const auto bloqueiaBarra = [&principal](bool bloqueia) {
        if (auto* barra = principal.findChild<QToolBox*>(QStringLiteral("barraLateral")))
            barra->setEnabled(!bloqueia);
    };
    // The order status is a modal window over the screen that asks for it (customer, ranking).
    registro.RegistraPedido<PedidoStatusPedidos>(
        [&principal, &conexao, &sessao, bloqueiaBarra](const PedidoStatusPedidos& pedido) -> TelaEmbutida* {
            AbreStatusPedidos(
                &principal, conexao, sessao, pedido, [&principal] { principal.ExecutaPedidosAberto(); },
                bloqueiaBarra);
            return nullptr;
        });
    // The "Relatórios" group.
    for (TelaLateralAnalise& tela : TelasAnalise(conexao, sessao, bloqueiaBarra))
        principal.RegistraTela(tela.botao, tela.classe, std::move(tela.fabrica));
    // The customer chart is a modal report over the screen that asks for it (customers, order history).
    registro.RegistraPedido<PedidoGraficoCliente>([&conexao, &sessao](const PedidoGraficoCliente& pedido) {
        return AbreGraficoCliente(QApplication::activeWindow(), conexao, sessao, pedido);
    });
    // Customers: the search, the registry look-up (the side bar waits for its query), the overdue
    // titles, the financial pop-up of other screens and the first activation's 90-day reminder.
    principal.RegistraTela("btConsultaClientes", "TfrmConsultaClientes", [&conexao, &sessao](QWidget* pai) {
        return new TfrmConsultaClientes(conexao, sessao, pai);
    });
    principal.RegistraTela("btConsultaCadastro", "TfrmConsultaCadastro",
                           [&conexao, &sessao, bloqueiaBarra](QWidget* pai) {
                               auto* tela = new TfrmConsultaCadastro(conexao, sessao, pai);
                               tela->DefineBloqueioBarra(bloqueiaBarra);
                               return tela;
                           });
    principal.DefineAcaoBotao("btTitulosAtrasados", [&principal, &conexao, &sessao] {
        MostraTitulosAtrasados(&principal, conexao, sessao);
    });
    principal.AdicionaAvisoPrimeiraAtivacao(
        [&principal, &conexao, &sessao] { AvisaClientesSemCompras(&principal, conexao, sessao); });
    registro.RegistraPedido<PedidoInfoCliente>([&conexao](const PedidoInfoCliente& pedido) -> TelaEmbutida* {
        AbreInfoCliente(QApplication::activeWindow(), conexao, pedido);
        return nullptr;
    });
    // Visits and messages: the agenda query and the message window in the client area; the editor of
    // a new visit is a modal window over the screen that asks for it (the customer screen's "&Agendar").
    principal.RegistraTela("btAgenda", kTelaConsultaAgendamento,
                           [&conexao, &sessao, bloqueiaBarra](QWidget* pai) {
                               auto* tela = new TfrmConsultaAgendamento(conexao, sessao, pai);
                               tela->DefineBloqueioBarra(bloqueiaBarra);
                               return tela;
                           });
    principal.RegistraTela("btAvisos", kTelaComunicacao, [&conexao, &sessao](QWidget* pai) {
        return new TfrmComunicacao(conexao, sessao, pai);
    });
    registro.RegistraPedido<PedidoNovoAgendamento>(
        [&conexao, &sessao](const PedidoNovoAgendamento& pedido) -> TelaEmbutida* {
            AbreNovoAgendamento(QApplication::activeWindow(), conexao, sessao, pedido);
            return nullptr;
        });
    // A customer's own product codes: modal over the screen that asks.
    registro.RegistraPedido<PedidoConversoesCliente>(
        [&principal, &conexao, &sessao](const PedidoConversoesCliente& pedido) -> TelaEmbutida* {
            QWidget* pai = QApplication::activeWindow();
            AbreConversoesCliente(pai ? pai : &principal, conexao, sessao, pedido);
            return nullptr;
        });
    QObject::connect(&principal, &QObject::destroyed, [] {
        for (const char* classe :
             {PedidoConversoesCliente::kClasse, PedidoNovoAgendamento::kClasse, PedidoInfoCliente::kClasse,
              PedidoGraficoCliente::kClasse, PedidoStatusPedidos::kClasse, PedidoPrecoProduto::kClasse,
              PedidoPrecoDigitado::kClasse})
            RegistroTelas::Instancia().Remove(classe);
    });
}

void RegistraAtualizacaoSistema(const ParametrosAtualizacaoAplicacao& parametros, bool& reiniciar) {
    RegistroTelas::Instancia().Registra(
        PedidoAtualizaSistema::kClasse, [parametros, &reiniciar](const PedidoTela&) -> TelaEmbutida* {
            TfrmAtualizaSistema janela(parametros, QApplication::activeWindow());
            janela.exec();
            if (janela.Sucesso()) {
                reiniciar = true;
                // Without a running loop (the login) the caller sees `reiniciar` itself;
                // an exit then would end every loop started later.
                if (QThread::currentThread()->loopLevel() > 0)
                    QCoreApplication::exit(EXIT_SUCCESS);
            }
            return nullptr;
        });
}

std::unique_ptr<TfrmPrincipal> CriaJanelaPrincipal(Conexao& conexao, TSessaoSistema& sessao,
                                                   const DadosConexao& dados,
                                                   const EnderecosDownload& enderecos,
                                                   bool iniciaAtualizacao) {
    auto principal = std::make_unique<TfrmPrincipal>(conexao, sessao);
    RegistraTelasPrincipal(*principal, conexao, sessao);
    TfrmPrincipal* janela = principal.get();
    principal->AdicionaAvisoPrimeiraAtivacao(
        [janela, &conexao, &sessao] { LembraAgendamentosAbertos(janela, conexao.Caminho(), sessao); });
    principal->DefineIniciaAtualizacao(iniciaAtualizacao);
    ConfiguraAtualizacao(*principal, conexao, dados, sessao);
    principal->DefineDownloads(dados, enderecos);
    return principal;
}

namespace {

// The program until its main window closes; `reiniciar` asks the caller to start the updated one.
int ExecutaJanelas(int argc, char** argv, const std::string& pasta, const std::string& erroPasta,
                   ParametrosAtualizacaoAplicacao atualizacao, bool& reiniciar) {
    ui::AplicacaoSisrep aplicacao(argc, argv);
    if (!erroPasta.empty()) {
        ui::MensagemErro(nullptr, QString::fromStdString(erroPasta));
        return EXIT_FAILURE;
    }

    TSessaoSistema& sessao = SessaoSistema();
    InstanciaUnica instancia(pasta,
                             QFileInfo(QCoreApplication::applicationFilePath()).fileName().toStdString());
    if (!instancia.Obtida()) {
        ui::MensagemInformacao(nullptr, QString::fromStdString(instancia.Motivo()));
        return EXIT_FAILURE;
    }

    auto apresentacao = std::make_unique<TfrmApres>();
    apresentacao->show();
    QCoreApplication::processEvents();
    PreencheIdentidade(sessao, pasta);
    // The public address only goes to the server with the connection records: looked up in the
    // background, so a slow or absent service never delays the login.
    ui::ExecutaEmSegundoPlano<std::optional<std::string>>(
        &aplicacao, [] { return ObtemIpExterno(ServicosIpExternoPadrao()); },
        [&sessao](std::optional<std::string> ip) {
            if (ip)
                sessao.IpExterno = *ip;
        });

    // The compaction, the migrations and the catalogue's search indexes run while the splash shows for
    // its time, not after it: the start then costs the longer of the two, not their sum.
    TdmDataModule modulo(sessao.PastaSistema);
    std::optional<ResultadoCriacaoModulo> criacao;
    std::exception_ptr erroCriacao;
    QThread* criacaoModulo = QThread::create([&] {
        LimpaRegistrosVetoriais();
        try {
            criacao = modulo.Cria();
        } catch (...) {
            erroCriacao = std::current_exception();
            return;
        }
        if (criacao->situacao != SituacaoModulo::Pronto)
            return;
        try {
            CriaIndicesPrograma(modulo.FDConnection());
        } catch (const std::exception&) {
            // Without their own indexes the catalogue, the customer search and the orders still
            // answer exactly.
        }
    });
    QEventLoop esperaModulo;
    bool moduloCriado = false;
    QObject::connect(criacaoModulo, &QThread::finished, &esperaModulo, [&] {
        moduloCriado = true;
        esperaModulo.quit();
    });
    criacaoModulo->start();
    Espera(kEsperaApresentacaoMs);
    if (!moduloCriado)
        esperaModulo.exec();
    criacaoModulo->wait();
    delete criacaoModulo;
    try {
        if (erroCriacao)
            std::rethrow_exception(erroCriacao);
        const ResultadoCriacaoModulo& resultado = *criacao;
        if (resultado.situacao == SituacaoModulo::CompactacaoFalhou) {
            apresentacao.reset();
            return ReparaBase(sessao, instancia);
        }
        if (!resultado.avisoCompactacao.empty()) {
            std::fprintf(stderr, "sisrep: %s [%s]\n", resultado.avisoCompactacao.c_str(),
                         resultado.erroCompactacao.c_str());
            ui::MensagemAtencao(nullptr, QString::fromStdString(resultado.avisoCompactacao));
        }
        for (const std::string& aviso : resultado.avisos)
            ui::MensagemInformacao(nullptr, QString::fromStdString(aviso));
    } catch (const ErroSisrep& erro) {
        apresentacao.reset();
        ui::MensagemErro(nullptr, QString::fromUtf8(erro.what()));
        return EXIT_FAILURE;
    }
    Conexao& conexao = modulo.FDConnection();
    sessao.ServidorPreferido = 1;
    apresentacao.reset();

    DadosConexao dados;
    EnderecosDownload enderecos;
    try {
        dados = LeDadosConexao(sessao.PastaSistema);
        enderecos = LeEnderecosDownload(sessao.PastaSistema);
    } catch (const ErroSisrep& erro) {
        ui::MensagemErro(nullptr, QString::fromUtf8(erro.what()));
        return EXIT_FAILURE;
    }

    // The self-update window, for every screen that hears of another version. A success ends every
    // event loop; the new program then starts in place of this one.
    atualizacao.enderecos = enderecos;
    RegistraAtualizacaoSistema(atualizacao, reiniciar);
    const auto remove =
        qScopeGuard([] { RegistroTelas::Instancia().Remove(PedidoAtualizaSistema::kClasse); });

    // A database that cannot be read here (the user row, the company) ends the start with its message.
    std::unique_ptr<TfrmPrincipal> principal;
    try {
        if (const auto usuario = LeUsuario(conexao))
            sessao.DataAtualizacao = usuario->Atualizacao;
        {
            TfrmAcesso acesso(conexao, dados, sessao);
            acesso.exec();
            // A failed update leaves the login failed: the program ends, and the old one still starts.
            if (acesso.AtualizacaoOferecida())
                ui::AbreAtualizacaoSistema();
            if (acesso.AtualizacaoOferecida() || !sessao.Logado)
                return EXIT_SUCCESS;
        }

        CarregaEmpresa(conexao, sessao);
        bool iniciaAtualizacao = false;
        if (const auto usuario = LeUsuario(conexao)) {
            const MotivoAtualizacao motivo =
                DecideAtualizacao(*usuario, sessao.LimiteAcessos, DataHoje(), ConectadoInternet());
            if (AvisaAcessosExcedidos(*usuario, sessao.LimiteAcessos, motivo))
                ui::MensagemInformacao(nullptr, QString::fromUtf8(kMensagemAcessosExcedidos));
            iniciaAtualizacao = motivo != MotivoAtualizacao::Nenhum;
            AplicaUsuario(sessao, *usuario);
        }
        CorrigeNomeArquivoRepresentante(sessao.PastaSistema);

        principal = CriaJanelaPrincipal(conexao, sessao, dados, enderecos, iniciaAtualizacao);
        principal->show();
    } catch (const ErroSisrep& erro) {
        ui::MensagemErro(nullptr, QString::fromUtf8(erro.what()));
        std::fprintf(stderr, "sisrep: %s [%s]\n", erro.what(), erro.detalhe().c_str());
        return EXIT_FAILURE;
    }
    return QApplication::exec();
}

} // namespace

int ExecutaSisrep(int argc, char** argv) {
    // Taken before anything runs: once the update renames the files, /proc/self/exe names the old one.
    const std::string executavel = ExecutavelAtual();
    std::string pasta;
    std::string erroPasta;
    try {
        pasta = PastaSistema();
        // Installed by the package: the user's folder is prepared, and an updated copy runs instead.
        if (ProgramaInstalado(executavel))
            IniciaProgramaInstalado(executavel, pasta, std::vector<std::string>(argv + 1, argv + argc));
    } catch (const ErroSisrep& falha) {
        erroPasta = falha.what();
        std::fprintf(stderr, "sisrep: %s [%s]\n", falha.what(), falha.detalhe().c_str());
    }
    ParametrosAtualizacaoAplicacao atualizacao;
    DefineLocalAtualizacao(atualizacao, executavel, pasta);
    bool reiniciar = false;
    const int codigo = ExecutaJanelas(argc, argv, pasta, erroPasta, atualizacao, reiniciar);
    if (!reiniciar)
        return codigo;
    const std::string motivo = ReiniciaPrograma(atualizacao.pastaPrograma + atualizacao.programa, pasta);
    std::fputs(("Não foi possível iniciar o sistema atualizado: " + motivo + "\n").c_str(), stderr);
    return EXIT_FAILURE;
}

} // namespace sisrep
