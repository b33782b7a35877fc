#pragma once

#include "CertificadosTls.h"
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

#include <fstream>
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
    /// The store's file: a test that reads it while the program may still be talking to the server
    /// opens a connection of its own, never the server's.
    std::string ArquivoBanco() const { return m_pasta.Arquivo("servidor.db"); }
    servidor::ServidorAplicacao& Http() { return *m_servidor; }

    /// Serves HTTPS from now on, on a new port, with `certificado`; `autoridades` (PEM) becomes the
    /// certificados.pem that Dados() names.
    void UsaTls(const servidor::ParCertificado& certificado, const std::string& autoridades) {
        servidor::ArquivosTls arquivos{m_pasta.Arquivo("servidor.pem"), m_pasta.Arquivo("servidor.chave")};
        GravaTexto(arquivos.certificado, certificado.certificado);
        GravaTexto(arquivos.chave, certificado.chave);
        m_certificados = m_pasta.Arquivo("certificados.pem");
        GravaTexto(m_certificados, autoridades);
        m_linha.reset();
        m_servidor = std::make_unique<servidor::ServidorAplicacao>(*m_metodos, kUsuario, kSenha, &arquivos);
        m_linha = std::make_unique<servidor::ServidorEmLinha>(*m_servidor);
    }
    /// HTTPS with a good certificate for 127.0.0.1 and localhost from an authority of its own.
    void UsaTls() {
        const auto autoridade = servidor::GeraAutoridade("Autoridade de teste");
        UsaTls(servidor::GeraCertificadoServidor(autoridade, {"127.0.0.1", "localhost"}),
               autoridade.certificado);
    }

    /// The program folder's connection data (Conexao.ini, enciphered) pointing at this server.
    DadosConexao Dados() const {
        DadosConexao dados = m_linha->Dados(kUsuario, kSenha);
        dados.certificados = m_certificados;
        return dados;
    }

    /// A client connection pointing at this server, with short time-outs.
    void Prepara(ConexaoRest& conexao, const std::string& senha = kSenha) const {
        conexao.DefineServidor("127.0.0.1", Porta());
        conexao.DefineCredenciais(kUsuario, senha);
        conexao.DefineTempos(5000, 20000);
    }

private:
    static void GravaTexto(const std::string& caminho, const std::string& texto) {
        std::ofstream(caminho, std::ios::binary) << texto;
    }

    PastaTemporaria m_pasta;
    std::string m_certificados;
    Conexao m_banco;
    std::unique_ptr<servidor::MetodosTSM> m_metodos;
    std::unique_ptr<servidor::ServidorAplicacao> m_servidor;
    std::unique_ptr<servidor::ServidorEmLinha> m_linha; // last: stops serving before the rest goes
};

} // namespace sisrep::test
