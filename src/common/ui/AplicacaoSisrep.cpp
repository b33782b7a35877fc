/*
 * Catches every exception that escapes Qt's event dispatch and turns it into a log line on
 * standard error plus a queued message box. ErroSisrep shows its own text. Any other error is
 * shown only once per application object. Construction sets the names, the Qt translation and the
 * style. Destruction waits for the background workers and ends the process at once if they outlive
 * the wait. A process-wide observer, set through DefineObservador, hears each caught exception
 * before it is logged.
 */
#include "common/ui/AplicacaoSisrep.h"

#include "common/Erro.h"
#include "common/LinhasTrabalho.h"
#include "common/ui/Dialogos.h"
#include "common/ui/EstiloAplicacao.h"

#include <QMetaObject>
#include <QPointer>

#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <string>
#include <typeinfo>

namespace sisrep::ui {

namespace {

// This is a function-local static, so a single observer is shared by the whole process and exists
// before any application object.
AplicacaoSisrep::ObservadorErros& Observador() {
    static AplicacaoSisrep::ObservadorErros observador;
    return observador;
}

std::string NomeTipo(const std::type_info& tipo) {
    int situacao = 0;
    // __cxa_demangle allocates with malloc, so std::free releases it. A nonzero status falls back
    // to the compiler's raw type name.
    std::unique_ptr<char, void (*)(void*)> nome(abi::__cxa_demangle(tipo.name(), nullptr, nullptr, &situacao),
                                                std::free);
    return situacao == 0 && nome ? std::string(nome.get()) : std::string(tipo.name());
}

} // namespace

AplicacaoSisrep::AplicacaoSisrep(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("sisrep"));
    setApplicationDisplayName(QStringLiteral("Brelond - Sistema de representantes"));
    InstalaTraducaoQt();
    AplicaEstilo(*this);
}

AplicacaoSisrep::~AplicacaoSisrep() {
    // When every worker ends within the wait, the normal destruction goes on.
    if (LinhasTrabalho::Encerra(kEsperaTrabalhos))
        return;
    std::fprintf(stderr, "sisrep: %d trabalho(s) em segundo plano não terminaram em %lld ms; encerrando\n",
                 LinhasTrabalho::Vivas(), static_cast<long long>(kEsperaTrabalhos.count()));
    std::fflush(stderr);
    // _Exit skips static destructors and atexit handlers, which is why standard error is flushed
    // just above.
    std::_Exit(EXIT_FAILURE);
}

void AplicacaoSisrep::DefineObservador(ObservadorErros observador) {
    Observador() = std::move(observador);
}

bool AplicacaoSisrep::notify(QObject* receptor, QEvent* evento) {
    try {
        return QApplication::notify(receptor, evento);
    } catch (const ErroSisrep& erro) {
        Trata(&erro, true);
    } catch (const std::exception& erro) {
        Trata(&erro, false);
    } catch (...) {
        Trata(nullptr, false);
    }
    // The failed event is reported as handled, so dispatch goes on with the next event.
    return true;
}

void AplicacaoSisrep::Trata(const std::exception* erro, bool conhecido) {
    // The observer is called before the once-only check, so it hears every unexpected error,
    // including the ones that are only logged.
    if (Observador())
        Observador()(erro, conhecido);
    const std::string tipo = erro ? NomeTipo(typeid(*erro)) : std::string("(desconhecido)");
    const std::string texto = erro ? erro->what() : std::string();
    QString mensagem;
    if (conhecido) {
        // The cast holds because conhecido is true only from the ErroSisrep catch in notify.
        const auto& sisrep = static_cast<const ErroSisrep&>(*erro);
        std::fprintf(stderr, "sisrep: %s [%s] %s\n", texto.c_str(), tipo.c_str(), sisrep.detalhe().c_str());
        mensagem = QString::fromStdString(texto);
    } else {
        std::fprintf(stderr, "sisrep: erro inesperado [%s] %s\n", tipo.c_str(), texto.c_str());
        // After the first unexpected error has been shown, later ones go only to standard error.
        if (m_inesperadoMostrado)
            return;
        m_inesperadoMostrado = true;
        mensagem = QStringLiteral("Ocorreu um erro inesperado; o programa continua em uso. "
                                  "Informe o suporte: ") +
                   QString::fromStdString(texto.empty() ? tipo : texto);
    }
    std::fflush(stderr);
    // Shown from the event loop, not from inside the handler that failed: its widgets may be half
    // way through a change.
    QPointer<QWidget> janela(activeWindow());
    QMetaObject::invokeMethod(
        this, [janela, mensagem] { MensagemErro(janela, mensagem); }, Qt::QueuedConnection);
}

} // namespace sisrep::ui
