#pragma once

#include "common/ArquivoImportacao.h"
#include "common/Configuracoes.h"
#include "common/Progresso.h"
#include "database/Conexao.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sisrep {

/// What an item file fills: the items of an order ("Código;Quantidade;Item") or a promotion list
/// (one product code per line).
enum class TipoImportacao { tiItemPedido, tiItemPromocao };

/// The longest product code an import accepts: the stored code has 20 characters at most, and a
/// code of 20 after cleaning is refused, as the distributor's own codes never reach it.
inline constexpr std::size_t kTamanhoMaximoCodigoImportado = 19;

/// @brief One accepted line: its number in the file, the product's own code, the quantity and
/// the item number (0 when the file gives none).
struct LinhaImportacao {
    std::int64_t Linha = 0;
    std::string CODIGO;
    double Saldo = 0;
    std::int64_t ItemPedido = 0;
};

/// @brief How the lines are read: the kind of list, the cleaning and matching options (section
/// "IMPORTACAO"), the customer whose negotiated prices count as a price, and the file's name
/// for the error rows.
struct ParametrosImportacao {
    TipoImportacao Tipo = TipoImportacao::tiItemPedido;
    OpcoesImportacao Opcoes;
    std::int64_t Cliente = 0;
    std::string Arquivo;
};

/// @brief The accepted lines in file order, and the refused ones and the changed quantities ordered
/// by line.
struct ResultadoImportacao {
    std::vector<LinhaImportacao> Linhas;
    std::vector<ErroImportacao> Erros;
};

/// A code as the import looks it up: the chosen characters removed, only the clean-text
/// characters kept (accents reduced to their letters), the case as written.
std::string LimpaCodigoImportado(std::string_view codigo, std::string_view removidos);

/// Checks every line and finds its product (by code or by reference, `Opcoes.chave`, as stored, or
/// in another case when only one product answers so; for order items only products with some
/// price: table, promotion, previous ones or negotiated with `Cliente`; a product not released for
/// sale is refused there too). An order item's quantity is taken with two decimals and rounded to
/// the product's sales multiple as the quantity field does; each change is listed among the error
/// rows ("(code) Quantidade alterada de ..."), its line still accepted. A product on two lines is
/// refused on both and the earlier line dropped; a third line with it is taken again. Reads only;
/// `progresso` hears the line count and may stop the reading.
ResultadoImportacao ValidaImportacao(Conexao& conexao, const std::vector<std::string>& linhas,
                                     const ParametrosImportacao& parametros, Progresso* progresso = nullptr);

} // namespace sisrep
