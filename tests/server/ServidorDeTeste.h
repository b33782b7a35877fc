#pragma once

#include "EsquemaServidor.h"
#include "GeradorDemo.h"
#include "MetodosTSM.h"
#include "ServidorAplicacao.h"
#include "ServidorEmLinha.h"
#include "common/TCriptografa.h"
#include "database/Conexao.h"
#include "server/ConexaoRest.h"
#include "server/DadosConexao.h"
#include "support/PastaTemporaria.h"

#include <memory>

namespace sisrep::test {

/// The reference server, in this process, on a free loopback port, over a small demo store.
class ServidorDeTeste {
public:
    static constexpr const char* kUsuario = "sisrep";
    static constexpr const char* kSenha = "segredo";

    explicit ServidorDeTeste(int produtos = 60) : m_banco(m_pasta.Arquivo("servidor.db"), true) {
        m_banco.Executa(servidor::EsquemaServidorSql());
        servidor::OpcoesDemo opcoes;
        opcoes.produtos = produtos;
        opcoes.clientes = 40;
        opcoes.semente = 7;
        servidor::GeradorDemo(m_banco, opcoes).Gera();
        m_metodos = std::make_unique<servidor::MetodosTSM>(m_banco);
        m_servidor = std::make_unique<servidor::ServidorAplicacao>(*m_metodos, kUsuario, kSenha);
        m_linha = std::make_unique<servidor::ServidorEmLinha>(*m_servidor);
    }

    int Porta() const { return m_linha->Porta(); }
    Conexao& Banco() { return m_banco; }
    servidor::ServidorAplicacao& Http() { return *m_servidor; }

    /// The program folder's connection data (Conexao.ini, enciphered) pointing at this server.
    DadosConexao Dados() const { return m_linha->Dados(kUsuario, kSenha); }

    /// A client connection pointing at this server, with short time-outs.
    void Prepara(ConexaoRest& conexao, const std::string& senha = kSenha) const {
        conexao.DefineServidor("127.0.0.1", Porta());
        conexao.DefineCredenciais(kUsuario, senha);
        conexao.DefineTempos(5000, 20000);
    }

private:
    PastaTemporaria m_pasta;
    Conexao m_banco;
    std::unique_ptr<servidor::MetodosTSM> m_metodos;
    std::unique_ptr<servidor::ServidorAplicacao> m_servidor;
    std::unique_ptr<servidor::ServidorEmLinha> m_linha; // last: stops serving before the rest goes
};

} // namespace sisrep::test
