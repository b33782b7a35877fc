#pragma once

#include "../server/ServidorDeTeste.h"
#include "app/InicioSistema.h"
#include "app/ui/InicioAplicacao.h"
#include "app/ui/untPrincipal.h"
#include "common/LinhasTrabalho.h"
#include "common/SessaoSistema.h"
#include "database/Conexao.h"
#include "server/EnderecosDownload.h"
#include "support/BancoAtual.h"
#include "support/BancoSincronizado.h"
#include "support/PastaTemporaria.h"
#include "sync/NotasVersao.h"

#include <QTest>

#include <memory>
#include <stdexcept>
#include <string>

namespace sisrep::test {

/// The program as a representative gets it after his login, for journeys: the reference server in this
/// process over its demo data, a program folder synchronised from it, the session the start-up fills
/// (the process-wide record, as the screens read it) and the main window built by the program's own
/// start-up code, shown. The release notes are marked read and no reminder waits on a network
/// look-up: the first activation goes straight to the advertising.
class AplicacaoDemo {
public:
    explicit AplicacaoDemo(int produtos = 200) : m_servidor(produtos) {
        qputenv("SISREP_OFFLINE", "0");
        m_local = std::make_unique<Conexao>(CopiaBancoAtual(m_pasta.Pasta()));
        const auto sincronizada =
            SincronizaBancoDemo(*m_local, m_pasta.Pasta(), m_servidor, "ESTACAO-JORNADA");
        if (!sincronizada)
            throw std::runtime_error("a sincronização da demonstração falhou");
        TSessaoSistema& sessao = SessaoSistema();
        sessao = *sincronizada;
        PreencheIdentidade(sessao, m_pasta.Pasta());
        sessao.Logado = true;
        CarregaEmpresa(*m_local, sessao);
        if (const auto usuario = LeUsuario(*m_local))
            AplicaUsuario(sessao, *usuario);
        MarcaNotasLidas(*m_local);
        EnderecosDownload enderecos;
        m_principal = CriaJanelaPrincipal(*m_local, sessao, m_servidor.Dados(), enderecos, false);
        m_principal->resize(1366, 768);
        m_principal->show();
        if (!QTest::qWaitForWindowActive(m_principal.get()))
            throw std::runtime_error("a janela principal não ficou ativa");
        // The first activation's reminders and picture refresh run on workers: a journey starts once
        // they have ended and said what they had to say.
        if (!QTest::qWaitFor([] { return LinhasTrabalho::Vivas() == 0; }, 20000))
            throw std::runtime_error("os trabalhos da primeira ativação não terminaram");
        QCoreApplication::processEvents();
    }
    ~AplicacaoDemo() {
        m_principal.reset();
        m_local.reset();
    }

    TfrmPrincipal& Principal() { return *m_principal; }
    Conexao& Local() { return *m_local; }
    ServidorDeTeste& Servidor() { return m_servidor; }
    TSessaoSistema& Sessao() { return SessaoSistema(); }
    std::string Pasta() const { return m_pasta.Pasta(); }
    /// Closes the main window as its close button would; false when it refused.
    bool Fecha() {
        m_principal->close();
        return !m_principal->isVisible();
    }

    /// The first value of `sql` as text ("" without rows).
    std::string Texto(const std::string& sql) {
        auto comando = m_local->Prepara(sql);
        return comando.Proxima() ? comando.TextoColuna(0) : std::string();
    }

private:
    PastaTemporaria m_pasta;
    ServidorDeTeste m_servidor;
    std::unique_ptr<Conexao> m_local;
    std::unique_ptr<TfrmPrincipal> m_principal;
};

} // namespace sisrep::test
