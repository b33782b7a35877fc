#include "sync/ImportaProdutos.h"

#include "common/Progresso.h"
#include "common/Textos.h"
#include "common/Utf8.h"
#include "database/Conexao.h"
#include "database/ErroBanco.h"
#include "products/IndicesBuscaProdutos.h"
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
    conexao.Executa("update tb_produto set aplicacao = '' where aplicacao is null");
    if (literal)
        conexao.Executa("UPDATE TB_PRODUTO SET TEM_ESTOQUE_PADRAO = 'S' WHERE ESTOQUE > 0;");
    else // the same rows end the same; those already 'S' are not written again
        conexao.Executa("UPDATE TB_PRODUTO SET TEM_ESTOQUE_PADRAO = 'S' WHERE ESTOQUE > 0 AND "
                        "TEM_ESTOQUE_PADRAO IS NOT 'S'");
}

namespace {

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

constexpr const char* kZeraEstoque =
    "UPDATE TB_PRODUTO SET TEM_ESTOQUE_FILIAL = 'N', TEM_ESTOQUE_PADRAO = 'N';";

} // namespace

namespace {

// One block of received rows converted for the insert, in the order they came.
struct Lote {
    std::size_t primeira = 0;
    std::size_t linhas = 0;
    std::vector<std::int64_t> ids;   // 0: an "EXCLUIR" row, not written
    std::vector<ValorCampo> valores; // row-major, one per mapped column
    std::vector<char> mudou;         // the searched texts are not those of the old row with that id
};

// A bounded queue between the thread that converts and the one that writes.
template <typename T> class Fila {
public:
    static constexpr std::size_t kEmEspera = 4;

    /// False once the queue is closed (the other side gave up).
    bool Poe(T item) {
        std::unique_lock trava(m_mutex);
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
        if (m_itens.empty())
            return std::nullopt;
        T item = std::move(m_itens.front());
        m_itens.pop_front();
        m_espaco.notify_all();
        return item;
    }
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
    ~Estado() { Para(); }

    Conexao& conexao;
    CargaProdutos carga;
    Progresso* progresso;
    std::size_t linhas = 0;

    // The literal loads keep the whole table and run their statements at the end.
    std::optional<Tabela> recebida;

    // The incremental load: the old row of each received code goes, then the new rows come.
    std::optional<Comando> apagaCodigo;
    std::int64_t maiorAntes = 0;
    std::optional<GravadorTabela> gravador;
    Coluna codigoRecebido{"PR_CODPRO"};

    // The full load in one pass: a second thread converts the blocks while this one writes them.
    std::vector<MapeamentoCampo> mapeamento;
    std::vector<std::size_t> largura;
    std::vector<std::size_t> origem; // the received column of a mapping without conversion
    std::vector<std::size_t> colunasBusca;
    std::size_t colunaCodigo = 0, colunaAplicacao = 0, colunaEstoque = 0;
    std::optional<RecargaIndicesBusca> busca;
    std::unordered_map<std::int64_t, ImpressaoBusca> impressoes; // of the old rows, by id
    std::optional<IndicesSuspensos> indices;
    std::optional<Comando> insere;
    std::optional<Comando> apagaRepetido;
    std::unordered_map<std::string, std::int64_t> idDoCodigo;
    std::unordered_set<std::int64_t> alterados; // written rows whose searched texts are new under their id
    std::int64_t id = 0;
    Coluna descricao{"PR_DESCRI"};
    Fila<std::pair<Tabela, std::size_t>> blocos;
    Fila<Lote> lotes;
    std::thread conversor;
    std::exception_ptr erroConversor;

    void Gauge(std::size_t linha) const {
        if (progresso)
            progresso->Gauge(static_cast<long long>(linha + 1), static_cast<long long>(linhas));
    }

    void NotaImpressoes();
    void IniciaCompleta(const Tabela& colunas);
    Lote Converte(const Tabela& bloco, std::size_t primeira);
    void Grava(const Lote& lote);
    void Para() {
        blocos.Fecha();
        lotes.Fecha();
        if (conversor.joinable())
            conversor.join();
    }
};

void GravacaoProdutos::Estado::NotaImpressoes() {
    const auto colunas = ColunasTextoBusca("TB_PRODUTO");
    std::string lista;
    for (const auto& coluna : colunas)
        lista += ", " + coluna;
    impressoes.reserve(static_cast<std::size_t>(conexao.ConsultaInteiro("SELECT COUNT(*) FROM TB_PRODUTO")));
    auto consulta = conexao.Prepara("SELECT IDPRODUTO" + lista + " FROM TB_PRODUTO");
    std::vector<std::optional<std::string_view>> textos(colunas.size());
    while (consulta.Proxima()) {
        for (std::size_t i = 0; i < colunas.size(); ++i) {
            const int c = static_cast<int>(i) + 1;
            textos[i].reset();
            if (!consulta.Nula(c))
                textos[i] =
                    std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(consulta.Handle(), c)),
                                     static_cast<std::size_t>(sqlite3_column_bytes(consulta.Handle(), c)));
        }
        impressoes.emplace(consulta.InteiroColuna(0), ImpressaoTextos(textos));
    }
}

void GravacaoProdutos::Estado::IniciaCompleta(const Tabela& colunas) {
    // Without its two indexes and its search triggers the old catalogue is cleared instead of deleted
    // row by row and the new one written without a B-tree update per row; each index is then built once
    // from sorted keys.
    indices.emplace(conexao, "TB_PRODUTO", linhas);
    conexao.Executa("DELETE FROM TB_PRODUTO");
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
        if (!campo.converte)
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
    conversor = std::thread([this] {
        try {
            while (auto bloco = blocos.Tira())
                if (!lotes.Poe(Converte(bloco->first, bloco->second)))
                    break;
        } catch (...) {
            erroConversor = std::current_exception();
            blocos.Fecha();
        }
        lotes.Fecha();
    });
}

// On the converting thread: nothing here touches the database.
Lote GravacaoProdutos::Estado::Converte(const Tabela& bloco, std::size_t primeira) {
    const std::size_t colunas = mapeamento.size();
    Lote lote;
    lote.primeira = primeira;
    lote.linhas = bloco.Linhas();
    lote.ids.assign(lote.linhas, 0);
    lote.valores.resize(lote.linhas * colunas);
    lote.mudou.assign(lote.linhas, 0);
    std::vector<std::optional<std::string_view>> textos(colunasBusca.size());
    for (std::size_t l = 0; l < lote.linhas; ++l) {
        if (Apara(descricao.Texto(bloco, l)) == "EXCLUIR")
            continue;
        // The id the literal inserts would give: the position among the rows that are not "EXCLUIR".
        lote.ids[l] = ++id;
        ValorCampo* valores = &lote.valores[l * colunas];
        for (std::size_t i = 0; i < colunas; ++i) {
            const auto& campo = mapeamento[i];
            valores[i] = campo.converte ? campo.converte(bloco, l) : bloco.Valor(l, origem[i]);
            if (auto* texto = std::get_if<std::string>(&valores[i]);
                texto && largura[i] > 0 && texto->size() > largura[i])
                *texto = CortaCaracteres(*texto, largura[i]);
        }
        if (busca && busca->Ativa()) {
            // The texts as they are stored: empty text is NULL, but the application is ''.
            for (std::size_t t = 0; t < colunasBusca.size(); ++t) {
                const std::size_t i = colunasBusca[t];
                const auto* texto = std::get_if<std::string>(&valores[i]);
                textos[t].reset();
                if (i == colunaAplicacao)
                    textos[t] = texto ? std::string_view(*texto) : std::string_view();
                else if (texto && !texto->empty())
                    textos[t] = *texto;
            }
            const auto antiga = impressoes.find(lote.ids[l]);
            lote.mudou[l] = antiga == impressoes.end() || !(antiga->second == ImpressaoTextos(textos));
        }
    }
    return lote;
}

void GravacaoProdutos::Estado::Grava(const Lote& lote) {
    sqlite3_stmt* comando = insere->Handle();
    const std::size_t colunas = mapeamento.size();
    for (std::size_t l = 0; l < lote.linhas; ++l) {
        const std::int64_t idLinha = lote.ids[l];
        if (idLinha > 0) {
            const ValorCampo* valores = &lote.valores[l * colunas];
            // Of a repeated code only the last row stays, as the removal of repeated codes leaves it.
            if (const auto* codigo = std::get_if<std::string>(&valores[colunaCodigo]);
                codigo && !codigo->empty()) {
                const auto [posicao, novo] = idDoCodigo.try_emplace(*codigo, idLinha);
                if (!novo) {
                    apagaRepetido->Inteiro(1, posicao->second).Executa();
                    alterados.erase(posicao->second);
                    posicao->second = idLinha;
                }
            }
            sqlite3_bind_int64(comando, 1, idLinha);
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
            if (lote.mudou[l])
                alterados.insert(idLinha);
        }
        Gauge(lote.primeira + l);
    }
}

GravacaoProdutos::GravacaoProdutos(Conexao& conexao, CargaProdutos carga, Progresso* progresso)
    : m_estado(std::make_unique<Estado>(conexao, carga, progresso)) {}

GravacaoProdutos::~GravacaoProdutos() = default;

void GravacaoProdutos::Prepara() {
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
        e.gravador.emplace(e.conexao, "TB_PRODUTO", MapeamentoProdutos(),
                           OpcoesGravacao{LimpezaTabela::Nenhuma, NaoExcluidos()}, e.progresso);
        e.gravador->Inicio(colunas, linhas);
        break;
    default:
        e.recebida = colunas.MesmasColunas();
        break;
    }
}

void GravacaoProdutos::Bloco(Tabela bloco, std::size_t primeira) {
    auto& e = *m_estado;
    switch (e.carga) {
    case CargaProdutos::Completa:
        if (!e.blocos.Poe({std::move(bloco), primeira})) {
            e.Para(); // the converter failed and closed the queues
            std::rethrow_exception(e.erroConversor);
        }
        while (auto lote = e.lotes.Tira(false))
            e.Grava(*lote);
        break;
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
        e.blocos.Fecha();
        while (auto lote = e.lotes.Tira())
            e.Grava(*lote);
        e.Para();
        if (e.erroConversor)
            std::rethrow_exception(e.erroConversor);
        e.indices->Recria();
        for (const std::int64_t alterado : e.alterados)
            e.busca->Enfileira(alterado);
        e.busca->Conclui();
        break;
    case CargaProdutos::Incremental:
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

void GravaProdutos(Conexao& conexao, const Tabela& produtos, CargaProdutos carga, Progresso* progresso) {
    GravacaoProdutos gravacao(conexao, carga, progresso);
    gravacao.Prepara();
    gravacao.Inicio(produtos, produtos.Linhas());
    if (produtos.Linhas() > 0)
        gravacao.Bloco(produtos, 0);
    gravacao.Fim();
}

} // namespace sisrep
