/*
 * Holds the schema migration of DADOS.FRM as numbered steps 2 to 81 and applies them.
 * ComandosPasso turns a step number into its SQL statements, built from the CREATE TABLE texts,
 * ALTER TABLE helper and release-note rows kept here. ExecutaPasso runs those statements on a
 * Conexao, and handles step 39 separately through AlteraTamanhoCampos. AplicaPassos walks the
 * steps upward from the stored schema version and runs each unapplied step in its own savepoint
 * together with the version write. It stops by rethrowing at the first failure. Steps must run in
 * number order, because later ones alter tables that earlier ones create.
 */
#include "database/PassosMigracao.h"

#include "database/NotaVersao.h"

#include <fmt/format.h>

#include <stdexcept>

namespace sisrep {

namespace {

// Release notes inserted into TB_VERSOES, each tagged with the migration step that adds it.
// AcrescentaNotas keeps this order, so the rows' AUTOINCREMENT IDs follow it. Step 7 adds three
// notes, step 10 nine, step 22 two, and steps 8, 9, 14, 15 and 19 one each. TB_VERSOES is only
// created in step 7, so no note may carry an earlier step.
const std::vector<NotaPasso> kNotas = {
    {7, "19/06/2017", "Novas funcionalidades",
     "Histórico de atualizações: a cada nova versão do sistema, as novidades são mostradas uma vez ao abrir "
     "o "
     "programa."},
    {7, "19/06/2017", "Nova funcionalidade",
     "Comunicação com a empresa: envio de mensagens e acompanhamento das respostas sem sair do sistema."},
    {7, "19/06/2017", "Correção", "O desconto de manga passa a ser gravado em cada pedido digitado."},
    {8, "22/06/2017", "Nova funcionalidade",
     "Abrir a consulta de produtos usando a tecla F5 durante a digitação de pedido."},
    {9, "27/06/2017", "Correção",
     "Nome fantasia do cliente limitado a 30 caracteres no pedido, evitando erro na transmissão."},
    {10, "30/06/2017", "Nova funcionalidade",
     "Consulta de produtos por qualquer palavra da descrição ou da aplicação."},
    {10, "30/06/2017", "Nova funcionalidade",
     "Descrição resumida do produto, com a aplicação, na grade da consulta de produtos."},
    {10, "30/06/2017", "Nova funcionalidade",
     "Busca com o símbolo % entre as palavras para encontrar produtos com as palavras em qualquer ordem."},
    {10, "30/06/2017", "Nova funcionalidade",
     "Conceito do cliente exibido na consulta de clientes e na digitação de pedido."},
    {10, "30/06/2017", "Nova funcionalidade",
     "Ordenação das grades de consulta clicando no título da coluna."},
    {10, "30/06/2017", "Nova funcionalidade",
     "Títulos em aberto do cliente com os dias de atraso na consulta de clientes."},
    {10, "30/06/2017", "Novas funcionalidades",
     "Impressão do pedido com o logotipo da empresa e envio do pedido em PDF por e-mail."},
    {10, "30/06/2017", "Correção",
     "Descontos aplicados em cascata no valor líquido do item, conforme a tabela do produto."},
    {10, "30/06/2017", "Correção",
     "Tabelas do sistema atualizadas por completo na próxima sincronização com o servidor."},
    {14, "17/07/2017", "Correção", "Consulta de produtos pelo código mais rápida em bases com muitos itens."},
    {15, "24/07/2017", "Nova funcionalidade",
     "Desconto para pagamento à vista liberado a partir de um valor mínimo de pedido."},
    {19, "19/08/2018", "Nova funcionalidade",
     "Prazo de pagamento escolhido pela descrição e gravado com o seu código no pedido."},
    {22, "01/01/2019", "Novas funcionalidades",
     "Cálculo do IPI e da substituição tributária (ST) nos itens do pedido, conforme o estado e o regime do "
     "cliente."},
    {22, "01/01/2019", "Nova funcionalidade", "Ranking dos 500 produtos mais vendidos nos últimos 6 meses."},
};

// Builds an ALTER TABLE … ADD from a table name and a column definition with its type. For
// example, ("TB_PEDIDO", "MIFF VARCHAR(01)") gives "ALTER TABLE TB_PEDIDO ADD MIFF VARCHAR(01)".
// Existing rows get NULL in a new column without a default, which is why many steps follow it with
// an UPDATE that sets a starting value.
std::string Adiciona(std::string_view tabela, std::string_view coluna) {
    return fmt::format("ALTER TABLE {} ADD {}", tabela, coluna);
}

// Appends one ComandoNotaVersao INSERT per note of `passo`, scanning all of kNotas each time; a
// step with no notes appends nothing.
void AcrescentaNotas(std::vector<std::string>& comandos, int passo) {
    for (const auto& nota : kNotas)
        if (nota.passo == passo)
            comandos.push_back(ComandoNotaVersao(nota.data, nota.titulo, nota.texto));
}

// The name shown in the open-order queue. A one-row sub-select rather than a join: two customers
// sharing a code must not produce two queue rows for one order.
constexpr std::string_view kNomeClientePedido =
    "COALESCE((SELECT TB_CLIENTE.RAZAO FROM TB_CLIENTE WHERE TB_CLIENTE.CODIGO = {0}.CODIGOCLIENTE AND "
    "TB_CLIENTE.RAZAO IS NOT NULL LIMIT 1), COALESCE({0}.RAZAO, ''))";

// Fills every {0} of kNomeClientePedido with a table or row alias. For example, "NEW" gives
// NEW.CODIGOCLIENTE and NEW.RAZAO, so one expression serves both the step 79 copy and the three
// step 80 triggers. The result is a non-null RAZAO of the order's customer code, else the order's
// own RAZAO, else ''.
std::string NomeClientePedido(std::string_view pedido) {
    return fmt::format(fmt::runtime(kNomeClientePedido), pedido);
}

// TB_COMUNICACAO as step 5 creates it; the step then indexes ID, IDINTERNO, DATABUSCA, STATUS and
// ASSUNTO.
const char* const kCriaComunicacao = R"(CREATE TABLE TB_COMUNICACAO (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  IDINTERNO FLOAT,
  TIPO VARCHAR(10),
  DATA VARCHAR(10),
  HORA VARCHAR(08),
  DATABUSCA VARCHAR(08),
  DATA_ENVIO VARCHAR(10),
  HORA_ENVIO VARCHAR(05),
  ASSUNTO VARCHAR(50),
  OBSERVACOES VARCHAR(255),
  USUARIO_RETORNO VARCHAR(50),
  STATUS VARCHAR(01)
))";

// TB_VERSOES as step 7 creates it. ComandoNotaVersao leaves LIDA out of its INSERT, so each new
// note starts with the default 'N'.
const char* const kCriaVersoes = R"(CREATE TABLE TB_VERSOES (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  VERSAO VARCHAR(10),
  DATA VARCHAR(10),
  TITULO VARCHAR(100),
  HISTORICO TEXT,
  LIDA CHAR(01) DEFAULT 'N'
))";

// TB_PRODUTO as step 13 rebuilds it: the 45 columns the table had at that point, same order.
const char* const kRecriaProduto = R"(CREATE TABLE TB_PRODUTO (
  IDPRODUTO INTEGER PRIMARY KEY AUTOINCREMENT,
  CODIGO VARCHAR(15),
  DESCRICAO VARCHAR(100),
  APLICACAO VARCHAR(100),
  ESTOQUE REAL,
  ORIGINAL VARCHAR(20),
  PRECO REAL,
  PROMOCAO REAL,
  LIBERADO VARCHAR(1),
  STATUS_PRODUTO VARCHAR(1),
  PAGINA VARCHAR(5),
  SIMILAR VARCHAR(15),
  IMAGEM VARCHAR(20),
  DESCONTO01 REAL,
  DESCONTO02 REAL,
  DESCONTO03 REAL,
  DESCONTO04 REAL,
  DESCONTO05 REAL,
  DESCONTOMX01 REAL,
  DESCONTOMX02 REAL,
  DESCONTOMX03 REAL,
  DESCONTOMX04 REAL,
  DESCONTOMX05 REAL,
  EMBALAGEM REAL,
  FORNECEDOR VARCHAR(50),
  IDFORNECEDOR VARCHAR(30),
  GRUPO VARCHAR(50),
  UNIDADE VARCHAR(10),
  INFOESTOQUE VARCHAR(25),
  SAIRLISTA VARCHAR(1),
  DESCONTOAV VARCHAR(1),
  PREVISAOENTREGA VARCHAR(30),
  TEVEENTREGA VARCHAR(1),
  PESO REAL,
  ADICIONAL_ESTADO VARCHAR(1),
  DATA_LANCAMENTO VARCHAR(10),
  DATA_LANCAMENTO_BUSCA VARCHAR(08),
  MONTADORA VARCHAR(100),
  DESCONTO06 REAL,
  DESCONTO07 REAL,
  DESCONTOMX06 REAL,
  DESCONTOMX07 REAL,
  DESCONTOCLIENTE VARCHAR(01),
  DESCRICAO_RESUMIDA VARCHAR(80),
  DESCRICAO_BUSCA TEXT
))";

// TB_PROTOCOLOS as step 22 creates it, 41 columns in all. It starts with five key columns (TIPO,
// CLASFISCAL, ORIGEM, EXTIPI, UF), which step 22 indexes together. Then come seven columns for
// each suffix of kSufixosImposto, in that order, and finally ST_SEMPRE. Steps 70 and 71 append
// UF_ORIGEM and FILIAL.
const char* const kCriaProtocolos = R"(CREATE TABLE TB_PROTOCOLOS (
  TIPO VARCHAR(15),
  CLASFISCAL VARCHAR(50),
  ORIGEM VARCHAR(2),
  EXTIPI VARCHAR(5),
  UF VARCHAR(2),
  ST_ATACADO_SIMPLES VARCHAR(1),
  ST_GERAL_ATACADO_SIMPLES VARCHAR(1),
  ICMS_ATACADO_SIMPLES REAL,
  ICMS_INTERNO_ATACADO_SIMPLES REAL,
  IVA_ATACADO_SIMPLES REAL,
  REDUCAO_ST_ATACADO_SIMPLES REAL,
  REDUCAO_ICMS_ATACADO_SIMPLES REAL,
  ST_ATACADO VARCHAR(1),
  ST_GERAL_ATACADO VARCHAR(1),
  ICMS_ATACADO REAL,
  ICMS_INTERNO_ATACADO REAL,
  IVA_ATACADO REAL,
  REDUCAO_ST_ATACADO REAL,
  REDUCAO_ICMS_ATACADO REAL,
  ST_FISICA VARCHAR(1),
  ST_GERAL_FISICA VARCHAR(1),
  ICMS_FISICA REAL,
  ICMS_INTERNO_FISICA REAL,
  IVA_FISICA REAL,
  REDUCAO_ST_FISICA REAL,
  REDUCAO_ICMS_FISICA REAL,
  ST_VAREJO_SIMPLES VARCHAR(1),
  ST_GERAL_VAREJO_SIMPLES VARCHAR(1),
  ICMS_VAREJO_SIMPLES REAL,
  ICMS_INTERNO_VAREJO_SIMPLES REAL,
  IVA_VAREJO_SIMPLES REAL,
  REDUCAO_ST_VAREJO_SIMPLES REAL,
  REDUCAO_ICMS_VAREJO_SIMPLES REAL,
  ST_VAREJO VARCHAR(1),
  ST_GERAL_VAREJO VARCHAR(1),
  ICMS_VAREJO REAL,
  ICMS_INTERNO_VAREJO REAL,
  IVA_VAREJO REAL,
  REDUCAO_ST_VAREJO REAL,
  REDUCAO_ICMS_VAREJO REAL,
  ST_SEMPRE VARCHAR(1)
))";

// TB_CONVCLIENTEPROD as step 38 creates it. Step 39 widens CODPROD and CODPRODCLIN to 20, and step
// 76 adds an index on IDCLIENTE with CODPROD.
const char* const kCriaConvClienteProd = R"(CREATE TABLE TB_CONVCLIENTEPROD (
  ID INTEGER PRIMARY KEY ASC AUTOINCREMENT UNIQUE NOT NULL,
  IDCLIENTE DOUBLE,
  CODPROD VARCHAR(15),
  CODPRODCLIN VARCHAR(15)
))";

// TB_PRAZOSCLIENTE, shared by step 46, which creates it, and step 81, which drops it if present
// and creates it again, empty, with the same index.
const char* const kCriaPrazosCliente = R"(CREATE TABLE TB_PRAZOSCLIENTE (
  CLIENTE VARCHAR(10),
  PRAZO REAL,
  PADRAO VARCHAR(01)
))";

// The first form of the branch stock table: the columns the product table had then; step 73
// replaces it with the form that carries the price tables.
const char* const kCriaEstoquesFiliaisInicial = R"(CREATE TABLE TB_ESTOQUES_FILIAIS (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  CODIGO VARCHAR(20),
  FILIAL INTEGER,
  ESTOQUE REAL,
  PRECO REAL,
  PROMOCAO REAL,
  LIBERADO VARCHAR(01),
  STATUS_PRODUTO VARCHAR(01),
  DESCONTO01 REAL,
  DESCONTO02 REAL,
  DESCONTO03 REAL,
  DESCONTO04 REAL,
  DESCONTO05 REAL,
  DESCONTO06 REAL,
  DESCONTO07 REAL,
  DESCONTOMX01 REAL,
  DESCONTOMX02 REAL,
  DESCONTOMX03 REAL,
  DESCONTOMX04 REAL,
  DESCONTOMX05 REAL,
  DESCONTOMX06 REAL,
  DESCONTOMX07 REAL,
  DESCONTOCLIENTE VARCHAR(01),
  DESCONTOMANGA VARCHAR(01)
))";

// The branch stock table as step 73 recreates it, 41 columns in all. It has the 24 columns of the
// first form, then 17 more for the price tables: IDTABELA, IDPROMOCAO, DESCONTOAVULSO, PRECO2 to
// PRECO7, PROMOCAO2 to PROMOCAO7, PRECO_ANTERIOR and PROMOCAO_ANTERIOR. The last two are the ones
// step 63 had already added to the first form.
const char* const kCriaEstoquesFiliais = R"(CREATE TABLE TB_ESTOQUES_FILIAIS (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  CODIGO VARCHAR(20),
  FILIAL INTEGER,
  ESTOQUE REAL,
  PRECO REAL,
  PROMOCAO REAL,
  LIBERADO VARCHAR(01),
  STATUS_PRODUTO VARCHAR(01),
  DESCONTO01 REAL,
  DESCONTO02 REAL,
  DESCONTO03 REAL,
  DESCONTO04 REAL,
  DESCONTO05 REAL,
  DESCONTO06 REAL,
  DESCONTO07 REAL,
  DESCONTOMX01 REAL,
  DESCONTOMX02 REAL,
  DESCONTOMX03 REAL,
  DESCONTOMX04 REAL,
  DESCONTOMX05 REAL,
  DESCONTOMX06 REAL,
  DESCONTOMX07 REAL,
  DESCONTOCLIENTE VARCHAR(01),
  DESCONTOMANGA VARCHAR(01),
  IDTABELA INTEGER,
  IDPROMOCAO INTEGER,
  DESCONTOAVULSO REAL,
  PRECO2 REAL,
  PRECO3 REAL,
  PRECO4 REAL,
  PRECO5 REAL,
  PRECO6 REAL,
  PRECO7 REAL,
  PROMOCAO2 REAL,
  PROMOCAO3 REAL,
  PROMOCAO4 REAL,
  PROMOCAO5 REAL,
  PROMOCAO6 REAL,
  PROMOCAO7 REAL,
  PRECO_ANTERIOR REAL,
  PROMOCAO_ANTERIOR REAL
))";

// The open-order queue of step 79. IDPEDIDO is an INTEGER PRIMARY KEY, so a second row for one
// order is refused; the step 80 insert trigger deletes before it inserts so that it never hits
// that key. The defaults give a new row ENVIADO 'N', TIPOATUALIZACAO 'A' and IDINTERNO 0.
const char* const kCriaPedidosAberto = R"(CREATE TABLE TB_PEDIDOSABERTO (
  IDPEDIDO INTEGER PRIMARY KEY NOT NULL,
  IDINTERNO INTEGER DEFAULT 0 NOT NULL,
  ENVIADO VARCHAR(01) DEFAULT 'N',
  CODIGOCLIENTE VARCHAR(10),
  NOMECLIENTE VARCHAR(100),
  VALORPEDIDO REAL,
  TIPOATUALIZACAO VARCHAR(1) DEFAULT 'A'
))";

// The widths step 39 raises to 20 characters, table by table in the order they are rebuilt.
const std::vector<std::pair<std::string, std::vector<std::string>>> kCamposCodigoProduto = {
    {"TB_AVISO_PRODUTOS", {"CODIGO_PRODUTO"}},
    {"TB_CODIGO_ORIGINAL", {"CODIGO"}},
    {"TB_COMPRA_OFERTAS", {"CODPRO"}},
    {"TB_CONVCLIENTEPROD", {"CODPROD", "CODPRODCLIN"}},
    {"TB_FORNECEDOR_PRODUTO", {"CODIGOPRODUTO"}},
    {"TB_ITENS_CONCORRENTES", {"CODIGOPRODUTO"}},
    {"TB_ITENS_OFERTAS", {"CODPRO"}},
    {"TB_ITENS_PEDIDO", {"CODIGOPRODUTO"}},
    {"TB_ITENS_PROMOCAO", {"CODIGO_PRODUTO"}},
    {"TB_NEGOCIADO", {"PRODUTO"}},
    {"TB_PRODUTO", {"CODIGO", "SIMILAR"}},
    {"TB_ULTIMASVENDAS", {"PRODUTO"}},
};

// The five tax-regime suffixes for the TB_ESTADO columns of step 22, in the order those columns
// are added; step 23 uses a list of its own.
const char* const kSufixosImposto[] = {"ATACADO_SIMPLES", "ATACADO", "FISICA", "VAREJO_SIMPLES", "VAREJO"};

} // namespace

// Read access to the whole kNotas table, in its order, with each note's step.
const std::vector<NotaPasso>& NotasVersao() {
    return kNotas;
}

// Returns the statements of one migration step in the order they must run; later statements rely
// on earlier ones, such as an UPDATE on a column its ALTER has just added. Steps 39 and 52 return
// an empty list, since ExecutaPasso does step 39's work. Any number outside 2 to 81 throws
// std::out_of_range. The list is built fresh on each call and runs nothing itself.
std::vector<std::string> ComandosPasso(int passo) {
    std::vector<std::string> c;
    // Built once per call and pushed by each step that includes kForcaAtualizacao, at the start of
    // some lists and at the end of others.
    const std::string forca(kForcaAtualizacao);
    switch (passo) {
    case 2:
        c = {forca};
        break;
    case 3:
        // Existing orders get 'N' rather than NULL.
        c = {Adiciona("TB_PEDIDO", "DESCONTOMANGA VARCHAR(01)"), "UPDATE TB_PEDIDO SET DESCONTOMANGA = 'N'"};
        break;
    case 4:
        c = {"CREATE TABLE TB_ACESSO (BALCAO VARCHAR(01), PERCENTUAL VARCHAR(01))",
             "INSERT INTO TB_ACESSO (BALCAO, PERCENTUAL) VALUES ('N', 'N')"};
        break;
    case 5:
        c = {kCriaComunicacao,
             "CREATE INDEX IDX_TB_COMUNICACAO_ID ON TB_COMUNICACAO (ID)",
             "CREATE INDEX IDX_TB_COMUNICACAO_IDINTERNO ON TB_COMUNICACAO (IDINTERNO)",
             "CREATE INDEX IDX_TB_COMUNICACAO_DATA ON TB_COMUNICACAO (DATABUSCA)",
             "CREATE INDEX IDX_TB_COMUNICACAO_STATUS ON TB_COMUNICACAO (STATUS)",
             "CREATE INDEX IDX_TB_COMUNICACAO_ASSUNTO ON TB_COMUNICACAO (ASSUNTO)"};
        break;
    case 6:
        c = {Adiciona("TB_PRODUTO", "DESCONTOCLIENTE VARCHAR(01)"),
             "UPDATE TB_PRODUTO SET DESCONTOCLIENTE = 'S'"};
        break;
    case 7:
        c = {kCriaVersoes, "CREATE INDEX IDX_TB_VERSOES_ID ON TB_VERSOES (ID)",
             "CREATE INDEX IDX_TB_VERSOES_DATA ON TB_VERSOES (DATA)",
             "CREATE INDEX IDX_TB_VERSOES_VERSAO ON TB_VERSOES (VERSAO)",
             "CREATE INDEX IDX_TB_VERSOES_LIDA ON TB_VERSOES (LIDA)"};
        // The notes go after the CREATE TABLE, since their INSERTs need TB_VERSOES.
        AcrescentaNotas(c, passo);
        break;
    case 8:
        // Step 8 only inserts its release note.
        AcrescentaNotas(c, passo);
        break;
    case 9:
        // Cuts FANTASIA to its first 30 characters (substr counts from 1); a value already within
        // 30 is unchanged.
        c = {"UPDATE TB_PEDIDO SET FANTASIA = substr(FANTASIA,1,30);"};
        AcrescentaNotas(c, passo);
        break;
    // For example, DESCRICAO 'FILTRO' with APLICACAO NULL gives DESCRICAO_BUSCA 'FILTRO ' with a
    // trailing space, and DESCRICAO_RESUMIDA gets the same text cut to 80 characters. Every
    // customer gets CONCEITO 'A'.
    case 10:
        // A missing description or application must not blank the search text of the product.
        c = {Adiciona("TB_PRODUTO", "DESCRICAO_RESUMIDA VARCHAR(80)"),
             Adiciona("TB_PRODUTO", "DESCRICAO_BUSCA TEXT"),
             "UPDATE TB_PRODUTO SET DESCRICAO_RESUMIDA = substr(COALESCE(DESCRICAO, '') || ' ' || "
             "COALESCE(APLICACAO, ''), 1, 80), DESCRICAO_BUSCA = COALESCE(DESCRICAO, '') || ' ' || "
             "COALESCE(APLICACAO, '')",
             Adiciona("TB_CLIENTE", "CONCEITO CHAR(01)"),
             "UPDATE TB_CLIENTE SET CONCEITO = 'A'",
             forca};
        AcrescentaNotas(c, passo);
        break;
    case 11:
        c = {Adiciona("TB_EMPRESA", "LINKOFERTAS VARCHAR(255)")};
        break;
    case 12:
        c = {Adiciona("TB_CLIENTE", "EMAIL_VENDEDOR VARCHAR(100)")};
        break;
    case 13:
        // Rebuilds TB_PRODUTO in the column order of kRecriaProduto. The old index moves with the
        // renamed table but keeps its name, so it is dropped before that name is created on the
        // new table. INSERT … SELECT * copies by position, so the old table must have exactly
        // those 45 columns in that order; if any statement fails, AplicaPassos rolls the whole
        // step back.
        c = {"ALTER TABLE TB_PRODUTO RENAME TO TB_PRODUTO_OLD",
             "DROP INDEX IDX_TB_PRODUTO_CODIGO",
             kRecriaProduto,
             "CREATE INDEX IDX_TB_PRODUTO_CODIGO ON TB_PRODUTO (CODIGO)",
             "INSERT INTO TB_PRODUTO SELECT * FROM TB_PRODUTO_OLD",
             "DROP TABLE TB_PRODUTO_OLD",
             forca};
        break;
    case 14:
        AcrescentaNotas(c, passo);
        break;
    case 15:
        AcrescentaNotas(c, passo);
        c.push_back(Adiciona("TB_DESCONTO_AV", "VALOR REAL"));
        c.push_back("UPDATE TB_DESCONTO_AV SET VALOR = 0");
        break;
    case 16:
        c = {Adiciona("TB_PEDIDO", "CODIGOPRAZO REAL"), "UPDATE TB_PEDIDO SET CODIGOPRAZO = 0"};
        break;
    case 17:
        c = {Adiciona("TB_PRAZO", "DESCRICAO VARCHAR(70)")};
        break;
    case 18:
        c = {Adiciona("TB_PEDIDO", "MIFF VARCHAR(01)"), "UPDATE TB_PEDIDO SET MIFF = 'N'"};
        break;
    case 19:
        AcrescentaNotas(c, passo);
        c.push_back(forca);
        break;
    case 20:
        c = {Adiciona("TB_EMPRESA", "VERCLIENTES VARCHAR(01)"), "UPDATE TB_EMPRESA SET VERCLIENTES = 'N'"};
        break;
    case 21:
        // TB_ULTIMASVENDAS starts with PRODUTO at 15 characters; step 39 widens it to 20.
        c = {forca,
             "CREATE TABLE TB_ULTIMASVENDAS (CLIENTE VARCHAR(10), PEDIDO VARCHAR(15), PRODUTO VARCHAR(15), "
             "QUANTIDADE REAL, VALOR REAL, DATA_VENDA VARCHAR(10), DATA_BUSCA VARCHAR(8))",
             "CREATE INDEX IDX_ULTIMASVENDAS_CLIENTE ON TB_ULTIMASVENDAS (CLIENTE)",
             "CREATE INDEX IDX_ULTIMASVENDAS_PRODUTO ON TB_ULTIMASVENDAS (PRODUTO)",
             "CREATE INDEX IDX_ULTIMASVENDAS_DATA ON TB_ULTIMASVENDAS (DATA_BUSCA)"};
        break;
    case 22:
        // Adds the customer tax fields, then 35 TB_ESTADO columns (seven for each of five
        // suffixes) and eight TB_PRODUTO tax columns. Next come the company and user fields, IPI
        // and ST for each order item, and TB_PROTOCOLOS with its key index; the two release notes
        // come last.
        c = {forca, Adiciona("TB_CLIENTE", "REGIME VARCHAR(30)"),
             Adiciona("TB_CLIENTE", "CLASSE VARCHAR(30)"), Adiciona("TB_CLIENTE", "CALCULAST VARCHAR(01)")};
        // For ATACADO the loop adds ST_ATACADO, ST_GERAL_ATACADO, ICMS_ATACADO, ICMS_IMP_ATACADO,
        // ICMS_INTERNO_ATACADO, IVA_ATACADO and REDUCAO_ST_ATACADO, in that order, and likewise
        // for each suffix.
        for (const char* sufixo : kSufixosImposto) {
            c.push_back(Adiciona("TB_ESTADO", fmt::format("ST_{} VARCHAR(1)", sufixo)));
            c.push_back(Adiciona("TB_ESTADO", fmt::format("ST_GERAL_{} VARCHAR(1)", sufixo)));
            c.push_back(Adiciona("TB_ESTADO", fmt::format("ICMS_{} REAL", sufixo)));
            c.push_back(Adiciona("TB_ESTADO", fmt::format("ICMS_IMP_{} REAL", sufixo)));
            c.push_back(Adiciona("TB_ESTADO", fmt::format("ICMS_INTERNO_{} REAL", sufixo)));
            c.push_back(Adiciona("TB_ESTADO", fmt::format("IVA_{} REAL", sufixo)));
            c.push_back(Adiciona("TB_ESTADO", fmt::format("REDUCAO_ST_{} REAL", sufixo)));
        }
        for (const char* coluna :
             {"ORIGEM VARCHAR(02)", "CLASFISCAL VARCHAR(50)", "EXTIPI VARCHAR(05)", "CALCULA_ST VARCHAR(01)",
              "IPI REAL", "TIPO VARCHAR(15)", "BASEICMS REAL", "BASEICMSFIS REAL"})
            c.push_back(Adiciona("TB_PRODUTO", coluna));
        c.push_back(Adiciona("TB_EMPRESA", "REGIME VARCHAR(40)"));
        c.push_back(Adiciona("TB_USUARIO", "UF VARCHAR(02)"));
        c.push_back(Adiciona("TB_ITENS_PEDIDO", "IPI REAL"));
        c.push_back(Adiciona("TB_ITENS_PEDIDO", "ST REAL"));
        c.push_back(kCriaProtocolos);
        c.push_back("CREATE INDEX IDX_PROTOCOLOS ON TB_PROTOCOLOS (TIPO, CLASFISCAL, ORIGEM, EXTIPI, UF)");
        AcrescentaNotas(c, passo);
        break;
    case 23:
        // Its own suffix order, with FISICA last, sets the order of the five IVA_IMP columns,
        // which follow the 35 TB_ESTADO columns of step 22.
        for (const char* sufixo : {"ATACADO_SIMPLES", "ATACADO", "VAREJO_SIMPLES", "VAREJO", "FISICA"})
            c.push_back(Adiciona("TB_ESTADO", fmt::format("IVA_IMP_{} REAL", sufixo)));
        break;
    // Steps that only run kForcaAtualizacao.
    case 24:
    case 26:
    case 33:
    case 37:
        c = {forca};
        break;
    case 25:
        c = {Adiciona("TB_PRODUTO", "NEGOCIADO VARCHAR(1)"), "UPDATE TB_PRODUTO SET NEGOCIADO = 'N'", forca};
        break;
    case 27:
        c = {Adiciona("TB_DOCUMENTOS_ABERTOS", "ATRASADO VARCHAR(01)"),
             "UPDATE TB_DOCUMENTOS_ABERTOS SET ATRASADO = 'S'"};
        break;
    case 28:
        c = {forca, Adiciona("TB_CLIENTE", "LIMITE REAL")};
        break;
    case 29:
        c = {Adiciona("TB_EMPRESA", "LAYOUTPEDIDOS INTEGER")};
        break;
    case 30:
        c = {forca, Adiciona("TB_PRODUTO", "DESCONTOMANGA VARCHAR(01)")};
        break;
    case 31:
        // TB_NEGOCIADO starts with PRODUTO at 15 characters; step 39 widens it and step 64 adds
        // VALOR_OS.
        c = {"CREATE TABLE TB_NEGOCIADO (CLIENTE VARCHAR (10), PRODUTO VARCHAR (15), VALOR REAL)",
             "CREATE INDEX IDX_NEGOCIADO_CLIENTE ON TB_NEGOCIADO (CLIENTE)",
             "CREATE INDEX IDX_NEGOCIADO_PRODUTO ON TB_NEGOCIADO (PRODUTO)",
             "CREATE INDEX IDX_NEGOCIADO_CLIPRO ON TB_NEGOCIADO (CLIENTE, PRODUTO)"};
        break;
    case 32:
        c = {Adiciona("TB_DOCUMENTOS_ABERTOS", "CONTROLE REAL")};
        break;
    case 34:
        // Existing payment terms start VALORINICIALRETIRA at their VALORINICIAL. The TB_FRETES
        // made here gets UF in step 36, and step 57 drops it and creates it again with UF in the
        // new form.
        c = {Adiciona("TB_PRAZO", "VALORINICIALRETIRA REAL"),
             "UPDATE TB_PRAZO SET VALORINICIALRETIRA = VALORINICIAL",
             "CREATE TABLE TB_FRETES (CODIGO REAL, CIDADE VARCHAR(10), VALORFRETE REAL, VALORMINIMO REAL)",
             "CREATE INDEX IDX_FRETES_CLIENTE ON TB_FRETES (CODIGO, CIDADE, VALORMINIMO)",
             Adiciona("TB_CLIENTE", "CODCID VARCHAR(10)")};
        break;
    case 35:
        c = {Adiciona("TB_PEDIDO", "VALORFRETE REAL"), "UPDATE TB_PEDIDO SET VALORFRETE = 0"};
        break;
    case 36:
        c = {Adiciona("TB_FRETES", "UF VARCHAR(02)")};
        break;
    case 38:
        c = {kCriaConvClienteProd, "CREATE INDEX IDXIDCLIENTE ON TB_CONVCLIENTEPROD (IDCLIENTE ASC)",
             "CREATE INDEX IDXCODPROD ON TB_CONVCLIENTEPROD (CODPROD ASC)",
             "CREATE INDEX IDXCODPRODCLIN ON TB_CONVCLIENTEPROD (CODPRODCLIN ASC)"};
        break;
    // No statements here: ExecutaPasso widens the kCamposCodigoProduto columns itself, so
    // ComandosPasso(39) on its own changes nothing.
    case 39:
        break;
    case 40:
        c = {Adiciona("TB_PRAZO", "ACRESCIMO REAL")};
        break;
    case 41:
        c = {Adiciona("TB_ITENS_PEDIDO", "DESPESANF REAL"), Adiciona("TB_ITENS_PEDIDO", "DESPESAOS REAL"),
             "UPDATE TB_ITENS_PEDIDO SET DESPESANF = 0, DESPESAOS = 0"};
        break;
    case 42:
        c = {Adiciona("TB_PEDIDO", "DESPESAS REAL")};
        break;
    case 43:
        c = {Adiciona("TB_PRODUTO", "ID_INTERNO INTEGER")};
        break;
    case 44:
        c = {"CREATE TABLE TB_CONSULTAS (CAMPO VARCHAR(30), CONSULTA VARCHAR(50), STATUS CHAR(1))",
             "CREATE INDEX IDXCONSULTASTATUS ON TB_CONSULTAS (STATUS ASC)"};
        break;
    case 45:
        c = {Adiciona("TB_CONSULTAS", "ENCONTRADOS INTEGER")};
        break;
    case 46:
        c = {forca, kCriaPrazosCliente, "CREATE INDEX IDX_PRAZO_CLIENTE ON TB_PRAZOSCLIENTE (CLIENTE)"};
        break;
    case 47:
        c = {Adiciona("TB_CLIENTE", "CALCULA_IMPOSTO VARCHAR(01)"),
             "UPDATE TB_CLIENTE SET CALCULA_IMPOSTO = 'S'"};
        break;
    case 48:
        c = {"CREATE TABLE TB_INDICECAT (DESCRICAO VARCHAR(50), PAGINA INTEGER)"};
        break;
    case 49:
        // Adds PRECO2 to PRECO7, six columns, to TB_PRODUTO; step 51 adds PROMOCAO2 to PROMOCAO7
        // the same way.
        for (int tabela = 2; tabela <= 7; ++tabela)
            c.push_back(Adiciona("TB_PRODUTO", fmt::format("PRECO{} REAL", tabela)));
        c.push_back(Adiciona("TB_ESTADO", "NUMERO_TABELA INTEGER"));
        c.push_back(forca);
        break;
    case 50:
        c = {Adiciona("TB_CLIENTE", "NUMERO_TABELA INTEGER")};
        break;
    case 51:
        for (int tabela = 2; tabela <= 7; ++tabela)
            c.push_back(Adiciona("TB_PRODUTO", fmt::format("PROMOCAO{} REAL", tabela)));
        break;
    // Runs nothing, but AplicaPassos still records the version, so a file passes through 52 on its
    // way to 53.
    case 52:
        break;
    case 53:
        c = {Adiciona("TB_PEDIDO", "EMAIL_NFE VARCHAR(100)")};
        break;
    case 54:
        c = {Adiciona("TB_PEDIDO", "CONTATO VARCHAR(25)")};
        break;
    case 55:
        c = {"CREATE TABLE TB_COMPONENTES (CODIGO_KIT VARCHAR(15), CODIGO_COMPONENTE VARCHAR(15), QTDE REAL)",
             "CREATE INDEX IDXCOMPONENTES ON TB_COMPONENTES (CODIGO_KIT ASC)"};
        break;
    case 56:
        // Creates the branch tables TB_FILIAIS, the first form of TB_ESTOQUES_FILIAIS and
        // TB_ITENS_PEDIDO_FILIAIS, each with an index; existing order items get ALTERADO 'N'.
        c = {"CREATE TABLE TB_FILIAIS (CODIGO INTEGER, NOME VARCHAR(50), UF VARCHAR(02), PRAZO VARCHAR(30), "
             "PADRAO VARCHAR(01))",
             "CREATE INDEX IDX_FILIAIS_CODIGO ON TB_FILIAIS (CODIGO)",
             kCriaEstoquesFiliaisInicial,
             "CREATE INDEX IDX_EST_FILIAIS_CODIGO ON TB_ESTOQUES_FILIAIS (CODIGO)",
             "CREATE TABLE TB_ITENS_PEDIDO_FILIAIS (PEDIDO INTEGER, CODIGOPRODUTO VARCHAR(20), FILIAL "
             "INTEGER, "
             "QUANTIDADE REAL)",
             "CREATE INDEX IDX_ITENS_PED_FIL_COD ON TB_ITENS_PEDIDO_FILIAIS (PEDIDO, CODIGOPRODUTO)",
             Adiciona("TB_ITENS_PEDIDO", "ALTERADO VARCHAR(01)"),
             "UPDATE TB_ITENS_PEDIDO SET ALTERADO = 'N'",
             forca};
        break;
    case 57:
        // Drops TB_FRETES and creates it again with TRANSPORTADORA and UF, so the table starts
        // empty. The old index went with the dropped table, which leaves its name free for the new
        // index.
        c = {
            "DROP TABLE TB_FRETES",
            "CREATE TABLE TB_FRETES (CODIGO REAL, TRANSPORTADORA INTEGER, CIDADE VARCHAR(10), VALORFRETE "
            "REAL, "
            "VALORMINIMO REAL, UF VARCHAR(2))",
            "CREATE INDEX IDX_FRETES_CLIENTE ON TB_FRETES (CODIGO, TRANSPORTADORA, CIDADE, VALORMINIMO)",
            "CREATE TABLE TB_NEGOCIADO_FILIAIS (CLIENTE VARCHAR(10), PRODUTO VARCHAR(20), VALOR REAL, FILIAL "
            "INTEGER)",
            "CREATE INDEX IDX_NEGOCIADO_FILIAL_CLIPRO ON TB_NEGOCIADO_FILIAIS (CLIENTE, PRODUTO)",
            "CREATE INDEX IDX_NEGOCIADO_FILIAL_PRODUTO ON TB_NEGOCIADO_FILIAIS (PRODUTO)",
            "CREATE INDEX IDX_NEGOCIADO_FILIAL_CLIENTE ON TB_NEGOCIADO_FILIAIS (CLIENTE)",
            "CREATE INDEX IDX_NEGOCIADO_FILIAL_FILIAL ON TB_NEGOCIADO_FILIAIS (FILIAL)",
            Adiciona("TB_PEDIDO", "FILIAL INTEGER"),
            forca};
        break;
    case 58:
        c = {Adiciona("TB_TRANSPORTADORA", "FILIAL INTEGER"), forca};
        break;
    case 59:
        c = {"CREATE INDEX IDX_PRODUTO_FOR ON TB_PRODUTO (FORNECEDOR)"};
        break;
    case 60:
        c = {Adiciona("TB_PRODUTO", "IMPRIME_FOTO VARCHAR(01)"), "UPDATE TB_PRODUTO SET IMPRIME_FOTO = 'S'"};
        break;
    case 61:
        c = {Adiciona("TB_PRODUTO", "ORDEM_CATALOGO VARCHAR(15)")};
        break;
    case 62:
        c = {Adiciona("TB_PRODUTO", "PRECO_ANTERIOR REAL"),
             Adiciona("TB_PRODUTO", "PROMOCAO_ANTERIOR REAL"),
             Adiciona("TB_ITENS_PEDIDO", "VALORUNITARIO_NF REAL"),
             Adiciona("TB_ITENS_PEDIDO", "VALORUNITARIO_OS REAL"),
             "UPDATE TB_PRODUTO SET PRECO_ANTERIOR = 0, PROMOCAO_ANTERIOR = 0",
             "UPDATE TB_ITENS_PEDIDO SET VALORUNITARIO_NF = VALORUNITARIO, VALORUNITARIO_OS = VALORUNITARIO"};
        break;
    case 63:
        // These two columns also exist in kCriaEstoquesFiliais, so the table still has them after
        // step 73 rebuilds it.
        c = {Adiciona("TB_ESTOQUES_FILIAIS", "PRECO_ANTERIOR REAL"),
             Adiciona("TB_ESTOQUES_FILIAIS", "PROMOCAO_ANTERIOR REAL"),
             "UPDATE TB_ESTOQUES_FILIAIS SET PRECO_ANTERIOR = 0, PROMOCAO_ANTERIOR = 0"};
        break;
    case 64:
        c = {Adiciona("TB_NEGOCIADO", "VALOR_OS REAL"), "UPDATE TB_NEGOCIADO SET VALOR_OS = 0",
             Adiciona("TB_NEGOCIADO_FILIAIS", "VALOR_OS REAL"),
             "UPDATE TB_NEGOCIADO_FILIAIS SET VALOR_OS = 0"};
        break;
    // Adds DESCONTO_OS01 to DESCONTO_OS07 and one UPDATE that copies each from its DESCONTO
    // counterpart; for i = 1 and 2 the SET reads "DESCONTO_OS01 = DESCONTO01, DESCONTO_OS02 =
    // DESCONTO02", with {:02} padding to two digits. The UPDATE is pushed after the loop, so all
    // seven columns exist before it runs. The braces give `copia` its own scope inside the switch.
    case 65: {
        std::string copia = "UPDATE TB_CLIENTE SET ";
        for (int i = 1; i <= 7; ++i) {
            c.push_back(Adiciona("TB_CLIENTE", fmt::format("DESCONTO_OS{:02} REAL", i)));
            copia += fmt::format("{}DESCONTO_OS{:02} = DESCONTO{:02}", i == 1 ? "" : ", ", i, i);
        }
        c.push_back(copia);
        break;
    }
    case 66:
        c = {Adiciona("TB_PRODUTO", "DESCONTO_GRUPO REAL"), "UPDATE TB_PRODUTO SET DESCONTO_GRUPO = 0"};
        break;
    case 67:
        c = {"CREATE TABLE TB_TRANSPORTADORA_CLIENTE (CLIENTE REAL, TRANSPORTADORA REAL, FILIAL INTEGER, "
             "TIPO_FRETE VARCHAR(10))",
             "CREATE INDEX IDX_TRANSPORTADORA_CLIENTE ON TB_TRANSPORTADORA_CLIENTE (CLIENTE, FILIAL)"};
        break;
    case 68:
        c = {Adiciona("TB_PRODUTO", "IDTABELA INTEGER"), Adiciona("TB_PRODUTO", "IDPROMOCAO INTEGER"),
             Adiciona("TB_PRODUTO", "DESCONTOAVULSO REAL")};
        break;
    case 69:
        c = {Adiciona("TB_ITENS_PEDIDO", "IDTABELA INTEGER"),
             Adiciona("TB_ITENS_PEDIDO", "IDPROMOCAO INTEGER"),
             Adiciona("TB_ITENS_PEDIDO", "DESCONTOAVULSO REAL"),
             Adiciona("TB_ITENS_PEDIDO", "PROMOCAOPEDIDO REAL"),
             Adiciona("TB_ITENS_PEDIDO", "TABELAPEDIDO REAL")};
        break;
    case 70:
        c = {Adiciona("TB_ESTADO", "UF_ORIGEM VARCHAR(02)"),
             Adiciona("TB_PROTOCOLOS", "UF_ORIGEM VARCHAR(02)")};
        break;
    case 71:
        c = {Adiciona("TB_ESTADO", "FILIAL INTEGER"), Adiciona("TB_PROTOCOLOS", "FILIAL INTEGER"),
             Adiciona("TB_PRODUTO", "TEM_ESTOQUE_FILIAL VARCHAR(01)")};
        break;
    case 72:
        c = {Adiciona("TB_PRODUTO", "TEM_ESTOQUE_PADRAO VARCHAR(01)")};
        break;
    case 73:
        // Drops the first form of TB_ESTOQUES_FILIAIS along with its index and creates the
        // 41-column form, which starts empty.
        c = {"DROP TABLE TB_ESTOQUES_FILIAIS", kCriaEstoquesFiliais,
             "CREATE INDEX IDX_EST_FILIAIS_CODIGO ON TB_ESTOQUES_FILIAIS (CODIGO)", forca};
        break;
    case 74:
        c = {Adiciona("TB_PEDIDO", "ADICIONAL_ESTADO VARCHAR(01)"),
             "UPDATE TB_PEDIDO SET ADICIONAL_ESTADO = 'S'"};
        break;
    case 75:
        c = {Adiciona("TB_PEDIDO", "APLICAR_PROMOCAO VARCHAR(01)"),
             "UPDATE TB_PEDIDO SET APLICAR_PROMOCAO = 'S'"};
        break;
    case 76:
        c = {"CREATE INDEX IDX_CONVCLI_CLI_PROD ON TB_CONVCLIENTEPROD (IDCLIENTE, CODPROD)"};
        break;
    case 77:
        c = {Adiciona("TB_CONCORRENTES", "MOSTRAR VARCHAR(01)"),
             Adiciona("TB_ITENS_CONCORRENTES", "MOSTRAR VARCHAR(01)"), forca};
        break;
    case 78:
        c = {Adiciona("TB_ITENS_PEDIDO", "NUMEROITEM INTEGER"), "UPDATE TB_ITENS_PEDIDO SET NUMEROITEM = 0"};
        break;
    case 79:
        // Creates the open-order queue and fills it from each order whose STATUS_PEDIDO is exactly
        // 'Aberto'. VALORPEDIDO takes TB_PEDIDO.VALOR and the name comes from NomeClientePedido;
        // other orders get no queue row here.
        c = {kCriaPedidosAberto, "CREATE INDEX IDX_PEDIDOSABERTO_ID ON TB_PEDIDOSABERTO (IDPEDIDO)",
             "CREATE INDEX IDX_PEDIDOSABERTO_ENVIADO ON TB_PEDIDOSABERTO (ENVIADO)",
             "INSERT INTO TB_PEDIDOSABERTO (IDPEDIDO, CODIGOCLIENTE, VALORPEDIDO, NOMECLIENTE) SELECT "
             "TB_PEDIDO.IDPEDIDO, TB_PEDIDO.CODIGOCLIENTE, TB_PEDIDO.VALOR, " +
                 NomeClientePedido("TB_PEDIDO") + " FROM TB_PEDIDO WHERE TB_PEDIDO.STATUS_PEDIDO = 'Aberto'"};
        break;
    case 80:
        // Drop-then-create lets the step run whether or not the triggers already exist. After each
        // new order, the insert trigger replaces any queue row with that IDPEDIDO. An update
        // rewrites only an existing queue row: TIPOATUALIZACAO takes the first letter of the new
        // status ('Aberto' gives 'A') and ENVIADO goes back to 'N'. A delete marks the queue row
        // 'E' and keeps it.
        c = {"DROP TRIGGER IF EXISTS TB_PEDIDO_AFT_INSERT",
             "CREATE TRIGGER TB_PEDIDO_AFT_INSERT AFTER INSERT ON TB_PEDIDO\nBEGIN\n"
             "  DELETE FROM TB_PEDIDOSABERTO WHERE IDPEDIDO = NEW.IDPEDIDO;\n"
             "  INSERT INTO TB_PEDIDOSABERTO (IDPEDIDO, CODIGOCLIENTE, VALORPEDIDO, NOMECLIENTE)\n"
             "  VALUES (NEW.IDPEDIDO, NEW.CODIGOCLIENTE, NEW.VALOR, " +
                 NomeClientePedido("NEW") + ");\nEND",
             "DROP TRIGGER IF EXISTS TB_PEDIDO_AFT_UPDATE",
             "CREATE TRIGGER TB_PEDIDO_AFT_UPDATE AFTER UPDATE ON TB_PEDIDO\nBEGIN\n"
             "  UPDATE TB_PEDIDOSABERTO SET TIPOATUALIZACAO = substr(NEW.STATUS_PEDIDO, 1, 1),\n"
             "    VALORPEDIDO = COALESCE(NEW.VALOR, 0), ENVIADO = 'N', CODIGOCLIENTE = NEW.CODIGOCLIENTE,\n"
             "    NOMECLIENTE = " +
                 NomeClientePedido("NEW") + "\n  WHERE IDPEDIDO = NEW.IDPEDIDO;\nEND",
             "DROP TRIGGER IF EXISTS TB_PEDIDO_BEF_DELETE",
             "CREATE TRIGGER TB_PEDIDO_BEF_DELETE BEFORE DELETE ON TB_PEDIDO\nBEGIN\n"
             "  UPDATE TB_PEDIDOSABERTO SET TIPOATUALIZACAO = 'E',\n"
             "    VALORPEDIDO = COALESCE(OLD.VALOR, 0), ENVIADO = 'N', CODIGOCLIENTE = OLD.CODIGOCLIENTE,\n"
             "    NOMECLIENTE = " +
                 NomeClientePedido("OLD") + "\n  WHERE IDPEDIDO = OLD.IDPEDIDO;\nEND"};
        break;
    case 81:
        // Drops TB_PRAZOSCLIENTE if it exists and creates it again from kCriaPrazosCliente, so the
        // table starts empty; the index name is free again because the index went with the dropped
        // table.
        c = {forca, "DROP TABLE IF EXISTS TB_PRAZOSCLIENTE;", kCriaPrazosCliente,
             "CREATE INDEX IDX_PRAZO_CLIENTE ON TB_PRAZOSCLIENTE (CLIENTE)"};
        break;
    default:
        // Reached for any step below 2 or above 81.
        throw std::out_of_range(fmt::format("passo de migração inexistente: {}", passo));
    }
    return c;
}

// Runs one step on `conexao`, stopping at the first statement that throws and letting the
// exception out for the caller to undo. `informa` is used only by step 39.
void ExecutaPasso(Conexao& conexao, int passo, const Informa& informa) {
    // Step 39 widens each listed column to 20 characters through AlteraTamanhoCampos, one call per
    // table in kCamposCodigoProduto order; for example, TB_CONVCLIENTEPROD goes with CODPROD and
    // CODPRODCLIN together.
    if (passo == 39) {
        for (const auto& [tabela, colunas] : kCamposCodigoProduto) {
            std::vector<CampoTamanho> campos;
            for (const auto& coluna : colunas)
                campos.push_back({coluna, 20});
            AlteraTamanhoCampos(conexao, tabela, campos, informa);
        }
        return;
    }
    for (const auto& comando : ComandosPasso(passo))
        conexao.Executa(comando);
}

// Brings the file from schema version `versao` up through step `ultimo` and returns the version
// reached. With no transaction open, SQLite's SAVEPOINT starts one and RELEASE commits it, so each
// step is committed on its own. `depoisDoPasso`, when set, runs inside the savepoint: what it
// writes commits or rolls back with the step, and an exception it throws undoes the step.
int AplicaPassos(Conexao& conexao, int versao, const Informa& informa, int ultimo,
                 const std::function<void(int passo)>& depoisDoPasso) {
    // Tracks the version written so far; with `versao` at or past `ultimo`, nothing runs and
    // `versao` comes back unchanged.
    int contador = versao;
    for (int passo = 2; passo <= ultimo; ++passo) {
        // Steps at or below the current version are already done. For example, versao 10 with
        // ultimo 12 skips steps 2 to 10, runs 11 and 12, writes versions 11 and 12, and returns
        // 12.
        if (contador >= passo)
            continue;
        // A step's tables and the version move together: a failure anywhere in the step leaves the
        // file exactly at the previous step, openable, and the next start runs the step again.
        conexao.Executa("SAVEPOINT passo_migracao");
        try {
            ExecutaPasso(conexao, passo, informa);
            // Written before depoisDoPasso, so the callback already sees the new version.
            conexao.GravaVersaoEsquema(contador + 1);
            if (depoisDoPasso)
                depoisDoPasso(passo);
            conexao.Executa("RELEASE passo_migracao");
        } catch (...) {
            // ROLLBACK TO undoes the step's statements, DDL included, but leaves the savepoint
            // open. The RELEASE after it closes the savepoint, and ends the transaction SAVEPOINT
            // began when none was open, before the exception is rethrown.
            conexao.Executa("ROLLBACK TO passo_migracao");
            conexao.Executa("RELEASE passo_migracao");
            throw;
        }
        // Only reached after a successful RELEASE, so a failed step never advances the count.
        ++contador;
    }
    return contador;
}

} // namespace sisrep
