/*
 * Tests CalculaST, the tax-substitution amount of one product for one customer profile, with hand
 * traces of each result. The own base t is BASEICMS % of the price, or BASEICMSFIS % for person
 * type 'F', and the own tax is w = t × ICMS %. The substituted base is u = (t + IPI % of the
 * price, only when the client pays IPI) × (1 + IVA %) × (1 − RED_ST %), and ST = u × INTERNO % −
 * w. A protocol row for the client's class takes precedence over the state row. A negative result,
 * or any rule that excludes ST, yields 0, and results are not rounded.
 */
#include "fiscal/CalculaST.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sisrep {
namespace {

using enum TClasseCliente;

// The results are not rounded, so they are compared to the exact hand-computed values.
constexpr double kTolerancia = 1e-9;

// A national product at 100 with 10 % IPI, no protocol row, and a state row whose classes differ,
// so that a wrong column family shows in the result.
DadosFiscaisProduto ProdutoComEstado() {
    DadosFiscaisProduto p;
    p.CALCULA_ST = "S";
    p.ORIGEM = "0";
    // Companies use BASEICMS and persons of type 'F' use BASEICMSFIS, so the two differ here.
    p.BASEICMS = 100;
    p.BASEICMSFIS = 80;
    p.IPI = 10;
    // Used as the price when the given base price is zero or negative.
    p.Liquido = 200;
    //                        ST   GERAL ICMS IMP INTERNO IVA IVA_IMP RED_ST
    p.Estado(ATACADO_SIMPLES) = {"S", "N", 7, 4, 17, 50, 60, 0};
    p.Estado(ATACADO) = {"S", "N", 12, 4, 18, 40, 55, 0};
    // ST 'N' with ST_GERAL 'S': this row still applies, which the FISICA case checks.
    p.Estado(FISICA) = {"N", "S", 12, 4, 18, 30, 30, 10};
    p.Estado(VAREJO_SIMPLES) = {"S", "N", 7, 4, 19, 35, 35, 20};
    p.Estado(VAREJO) = {"S", "N", 12, 4, 17, 45, 45, 0};
    return p;
}

// The default client pays IPI, is subject to ST and lives in MG, another state than kEmpresa's SP.
PerfilFiscalCliente Cliente(TClasseCliente classe, std::string tipo = "J") {
    PerfilFiscalCliente c;
    c.ClasseCliente = classe;
    c.TipoCliente = std::move(tipo);
    c.CalculaIPICliente = true;
    c.CalculaSTCliente = true;
    c.UFCliente = "MG";
    return c;
}

// Distribution regime in SP: it zeroes ST only for a client in SP, never for the default MG
// client.
const DadosFiscaisEmpresa kEmpresa{"DISTRIBUICAO", "SP"};

TEST(CalculaST, ExemploCalculadoDaLinhaDoEstado) {
    // t = 100, w = 12, u = (100 + 10) × 1.40 = 154, ST = 154 × 0.18 − 12.
    EXPECT_NEAR(CalculaST(ProdutoComEstado(), Cliente(ATACADO), kEmpresa, 100), 15.72, kTolerancia);
}

// conta holds the hand calculation, printed when a case fails.
struct CasoClasse {
    TClasseCliente classe;
    std::string tipo;
    double esperado;
    const char* conta;
};

TEST(CalculaST, CadaClasseUsaAsSuasColunasDoEstado) {
    const std::vector<CasoClasse> casos{
        {ATACADO_SIMPLES, "J", 21.05, "u = 110 × 1.5 = 165; 165 × 0.17 − 7"},
        {ATACADO, "J", 15.72, "154 × 0.18 − 12"},
        // Person: own base 80 % (BASEICMSFIS); applies through ST_GERAL although ST = "N".
        {FISICA, "F", 9.354, "t = 80, w = 9.6; u = 90 × 1.3 × 0.9 = 105.3; 105.3 × 0.18 − 9.6"},
        {VAREJO_SIMPLES, "J", 15.572, "u = 110 × 1.35 × 0.8 = 118.8; 118.8 × 0.19 − 7"},
        {VAREJO, "J", 15.115, "u = 110 × 1.45 = 159.5; 159.5 × 0.17 − 12"},
        // A company of class FISICA keeps its company base (BASEICMS 100).
        {FISICA, "J", 11.166, "t = 100, w = 12; u = 110 × 1.3 × 0.9 = 128.7; 128.7 × 0.18 − 12"},
    };
    for (const auto& caso : casos)
        EXPECT_NEAR(CalculaST(ProdutoComEstado(), Cliente(caso.classe, caso.tipo), kEmpresa, 100),
                    caso.esperado, kTolerancia)
            << NomeClasseCliente(caso.classe) << " " << caso.tipo << ": " << caso.conta;
}

TEST(CalculaST, LinhaDoProtocoloPrevaleceSobreOEstado) {
    DadosFiscaisProduto p = ProdutoComEstado();
    p.CALCULA_ST = "N"; // ignored when a protocol row exists
    p.BASEICMS = 50;    // the protocol's own-base reduction replaces it
    //                           ST   GERAL ICMS INTERNO IVA RED_ICMS RED_ST
    p.Protocolo(ATACADO_SIMPLES) = {"S", "N", 4, 18, 50, 0, 0};
    p.Protocolo(ATACADO) = {"N", "S", 12, 18, 40, 10, 0};
    p.Protocolo(FISICA) = {"N", "N", 12, 18, 40, 0, 0};
    p.Protocolo(VAREJO_SIMPLES) = {"S", "N", 12, 20, 30, 0, 25};
    p.Protocolo(VAREJO) = {"S", "S", 12, 18, 0, 0, 0};
    // Protocol ATACADO: t = 100 × (1 − 0.10) = 90. It applies through ST_GERAL although its ST is
    // 'N', and CALCULA_ST 'N' does not block it.
    const std::vector<CasoClasse> casos{
        {ATACADO_SIMPLES, "J", 25.7, "u = 110 × 1.5 = 165; 165 × 0.18 − 4"},
        {ATACADO, "J", 14.4, "ST_GERAL: t = 90, w = 10.8; u = (90 + 10) × 1.4 = 140; 140 × 0.18 − 10.8"},
        {FISICA, "F", 0, "neither ST nor ST_GERAL"},
        {VAREJO_SIMPLES, "J", 9.45, "u = 110 × 1.3 × 0.75 = 107.25; 107.25 × 0.2 − 12"},
        {VAREJO, "J", 0, "margin 0"},
    };
    for (const auto& caso : casos)
        EXPECT_NEAR(CalculaST(p, Cliente(caso.classe, caso.tipo), kEmpresa, 100), caso.esperado, kTolerancia)
            << NomeClasseCliente(caso.classe) << ": " << caso.conta;

    // Imported goods: protocol rows have no separate import columns.
    p.ORIGEM = "1";
    // Same 14.4 as the national product, since protocol rows ignore ORIGEM.
    EXPECT_NEAR(CalculaST(p, Cliente(ATACADO), kEmpresa, 100), 14.4, kTolerancia);
}

// Every change below must give exactly 0.0, with no tolerance.
TEST(CalculaST, SemST) {
    struct Caso {
        const char* nome;
        void (*altera)(DadosFiscaisProduto&, PerfilFiscalCliente&);
    };
    const std::vector<Caso> casos{
        {"produto sem CALCULA_ST e estado sem ST_GERAL",
         [](DadosFiscaisProduto& p, PerfilFiscalCliente&) { p.CALCULA_ST = "N"; }},
        {"margem 0", [](DadosFiscaisProduto& p, PerfilFiscalCliente&) { p.Estado(ATACADO).EST_IVA = 0; }},
        {"alíquota interna 0",
         [](DadosFiscaisProduto& p, PerfilFiscalCliente&) { p.Estado(ATACADO).EST_ICMS_INTERNO = 0; }},
        {"margem 0 mesmo com ST_GERAL",
         [](DadosFiscaisProduto& p, PerfilFiscalCliente&) {
             p.Estado(ATACADO).EST_ST_GERAL = "S";
             p.Estado(ATACADO).EST_IVA = 0;
         }},
        {"protocolo com alíquota interna 0",
         [](DadosFiscaisProduto& p, PerfilFiscalCliente&) {
             p.Protocolo(ATACADO_SIMPLES) = {"S", "S", 12, 18, 40, 0, 0};
             // The protocol row for ATACADO has an internal rate of 0, so it gives nothing even
             // though it overrides the state row.
             p.Protocolo(ATACADO) = {"S", "S", 12, 0, 40, 0, 0};
         }},
        {"cliente com CALCULAST = N",
         [](DadosFiscaisProduto&, PerfilFiscalCliente& c) { c.CalculaSTCliente = false; }},
        {"cliente no estado da distribuidora",
         [](DadosFiscaisProduto&, PerfilFiscalCliente& c) { c.UFCliente = "SP"; }},
        // The internal rate below the own rate would give 110 × 1.1 × 0.07 − 12 = −3.53.
        {"imposto negativo",
         [](DadosFiscaisProduto& p, PerfilFiscalCliente&) {
             p.Estado(ATACADO).EST_ICMS_INTERNO = 7;
             p.Estado(ATACADO).EST_IVA = 10;
         }},
    };
    for (const auto& caso : casos) {
        DadosFiscaisProduto p = ProdutoComEstado();
        PerfilFiscalCliente c = Cliente(ATACADO);
        caso.altera(p, c);
        EXPECT_EQ(CalculaST(p, c, kEmpresa, 100), 0.0) << caso.nome;
    }
    // The state rule also applies through ST_GERAL alone.
    DadosFiscaisProduto p = ProdutoComEstado();
    p.CALCULA_ST = "N";
    p.Estado(ATACADO).EST_ST_GERAL = "S";
    EXPECT_NEAR(CalculaST(p, Cliente(ATACADO), kEmpresa, 100), 15.72, kTolerancia);
}

// In the cases here, 'DISTRIBUICAO' and 'DISTRIBUICAO ATACADISTA' zero ST only when the client
// shares the company's state. 'NORMAL', 'DISTRIBUIDORA' and an empty regime never do.
TEST(CalculaST, RegimeDeDistribuicaoSoNoProprioEstado) {
    const struct {
        DadosFiscaisEmpresa empresa;
        std::string ufCliente;
        double esperado;
    } casos[] = {
        {{"DISTRIBUICAO", "MG"}, "MG", 0},      {{"DISTRIBUICAO ATACADISTA", "MG"}, "MG", 0},
        {{"DISTRIBUICAO", "SP"}, "MG", 15.72},  {{"NORMAL", "MG"}, "MG", 15.72},
        {{"DISTRIBUIDORA", "MG"}, "MG", 15.72}, {{"", "MG"}, "MG", 15.72},
    };
    for (const auto& caso : casos) {
        PerfilFiscalCliente c = Cliente(ATACADO);
        c.UFCliente = caso.ufCliente;
        EXPECT_NEAR(CalculaST(ProdutoComEstado(), c, caso.empresa, 100), caso.esperado, kTolerancia)
            << caso.empresa.REGIME << " " << caso.empresa.ESTADO << " / " << caso.ufCliente;
    }
}

TEST(CalculaST, ImportadosUsamAsColunasIMPDoEstado) {
    // ATACADO imported: a = 4, m = 55: u = 110 × 1.55 = 170.5; 170.5 × 0.18 − 4 = 26.69.
    for (const char* origem : {"1", "2"}) {
        DadosFiscaisProduto p = ProdutoComEstado();
        p.ORIGEM = origem;
        EXPECT_NEAR(CalculaST(p, Cliente(ATACADO), kEmpresa, 100), 26.69, kTolerancia) << origem;
    }
    // Any other origin, including empty or '10', uses the national columns.
    for (const char* origem : {"0", "3", "", "10"}) {
        DadosFiscaisProduto p = ProdutoComEstado();
        p.ORIGEM = origem;
        EXPECT_NEAR(CalculaST(p, Cliente(ATACADO), kEmpresa, 100), 15.72, kTolerancia) << origem;
    }
}

TEST(CalculaST, IPIApenasQuandoOClientePaga) {
    PerfilFiscalCliente c = Cliente(ATACADO);
    c.CalculaIPICliente = false;
    // u = 100 × 1.4 = 140; 140 × 0.18 − 12.
    EXPECT_NEAR(CalculaST(ProdutoComEstado(), c, kEmpresa, 100), 13.2, kTolerancia);
}

TEST(CalculaST, PrecoBaseNaoPositivoUsaOLiquido) {
    // Liquido 200 doubles every value of the worked example.
    EXPECT_NEAR(CalculaST(ProdutoComEstado(), Cliente(ATACADO), kEmpresa, 0), 31.44, kTolerancia);
    EXPECT_NEAR(CalculaST(ProdutoComEstado(), Cliente(ATACADO), kEmpresa, -5), 31.44, kTolerancia);
}

TEST(CalculaST, NaoArredonda) {
    // t = 33.33, w = 3.9996; u = 36.663 × 1.4 = 51.3282; 51.3282 × 0.18 − 3.9996 = 5.239476.
    EXPECT_NEAR(CalculaST(ProdutoComEstado(), Cliente(ATACADO), kEmpresa, 33.33), 5.239476, kTolerancia);
}

TEST(PerfilFiscalCliente, NomesDasClasses) {
    // Each index below kQuantidadeClasses, cast to a class, must survive a round trip through its
    // name.
    for (int i = 0; i < kQuantidadeClasses; ++i) {
        const auto classe = static_cast<TClasseCliente>(i);
        EXPECT_EQ(ClasseClientePorNome(NomeClasseCliente(classe)), classe);
    }
    EXPECT_EQ(NomeClasseCliente(VAREJO_SIMPLES), "VAREJO_SIMPLES");
    EXPECT_FALSE(ClasseClientePorNome("OUTRA").has_value());
    // Name lookup is case-sensitive and returns an empty optional for unknown names.
    EXPECT_FALSE(ClasseClientePorNome("atacado").has_value());
}

} // namespace
} // namespace sisrep
