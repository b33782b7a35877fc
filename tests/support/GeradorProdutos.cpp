/*
 * Fills a database with a generated demo catalogue. It first clears the product-related tables,
 * then writes one company, six states, a tax protocol and four competitors. For each requested
 * product it inserts a TB_PRODUTO row plus supplier codes, and sometimes original codes, a
 * competitor item, a negotiated price or a client code. Every value is drawn from a Sorteio seeded
 * with opcoes.semente. Because the draws follow one another, adding or moving a draw changes
 * everything generated after it. All inserts run inside one Transacao confirmed at the end, and
 * ResumoGerador counts the rows of each kind.
 */
#include "support/GeradorProdutos.h"

#include <fmt/format.h>

#include <array>
#include <string>
#include <vector>

namespace sisrep::test {

namespace {

// A small, portable generator: the same catalogue on every compiler and library.
class Sorteio {
public:
    // The final +1 means seed 0 starts at state 1, not at zero, where xorshift would stay forever.
    explicit Sorteio(std::uint32_t semente) : m_estado(semente * 2654435761u + 1) {}
    // The xorshift32 shifts 13, 17 and 5.
    std::uint32_t Proximo() {
        m_estado ^= m_estado << 13;
        m_estado ^= m_estado >> 17;
        m_estado ^= m_estado << 5;
        return m_estado;
    }
    // Both bounds are inclusive: Entre(1, 4) is 1 + x % 4, giving 1 to 4. It needs maximo >=
    // minimo.
    int Entre(int minimo, int maximo) { return minimo + static_cast<int>(Proximo() % (maximo - minimo + 1)); }
    // True for draws from 1 up to porCento out of 1 to 100, so Chance(30) succeeds on 30 of the
    // 100 values.
    bool Chance(int porCento) { return Entre(1, 100) <= porCento; }
    template <typename T, std::size_t N> const T& Um(const std::array<T, N>& lista) {
        return lista[Proximo() % N];
    }

private:
    std::uint32_t m_estado;
};

// The entries mix accented letters, punctuation, digits and one lowercase name.
constexpr std::array<const char*, 40> kPecas = {"FILTRO DE AR",
                                                "FILTRO DE OLEO",
                                                "FILTRO (AR) CONDICIONADO",
                                                "FILTRO DE COMBUSTIVEL",
                                                "PASTILHA DE FREIO",
                                                "DISCO DE FREIO",
                                                "LONA DE FREIO",
                                                "AMORTECEDOR DIANTEIRO",
                                                "AMORTECEDOR TRASEIRO",
                                                "BOMBA D'AGUA",
                                                "CORREIA DENTADA",
                                                "TENSOR DA CORREIA",
                                                "JUNTA DO CABEÇOTE",
                                                "VELA DE IGNIÇÃO",
                                                "CABO DE VELA",
                                                "BOBINA DE IGNIÇÃO",
                                                "SENSOR DE ROTAÇÃO",
                                                "SONDA LAMBDA",
                                                "ROLAMENTO DA RODA",
                                                "CUBO DE RODA",
                                                "TERMINAL DE DIREÇÃO",
                                                "BARRA AXIAL",
                                                "PIVÔ DE SUSPENSÃO",
                                                "BUCHA DA BANDEJA",
                                                "COXIM DO MOTOR",
                                                "KIT EMBREAGEM",
                                                "PLATÔ DE EMBREAGEM",
                                                "RADIADOR",
                                                "VÁLVULA TERMOSTÁTICA",
                                                "RESERVATÓRIO EXPANSÃO",
                                                "SILENCIOSO TRASEIRO",
                                                "LÂMPADA H4 12V/55W",
                                                "PALHETA LIMPADOR",
                                                "RETENTOR VIRABREQUIM",
                                                "ANEL DE PISTÃO",
                                                "BRONZINA DE BIELA",
                                                "JUNTA HOMOCINÉTICA",
                                                "BOMBA DE COMBUSTÍVEL",
                                                "Mangueira superior",
                                                "ELETROVENTILADOR"};
constexpr std::array<const char*, 32> kVeiculos = {
    "GOL",     "PALIO", "UNO",      "CELTA",  "CORSA", "ONIX",    "HB20",    "FIESTA",
    "KA",      "CIVIC", "COROLLA",  "FOX",    "POLO",  "SANDERO", "LOGAN",   "STRADA",
    "SAVEIRO", "S-10",  "HILUX",    "RANGER", "SPIN",  "COBALT",  "PRISMA",  "ETIOS",
    "CRUZE",   "FOCUS", "ECOSPORT", "DUSTER", "KWID",  "MOBI",    "T-CROSS", "UP!"};
constexpr std::array<const char*, 10> kMontadoras = {"VW",    "FIAT",    "GM",      "FORD",   "TOYOTA",
                                                     "HONDA", "HYUNDAI", "RENAULT", "NISSAN", "CITROËN"};
constexpr std::array<const char*, 20> kFornecedores = {
    "BOSCH", "MAHLE", "NAKATA",  "COFAP",      "MONROE", "SKF",   "GATES",
    "DAYCO", "TRW",   "FRAS-LE", "COBREQ",     "VALEO",  "NGK",   "MAGNETI MARELLI",
    "SABO",  "URBA",  "VIEMAR",  "METAL LEVE", "AXIOS",  "TECFIL"};
constexpr std::array<const char*, 12> kGrupos = {"FILTROS",   "FREIOS",        "SUSPENSÃO",  "MOTOR",
                                                 "IGNIÇÃO",   "ARREFECIMENTO", "ELÉTRICA",   "DIREÇÃO",
                                                 "EMBREAGEM", "ESCAPAMENTO",   "ILUMINAÇÃO", "TRANSMISSÃO"};
constexpr std::array<const char*, 5> kUnidades = {"PC", "JG", "KIT", "CX", "UN"};
constexpr std::array<const char*, 6> kEstados = {"SP", "MG", "RJ", "PR", "SC", "RS"};

// A code in one of the punctuations people and suppliers write: 12.345-6, 12 345 6, 12/345,6, 123456.
std::string CodigoPontuado(Sorteio& s, int digitos) {
    // Pattern 0 with 6 digits turns 123456 into "12" + "." + "345" + "-" + "6" = 12.345-6. The
    // three-part patterns need digitos >= 3, and every caller passes at least 5. The pattern is
    // drawn after the digits.
    std::string numero;
    for (int i = 0; i < digitos; ++i)
        numero += static_cast<char>('0' + s.Entre(0, 9));
    switch (s.Entre(0, 4)) {
    case 0:
        return numero.substr(0, 2) + "." + numero.substr(2, digitos - 3) + "-" + numero.substr(digitos - 1);
    case 1:
        return numero.substr(0, 2) + " " + numero.substr(2, digitos - 3) + " " + numero.substr(digitos - 1);
    case 2:
        return numero.substr(0, 2) + "/" + numero.substr(2, digitos - 3) + "," + numero.substr(digitos - 1);
    case 3:
        return "AB" + numero;
    default:
        return numero;
    }
}

} // namespace

ResumoGerador GeraCatalogo(Conexao& conexao, const OpcoesGerador& opcoes) {
    Sorteio s(opcoes.semente);
    ResumoGerador resumo;
    Transacao transacao(conexao);
    // These tables are emptied first, so a second run starts from no rows instead of duplicating
    // them.
    for (const char* tabela :
         {"TB_PRODUTO", "TB_FORNECEDOR_PRODUTO", "TB_CODIGO_ORIGINAL", "TB_ITENS_CONCORRENTES",
          "TB_CONCORRENTES", "TB_ESTADO", "TB_PROTOCOLOS", "TB_EMPRESA", "TB_NEGOCIADO", "TB_CONVCLIENTEPROD",
          "TB_OFERTAS", "TB_ITENS_OFERTAS", "TB_COMPONENTES"})
        conexao.Executa(std::string("DELETE FROM ") + tabela);

    conexao.Executa("INSERT INTO TB_EMPRESA (RAZAO, ESTADO, REGIME, MOSTRAESTOQUEREAL, DECIMAISARRED) VALUES "
                    "('AUTOPEÇAS DEMONSTRAÇÃO LTDA', 'SP', 'DISTRIBUICAO NORMAL', 'S', 2)");
    {
        Comando estado =
            conexao.Prepara("INSERT INTO TB_ESTADO (SIGLA, DESCONTO, ST_ATACADO, ST_GERAL_ATACADO, "
                            "ICMS_ATACADO, ICMS_IMP_ATACADO, ICMS_INTERNO_ATACADO, IVA_ATACADO, "
                            "IVA_IMP_ATACADO, REDUCAO_ST_ATACADO) VALUES (?, ?, ?, 'N', 12, 4, 18, 40, "
                            "60, 0)");
        // Each state gets its index as DESCONTO and alternates N and S for ST_ATACADO; the other
        // columns are the same for all states.
        for (std::size_t i = 0; i < kEstados.size(); ++i) {
            estado.Texto(1, kEstados[i]).Real(2, static_cast<double>(i)).Texto(3, i % 2 ? "S" : "N");
            estado.Executa();
        }
        conexao.Executa(
            "INSERT INTO TB_PROTOCOLOS (TIPO, CLASFISCAL, ORIGEM, EXTIPI, UF, ST_ATACADO_SIMPLES, "
            "ST_ATACADO, ST_GERAL_ATACADO, ICMS_ATACADO, ICMS_INTERNO_ATACADO, IVA_ATACADO, "
            "REDUCAO_ST_ATACADO, REDUCAO_ICMS_ATACADO) VALUES ('AUTOPECA', '8708.30.90', '0', '0', "
            "'MG', 'S', 'S', 'N', 12, 18, 71.78, 0, 0)");
    }
    {
        Comando concorrente = conexao.Prepara("INSERT INTO TB_CONCORRENTES (CODIGO, RAZAO) VALUES (?, ?)");
        const std::array<const char*, 4> nomes = {"DISTRIBUIDORA NORTE", "PEÇAS SUL", "AUTO CENTER BRASIL",
                                                  "O'REILLY PEÇAS"};
        // The competitors get codes 1 to 4, the range itemConcorrente draws from below.
        for (std::size_t i = 0; i < nomes.size(); ++i) {
            concorrente.Real(1, static_cast<double>(i + 1)).Texto(2, nomes[i]);
            concorrente.Executa();
        }
    }

    // 38 columns, bound by position through p in the T and R calls below. Adding, removing or
    // reordering a call shifts every column after it.
    Comando produto = conexao.Prepara(
        "INSERT INTO TB_PRODUTO (CODIGO, DESCRICAO, APLICACAO, ESTOQUE, ORIGINAL, PRECO, PROMOCAO, LIBERADO, "
        "STATUS_PRODUTO, PAGINA, SIMILAR, IMAGEM, DESCONTO01, DESCONTO02, DESCONTO03, DESCONTOMX01, "
        "DESCONTOMX02, "
        "EMBALAGEM, FORNECEDOR, IDFORNECEDOR, GRUPO, UNIDADE, DESCONTOAV, ADICIONAL_ESTADO, DATA_LANCAMENTO, "
        "DATA_LANCAMENTO_BUSCA, MONTADORA, DESCRICAO_RESUMIDA, DESCRICAO_BUSCA, ORIGEM, CLASFISCAL, EXTIPI, "
        "CALCULA_ST, IPI, TIPO, BASEICMS, BASEICMSFIS, NEGOCIADO) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
        "?, ?, "
        "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    Comando fornecedor = conexao.Prepara("INSERT INTO TB_FORNECEDOR_PRODUTO (FORNECEDOR, CODIGOFORNECEDOR, "
                                         "PREFERENCIAL, CODIGOPRODUTO) VALUES (?, ?, "
                                         "?, ?)");
    Comando original = conexao.Prepara("INSERT INTO TB_CODIGO_ORIGINAL (CODIGO, ORIGINAL) VALUES (?, ?)");
    Comando itemConcorrente =
        conexao.Prepara("INSERT INTO TB_ITENS_CONCORRENTES (CODIGOCONCORRENTE, "
                        "CODIGOPRODUTO, CODIGO_PRO_CONCORRENTE, DESCRICAO) VALUES (?, ?, ?, ?)");
    Comando negociado =
        conexao.Prepara("INSERT INTO TB_NEGOCIADO (CLIENTE, PRODUTO, VALOR) VALUES ('000123', ?, ?)");
    Comando codigoCliente = conexao.Prepara(
        "INSERT INTO TB_CONVCLIENTEPROD (IDCLIENTE, CODPROD, CODPRODCLIN) VALUES (123, ?, ?)");

    for (int i = 1; i <= opcoes.produtos; ++i) {
        // 7 shares no factor with 1000000, so i * 7 % 1000000 is distinct for i up to 1000000. It
        // is zero-padded to six digits: i = 1 gives 000007, i = 3 gives 000021.
        const std::string codigo = fmt::format("{:06}", i * 7 % 1000000);
        const std::string peca = s.Um(kPecas);
        const std::string marca = s.Um(kFornecedores);
        std::string aplicacao;
        const int veiculos = s.Entre(1, 4);
        for (int v = 0; v < veiculos; ++v)
            aplicacao += std::string(v ? " / " : "") + s.Um(kVeiculos);
        // Two independent years follow the vehicles, joined by " / ".
        aplicacao += fmt::format(" {}/{}", s.Entre(1990, 2015), s.Entre(2000, 2025));
        if (s.Chance(30))
            aplicacao += s.Chance(50) ? " 1.0 8V" : " 1.6 16V FLEX";
        const std::string descricao = peca + " " + marca;
        const bool semAplicacao = s.Chance(3);
        const std::string busca = descricao + " " + aplicacao;
        // 150 to 250000 cents gives prices from 1.50 to 2500.00.
        const double preco = s.Entre(150, 250000) / 100.0;
        const bool promocao = s.Chance(8);
        const bool lancamento = s.Chance(5);
        // Days stop at 28 so every month gives a valid date. The date is drawn for each product
        // even when unused.
        const int dia = s.Entre(1, 28), mes = s.Entre(1, 12), ano = s.Entre(2019, 2026);
        const std::string unidade = s.Um(kUnidades);

        int p = 1;
        const auto T = [&](const std::string& valor) { produto.Texto(p++, valor); };
        const auto R = [&](double valor) { produto.Real(p++, valor); };
        T(codigo);
        T(descricao);
        T(semAplicacao ? "" : aplicacao);
        // Stock is 0 for about 15% of products; otherwise 1 to 900, sometimes halved to give .5
        // values.
        R(s.Chance(15) ? 0 : s.Entre(1, 900) / (s.Chance(10) ? 2.0 : 1.0));
        T(s.Chance(10) ? "" : CodigoPontuado(s, s.Entre(6, 10)));
        R(preco);
        R(promocao ? preco * 0.85 : 0);
        T(s.Chance(4) ? "N" : "S");
        T(lancamento ? "L" : (s.Chance(3) ? "F" : "N"));
        T(s.Chance(40) ? fmt::format("{}", s.Entre(1, 480)) : "");
        // A similar code is S plus five digits, in the range 1 to produtos / 4 + 1.
        T(s.Chance(30) ? fmt::format("S{:05}", s.Entre(1, opcoes.produtos / 4 + 1)) : "");
        // IMAGEM reuses the product code.
        T(codigo);
        R(s.Chance(60) ? 10 : 0);
        R(s.Chance(40) ? 5 : 0);
        R(s.Chance(10) ? 3 : 0);
        R(15);
        R(8);
        R(s.Chance(30) ? 12 : (s.Chance(50) ? 1 : 0));
        T(marca);
        T(s.Chance(5) ? "" : CodigoPontuado(s, s.Entre(5, 9)));
        T(s.Um(kGrupos));
        T(unidade);
        T(promocao ? "N" : "S");
        T(s.Chance(20) ? "S" : "N");
        if (lancamento || s.Chance(10)) {
            // The same date is written as dd/mm/yyyy and as yyyymmdd; the second form sorts as
            // text in date order.
            T(fmt::format("{:02}/{:02}/{}", dia, mes, ano));
            T(fmt::format("{}{:02}{:02}", ano, mes, dia));
        } else {
            T("");
            T("");
        }
        T(std::string(s.Um(kMontadoras)) + (s.Chance(30) ? std::string(" ") + s.Um(kMontadoras) : ""));
        // The short description is the search text cut to 80 bytes.
        T(busca.substr(0, 80));
        T(s.Chance(2) ? "" : busca);
        T(s.Chance(10) ? "1" : "0");
        T("8708.30.90");
        T("0");
        T(s.Chance(50) ? "S" : "N");
        R(s.Chance(30) ? 10 : 0);
        T("AUTOPECA");
        R(100);
        R(100);
        T("N");
        produto.Executa();
        ++resumo.produtos;

        const int fornecedores = s.Entre(1, 4);
        for (int f = 0; f < fornecedores; ++f) {
            // The first supplier is always the product's brand and the only one marked preferred.
            fornecedor.Texto(1, f == 0 ? marca : s.Um(kFornecedores))
                .Texto(2, CodigoPontuado(s, s.Entre(5, 9)));
            fornecedor.Texto(3, f == 0 ? "S" : "N").Texto(4, codigo);
            fornecedor.Executa();
            ++resumo.fornecedores;
        }
        if (s.Chance(50)) {
            // About half the products get one to three original codes.
            const int originais = s.Entre(1, 3);
            for (int o = 0; o < originais; ++o) {
                original.Texto(1, codigo).Texto(2, CodigoPontuado(s, s.Entre(6, 11)));
                original.Executa();
                ++resumo.originais;
            }
        }
        if (s.Chance(25)) {
            // The competitor code 1 to 4 matches the TB_CONCORRENTES rows inserted above.
            itemConcorrente.Real(1, s.Entre(1, 4))
                .Texto(2, codigo)
                .Texto(3, CodigoPontuado(s, s.Entre(5, 8)));
            itemConcorrente.Texto(4, descricao);
            itemConcorrente.Executa();
            ++resumo.concorrentes;
        }
        if (s.Chance(1)) {
            // About 1% of products get a negotiated price at 80% of list for client 000123.
            negociado.Texto(1, codigo).Real(2, preco * 0.8);
            negociado.Executa();
        }
        if (s.Chance(1)) {
            codigoCliente.Texto(1, codigo).Texto(2, "CLI-" + codigo);
            codigoCliente.Executa();
        }
    }
    // Everything inserted since the Transacao was created is confirmed here in one step.
    transacao.Confirma();
    return resumo;
}

} // namespace sisrep::test
