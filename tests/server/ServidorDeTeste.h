#pragma once

#include "EsquemaServidor.h"
#include "GeradorDemo.h"
#include "MetodosTSM.h"
#include "ServidorAplicacao.h"
#include "common/TCriptografa.h"
#include "database/Conexao.h"
#include "server/ConexaoRest.h"
#include "server/DadosConexao.h"
#include "support/PastaTemporaria.h"

#include <chrono>
#include <memory>
#include <stdexcept>
#include <thread>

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
        m_porta = m_servidor->Liga("127.0.0.1", 0);
        if (m_porta <= 0)
            throw std::runtime_error("servidor de teste sem porta");
        m_thread = std::thread([this] { m_servidor->Escuta(); });
        // Para only stops a server that already listens.
        for (int i = 0; i < 500 && !m_servidor->Rodando(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ~ServidorDeTeste() {
        m_servidor->Para();
        m_thread.join();
    }

    int Porta() const { return m_porta; }
    Conexao& Banco() { return m_banco; }
    servidor::ServidorAplicacao& Http() { return *m_servidor; }

    /// The program folder's connection data (Conexao.ini, enciphered) pointing at this server.
    DadosConexao Dados() const {
        DadosConexao dados;
        dados.hostA = dados.hostB = CriptografaTexto("127.0.0.1");
        dados.portaA = dados.portaB = CriptografaTexto(std::to_string(m_porta));
        dados.usuario = CriptografaTexto(kUsuario);
        dados.senha = CriptografaTexto(kSenha);
        return dados;
    }

    /// A client connection pointing at this server, with short time-outs.
    void Prepara(ConexaoRest& conexao, const std::string& senha = kSenha) const {
        conexao.DefineServidor("127.0.0.1", m_porta);
        conexao.DefineCredenciais(kUsuario, senha);
        conexao.DefineTempos(5000, 20000);
    }

private:
    PastaTemporaria m_pasta;
    Conexao m_banco;
    std::unique_ptr<servidor::MetodosTSM> m_metodos;
    std::unique_ptr<servidor::ServidorAplicacao> m_servidor;
    int m_porta = 0;
    std::thread m_thread;
};

} // namespace sisrep::test
