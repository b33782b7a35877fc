#pragma once

#include <string>

namespace sisrep {

/// The header field a refused validation sends the keyboard to.
enum class CampoCabecalho { Nenhum, CodigoFaturamento, Cliente, DescontoAVista, TipoFrete };

/// @brief What the order header holds when it is checked before a save or an item.
struct DadosValidacaoPedido {
    std::string CodFat;
    std::string CodigoCliente;      ///< as typed: empty, "0" or a code
    bool ClienteEncontrado = false; ///< a code other than "0" found in the customers
    std::string NomeCliente;        ///< the name shown (the new customer's name for "0")
    bool AVista = false;            ///< "A vista?"
    bool FaixaAVistaEscolhida = false;
    std::string TipoFrete; ///< "CIF", "FOB" or empty
};

/// @brief The first refusal of a header check; an empty message means the header is valid.
struct ValidacaoPedido {
    std::string Mensagem;
    CampoCabecalho Campo = CampoCabecalho::Nenhum;
    bool Valido() const { return Mensagem.empty(); }
};

/// The header checks in their order: billing code, customer, cash tier, freight type.
ValidacaoPedido ValidaDadosPedido(const DadosValidacaoPedido& dados);

/// @brief The state of the order on screen that decides which buttons may be used.
struct EstadoTelaPedido {
    bool EmDigitacao = false; ///< changed since the last save or load
    bool Gravado = false;     ///< it has a number
    bool Aberto = true;       ///< its status is "Aberto"
    bool TemItens = false;
    bool AVista = false;        ///< "A vista?"
    bool CodigoProduto = false; ///< a product code is typed
};

/// @brief Which of the screen's buttons are enabled.
struct BotoesPedido {
    bool CancelarAlteracao = false;
    bool Salvar = false;
    bool Aplicar = false;
    bool Visualizar = false; ///< also "En&viar E-mail" and "T&otal Fornecedor"
    bool Fechar = false;
    bool Excluir = false; ///< also "&Cancelar Pedido" and "&Transmitir Pedido"
    bool Pagamento = false;
    bool Importar = false;
    bool EstruturaKit = false;
};

BotoesPedido DisponibilidadeBotoesPedido(const EstadoTelaPedido& estado);

} // namespace sisrep
