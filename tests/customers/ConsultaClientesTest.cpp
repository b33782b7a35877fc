/*
 * Tests the local customer search and its helpers. Each test works on a fresh copy of the current
 * database, seeded with four customers and five open documents. ConsultaClientes takes a filter, a
 * user made of a seller code and a supervisor flag, and a fixed today; it returns rows with open
 * totals, available credit and document counts. ConsultaClientesEmBlocos delivers the same rows in
 * blocks and can be cancelled. Other helpers build conditions for a single customer, for customers
 * without recent purchases, and for open or overdue documents, and they format the total lines.
 * The razão index, the notes and the date helpers are tested here as well.
 */
#include "customers/ConsultaClientes.h"
#include "common/Formatacao.h"
#include "customers/AnotacoesCliente.h"
#include "customers/DatasClientes.h"
#include "customers/DocumentosAbertos.h"
#include "customers/IndicesClientes.h"
#include "database/Conexao.h"
#include "database/ErroBanco.h"
#include "database/InterrupcaoConsulta.h"
#include "support/BancoAtual.h"
#include "support/PastaTemporaria.h"
#include "support/PlanoConsulta.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace sisrep {
namespace {

// Today is a leap day, so day counts cross February 29. For example, 90 days back is 20271201, and
// a document due 10/02/2028 is 19 days late.
constexpr const char* kHoje = "29/02/2028";

// Four customers and the open documents that test the sums: two of equal value, one of another
// seller, a negative one, one overdue and one not yet due, and a due date that is no date.
class ConsultaClientesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test owns its own copy, so inserted customers, notes and indices never reach
        // another test.
        test::CopiaBancoAtual(m_pasta.Pasta());
        m_banco = std::make_unique<Conexao>(m_pasta.Pasta() + "DADOS.FRM");
        Conexao& b = *m_banco;
        b.Executa(R"SQL(
INSERT INTO TB_CLIENTE (CODIGO, RAZAO, FANTASIA, CIDADE, VENDEDOR, FISICAJURIDICA, CNPJ, CPF,
  ULTIMACOMPRA, ULTIMACOMPRABUSCA, LIMITE, CONCEITO, EMAIL) VALUES
 ('000001', 'AUTO PECAS SILVA LTDA', 'SILVA PECAS', 'CAMPINAS', '00123 - REPRESENTANTE', 'Jurídica',
  '11.222.333/0001-81', NULL, '19/02/2028', '20280219', 10000, 'A', 'silva@pecas.example'),
 ('000002', 'SILVA & FILHOS AUTO', 'FILHOS', 'SAO PAULO', '00124 - MARIA', 'Jurídica',
  '22.333.444/0001-90', NULL, '01/01/2027', '20270101', 5000, 'N', NULL),
 ('000007', 'JOSE O''BRIEN', 'MECANICA O''BRIEN', 'CAMPINAS', '00123 - REPRESENTANTE', 'Física',
  NULL, '123.456.789-09', NULL, NULL, 2000, 'B', NULL),
 ('000010', 'PECAS 100% LTDA', 'CEM POR CENTO', 'SAO PAULO--SUL', '00123 - REPRESENTANTE', 'Jurídica',
  '33.444.555/0001-00', NULL, '01/11/2027', '20271101', 0, 'A', NULL);
INSERT INTO TB_DOCUMENTOS_ABERTOS (NUMERO, EMISSAO, VENCIMENTO, VENCIMENTOBUSCA, VALOR, VENDEDOR,
  CODIGOCLIENTE, ATRASADO, CONTROLE) VALUES
 ('100001/01', '01/01/2028', '10/02/2028', '20280210', 100, '00123 - REPRESENTANTE', '000001', 'S', 1),
 ('100001/02', '01/01/2028', '10/03/2028', '20280310', 100, '00123 - REPRESENTANTE', '000001', 'N', 2),
 ('100002/01', '01/01/2028', '15/02/2028', '20280215', 50, '00124 - MARIA', '000001', 'S', 3),
 ('100003/01', '01/01/2028', '15/02/2028', '20280215', -30, '00123 - REPRESENTANTE', '000001', 'S', 4),
 ('200001/01', '01/01/2028', '31/02/2028', '20280231', 200, '00124 - MARIA', '000002', 'N', 5);
)SQL");
    }

    std::vector<std::string> Codigos(const FiltroClientes& filtro,
                                     const UsuarioConsulta& usuario = {123, "S"}) {
        std::vector<std::string> codigos;
        for (const auto& l : ConsultaClientes(*m_banco, filtro, usuario, kHoje).Linhas)
            codigos.push_back(l.CODIGO);
        return codigos;
    }

    LinhaCliente Cliente(const std::string& codigo, const UsuarioConsulta& usuario) {
        FiltroClientes filtro;
        filtro.Codigo = codigo;
        const auto linhas = ConsultaClientes(*m_banco, filtro, usuario, kHoje).Linhas;
        EXPECT_EQ(linhas.size(), 1u);
        // With no row, an empty LinhaCliente is returned so the test can go on and report the
        // other failures.
        return linhas.empty() ? LinhaCliente{} : linhas.front();
    }

    test::PastaTemporaria m_pasta;
    std::unique_ptr<Conexao> m_banco;
};

TEST_F(ConsultaClientesTest, CombinacoesDeFiltrosDevolvemOsClientesCertos) {
    struct Caso {
        const char* nome;
        FiltroClientes filtro;
        std::vector<std::string> esperados;
    };
    const auto f = [](auto preenche) {
        FiltroClientes filtro;
        preenche(filtro);
        return filtro;
    };
    // Codes are zero-padded, so "7" finds 000007. With no filter, rows come in company-name order.
    // The days filter drops 000001, which bought on 19/02/2028, after the 90-day cutoff of
    // 20271201. It then lists 000010 (01/11/2027) before 000002 (01/01/2027), with 000007, who
    // never bought, last.
    const std::vector<Caso> casos = {
        {"sem filtro, por razão", {}, {"000001", "000007", "000010", "000002"}},
        {"código 7", f([](auto& x) { x.Codigo = "7"; }), {"000007"}},
        {"duas palavras em qualquer ordem", f([](auto& x) { x.Razao = "AUTO SILVA"; }), {"000001", "000002"}},
        {"palavras que só um tem", f([](auto& x) { x.Razao = "PECAS SILVA"; }), {"000001"}},
        {"% é padrão como digitado", f([](auto& x) { x.Razao = "SILVA%"; }), {"000002"}},
        {"% no meio do texto", f([](auto& x) { x.Razao = "%100%"; }), {"000010"}},
        {"aspas na razão", f([](auto& x) { x.Razao = "O'BRIEN"; }), {"000007"}},
        {"aspas na fantasia", f([](auto& x) { x.Fantasia = "MECANICA O'BRIEN"; }), {"000007"}},
        {"cidade", f([](auto& x) { x.Cidade = "CAMPINAS"; }), {"000001", "000007"}},
        {"-- é texto na cidade", f([](auto& x) { x.Cidade = "--SUL"; }), {"000010"}},
        {"vendedor", f([](auto& x) { x.Vendedor = "00124 - MARIA"; }), {"000002"}},
        {"tipo", f([](auto& x) { x.FisicaJuridica = "Física"; }), {"000007"}},
        {"CNPJ com separadores", f([](auto& x) { x.CNPJCPF = "11.222.333/0001-81"; }), {"000001"}},
        {"CNPJ sem separadores", f([](auto& x) { x.CNPJCPF = "11222333000181"; }), {"000001"}},
        {"CPF sem separadores", f([](auto& x) { x.CNPJCPF = "12345678909"; }), {"000007"}},
        {"máscara vazia não filtra",
         f([](auto& x) { x.CNPJCPF = "  .   .   /    -  "; }),
         {"000001", "000007", "000010", "000002"}},
        {"90 dias: mais recente primeiro, quem nunca comprou por último",
         f([](auto& x) { x.Dias = "90"; }),
         {"000010", "000002", "000007"}},
        {"razão e cidade juntas",
         f([](auto& x) {
             // PECAS matches 000001 and 000010, and CAMPINAS leaves only 000001.
             x.Razao = "PECAS";
             x.Cidade = "CAMPINAS";
         }),
         {"000001"}},
        {"vendedor e 90 dias",
         f([](auto& x) {
             // 000002 belongs to seller 00124 and drops out, leaving 000010 and then 000007.
             x.Vendedor = "00123 - REPRESENTANTE";
             x.Dias = "90";
         }),
         {"000010", "000007"}},
    };
    for (const auto& caso : casos)
        EXPECT_EQ(Codigos(caso.filtro), caso.esperados) << caso.nome;
}

// Walking the name index gives row for row, sum for sum, what the query sorted whole gives; the
// first rows then need no sort (no temporary B-tree in the plan).
TEST_F(ConsultaClientesTest, PeloIndiceDaRazaoComoOrdenadaInteira) {
    // Adds a customer whose name equals 000002's, one with a NULL name, and a second 000001 under
    // another seller. Customer 000020 gets an overdue 70 and a zero-valued document, so ties,
    // nulls and sums are all exercised.
    m_banco->Executa(R"SQL(
INSERT INTO TB_CLIENTE (CODIGO, RAZAO, VENDEDOR, LIMITE) VALUES
 ('000020', 'SILVA & FILHOS AUTO', '00123 - REPRESENTANTE', 100), ('000021', NULL, '00123 - REPRESENTANTE', 0),
 ('000001', 'AUTO PECAS SILVA LTDA', '00124 - MARIA', 0);
INSERT INTO TB_DOCUMENTOS_ABERTOS (NUMERO, VALOR, VENDEDOR, CODIGOCLIENTE, ATRASADO) VALUES
 ('300001/01', 70, '00123 - REPRESENTANTE', '000020', 'S'), ('300002/01', 0, '00123 - REPRESENTANTE', '000020', 'N');
)SQL");
    const auto linhas = [this](const FiltroClientes& filtro, const UsuarioConsulta& usuario) {
        std::vector<std::string> texto;
        for (const auto& l : ConsultaClientes(*m_banco, filtro, usuario, kHoje).Linhas)
            texto.push_back(l.CODIGO + " " + l.RAZAO + " " + FormataBR(l.TOTALABERTO) + " " +
                            FormataBR(l.DISPONIVEL) + " " + std::to_string(l.DOCUMENTOS) + " " +
                            std::to_string(l.ATRASADOS));
        return texto;
    };
    FiltroClientes silva, cidade, dias;
    silva.Razao = "SILVA";
    cidade.Cidade = "CAMPINAS";
    dias.Dias = "90";
    // Four filters times three users give 12 result lists, recorded before any index exists.
    const FiltroClientes filtros[] = {{}, silva, cidade, dias};
    const UsuarioConsulta usuarios[] = {{123, "S"}, {123, "N"}, {124, "F"}};
    std::vector<std::vector<std::string>> ordenadas;
    for (const auto& filtro : filtros)
        for (const auto& usuario : usuarios)
            ordenadas.push_back(linhas(filtro, usuario));
    // Seven rows: the four seeded customers plus the three inserted, including the NULL name and
    // the duplicate code.
    ASSERT_EQ(ordenadas[0].size(), 7u);

    // With the indices in place, each of the 12 lists must come back identical and in the same
    // order.
    CriaIndicesClientes(*m_banco);
    std::size_t i = 0;
    for (const auto& filtro : filtros)
        for (const auto& usuario : usuarios)
            EXPECT_EQ(linhas(filtro, usuario), ordenadas[i++])
                << filtro.Razao << filtro.Dias << usuario.Supervisor;
    const std::string texto = test::PlanoConsulta(
        *m_banco, TextoConsultaClientes(MontaCondicoesClientes({}, {123, "S"}, kHoje), true));
    EXPECT_NE(texto.find(kIndiceRazaoClientes), std::string::npos) << texto;
    // The plan must name the razão index and contain no TEMP B-TREE, which means SQLite reads rows
    // in index order instead of sorting them.
    EXPECT_EQ(texto.find("TEMP B-TREE"), std::string::npos) << texto;
}

TEST_F(ConsultaClientesTest, TextoHostilEmQualquerCampoNaoMudaOSql) {
    const std::vector<std::string> hostis = {"'",
                                             "''",
                                             "%",
                                             "--",
                                             "'; DROP TABLE TB_CLIENTE; --",
                                             "x') OR ('1'='1",
                                             "\"; DELETE FROM TB_DOCUMENTOS_ABERTOS"};
    for (const auto& texto : hostis) {
        for (int campo = 0; campo < 7; ++campo) {
            FiltroClientes filtro;
            std::string* alvos[] = {&filtro.Codigo, &filtro.Razao,    &filtro.Fantasia,
                                    &filtro.Cidade, &filtro.Vendedor, &filtro.FisicaJuridica,
                                    &filtro.CNPJCPF};
            *alvos[campo] = texto;
            std::vector<std::string> codigos;
            // Any exception from building or running the SQL stops the test, with the text and
            // field in the message.
            ASSERT_NO_THROW(codigos = Codigos(filtro)) << texto << " no campo " << campo;
            // The short texts occur in the data or are patterns; the injections match no one (the code
            // field keeps digits only, so it matches everyone).
            if (texto.size() > 2 && campo != 0) {
                EXPECT_TRUE(codigos.empty()) << texto << " no campo " << campo;
            }
        }
    }
    // The counts of four customers and five documents prove that no injected statement ran.
    EXPECT_EQ(m_banco->ConsultaInteiro("SELECT COUNT(*) FROM TB_CLIENTE"), 4);
    EXPECT_EQ(m_banco->ConsultaInteiro("SELECT COUNT(*) FROM TB_DOCUMENTOS_ABERTOS"), 5);
}

TEST_F(ConsultaClientesTest, TotaisContamSoOsDocumentosQueOUsuarioVe) {
    struct Caso {
        const char* supervisor;
        double total1, disponivel1;
        int documentos1, atrasados1;
        double total2;
        int documentos2;
    };
    // "N" and "F" count only their own positive documents; the others see every seller's. Two
    // documents of the same value are two documents.
    for (const Caso& c : {Caso{"S", 250, 9750, 3, 2, 200, 1}, Caso{"", 250, 9750, 3, 2, 200, 1},
                          Caso{"N", 200, 9800, 2, 1, 0, 0}, Caso{"F", 200, 9800, 2, 1, 0, 0}}) {
        // Customer 1 has documents of 100 and 100 (seller 123), 50 (seller 124) and -30. "S" and
        // "" exclude the negative one: total 250, available 10000-250=9750, three documents, two
        // overdue. "N" and "F" keep only seller 123's positive ones: total 200, two documents, one
        // overdue. Customer 2's only document, 200, belongs to seller 124.
        const UsuarioConsulta usuario{123, c.supervisor};
        const LinhaCliente um = Cliente("1", usuario);
        EXPECT_DOUBLE_EQ(um.TOTALABERTO, c.total1) << c.supervisor;
        EXPECT_DOUBLE_EQ(um.DISPONIVEL, c.disponivel1) << c.supervisor;
        EXPECT_EQ(um.DOCUMENTOS, c.documentos1) << c.supervisor;
        EXPECT_EQ(um.ATRASADOS, c.atrasados1) << c.supervisor;
        const LinhaCliente dois = Cliente("2", usuario);
        EXPECT_DOUBLE_EQ(dois.TOTALABERTO, c.total2) << c.supervisor;
        EXPECT_EQ(dois.DOCUMENTOS, c.documentos2) << c.supervisor;
        EXPECT_DOUBLE_EQ(dois.DISPONIVEL, 5000 - c.total2) << c.supervisor;
        const LinhaCliente sete = Cliente("7", usuario);
        EXPECT_EQ(sete.DOCUMENTOS, 0);
        EXPECT_DOUBLE_EQ(sete.TOTALABERTO, 0);
        EXPECT_DOUBLE_EQ(sete.DISPONIVEL, 2000);
    }
}

TEST_F(ConsultaClientesTest, InformacaoDoClienteSomaTodosOsDocumentos) {
    // The single-customer condition counts every document, the negative one included:
    // 100+100+50-30=220, four documents, and 10000-220=9780 available.
    const auto linhas = ExecutaConsultaClientes(*m_banco, CondicoesUmCliente("000001"));
    ASSERT_EQ(linhas.size(), 1u);
    EXPECT_DOUBLE_EQ(linhas[0].TOTALABERTO, 220);
    EXPECT_DOUBLE_EQ(linhas[0].DISPONIVEL, 9780);
    EXPECT_EQ(linhas[0].DOCUMENTOS, 4);
}

TEST_F(ConsultaClientesTest, LembreteDe90DiasContaClientesSemComprasRecentes) {
    // 000001 bought within 90 days and is left out. 000002 is listed although its only document
    // belongs to seller 00124.
    const auto linhas = ExecutaConsultaClientes(*m_banco, CondicoesClientesSemCompras(123, kHoje));
    ASSERT_EQ(linhas.size(), 3u);
    for (const auto& l : linhas)
        EXPECT_NE(l.CODIGO, "000001");
    EXPECT_EQ(linhas[2].CODIGO, "000002");
    EXPECT_EQ(linhas[2].DOCUMENTOS, 0) << "documentos de outro vendedor não contam";
}

TEST_F(ConsultaClientesTest, DocumentosAbertosComAtrasoETotais) {
    const UsuarioConsulta restrito{123, "N"};
    auto documentos =
        ConsultaDocumentosAbertos(*m_banco, CondicaoDocumentosCliente("000001", restrito), kHoje);
    ASSERT_EQ(documentos.size(), 2u);
    EXPECT_EQ(documentos[0].NUMERO, "100001/01");
    EXPECT_EQ(documentos[0].Atraso, 19);
    EXPECT_EQ(documentos[0].Cliente, "000001-AUTO PECAS SILVA LTDA");
    EXPECT_EQ(documentos[1].Atraso, 0);
    EXPECT_EQ(LinhaTotalDocumentos(documentos), "Total: R$ 200,00 - 2 documentos");
    EXPECT_EQ(LinhaTotalInfoCliente(documentos), "Valor Total: R$ 200,00 - 2 Documento(s)");

    // Customer 2's due date 31/02/2028 is no date, so its delay is 0; with one document, the total
    // line uses the singular.
    documentos = ConsultaDocumentosAbertos(*m_banco, CondicaoDocumentosCliente("000002", {123, "S"}), kHoje);
    ASSERT_EQ(documentos.size(), 1u);
    EXPECT_EQ(documentos[0].Atraso, 0) << "31/02 não é data";
    EXPECT_EQ(LinhaTotalDocumentos(documentos), "Total: R$ 200,00 - 1 documento");

    documentos = ConsultaDocumentosAbertos(*m_banco, CondicaoDocumentosCliente("000007", {123, "S"}), kHoje);
    // With no documents the short total line is empty, while the customer-information line says so
    // in words.
    EXPECT_EQ(LinhaTotalDocumentos(documentos), "");
    EXPECT_EQ(LinhaTotalInfoCliente(documentos), "Nenhum documento em aberto");

    // Overdue titles: positive, overdue, and the user's own unless he sees everyone's.
    EXPECT_EQ(ConsultaDocumentosAbertos(*m_banco, CondicaoTitulosAtrasados(restrito), kHoje).size(), 1u);
    // The restricted user gets only 100001/01. A user who sees everyone also gets seller 124's
    // 100002/01. The overdue -30 document is not counted for either.
    EXPECT_EQ(ConsultaDocumentosAbertos(*m_banco, CondicaoTitulosAtrasados({123, "S"}), kHoje).size(), 2u);
}

// In blocks the search gives the rows of the whole query in the same order, the days filter's order
// included; cancelled after its first block, it stops inside SQLite.
TEST_F(ConsultaClientesTest, EmBlocosComoAConsultaInteiraECancelavel) {
    FiltroClientes dias;
    dias.Dias = "30";
    for (const FiltroClientes& filtro : {FiltroClientes{}, dias}) {
        const UsuarioConsulta usuario{123, "S"};
        std::vector<std::string> inteira;
        for (const auto& l : ConsultaClientes(*m_banco, filtro, usuario, kHoje).Linhas)
            inteira.push_back(l.CODIGO + " " + FormataBR(l.TOTALABERTO));
        ASSERT_GE(inteira.size(), 3u);
        std::vector<std::string> emBlocos;
        std::vector<std::size_t> tamanhos;
        // Arguments 1 and 2 appear as a first block of one row and later blocks of at most two
        // rows. The returned count must equal the rows of the whole query.
        const std::size_t total = ConsultaClientesEmBlocos(
            *m_banco, filtro, usuario, kHoje,
            [&](std::vector<LinhaCliente> bloco) {
                tamanhos.push_back(bloco.size());
                for (const auto& l : bloco)
                    emBlocos.push_back(l.CODIGO + " " + FormataBR(l.TOTALABERTO));
            },
            Progresso(), 1, 2);
        EXPECT_EQ(emBlocos, inteira) << filtro.Dias;
        EXPECT_EQ(total, inteira.size());
        EXPECT_EQ(tamanhos.front(), 1u);
        EXPECT_LE(*std::max_element(tamanhos.begin(), tamanhos.end()), 2u);
    }

    struct Cancelamento : Progresso {
        // The block callback sets this flag, so cancellation is requested right after the first
        // block is delivered.
        bool cancelado = false;
        bool Cancelado() const override { return cancelado; }
    } cancelamento;
    int blocos = 0;
    // Enough customers that the query still has steps to run after its first block.
    m_banco->Executa(
        "WITH RECURSIVE n(i) AS (SELECT 100 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
        "INSERT INTO TB_CLIENTE (CODIGO, RAZAO) SELECT printf('%06d', i), 'CLIENTE ' || i FROM n");
    try {
        // The cancelled search must end in an ErroBanco that ConsultaInterrompida recognizes.
        // Reaching the end fails the test, and blocos must stay at 1.
        ConsultaClientesEmBlocos(
            *m_banco, {}, {123, "S"}, kHoje,
            [&](std::vector<LinhaCliente>) {
                ++blocos;
                cancelamento.cancelado = true;
            },
            cancelamento, 1, 500);
        ADD_FAILURE() << "a pesquisa cancelada chegou ao fim";
    } catch (const ErroBanco& erro) {
        EXPECT_TRUE(ConsultaInterrompida(erro)) << erro.what();
    }
    EXPECT_EQ(blocos, 1);
}

TEST_F(ConsultaClientesTest, AnotacoesSubstituemAsAnteriores) {
    EXPECT_EQ(LeAnotacoesCliente(*m_banco, "000001"), "");
    // The apostrophe is stored as text. The second note replaces the first, so one row remains.
    GravaAnotacoesCliente(*m_banco, "000001", "Visitar na terça; cliente d'oeste");
    GravaAnotacoesCliente(*m_banco, "000001", "Prefere entregas pela manhã");
    EXPECT_EQ(LeAnotacoesCliente(*m_banco, "000001"), "Prefere entregas pela manhã");
    EXPECT_EQ(m_banco->ConsultaInteiro("SELECT COUNT(*) FROM TB_ANOTACOES_CLIENTE"), 1);
}

TEST(DatasClientesTest, DiasDeAtrasoEDataDeBusca) {
    // DiasAtraso counts the days from the due date to today. It gives 0 when the due date is
    // later, empty or not in dd/mm/yyyy form. From 31/12/2027 to 01/03/2028 is 31+29+1=61 days.
    EXPECT_EQ(DiasAtraso("28/02/2028", "29/02/2028"), 1);
    EXPECT_EQ(DiasAtraso("31/12/2027", "01/03/2028"), 61);
    EXPECT_EQ(DiasAtraso("01/03/2028", "29/02/2028"), 0);
    EXPECT_EQ(DiasAtraso("", "29/02/2028"), 0);
    EXPECT_EQ(DiasAtraso("2028-01-01", "29/02/2028"), 0);
    // DataBuscaDiasAntes gives the yyyymmdd date n days before. One day before 01/03/2028 is the
    // leap day 20280229.
    EXPECT_EQ(DataBuscaDiasAntes("29/02/2028", 90), "20271201");
    EXPECT_EQ(DataBuscaDiasAntes("01/03/2028", 1), "20280229");
}

} // namespace
} // namespace sisrep
