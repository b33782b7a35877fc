/*
 * Serves named remote methods over one SQLite connection. Registra fills a map from method name to
 * handler, and Executa looks a name up, takes the mutex and runs the handler inside a transaction.
 * The update hook installed by the constructor counts changed rows per table, and the reading
 * overload of Executa records, through an authorizer, which tables the handler's statements read.
 * VersaoAtual joins these into a version string of an era, the date and each read table's change
 * count. ConfereMudancas starts a new era whenever the connection's total changes, the file's
 * data_version or the schema_version show changes the hook did not count.
 */
#include "MetodosTSM.h"

#include "ArgumentosTSM.h"
#include "ConsultaTabela.h"
#include "RelogioServidor.h"
#include "common/Erro.h"
#include "common/Relogio.h"
#include "database/Conexao.h"

#include <fmt/format.h>

#include <cctype>
#include <cmath>
#include <map>

namespace sisrep::servidor {

namespace {

// The text ends with a newline, so a WHERE clause appended directly still forms valid SQL, as in
// AtualizaClienteJSON.
const char* const kSelecaoClientes = R"SQL(
SELECT C.CL_SEQCLI, C.CL_FISJUR, C.CL_CGCPF, C.CL_RAZAO, C.CL_FANTASIA, C.CL_ATENCAO, C.CL_ENDERE, C.CL_BAIRRO,
  C.CL_CIDADE, C.CL_ESTADO, C.CL_CEP, C.CL_FONE1, C.CL_FONECOB, C.CL_FAX, C.CL_EMAIL, C.CL_DATULTC, C.CL_VLRULTC,
  C.CL_INSC_ES, C.CL_TRANS, C.CL_REPRES, V.VD_NOMVEN, C.CL_DESCONTO01, C.CL_DESCONTO02, C.CL_DESCONTO03,
  C.CL_DESCONTO04, C.CL_DESCONTO05, C.CL_DESCONTO06, C.CL_DESCONTO07, C.CL_DESCONTO_OS01, C.CL_DESCONTO_OS02,
  C.CL_DESCONTO_OS03, C.CL_DESCONTO_OS04, C.CL_DESCONTO_OS05, C.CL_DESCONTO_OS06, C.CL_DESCONTO_OS07, C.CL_CODFAT,
  C.CL_TIPO, V.VD_EMAIL, C.CL_REGIME, C.CL_CLASSE, C.OP_SUBTRIB, C.LIMITE_CREDITO, C.CALCULA_IMPOSTO, C.CD_CODCID
FROM CLIENTES C LEFT JOIN VENDEDORES V ON V.VD_CODVEN = C.CL_REPRES
)SQL";

// A value as SQLite orders it: NULL, then numbers, then texts (byte order), then the rest.
struct ValorOrdenado {
    // Classes are 0 for NULL, 1 for a number, 2 for text and 3 for a blob. Integers and floats
    // share class 1 and are compared as doubles, so 3 and 3.0 are the same key.
    int classe = 0;
    double numero = 0;
    std::string texto;

    static ValorOrdenado Da(sqlite3_stmt* stmt, int coluna) {
        ValorOrdenado valor;
        switch (sqlite3_column_type(stmt, coluna)) {
        case SQLITE_NULL:
            break;
        case SQLITE_INTEGER:
        case SQLITE_FLOAT:
            valor.classe = 1;
            valor.numero = sqlite3_column_double(stmt, coluna);
            break;
        default:
            valor.classe = sqlite3_column_type(stmt, coluna) == SQLITE_TEXT ? 2 : 3;
            valor.texto.assign(static_cast<const char*>(sqlite3_column_blob(stmt, coluna)),
                               static_cast<std::size_t>(sqlite3_column_bytes(stmt, coluna)));
            break;
        }
        return valor;
    }
    // Orders by class first, then by number or by byte-wise text. Two values count as equal when
    // neither is less than the other.
    bool operator<(const ValorOrdenado& outro) const {
        if (classe != outro.classe)
            return classe < outro.classe;
        return classe == 1 ? numero < outro.numero : texto < outro.texto;
    }
};

// The last purchase of each product by each of the representative's customers: per customer and
// product the order, quantity and price of the latest order date (the first such row on a tie),
// ordered by customer and product. The rows come ordered by customer from an index and each
// customer's few products are grouped in memory, instead of sorting the representative's whole
// history (hundreds of thousands of items) by customer and product.
Tabela UltimasCompras(Conexao& banco, std::int64_t vendedor) {
    // Rows are ordered by customer only, which lets each customer be closed as soon as the next
    // one starts. The order of one customer's own rows is whatever SQLite returns.
    auto comando = banco.Prepara(R"SQL(
SELECT P.PD_CODCLI AS CLIENTE, P.PD_NUMPED AS PEDIDO, I.IT_CODPRO AS CODIGO, I.IT_QTDPED AS QTDE_PED,
  I.IT_PRECO AS VALOR, P.PD_DATPED AS DATA_COMPRA
FROM PEDIDOS P JOIN ITENS_PEDIDO I ON I.PD_NUMPED = P.PD_NUMPED
WHERE P.PD_CODVEN = ? ORDER BY P.PD_CODCLI)SQL");
    comando.Inteiro(1, vendedor);
    sqlite3_stmt* stmt = comando.Handle();
    Tabela tabela("qrUltimasVendas");
    std::vector<TipoCampo> tipos;
    // The first five fields take their declared definition, and the sixth is always a date field
    // of size 0. `tipos` keeps each field's type for AjustaAoTipo.
    for (int c = 0; c < 6; ++c) {
        const auto campo =
            c == 5 ? std::optional<DefinicaoCampo>(DefinicaoCampo{"DATA_COMPRA", TipoCampo::Data, 0})
                   : CampoDeclarado(stmt, c);
        tabela.AdicionaCampo(campo->nome, campo->tipo, campo->tamanho);
        tipos.push_back(campo->tipo);
    }
    struct Compra {
        std::vector<ValorCampo> valores;
        ValorOrdenado data;
    };
    // The customer's purchases by product, the best one of each kept.
    std::map<ValorOrdenado, Compra> doCliente;
    ValorOrdenado cliente;
    // Writes the customer's kept purchase for each product, converting each value to its column's
    // type, then empties the map. On the first row it runs with an empty map, and it runs once
    // more after the loop for the last customer.
    const auto fechaCliente = [&] {
        for (auto& [produto, compra] : doCliente) {
            for (std::size_t c = 0; c < compra.valores.size(); ++c)
                AjustaAoTipo(compra.valores[c], tipos[c]);
            tabela.AdicionaLinha(compra.valores);
        }
        doCliente.clear();
    };
    bool primeira = true;
    while (comando.Proxima()) {
        ValorOrdenado esteCliente = ValorOrdenado::Da(stmt, 0);
        // A new customer starts when the values differ in either direction. `primeira` forces the
        // first row in, because the default `cliente` is NULL and would otherwise match a NULL
        // customer.
        if (primeira || esteCliente < cliente || cliente < esteCliente) {
            fechaCliente();
            cliente = std::move(esteCliente);
            primeira = false;
        }
        ValorOrdenado data = ValorOrdenado::Da(stmt, 5);
        // The key is the product code, so walking the map writes one customer's rows in product
        // order.
        auto [posicao, nova] = doCliente.try_emplace(ValorOrdenado::Da(stmt, 2));
        Compra& compra = posicao->second;
        // As MAX() with other columns: a later date replaces the kept row, an equal one does not; a
        // NULL date only replaces rows without a date.
        if (!nova) {
            const bool temData = compra.data.classe != 0;
            // If a dated row is kept and the new date is NULL, the new row is skipped. If the kept
            // row has no date, any new row replaces it. If both are dated, the new row replaces
            // the kept one only when the kept date is less, so an equal date keeps the earlier
            // row.
            if (data.classe == 0 ? temData : temData && !(compra.data < data))
                continue;
        }
        compra.data = std::move(data);
        compra.valores.resize(6);
        for (int c = 0; c < 6; ++c)
            compra.valores[static_cast<std::size_t>(c)] = ValorDaColuna(stmt, c);
    }
    fechaCliente();
    return tabela;
}

std::string Maiusculo(std::string_view nome) {
    std::string saida(nome);
    // Upper-cases each byte with std::toupper; in the default "C" locale only ASCII letters
    // change. The hook and the authorizer both use this function, so their table names match.
    for (char& c : saida)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return saida;
}

// The tables a statement reads, noted while it is prepared.
int NotaLeitura(void* tabelas, int acao, const char* tabela, const char*, const char*, const char*) {
    // Adds the upper-cased name of each table read while a statement is prepared to the set passed
    // as user data. It returns SQLITE_OK for every action, so it never denies anything.
    if (acao == SQLITE_READ && tabela)
        static_cast<std::set<std::string>*>(tabelas)->insert(Maiusculo(tabela));
    return SQLITE_OK;
}

} // namespace

// sqlite3_update_hook returns the previous user data, which is kept so the destructor can hand the
// hook back.
MetodosTSM::MetodosTSM(Conexao& banco) : m_banco(banco) {
    RegistraHoje(m_banco);
    // Every row this connection changes counts for its table (a table cleared at once is not seen
    // here, but its count of changes is: the versions see that as a change of everything).
    m_ganchoAnterior = sqlite3_update_hook(m_banco.Handle(), &MetodosTSM::NotaMudanca, this);
    // Which local order (representative, station, local number) each received order came from, so that
    // a resend keeps its number; created here too for stores made before it existed.
    m_banco.Executa(
        "CREATE TABLE IF NOT EXISTS PEDIDOS_ORIGEM (PD_CODVEN INTEGER, PD_ESTACAO VARCHAR(60), "
        "PD_IDPEDIDO INTEGER, PD_NUMPED INTEGER, PRIMARY KEY (PD_CODVEN, PD_ESTACAO, PD_IDPEDIDO))");
    Registra();
}

MetodosTSM::~MetodosTSM() {
    // Another set of methods on the same connection (tests) gets its hook back; the changes it missed
    // meanwhile show in the count of changes.
    sqlite3_update_hook(m_banco.Handle(), m_ganchoAnterior ? &MetodosTSM::NotaMudanca : nullptr,
                        m_ganchoAnterior);
}

// SQLite calls this for each inserted, updated or deleted row of a rowid table on this connection.
// It bumps that table's counter and the hook's total, which ConfereMudancas compares with
// sqlite3_total_changes64.
void MetodosTSM::NotaMudanca(void* estes, int, const char*, const char* tabela, sqlite3_int64) {
    auto* metodos = static_cast<MetodosTSM*>(estes);
    ++metodos->m_mudancas[Maiusculo(tabela)];
    ++metodos->m_mudancasVistas;
}

std::vector<ValorServidor> MetodosTSM::Executa(const MetodoServidor& metodo,
                                               const std::vector<ValorServidor>& entradas) {
    // The name is looked up before the lock, so an unknown method fails without waiting; the error
    // quotes the method's full text.
    const auto implementacao = m_metodos.find(metodo.Nome());
    if (implementacao == m_metodos.end())
        throw ErroSisrep(fmt::format("Invalid server method name: {}", metodo.texto));
    // The mutex serializes every call on the shared connection, and the transaction is committed
    // only when the handler returns.
    std::lock_guard trava(m_trava);
    Transacao transacao(m_banco);
    auto resultado = implementacao->second(entradas);
    transacao.Confirma();
    return resultado;
}

std::vector<ValorServidor> MetodosTSM::Executa(const MetodoServidor& metodo,
                                               const std::vector<ValorServidor>& entradas, Leitura& leitura) {
    const auto implementacao = m_metodos.find(metodo.Nome());
    if (implementacao == m_metodos.end())
        throw ErroSisrep(fmt::format("Invalid server method name: {}", metodo.texto));
    std::lock_guard trava(m_trava);
    // Changes made before the call end the era now: a change during the call (another connection)
    // ends it at the next look, so the answer is never taken for the new data.
    ConfereMudancas();
    // Earlier names are cleared. The authorizer stays installed for the whole handler and is
    // removed on both the normal and the exception path, so later statements are not recorded.
    leitura.tabelas.clear();
    sqlite3_set_authorizer(m_banco.Handle(), NotaLeitura, &leitura.tabelas);
    std::vector<ValorServidor> resultado;
    try {
        Transacao transacao(m_banco);
        resultado = implementacao->second(entradas);
        transacao.Confirma();
    } catch (...) {
        sqlite3_set_authorizer(m_banco.Handle(), nullptr, nullptr);
        throw;
    }
    sqlite3_set_authorizer(m_banco.Handle(), nullptr, nullptr);
    // The version is computed after the commit and still under the lock, so its counts include the
    // rows this call changed itself.
    leitura.versao = VersaoAtual(leitura.tabelas);
    return resultado;
}

// Gives the current version of a set of tables without running a method, so a caller can compare
// it with the version of an earlier answer.
std::string MetodosTSM::Versao(const std::set<std::string>& tabelas) {
    std::lock_guard trava(m_trava);
    ConfereMudancas();
    return VersaoAtual(tabelas);
}

// The connection's changes should equal the base plus what the hook saw. For example, with a base
// of 0, 5 changes seen by the hook and a total of 7, two changes went unseen: the era grows by one
// and the base becomes 2, so the next check matches again.
void MetodosTSM::ConfereMudancas() {
    const std::int64_t total = sqlite3_total_changes64(m_banco.Handle());
    const std::int64_t arquivo = m_banco.ConsultaInteiro("PRAGMA data_version");
    const std::int64_t esquema = m_banco.ConsultaInteiro("PRAGMA schema_version");
    if (total != m_mudancasBase + m_mudancasVistas || arquivo != m_versaoArquivo ||
        esquema != m_versaoEsquema) {
        ++m_era;
        m_mudancasBase = total - m_mudancasVistas;
        m_versaoArquivo = arquivo;
        m_versaoEsquema = esquema;
    }
}

// The tables appear in the set's sorted order, with 0 for a table never changed. For example, era
// 3 with CLIENTES changed 12 times and VENDEDORES never gives "3 <date> CLIENTES:12 VENDEDORES:0".
// Because the date is included, the version also changes when the date does.
std::string MetodosTSM::VersaoAtual(const std::set<std::string>& tabelas) const {
    std::string versao = fmt::format("{} {}", m_era, sisrep::Agora().DataIso());
    for (const auto& tabela : tabelas) {
        const auto mudancas = m_mudancas.find(tabela);
        versao += fmt::format(" {}:{}", tabela, mudancas == m_mudancas.end() ? 0 : mudancas->second);
    }
    return versao;
}

// Wraps the one query's table as the single dataset of a single-value answer.
std::vector<ValorServidor> MetodosTSM::Lista(const std::string& sql, const std::string& nome,
                                             const std::vector<ValorCampo>& parametros) {
    TFDJSONDataSets lista;
    lista.Adiciona(ConsultaTabela(m_banco, sql, nome, parametros));
    return {std::move(lista)};
}

void MetodosTSM::Registra() {
    // Builds a handler for a plain query. With porVendedor, the first argument, read as the code
    // "vendedor", is bound to the query's only placeholder.
    const auto simples = [this](std::string sql, std::string nome, bool porVendedor) {
        return [this, sql = std::move(sql), nome = std::move(nome), porVendedor](const Argumentos& a) {
            if (porVendedor)
                return Lista(sql, nome, {Codigo(a, 0, "vendedor")});
            return Lista(sql, nome);
        };
    };
    // The last assignment of a name wins, so a name registered both here and by RegistraAnalise
    // keeps whichever was assigned later.
    m_metodos["AutenticaUsuarioJSON"] = [this](const Argumentos& a) { return Autentica(a, true); };
    m_metodos["LiberaUsuarioJSON"] = [this](const Argumentos& a) { return Autentica(a, false); };
    m_metodos["AtualizaProdutoJSON"] = [this](const Argumentos& a) { return Produtos(a); };
    m_metodos["AtualizaItensConcorrenteJSON"] = [this](const Argumentos& a) { return ItensConcorrente(a); };
    m_metodos["AtualizaOfertasJSON"] = [this](const Argumentos& a) { return Ofertas(a); };
    m_metodos["ConsultaPedidosJSON"] = [this](const Argumentos& a) { return ConsultaPedidos(a); };
    m_metodos["RecebePedidoJSON"] = [this](const Argumentos& a) { return RecebePedido(a); };
    m_metodos["AtualizaAvisosProdutosJSON"] = [this](const Argumentos& a) { return AvisosProdutos(a); };
    m_metodos["RecebeComunicacaoJSON"] = [this](const Argumentos& a) { return RecebeComunicacao(a); };
    m_metodos["RetornaComunicacaoJSON"] = [this](const Argumentos& a) { return RetornaComunicacao(a); };
    m_metodos["RecebeAgendaJSON"] = [this](const Argumentos& a) { return RecebeAgenda(a); };
    m_metodos["BuscaCadastroAgendaNovoJSON"] = [this](const Argumentos& a) { return BuscaAgenda(a); };
    m_metodos["BuscaCadastroNovoJSON"] = [this](const Argumentos& a) { return BuscaCadastro(a); };
    m_metodos["PedidosAbertoJSON"] = [this](const Argumentos& a) { return PedidosAberto(a); };
    m_metodos["IncluirouExcluirTabConvClienteProdJSON"] = [this](const Argumentos& a) {
        return ConversaoCliente(a);
    };
    m_metodos["GravaDadosConexaoJSON"] = [this](const Argumentos& a) { return GravaConexao(a); };
    RegistraAnalise();

    m_metodos["AtualizaClienteJSON"] = simples(
        std::string(kSelecaoClientes) + "WHERE C.CL_REPRES = ? ORDER BY C.CL_SEQCLI", "qrClientes", true);
    m_metodos["AtualizaUltimasVendasJSON"] = [this](const Argumentos& a) {
        TFDJSONDataSets lista;
        lista.Adiciona(UltimasCompras(m_banco, Codigo(a, 0, "vendedor")));
        return std::vector<ValorServidor>{std::move(lista)};
    };
    m_metodos["AtualizaConcorrenteJSON"] =
        simples("SELECT CO_CODCON, CO_NOME, CO_MOSTRAR FROM CONCORRENTES ORDER BY CO_CODCON",
                "qrConcorrentes", false);
    m_metodos["AtualizaTransportadoraJSON"] =
        simples("SELECT TR_CODTRAN, TR_NOMTRAN, ID_FILIAL FROM TRANSPORTADORAS ORDER BY TR_CODTRAN",
                "qrTransportadoras", false);
    // ATRASADO compares the due date as text with date(hoje()), which orders ISO dates correctly,
    // so a document due today is not late.
    m_metodos["AtualizaDocumentosJSON"] = simples(R"SQL(
SELECT D.CR_NUMDOC, D.CR_DESDOB, D.CR_DATEMI, D.CR_DATVEN, D.CR_VLRDOC, D.CR_CODVEN, V.VD_NOMVEN, D.CR_CODCLI,
  CASE WHEN D.CR_DATVEN < date(hoje()) THEN 'S' ELSE 'N' END AS ATRASADO, D.CR_CONTROLE
FROM DOCUMENTOS D LEFT JOIN VENDEDORES V ON V.VD_CODVEN = D.CR_CODVEN
WHERE D.CR_CODVEN = ? ORDER BY D.CR_DATVEN, D.CR_NUMDOC)SQL",
                                                  "qrDocumentos", true);
    m_metodos["AtualizaDescontoAvJSON"] = simples(
        "SELECT DE_ID, DE_DESCRICAO, DE_DESCONTO, DE_PRAZO, DE_VALOR FROM DESCONTOS_AV ORDER BY DE_ID",
        "qrDescontoAv", false);
    m_metodos["AtualizaHistoricoPedidosJSON"] = simples(R"SQL(
SELECT P.PD_NUMPED, P.PD_DATPED, P.PD_FATURAM, P.PD_VLRTOT, P.PD_STATUS, P.PD_CREDITO, P.PD_DATADIG, P.PD_CODVEN,
  V.VD_NOMVEN, P.PD_CODCLI
FROM PEDIDOS P LEFT JOIN VENDEDORES V ON V.VD_CODVEN = P.PD_CODVEN
WHERE P.PD_CODVEN = ? ORDER BY P.PD_NUMPED)SQL",
                                                        "qrHistoricoPedidos", true);
    // Only orders billed since six months before hoje() are returned, with PD_FATURAM compared as
    // ISO text.
    m_metodos["AtualizaVendasJSON"] = simples(R"SQL(
SELECT P.PD_CODCLI, C.CL_RAZAO, P.PD_VLRNF, P.PD_VLROS, P.PD_FATURAM, P.PD_CODVEN, V.VD_NOMVEN, P.PD_NUMPED
FROM PEDIDOS P LEFT JOIN CLIENTES C ON C.CL_SEQCLI = P.PD_CODCLI LEFT JOIN VENDEDORES V ON V.VD_CODVEN = P.PD_CODVEN
WHERE P.PD_CODVEN = ? AND P.PD_FATURAM >= date(hoje(), '-6 months') ORDER BY P.PD_FATURAM)SQL",
                                              "qrVendas", true);
    m_metodos["AtualizaPrazoJSON"] =
        simples("SELECT PZ_ID, PZ_PRAZO, PZ_VLRINICIAL, PZ_VLRFINAL, PZ_DESCRICAO, "
                "PZ_VALORINICIALRETIRA, PZ_ACRESCIMO FROM PRAZOS ORDER BY PZ_ID",
                "qrPrazos", false);
    m_metodos["AtualizaCodigoFatJSON"] =
        simples("SELECT CF_CODFAT, VALOR FROM CODIGOS_FATURAMENTO ORDER BY CF_CODFAT", "qrCodigosFat", false);
    m_metodos["AtualizaAvisosJSON"] =
        simples("SELECT AVISOREP FROM AVISOS ORDER BY rowid", "qrAvisos", false);
    m_metodos["AtualizaEmpresaJSON"] = simples("SELECT * FROM EMPRESA LIMIT 1", "qrEmpresa", false);
    m_metodos["AtualizaCodigoOriginalJSON"] = simples(
        "SELECT OR_CODPRO, OR_ORIGINAL FROM CODIGOS_ORIGINAIS ORDER BY OR_CODPRO", "qrCodigoOriginal", false);
    m_metodos["AtualizaEstadoJSON"] = simples("SELECT * FROM ESTADOS ORDER BY CL_ESTADO", "qrEstados", false);
    m_metodos["AtualizaFornecedorJSON"] = simples(
        "SELECT FR_FANTASIA, FR_FORCOD, FR_PREF, FR_CODPRO FROM FORNECEDORES_PRODUTO ORDER BY FR_CODPRO",
        "qrFornecedores", false);
    m_metodos["AtualizaMarcasJSON"] =
        simples("SELECT FORNECEDOR, IMAGEM FROM MARCAS ORDER BY FORNECEDOR", "qrMarcas", false);
    m_metodos["AtualizaImagensJSON"] =
        simples("SELECT NOME_ARQUIVO FROM IMAGENS ORDER BY ALTERACAO", "qrImagens", false);
    m_metodos["DataViradaListaJSON"] =
        simples("SELECT VALOR AS DATA_VIRADA FROM PARAMETROS WHERE NOME = 'DATA_VIRADA_LISTA'",
                "qrDataVirada", false);
    m_metodos["AtualizaPrecosPromocaoJSON"] = simples(
        "SELECT PR_CODPRO AS CODPRO, PR_PRECO3 AS PRECO FROM PRODUTOS WHERE PR_PRECO3 > 0 ORDER BY PR_CODPRO",
        "qrPromocao", false);
    m_metodos["AtualizaEstoqueJSON"] =
        simples("SELECT PR_CODPRO, PR_QTDPRO1 FROM PRODUTOS ORDER BY PR_CODPRO", "qrEstoque", false);
    m_metodos["AtualizaProtocolosJSON"] = simples("SELECT * FROM PROTOCOLOS", "qrProtocolos", false);
    m_metodos["AtualizaTabConvClienteProdJSON"] = simples(R"SQL(
SELECT T.IDCLIENTE, T.CODPROD, T.CODCLINPROD FROM CONVCLIENTEPROD T JOIN CLIENTES C ON C.CL_SEQCLI = T.IDCLIENTE
WHERE C.CL_REPRES = ? ORDER BY T.IDCLIENTE, T.CODPROD)SQL",
                                                          "qrConvClienteProd", true);
    m_metodos["PrecisaAtualizar"] = [this](const Argumentos& a) {
        // Needed when the price list turned over after the client's last refresh.
        const auto& parametros = Json(a, 0);
        const std::string data =
            parametros.is_object() && parametros.contains("DATA") && parametros["DATA"].is_string()
                ? parametros["DATA"].get<std::string>()
                : "";
        const auto iso = data.size() >= 10 ? CarimboIso(data.substr(0, 10), 0, 0, 0, 0) : std::string();
        auto virada = m_banco.Prepara("SELECT VALOR FROM PARAMETROS WHERE NOME = 'DATA_VIRADA_LISTA'");
        const std::string dataVirada = virada.Proxima() ? virada.TextoColuna(0) : "";
        // A missing, non-text or short DATA leaves `iso` empty, and the answer is true. With no
        // DATA_VIRADA_LISTA row, the comparison with an empty string is false, so a non-empty
        // `iso` answers false.
        const bool precisa = iso.empty() || iso.substr(0, 10) < dataVirada.substr(0, 10);
        return std::vector<ValorServidor>{precisa};
    };
    m_metodos["EstruturaKits"] = simples(
        "SELECT CODIGO_KIT, CODIGO_COMPONENTE, QTDE FROM COMPONENTES ORDER BY CODIGO_KIT, CODIGO_COMPONENTE",
        "qrKits", false);
    m_metodos["AtualizaFretes"] =
        simples("SELECT TRANSPORTADORA, CIDADE, UF, VALORFRETE, VALORMINIMO FROM FRETES ORDER BY UF, CIDADE",
                "qrFretes", false);
    // TEM_SISTEMA equal to "S" gives true, and any other value gives false. An unknown customer
    // also gives false, with a message naming the code.
    m_metodos["VerificaSistemaClienteJSON"] = [this](const Argumentos& a) {
        const auto cliente = CodigoJson(Json(a, 0), "CLIENTE");
        auto consulta = m_banco.Prepara("SELECT TEM_SISTEMA FROM CLIENTES WHERE CL_SEQCLI = ?");
        consulta.Inteiro(1, cliente);
        nlohmann::ordered_json resposta;
        if (consulta.Proxima()) {
            resposta["TemSistema"] = consulta.TextoColuna(0) == "S";
            resposta["Mensagem"] = "";
        } else {
            resposta["TemSistema"] = false;
            resposta["Mensagem"] = fmt::format("Cliente {} não encontrado.", cliente);
        }
        return std::vector<ValorServidor>{std::move(resposta)};
    };
}

} // namespace sisrep::servidor
