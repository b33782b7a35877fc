#include "sync/ImportaProdutos.h"

#include "common/Progresso.h"
#include "common/Textos.h"
#include "common/Utf8.h"
#include "database/Conexao.h"
#include "database/ErroBanco.h"
#include "server/Tabela.h"
#include "sync/ConversoesSincronizacao.h"
#include "sync/PassosSincronizacao.h"

#include <fmt/format.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace sisrep {

namespace {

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
    return Apara(Coluna("PR_DESCRI").Texto(produtos, linha)) == "EXCLUIR";
}

namespace {

// The writer's filter: rows that are not "EXCLUIR".
std::function<bool(const Tabela&, std::size_t)> NaoExcluidos() {
    const Coluna descricao("PR_DESCRI");
    return [descricao](const Tabela& t, std::size_t l) { return Apara(descricao.Texto(t, l)) != "EXCLUIR"; };
}

} // namespace

std::vector<MapeamentoCampo> MapeamentoProdutos() {
    const Coluna aplicacao("PR_APLICACAO"), pagina("PR_PAGCAT"), data("PR_DATA"), busca("PR_DESCRICAOBUSCA");
    std::vector<MapeamentoCampo> m{
        mapa::Texto("CODIGO", "PR_CODPRO"),
        TextoLimpo("DESCRICAO", "PR_DESCRI2", 100),
        mapa::Calculado("APLICACAO",
                        [aplicacao](const Tabela& t, std::size_t l) -> ValorCampo {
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

void FinalizaCargaProdutos(Conexao& conexao) {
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
    conexao.Executa("update tb_produto set aplicacao = '' where aplicacao is null");
    conexao.Executa("UPDATE TB_PRODUTO SET TEM_ESTOQUE_PADRAO = 'S' WHERE ESTOQUE > 0;");
}

void GravaCargaIncrementalProdutos(Conexao& conexao, const Tabela& produtos, Progresso* progresso) {
    const Coluna codigo("PR_CODPRO");
    auto apaga = conexao.Prepara("DELETE FROM TB_PRODUTO WHERE CODIGO = :CODIGO");
    for (std::size_t i = 0; i < produtos.Linhas(); ++i) {
        apaga.Texto(1, codigo.Texto(produtos, i));
        apaga.Executa();
    }
    GravaTabelaRecebida(conexao, produtos, "TB_PRODUTO", MapeamentoProdutos(),
                        {LimpezaTabela::Nenhuma, NaoExcluidos()}, progresso);
    FinalizaCargaProdutos(conexao);
}

namespace {

// One converted block of rows, ready to bind.
struct Lote {
    std::size_t inicio = 0;
    std::size_t fim = 0;
    std::vector<ValorCampo> valores; // row-major, one per mapped column
    std::vector<std::int64_t> ids;   // 0: the row is not written
};

constexpr std::size_t kLinhasPorLote = 2048;
constexpr std::size_t kLotesEmEspera = 4;

class FilaLotes {
public:
    void Poe(Lote lote) {
        std::unique_lock trava(m_mutex);
        m_espacoLivre.wait(trava, [&] { return m_fila.size() < kLotesEmEspera || m_parar; });
        m_fila.push_back(std::move(lote));
        m_haLote.notify_one();
    }
    void Termina(std::exception_ptr erro) {
        std::lock_guard trava(m_mutex);
        m_fim = true;
        m_erro = erro;
        m_haLote.notify_one();
    }
    void Para() {
        std::lock_guard trava(m_mutex);
        m_parar = true;
        m_espacoLivre.notify_all();
    }
    bool Parado() {
        std::lock_guard trava(m_mutex);
        return m_parar;
    }
    std::optional<Lote> Tira() {
        std::unique_lock trava(m_mutex);
        m_haLote.wait(trava, [&] { return !m_fila.empty() || m_fim; });
        if (m_fila.empty()) {
            if (m_erro)
                std::rethrow_exception(m_erro);
            return std::nullopt;
        }
        Lote lote = std::move(m_fila.front());
        m_fila.pop_front();
        m_espacoLivre.notify_one();
        return lote;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_haLote;
    std::condition_variable m_espacoLivre;
    std::deque<Lote> m_fila;
    bool m_fim = false;
    bool m_parar = false;
    std::exception_ptr m_erro;
};

void Liga(sqlite3_stmt* comando, int indice, const ValorCampo& valor, bool vazioComoTexto) {
    int rc = SQLITE_OK;
    if (const auto* texto = std::get_if<std::string>(&valor)) {
        if (texto->empty())
            rc = vazioComoTexto ? sqlite3_bind_text(comando, indice, "", 0, SQLITE_STATIC)
                                : sqlite3_bind_null(comando, indice);
        else
            rc = sqlite3_bind_text(comando, indice, texto->data(), static_cast<int>(texto->size()),
                                   SQLITE_STATIC);
    } else if (const auto* inteiro = std::get_if<std::int64_t>(&valor)) {
        rc = sqlite3_bind_int64(comando, indice, *inteiro);
    } else if (const auto* real = std::get_if<double>(&valor)) {
        rc = sqlite3_bind_double(comando, indice, *real);
    } else if (const auto* logico = std::get_if<bool>(&valor)) {
        rc = sqlite3_bind_int64(comando, indice, *logico ? 1 : 0);
    } else if (vazioComoTexto) {
        rc = sqlite3_bind_text(comando, indice, "", 0, SQLITE_STATIC);
    } else {
        rc = sqlite3_bind_null(comando, indice);
    }
    if (rc != SQLITE_OK)
        throw ErroBanco(sqlite3_errstr(rc), "bind", rc);
}

void CargaRapida(Conexao& conexao, const Tabela& produtos, Progresso* progresso) {
    const auto mapeamento = MapeamentoProdutos();
    const auto larguras = LarguraColunas(conexao, "TB_PRODUTO");
    const std::size_t colunas = mapeamento.size();
    std::vector<std::size_t> largura(colunas, 0);
    std::vector<std::optional<std::size_t>> origem(colunas);
    std::size_t colunaCodigo = 0, colunaAplicacao = 0, colunaEstoque = 0;
    std::string nomes = "IDPRODUTO", marcas = "?";
    for (std::size_t i = 0; i < colunas; ++i) {
        const auto& campo = mapeamento[i];
        for (const auto& [nome, tamanho] : larguras)
            if (Maiusculas(nome) == campo.local)
                largura[i] = tamanho;
        if (!campo.converte)
            origem[i] = ColunaRecebida(produtos, campo.servidor);
        if (campo.local == "CODIGO")
            colunaCodigo = i;
        if (campo.local == "APLICACAO")
            colunaAplicacao = i;
        if (campo.local == "ESTOQUE")
            colunaEstoque = i;
        nomes += ", " + campo.local;
        marcas += ", ?";
    }
    nomes += ", TEM_ESTOQUE_PADRAO";
    marcas += ", ?";

    const std::size_t linhas = produtos.Linhas();
    FilaLotes fila;
    // Converts the rows on the second core while this thread inserts the ones before them.
    std::thread conversor([&] {
        try {
            const auto converte = [&](std::size_t linha, std::size_t i) -> ValorCampo {
                const auto& campo = mapeamento[i];
                ValorCampo valor = campo.converte ? campo.converte(produtos, linha)
                                   : origem[i]    ? produtos.Valor(linha, *origem[i])
                                                  : ValorCampo();
                if (auto* texto = std::get_if<std::string>(&valor); texto && largura[i] > 0)
                    *texto = CortaCaracteres(*texto, largura[i]);
                return valor;
            };
            // Repeated codes: only the last row of each code is written; the others keep their id.
            std::vector<std::string> codigos(linhas);
            std::vector<bool> excluido(linhas);
            std::unordered_map<std::string_view, std::size_t> ultima;
            ultima.reserve(linhas);
            const auto naoExcluido = NaoExcluidos();
            for (std::size_t l = 0; l < linhas; ++l) {
                excluido[l] = !naoExcluido(produtos, l);
                if (excluido[l])
                    continue;
                const ValorCampo codigo = converte(l, colunaCodigo);
                if (const auto* texto = std::get_if<std::string>(&codigo); texto && !texto->empty()) {
                    codigos[l] = *texto;
                    ultima[codigos[l]] = l;
                }
            }
            std::int64_t id = 0;
            for (std::size_t inicio = 0; inicio < linhas && !fila.Parado(); inicio += kLinhasPorLote) {
                Lote lote;
                lote.inicio = inicio;
                lote.fim = std::min(linhas, inicio + kLinhasPorLote);
                lote.valores.resize((lote.fim - lote.inicio) * colunas);
                lote.ids.assign(lote.fim - lote.inicio, 0);
                for (std::size_t l = lote.inicio; l < lote.fim; ++l) {
                    if (excluido[l])
                        continue;
                    ++id;
                    if (!codigos[l].empty() && ultima[codigos[l]] != l)
                        continue;
                    lote.ids[l - lote.inicio] = id;
                    for (std::size_t i = 0; i < colunas; ++i)
                        lote.valores[(l - lote.inicio) * colunas + i] = converte(l, i);
                }
                fila.Poe(std::move(lote));
            }
            fila.Termina(nullptr);
        } catch (...) {
            fila.Termina(std::current_exception());
        }
    });
    try {
        auto insere = conexao.Prepara(fmt::format("INSERT INTO TB_PRODUTO ({}) VALUES ({})", nomes, marcas));
        sqlite3_stmt* comando = insere.Handle();
        while (auto lote = fila.Tira()) {
            for (std::size_t l = lote->inicio; l < lote->fim; ++l) {
                const std::int64_t id = lote->ids[l - lote->inicio];
                if (id > 0) {
                    const ValorCampo* valores = &lote->valores[(l - lote->inicio) * colunas];
                    sqlite3_bind_int64(comando, 1, id);
                    for (std::size_t i = 0; i < colunas; ++i)
                        Liga(comando, static_cast<int>(i) + 2, valores[i], i == colunaAplicacao);
                    const auto* estoque = std::get_if<double>(&valores[colunaEstoque]);
                    if (estoque && *estoque > 0)
                        sqlite3_bind_text(comando, static_cast<int>(colunas) + 2, "S", 1, SQLITE_STATIC);
                    else
                        sqlite3_bind_null(comando, static_cast<int>(colunas) + 2);
                    const int rc = sqlite3_step(comando);
                    sqlite3_reset(comando);
                    if (rc != SQLITE_DONE)
                        throw ErroBanco(sqlite3_errmsg(conexao.Handle()), "INSERT INTO TB_PRODUTO", rc);
                }
                if (progresso)
                    progresso->Gauge(static_cast<long long>(l + 1), static_cast<long long>(linhas));
            }
        }
    } catch (...) {
        fila.Para();
        while (true) { // let the converter finish its block and see the stop
            try {
                if (!fila.Tira())
                    break;
            } catch (...) {
                break;
            }
        }
        conversor.join();
        throw;
    }
    conversor.join();
}

} // namespace

void GravaCargaCompletaProdutos(Conexao& conexao, const Tabela& produtos, bool literal,
                                Progresso* progresso) {
    // Without its two indexes the old catalogue is deleted and the new one written without a B-tree
    // update per row; each index is then built once from sorted keys.
    IndicesSuspensos indices(conexao, "TB_PRODUTO", literal ? 0 : produtos.Linhas());
    conexao.Executa("DELETE FROM TB_PRODUTO");
    conexao.Executa("update sqlite_sequence set SEQ=0 where NAME='TB_PRODUTO';");
    if (literal) {
        GravaTabelaRecebida(conexao, produtos, "TB_PRODUTO", MapeamentoProdutos(),
                            {LimpezaTabela::Nenhuma, NaoExcluidos()}, progresso);
        FinalizaCargaProdutos(conexao);
        return;
    }
    CargaRapida(conexao, produtos, progresso);
    indices.Recria();
}

} // namespace sisrep
