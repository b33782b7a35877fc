/*
 * Runs the product query against an SQLite connection and fills a LinhaProduto from each result
 * row. A static table, built once, maps column names to readers. LeitoresDasColunas resolves that
 * table once per prepared statement into a vector indexed by column number, and LeLinha applies it
 * to each row. PesquisaEmBlocos builds a CondicaoProdutos, tries its index-narrowed form and
 * otherwise its literal form, and hands the rows to the caller in priced blocks. It can switch to
 * a walk in code order when the first row is slow to come. LeitorProdutoPorCodigo keeps one
 * prepared statement for repeated lookups by code.
 */
#include "products/ConsultaProdutos.h"

#include "common/Textos.h"
#include "database/ErroBanco.h"
#include "database/InterrupcaoConsulta.h"
#include "products/CondicaoProdutos.h"
#include "products/IndicesBuscaProdutos.h"
#include "products/PrecoLiquido.h"
#include "products/TextoConsultaProdutos.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <functional>
#include <unordered_map>
#include <vector>

namespace sisrep {

namespace {

using Leitor = std::function<void(LinhaProduto&, const Comando&, int)>;

// Each factory binds a pointer-to-member, so one lambda shape serves every field of that type.
Leitor Texto(std::string LinhaProduto::*campo) {
    return [campo](LinhaProduto& l, const Comando& c, int i) { l.*campo = c.TextoColuna(i); };
}
Leitor Real(double LinhaProduto::*campo) {
    return [campo](LinhaProduto& l, const Comando& c, int i) { l.*campo = c.RealColuna(i); };
}
Leitor Inteiro(std::int64_t LinhaProduto::*campo) {
    return [campo](LinhaProduto& l, const Comando& c, int i) { l.*campo = c.InteiroColuna(i); };
}

// Column name (as the query names it) -> how it is stored in the row.
const std::unordered_map<std::string, Leitor>& Leitores() {
    // A function-local static is initialised once and on first use; C++11 makes that
    // initialisation thread-safe.
    static const std::unordered_map<std::string, Leitor> leitores = [] {
        std::unordered_map<std::string, Leitor> m;
        m["IDPRODUTO"] = Inteiro(&LinhaProduto::IDPRODUTO);
        m["IDTABELA"] = Inteiro(&LinhaProduto::IDTABELA);
        m["IDPROMOCAO"] = Inteiro(&LinhaProduto::IDPROMOCAO);
        for (auto [nome, campo] : std::initializer_list<std::pair<const char*, std::string LinhaProduto::*>>{
                 {"CODIGO", &LinhaProduto::CODIGO},
                 {"DESCRICAO", &LinhaProduto::DESCRICAO},
                 {"APLICACAO", &LinhaProduto::APLICACAO},
                 {"LIBERADO", &LinhaProduto::LIBERADO},
                 {"STATUS_PRODUTO", &LinhaProduto::STATUS_PRODUTO},
                 {"DESCONTOCLIENTE", &LinhaProduto::DESCONTOCLIENTE},
                 {"DESCONTOMANGA", &LinhaProduto::DESCONTOMANGA},
                 {"PAGINA", &LinhaProduto::PAGINA},
                 {"SIMILAR", &LinhaProduto::SIMILAR},
                 {"IMAGEM", &LinhaProduto::IMAGEM},
                 {"ORIGINAL", &LinhaProduto::ORIGINAL},
                 {"FORNECEDOR", &LinhaProduto::FORNECEDOR},
                 {"IDFORNECEDOR", &LinhaProduto::IDFORNECEDOR},
                 {"GRUPO", &LinhaProduto::GRUPO},
                 {"UNIDADE", &LinhaProduto::UNIDADE},
                 {"SAIRLISTA", &LinhaProduto::SAIRLISTA},
                 {"DESCONTOAV", &LinhaProduto::DESCONTOAV},
                 {"PREVISAOENTREGA", &LinhaProduto::PREVISAOENTREGA},
                 {"TEVEENTREGA", &LinhaProduto::TEVEENTREGA},
                 {"ADICIONAL_ESTADO", &LinhaProduto::ADICIONAL_ESTADO},
                 {"DATA_LANCAMENTO", &LinhaProduto::DATA_LANCAMENTO},
                 {"DATA_LANCAMENTO_BUSCA", &LinhaProduto::DATA_LANCAMENTO_BUSCA},
                 {"MONTADORA", &LinhaProduto::MONTADORA},
                 {"DESCRICAO_RESUMIDA", &LinhaProduto::DESCRICAO_RESUMIDA},
                 {"DESCRICAO_BUSCA", &LinhaProduto::DESCRICAO_BUSCA},
                 {"NEGOCIADO", &LinhaProduto::NEGOCIADO},
                 {"DESCRICAO_PRO", &LinhaProduto::DESCRICAO_PRO},
                 {"INFOESTOQUE", &LinhaProduto::INFOESTOQUE},
                 {"TEM_ESTOQUE_FILIAL", &LinhaProduto::TEM_ESTOQUE_FILIAL},
                 {"TEM_ESTOQUE_PADRAO", &LinhaProduto::TEM_ESTOQUE_PADRAO},
                 {"CODPRODCLIN", &LinhaProduto::CODPRODCLIN}})
            m[nome] = Texto(campo);
        for (auto [nome, campo] : std::initializer_list<std::pair<const char*, double LinhaProduto::*>>{
                 {"ESTOQUE", &LinhaProduto::ESTOQUE},
                 {"PRECO", &LinhaProduto::PRECO},
                 {"PROMOCAO", &LinhaProduto::PROMOCAO},
                 {"PRECO_ANTERIOR", &LinhaProduto::PRECO_ANTERIOR},
                 {"PROMOCAO_ANTERIOR", &LinhaProduto::PROMOCAO_ANTERIOR},
                 {"DESCONTOAVULSO", &LinhaProduto::DESCONTOAVULSO},
                 {"EMBALAGEM", &LinhaProduto::EMBALAGEM},
                 {"PESO", &LinhaProduto::PESO},
                 {"DESCONTO_GRUPO", &LinhaProduto::DESCONTO_GRUPO}})
            m[nome] = Real(campo);
        // Column names are zero-padded by {:02}: k=0 gives "DESCONTO01" and "DESCONTOMX01", which
        // are stored in slot 0 of each array.
        for (std::size_t k = 0; k < 7; ++k) {
            m[fmt::format("DESCONTO{:02}", k + 1)] = [k](LinhaProduto& l, const Comando& c, int i) {
                l.DESCONTO[k] = c.RealColuna(i);
            };
            m[fmt::format("DESCONTOMX{:02}", k + 1)] = [k](LinhaProduto& l, const Comando& c, int i) {
                l.DESCONTOMX[k] = c.RealColuna(i);
            };
        }
        // The product's tax columns are also the tax calculation's.
        m["ORIGEM"] = [](LinhaProduto& l, const Comando& c, int i) {
            l.ORIGEM = l.Fiscal.ORIGEM = c.TextoColuna(i);
        };
        m["CALCULA_ST"] = [](LinhaProduto& l, const Comando& c, int i) {
            l.CALCULA_ST = l.Fiscal.CALCULA_ST = c.TextoColuna(i);
        };
        m["IPI"] = [](LinhaProduto& l, const Comando& c, int i) { l.IPI = l.Fiscal.IPI = c.RealColuna(i); };
        m["BASEICMS"] = [](LinhaProduto& l, const Comando& c, int i) {
            l.BASEICMS = l.Fiscal.BASEICMS = c.RealColuna(i);
        };
        m["BASEICMSFIS"] = [](LinhaProduto& l, const Comando& c, int i) {
            l.BASEICMSFIS = l.Fiscal.BASEICMSFIS = c.RealColuna(i);
        };
        // Each customer class k adds its own set of columns, named by a prefix plus
        // NomeClasseCliente(k). "EST_" columns fill Fiscal.EST[k], and the rest fill
        // Fiscal.PROT[k].
        for (std::size_t k = 0; k < kQuantidadeClasses; ++k) {
            const std::string s(NomeClasseCliente(static_cast<TClasseCliente>(k)));
            m["ST_" + s] = [k](LinhaProduto& l, const Comando& c, int i) {
                l.Fiscal.PROT[k].ST = c.TextoColuna(i);
            };
            m["ST_GERAL_" + s] = [k](LinhaProduto& l, const Comando& c, int i) {
                l.Fiscal.PROT[k].ST_GERAL = c.TextoColuna(i);
            };
            m["ICMS_" + s] = [k](LinhaProduto& l, const Comando& c, int i) {
                l.Fiscal.PROT[k].ICMS = c.RealColuna(i);
            };
            m["ICMS_INTERNO_" + s] = [k](LinhaProduto& l, const Comando& c, int i) {
                l.Fiscal.PROT[k].ICMS_INTERNO = c.RealColuna(i);
            };
            m["IVA_" + s] = [k](LinhaProduto& l, const Comando& c, int i) {
                l.Fiscal.PROT[k].IVA = c.RealColuna(i);
            };
            m["REDUCAO_ICMS_" + s] = [k](LinhaProduto& l, const Comando& c, int i) {
                l.Fiscal.PROT[k].REDUCAO_ICMS = c.RealColuna(i);
            };
            m["REDUCAO_ST_" + s] = [k](LinhaProduto& l, const Comando& c, int i) {
                l.Fiscal.PROT[k].REDUCAO_ST = c.RealColuna(i);
            };
            m["EST_ST_" + s] = [k](LinhaProduto& l, const Comando& c, int i) {
                l.Fiscal.EST[k].EST_ST = c.TextoColuna(i);
            };
            m["EST_ST_GERAL_" + s] = [k](LinhaProduto& l, const Comando& c, int i) {
                l.Fiscal.EST[k].EST_ST_GERAL = c.TextoColuna(i);
            };
            m["EST_ICMS_" + s] = [k](LinhaProduto& l, const Comando& c, int i) {
                l.Fiscal.EST[k].EST_ICMS = c.RealColuna(i);
            };
            m["EST_ICMS_IMP_" + s] = [k](LinhaProduto& l, const Comando& c, int i) {
                l.Fiscal.EST[k].EST_ICMS_IMP = c.RealColuna(i);
            };
            m["EST_ICMS_INTERNO_" + s] = [k](LinhaProduto& l, const Comando& c, int i) {
                l.Fiscal.EST[k].EST_ICMS_INTERNO = c.RealColuna(i);
            };
            m["EST_IVA_" + s] = [k](LinhaProduto& l, const Comando& c, int i) {
                l.Fiscal.EST[k].EST_IVA = c.RealColuna(i);
            };
            m["EST_IVA_IMP_" + s] = [k](LinhaProduto& l, const Comando& c, int i) {
                l.Fiscal.EST[k].EST_IVA_IMP = c.RealColuna(i);
            };
            m["EST_REDUCAO_ST_" + s] = [k](LinhaProduto& l, const Comando& c, int i) {
                l.Fiscal.EST[k].EST_REDUCAO_ST = c.RealColuna(i);
            };
        }
        return m;
    }();
    return leitores;
}

// A column alias may carry a type hint ("PROMOCAO::FLOAT"): the name is the part before it.
std::string NomeCampo(std::string nome) {
    // For example, "promocao::FLOAT" becomes "PROMOCAO", which is how the table is keyed.
    const auto dica = nome.find("::");
    if (dica != std::string::npos)
        nome.resize(dica);
    return Maiusculas(nome);
}

// A parameter is bound only if the statement names it; sqlite3_bind_parameter_index returns 0
// otherwise. This lets one parameter set serve every query text. ID_FILIAL is bound as NULL when
// it has no value.
void Vincula(Comando& comando, const ParametrosQrProdutos& p) {
    const auto existe = [&](const char* nome) {
        return sqlite3_bind_parameter_index(comando.Handle(), nome) > 0;
    };
    if (existe(":ESTADO"))
        comando.Texto(":ESTADO", p.ESTADO);
    if (existe(":CLIENTE"))
        comando.Texto(":CLIENTE", p.CLIENTE);
    if (existe(":IDCLIENTE"))
        comando.Real(":IDCLIENTE", p.IDCLIENTE);
    if (existe(":ID_FILIAL")) {
        if (p.ID_FILIAL)
            comando.Inteiro(":ID_FILIAL", *p.ID_FILIAL);
        else
            comando.Nulo(":ID_FILIAL");
    }
    if (existe(":SIMILAR"))
        comando.Texto(":SIMILAR", p.SIMILAR);
    if (existe(":CODIGO"))
        comando.Texto(":CODIGO", p.CODIGO);
}

// The reader of each result column, by its name (none for a column the row does not keep).
std::vector<const Leitor*> LeitoresDasColunas(const Comando& comando) {
    // The vector has one entry per result column. A null entry marks a column that LeLinha skips.
    std::vector<const Leitor*> leitores;
    for (int i = 0; i < comando.Colunas(); ++i) {
        const auto achado = Leitores().find(NomeCampo(comando.NomeColuna(i)));
        leitores.push_back(achado == Leitores().end() ? nullptr : &achado->second);
    }
    return leitores;
}

// A NULL column calls no reader, so the field keeps the value the LinhaProduto already has.
void LeLinha(const Comando& comando, const std::vector<const Leitor*>& leitores, LinhaProduto& linha) {
    for (int i = 0; i < static_cast<int>(leitores.size()); ++i)
        if (leitores[i] && !comando.Nula(i))
            (*leitores[i])(linha, comando, i);
}

std::vector<LinhaProduto> LeLinhasPreparadas(Comando& comando, const std::vector<const Leitor*>& leitores) {
    std::vector<LinhaProduto> linhas;
    // Each row is first default-constructed in place and then filled, so columns that are absent
    // or NULL keep their defaults.
    while (comando.Proxima())
        LeLinha(comando, leitores, linhas.emplace_back());
    return linhas;
}

// Reads the rows of `texto` into blocks for `aoBloco`: `blocos.Primeiro` rows, then `blocos.Demais`.
// `aoPrimeiraLinha`, when given, runs as soon as the query has its first row.
void LeEmBlocos(Conexao& conexao, std::string_view texto, const ParametrosQrProdutos& parametros,
                BlocosPesquisa blocos, const std::function<void(std::vector<LinhaProduto>&)>& aoBloco,
                const std::function<void()>& aoPrimeiraLinha = {}) {
    Comando comando = conexao.Prepara(texto);
    Vincula(comando, parametros);
    const std::vector<const Leitor*> leitores = LeitoresDasColunas(comando);
    // The floor of 1 matters: with a block size of 0, size()==tamanho would never hold after a
    // push, and every row would wait for the final block.
    std::size_t tamanho = std::max<std::size_t>(1, blocos.Primeiro);
    std::vector<LinhaProduto> linhas;
    linhas.reserve(tamanho);
    bool primeira = true;
    while (comando.Proxima()) {
        // This runs before the first row is read and only once, so the caller can lift its step
        // limit as soon as the query starts returning rows.
        if (primeira && aoPrimeiraLinha)
            aoPrimeiraLinha();
        primeira = false;
        LeLinha(comando, leitores, linhas.emplace_back());
        if (linhas.size() == tamanho) {
            // aoBloco may move the rows out. clear() then leaves an empty vector either way, and
            // reserve prepares room for the next block size.
            aoBloco(linhas);
            tamanho = std::max<std::size_t>(1, blocos.Demais);
            linhas.clear();
            linhas.reserve(tamanho);
        }
    }
    // Sends the last, partial block. No rows means no call.
    if (!linhas.empty())
        aoBloco(linhas);
}

} // namespace

// Holds the prepared statement and its column readers behind a pointer, so the header does not
// need their types.
struct LeitorProdutoPorCodigo::Dados {
    Comando comando;
    std::vector<const Leitor*> leitores;
};

LeitorProdutoPorCodigo::LeitorProdutoPorCodigo(Conexao& conexao, ParametrosQrProdutos parametros,
                                               ConfiguracaoPrecos configuracao)
    : m_parametros(std::move(parametros)), m_configuracao(std::move(configuracao)) {
    // The statement is prepared once with a :CODIGO placeholder, and its readers are resolved
    // once; each Le only rebinds and reruns it.
    Comando comando = conexao.Prepara(TextoQrProdutos(" (TB_PRODUTO.CODIGO = :CODIGO)"));
    auto leitores = LeitoresDasColunas(comando);
    m_dados = std::make_unique<Dados>(Dados{std::move(comando), std::move(leitores)});
}

LeitorProdutoPorCodigo::~LeitorProdutoPorCodigo() = default;

std::optional<LinhaProduto> LeitorProdutoPorCodigo::Le(std::string_view codigo) {
    // The statement is reset before the new code is bound, and again after its rows are read, so
    // it is left at its start between lookups.
    m_dados->comando.Reinicia();
    m_parametros.CODIGO = std::string(codigo);
    Vincula(m_dados->comando, m_parametros);
    std::vector<LinhaProduto> linhas = LeLinhasPreparadas(m_dados->comando, m_dados->leitores);
    m_dados->comando.Reinicia();
    // A code with no row gives nullopt. If several rows match, only the first is priced and
    // returned.
    if (linhas.empty())
        return std::nullopt;
    CalculaPrecosConsulta(linhas.front(), m_configuracao);
    return std::move(linhas.front());
}

ConsultaProdutos::ConsultaProdutos(Conexao& conexao, ConfiguracaoPrecos configuracao)
    : m_conexao(conexao), m_configuracao(std::move(configuracao)) {}

// The trimmed CodCliente must parse entirely as an integer, or it becomes 0. "42" gives CLIENTE
// "000042" and IDCLIENTE 42.0; "42a" and "" both give "000000" and 0.
ParametrosQrProdutos ConsultaProdutos::ParametrosDoFiltro(const FiltroProdutos& filtro) {
    ParametrosQrProdutos p;
    p.ESTADO = filtro.UF;
    const std::string codigo = Apara(filtro.CodCliente);
    long long numero = 0;
    const auto [fim, erro] = std::from_chars(codigo.data(), codigo.data() + codigo.size(), numero);
    if (erro != std::errc() || fim != codigo.data() + codigo.size())
        numero = 0;
    p.CLIENTE = fmt::format("{:06}", numero);
    p.IDCLIENTE = static_cast<double>(numero);
    return p;
}

// The readers are resolved from the columns of this particular statement, so any query text made
// of known column names can be read.
std::vector<LinhaProduto> ConsultaProdutos::LeLinhas(Conexao& conexao, std::string_view texto,
                                                     const ParametrosQrProdutos& parametros) {
    Comando comando = conexao.Prepara(texto);
    Vincula(comando, parametros);
    return LeLinhasPreparadas(comando, LeitoresDasColunas(comando));
}

// Prices every row with CalculaPrecosConsulta, not with the catalogue's profile-based calculation.
std::vector<LinhaProduto> ConsultaProdutos::AbreQrProdutos(Conexao& conexao, std::string_view condicao,
                                                           const ParametrosQrProdutos& parametros,
                                                           const ConfiguracaoPrecos& configuracao) {
    auto linhas = LeLinhas(conexao, TextoQrProdutos(condicao), parametros);
    for (LinhaProduto& linha : linhas)
        CalculaPrecosConsulta(linha, configuracao);
    return linhas;
}

// Gathers every block into one vector, using a default Progresso and the default block sizes.
ResultadoPesquisaProdutos ConsultaProdutos::Pesquisa(const FiltroProdutos& filtro, ModoCondicao modo) {
    std::vector<LinhaProduto> linhas;
    ResultadoPesquisaProdutos resultado = PesquisaEmBlocos(
        filtro,
        [&linhas](std::vector<LinhaProduto> bloco) {
            // The block is received by value, so its rows are moved into the result instead of
            // copied.
            linhas.insert(linhas.end(), std::make_move_iterator(bloco.begin()),
                          std::make_move_iterator(bloco.end()));
        },
        Progresso(), modo);
    resultado.Linhas = std::move(linhas);
    return resultado;
}

ResultadoPesquisaProdutos ConsultaProdutos::PesquisaEmBlocos(const FiltroProdutos& filtro,
                                                             const AoReceberProdutos& aoReceber,
                                                             const Progresso& progresso, ModoCondicao modo,
                                                             BlocosPesquisa blocos) {
    // The condition is built before any query, so an invalid date throws before the database is
    // touched.
    const CondicaoProdutos condicao(filtro);
    ResultadoPesquisaProdutos resultado;
    InterrupcaoConsulta interrupcao(m_conexao, progresso);
    // The indexed form is tried only in automatic mode, only when the index changes the text, and
    // only when the indexes are active.
    resultado.UsouIndices = modo == ModoCondicao::Automatico && condicao.ComIndices() != condicao.Literal() &&
                            IndicesBuscaProdutosAtivos(m_conexao);
    const ParametrosQrProdutos parametros = ParametrosDoFiltro(filtro);
    const bool peloCodigo = IndiceExiste(m_conexao, kIndiceCodigoProdutos);
    // LinhasConsulta counts the rows read, and LinhasMostradas counts the rows left after the
    // SemST filter. That filter reads ValorST after CalculaPrecosCatalogo has run on the row. A
    // block emptied by the filter is not passed on.
    const auto aoBloco = [&](std::vector<LinhaProduto>& linhas) {
        resultado.LinhasConsulta += linhas.size();
        for (LinhaProduto& linha : linhas)
            CalculaPrecosCatalogo(linha, m_perfil, m_configuracao);
        if (filtro.SemST)
            std::erase_if(linhas, [](const LinhaProduto& linha) { return linha.ValorST != 0; });
        resultado.LinhasMostradas += linhas.size();
        if (!linhas.empty())
            aoReceber(std::move(linhas));
    };
    // First the rows the condition finds, sorted whole: a search by a code is over within a fraction
    // of a millisecond. A broad one would give its first row only once the condition had run over all
    // its candidates: past a budget of steps it walks the products in code order instead (the same rows
    // in the same order), whose first rows come at once. Without the code index (a damaged file) the
    // sorted query runs to its end.
    const auto le = [&](const std::string& condicaoTexto, std::string_view ordem) {
        const std::string ordenada = TextoQrProdutos(condicaoTexto, ordem);
        if (!peloCodigo) {
            LeEmBlocos(m_conexao, ordenada, parametros, blocos, aoBloco);
            return;
        }
        interrupcao.DefineLimite(blocos.PassosAtePrimeiraLinha);
        try {
            LeEmBlocos(m_conexao, ordenada, parametros, blocos, aoBloco, [&] { interrupcao.RemoveLimite(); });
            interrupcao.RemoveLimite();
            return;
        } catch (const ErroBanco& erro) {
            interrupcao.RemoveLimite();
            // The query is retried only if it was stopped by this step limit and the user did not
            // cancel; any other error propagates.
            if (!ConsultaInterrompida(erro) || !interrupcao.LimiteExcedido() || progresso.Cancelado())
                throw;
        }
        // The walk in code order runs with no step limit.
        LeEmBlocos(m_conexao, TextoQrProdutosPeloCodigo(condicaoTexto), parametros, blocos, aoBloco);
    };
    // Through the indexes the sorted query's order is written "+TB_PRODUTO.CODIGO" (same order):
    // otherwise the planner walks the whole code index to skip the sort instead of fetching the few
    // candidates.
    if (resultado.UsouIndices) {
        try {
            le(condicao.ComIndices(), "ORDER BY +TB_PRODUTO.CODIGO");
        } catch (const ErroBanco& erro) {
            // The indexes were dropped between the check and the query (a synchronisation rebuilding
            // them): the literal condition gives the same rows. A stop or a failure after rows were
            // handed over is the caller's.
            if (ConsultaInterrompida(erro) || progresso.Cancelado() || resultado.LinhasConsulta > 0)
                throw;
            // Clearing this makes the literal condition run just below.
            resultado.UsouIndices = false;
        }
    }
    if (!resultado.UsouIndices)
        le(condicao.Literal(), kOrdemProdutos);
    return resultado;
}

std::vector<LinhaProduto> ConsultaProdutos::Similares(const LinhaProduto& produto,
                                                      const FiltroProdutos& filtro) {
    // The query keeps only non-empty groups: a product without one has no similar, and no scan.
    if (produto.SIMILAR.empty())
        return {};
    // Uses the filter's parameters plus the product's own SIMILAR group and CODIGO, which the
    // similar query uses as its parameters.
    ParametrosQrProdutos parametros = ParametrosDoFiltro(filtro);
    parametros.SIMILAR = produto.SIMILAR;
    parametros.CODIGO = produto.CODIGO;
    auto linhas = LeLinhas(m_conexao, TextoQrSimilar(), parametros);
    for (LinhaProduto& linha : linhas)
        CalculaPrecosCatalogo(linha, m_perfil, m_configuracao);
    return linhas;
}

// An empty UF, or a UF with no TB_ESTADO row, gives a discount of 0.
double ConsultaProdutos::DescontoEstado(Conexao& conexao, std::string_view uf) {
    if (uf.empty())
        return 0;
    Comando comando =
        conexao.Prepara("SELECT\n   DESCONTO \n FROM\n   TB_ESTADO \n WHERE \n   SIGLA = :SIGLA");
    comando.Texto(":SIGLA", uf);
    return comando.Proxima() ? comando.RealColuna(0) : 0;
}

DadosFiscaisEmpresa ConsultaProdutos::LeDadosFiscaisEmpresa(Conexao& conexao) {
    DadosFiscaisEmpresa empresa;
    // Only the first TB_EMPRESA row is read. With no row, the returned data is
    // default-constructed.
    Comando comando = conexao.Prepara("SELECT REGIME, ESTADO FROM TB_EMPRESA LIMIT 1");
    if (comando.Proxima()) {
        empresa.REGIME = comando.TextoColuna(0);
        empresa.ESTADO = comando.TextoColuna(1);
    }
    return empresa;
}

} // namespace sisrep
