#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sisrep {

class Conexao;
class Progresso;

// The representative's own promotion lists (TB_PROMOCAO) and their products (TB_ITENS_PROMOCAO),
// kept in the local database only.

inline constexpr std::size_t kTamanhoDescricaoPromocao = 40;
inline constexpr const char* kDescricaoPromocaoInvalida = "Tamanho da descrição inválido.";
inline constexpr const char* kPromocaoNaoLocalizada = "Promoção não localizada.";

struct Promocao {
    std::int64_t IDPROMOCAO = 0;
    std::string DESCRICAO;
    std::string OBSERVACAO;
};

/// Every promotion, newest first.
std::vector<Promocao> LePromocoes(Conexao& conexao);

/// Whether a typed description can name a promotion: 1 to 40 characters, not only blanks.
bool DescricaoPromocaoValida(std::string_view descricao);
/// A new promotion named `descricao` in upper case; its id. Throws ErroSisrep
/// (kDescricaoPromocaoInvalida) for a description that is not valid.
std::int64_t CriaPromocao(Conexao& conexao, std::string_view descricao);
/// Renames a promotion as typed (no change of case); same rule and error as CriaPromocao.
void RenomeiaPromocao(Conexao& conexao, std::int64_t idPromocao, std::string_view descricao);
/// Deletes the promotion with its products, in one transaction.
void ExcluiPromocao(Conexao& conexao, std::int64_t idPromocao);
/// Deletes one product of a promotion by its `IDITENS`.
void ExcluiItemPromocao(Conexao& conexao, std::int64_t idItens);

/// What adding products to a promotion did.
struct InclusaoPromocao {
    int Incluidos = 0;
    /// Codes already in the promotion, or repeated in the list.
    int Repetidos = 0;
    /// Codes that no catalogue product has, in the order given; none of them was added.
    std::vector<std::string> Desconhecidos;
};

/// @brief Adds catalogue products to a promotion by their codes (`TB_PRODUTO.CODIGO`), in one
/// transaction: a code already in the promotion (shown or not: a product no longer released stays in
/// it) or repeated in `codigos` is added once, and a code the catalogue does not know is listed, not
/// added. Codes are trimmed; blank ones are skipped. Reports each code to `progresso`'s gauge. Throws
/// ErroSisrep (kPromocaoNaoLocalizada) when the promotion is gone, or the database's error; either way
/// nothing is added.
InclusaoPromocao AdicionaProdutosPromocao(Conexao& conexao, std::int64_t idPromocao,
                                          const std::vector<std::string>& codigos,
                                          Progresso* progresso = nullptr);

/// The choice of "Adicionar &Produto": every catalogue product, or an offer's, narrowed by group,
/// supplier and car maker (every word of `Montadora` in `MONTADORA`). Empty texts filter nothing.
struct FiltroCandidatosPromocao {
    std::optional<std::int64_t> Oferta;
    std::string Grupo;
    std::string Fornecedor;
    std::string Montadora;
};

/// The catalogue codes the filter selects, by code, each once.
std::vector<std::string> CandidatosPromocao(Conexao& conexao, const FiltroCandidatosPromocao& filtro);

} // namespace sisrep
