#pragma once

#include "common/SessaoSistema.h"
#include "server/DadosConexao.h"

#include <string>
#include <vector>

namespace sisrep {

class TFDJSONDataSets;

inline constexpr const char* kInternetParaStatusPedidos =
    "Necessário conexão com a internet para consultar status dos pedidos.";

/// @brief One order of the customer at the distributor, as its server reports it.
struct PedidoServidor {
    double PEDIDO = 0;
    double DESDOB = 0;
    double VALOR = 0;
    std::string DATA;
    std::string DATA_RECEBIDO;
    std::string DATA_PROCESSADO;
    std::string DATA_CREDITO;
    std::string DATA_LIBERACAO_VENDAS;
    std::string DATA_INICIO_SEP;
    std::string DATA_FATURAMENTO;
    std::string STATUS;
    std::string DATA_SEP;
    std::string DATA_CONF;
    std::string SEQUENCIA;
};

/// @brief One item of a distributor's order and what is still owed of it.
struct ItemPedidoServidor {
    double PEDIDO = 0;
    double DESDOB = 0;
    std::string CODIGO;
    double QTDE_PED = 0;
    double QTDE_ENV = 0;
    std::string DESRICAO;
    std::string APLICACAO;
    double ESTOQUE = 0;
    double SALDO = 0;
    double EMBALAGEM = 0;
    std::string UNIDADE;
};

/// The stages of the distributor's process, in the order the screen shows them.
enum class EtapaPedido { Recebido, Processado, Credito, Vendas, Separacao, Conferencia, Faturamento };

/// Whether the order went through the stage. Separation and conference are also done once the order
/// is invoiced, even when the server left their flags blank.
bool EtapaConcluida(const PedidoServidor& pedido, EtapaPedido etapa);

/// @brief What the status worker leaves for its completion.
struct ResultadoStatusPedidos {
    bool ConectouServidor = false;
    bool RecebeuPedidos = false;
    std::string MensagemErro;
    std::string VersaoServidor; ///< the program version the server announced (empty: none read)
    std::vector<PedidoServidor> Pedidos;
    std::vector<ItemPedidoServidor> Itens;
};

/// @brief How the completion shows a result (no message: the tables are shown as they are).
struct DesfechoStatusPedidos {
    bool AtualizacaoDisponivel = false;
    bool Erro = false;
    std::string Mensagem;
};

DesfechoStatusPedidos InterpretaStatusPedidos(const ResultadoStatusPedidos& resultado);

/// The two tables of the answer: orders newest first (the server sends them oldest first), items in
/// the server's order. Anything but exactly two tables is an error.
void LeStatusPedidos(const TFDJSONDataSets& lista, std::vector<PedidoServidor>& pedidos,
                     std::vector<ItemPedidoServidor>& itens);

/// @brief Everything the status query on its own thread needs.
struct ParametrosStatusPedidos {
    std::string caminhoBanco; ///< DADOS.FRM
    DadosConexao dados;
    TSessaoSistema sessao; ///< a copy of the session
    double CodigoCliente = 0;
};

/// The server check, then `ConsultaPedidosJSON` for the customer (for a customer's own program, the
/// logged-in code), with its own connections. Never throws.
ResultadoStatusPedidos ConsultaStatusPedidos(const ParametrosStatusPedidos& parametros);

} // namespace sisrep
