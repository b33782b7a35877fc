#pragma once

#include "common/Progresso.h"
#include "database/Conexao.h"
#include "products/FiltroProdutos.h"
#include "products/LinhaProduto.h"
#include "products/PerfilConsultaProdutos.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sisrep {

/// Parameters of `qrProdutos` and `qrSimilar`.
struct ParametrosQrProdutos {
    std::string ESTADO;                    ///< the state of the tax rows; empty binds null
    std::string CLIENTE = "000000";        ///< customer code with six digits (negotiated prices)
    double IDCLIENTE = 0;                  ///< customer code as a number (the customer's own codes)
    std::optional<std::int64_t> ID_FILIAL; ///< branch; the catalogue leaves it null
    std::string SIMILAR;                   ///< qrSimilar only
    std::string CODIGO;                    ///< qrSimilar only
};

/// How the search condition is written.
enum class ModoCondicao {
    Automatico, ///< through the search indexes when they are active, else literally
    Literal,    ///< always the literal condition (no index of ours)
};

/// @brief What a catalogue search found.
struct ResultadoPesquisaProdutos {
    std::size_t LinhasConsulta = 0;   ///< rows the query returned; 0 is "Nenhum produto encontrado."
    std::vector<LinhaProduto> Linhas; ///< rows shown: with "Sem ST" only those whose ValorST is 0
    std::size_t LinhasMostradas = 0;  ///< how many rows are shown (handed over, for PesquisaEmBlocos)
    bool UsouIndices = false;         ///< the condition went through the search indexes
};

/// Receives a search's rows block by block, in the order of the result, with their computed columns
/// (and without the rows "Sem ST" leaves out).
using AoReceberProdutos = std::function<void(std::vector<LinhaProduto> linhas)>;

/// How a search hands its rows over: the first block as soon as it is read (a screenful), then larger
/// blocks, so that neither the first rows wait for the last nor every row costs a hand-over.
struct BlocosPesquisa {
    std::size_t Primeiro = 40;
    std::size_t Demais = 500;
    /// Steps of SQLite's virtual machine the rows found, sorted whole, may take before their first row
    /// (2 ms or so; two words of a description take 40 000); past them the search walks the products in
    /// code order.
    long PassosAtePrimeiraLinha = 50000;
};

inline constexpr const char* kMensagemNenhumProduto = "Nenhum produto encontrado.";
inline constexpr const char* kSufixoProdutosEncontrados = " produtos encontrados.";

/// @brief Runs the shared product query for the catalogue and its variants and computes the rows'
/// prices, taxes and stock indication under `Perfil`. Each call opens and closes its statement, so the
/// database is never held between calls. Errors of the query throw ErroBanco; a launch date that is
/// no date throws ErroDataInvalida.
class ConsultaProdutos {
public:
    ConsultaProdutos(Conexao& conexao, ConfiguracaoPrecos configuracao);

    PerfilConsultaProdutos& Perfil() { return m_perfil; }
    const ConfiguracaoPrecos& Configuracao() const { return m_configuracao; }

    /// The catalogue search of `filtro` (the caller empties `BuscaPropaganda` afterwards), every row at
    /// once: PesquisaEmBlocos gathered.
    ResultadoPesquisaProdutos Pesquisa(const FiltroProdutos& filtro,
                                       ModoCondicao modo = ModoCondicao::Automatico);
    /// The catalogue search of `filtro`, its rows handed to `aoReceber` as the query finds them: sorted
    /// whole when that is quick (a code), else walking the products in code order, so that the first
    /// block of a broad search comes before the condition has run over the whole catalogue. Returns
    /// the counts, `Linhas` empty. Once `progresso` is cancelled the
    /// query stops within a millisecond, throwing ErroBanco (see ConsultaInterrompida).
    ResultadoPesquisaProdutos PesquisaEmBlocos(const FiltroProdutos& filtro,
                                               const AoReceberProdutos& aoReceber, const Progresso& progresso,
                                               ModoCondicao modo = ModoCondicao::Automatico,
                                               BlocosPesquisa blocos = {});
    /// The similar products of `produto` (qrSimilar), with the state and customer of `filtro`.
    std::vector<LinhaProduto> Similares(const LinhaProduto& produto, const FiltroProdutos& filtro);

    /// The parameters a search passes for `filtro`: ESTADO = its state, CLIENTE and IDCLIENTE from
    /// its customer code (0 when that is no number).
    static ParametrosQrProdutos ParametrosDoFiltro(const FiltroProdutos& filtro);
    /// Runs a product query text (qrProdutos with any condition line, or qrSimilar) and reads its rows;
    /// no computed column is filled.
    static std::vector<LinhaProduto> LeLinhas(Conexao& conexao, std::string_view texto,
                                              const ParametrosQrProdutos& parametros);
    /// `qrProdutos` with `condicao` as its condition line, as the order screens read it: the shared
    /// queries' computed columns (CalculaPrecosConsulta).
    static std::vector<LinhaProduto> AbreQrProdutos(Conexao& conexao, std::string_view condicao,
                                                    const ParametrosQrProdutos& parametros,
                                                    const ConfiguracaoPrecos& configuracao);
    /// The state discount (`AdicionalEstado`) of `uf`; 0 for the empty entry or an unknown state.
    static double DescontoEstado(Conexao& conexao, std::string_view uf);
    /// The company's regime and state (TB_EMPRESA), for the ST at home.
    static DadosFiscaisEmpresa LeDadosFiscaisEmpresa(Conexao& conexao);

private:
    Conexao& m_conexao;
    ConfiguracaoPrecos m_configuracao;
    PerfilConsultaProdutos m_perfil;
};

/// @brief `qrProdutos` for one exact product code at a time, prepared once: an imported list reads
/// thousands of codes, and preparing the query costs more than running it.
class LeitorProdutoPorCodigo {
public:
    /// `parametros`: the customer's state and code, as for the order's typed product.
    LeitorProdutoPorCodigo(Conexao& conexao, ParametrosQrProdutos parametros,
                           ConfiguracaoPrecos configuracao);
    ~LeitorProdutoPorCodigo();
    LeitorProdutoPorCodigo(const LeitorProdutoPorCodigo&) = delete;
    LeitorProdutoPorCodigo& operator=(const LeitorProdutoPorCodigo&) = delete;

    /// The product whose code is `codigo` (the first of a repeated code) with the shared queries'
    /// computed columns, as the order screens read it; nothing when there is none.
    std::optional<LinhaProduto> Le(std::string_view codigo);

private:
    struct Dados;
    std::unique_ptr<Dados> m_dados;
    ParametrosQrProdutos m_parametros;
    ConfiguracaoPrecos m_configuracao;
};

} // namespace sisrep
