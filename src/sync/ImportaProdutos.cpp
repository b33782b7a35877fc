/*
 * Writes the received product table into TB_PRODUTO under four load kinds, through
 * GravacaoProdutos calls made in the order Prepara, Inicio, Bloco for each block, then Fim. The
 * full load suspends the table's indexes and clears it. A second thread then converts each block
 * into lots that this thread inserts, with both sides coupled by two bounded queues, and the
 * search indexes are reloaded only for rows whose searched texts changed. The incremental load
 * deletes the older rows of each received code and writes through GravadorTabela. The literal
 * kinds keep the whole table and write it at Fim. Every kind except the full one ends in
 * FinalizaCargaProdutos.
 */
#include "sync/ImportaProdutos.h"

#include "common/Progresso.h"
#include "common/Textos.h"
#include "common/Utf8.h"
#include "database/Conexao.h"
#include "database/ErroBanco.h"
#include "products/IndicesBuscaProdutos.h"
#include "server/LeitorTabela.h"
#include "server/Tabela.h"
#include "sync/ConversoesSincronizacao.h"
#include "sync/PassosSincronizacao.h"

#include <fmt/format.h>

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <unordered_set>

namespace sisrep {

namespace {

// The cut comes first, then CR removal, then the marker becomes a blank. The result can therefore
// be shorter than `primeiros`, or differ in length after a replaced marker.
MapeamentoCampo TextoLimpo(std::string local, const char* servidor, std::size_t primeiros) {
    // First n characters, every CR removed, every "<<csq>>" a blank.
    const Coluna coluna(servidor);
    return mapa::Calculado(
        std::move(local), [coluna, primeiros](const Tabela& t, std::size_t l) -> ValorCampo {
            return TrocaCsq(TrocaTexto(CortaCaracteres(coluna.Texto(t, l), primeiros), "\r", ""), " ");
        });
}

} // namespace

bool ProdutoExcluido(const Tabela& produtos, std::size_t linha) {
    // The test is exact and case-sensitive after trimming. "excluir" or "EXCLUIR X" is an ordinary
    // product.
    return Apara(Coluna("PR_DESCRI").Texto(produtos, linha)) == "EXCLUIR";
}

namespace {

// The writer's filter: rows that are not "EXCLUIR".
std::function<bool(const Tabela&, std::size_t)> NaoExcluidos() {
    // The Coluna is captured by value, so the filter stays usable after this call returns.
    const Coluna descricao("PR_DESCRI");
    return [descricao](const Tabela& t, std::size_t l) { return Apara(descricao.Texto(t, l)) != "EXCLUIR"; };
}

} // namespace

std::vector<MapeamentoCampo> MapeamentoProdutos() {
    const Coluna aplicacao("PR_APLICACAO"), pagina("PR_PAGCAT"), data("PR_DATA"), busca("PR_DESCRICAOBUSCA");
    // The order of this list is the column order of the full load's INSERT and of each Lote row.
    // Reordering it moves every bind position in Grava.
    std::vector<MapeamentoCampo> m{
        mapa::Texto("CODIGO", "PR_CODPRO"),
        TextoLimpo("DESCRICAO", "PR_DESCRI2", 100),
        mapa::Calculado("APLICACAO",
                        [aplicacao](const Tabela& t, std::size_t l) -> ValorCampo {
                            // Markers become blanks before the 100-character cut. "#" becomes "/"
                            // and CR is dropped only after the cut.
                            const std::string texto =
                                CortaCaracteres(TrocaCsq(aplicacao.Texto(t, l), " "), 100);
                            return TrocaTexto(TrocaTexto(texto, "#", "/"), "\r", "");
                        }),
        mapa::Real("ESTOQUE", "PR_QTDPRO1"),
        mapa::Texto("ORIGINAL", "PR_ORIGINAL", 20),
        mapa::Real("PRECO", "PR_PRECO"),
        mapa::Real("PROMOCAO", "PR_PRECO3"),
        mapa::Texto("LIBERADO", "PR_LIBERADO"),
        mapa::Texto("STATUS_PRODUTO", "PR_STATUS"),
        mapa::Calculado("PAGINA",
                        [pagina](const Tabela& t, std::size_t l) -> ValorCampo {
                            return PaginaCatalogo(Apara(pagina.Texto(t, l)));
                        }),
        mapa::Texto("SIMILAR", "PR_SIMILAR"),
        mapa::Texto("IMAGEM", "PR_NOME_IMAGEM"),
    };
    // "DESCONTO0{}" yields DESCONTO01 to DESCONTO05, fed by LI_DESCONTO1 to LI_DESCONTO5.
    for (int i = 1; i <= 5; ++i)
        m.push_back(mapa::Real(fmt::format("DESCONTO0{}", i), fmt::format("LI_DESCONTO{}", i)));
    for (int i = 1; i <= 5; ++i)
        m.push_back(mapa::Real(fmt::format("DESCONTOMX0{}", i), fmt::format("LI_DESCONTOMX{}", i)));
    const std::vector<MapeamentoCampo> resto{
        mapa::Real("EMBALAGEM", "PR_EMBALAGEM"),
        mapa::Texto("FORNECEDOR", "FR_FANTASIA", 50),
        mapa::Texto("IDFORNECEDOR", "FR_FORCOD"),
        mapa::Texto("GRUPO", "GRU_DESGRU", 50, true),
        mapa::Texto("UNIDADE", "PR_UNIPRO", 10),
        mapa::Fixo("INFOESTOQUE", std::string()),
        mapa::Texto("SAIRLISTA", "PR_SAIRLISTA"),
        mapa::Texto("DESCONTOAV", "LI_DESCAV"),
        mapa::Texto("ADICIONAL_ESTADO", "LI_ADICIONALESTADO", 0, true),
        mapa::Calculado("TEVEENTREGA",
                        [data](const Tabela& t, std::size_t l) -> ValorCampo {
                            // Any non-blank PR_DATA gives "S", whatever date it holds.
                            return std::string(Apara(data.Texto(t, l)).empty() ? "N" : "S");
                        }),
        mapa::Real("PESO", "PR_PESO"),
        mapa::DataBr("DATA_LANCAMENTO", "CADASTRO"),
        mapa::DataOrdem("DATA_LANCAMENTO_BUSCA", "CADASTRO"),
        mapa::Texto("MONTADORA", "PR_MONTADORA", 100),
        mapa::Texto("DESCONTOCLIENTE", "LI_DESCONTOCLIENTE", 1),
        TextoLimpo("DESCRICAO_RESUMIDA", "PR_DESCRI", 80),
        mapa::Calculado("DESCRICAO_BUSCA",
                        [busca](const Tabela& t, std::size_t l) -> ValorCampo {
                            return DescricaoBusca(busca.Texto(t, l));
                        }),
        mapa::Texto("ORIGEM", "PR_ORIGEM", 1),
        mapa::Texto("CLASFISCAL", "PR_CLASFISCAL", 50),
        mapa::Texto("EXTIPI", "PR_EXTIPI", 5),
        mapa::Texto("CALCULA_ST", "PR_SUBTRIB", 1),
        mapa::Real("IPI", "PR_IPI"),
        mapa::Texto("TIPO", "PR_TIPO", 15),
        mapa::Real("BASEICMS", "PR_REDUCAO_ICMS2"),
        mapa::Real("BASEICMSFIS", "PR_REDUCAO_ICMS"),
        mapa::Texto("NEGOCIADO", "PR_NEGOCIADO", 1),
        mapa::Texto("DESCONTOMANGA", "LI_DESCONTOMANGA", 1),
        mapa::Inteiro("ID_INTERNO", "PR_ID"),
        mapa::Texto("IMPRIME_FOTO", "IMPRIME_FOTO", 1),
        mapa::Texto("ORDEM_CATALOGO", "ORDEM_CATALOGO", 15),
        mapa::Real("PRECO_ANTERIOR", "PR_PRECO2"),
        mapa::Real("PROMOCAO_ANTERIOR", "PR_PRECO4"),
        mapa::Inteiro("IDTABELA", "IDTABELA"),
        mapa::Inteiro("IDPROMOCAO", "IDPROMOCAO"),
        mapa::Real("DESCONTOAVULSO", "DESCONTOAVULSO"),
    };
    m.insert(m.end(), resto.begin(), resto.end());
    return m;
}

// Example: code "A" at ids 3, 7 and 9 gives MAIOR 9, so rows 3 and 7 are deleted. The pairs are
// collected in full before any delete, so the query never reads the table while it changes. Stock
// only ever sets 'S' here; the 'N' comes from the reset done in Prepara.
void FinalizaCargaProdutos(Conexao& conexao, bool literal) {
    // Of a code that occurs more than once only the row with the highest id stays.
    std::vector<std::pair<std::string, std::int64_t>> repetidos;
    {
        auto consulta = conexao.Prepara("SELECT P.CODIGO, P.IDPRODUTO FROM TB_PRODUTO P JOIN (SELECT CODIGO, "
                                        "MAX(IDPRODUTO) AS MAIOR FROM "
                                        "TB_PRODUTO GROUP BY CODIGO HAVING COUNT(*) > 1) D ON D.CODIGO = "
                                        "P.CODIGO WHERE P.IDPRODUTO < D.MAIOR");
        while (consulta.Proxima())
            repetidos.emplace_back(consulta.TextoColuna(0), consulta.InteiroColuna(1));
    }
    if (!repetidos.empty()) {
        auto apaga =
            conexao.Prepara("DELETE FROM TB_PRODUTO WHERE CODIGO = :CODIGO AND IDPRODUTO = :IDPRODUTO");
        for (const auto& [codigo, id] : repetidos) {
            apaga.Texto(1, codigo).Inteiro(2, id);
            apaga.Executa();
        }
    }
    // NULL applications become '' so the column never holds NULL after a load.
    conexao.Executa("update tb_produto set aplicacao = '' where aplicacao is null");
    if (literal)
        conexao.Executa("UPDATE TB_PRODUTO SET TEM_ESTOQUE_PADRAO = 'S' WHERE ESTOQUE > 0;");
    else // the same rows end the same; those already 'S' are not written again
        conexao.Executa("UPDATE TB_PRODUTO SET TEM_ESTOQUE_PADRAO = 'S' WHERE ESTOQUE > 0 AND "
                        "TEM_ESTOQUE_PADRAO IS NOT 'S'");
}

namespace {

// Clears both stock flags on every row. The literal loads run it in Prepara, before the final
// UPDATE sets the 'S' rows.
constexpr const char* kZeraEstoque =
    "UPDATE TB_PRODUTO SET TEM_ESTOQUE_FILIAL = 'N', TEM_ESTOQUE_PADRAO = 'N';";

} // namespace

namespace {

// Rows converted for the insert, in the order they came, ready to bind: texts in one buffer, so that
// the writing thread neither allocates nor frees per value.
struct Lote {
    enum class Tipo : std::uint8_t { Nulo, Inteiro, Real, Texto };
    // A union tagged by `tipo`. `tamanho` counts only for Texto.
    struct Valor {
        Tipo tipo = Tipo::Nulo;
        std::uint32_t tamanho = 0;
        union {
            std::int64_t inteiro;
            double real;
            // An offset, not a pointer, so it stays right when `textos` grows and reallocates.
            std::size_t inicio; // of the text in `textos`
        };
    };

    // Index, within the whole load, of this lot's first row; Grava adds the row offset for the
    // gauge.
    std::size_t primeira = 0;
    std::size_t linhas = 0;
    std::vector<std::int64_t> ids;    // 0: an "EXCLUIR" row, not written
    std::vector<std::int64_t> apagar; // the earlier row of the same code, deleted first (0: none)
    std::vector<char> emEstoque;      // TEM_ESTOQUE_PADRAO 'S'
    // Row r, column i is at r * (number of mappings) + i.
    std::vector<Valor> valores;       // row-major, one per mapped column
    std::string textos;
};

// A bounded queue between the thread that converts and the one that writes.
template <typename T> class Fila {
public:
    // At most two items wait, which bounds the memory held by received blocks and converted lots.
    static constexpr std::size_t kEmEspera = 2;

    enum class Posta { Sim, Cheia, Fechada };

    /// Without waiting; `item` stays with the caller unless it went in.
    Posta TentaPor(T& item) {
        std::lock_guard trava(m_mutex);
        if (m_fechada)
            return Posta::Fechada;
        if (m_itens.size() >= kEmEspera)
            return Posta::Cheia;
        m_itens.push_back(std::move(item));
        m_ha.notify_all();
        return Posta::Sim;
    }
    /// False once the queue is closed (the other side gave up).
    bool Poe(T item) {
        std::unique_lock trava(m_mutex);
        // Blocks until there is room or the queue closes. Once closed it returns false and the
        // item is dropped.
        m_espaco.wait(trava, [&] { return m_itens.size() < kEmEspera || m_fechada; });
        if (m_fechada)
            return false;
        m_itens.push_back(std::move(item));
        m_ha.notify_all();
        return true;
    }
    /// Waits for an item; nothing once the queue is closed and empty.
    std::optional<T> Tira(bool espera = true) {
        std::unique_lock trava(m_mutex);
        if (espera)
            m_ha.wait(trava, [&] { return !m_itens.empty() || m_fechada; });
        // Items queued before Fecha are still handed out. Nothing comes back only when the queue
        // is empty; without waiting, that includes an open, empty queue.
        if (m_itens.empty())
            return std::nullopt;
        T item = std::move(m_itens.front());
        m_itens.pop_front();
        m_espaco.notify_all();
        return item;
    }
    // Wakes every waiter on both conditions, so a thread blocked in Poe or Tira returns.
    void Fecha() {
        std::lock_guard trava(m_mutex);
        m_fechada = true;
        m_ha.notify_all();
        m_espaco.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_ha, m_espaco;
    std::deque<T> m_itens;
    bool m_fechada = false;
};

} // namespace

struct GravacaoProdutos::Estado {
    Estado(Conexao& c, CargaProdutos k, Progresso* p) : conexao(c), carga(k), progresso(p) {}
    // Joins the converter on every exit, including an exception mid-load. Destroying a joinable
    // std::thread would call std::terminate.
    ~Estado() { Para(); }

    Conexao& conexao;
    CargaProdutos carga;
    Progresso* progresso;
    // Total rows announced by Inicio, the gauge's denominator.
    std::size_t linhas = 0;

    // The literal loads keep the whole table and run their statements at the end.
    std::optional<Tabela> recebida;

    // The incremental load: the old row of each received code goes, then the new rows come.
    std::optional<Comando> apagaCodigo;
    // Highest IDPRODUTO before an incremental load. Rows above it were inserted by this load and
    // escape the per-code delete.
    std::int64_t maiorAntes = 0;
    std::optional<GravadorTabela> gravador;
    Coluna codigoRecebido{"PR_CODPRO"};

    // The full load in one pass: a second thread converts the blocks while this one writes them.
    std::vector<MapeamentoCampo> mapeamento;
    // Stored width of each mapped column, read from the database; 0 means no cut.
    std::vector<std::size_t> largura;
    std::vector<std::size_t> origem; // the received column of a mapping without conversion
    std::vector<std::size_t> colunasBusca;
    std::size_t colunaCodigo = 0, colunaAplicacao = 0, colunaEstoque = 0;
    std::optional<RecargaIndicesBusca> busca;
    // Fingerprints of the old searched texts by id. They compare because the full load numbers its
    // rows again from 1.
    std::unordered_map<std::int64_t, ImpressaoBusca> impressoes; // of the old rows, by id
    std::optional<IndicesSuspensos> indices;
    std::optional<Comando> insere;
    std::optional<Comando> apagaRepetido;
    // Code to the id of its latest row in this load.
    std::unordered_map<std::string, std::int64_t> idDoCodigo;
    std::unordered_set<std::int64_t> alterados; // rows whose searched texts are new under their id
    // Advanced only on the converter thread, once per row that is not "EXCLUIR".
    std::int64_t id = 0;
    std::optional<std::size_t> colunaDescricao;
    Fila<std::pair<Tabela, std::size_t>> blocos;
    Fila<Lote> lotes;
    static constexpr std::size_t kLinhasPorLote = 512;
    std::thread conversor;
    // Set on the converter thread before it closes the queues. It is read only after Para has
    // joined that thread.
    std::exception_ptr erroConversor;

    void Gauge(std::size_t linha) const {
        // linha + 1, so the last row shows linhas of linhas.
        if (progresso)
            progresso->Gauge(static_cast<long long>(linha + 1), static_cast<long long>(linhas));
    }

    void NotaImpressoes();
    void IniciaCompleta(const Tabela& colunas);
    Lote Converte(const Tabela& bloco, std::size_t primeira, std::size_t inicio, std::size_t fim);
    bool Excluido(const Tabela& bloco, std::size_t linha);
    void Grava(const Lote& lote);
    // Both queues close before the join, so the converter returns whether it waits in blocos.Tira
    // or in lotes.Poe.
    void Para() {
        blocos.Fecha();
        lotes.Fecha();
        if (conversor.joinable())
            conversor.join();
    }
};

bool GravacaoProdutos::Estado::Excluido(const Tabela& bloco, std::size_t linha) {
    // The column index is found on the first block and reused for every later one. All blocks must
    // have the same columns.
    if (!colunaDescricao)
        colunaDescricao = ColunaRecebida(bloco, "PR_DESCRI");
    // Same test as ProdutoExcluido, but on a view, without copying the text.
    std::string_view texto = bloco.TextoVista(linha, *colunaDescricao);
    const auto inicio = texto.find_first_not_of(" \t\r\n");
    if (inicio == std::string_view::npos)
        return false;
    texto = texto.substr(inicio, texto.find_last_not_of(" \t\r\n") - inicio + 1);
    return texto == "EXCLUIR";
}

void GravacaoProdutos::Estado::NotaImpressoes() {
    // ColunasTextoBusca gives the same order used for `colunasBusca`, so old and new fingerprints
    // hash the columns alike.
    const auto colunas = ColunasTextoBusca("TB_PRODUTO");
    std::string lista;
    for (const auto& coluna : colunas)
        lista += ", " + coluna;
    impressoes.reserve(static_cast<std::size_t>(conexao.ConsultaInteiro("SELECT COUNT(*) FROM TB_PRODUTO")));
    auto consulta = conexao.Prepara("SELECT IDPRODUTO" + lista + " FROM TB_PRODUTO");
    std::vector<std::optional<std::string_view>> textos(colunas.size());
    while (consulta.Proxima()) {
        for (std::size_t i = 0; i < colunas.size(); ++i) {
            // Result column 0 is IDPRODUTO, so searched column i is at i + 1.
            const int c = static_cast<int>(i) + 1;
            // A NULL column stays nullopt and is not taken as ''.
            textos[i].reset();
            if (!consulta.Nula(c))
                textos[i] =
                    std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(consulta.Handle(), c)),
                                     static_cast<std::size_t>(sqlite3_column_bytes(consulta.Handle(), c)));
        }
        // The views point into SQLite's row buffer, valid only until the next step. The
        // fingerprint is taken before Proxima moves on.
        impressoes.emplace(consulta.InteiroColuna(0), ImpressaoTextos(textos));
    }
}

void GravacaoProdutos::Estado::IniciaCompleta(const Tabela& colunas) {
    // Without its two indexes and its search triggers the old catalogue is cleared instead of deleted
    // row by row and the new one written without a B-tree update per row; each index is then built once
    // from sorted keys.
    indices.emplace(conexao, "TB_PRODUTO", linhas);
    conexao.Executa("DELETE FROM TB_PRODUTO");
    // The new rows get explicit ids from 1, as the literal load numbers them after its own reset.
    conexao.Executa("update sqlite_sequence set SEQ=0 where NAME='TB_PRODUTO';");
    mapeamento = MapeamentoProdutos();
    const auto larguras = LarguraColunas(conexao, "TB_PRODUTO");
    largura.assign(mapeamento.size(), 0);
    origem.assign(mapeamento.size(), 0);
    std::string nomes = "IDPRODUTO", marcas = "?";
    for (std::size_t i = 0; i < mapeamento.size(); ++i) {
        const auto& campo = mapeamento[i];
        for (const auto& [nome, tamanho] : larguras)
            if (Maiusculas(nome) == campo.local)
                largura[i] = tamanho;
        // The received column is looked up for mappings without a conversion, and for simple
        // mappings only when rows will come.
        if (!campo.converte || (campo.simples != MapeamentoCampo::Simples::Nenhuma && linhas > 0))
            origem[i] = ColunaRecebida(colunas, campo.servidor);
        if (campo.local == "CODIGO")
            colunaCodigo = i;
        if (campo.local == "APLICACAO")
            colunaAplicacao = i;
        if (campo.local == "ESTOQUE")
            colunaEstoque = i;
        nomes += ", " + campo.local;
        marcas += ", ?";
    }
    for (const auto& coluna : ColunasTextoBusca("TB_PRODUTO"))
        for (std::size_t i = 0; i < mapeamento.size(); ++i)
            if (mapeamento[i].local == coluna)
                colunasBusca.push_back(i);
    insere.emplace(conexao.Prepara(
        fmt::format("INSERT INTO TB_PRODUTO ({}, TEM_ESTOQUE_PADRAO) VALUES ({}, ?)", nomes, marcas)));
    apagaRepetido.emplace(conexao.Prepara("DELETE FROM TB_PRODUTO WHERE IDPRODUTO = ?"));
    idDoCodigo.reserve(linhas);
    conversor = std::thread([this] {
        try {
            while (auto bloco = blocos.Tira()) {
                const Tabela& linhasBloco = bloco->first;
                for (std::size_t inicio = 0; inicio < linhasBloco.Linhas(); inicio += kLinhasPorLote)
                    if (!lotes.Poe(Converte(linhasBloco, bloco->second, inicio,
                                            std::min(linhasBloco.Linhas(), inicio + kLinhasPorLote))))
                        return;
            }
        } catch (...) {
            // Closing `blocos` makes the writer's next TentaPor see Fechada and rethrow this
            // error. `lotes` closes on every exit, so the writer's Tira ends.
            erroConversor = std::current_exception();
            blocos.Fecha();
        }
        lotes.Fecha();
    });
}

// On the converting thread: nothing here touches the database. The ids, the repeated codes and the
// changed searched texts are worked out here too, in row order.
Lote GravacaoProdutos::Estado::Converte(const Tabela& bloco, std::size_t primeira, std::size_t inicio,
                                        std::size_t fim) {
    const std::size_t colunas = mapeamento.size();
    Lote lote;
    // Absolute index of the lot's first row, used by the gauge.
    lote.primeira = primeira + inicio;
    lote.linhas = fim - inicio;
    lote.ids.assign(lote.linhas, 0);
    lote.apagar.assign(lote.linhas, 0);
    lote.emEstoque.assign(lote.linhas, 0);
    lote.valores.resize(lote.linhas * colunas);
    std::vector<std::optional<std::string_view>> textos(colunasBusca.size());
    std::string guarda;
    for (std::size_t r = 0; r < lote.linhas; ++r) {
        const std::size_t l = inicio + r;
        // An "EXCLUIR" row keeps id 0 and null values. Grava skips it but still moves the gauge.
        if (Excluido(bloco, l))
            continue;
        // The id the literal inserts would give: the position among the rows that are not "EXCLUIR".
        const std::int64_t idLinha = ++id;
        lote.ids[r] = idLinha;
        // The values as they are stored: empty text is NULL, but the application is ''.
        for (std::size_t i = 0; i < colunas; ++i) {
            const auto& campo = mapeamento[i];
            Lote::Valor& valor = lote.valores[r * colunas + i];
            const auto poeTexto = [&](std::string_view texto) {
                if (texto.empty() && i != colunaAplicacao)
                    return;
                valor.tipo = Lote::Tipo::Texto;
                valor.inicio = lote.textos.size();
                valor.tamanho = static_cast<std::uint32_t>(texto.size());
                lote.textos += texto;
            };
            if (campo.simples != MapeamentoCampo::Simples::Nenhuma) {
                // The text is copied into lote.textos at once, so nothing of it depends on
                // `guarda` or the block after this column.
                const ValorLigavel simples = ValorSimples(campo, origem[i], bloco, l, largura[i], guarda);
                if (simples.tipo == ValorLigavel::Tipo::Texto) {
                    poeTexto(simples.texto);
                } else if (simples.tipo == ValorLigavel::Tipo::Real) {
                    valor.tipo = Lote::Tipo::Real;
                    valor.real = simples.real;
                } else if (simples.tipo == ValorLigavel::Tipo::Inteiro) {
                    valor.tipo = Lote::Tipo::Inteiro;
                    valor.inteiro = simples.inteiro;
                } else if (i == colunaAplicacao) {
                    poeTexto({});
                }
                continue;
            }
            const ValorCampo convertido =
                campo.converte ? campo.converte(bloco, l) : bloco.Valor(l, origem[i]);
            if (const auto* texto = std::get_if<std::string>(&convertido)) {
                poeTexto(largura[i] > 0 ? PrimeirosCaracteres(*texto, largura[i]) : std::string_view(*texto));
            } else if (const auto* inteiro = std::get_if<std::int64_t>(&convertido)) {
                valor.tipo = Lote::Tipo::Inteiro;
                valor.inteiro = *inteiro;
            } else if (const auto* real = std::get_if<double>(&convertido)) {
                valor.tipo = Lote::Tipo::Real;
                valor.real = *real;
            } else if (const auto* logico = std::get_if<bool>(&convertido)) {
                valor.tipo = Lote::Tipo::Inteiro;
                valor.inteiro = *logico ? 1 : 0;
            } else if (i == colunaAplicacao) {
                poeTexto({});
            }
        }
        const auto texto = [&](std::size_t i) {
            const Lote::Valor& valor = lote.valores[r * colunas + i];
            return valor.tipo == Lote::Tipo::Texto
                       ? std::optional<std::string_view>(
                             std::string_view(lote.textos).substr(valor.inicio, valor.tamanho))
                       : std::nullopt;
        };
        // Of a repeated code only the last row stays, as the removal of repeated codes leaves it.
        if (const auto codigo = texto(colunaCodigo)) {
            // Example: code "X" first at id 4, again at id 9. Row 9 gets apagar 4, id 4 leaves
            // `alterados` because it will not exist, and the map now holds 9. The row to delete
            // may be in an earlier lot; Grava has written that lot already, in order.
            const auto [posicao, novo] = idDoCodigo.try_emplace(std::string(*codigo), idLinha);
            if (!novo) {
                lote.apagar[r] = posicao->second;
                alterados.erase(posicao->second);
                posicao->second = idLinha;
            }
        }
        const Lote::Valor& estoque = lote.valores[r * colunas + colunaEstoque];
        // Only a Real stock above zero sets the flag. NULL or an integer stock leaves it unset.
        lote.emEstoque[r] = estoque.tipo == Lote::Tipo::Real && estoque.real > 0;
        if (busca && busca->Ativa()) {
            for (std::size_t t = 0; t < colunasBusca.size(); ++t)
                textos[t] = texto(colunasBusca[t]);
            const auto antiga = impressoes.find(idLinha);
            // A row counts as changed when no old row had its id, or when the fingerprint differs.
            if (antiga == impressoes.end() || !(antiga->second == ImpressaoTextos(textos)))
                alterados.insert(idLinha);
        }
    }
    return lote;
}

void GravacaoProdutos::Estado::Grava(const Lote& lote) {
    // Binds straight into the prepared handle with SQLITE_STATIC; the lot outlives each step.
    sqlite3_stmt* comando = insere->Handle();
    const std::size_t colunas = mapeamento.size();
    const int estoque = static_cast<int>(colunas) + 2;
    for (std::size_t r = 0; r < lote.linhas; ++r) {
        if (lote.ids[r] > 0) {
            // The older row of the same code goes first, so at most one row per code survives the
            // load.
            if (lote.apagar[r] > 0)
                apagaRepetido->Inteiro(1, lote.apagar[r]).Executa();
            int rc = sqlite3_bind_int64(comando, 1, lote.ids[r]);
            const Lote::Valor* valores = &lote.valores[r * colunas];
            // Binding stops at the first error, and that code is thrown as ErroBanco.
            for (std::size_t i = 0; i < colunas && rc == SQLITE_OK; ++i) {
                const int indice = static_cast<int>(i) + 2;
                switch (valores[i].tipo) {
                case Lote::Tipo::Texto:
                    rc = sqlite3_bind_text(comando, indice, lote.textos.data() + valores[i].inicio,
                                           static_cast<int>(valores[i].tamanho), SQLITE_STATIC);
                    break;
                case Lote::Tipo::Inteiro:
                    rc = sqlite3_bind_int64(comando, indice, valores[i].inteiro);
                    break;
                case Lote::Tipo::Real:
                    rc = sqlite3_bind_double(comando, indice, valores[i].real);
                    break;
                default:
                    rc = sqlite3_bind_null(comando, indice);
                    break;
                }
            }
            if (rc == SQLITE_OK)
                rc = lote.emEstoque[r] ? sqlite3_bind_text(comando, estoque, "S", 1, SQLITE_STATIC)
                                       : sqlite3_bind_null(comando, estoque);
            if (rc != SQLITE_OK)
                throw ErroBanco(sqlite3_errstr(rc), "bind", rc);
            rc = sqlite3_step(comando);
            // The reset comes before the result test, so the statement can be bound again for the
            // next row.
            sqlite3_reset(comando);
            if (rc != SQLITE_DONE)
                throw ErroSqlite(rc, sqlite3_errmsg(conexao.Handle()), "INSERT INTO TB_PRODUTO",
                                 conexao.Handle());
        }
        Gauge(lote.primeira + r);
    }
}

GravacaoProdutos::GravacaoProdutos(Conexao& conexao, CargaProdutos carga, Progresso* progresso)
    : m_estado(std::make_unique<Estado>(conexao, carga, progresso)) {}

GravacaoProdutos::~GravacaoProdutos() = default;

void GravacaoProdutos::Prepara() {
    // Prepara must precede Inicio. For the full load the old fingerprints are read here, before
    // IniciaCompleta clears the table.
    auto& e = *m_estado;
    switch (e.carga) {
    case CargaProdutos::Completa:
        e.busca.emplace(e.conexao, "TB_PRODUTO", RecargaIndicesBusca::Comparacao::PeloChamador);
        if (e.busca->Ativa())
            e.NotaImpressoes();
        break;
    case CargaProdutos::Incremental:
        // The flags as the reset and the final UPDATE leave the rows already there, written only
        // where they change.
        e.conexao.Executa(
            "UPDATE TB_PRODUTO SET TEM_ESTOQUE_FILIAL = 'N', TEM_ESTOQUE_PADRAO = CASE WHEN ESTOQUE > 0 THEN "
            "'S' ELSE 'N' END WHERE TEM_ESTOQUE_FILIAL IS NOT 'N' OR TEM_ESTOQUE_PADRAO IS NOT CASE WHEN "
            "ESTOQUE > 0 THEN 'S' ELSE 'N' END");
        break;
    default:
        e.conexao.Executa(kZeraEstoque);
        break;
    }
}

void GravacaoProdutos::Inicio(const Tabela& colunas, std::size_t linhas) {
    auto& e = *m_estado;
    // Set first, since IniciaCompleta sizes the index suspension and the code map by it.
    e.linhas = linhas;
    switch (e.carga) {
    case CargaProdutos::Completa:
        e.IniciaCompleta(colunas);
        break;
    case CargaProdutos::Incremental:
        // Only the rows that were there before the load go: the received codes are all deleted
        // before any new row is inserted.
        e.maiorAntes = e.conexao.ConsultaInteiro("SELECT IFNULL(MAX(IDPRODUTO), 0) FROM TB_PRODUTO");
        e.apagaCodigo.emplace(
            e.conexao.Prepara("DELETE FROM TB_PRODUTO WHERE CODIGO = :CODIGO AND IDPRODUTO <= :ANTES"));
        // No clean-up, and rows filtered by NaoExcluidos, so "EXCLUIR" rows are never written.
        e.gravador.emplace(e.conexao, "TB_PRODUTO", MapeamentoProdutos(),
                           OpcoesGravacao{LimpezaTabela::Nenhuma, NaoExcluidos()}, e.progresso);
        e.gravador->Inicio(colunas, linhas);
        break;
    default:
        // An empty table with the same columns. The blocks are appended to it and written only at
        // Fim.
        e.recebida = colunas.MesmasColunas();
        break;
    }
}

void GravacaoProdutos::Bloco(Tabela bloco, std::size_t primeira) {
    auto& e = *m_estado;
    switch (e.carga) {
    case CargaProdutos::Completa: {
        // While the converter's queue is full its lots are written: it waits for room for them.
        std::pair<Tabela, std::size_t> item{std::move(bloco), primeira};
        auto posta = e.blocos.TentaPor(item);
        // While the converter's queue is full, one lot is taken, waiting if needed. If none comes
        // because the converter ended, the retry sees Fechada, since the converter closes `blocos`
        // before `lotes`.
        while (posta == Fila<std::pair<Tabela, std::size_t>>::Posta::Cheia) {
            if (auto lote = e.lotes.Tira())
                e.Grava(*lote);
            posta = e.blocos.TentaPor(item);
        }
        if (posta == Fila<std::pair<Tabela, std::size_t>>::Posta::Fechada) {
            e.Para(); // the converter failed and closed the queues
            std::rethrow_exception(e.erroConversor);
        }
        // Then every lot already converted is written without waiting, keeping the gauge close to
        // the reply.
        while (auto lote = e.lotes.Tira(false))
            e.Grava(*lote);
        break;
    }
    case CargaProdutos::Incremental:
        for (std::size_t l = 0; l < bloco.Linhas(); ++l)
            e.apagaCodigo->Texto(1, e.codigoRecebido.Texto(bloco, l)).Inteiro(2, e.maiorAntes).Executa();
        e.gravador->Grava(bloco, primeira);
        break;
    default:
        e.recebida->AcrescentaLinhas(bloco);
        break;
    }
}

void GravacaoProdutos::Fim() {
    auto& e = *m_estado;
    switch (e.carga) {
    case CargaProdutos::Completa:
        // After this close the converter finishes what is queued and closes `lotes`, which ends
        // the loop below.
        e.blocos.Fecha();
        while (auto lote = e.lotes.Tira())
            e.Grava(*lote);
        e.Para();
        if (e.erroConversor)
            std::rethrow_exception(e.erroConversor);
        // The indexes come back only after every row is written, each built once.
        e.indices->Recria();
        // Only rows whose searched texts changed, and which still exist, are queued for the search
        // reload.
        for (const std::int64_t alterado : e.alterados)
            e.busca->Enfileira(alterado);
        e.busca->Conclui();
        break;
    case CargaProdutos::Incremental:
        // Not literal: rows already 'S' are left alone, and duplicates within the load are
        // removed.
        FinalizaCargaProdutos(e.conexao, false);
        break;
    case CargaProdutos::CompletaLiteral:
        e.conexao.Executa("DELETE FROM TB_PRODUTO");
        e.conexao.Executa("update sqlite_sequence set SEQ=0 where NAME='TB_PRODUTO';");
        GravaTabelaRecebida(e.conexao, *e.recebida, "TB_PRODUTO", MapeamentoProdutos(),
                            {LimpezaTabela::Nenhuma, NaoExcluidos()}, e.progresso);
        FinalizaCargaProdutos(e.conexao);
        break;
    case CargaProdutos::IncrementalLiteral: {
        const Coluna codigo("PR_CODPRO");
        // Unlike Bloco's incremental delete, this one has no id bound: every row of a received
        // code goes, before any new row is written.
        auto apaga = e.conexao.Prepara("DELETE FROM TB_PRODUTO WHERE CODIGO = :CODIGO");
        for (std::size_t i = 0; i < e.recebida->Linhas(); ++i) {
            apaga.Texto(1, codigo.Texto(*e.recebida, i));
            apaga.Executa();
        }
        GravaTabelaRecebida(e.conexao, *e.recebida, "TB_PRODUTO", MapeamentoProdutos(),
                            {LimpezaTabela::Nenhuma, NaoExcluidos()}, e.progresso);
        FinalizaCargaProdutos(e.conexao);
        break;
    }
    }
}

// Drives the same call sequence over a table already in memory, in slices as LeitorTabela would
// deliver them. With zero rows no Bloco is called.
void GravaProdutos(Conexao& conexao, const Tabela& produtos, CargaProdutos carga, Progresso* progresso) {
    GravacaoProdutos gravacao(conexao, carga, progresso);
    gravacao.Prepara();
    gravacao.Inicio(produtos, produtos.Linhas());
    // In blocks, as the rows come from the reply.
    for (std::size_t inicio = 0; inicio < produtos.Linhas(); inicio += LeitorTabela::kLinhasPorBloco)
        gravacao.Bloco(produtos.Fatia(inicio, LeitorTabela::kLinhasPorBloco), inicio);
    gravacao.Fim();
}

} // namespace sisrep
