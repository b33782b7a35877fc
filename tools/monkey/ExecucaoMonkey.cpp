#include "ExecucaoMonkey.h"

#include "AberturaUrls.h"
#include "Macaco.h"
#include "PastaMonkey.h"
#include "ProgramaDemo.h"
#include "RegistroMonkey.h"
#include "ServidorDemo.h"
#include "SumidouroSmtp.h"
#include "app/ui/InicioAplicacao.h"
#include "app/ui/untPrincipal.h"
#include "common/SessaoSistema.h"
#include "common/ui/AplicacaoSisrep.h"
#include "common/ui/AtualizacaoSistema.h"
#include "common/ui/Dialogos.h"
#include "common/ui/RegistroTelas.h"
#include "server/DadosConexao.h"
#include "server/EnderecosDownload.h"
#include "sync/AtualizaAplicacao.h"

#include <QScopeGuard>

#include <fmt/format.h>

#include <cstdlib>
#include <cxxabi.h>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <typeinfo>

namespace sisrep::monkey {

namespace {

std::string NomeTipo(const std::type_info& tipo) {
    int situacao = 0;
    std::unique_ptr<char, void (*)(void*)> nome(abi::__cxa_demangle(tipo.name(), nullptr, nullptr, &situacao),
                                                std::free);
    return situacao == 0 && nome ? std::string(nome.get()) : std::string(tipo.name());
}

// Every synchronisation copies the company's e-mail settings from the server: the sink must be
// what the program folder holds now, or an e-mail window would reach outside.
void VerificaSmtp(Conexao& conexao, int porta) {
    Comando empresa = conexao.Prepara("SELECT SMTP, PORTA FROM TB_EMPRESA");
    while (empresa.Proxima())
        if (empresa.TextoColuna(0) != "127.0.0.1" || empresa.TextoColuna(1) != std::to_string(porta))
            throw std::runtime_error(
                fmt::format("TB_EMPRESA manda os e-mails para {}:{}, não para o sumidouro",
                            empresa.TextoColuna(0), empresa.TextoColuna(1)));
}

} // namespace

void ExecutaPrograma(int argc, char** argv, const ArgumentosMonkey& argumentos, const PastaMonkey& pasta,
                     RegistroMonkey& registro) {
    SumidouroSmtp smtp;
    ui::AplicacaoSisrep aplicacao(argc, argv);
    ui::AplicacaoSisrep::DefineObservador([&registro](const std::exception* erro, bool conhecido) {
        const std::string texto = erro ? NomeTipo(typeid(*erro)) + ": " + erro->what() : "exceção sem tipo";
        if (conhecido)
            registro.Nota("ErroSisrep detido pela aplicação: " + texto);
        else
            registro.Falha("exceção fora de ErroSisrep chegou à aplicação: " + texto);
    });
    const auto semObservador = qScopeGuard([] { ui::AplicacaoSisrep::DefineObservador({}); });

    ServidorDemo servidor(pasta.Servidor(), smtp.Porta());
    // The public address is asked of the reference server, as in the demo.
    const std::string servicoIp = fmt::format("http://127.0.0.1:{}/ip", servidor.Porta());
    ::setenv("SISREP_SERVICOS_IP", servicoIp.c_str(), 1);

    const std::string programa = pasta.Programa();
    const std::unique_ptr<TdmDataModule> modulo = InstalaBanco(programa);
    Conexao& conexao = modulo->FDConnection();
    TSessaoSistema& sessao = SessaoSistema();
    sessao = SincronizaDemo(conexao, programa, servidor.Dados());
    VerificaSmtp(conexao, smtp.Porta());
    const bool iniciaAtualizacao = CompletaSessao(sessao, conexao, programa);
    EscreveArquivosEntrada(conexao, pasta.Arquivos());
    const DadosConexao dados = LeDadosConexao(programa);
    const EnderecosDownload enderecos = LeEnderecosDownload(programa);

    AberturaUrls urls(registro);
    const std::unique_ptr<TfrmPrincipal> principal =
        CriaJanelaPrincipal(conexao, sessao, dados, enderecos, iniciaAtualizacao);

    // The self-update window, registered as start-up registers it, but over a program folder of its
    // own in the run's folder with a stand-in program: whatever it downloads, it can never replace
    // this executable. Its packages come from the reference server here, and the program folder
    // holds no public key, so every package is refused; an update that went through anyway is a
    // failure of the run.
    ParametrosAtualizacaoAplicacao atualizacao;
    atualizacao.pastaPrograma = pasta.Atualizacao();
    atualizacao.programa = "sisrep";
    atualizacao.enderecos = enderecos;
    std::ofstream(atualizacao.pastaPrograma + atualizacao.programa) << "programa substituto\n";
    bool atualizou = false;
    RegistraAtualizacaoSistema(atualizacao, atualizou);
    const auto semAtualizacao =
        qScopeGuard([] { RegistroTelas::Instancia().Remove(ui::kTelaAtualizaSistema); });

    Macaco macaco(*principal, registro, argumentos.semente, argumentos.duracao, pasta.Arquivos());
    ui::DefineRespostaDialogos(
        [&macaco](ui::TipoDialogo tipo, const QString& texto) { return macaco.Responde(tipo, texto); });
    const auto semResposta = qScopeGuard([] { ui::DefineRespostaDialogos({}); });

    principal->show();
    macaco.Inicia();
    QApplication::exec();
    macaco.Termina();
    if (atualizou)
        registro.Falha("a atualização do sistema foi instalada sem chave pública na pasta do programa");
    registro.Nota(fmt::format("o sumidouro SMTP recebeu {} mensagens", smtp.Mensagens()));
}

} // namespace sisrep::monkey
