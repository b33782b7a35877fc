#pragma once

#include "fiscal/DadosFiscaisProduto.h"

#include <array>
#include <cstdint>
#include <string>

namespace sisrep {

/// @brief One row of the shared product query (`qrProdutos`, `qrSimilar`) with its computed columns.
///
/// Columns keep their query names; a null text reads as "" and a null number as 0. The tax columns of
/// the protocol and state rows are in `Fiscal` (with `Fiscal.Liquido` kept equal to `Liquido`).
struct LinhaProduto {
    std::int64_t IDPRODUTO = 0;
    std::string CODIGO;
    std::string DESCRICAO;
    std::string APLICACAO;
    double ESTOQUE = 0;
    double PRECO = 0;
    double PROMOCAO = 0; ///< the price negotiated with the customer when there is one
    double PRECO_ANTERIOR = 0;
    double PROMOCAO_ANTERIOR = 0;
    std::string LIBERADO;
    std::string STATUS_PRODUTO;
    std::array<double, 7> DESCONTO{};   ///< DESCONTO01..DESCONTO07
    std::array<double, 7> DESCONTOMX{}; ///< DESCONTOMX01..DESCONTOMX07
    std::string DESCONTOCLIENTE;
    std::string DESCONTOMANGA;
    std::int64_t IDTABELA = 0;
    std::int64_t IDPROMOCAO = 0;
    double DESCONTOAVULSO = 0;
    std::string PAGINA;
    std::string SIMILAR;
    std::string IMAGEM;
    std::string ORIGINAL;
    double EMBALAGEM = 0;
    std::string FORNECEDOR;
    std::string IDFORNECEDOR;
    std::string GRUPO;
    std::string UNIDADE;
    std::string SAIRLISTA;
    std::string DESCONTOAV;
    std::string PREVISAOENTREGA;
    std::string TEVEENTREGA;
    double PESO = 0;
    std::string ADICIONAL_ESTADO;
    std::string DATA_LANCAMENTO;
    std::string DATA_LANCAMENTO_BUSCA;
    std::string MONTADORA;
    std::string DESCRICAO_RESUMIDA;
    std::string DESCRICAO_BUSCA;
    std::string ORIGEM;
    std::string CALCULA_ST;
    double IPI = 0;
    double BASEICMS = 0;
    double BASEICMSFIS = 0;
    std::string NEGOCIADO;
    std::string DESCRICAO_PRO;
    double DESCONTO_GRUPO = 0;
    std::string INFOESTOQUE;
    std::string TEM_ESTOQUE_FILIAL;
    std::string TEM_ESTOQUE_PADRAO;
    std::string CODPRODCLIN; ///< the customer's own code of the product

    DadosFiscaisProduto Fiscal;

    // Computed columns.
    double Liquido = 0;         ///< net unit price
    double LiquidoPromocao = 0; ///< net promotional price, 0 without promotion
    double PrecoLiqTabela = 0;  ///< net price from the table price (catalogue window only)
    double ValorST = 0;         ///< ST of one unit (catalogue window only)
    double LiquidoST = 0;       ///< net price with taxes (catalogue window only)
    std::string InfEstoque;     ///< stock indication
    std::string PrecoMostrar;   ///< `Liquido` as shown, 4 decimals (catalogue window only)
};

} // namespace sisrep
