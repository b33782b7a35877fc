// The methods of MetodosTSM that take data in, or answer more than one plain query.
#include "MetodosTSM.h"

#include "ArgumentosTSM.h"
#include "ConsultaTabela.h"
#include "RelogioServidor.h"
#include "common/Erro.h"
#include "common/Textos.h"
#include "database/Conexao.h"
#include "orders/PayloadPedido.h"
#include "server/JsonAscii.h"
#include "server/NumeroTexto.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace sisrep::servidor {

namespace {

// Reads only the first element of the array: returns its string under `chave`, or an empty string
// when the value is not an array, the array is empty, its first element is not an object, or the
// key is missing or not a string.
std::string TextoDoArray(const nlohmann::ordered_json& array, const char* chave) {
    if (!array.is_array() || array.empty() || !array[0].is_object() || !array[0].contains(chave) ||
        !array[0][chave].is_string())
        return {};
    return array[0][chave].get<std::string>();
}

// The registry condition is the client's SQL text: typed values arrive as quoted literals, where
// ";" or "--" are only text. Outside them a statement break or a comment is refused.
void VerificaCondicaoCadastro(const std::string& condicao) {
    // Each quote flips `literal`, so SQL's doubled quote ('') flips twice and leaves the state as
    // it was. For example, "CL_RAZAO = 'A;B'" passes, "CL_ESTADO = 'SP'; DELETE" is refused at the
    // ';', and "CL_RAZAO = 'A" is refused after the loop because a literal is still open. A lone
    // '-' or '/' outside a literal is accepted.
    bool literal = false;
    for (std::size_t i = 0; i < condicao.size(); ++i) {
        const char c = condicao[i];
        if (c == '\'')
            literal = !literal;
        else if (!literal && (c == ';' || (c == '-' && i + 1 < condicao.size() && condicao[i + 1] == '-') ||
                              (c == '/' && i + 1 < condicao.size() && condicao[i + 1] == '*')))
            throw ErroSisrep("Condição de consulta inválida.");
    }
    if (literal)
        throw ErroSisrep("Condição de consulta inválida.");
}

// Readers of received tables that tolerate a missing column (the client's tables vary).
std::string CampoTexto(const Tabela& t, std::size_t linha, std::string_view campo) {
    // `ProcuraCampo` yields an optional index. When the column is absent, these readers return an
    // empty string, 0.0 or 0, so optional order columns arrive as empty or zero values instead of
    // raising an error.
    const auto indice = t.ProcuraCampo(campo);
    return indice ? t.Texto(linha, *indice) : std::string();
}

double CampoReal(const Tabela& t, std::size_t linha, std::string_view campo) {
    const auto indice = t.ProcuraCampo(campo);
    return indice ? t.Real(linha, *indice) : 0.0;
}

std::int64_t CampoInteiro(const Tabela& t, std::size_t linha, std::string_view campo) {
    const auto indice = t.ProcuraCampo(campo);
    return indice ? t.Inteiro(linha, *indice) : 0;
}

/// A received order table must hold only the columns the client sends, the required ones among
/// them, and numbers where numbers are expected (a number sent as text must read as one).
void ValidaTabelaPedido(const Tabela& tabela, const std::vector<DefinicaoCampo>& conhecidas, const char* qual,
                        std::initializer_list<const char*> obrigatorias) {
    // Received columns are matched to the known definitions by name, ignoring case. A numeric
    // definition can still arrive as another type, so each non-null cell is then checked with
    // `LeDouble`. For example, QUANTIDADE sent as text "2.5" passes, while "abc" throws.
    for (std::size_t c = 0; c < tabela.Campos(); ++c) {
        const auto& campo = tabela.Campo(c);
        const auto conhecida =
            std::find_if(conhecidas.begin(), conhecidas.end(),
                         [&](const DefinicaoCampo& d) { return IguaisSemCaixa(d.nome, campo.nome); });
        if (conhecida == conhecidas.end())
            throw ErroSisrep(fmt::format("Coluna desconhecida nos {} do pedido: {}.", qual, campo.nome));
        // Columns defined as non-numeric take any value.
        if (conhecida->tipo != TipoCampo::Inteiro && conhecida->tipo != TipoCampo::Real)
            continue;
        // A column that already arrived with a numeric type needs no check cell by cell.
        if (campo.tipo == TipoCampo::Inteiro || campo.tipo == TipoCampo::Real)
            continue;
        for (std::size_t l = 0; l < tabela.Linhas(); ++l) {
            if (tabela.Nulo(l, c))
                continue;
            // A Booleano column is refused as a number once it holds any non-null cell. With every
            // cell null, it passes.
            if (campo.tipo == TipoCampo::Booleano || !LeDouble(tabela.TextoVista(l, c)))
                throw ErroSisrep(fmt::format("Valor não numérico na coluna {} dos {} do pedido: {}.",
                                             campo.nome, qual, tabela.Texto(l, c)));
        }
    }
    // Required columns are checked only after every present column was validated, so an unknown
    // column is reported before a missing one.
    for (const char* nome : obrigatorias)
        if (!tabela.ProcuraCampo(nome))
            throw ErroSisrep(fmt::format("Coluna {} ausente nos {} do pedido.", nome, qual));
}

// Wraps one table as the single dataset list that each answer carries. The result is a vector of
// one value.
std::vector<ValorServidor> UmaLista(Tabela tabela) {
    TFDJSONDataSets lista;
    lista.Adiciona(std::move(tabela));
    return {std::move(lista)};
}

} // namespace

// The login is compared ignoring case through UPPER, and the password exactly. No match still
// sends an empty table. With `comMensagem` the answer is [message, table], where the message is
// empty when at least one row matched; without it the answer is [table].
std::vector<ValorServidor> MetodosTSM::Autentica(const Argumentos& a, bool comMensagem) {
    auto usuario = ConsultaTabela(m_banco, R"SQL(
SELECT VD_NOMVEN AS NOME, VD_CODVEN AS CODIGO, APAGA_INF_NOTEBOOK, VD_EMAIL AS EMAIL, SUPERVISOR, DESCONTO01,
  DESCONTO02, DESCONTO03, DESCONTO04, DESCONTO05, DESCONTO06, DESCONTO07, CODFAT, ESTADO
FROM VENDEDORES WHERE UPPER(LOGIN) = UPPER(?) AND SENHA = ?)SQL",
                                  "qrUsuario", {Texto(a, 0), Texto(a, 1)});
    std::vector<ValorServidor> saida;
    if (comMensagem)
        saida.emplace_back(std::string(usuario.Linhas() > 0 ? "" : "Usuário ou senha inválidos."));
    // `UmaLista` returns a one-element vector, and `front` takes its list.
    saida.push_back(UmaLista(std::move(usuario)).front());
    return saida;
}

// The clock is read before the queries run, so the moment returned first does not come after the
// data that was read. "INICIAL" sends the whole table. Any other date, together with arguments 3
// to 6, becomes an ISO stamp through `CarimboIso`; an empty stamp means the date was not valid.
std::vector<ValorServidor> MetodosTSM::Produtos(const Argumentos& a) {
    const auto inicio = Agora();
    const std::string data = Texto(a, 0);
    Tabela produtos;
    const std::string colunas = R"SQL(PR_CODPRO, PR_DESCRI2, PR_APLICACAO, PR_QTDPRO1, PR_ORIGINAL, PR_PRECO,
  PR_PRECO3, PR_LIBERADO, PR_STATUS, PR_PAGCAT, PR_SIMILAR, PR_NOME_IMAGEM, LI_DESCONTO1, LI_DESCONTO2,
  LI_DESCONTO3, LI_DESCONTO4, LI_DESCONTO5, LI_DESCONTOMX1, LI_DESCONTOMX2, LI_DESCONTOMX3, LI_DESCONTOMX4,
  LI_DESCONTOMX5, PR_EMBALAGEM, FR_FANTASIA, FR_FORCOD, GRU_DESGRU, PR_UNIPRO, PR_SAIRLISTA, LI_DESCAV,
  LI_ADICIONALESTADO, PR_DATA, PR_PESO, CADASTRO, PR_MONTADORA, LI_DESCONTOCLIENTE, PR_DESCRI, PR_DESCRICAOBUSCA,
  PR_ORIGEM, PR_CLASFISCAL, PR_EXTIPI, PR_SUBTRIB, PR_IPI, PR_TIPO, PR_REDUCAO_ICMS2, PR_REDUCAO_ICMS,
  PR_NEGOCIADO, LI_DESCONTOMANGA, PR_ID, IMPRIME_FOTO, ORDEM_CATALOGO, PR_PRECO2, PR_PRECO4, IDTABELA,
  IDPROMOCAO, DESCONTOAVULSO)SQL";
    if (data == "INICIAL") {
        produtos =
            ConsultaTabela(m_banco, "SELECT " + colunas + " FROM PRODUTOS ORDER BY PR_CODPRO", "qrProdutos");
    } else {
        const auto carimbo = CarimboIso(data, Numero(a, 3), Numero(a, 4), Numero(a, 5), Numero(a, 6));
        if (carimbo.empty())
            throw ErroSisrep(fmt::format("Data de atualização inválida: {}", data));
        produtos = ConsultaTabela(
            m_banco, "SELECT " + colunas + " FROM PRODUTOS WHERE ALTERACAO >= ? ORDER BY PR_CODPRO",
            "qrProdutos", {carimbo});
        // Products deleted since the stamp travel as rows whose description is "EXCLUIR".
        auto excluidos = m_banco.Prepara(
            "SELECT DISTINCT PR_CODPRO FROM PRODUTOS_EXCLUIDOS WHERE EXCLUSAO >= ? AND PR_CODPRO "
            "NOT IN (SELECT PR_CODPRO FROM PRODUTOS) ORDER BY PR_CODPRO");
        // The NOT IN skips codes that exist in PRODUTOS again, so a product deleted and then
        // recreated travels as a normal row. DISTINCT sends a code deleted twice only once.
        excluidos.Texto(1, carimbo);
        // Deletion rows fill only the code and both descriptions. Every other column keeps
        // `ValorCampo`'s default value.
        const auto codigo = produtos.IndiceCampo("PR_CODPRO");
        const auto descricao = produtos.IndiceCampo("PR_DESCRI");
        const auto descricao2 = produtos.IndiceCampo("PR_DESCRI2");
        while (excluidos.Proxima()) {
            std::vector<ValorCampo> linha(produtos.Campos());
            linha[codigo] = excluidos.TextoColuna(0);
            linha[descricao] = std::string("EXCLUIR");
            linha[descricao2] = std::string("EXCLUIR");
            produtos.AdicionaLinha(linha);
        }
    }
    // The answer is [start moment in the `brasil` form, product list].
    std::vector<ValorServidor> saida{inicio.brasil};
    saida.push_back(UmaLista(std::move(produtos)).front());
    return saida;
}

// The same full or incremental scheme as Produtos, except that the date is argument 1 and the
// stamp parts are arguments 2 to 5.
std::vector<ValorServidor> MetodosTSM::ItensConcorrente(const Argumentos& a) {
    const std::string data = Texto(a, 1);
    const std::string sql = "SELECT IC_CODCON, IC_CODPRO, IC_CODPROCON, IC_DESCRICAO, IC_MOSTRAR FROM "
                            "ITENS_CONCORRENTE";
    if (data == "INICIAL")
        return UmaLista(
            ConsultaTabela(m_banco, sql + " ORDER BY IC_CODCON, IC_CODPRO", "qrItensConcorrente"));
    const auto carimbo = CarimboIso(data, Numero(a, 2), Numero(a, 3), Numero(a, 4), Numero(a, 5));
    if (carimbo.empty())
        throw ErroSisrep(fmt::format("Data de atualização inválida: {}", data));
    return UmaLista(ConsultaTabela(m_banco, sql + " WHERE ALTERACAO >= ? ORDER BY IC_CODCON, IC_CODPRO",
                                   "qrItensConcorrente", {carimbo}));
}

// Two tables: the offers still valid today and the items of those same offers. Both use the same
// date filter, so every item sent belongs to an offer that was sent.
std::vector<ValorServidor> MetodosTSM::Ofertas(const Argumentos&) {
    TFDJSONDataSets lista;
    lista.Adiciona(ConsultaTabela(m_banco,
                                  "SELECT MO_ID, MO_TITULO, MO_VALIDADE FROM OFERTAS WHERE MO_VALIDADE >= "
                                  "date(hoje()) ORDER BY MO_ID",
                                  "qrOfertas"));
    lista.Adiciona(
        ConsultaTabela(m_banco,
                       "SELECT I.IM_IDOFERTA, I.IM_CODPRO FROM ITENS_OFERTA I JOIN OFERTAS O ON O.MO_ID = "
                       "I.IM_IDOFERTA WHERE O.MO_VALIDADE >= date(hoje()) ORDER BY "
                       "I.IM_IDOFERTA, I.IM_CODPRO",
                       "qrItensOfertas"));
    return {std::move(lista)};
}

// The customer's orders from the last twelve months, then their items. SQLite gives expression
// columns no declared type, so DATA_INICIO_SEP and SALDO get their types here. DATA_SEP is 'S'
// once the order is invoiced or its status is in conference or invoicing; DATA_CONF is 'S' only
// when it is invoiced or in invoicing. SALDO is ordered minus sent, for example 10 − NULL gives
// 10, and 10 − 4 gives 6.
std::vector<ValorServidor> MetodosTSM::ConsultaPedidos(const Argumentos& a) {
    const auto cliente = Codigo(a, 0, "cliente");
    TFDJSONDataSets lista;
    lista.Adiciona(ConsultaTabela(m_banco, R"SQL(
SELECT PD_NUMPED AS PEDIDO, PD_DESDOB AS DESDOB, PD_VLRTOT AS VALOR, PD_DATPED AS DATA, PD_RECEBIDO AS DATA_RECEBIDO,
  PD_DATADIG AS DATA_PROCESSADO, PD_CREDITO AS DATA_CREDITO, PD_CREDITO AS DATA_LIBERACAO_VENDAS,
  CASE WHEN PD_FATURAM IS NOT NULL THEN PD_CREDITO END AS DATA_INICIO_SEP, PD_FATURAM AS DATA_FATURAMENTO,
  PD_STATUS AS STATUS,
  CASE WHEN PD_FATURAM IS NOT NULL OR PD_STATUS IN ('EM CONFERÊNCIA', 'FATURAMENTO') THEN 'S' END AS DATA_SEP,
  CASE WHEN PD_FATURAM IS NOT NULL OR PD_STATUS = 'FATURAMENTO' THEN 'S' END AS DATA_CONF,
  CAST(PD_NUMPED AS TEXT) AS SEQUENCIA
FROM PEDIDOS WHERE PD_CODCLI = ? AND PD_DATPED >= date(hoje(), '-12 months') ORDER BY PD_DATPED)SQL",
                                  "qrPedidos", {cliente}, {{"DATA_INICIO_SEP", TipoCampo::Data}}));
    lista.Adiciona(ConsultaTabela(m_banco, R"SQL(
SELECT I.PD_NUMPED AS PEDIDO, P.PD_DESDOB AS DESDOB, I.IT_CODPRO AS CODIGO, I.IT_QTDPED AS QTDE_PED,
  I.IT_QTDENV AS QTDE_ENV, PR.PR_DESCRI AS DESRICAO, PR.PR_APLICACAO AS APLICACAO, PR.PR_QTDPRO1 AS ESTOQUE,
  I.IT_QTDPED - COALESCE(I.IT_QTDENV, 0) AS SALDO, PR.PR_EMBALAGEM AS EMBALAGEM, PR.PR_UNIPRO AS UNIDADE
FROM ITENS_PEDIDO I JOIN PEDIDOS P ON P.PD_NUMPED = I.PD_NUMPED LEFT JOIN PRODUTOS PR ON PR.PR_CODPRO = I.IT_CODPRO
WHERE P.PD_CODCLI = ? AND P.PD_DATPED >= date(hoje(), '-12 months') ORDER BY I.PD_NUMPED, I.rowid)SQL",
                                  "qrItensPedidos", {cliente}, {{"SALDO", TipoCampo::Real}}));
    return {std::move(lista)};
}

// Argument 3 must be a list of exactly two tables: a header with one row and at least one item
// row. Both tables are validated before anything is read or written. Arguments 0, 1 and 2 are the
// seller, the station and the type.
std::vector<ValorServidor> MetodosTSM::RecebePedido(const Argumentos& a) {
    const auto& lista = ListaArgumento(a, 3);
    if (lista.Quantidade() != 2)
        throw ErroSisrep("Pedido recebido sem o cabeçalho e os itens.");
    const auto& cabecalho = lista.TabelaNaPosicao(0);
    const auto& itens = lista.TabelaNaPosicao(1);
    ValidaTabelaPedido(cabecalho, ColunasCabecalhoPedido(), "cabeçalho",
                       {"IDPEDIDO", "CODIGOCLIENTE", "VALOR"});
    ValidaTabelaPedido(itens, ColunasItensPedido(), "itens", {"CODIGOPRODUTO", "QUANTIDADE"});
    if (cabecalho.Linhas() != 1)
        throw ErroSisrep("Pedido recebido sem o cabeçalho.");
    if (itens.Linhas() == 0)
        throw ErroSisrep("Pedido recebido sem itens.");
    const std::int64_t local = CampoInteiro(cabecalho, 0, "IDPEDIDO");
    if (local <= 0)
        throw ErroSisrep("Pedido recebido sem o número local (IDPEDIDO).");
    const auto vendedor = Codigo(a, 0, "vendedor");
    const std::string estacao = Texto(a, 1);

    // A resend of the same local order (its reply was lost on the way) replaces the copy not yet
    // processed and keeps its number, so it never becomes a second order.
    std::int64_t numero = 0;
    {
        // An earlier copy is found by seller, station and local id. A NULL station matches '', the
        // same way PEDIDOS_ORIGEM stores it below. Only a copy still in "RECEBIDO" may be
        // replaced; any other status throws and nothing is written.
        auto anterior =
            m_banco.Prepara("SELECT O.PD_NUMPED, P.PD_STATUS FROM PEDIDOS_ORIGEM O JOIN PEDIDOS P ON "
                            "P.PD_NUMPED = O.PD_NUMPED "
                            "WHERE O.PD_CODVEN = ? AND O.PD_ESTACAO = COALESCE(?, '') AND O.PD_IDPEDIDO = ?");
        anterior.Inteiro(1, vendedor).Texto(2, estacao).Inteiro(3, local);
        if (anterior.Proxima()) {
            numero = anterior.InteiroColuna(0);
            if (anterior.TextoColuna(1) != "RECEBIDO")
                throw ErroSisrep(fmt::format(
                    "Pedido {} já está em processamento no distribuidor com o número {}.", local, numero));
        }
    }
    // The old items and header are removed so that the same number can be inserted again below.
    if (numero > 0) {
        auto apaga = m_banco.Prepara("DELETE FROM ITENS_PEDIDO WHERE PD_NUMPED = ?");
        apaga.Inteiro(1, numero).Executa();
        auto apagaPedido = m_banco.Prepara("DELETE FROM PEDIDOS WHERE PD_NUMPED = ?");
        apagaPedido.Inteiro(1, numero).Executa();
    } else {
        // New numbers start above 500000. For example, if the greatest number is 123 the new one
        // is 500001; if it is 500010 the new one is 500011.
        numero =
            std::max<std::int64_t>(m_banco.ConsultaInteiro("SELECT MAX(PD_NUMPED) FROM PEDIDOS"), 500000) + 1;
    }

    const auto agora = Agora();
    // The order date and the typing date both take today's date, and PD_RECEBIDO takes the full
    // ISO moment. PD_PAYLOAD keeps the whole received list as ASCII JSON.
    auto insere = m_banco.Prepara(R"SQL(
INSERT INTO PEDIDOS (PD_NUMPED, PD_DESDOB, PD_DATPED, PD_VLRTOT, PD_STATUS, PD_DATADIG, PD_CODVEN, PD_CODCLI,
  PD_VLRNF, PD_VLROS, PD_RECEBIDO, PD_ESTACAO, PD_TIPO, PD_PAYLOAD)
VALUES (?, 0, ?, ?, 'RECEBIDO', ?, ?, ?, 0, 0, ?, ?, ?, ?))SQL");
    insere.Inteiro(1, numero)
        .Texto(2, agora.dataIso)
        .Real(3, CampoReal(cabecalho, 0, "VALOR"))
        .Texto(4, agora.dataIso)
        .Inteiro(5, vendedor)
        .Inteiro(6, CampoInteiro(cabecalho, 0, "CODIGOCLIENTE"))
        .Texto(7, agora.iso)
        .Texto(8, estacao)
        .Texto(9, Texto(a, 2))
        .Texto(10, EscreveJsonAscii(lista.ParaJson()));
    insere.Executa();
    // Records which local order of which seller and station this number answers. The lookup above
    // uses this mapping on a resend.
    auto origem = m_banco.Prepara("INSERT OR REPLACE INTO PEDIDOS_ORIGEM (PD_CODVEN, PD_ESTACAO, "
                                  "PD_IDPEDIDO, PD_NUMPED) VALUES (?, COALESCE(?, ''), ?, ?)");
    origem.Inteiro(1, vendedor).Texto(2, estacao).Inteiro(3, local).Inteiro(4, numero).Executa();
    // Items start with nothing sent. Optional quantities and the unit price read as 0 when their
    // columns are absent.
    auto item =
        m_banco.Prepara("INSERT INTO ITENS_PEDIDO (PD_NUMPED, IT_CODPRO, IT_QTDPED, IT_QTDENV, IT_QTDNF, "
                        "IT_QTDOS, IT_PRECO) VALUES (?, ?, ?, 0, ?, ?, ?)");
    for (std::size_t i = 0; i < itens.Linhas(); ++i) {
        item.Inteiro(1, numero)
            .Texto(2, CampoTexto(itens, i, "CODIGOPRODUTO"))
            .Real(3, CampoReal(itens, i, "QUANTIDADE"))
            .Real(4, CampoReal(itens, i, "QUANTIDADENF"))
            .Real(5, CampoReal(itens, i, "QUANTIDADEOS"))
            .Real(6, CampoReal(itens, i, "VALORUNITARIO"));
        item.Executa();
    }
    // A resend answers the same number as the first receipt.
    return {numero};
}

// Each row of the first table in argument 2 is inserted with the seller from argument 0 and the
// station from argument 1, all with one shared receipt moment. An empty table inserts nothing and
// still answers true.
std::vector<ValorServidor> MetodosTSM::AvisosProdutos(const Argumentos& a) {
    const auto& avisos = ListaArgumento(a, 2).TabelaNaPosicao(0);
    auto insere = m_banco.Prepara(R"SQL(
INSERT INTO AVISOS_PRODUTOS (VENDEDOR, ESTACAO, IDAVISOPRODUTO, STATUSPRODUTO, CODIGO_PRODUTO, HISTORICO, OBSERVACOES,
  RECEBIDO) VALUES (?, ?, ?, ?, ?, ?, ?, ?))SQL");
    const auto agora = Agora();
    for (std::size_t i = 0; i < avisos.Linhas(); ++i) {
        insere.Inteiro(1, Codigo(a, 0, "vendedor"))
            .Texto(2, Texto(a, 1))
            .Inteiro(3, CampoInteiro(avisos, i, "IDAVISOPRODUTO"))
            .Texto(4, CampoTexto(avisos, i, "STATUSPRODUTO"))
            .Texto(5, CampoTexto(avisos, i, "CODIGO_PRODUTO"))
            .Texto(6, CampoTexto(avisos, i, "HISTORICO"))
            .Texto(7, CampoTexto(avisos, i, "OBSERVACOES"))
            .Texto(8, agora.iso);
        insere.Executa();
    }
    return {true};
}

// The condition is the "Condicao" of the first element in argument 1. It is checked and then
// appended after WHERE on the inner select, so it may use that select's aliases (for example
// CL_CIDADE or CL_ESTADO) even though they are not returned. An empty condition becomes "1 = 1",
// which lists every customer up to 1000. DOCOUMENTOS counts the documents due before today.
std::vector<ValorServidor> MetodosTSM::BuscaCadastro(const Argumentos& a) {
    std::string condicao = TextoDoArray(Json(a, 1), "Condicao");
    VerificaCondicaoCadastro(condicao);
    if (condicao.empty())
        condicao = "1 = 1";
    // The registry as the representatives see it: last purchase, seller, rating and overdue bills.
    return UmaLista(ConsultaTabela(m_banco,
                                   R"SQL(
SELECT CL_SEQCLI, CL_RAZAO, CL_DATULTC, VD_NOMVEN, CL_TIPO, DOCOUMENTOS FROM (
  SELECT C.CL_SEQCLI, C.CL_RAZAO, C.CL_FANTASIA, C.CL_CGCPF, C.CL_CIDADE, C.CL_ESTADO, C.CL_DATULTC,
    V.VD_NOMVEN, C.CL_TIPO,
    (SELECT COUNT(*) FROM DOCUMENTOS D WHERE D.CR_CODCLI = C.CL_SEQCLI AND D.CR_DATVEN < date(hoje()))
      AS DOCOUMENTOS
  FROM CLIENTES C LEFT JOIN VENDEDORES V ON V.VD_CODVEN = C.CL_REPRES)
WHERE )SQL" + condicao + "\nORDER BY CL_RAZAO LIMIT 1000",
                                   "qrCadastro"));
}

// Each received open order is updated when its IDINTERNO is positive and exists, and inserted
// otherwise. The answer pairs the client's IDPEDIDO with the server's IDINTERNO. For example, a
// row with IDINTERNO 0, or with an unknown 99, is inserted and answered with the new rowid, not
// 99.
std::vector<ValorServidor> MetodosTSM::PedidosAberto(const Argumentos& a) {
    const auto vendedor = CodigoJson(Json(a, 0), "CODIGO");
    const auto& pedidos = ListaArgumento(a, 1).TabelaNaPosicao(0);
    Tabela resposta("qrPedidosAtualizados");
    resposta.AdicionaCampo("IDPEDIDO", TipoCampo::Inteiro).AdicionaCampo("IDINTERNO", TipoCampo::Inteiro);
    const auto agora = Agora();
    for (std::size_t i = 0; i < pedidos.Linhas(); ++i) {
        std::int64_t interno = CampoInteiro(pedidos, i, "IDINTERNO");
        const bool existe =
            interno > 0 && m_banco.ConsultaInteiro(fmt::format(
                               "SELECT COUNT(*) FROM PEDIDOS_ABERTOS WHERE IDINTERNO = {}", interno)) > 0;
        // The statement is prepared per row because update and insert have different SQL text and
        // placeholder counts.
        auto grava = m_banco.Prepara(
            existe ? "UPDATE PEDIDOS_ABERTOS SET VENDEDOR = ?, IDPEDIDO = ?, CODIGOCLIENTE = ?, "
                     "NOMECLIENTE = ?, TIPOATUALIZACAO = ?, VALORPEDIDO = ?, RECEBIDO = ? "
                     "WHERE IDINTERNO = ?"
                   : "INSERT INTO PEDIDOS_ABERTOS (VENDEDOR, IDPEDIDO, CODIGOCLIENTE, "
                     "NOMECLIENTE, TIPOATUALIZACAO, VALORPEDIDO, RECEBIDO) VALUES (?, ?, ?, ?, "
                     "?, ?, ?)");
        grava.Inteiro(1, vendedor)
            .Inteiro(2, CampoInteiro(pedidos, i, "IDPEDIDO"))
            .Texto(3, CampoTexto(pedidos, i, "CODIGOCLIENTE"))
            .Texto(4, CampoTexto(pedidos, i, "NOMECLIENTE"))
            .Texto(5, CampoTexto(pedidos, i, "TIPOATUALIZACAO"))
            .Real(6, CampoReal(pedidos, i, "VALORPEDIDO"))
            .Texto(7, agora.iso);
        if (existe)
            grava.Inteiro(8, interno);
        grava.Executa();
        // The new id is read right after this row's insert, before any other statement on the
        // connection.
        if (!existe)
            interno = m_banco.UltimoId();
        resposta.AdicionaLinha({CampoInteiro(pedidos, i, "IDPEDIDO"), interno});
    }
    return UmaLista(std::move(resposta));
}

// Arguments 0, 2, 3 and 4 are the customer, the product, the customer's own code and the command:
// "I" writes a mapping, "E" erases one, and any other command answers false.
std::vector<ValorServidor> MetodosTSM::ConversaoCliente(const Argumentos& a) {
    const auto cliente = Codigo(a, 0, "cliente");
    const std::string produto = Texto(a, 2);
    const std::string codigoCliente = Texto(a, 3);
    const std::string comando = Texto(a, 4);
    // A customer unknown here, or one with a program of its own (which keeps its codes itself), is refused.
    auto dono = m_banco.Prepara("SELECT TEM_SISTEMA FROM CLIENTES WHERE CL_SEQCLI = ?");
    dono.Inteiro(1, cliente);
    if (!dono.Proxima() || dono.TextoColuna(0) == "S")
        return {false};
    // The product must exist and both codes must be non-empty. For example, if customer 7 already
    // uses "X1" for product A, writing "X1" for B answers false, while writing "X1" for A again
    // passes and replaces that row.
    if (comando == "I") {
        auto existe = m_banco.Prepara("SELECT 1 FROM PRODUTOS WHERE PR_CODPRO = ?");
        existe.Texto(1, produto);
        if (produto.empty() || codigoCliente.empty() || !existe.Proxima())
            return {false};
        // One code of the customer names one product: a code already given to another is refused.
        auto usado = m_banco.Prepara(
            "SELECT 1 FROM CONVCLIENTEPROD WHERE IDCLIENTE = ? AND CODCLINPROD = ? AND CODPROD <> ?");
        usado.Inteiro(1, cliente).Texto(2, codigoCliente).Texto(3, produto);
        if (usado.Proxima())
            return {false};
        auto grava =
            m_banco.Prepara("INSERT OR REPLACE INTO CONVCLIENTEPROD (IDCLIENTE, CODPROD, CODCLINPROD) VALUES "
                            "(?, ?, ?)");
        grava.Inteiro(1, cliente).Texto(2, produto).Texto(3, codigoCliente).Executa();
        return {true};
    }
    // True only when a mapping for this customer and product was actually deleted.
    if (comando == "E") {
        auto apaga = m_banco.Prepara("DELETE FROM CONVCLIENTEPROD WHERE IDCLIENTE = ? AND CODPROD = ?");
        apaga.Inteiro(1, cliente).Texto(2, produto).Executa();
        return {m_banco.LinhasAlteradas() > 0};
    }
    return {false};
}

// Argument 1 is taken as the order value only when it arrived as a double; otherwise 0.0 is
// stored. Arguments 4 to 12 fill placeholders 5 to 13 in order, and the last placeholder gets the
// current moment. No out-values are returned.
std::vector<ValorServidor> MetodosTSM::GravaConexao(const Argumentos& a) {
    auto grava = m_banco.Prepara(R"SQL(
INSERT INTO CONEXOES (VENDEDOR, VALORPEDIDO, CLIENTE, PEDIDOS, VERSAO, OBS, SERIAL, COMPUTADOR, IPLOCAL, IPEXTERNO,
  USUARIOSYS, DOMINIO, TIPO, MOMENTO) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?))SQL");
    grava.Inteiro(1, Codigo(a, 0, "vendedor"))
        .Real(2, std::get_if<double>(&a.at(1)) ? std::get<double>(a.at(1)) : 0.0)
        .Inteiro(3, Codigo(a, 2, "cliente"))
        .Inteiro(4, Numero(a, 3));
    for (int i = 4; i <= 12; ++i)
        grava.Texto(i + 1, Texto(a, static_cast<std::size_t>(i)));
    grava.Texto(14, Agora().iso);
    grava.Executa();
    return {};
}

} // namespace sisrep::servidor
