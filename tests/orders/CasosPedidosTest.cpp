// Whole orders priced and totalled by the program against the values that
// tests/fixtures/pedidos/gera_casos.py worked out on its own, in decimal arithmetic.
#include "orders/AtualizaPedidosEmAberto.h"
#include "orders/CarregaContextoPedido.h"
#include "orders/RecalcularFrete.h"
#include "orders/TotalizaPedido.h"

#include "support/BancoAtual.h"
#include "support/PastaTemporaria.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <charconv>
#include <fstream>
#include <string>

namespace sisrep {
namespace {

using nlohmann::json;

// Reads a fixture value that may be a JSON number or a numeric string. Strings go through
// std::from_chars, which takes plain digits with no leading spaces or plus sign. When parsing
// fails it leaves numero untouched, so the result is 0.
double Numero(const json& valor) {
    if (valor.is_number())
        return valor.get<double>();
    const std::string texto = valor.get<std::string>();
    double numero = 0;
    std::from_chars(texto.data(), texto.data() + texto.size(), numero);
    return numero;
}

// Parses casos.json on the first call and keeps it in a function-local static that every later
// call shares. INSTANTIATE_TEST_SUITE_P below calls this while the suite is being registered, so a
// missing or malformed file makes json::parse throw before any test runs.
const json& Casos() {
    static const json dados = [] {
        std::ifstream arquivo(std::string(SISREP_FIXTURES) + "/pedidos/casos.json");
        return json::parse(arquivo);
    }();
    return dados;
}

// Writes the fixture's shared base into the copied database, one JSON section per table, inside a
// single Transacao that is confirmed only after every section is in. Per-class columns are named
// as a prefix, "_" and the class key.
void CarregaBase(Conexao& conexao, const json& base) {
    Transacao transacao(conexao);
    Comando empresa = conexao.Prepara("INSERT INTO TB_EMPRESA (REGIME, ESTADO) VALUES (?, ?)");
    empresa.Texto(1, base["Empresa"]["REGIME"].get<std::string>())
        .Texto(2, base["Empresa"]["ESTADO"].get<std::string>());
    empresa.Executa();

    // The order must match each class's array in the fixture. Values 0 and 1 are bound as text and
    // the rest as reals, so for class key "X", value 2 lands in ICMS_X.
    const char* colunasEstado[] = {"ST",           "ST_GERAL", "ICMS",    "ICMS_IMP",
                                   "ICMS_INTERNO", "IVA",      "IVA_IMP", "REDUCAO_ST"};
    for (const auto& [sigla, estado] : base["Estados"].items()) {
        Comando c = conexao.Prepara("INSERT INTO TB_ESTADO (SIGLA, DESCONTO) VALUES (?, ?)");
        c.Texto(1, sigla).Real(2, Numero(estado["DESCONTO"]));
        c.Executa();
        // Column names change with the class and can't be bound as parameters, so each class and
        // column gets its own UPDATE. The row is found by the SIGLA inserted just above.
        for (const auto& [classe, valores] : estado["classes"].items())
            for (std::size_t i = 0; i < 8; ++i) {
                Comando u = conexao.Prepara(std::string("UPDATE TB_ESTADO SET ") + colunasEstado[i] + "_" +
                                            classe + " = ? WHERE SIGLA = ?");
                if (i < 2)
                    u.Texto(1, valores[i].get<std::string>());
                else
                    u.Real(1, Numero(valores[i]));
                u.Texto(2, sigla);
                u.Executa();
            }
    }
    // Same layout as the states but with seven columns: no ICMS_IMP or IVA_IMP, and REDUCAO_ICMS
    // last.
    const char* colunasProtocolo[] = {"ST",  "ST_GERAL",   "ICMS",        "ICMS_INTERNO",
                                      "IVA", "REDUCAO_ST", "REDUCAO_ICMS"};
    for (const auto& p : base["Protocolos"]) {
        Comando c = conexao.Prepara(
            "INSERT INTO TB_PROTOCOLOS (TIPO, CLASFISCAL, ORIGEM, EXTIPI, UF) VALUES (?,?,?,?,?)");
        // Binds positions 1 to 5 in the order of the listed keys.
        for (int i = 0; const char* coluna : {"TIPO", "CLASFISCAL", "ORIGEM", "EXTIPI", "UF"})
            c.Texto(++i, p[coluna].get<std::string>());
        c.Executa();
        // Protocol rows are addressed by the rowid of the insert just made, which the per-class
        // updates below use.
        const auto rowid = conexao.UltimoId();
        for (const auto& [classe, valores] : p["classes"].items())
            for (std::size_t i = 0; i < 7; ++i) {
                Comando u = conexao.Prepara(std::string("UPDATE TB_PROTOCOLOS SET ") + colunasProtocolo[i] +
                                            "_" + classe + " = ? WHERE ROWID = ?");
                if (i < 2)
                    u.Texto(1, valores[i].get<std::string>());
                else
                    u.Real(1, Numero(valores[i]));
                u.Inteiro(2, rowid);
                u.Executa();
            }
    }
    for (const auto& p : base["Produtos"]) {
        // Twenty bound columns, then four fixed flags ('S', 'S', 'N', 'S') that are the same for
        // every product.
        Comando c = conexao.Prepara(
            "INSERT INTO TB_PRODUTO (CODIGO, DESCRICAO, PRECO, PROMOCAO, DESCONTOAV, ADICIONAL_ESTADO, "
            "EMBALAGEM,"
            " PESO, IPI, CALCULA_ST, ORIGEM, BASEICMS, BASEICMSFIS, TIPO, CLASFISCAL, EXTIPI, FORNECEDOR, "
            "IDTABELA,"
            " IDPROMOCAO, DESCONTOAVULSO, LIBERADO, DESCONTOCLIENTE, DESCONTOMANGA, TEVEENTREGA)"
            " VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,'S','S','N','S')");
        // i must advance in exactly the order of the column list above. A binding added or moved
        // out of step shifts every later value into the wrong column.
        int i = 0;
        c.Texto(++i, p["CODIGO"].get<std::string>());
        c.Texto(++i, p["DESCRICAO"].get<std::string>());
        c.Real(++i, Numero(p["PRECO"]));
        c.Real(++i, Numero(p["PROMOCAO"]));
        c.Texto(++i, p["DESCONTOAV"].get<std::string>());
        c.Texto(++i, p["ADICIONAL_ESTADO"].get<std::string>());
        c.Real(++i, Numero(p["EMBALAGEM"]));
        c.Real(++i, Numero(p["PESO"]));
        c.Real(++i, Numero(p["IPI"]));
        c.Texto(++i, p["CALCULA_ST"].get<std::string>());
        c.Texto(++i, p["ORIGEM"].get<std::string>());
        c.Real(++i, Numero(p["BASEICMS"]));
        c.Real(++i, Numero(p["BASEICMSFIS"]));
        for (const char* coluna : {"TIPO", "CLASFISCAL", "EXTIPI", "FORNECEDOR"})
            c.Texto(++i, p[coluna].get<std::string>());
        c.Inteiro(++i, p["IDTABELA"].get<int>());
        c.Inteiro(++i, p["IDPROMOCAO"].get<int>());
        c.Real(++i, Numero(p["DESCONTOAVULSO"]));
        c.Executa();
        const auto id = conexao.UltimoId();
        // k from 0 to 6 gives n from "01" to "07". Each pass writes DESCONTOnn and DESCONTOMXnn
        // from the k-th entries of the fixture's two seven-value arrays.
        for (std::size_t k = 0; k < 7; ++k) {
            const std::string n = "0" + std::to_string(k + 1);
            Comando u = conexao.Prepara("UPDATE TB_PRODUTO SET DESCONTO" + n + " = ?, DESCONTOMX" + n +
                                        " = ? WHERE IDPRODUTO = ?");
            u.Real(1, Numero(p["DESCONTO"][k])).Real(2, Numero(p["DESCONTOMX"][k])).Inteiro(3, id);
            u.Executa();
        }
    }
    // Negociados nests client code, then product code, then price. VALOR_OS is always written as
    // 0.
    for (const auto& [cliente, precos] : base["Negociados"].items())
        for (const auto& [produto, valor] : precos.items()) {
            Comando c = conexao.Prepara(
                "INSERT INTO TB_NEGOCIADO (CLIENTE, PRODUTO, VALOR, VALOR_OS) VALUES (?,?,?,0)");
            c.Texto(1, cliente).Texto(2, produto).Real(3, Numero(valor));
            c.Executa();
        }
    for (const auto& cl : base["Clientes"]) {
        Comando c =
            conexao.Prepara("INSERT INTO TB_CLIENTE (CODIGO, RAZAO, FISICAJURIDICA, CLASSE, REGIME, ESTADO,"
                            " CODCID, CALCULAST, CALCULA_IMPOSTO) VALUES (?,?,?,?,?,?,?,?,?)");
        int i = 0;
        for (const char* coluna : {"CODIGO", "RAZAO", "FISICAJURIDICA", "CLASSE", "REGIME", "ESTADO",
                                   "CODCID", "CALCULAST", "CALCULA_IMPOSTO"})
            c.Texto(++i, cl[coluna].get<std::string>());
        c.Executa();
    }
    for (const auto& p : base["Prazos"]) {
        Comando c =
            conexao.Prepara("INSERT INTO TB_PRAZO (CODIGO, PRAZO, DESCRICAO, VALORINICIAL, VALORFINAL,"
                            " ACRESCIMO) VALUES (?,?,?,?,?,?)");
        c.Inteiro(1, p["CODIGO"].get<int>()).Texto(2, p["PRAZO"].get<std::string>());
        c.Texto(3, p["DESCRICAO"].get<std::string>()).Real(4, Numero(p["VALORINICIAL"]));
        c.Real(5, Numero(p["VALORFINAL"])).Real(6, Numero(p["ACRESCIMO"]));
        c.Executa();
    }
    for (const auto& d : base["DescontosAV"]) {
        Comando c = conexao.Prepara(
            "INSERT INTO TB_DESCONTO_AV (CODIGO, DESCRICAO, DESCONTO, PRAZO, VALOR) VALUES (?,?,?,?,?)");
        c.Inteiro(1, d["CODIGO"].get<int>()).Texto(2, d["DESCRICAO"].get<std::string>());
        c.Real(3, Numero(d["DESCONTO"])).Texto(4, d["PRAZO"].get<std::string>()).Real(5, Numero(d["VALOR"]));
        c.Executa();
    }
    for (const auto& f : base["Fretes"]) {
        Comando c = conexao.Prepara("INSERT INTO TB_FRETES (CODIGO, TRANSPORTADORA, UF, CIDADE, VALORFRETE,"
                                    " VALORMINIMO) VALUES (?,?,?,?,?,?)");
        c.Inteiro(1, f["CODIGO"].get<int>()).Inteiro(2, f["TRANSPORTADORA"].get<int>());
        c.Texto(3, f["UF"].get<std::string>()).Texto(4, f["CIDADE"].get<std::string>());
        c.Real(5, Numero(f["VALORFRETE"])).Real(6, Numero(f["VALORMINIMO"]));
        c.Executa();
    }
    transacao.Confirma();
}

// Inserts the case's order as 'Aberto', not sent ('N') and active ('S'), with VALOR and FILIAL at
// 0. It then inserts the order's items and returns the new order id that the checks query by.
std::int64_t GravaPedidoDoCaso(Conexao& conexao, const json& caso) {
    const json& p = caso["Pedido"];
    Comando c = conexao.Prepara("INSERT INTO TB_PEDIDO (STATUS_PEDIDO, ENVIADO, ATIVO, CODIGOCLIENTE, UF, "
                                "FISICAJURIDICA, CODIGOFATURAMENTO,"
                                " AVISTA, DESCONTO_AVISTA, CODIGOPRAZO, ADICIONAL_ESTADO, APLICAR_PROMOCAO, "
                                "VALORFRETE, VALOR, FILIAL)"
                                " VALUES ('Aberto','N','S',?,?,?,?,?,?,?,?,?,?,0,0)");
    int i = 0;
    for (const char* coluna : {"CODIGOCLIENTE", "UF", "FISICAJURIDICA", "CODIGOFATURAMENTO", "AVISTA"})
        c.Texto(++i, p[coluna].get<std::string>());
    // A null DESCONTO_AVISTA in the fixture is stored as SQL NULL, not as a number.
    if (p["DESCONTO_AVISTA"].is_null())
        c.Nulo(++i);
    else
        c.Inteiro(++i, p["DESCONTO_AVISTA"].get<int>());
    c.Inteiro(++i, p["CODIGOPRAZO"].get<int>());
    c.Texto(++i, p["ADICIONAL_ESTADO"].get<std::string>());
    c.Texto(++i, p["APLICAR_PROMOCAO"].get<std::string>());
    c.Real(++i, Numero(p["VALORFRETE"]));
    c.Executa();
    const auto id = conexao.UltimoId();
    for (const auto& item : caso["Itens"]) {
        // The column list pairs DESCONTO0k with DESCONTO1k for k from 1 to 7. VALORUNITARIO is
        // written as a literal 1, which leaves 4 + 14 = 18 placeholders.
        std::string sql =
            "INSERT INTO TB_ITENS_PEDIDO (IDPEDIDO, CODIGOPRODUTO, QUANTIDADE, NUMEROITEM, VALORUNITARIO";
        for (int k = 1; k <= 7; ++k)
            sql += ", DESCONTO0" + std::to_string(k) + ", DESCONTO1" + std::to_string(k);
        sql += ") VALUES (?,?,?,?,1";
        for (int k = 0; k < 14; ++k)
            sql += ",?";
        sql += ")";
        Comando it = conexao.Prepara(sql);
        int j = 0;
        it.Inteiro(++j, id);
        it.Texto(++j, item["CODIGOPRODUTO"].get<std::string>());
        it.Real(++j, Numero(item["QUANTIDADE"]));
        it.Inteiro(++j, item["NUMEROITEM"].get<int>());
        // Binding alternates NF and OS to follow the column order. For k = 2, DESCONTO03 gets
        // DESCONTOS_NF[2] and DESCONTO13 gets DESCONTOS_OS[2].
        for (std::size_t k = 0; k < 7; ++k) {
            it.Real(++j, Numero(item["DESCONTOS_NF"][k]));
            it.Real(++j, Numero(item["DESCONTOS_OS"][k]));
        }
        it.Executa();
    }
    return id;
}

// The parameter is an index into Casos()["Casos"].
class CasosPedidos : public ::testing::TestWithParam<std::size_t> {};

TEST_P(CasosPedidos, TotaisConferemComOsCalculadosAParte) {
    const json& dados = Casos();
    const json& base = dados["Base"];
    const json& caso = dados["Casos"][GetParam()];
    const json& esperado = caso["Esperado"];
    SCOPED_TRACE(caso["Nome"].get<std::string>());

    // Each case works on its own temporary copy of the database, so nothing written by one case
    // reaches another.
    test::PastaTemporaria pasta;
    Conexao conexao(test::CopiaBancoAtual(pasta.Pasta()));
    // SQLite stops waiting for disk syncs on this throwaway file, which speeds up the many
    // single-row writes in CarregaBase.
    conexao.Executa("PRAGMA synchronous = OFF");
    CarregaBase(conexao, base);
    const auto id = GravaPedidoDoCaso(conexao, caso);

    ParametrosPrecificacao parametros;
    parametros.DecimaisArred = base["DecimaisArred"].get<int>();
    parametros.DescontoPromocao = caso["DescontoPromocao"].get<bool>();
    parametros.UFUsuario = base["UFUsuario"].get<std::string>();
    parametros.Empresa = LeDadosFiscaisEmpresa(conexao);
    // A fixed timestamp, so nothing written depends on the clock.
    parametros.DataAtualizacao = "15/03/2024 08:30";
    // Left empty when DescontosPadrao is null; otherwise it holds the case's seven values.
    std::optional<std::array<double, 7>> padrao;
    if (!caso["DescontosPadrao"].is_null()) {
        padrao.emplace();
        for (std::size_t k = 0; k < 7; ++k)
            (*padrao)[k] = Numero(caso["DescontosPadrao"][k]);
    }

    // RecalculaPedido must return a false value. If it doesn't, the case stops here and nothing is
    // compared.
    ASSERT_FALSE(RecalculaPedido(conexao, id, parametros, padrao));

    // Items, value by value.
    Comando itens = conexao.Prepara(
        "SELECT CODIGOPRODUTO, QUANTIDADENF, VALORNF, QUANTIDADEOS, VALOROS, DESPESANF, DESPESAOS, IPI, ST,"
        " VALORUNITARIO, PROMOCAOPEDIDO, TABELAPEDIDO, NUMEROITEM, DESCONTO01, DESCONTO02, DESCONTO03, "
        "DESCONTO04,"
        " DESCONTO05, DESCONTO06, DESCONTO07, DESCONTO08, DESCONTO09, DESCONTO10, DESCONTO11, DESCONTO12,"
        " DESCONTO13, DESCONTO14, DESCONTO15, DESCONTO16, DESCONTO17, DESCONTO18, DESCONTO19, DESCONTO20"
        " FROM TB_ITENS_PEDIDO WHERE IDPEDIDO = ? ORDER BY IDITENSPEDIDO");
    itens.Inteiro(1, id);
    std::size_t n = 0;
    // Rows come back in IDITENSPEDIDO order, which is the order GravaPedidoDoCaso inserted them,
    // so row n is checked against expected item n. ASSERT_LT stops before the code indexes past
    // the expected list when there are extra rows.
    for (; itens.Proxima(); ++n) {
        ASSERT_LT(n, esperado["Itens"].size());
        const json& e = esperado["Itens"][n];
        const std::string codigo = e["CODIGOPRODUTO"].get<std::string>();
        SCOPED_TRACE(codigo);
        EXPECT_EQ(itens.TextoColuna(0), codigo);
        // Column 0 is the product code. Columns 1 to 11 are the reals named below, 12 is
        // NUMEROITEM, and 13 to 32 are DESCONTO01 to DESCONTO20, compared with the 20 expected
        // discounts.
        int c = 1;
        for (const char* coluna :
             {"QUANTIDADENF", "VALORNF", "QUANTIDADEOS", "VALOROS", "DESPESANF", "DESPESAOS", "IPI", "ST",
              "VALORUNITARIO", "PROMOCAOPEDIDO", "TABELAPEDIDO"})
            EXPECT_NEAR(itens.RealColuna(c++), Numero(e[coluna]), 1e-9) << coluna;
        EXPECT_EQ(itens.InteiroColuna(c++), e["NUMEROITEM"].get<int>());
        for (std::size_t k = 0; k < 20; ++k)
            EXPECT_NEAR(itens.RealColuna(c++), Numero(e["DESCONTO"][k]), 1e-9) << "DESCONTO" << k + 1;
    }
    // Catches fewer rows than expected, which the loop's own check cannot.
    EXPECT_EQ(n, esperado["Itens"].size());

    // The header and the lines the screen shows.
    Comando cabecalho =
        conexao.Prepara("SELECT VALOR, DESPESAS, VALORFRETE FROM TB_PEDIDO WHERE IDPEDIDO = ?");
    cabecalho.Inteiro(1, id);
    ASSERT_TRUE(cabecalho.Proxima());
    EXPECT_NEAR(cabecalho.RealColuna(0), Numero(esperado["VALOR"]), 1e-9);
    EXPECT_NEAR(cabecalho.RealColuna(1), Numero(esperado["DESPESAS"]), 1e-9);
    EXPECT_NEAR(cabecalho.RealColuna(2), Numero(esperado["VALORFRETE"]), 1e-9);

    // The freight rule is read after recalculation. Its flag and value feed the totalling options
    // below.
    const RegraFreteAplicada regra = RecalcularFrete(conexao, id);
    EXPECT_EQ(regra.RegraFrete, esperado["RegraFrete"].get<bool>());
    EXPECT_EQ(regra.TipoFrete, esperado["TipoFrete"].get<std::string>());
    OpcoesTotalizacao opcoes;
    // Freight counts only when the fixture's order had a VALORFRETE above zero.
    opcoes.UsaFrete = Numero(caso["Pedido"]["VALORFRETE"]) > 0;
    opcoes.RegraFrete = regra.RegraFrete;
    opcoes.ValorFrete = regra.Frete;
    opcoes.DataAtualizacao = parametros.DataAtualizacao;
    const TotaisPedido totais = TotalizaPedido(conexao, id, opcoes);
    // The screen lines are compared as exact strings, formatting included.
    EXPECT_EQ(totais.LinhaTotal, esperado["LinhaTotal"].get<std::string>());
    EXPECT_EQ(totais.LinhaTotalImposto, esperado["LinhaTotalImposto"].get<std::string>());
    EXPECT_EQ(totais.LinhaItens, esperado["LinhaItens"].get<std::string>());
    EXPECT_EQ(totais.LinhaPeso, esperado["LinhaPeso"].get<std::string>());
}

// Each test is named from its case's Nome. gtest requires these names to be unique and made only
// of letters, digits and underscores.
std::string NomeCaso(const ::testing::TestParamInfo<std::size_t>& info) {
    return Casos()["Casos"][info.param]["Nome"].get<std::string>();
}

// Creates one instance per case, for indices 0 to size minus 1.
INSTANTIATE_TEST_SUITE_P(Pedidos, CasosPedidos, ::testing::Range<std::size_t>(0, Casos()["Casos"].size()),
                         NomeCaso);

} // namespace
} // namespace sisrep
