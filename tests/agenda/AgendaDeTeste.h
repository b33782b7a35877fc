#pragma once

#include "../server/ServidorDeTeste.h"
#include "common/SessaoSistema.h"
#include "database/Conexao.h"
#include "support/BancoAtual.h"
#include "support/BancoSincronizado.h"
#include "support/PastaTemporaria.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace sisrep::test {

/// One reference server and one synchronised program folder for a whole test suite: the agenda and
/// the messages are tested against the real server over HTTP, on a real DADOS.FRM.
class AgendaTeste : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_pasta = std::make_unique<PastaTemporaria>();
        s_servidor = std::make_unique<ServidorDeTeste>();
        s_local = std::make_unique<Conexao>(CopiaBancoAtual(s_pasta->Pasta()));
        const auto sessao = SincronizaBancoDemo(*s_local, s_pasta->Pasta(), *s_servidor, "ESTACAO-AGENDA");
        if (!sessao)
            throw std::runtime_error("a sincronização de preparo falhou");
        s_sessao = *sessao;
    }
    static void TearDownTestSuite() {
        s_local.reset();
        s_servidor.reset();
        s_pasta.reset();
    }
    void TearDown() override { s_servidor->Http().LimpaFalhas(); }

    static std::string CaminhoBanco() { return s_pasta->Pasta() + "DADOS.FRM"; }

    static inline std::unique_ptr<PastaTemporaria> s_pasta;
    static inline std::unique_ptr<ServidorDeTeste> s_servidor;
    static inline std::unique_ptr<Conexao> s_local;
    static inline TSessaoSistema s_sessao;
};

} // namespace sisrep::test
