#pragma once

#include "server/MetodoServidor.h"

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace sisrep {
class Conexao;
}

namespace sisrep::servidor {

/// @brief What each method of the server class does, over the server's SQLite store.
///
/// Receives the in-arguments already converted to the parameter types and returns the
/// out-parameters and the result in parameter order. Calls are serialised on the one store.
class MetodosTSM {
public:
    explicit MetodosTSM(Conexao& banco);

    /// True when the method is implemented here.
    bool Conhece(const std::string& nome) const { return m_metodos.count(nome) > 0; }
    std::vector<ValorServidor> Executa(const MetodoServidor& metodo,
                                       const std::vector<ValorServidor>& entradas);
    /// Posts the company's answer to a conversation (the demo's and the tests' sales desk), in its own
    /// transaction, between the methods' calls. Returns the answer's id.
    std::int64_t RespondeConversa(std::int64_t conversa, const std::string& texto,
                                  const std::string& usuario);

private:
    using Argumentos = std::vector<ValorServidor>;
    using Implementacao = std::function<std::vector<ValorServidor>(const Argumentos&)>;

    void Registra();
    /// The sales analytics methods (MetodosTSMAnalise.cpp).
    void RegistraAnalise();
    std::vector<ValorServidor> Lista(const std::string& sql, const std::string& nome,
                                     const std::vector<ValorCampo>& parametros = {});

    std::vector<ValorServidor> Autentica(const Argumentos& a, bool comMensagem);
    std::vector<ValorServidor> Produtos(const Argumentos& a);
    std::vector<ValorServidor> ItensConcorrente(const Argumentos& a);
    std::vector<ValorServidor> Ofertas(const Argumentos& a);
    std::vector<ValorServidor> ConsultaPedidos(const Argumentos& a);
    std::vector<ValorServidor> RecebePedido(const Argumentos& a);
    std::vector<ValorServidor> AvisosProdutos(const Argumentos& a);
    std::vector<ValorServidor> RecebeComunicacao(const Argumentos& a);
    std::vector<ValorServidor> RetornaComunicacao(const Argumentos& a);
    std::vector<ValorServidor> RecebeAgenda(const Argumentos& a);
    std::vector<ValorServidor> BuscaAgenda(const Argumentos& a);
    std::vector<ValorServidor> BuscaCadastro(const Argumentos& a);
    std::vector<ValorServidor> PedidosAberto(const Argumentos& a);
    std::vector<ValorServidor> ConversaoCliente(const Argumentos& a);
    std::vector<ValorServidor> GravaConexao(const Argumentos& a);

    Conexao& m_banco;
    std::mutex m_trava;
    std::map<std::string, Implementacao> m_metodos;
};

} // namespace sisrep::servidor
