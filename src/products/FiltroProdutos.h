#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace sisrep {

/// The empty text of the launch-date masked edits.
inline constexpr const char* kDataVaziaMascara = "  /  /    ";

/// @brief What the catalogue's filter panel holds when the search runs, one field per control.
///
/// Texts are kept as typed; the search trims them. A combo box left on its first (empty) entry is an
/// empty text here, and the offer combo an empty `Oferta`.
struct FiltroProdutos {
    std::string BuscaPropaganda;        ///< extra condition of the advertising window, used once
    std::string Codigo;                 ///< edCodigo: product code or the customer's code of the product
    std::string Original;               ///< edOriginal: reference code
    std::string Descricao;              ///< edDescricao: words of the description texts
    std::string Montadora;              ///< edMontadora: words of the description texts or the vehicle maker
    std::string Grupo;                  ///< cbGrupo
    std::string Fornecedor;             ///< cbFornecedor: supplier name
    std::string IdFornecedor;           ///< edIdFornecedor: the supplier's code of the product
    std::string Conversao;              ///< edConversao: competitor name
    std::string CodConversao;           ///< edCodConversao: competitor's code of the product
    std::optional<std::int64_t> Oferta; ///< cbOferta: id of the offer
    bool Lancamento = false;
    bool Promocao = false;
    bool Catalogo = false;
    bool Disponivel = false;
    bool IgnorarForaLinha = false;
    bool SemST = false;                         ///< only products without ST; filters the result
    std::string DataInicio = kDataVaziaMascara; ///< meDataInicio as typed
    std::string DataFim = kDataVaziaMascara;    ///< meDataFim as typed

    std::string UF;         ///< cbUF: the state of the tax rows (`ESTADO`)
    std::string CodCliente; ///< edCodCliente (kept empty by the catalogue)
};

} // namespace sisrep
