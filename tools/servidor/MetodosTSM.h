#pragma once

#include "server/MetodoServidor.h"

#include <sqlite3.h>

#include <functional>
#include <map>
#include <mutex>
#include <set>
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
    ~MetodosTSM();
    MetodosTSM(const MetodosTSM&) = delete;
    MetodosTSM& operator=(const MetodosTSM&) = delete;

    /// True when the method is implemented here.
    bool Conhece(const std::string& nome) const { return m_metodos.count(nome) > 0; }
    std::vector<ValorServidor> Executa(const MetodoServidor& metodo,
                                       const std::vector<ValorServidor>& entradas);
    /// What a call read: the tables, and their version when it ran (see Versao).
    struct Leitura {
        std::set<std::string> tabelas;
        std::string versao;
    };
    /// Executa, noting in `leitura` the tables the call read and their version.
    std::vector<ValorServidor> Executa(const MetodoServidor& metodo,
                                       const std::vector<ValorServidor>& entradas, Leitura& leitura);
    /// The version of `tabelas`: it changes when one of them changes, when the store changes in a way
    /// not seen table by table (another connection, the schema, a table cleared at once) and with the
    /// server's date. A read-only call that read `tabelas` under the same version answers the same.
    std::string Versao(const std::set<std::string>& tabelas);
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

    /// Starts a new era when the store changed other than row by row through this connection
    /// (`m_trava` held).
    void ConfereMudancas();
    std::string VersaoAtual(const std::set<std::string>& tabelas) const;
    static void NotaMudanca(void* estes, int operacao, const char* banco, const char* tabela,
                            sqlite3_int64 rowid);

    Conexao& m_banco;
    std::mutex m_trava;
    std::map<std::string, Implementacao> m_metodos;
    // Rows changed per table through this connection (its update hook), the changes seen that way,
    // and the era, which advances when the store changed otherwise.
    std::map<std::string, std::uint64_t> m_mudancas;
    std::int64_t m_mudancasVistas = 0;
    std::int64_t m_mudancasBase = 0;
    std::int64_t m_versaoArquivo = 0;
    std::int64_t m_versaoEsquema = 0;
    std::uint64_t m_era = 0;
    void* m_ganchoAnterior = nullptr;
};

} // namespace sisrep::servidor
