/*
 * Fills the reference server's store with a reproducible demo: one company, three sellers, payment
 * terms and freight, tax rows per state, products, customers with bills and agenda, and an order
 * history. Every random value comes from GeradorDemo's own splitmix64 state derived from the seed,
 * and dates count back from the moment read at construction. Gera empties each table and runs the
 * steps in a fixed order inside one transaction; each step writes through a local Insersor that
 * keeps one prepared INSERT per column list. Draws are shared by all steps, so adding, removing or
 * reordering any draw changes every row generated after it.
 */
#include "GeradorDemo.h"

#include "EsquemaServidor.h"
#include "RelogioServidor.h"
#include "customers/ValidacaoDocumentos.h"
#include "database/Conexao.h"
#include "server/Tabela.h"

#include <fmt/format.h>

#include <cmath>
#include <map>
#include <vector>

namespace sisrep::servidor {

namespace {

using Linha = std::vector<ValorCampo>;

/// One prepared INSERT per table, reused for every row.
class Insersor {
public:
    // Each step builds its own Insersor, so the prepared statements in m_comandos last only for
    // that step.
    explicit Insersor(Conexao& banco) : m_banco(banco) {}

    /// `ignoraRepetido`: a row whose key already exists is skipped (random pairs may repeat).
    void Insere(const std::string& tabela, const std::vector<std::string>& colunas, const Linha& valores,
                bool ignoraRepetido = false) {
        // Statements are cached under table, column count and first column: a later call matching
        // all three reuses the first call's statement, OR IGNORE choice included, so another
        // column list for the same table must differ in count or first column.
        auto chave = tabela + ":" + std::to_string(colunas.size()) + ":" + colunas.front();
        auto comando = m_comandos.find(chave);
        if (comando == m_comandos.end()) {
            std::string nomes, marcas;
            for (const auto& coluna : colunas) {
                nomes += (nomes.empty() ? "" : ", ") + coluna;
                marcas += marcas.empty() ? "?" : ", ?";
            }
            // With ignoraRepetido the statement is INSERT OR IGNORE, so a row that breaks a unique
            // key is skipped instead of failing the whole generation.
            comando = m_comandos
                          .emplace(chave, m_banco.Prepara(fmt::format("INSERT {}INTO {} ({}) VALUES ({})",
                                                                      ignoraRepetido ? "OR IGNORE " : "",
                                                                      tabela, nomes, marcas)))
                          .first;
        }
        auto& c = comando->second;
        // Values go to placeholders by position, the first to index 1; there must be one per
        // column, and a value of no handled kind, such as ValorCampo(), binds NULL.
        for (std::size_t i = 0; i < valores.size(); ++i) {
            const int indice = static_cast<int>(i) + 1;
            if (const auto* texto = std::get_if<std::string>(&valores[i]))
                c.Texto(indice, *texto);
            else if (const auto* inteiro = std::get_if<std::int64_t>(&valores[i]))
                c.Inteiro(indice, *inteiro);
            else if (const auto* real = std::get_if<double>(&valores[i]))
                c.Real(indice, *real);
            else
                c.Nulo(indice);
        }
        c.Executa();
    }

private:
    Conexao& m_banco;
    std::map<std::string, Comando> m_comandos;
};

// Makes a literal a std::string, so a braced row holds it as text.
std::string Texto(const char* texto) {
    return texto;
}
// Fixes the std::int64_t alternative for int literals and expressions, such as I(6) or I(n + 1).
ValorCampo I(std::int64_t valor) {
    return valor;
}

// Appends two check digits, each from a weighted sum modulo 11: a remainder below 2 gives 0, any
// other gives 11 minus it. The second pass also weighs the first check digit, since pesos2 is one
// longer. Example, CPF base 111444777: the first sum is 162, remainder 8, digit 3; the second sum
// is 204, remainder 6, digit 5, giving 11144477735.
std::string DigitosVerificadores(std::string base, const std::vector<int>& pesos1,
                                 const std::vector<int>& pesos2) {
    for (const auto* pesos : {&pesos1, &pesos2}) {
        int soma = 0;
        for (std::size_t i = 0; i < pesos->size(); ++i)
            soma += (base[i] - '0') * (*pesos)[i];
        const int resto = soma % 11;
        base += static_cast<char>('0' + (resto < 2 ? 0 : 11 - resto));
    }
    return base;
}

// Each character weighs its code minus that of "0", so the same sums serve the alphanumeric CNPJ.
std::string Cnpj(const std::string& doze) {
    // The twelve characters are an eight-character root plus "0001"; the fourteen of the result
    // are grouped 2.3.3/4-2.
    const auto d = DigitosVerificadores(doze, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2},
                                        {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2});
    return fmt::format("{}.{}.{}/{}-{}", d.substr(0, 2), d.substr(2, 3), d.substr(5, 3), d.substr(8, 4),
                       d.substr(12));
}

// Three letters in the root, made from its own digits: an alphanumeric CNPJ without a draw of its own,
// so the rest of the demo stays as it was.
std::string RaizAlfanumerica(std::string digitos) {
    // Positions 2 to 4 of the eight-digit root become letters from the digit plus seven times the
    // position, modulo 26: a '3' at position 2 gives (3 + 14) % 26 = 17, the letter R. Positions
    // 0, 1 and 5 to 7 stay digits.
    for (std::size_t i = 2; i < 5; ++i)
        digitos[i] = static_cast<char>('A' + (digitos[i] - '0' + 7 * static_cast<int>(i)) % 26);
    return digitos;
}

std::string Cpf(const std::string& nove) {
    // Nine digits become eleven, grouped 3.3.3-2: 111444777 gives 111.444.777-35.
    const auto d = DigitosVerificadores(nove, {10, 9, 8, 7, 6, 5, 4, 3, 2}, {11, 10, 9, 8, 7, 6, 5, 4, 3, 2});
    return fmt::format("{}.{}.{}-{}", d.substr(0, 3), d.substr(3, 3), d.substr(6, 3), d.substr(9));
}

// A state's capital and postal code go to its customers and freight rows; icms and iva fill the
// per-regime columns of ESTADOS and PROTOCOLOS.
struct Uf {
    const char* sigla;
    const char* capital;
    const char* cep;
    double icms; // interstate rate from the distributor's state
    double iva;  // added-value margin for tax substitution
};

// Clientes takes index 24 as SP for its local customers, so adding or moving a state before it
// changes which state they get.
constexpr Uf kEstados[] = {
    {"AC", "RIO BRANCO", "69900-000", 7, 71.78},      {"AL", "MACEIÓ", "57000-000", 7, 71.78},
    {"AP", "MACAPÁ", "68900-000", 7, 71.78},          {"AM", "MANAUS", "69000-000", 7, 71.78},
    {"BA", "SALVADOR", "40000-000", 7, 71.78},        {"CE", "FORTALEZA", "60000-000", 7, 71.78},
    {"DF", "BRASÍLIA", "70000-000", 7, 71.78},        {"ES", "VITÓRIA", "29000-000", 7, 71.78},
    {"GO", "GOIÂNIA", "74000-000", 7, 71.78},         {"MA", "SÃO LUÍS", "65000-000", 7, 71.78},
    {"MT", "CUIABÁ", "78000-000", 7, 71.78},          {"MS", "CAMPO GRANDE", "79000-000", 7, 71.78},
    {"MG", "BELO HORIZONTE", "30000-000", 12, 71.78}, {"PA", "BELÉM", "66000-000", 7, 71.78},
    {"PB", "JOÃO PESSOA", "58000-000", 7, 71.78},     {"PR", "CURITIBA", "80000-000", 12, 71.78},
    {"PE", "RECIFE", "50000-000", 7, 71.78},          {"PI", "TERESINA", "64000-000", 7, 71.78},
    {"RJ", "RIO DE JANEIRO", "20000-000", 12, 71.78}, {"RN", "NATAL", "59000-000", 7, 71.78},
    {"RS", "PORTO ALEGRE", "90000-000", 12, 71.78},   {"RO", "PORTO VELHO", "76800-000", 7, 71.78},
    {"RR", "BOA VISTA", "69300-000", 7, 71.78},       {"SC", "FLORIANÓPOLIS", "88000-000", 12, 71.78},
    {"SP", "SÃO PAULO", "01000-000", 18, 71.78},      {"SE", "ARACAJU", "49000-000", 7, 71.78},
    {"TO", "PALMAS", "77000-000", 7, 71.78},
};

/// Length and fixed start of each state's registration number, for drawing valid ones.
struct FormaInscricao {
    const char* uf;
    int digitos;
    const char* inicio;
};

// inicio is the fixed start of every drawn number and may be empty; {"AL", 9, "24"} yields "24"
// followed by seven random digits.
constexpr FormaInscricao kInscricoes[] = {
    {"AC", 13, "01"}, {"AL", 9, "24"}, {"AP", 9, "03"},  {"AM", 9, "04"}, {"BA", 9, ""},    {"CE", 9, "06"},
    {"DF", 13, "07"}, {"ES", 9, "08"}, {"GO", 9, "10"},  {"MA", 9, "12"}, {"MT", 11, "00"}, {"MS", 9, "28"},
    {"MG", 13, ""},   {"PA", 9, "15"}, {"PB", 9, "16"},  {"PR", 10, ""},  {"PE", 9, ""},    {"PI", 9, "19"},
    {"RJ", 8, ""},    {"RN", 9, "20"}, {"RS", 10, ""},   {"RO", 14, ""},  {"RR", 9, "24"},  {"SC", 9, "25"},
    {"SP", 12, ""},   {"SE", 9, "27"}, {"TO", 11, "29"},
};

// Used only for SP customers, who get one of these half the time and the capital otherwise.
constexpr const char* kCidadesSP[] = {"CAMPINAS",   "SANTOS",  "RIBEIRÃO PRETO", "SOROCABA", "BAURU",
                                      "PIRACICABA", "JUNDIAÍ", "FRANCA",         "MARÍLIA",  "SÃO CARLOS"};

struct Peca {
    const char* nome;
    const char* grupo;
    const char* ncm;
    const char* unidade;
    double precoBase;
    double pesoKg; // typical weight of one sale unit
};

// precoBase is scaled by a draw from 0.7 to 1.6 and pesoKg by one from 0.85 to 1.15; grupo
// "FILTROS" or a name starting "LÂMPADA" selects the fiscal type, and unidade "UN" sets a package
// of 10.
constexpr Peca kPecas[] = {
    {"PASTILHA DE FREIO DIANTEIRA", "FREIOS", "8708.30.90", "JG", 85, 0.9},
    {"DISCO DE FREIO VENTILADO", "FREIOS", "8708.30.90", "PC", 140, 4.8},
    {"LONA DE FREIO TRASEIRA", "FREIOS", "6813.81.90", "JG", 60, 1.1},
    {"CILINDRO MESTRE DE FREIO", "FREIOS", "8708.30.90", "PC", 210, 1.6},
    {"FLEXÍVEL DE FREIO", "FREIOS", "4009.42.90", "PC", 28, 0.15},
    {"AMORTECEDOR DIANTEIRO", "SUSPENSÃO", "8708.80.00", "PC", 260, 2.9},
    {"AMORTECEDOR TRASEIRO", "SUSPENSÃO", "8708.80.00", "PC", 190, 2.1},
    {"BANDEJA DE SUSPENSÃO", "SUSPENSÃO", "8708.80.00", "PC", 175, 3.2},
    {"PIVÔ DE SUSPENSÃO", "SUSPENSÃO", "8708.80.00", "PC", 48, 0.45},
    {"BIELETA ESTABILIZADORA", "SUSPENSÃO", "8708.80.00", "PC", 36, 0.35},
    {"TERMINAL DE DIREÇÃO", "DIREÇÃO", "8708.94.83", "PC", 42, 0.5},
    {"BARRA AXIAL", "DIREÇÃO", "8708.94.83", "PC", 55, 0.7},
    {"FILTRO DE ÓLEO", "FILTROS", "8421.23.00", "PC", 18, 0.3},
    {"FILTRO DE AR", "FILTROS", "8421.31.00", "PC", 32, 0.35},
    {"FILTRO DE COMBUSTÍVEL", "FILTROS", "8421.23.00", "PC", 24, 0.2},
    {"FILTRO DE CABINE", "FILTROS", "8421.39.90", "PC", 29, 0.15},
    {"VELA DE IGNIÇÃO", "IGNIÇÃO", "8511.10.00", "JG", 64, 0.25},
    {"BOBINA DE IGNIÇÃO", "IGNIÇÃO", "8511.30.19", "PC", 185, 0.6},
    {"CABO DE VELA", "IGNIÇÃO", "8544.30.00", "JG", 78, 0.4},
    {"CORREIA DENTADA", "MOTOR", "4010.39.00", "PC", 72, 0.2},
    {"TENSOR DA CORREIA", "MOTOR", "8483.50.90", "PC", 96, 0.45},
    {"JUNTA DO CABEÇOTE", "MOTOR", "8484.10.00", "PC", 88, 0.3},
    {"COXIM DO MOTOR", "MOTOR", "4016.99.90", "PC", 110, 1.2},
    {"BOMBA D'ÁGUA", "ARREFECIMENTO", "8413.30.90", "PC", 150, 1.3},
    {"VÁLVULA TERMOSTÁTICA", "ARREFECIMENTO", "8481.80.99", "PC", 58, 0.2},
    {"RADIADOR", "ARREFECIMENTO", "8708.91.00", "PC", 420, 4.5},
    {"KIT EMBREAGEM", "TRANSMISSÃO", "8708.93.00", "KT", 480, 6.5},
    {"JUNTA HOMOCINÉTICA", "TRANSMISSÃO", "8708.99.90", "PC", 230, 2.4},
    {"ROLAMENTO DE RODA", "TRANSMISSÃO", "8482.10.10", "PC", 95, 0.6},
    {"SENSOR DE OXIGÊNIO", "ELÉTRICA", "9026.80.00", "PC", 240, 0.2},
    {"BOMBA DE COMBUSTÍVEL", "ELÉTRICA", "8413.30.30", "PC", 260, 0.9},
    {"LÂMPADA H4 12V", "ELÉTRICA", "8539.21.10", "UN", 22, 0.05},
    {"PALHETA LIMPADOR", "ACESSÓRIOS", "8512.40.20", "PAR", 38, 0.3},
};

struct Modelo {
    const char* montadora;
    const char* nome;
};

constexpr Modelo kModelos[] = {
    {"VOLKSWAGEN", "GOL G5"}, {"VOLKSWAGEN", "POLO"}, {"VOLKSWAGEN", "FOX"},   {"VOLKSWAGEN", "SAVEIRO"},
    {"FIAT", "UNO"},          {"FIAT", "PALIO"},      {"FIAT", "STRADA"},      {"FIAT", "ARGO"},
    {"CHEVROLET", "ONIX"},    {"CHEVROLET", "CORSA"}, {"CHEVROLET", "PRISMA"}, {"CHEVROLET", "S10"},
    {"FORD", "KA"},           {"FORD", "FIESTA"},     {"FORD", "ECOSPORT"},    {"RENAULT", "SANDERO"},
    {"RENAULT", "LOGAN"},     {"RENAULT", "DUSTER"},  {"TOYOTA", "COROLLA"},   {"TOYOTA", "ETIOS"},
    {"HONDA", "CIVIC"},       {"HONDA", "FIT"},       {"HYUNDAI", "HB20"},     {"HYUNDAI", "CRETA"},
};

constexpr const char* kMotores[] = {"1.0 8V", "1.0 12V", "1.4 8V", "1.6 8V", "1.6 16V", "1.8 16V", "2.0 16V"};

// A product's extra suppliers are the one or two entries after its own, wrapping round, so the
// order of this list decides the pairings.
constexpr const char* kFornecedores[] = {"FREIOSUL",  "AMORTEX",   "FILTRAL",   "IGNIS",    "CORREIAFORT",
                                         "TERMOPAR",  "JUNTABRAS", "EMBRAMAX",  "ROLATEC",  "DIRECIONAL",
                                         "SENSORMAX", "LUMITEC",   "RADIAFORT", "BOMBATEC", "SUSPENBRAS"};

constexpr const char* kSobrenomes[] = {"SILVA",   "SANTOS",   "OLIVEIRA", "SOUZA",   "RODRIGUES",  "FERREIRA",
                                       "ALVES",   "PEREIRA",  "LIMA",     "GOMES",   "COSTA",      "RIBEIRO",
                                       "MARTINS", "CARVALHO", "ROCHA",    "ALMEIDA", "NASCIMENTO", "ARAÚJO"};

constexpr const char* kRamos[] = {
    "AUTO PEÇAS", "CENTRO AUTOMOTIVO", "MECÂNICA", "DISTRIBUIDORA DE PEÇAS", "AUTO CENTER", "OFICINA"};

// The same three texts Produtos writes to PR_TIPO; Estados writes one PROTOCOLOS row per state for
// each, so every product type has a protocol row in every state.
constexpr const char* kTiposFiscais[] = {"AUTOPECAS", "LAMPADAS", "FILTROS"};

// Must match the Linha built in Produtos value for value, since Insersor binds by position.
const std::vector<std::string> kColunasProduto = {"PR_CODPRO",
                                                  "PR_DESCRI2",
                                                  "PR_APLICACAO",
                                                  "PR_QTDPRO1",
                                                  "PR_ORIGINAL",
                                                  "PR_PRECO",
                                                  "PR_PRECO3",
                                                  "PR_LIBERADO",
                                                  "PR_STATUS",
                                                  "PR_PAGCAT",
                                                  "PR_SIMILAR",
                                                  "PR_NOME_IMAGEM",
                                                  "LI_DESCONTO1",
                                                  "LI_DESCONTO2",
                                                  "LI_DESCONTO3",
                                                  "LI_DESCONTO4",
                                                  "LI_DESCONTO5",
                                                  "LI_DESCONTOMX1",
                                                  "LI_DESCONTOMX2",
                                                  "LI_DESCONTOMX3",
                                                  "LI_DESCONTOMX4",
                                                  "LI_DESCONTOMX5",
                                                  "PR_EMBALAGEM",
                                                  "FR_FANTASIA",
                                                  "FR_FORCOD",
                                                  "GRU_DESGRU",
                                                  "PR_UNIPRO",
                                                  "PR_SAIRLISTA",
                                                  "LI_DESCAV",
                                                  "LI_ADICIONALESTADO",
                                                  "PR_DATA",
                                                  "PR_PESO",
                                                  "CADASTRO",
                                                  "PR_MONTADORA",
                                                  "LI_DESCONTOCLIENTE",
                                                  "PR_DESCRI",
                                                  "PR_DESCRICAOBUSCA",
                                                  "PR_ORIGEM",
                                                  "PR_CLASFISCAL",
                                                  "PR_EXTIPI",
                                                  "PR_SUBTRIB",
                                                  "PR_IPI",
                                                  "PR_TIPO",
                                                  "PR_REDUCAO_ICMS2",
                                                  "PR_REDUCAO_ICMS",
                                                  "PR_NEGOCIADO",
                                                  "LI_DESCONTOMANGA",
                                                  "PR_ID",
                                                  "IMPRIME_FOTO",
                                                  "ORDEM_CATALOGO",
                                                  "PR_PRECO2",
                                                  "PR_PRECO4",
                                                  "IDTABELA",
                                                  "IDPROMOCAO",
                                                  "DESCONTOAVULSO",
                                                  "ALTERACAO"};

} // namespace

// m_agora is read once, so every date and stamp of a run counts back from the same moment; the
// random state depends on the seed alone.
GeradorDemo::GeradorDemo(Conexao& banco, OpcoesDemo opcoes)
    : m_banco(banco), m_opcoes(std::move(opcoes)), m_estado(m_opcoes.semente * 0x9E3779B97F4A7C15ull + 1) {
    m_agora = sisrep::Agora();
}

std::uint64_t GeradorDemo::Proximo() {
    // splitmix64: the same seed gives the same data on every machine and library.
    std::uint64_t z = (m_estado += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

int GeradorDemo::Entre(int minimo, int maximo) {
    // Both ends are included, as the modulus is the count of values: Entre(1, 6) gives 1 to 6.
    // maximo must not be below minimo.
    return minimo + static_cast<int>(Proximo() % static_cast<std::uint64_t>(maximo - minimo + 1));
}

double GeradorDemo::Valor(double minimo, double maximo, int decimais) {
    const double fator = std::pow(10.0, decimais);
    // The 53 bits left after the shift, divided by the constant, give a fraction of the span;
    // Valor(2.5, 9.0, 2) with a fraction of 0.5 gives 5.75.
    const double bruto =
        minimo + (maximo - minimo) * static_cast<double>(Proximo() >> 11) / 9007199254740992.0;
    return std::round(bruto * fator) / fator;
}

std::string GeradorDemo::InscricaoValida(std::string_view uf) {
    // Drawn until the state's own check digits hold; the registration validator decides.
    for (const auto& forma : kInscricoes) {
        if (uf != forma.uf)
            continue;
        // Up to 200000 tries of the fixed start plus random digits; a state not in kInscricoes, or
        // no number the validator accepts, gives "ISENTO". Each try spends draws, so the
        // validator's rules also shape every later value.
        for (int tentativa = 0; tentativa < 200000; ++tentativa) {
            std::string numero = forma.inicio;
            while (static_cast<int>(numero.size()) < forma.digitos)
                numero += static_cast<char>('0' + Entre(0, 9));
            if (ValidaInscricaoEstadual(numero, uf))
                return numero;
        }
    }
    return "ISENTO";
}

int GeradorDemo::TotalClientes() const {
    // Four customers at the least, whatever the options ask.
    return std::max(m_opcoes.clientes, 4);
}

std::int64_t GeradorDemo::Representante(int cliente) const {
    const int total = TotalClientes();
    // Up to three quarters of the customers go to 123, up to seven eighths to 124, the rest to
    // 125: with 40 customers that is 1-30, 31-35 and 36-40; with 4, customers 1-3 get 123 and
    // customer 4 gets 125, since 4 * 7 / 8 is 3.
    return cliente <= total * 3 / 4 ? 123 : cliente <= total * 7 / 8 ? 124 : 125;
}

std::string GeradorDemo::DataIso(int diasAtras) const {
    // A negative diasAtras gives a future date, as offer validity and agenda entries use.
    return m_agora.SomaDias(-diasAtras).DataIso();
}

// The comparison is by text, which follows time while both stamps share one ISO layout; before
// 10:00, CarimboPassado(0, "10:00:00.000") yields the current moment.
std::string GeradorDemo::CarimboPassado(int diasAtras, std::string_view hora) const {
    // A stamp "today" at a fixed hour would lie in the future before that hour, and every incremental
    // load would fetch the row again: no stamp is later than the generation itself.
    return std::min(fmt::format("{} {}", DataIso(diasAtras), hora), m_agora.Iso());
}

void GeradorDemo::Gera() {
    // The schema is made before the transaction opens; the deletes and all steps run inside it,
    // and Confirma is reached only after every step returned.
    m_banco.Executa(EsquemaServidorSql());
    Transacao transacao(m_banco);
    // A table left out of this list would keep its old rows beside the new ones.
    for (const char* tabela : {"VENDEDORES",
                               "EMPRESA",
                               "PRODUTOS",
                               "PRODUTOS_EXCLUIDOS",
                               "PRECOS_TABELA",
                               "ESTOQUES_FILIAIS",
                               "ESTADOS",
                               "PROTOCOLOS",
                               "PRAZOS",
                               "MARCAS",
                               "OFERTAS",
                               "ITENS_OFERTA",
                               "DESCONTOS_AV",
                               "CONCORRENTES",
                               "ITENS_CONCORRENTE",
                               "FORNECEDORES_PRODUTO",
                               "CODIGOS_ORIGINAIS",
                               "COMPONENTES",
                               "FRETES",
                               "TRANSPORTADORAS",
                               "CLIENTES",
                               "DOCUMENTOS",
                               "CONVCLIENTEPROD",
                               "PEDIDOS",
                               "ITENS_PEDIDO",
                               "CODIGOS_FATURAMENTO",
                               "AVISOS",
                               "AGENDA",
                               "PARAMETROS"})
        m_banco.Executa(fmt::format("DELETE FROM {};", tabela));
    // The order matters twice: later steps read earlier rows, as Historico's closing UPDATE reads
    // CLIENTES and PEDIDOS, and each step spends draws in turn, so swapping steps changes all data
    // after them.
    Empresa();
    Vendedores();
    Tabelas();
    Estados();
    Produtos();
    Clientes();
    Historico();
    transacao.Confirma();
}

// One company row; values pair with the column list by position, and only VERSAO comes from the
// options.
void GeradorDemo::Empresa() {
    Insersor i(m_banco);
    i.Insere("EMPRESA",
             {"CT_FANTASIA",
              "CT_FONECTR",
              "CT_EMAILVENDAS",
              "CT_SMTP",
              "CT_NUMPORTASMTPREP",
              "CT_SENHA_SMTP",
              "CT_AUTENTICASMTPREP",
              "CT_CONEXAOSEGURASMTPREP",
              "CT_USETLS",
              "TOTALIZAPEDENTREGA",
              "CT_AUTHENTICATIONTYPEREP",
              "CT_METODOCONEXAOSEGURASMTPREP",
              "CT_MODOCONEXAOSEGURASMTPREP",
              "CT_SITE",
              "CT_ENDERE",
              "CT_NUMEND",
              "CT_COMPLEMENTO",
              "CT_CIDADE",
              "CT_ESTADO",
              "CT_CEP",
              "CT_0800",
              "CT_BAIRRO",
              "VALIDAENTRADA",
              "USAADICIONALESTADO",
              "MOSTRAESTOQUEREAL",
              "DESCONTOPROMOCAO",
              "PRAZOLIVRE",
              "TAMANHOCODIGOPRODUTO",
              "LIMITEACESSOS",
              "DECIMAISARRED",
              "LAYOUTPEDIDOS",
              "CT_LINKOFERTAS",
              "VERCLIENTES",
              "CT_REGIME",
              "CT_DIAS_ATRASO_TITULO",
              "CT_MSG_VENDAS",
              "VERSAO"},
             {Texto("DISTRIBUIDORA DEMONSTRAÇÃO DE AUTOPEÇAS LTDA"),
              Texto("(19) 3232-4000"),
              Texto("vendas@demonstracao.example"),
              Texto("127.0.0.1"),
              Texto("2525"),
              Texto("demo"),
              Texto("S"),
              Texto("N"),
              Texto("utNoTLSSupport"),
              Texto("N"),
              Texto("satDefault"),
              Texto("smtpAutoStartTLS"),
              Texto("sslvTLSv1_2"),
              Texto("www.demonstracao.example"),
              Texto("RODOVIA DOS BANDEIRANTES"),
              Texto("1500"),
              Texto("GALPÃO 3"),
              Texto("CAMPINAS"),
              Texto("SP"),
              Texto("13050-000"),
              Texto("0800 701 4000"),
              Texto("DISTRITO INDUSTRIAL"),
              Texto("N"),
              Texto("S"),
              Texto("S"),
              Texto("N"),
              Texto("N"),
              I(6),
              I(5),
              I(2),
              I(1),
              Texto("https://www.demonstracao.example/ofertas"),
              Texto("S"),
              Texto("LUCRO REAL"),
              I(5),
              Texto("Confira as ofertas do mês no portal do representante."),
              m_opcoes.versao});
}

// The codes 123 to 125 are those Representante hands to customers; 123 also owns every agenda
// entry.
void GeradorDemo::Vendedores() {
    Insersor i(m_banco);
    const std::vector<std::string> colunas = {"VD_CODVEN",  "VD_NOMVEN",          "VD_EMAIL",   "LOGIN",
                                              "SENHA",      "APAGA_INF_NOTEBOOK", "SUPERVISOR", "ESTADO",
                                              "CODFAT",     "DESCONTO01",         "DESCONTO02", "DESCONTO03",
                                              "DESCONTO04", "DESCONTO05",         "DESCONTO06", "DESCONTO07"};
    i.Insere("VENDEDORES", colunas,
             {I(123), Texto("REPRESENTANTE DEMONSTRAÇÃO"), Texto("demo@demonstracao.example"), Texto("DEMO"),
              Texto("12345"), Texto("F"), Texto("CARLOS SUPERVISOR"), Texto("SP"), Texto("10000"), 5.0, 3.0,
              2.0, 0.0, 0.0, 0.0, 0.0});
    i.Insere("VENDEDORES", colunas,
             {I(124), Texto("MARIA REPRESENTANTE"), Texto("maria@demonstracao.example"), Texto("MARIA"),
              Texto("54321"), Texto("F"), Texto("CARLOS SUPERVISOR"), Texto("MG"), Texto("10000"), 5.0, 3.0,
              0.0, 0.0, 0.0, 0.0, 0.0});
    i.Insere("VENDEDORES", colunas,
             {I(125), Texto("JOÃO REPRESENTANTE"), Texto("joao@demonstracao.example"), Texto("JOAO"),
              Texto("11111"), Texto("F"), Texto("CARLOS SUPERVISOR"), Texto("PR"), Texto("10000"), 5.0, 0.0,
              0.0, 0.0, 0.0, 0.0, 0.0});
}

void GeradorDemo::Tabelas() {
    Insersor i(m_banco);
    const std::vector<std::string> prazo = {"PZ_ID",       "PZ_PRAZO",     "PZ_VLRINICIAL",
                                            "PZ_VLRFINAL", "PZ_DESCRICAO", "PZ_VALORINICIALRETIRA",
                                            "PZ_ACRESCIMO"};
    i.Insere("PRAZOS", prazo, {I(1), Texto("AV"), 0.0, 999999.0, Texto("À VISTA"), 0.0, 0.0});
    i.Insere("PRAZOS", prazo, {I(2), Texto("028"), 150.0, 999999.0, Texto("28 DIAS"), 100.0, 0.0});
    i.Insere("PRAZOS", prazo, {I(3), Texto("030/060"), 400.0, 999999.0, Texto("30/60 DIAS"), 300.0, 1.5});
    i.Insere("PRAZOS", prazo,
             {I(4), Texto("030/060/090"), 800.0, 999999.0, Texto("30/60/90 DIAS"), 600.0, 2.5});
    i.Insere("PRAZOS", prazo,
             {I(5), Texto("028/042/056/070"), 1500.0, 999999.0, Texto("28/42/56/70 DIAS"), 1200.0, 3.5});
    const std::vector<std::string> av = {"DE_ID", "DE_DESCRICAO", "DE_DESCONTO", "DE_PRAZO", "DE_VALOR"};
    i.Insere("DESCONTOS_AV", av, {I(1), Texto("ANTECIPADO"), 3.0, Texto("ANTECIPADO - 3%"), 300.0});
    i.Insere("DESCONTOS_AV", av, {I(2), Texto("7 DIAS"), 2.0, Texto("7 DIAS - 2%"), 500.0});
    i.Insere("DESCONTOS_AV", av, {I(3), Texto("14 DIAS"), 1.0, Texto("14 DIAS - 1%"), 800.0});
    // One brand per supplier; its image file is the name plus ".png".
    for (const char* fornecedor : kFornecedores)
        i.Insere("MARCAS", {"FORNECEDOR", "IMAGEM"},
                 {std::string(fornecedor), fmt::format("{}.png", std::string(fornecedor))});
    const char* transportadoras[] = {"RÁPIDO PAULISTA",     "TRANSPORTES MINAS", "EXPRESSO SUL",
                                     "RODOVIÁRIO NORDESTE", "CARGAS DO CENTRO",  "RETIRA NO BALCÃO"};
    // Carrier ids 1 to 6 are the range Clientes draws for CL_TRANS.
    for (int t = 0; t < 6; ++t)
        i.Insere("TRANSPORTADORAS", {"TR_CODTRAN", "TR_NOMTRAN", "ID_FILIAL"},
                 {I(t + 1), std::string(transportadoras[t]), I(1)});
    // Freight for each capital by the first five carriers only, so "RETIRA NO BALCÃO" at index 5
    // has none; each row spends two draws, the freight before the minimum.
    for (const auto& uf : kEstados)
        for (int t = 0; t < 5; ++t) {
            const double frete = Valor(2.5, 9.0);
            i.Insere("FRETES", {"TRANSPORTADORA", "CIDADE", "UF", "VALORFRETE", "VALORMINIMO"},
                     {std::string(transportadoras[t]), std::string(uf.capital), std::string(uf.sigla), frete,
                      Valor(40, 120)});
        }
    // Code 10000 is the one each seller's CODFAT carries and about 80% of customers' CL_CODFAT.
    const char* codigos[] = {"10000", "20000", "30000", "40000"};
    const double valores[] = {100, 50, 0, 70};
    for (int c = 0; c < 4; ++c)
        i.Insere("CODIGOS_FATURAMENTO", {"CF_CODFAT", "VALOR"}, {std::string(codigos[c]), valores[c]});
    for (const char* aviso : {"Feriado regional na próxima segunda-feira: não haverá expedição.",
                              "Nova linha de amortecedores disponível no catálogo.",
                              "Pedidos acima de R$ 1.500,00 têm frete grátis para a capital."})
        i.Insere("AVISOS", {"AVISOREP"}, {std::string(aviso)});
    const char* concorrentes[] = {"PEÇAS BRASIL", "AUTOMAX DISTRIB.", "CENTRAL PEÇAS", "NORTE AUTOPEÇAS",
                                  "SUL DISTRIBUIDORA"};
    // Competitor ids 1 to 5 match the IC_CODCON drawn in Produtos; only the fifth has CO_MOSTRAR
    // "N".
    for (int c = 0; c < 5; ++c)
        i.Insere("CONCORRENTES", {"CO_CODCON", "CO_NOME", "CO_MOSTRAR"},
                 {I(c + 1), std::string(concorrentes[c]), Texto(c < 4 ? "S" : "N")});
    // The price list turned over on the first day of this month.
    i.Insere("PARAMETROS", {"NOME", "VALOR"}, {Texto("DATA_VIRADA_LISTA"), DataIso(0).substr(0, 8) + "01"});
}

void GeradorDemo::Estados() {
    Insersor i(m_banco);
    for (const auto& uf : kEstados) {
        // Only SP, the UF_ORIGEM of every row here, counts as local.
        const bool local = std::string_view(uf.sigla) == "SP";
        std::vector<std::string> colunas = {"CL_ESTADO", "ES_DESCONTOADICIONAL", "UF_ORIGEM", "FILIAL"};
        // No discount for SP; elsewhere one draw from 0 to 3 with one decimal.
        Linha valores = {std::string(uf.sigla), local ? 0.0 : Valor(0, 3, 1), Texto("SP"), I(1)};
        for (const char* r : kRegimes) {
            // Each regime adds two flags and six numbers named ES_<prefix><regime>, such as
            // ES_ST_GERAL_ATACADO or ES_ICMS_INTERNO_VAREJO; the flags are "S" for VAREJO,
            // VAREJO_SIMPLES and FISICA everywhere and for all regimes outside SP, so only SP's
            // wholesale regimes get "N".
            const bool varejo = std::string_view(r).starts_with("VAREJO") || std::string_view(r) == "FISICA";
            for (const char* c : {"ST_", "ST_GERAL_"}) {
                colunas.push_back(fmt::format("ES_{}{}", c, r));
                valores.push_back(Texto(varejo || !local ? "S" : "N"));
            }
            const std::pair<const char*, double> numeros[] = {
                {"ICMS_", uf.icms}, {"ICMS_IMP_", 4.0},  {"ICMS_INTERNO_", local ? 18.0 : 17.0},
                {"IVA_", uf.iva},   {"IVA_IMP_", 71.78}, {"REDUCAO_ST_", 0.0}};
            for (const auto& [c, v] : numeros) {
                colunas.push_back(fmt::format("ES_{}{}", c, r));
                valores.emplace_back(v);
            }
        }
        // The column list is built the same way for every state, so the one cached statement
        // serves all.
        i.Insere("ESTADOS", colunas, valores);
        for (const char* tipo : kTiposFiscais) {
            std::vector<std::string> pc = {"PT_TIPO", "PT_CLASFISCAL", "PT_ORIGEM", "PT_EXTIPI",
                                           "PT_UF",   "PT_ST_SEMPRE",  "UF_ORIGEM", "FILIAL"};
            // One row per state and fiscal type: PT_ST_SEMPRE is "S" only for LAMPADAS, every ST
            // flag is "S", and the IVA is 59.6 for FILTROS and 71.78 otherwise.
            Linha pv = {std::string(tipo),
                        Texto(""),
                        Texto("0"),
                        Texto(""),
                        std::string(uf.sigla),
                        Texto(std::string_view(tipo) == "LAMPADAS" ? "S" : "N"),
                        Texto("SP"),
                        I(1)};
            for (const char* r : kRegimes) {
                for (const char* c : {"ST_", "ST_GERAL_"}) {
                    pc.push_back(fmt::format("PT_{}{}", c, r));
                    pv.push_back(Texto("S"));
                }
                const std::pair<const char*, double> numeros[] = {
                    {"ICMS_", uf.icms},
                    {"ICMS_INTERNO_", local ? 18.0 : 17.0},
                    {"IVA_", std::string_view(tipo) == "FILTROS" ? 59.6 : 71.78},
                    {"REDUCAO_ST_", 0.0},
                    {"REDUCAO_ICMS_", 0.0}};
                for (const auto& [c, v] : numeros) {
                    pc.push_back(fmt::format("PT_{}{}", c, r));
                    pv.emplace_back(v);
                }
            }
            i.Insere("PROTOCOLOS", pc, pv);
        }
    }
}

void GeradorDemo::Produtos() {
    Insersor i(m_banco);
    // A separate reading of the clock, used only for the ALTERACAO of competitor items.
    const auto agora = Agora();
    // At least one product; codes are 100001 + n with six digits, which Clientes and Historico
    // rebuild from the count, so the format must stay in step there.
    const int total = std::max(m_opcoes.produtos, 1);
    std::vector<std::string> codigos;
    std::string grupoSimilar;
    int restantesNoGrupo = 0;
    const Peca* peca = nullptr;
    const Modelo* modelo = nullptr;
    std::string aplicacao;
    for (int n = 0; n < total; ++n) {
        const std::string codigo = fmt::format("{:06}", 100001 + n);
        codigos.push_back(codigo);
        // Group state carries across iterations: part, model and application are drawn only when
        // the previous group is used up. About 30% of groups get a code from the first member's
        // number; the others are single products with an empty PR_SIMILAR. A group drawn at n = 9
        // is S00010 and starts at product 100010; one may run past total and is cut short.
        if (restantesNoGrupo == 0) {
            // Similar products share a group code: 2 to 4 interchangeable parts of the same kind for
            // the same car, from different suppliers.
            grupoSimilar = Entre(1, 100) <= 30 ? fmt::format("S{:05}", n + 1) : "";
            // The member count is drawn only for groups with a code, so a single product spends no
            // draw on it.
            restantesNoGrupo = grupoSimilar.empty() ? 1 : Entre(2, 4);
            peca = &Um(kPecas);
            modelo = &Um(kModelos);
            const int anoInicial = Entre(2005, 2019);
            aplicacao =
                fmt::format("{} {} {}/{}", modelo->nome, Um(kMotores), anoInicial, anoInicial + Entre(2, 6));
        }
        --restantesNoGrupo;
        // Drawn for each product, independently of its group.
        const std::size_t fornecedorIndice = static_cast<std::size_t>(Entre(0, std::size(kFornecedores) - 1));
        const std::string fornecedor = kFornecedores[fornecedorIndice];
        // Supplier code: its first two letters and five digits; the original code below: the
        // maker's first letter and seven digits.
        const std::string codigoFornecedor = fmt::format("{}{:05}", fornecedor.substr(0, 2), Entre(1, 99999));
        const std::string original =
            fmt::format("{}{:07}", std::string(modelo->montadora).substr(0, 1), Entre(1, 9999999));
        // Example: a part of base 85 with a draw of 1.2 costs 102.00; in promotion (5% of
        // products) the promotional price is 91.80, and PR_PRECO2 is 96.90 either way.
        const double preco = std::round(peca->precoBase * Valor(0.7, 1.6) * 100) / 100;
        const bool promocao = Entre(1, 100) <= 5;
        const double promocional = promocao ? std::round(preco * 0.9 * 100) / 100 : 0.0;
        // Always one of kTiposFiscais, which is what lets PROTOCOLOS cover the product.
        const std::string tipoFiscal = std::string_view(peca->grupo) == "FILTROS"            ? "FILTROS"
                                       : std::string_view(peca->nome).starts_with("LÂMPADA") ? "LAMPADAS"
                                                                                             : "AUTOPECAS";
        const std::string descricao = fmt::format("{} {}", peca->nome, modelo->montadora);
        // Registered 0 to 1500 days ago; under 60 days the status is LANÇAMENTO unless the product
        // is in promotion.
        const int diasCadastro = Entre(0, 1500);
        const bool lancamento = diasCadastro < 60;
        // Elements of a braced list are evaluated in order, so the draws inside happen in column
        // order; moving a column moves its draws and changes the values after it.
        Linha valores = {
            codigo,
            // The description names the part; the application is its own column on every screen.
            fmt::format("{} {}", peca->nome, fornecedor),
            aplicacao,
            static_cast<double>(Entre(0, 10) == 0 ? 0 : Entre(1, 400)),
            original,
            preco,
            promocional,
            Texto("S"),
            std::string(promocao     ? "PROMOÇÃO"
                        : lancamento ? "LANÇAMENTO"
                                     : "NORMAL"),
            fmt::format("pg {}", Entre(1, 480)),
            grupoSimilar,
            codigo + ".jpg",
            5.0,
            3.0,
            2.0,
            0.0,
            0.0,
            10.0,
            5.0,
            5.0,
            3.0,
            2.0,
            static_cast<double>(std::string_view(peca->unidade) == "UN" ? 10
                                : Entre(1, 3) == 1                      ? 2
                                                                        : 1),
            fornecedor,
            codigoFornecedor,
            std::string(peca->grupo),
            std::string(peca->unidade),
            Texto("S"),
            Texto("S"),
            Texto("S"),
            Entre(1, 10) <= 8 ? ValorCampo(DataIso(Entre(1, 120))) : ValorCampo(),
            std::round(peca->pesoKg * Valor(0.85, 1.15) * 1000) / 1000,
            DataIso(diasCadastro),
            std::string(modelo->montadora),
            Texto("S"),
            descricao,
            fmt::format("{} {} {} {} {}", peca->nome, aplicacao, modelo->montadora, original,
                        codigoFornecedor),
            Texto(Entre(1, 10) <= 8 ? "0" : "2"),
            std::string(peca->ncm),
            Texto(""),
            Texto("S"),
            static_cast<double>(Entre(0, 2) * 5),
            tipoFiscal,
            0.0,
            0.0,
            Texto("N"),
            Texto("N"),
            I(n + 1),
            Texto("S"),
            fmt::format("{}-{}", peca->grupo, codigo),
            std::round(preco * 0.95 * 100) / 100,
            0.0,
            I(1),
            I(promocao ? 1 : 0),
            0.0,
            CarimboPassado(Entre(0, 30), "08:00:00.000"),
        };
        // Seven price tables at 2% steps: a price of 100.00 gives 100.00 in table 1, 94.00 in
        // table 4 and 88.00 in table 7.
        i.Insere("PRODUTOS", kColunasProduto, valores);
        for (int tabela = 1; tabela <= 7; ++tabela)
            i.Insere("PRECOS_TABELA", {"PR_CODPRO", "IDTABELA", "PRECO"},
                     {codigo, I(tabela), std::round(preco * (1.0 - 0.02 * (tabela - 1)) * 100) / 100});
        // Three branches with 0 to 200 units each.
        for (int filial = 1; filial <= 3; ++filial)
            i.Insere("ESTOQUES_FILIAIS", {"PR_CODPRO", "FILIAL", "QTDE"},
                     {codigo, I(filial), static_cast<double>(Entre(0, 200))});
        i.Insere("CODIGOS_ORIGINAIS", {"OR_CODPRO", "OR_ORIGINAL"}, {codigo, original});
        // A third of the products get a second original code with the same maker letter.
        if (Entre(1, 3) == 1)
            i.Insere("CODIGOS_ORIGINAIS", {"OR_CODPRO", "OR_ORIGINAL"},
                     {codigo, fmt::format("{}{:07}", std::string(modelo->montadora).substr(0, 1),
                                          Entre(1, 9999999))});
        // The product's own supplier is the preferred one; 0 to 2 more follow as not preferred.
        i.Insere("FORNECEDORES_PRODUTO", {"FR_FANTASIA", "FR_FORCOD", "FR_PREF", "FR_CODPRO"},
                 {fornecedor, codigoFornecedor, Texto("S"), codigo});
        for (int outro = Entre(0, 2); outro > 0; --outro) {
            // With fifteen suppliers, the last one and outro 1 wrap to the first.
            const std::string segundo = kFornecedores[(fornecedorIndice + static_cast<std::size_t>(outro)) %
                                                      std::size(kFornecedores)];
            i.Insere(
                "FORNECEDORES_PRODUTO", {"FR_FANTASIA", "FR_FORCOD", "FR_PREF", "FR_CODPRO"},
                {segundo, fmt::format("{}{:05}", segundo.substr(0, 2), Entre(1, 99999)), Texto("N"), codigo});
        }
        // About 30% of products are also listed by one of the five competitors.
        if (Entre(1, 10) <= 3)
            i.Insere("ITENS_CONCORRENTE",
                     {"IC_CODCON", "IC_CODPRO", "IC_CODPROCON", "IC_DESCRICAO", "IC_MOSTRAR", "ALTERACAO"},
                     {I(Entre(1, 5)), codigo, fmt::format("C{:06}", Entre(1, 999999)), descricao, Texto("S"),
                      agora.iso});
    }
    // Kits: about 2% of the products are sold as kits of 2 to 4 other products.
    for (int k = 0; k < std::max(1, total / 50) && total > 5; ++k) {
        // Runs max(1, total / 50) times and only for more than five products, so 500 products give
        // 10 kits; the same code may be drawn again.
        const std::string kit = codigos[static_cast<std::size_t>(Entre(0, total - 1))];
        // Direct SQL with the code inlined; the code is one of the generated six-digit strings.
        m_banco.Executa(fmt::format("UPDATE PRODUTOS SET PR_UNIPRO = 'KT' WHERE PR_CODPRO = '{}'", kit));
        for (int c = Entre(2, 4); c > 0; --c) {
            const std::string componente = codigos[static_cast<std::size_t>(Entre(0, total - 1))];
            // A component drawn equal to the kit is skipped, so a kit can end with fewer than
            // drawn.
            if (componente != kit)
                i.Insere("COMPONENTES", {"CODIGO_KIT", "CODIGO_COMPONENTE", "QTDE"},
                         {kit, componente, static_cast<double>(Entre(1, 2))});
        }
    }
    // Two offers valid this month with ten products each.
    for (int oferta = 1; oferta <= 2; ++oferta) {
        // Valid until 30 days from now.
        i.Insere("OFERTAS", {"MO_ID", "MO_TITULO", "MO_VALIDADE"},
                 {I(oferta), std::string(oferta == 1 ? "OFERTAS DE FREIOS" : "QUEIMA DE ESTOQUE - FILTROS"),
                  DataIso(-30)});
        // Ten draws from all products, fewer when there are fewer products; the same product may
        // appear twice.
        for (int item = 0; item < std::min(10, total); ++item)
            i.Insere("ITENS_OFERTA", {"IM_IDOFERTA", "IM_CODPRO"},
                     {I(oferta), codigos[static_cast<std::size_t>(Entre(0, total - 1))]});
    }
    // Products taken out of the catalogue a few days ago.
    for (int e = 1; e <= 3; ++e)
        i.Insere("PRODUTOS_EXCLUIDOS", {"PR_CODPRO", "EXCLUSAO"},
                 {fmt::format("{:06}", 100000 - e), CarimboPassado(e, "07:00:00.000")});
}

void GeradorDemo::Clientes() {
    Insersor i(m_banco);
    // Eighteen base columns, seven discounts, seven OS discounts and nine more; valores is built
    // in this same order and bound by position.
    std::vector<std::string> colunas = {"CL_SEQCLI",  "CL_FISJUR", "CL_CGCPF",   "CL_RAZAO",  "CL_FANTASIA",
                                        "CL_ATENCAO", "CL_ENDERE", "CL_BAIRRO",  "CL_CIDADE", "CL_ESTADO",
                                        "CL_CEP",     "CL_FONE1",  "CL_FONECOB", "CL_FAX",    "CL_EMAIL",
                                        "CL_INSC_ES", "CL_TRANS",  "CL_REPRES"};
    for (int d = 1; d <= 7; ++d)
        colunas.push_back(fmt::format("CL_DESCONTO0{}", d));
    for (int d = 1; d <= 7; ++d)
        colunas.push_back(fmt::format("CL_DESCONTO_OS0{}", d));
    for (const char* c : {"CL_CODFAT", "CL_TIPO", "CL_REGIME", "CL_CLASSE", "OP_SUBTRIB", "LIMITE_CREDITO",
                          "CALCULA_IMPOSTO", "CD_CODCID", "TEM_SISTEMA"})
        colunas.emplace_back(c);
    // Counts companies only: ++empresas sits after &&, so a person's row leaves it unchanged.
    int empresas = 0;
    for (int n = 1; n <= TotalClientes(); ++n) {
        const std::int64_t representante = Representante(n);
        // 45% are placed in SP; the rest draw from all states, SP included.
        const bool paulista = Entre(1, 100) <= 45;
        const Uf& uf = paulista ? kEstados[24] : Um(kEstados);
        // The half-chance draw happens only for SP customers, as && stops at the state test.
        const std::string cidade =
            std::string_view(uf.sigla) == "SP" && Entre(0, 1) ? Um(kCidadesSP) : uf.capital;
        const bool juridica = Entre(1, 100) <= 85;
        std::string digitos;
        // Eight root digits for a company, nine for a person.
        for (int d = 0; d < (juridica ? 8 : 9); ++d)
            digitos += static_cast<char>('0' + Entre(0, 9));
        // Every tenth company from the fourth on has an alphanumeric CNPJ.
        const bool alfanumerico = juridica && ++empresas % 10 == 4;
        // The 4th, 14th, 24th and so on company gets letters in its root; the check digits are
        // computed the same way.
        const std::string documento =
            juridica ? Cnpj((alfanumerico ? RaizAlfanumerica(digitos) : digitos) + "0001") : Cpf(digitos);
        // Only companies draw a registration; persons are "ISENTO".
        const std::string inscricao = juridica ? InscricaoValida(uf.sigla) : "ISENTO";
        const std::string sobrenome = Um(kSobrenomes);
        const std::string ramo = Um(kRamos);
        const std::string razao = juridica ? fmt::format("{} {} {} LTDA", ramo, sobrenome, n)
                                           : fmt::format("JOSÉ {} {}", sobrenome, n);
        const std::string fantasia =
            juridica ? fmt::format("{} {}", ramo, sobrenome) : fmt::format("MECÂNICA DO {}", sobrenome);
        Linha valores = {I(n),
                         Texto(juridica ? "J" : "F"),
                         documento,
                         razao,
                         fantasia,
                         fmt::format("SR. {}", Um(kSobrenomes)),
                         fmt::format("RUA {} {}, {}", Um(kSobrenomes), Entre(1, 30), Entre(10, 3000)),
                         Texto("CENTRO"),
                         cidade,
                         std::string(uf.sigla),
                         std::string(uf.cep),
                         fmt::format("({:02}) 3{:03}-{:04}", Entre(11, 99), Entre(0, 999), Entre(0, 9999)),
                         fmt::format("({:02}) 9{:04}-{:04}", Entre(11, 99), Entre(0, 9999), Entre(0, 9999)),
                         Texto(""),
                         fmt::format("contato{}@cliente.example", n),
                         inscricao,
                         I(Entre(1, 6)),
                         I(representante)};
        // Only the first two discounts are drawn, 0 to 3, and only the first OS discount, 0 to 2.
        for (int d = 1; d <= 7; ++d)
            valores.push_back(d <= 2 ? static_cast<double>(Entre(0, 3)) : 0.0);
        for (int d = 1; d <= 7; ++d)
            valores.push_back(d == 1 ? static_cast<double>(Entre(0, 2)) : 0.0);
        valores.push_back(Entre(1, 10) <= 8 ? Texto("10000") : Texto("")); // some without billing code
        // CL_TIPO is one letter of "ABC", its index drawn from 0 to 2.
        valores.push_back(std::string(1, "ABC"[Entre(0, 2)]));
        valores.push_back(
            Texto(juridica ? (Entre(0, 1) ? "SIMPLES NACIONAL" : "LUCRO PRESUMIDO") : "PESSOA FÍSICA"));
        // CL_CLASSE takes ATACADO, VAREJO or FISICA, names from kRegimes that suffix the ESTADOS
        // and PROTOCOLOS columns.
        valores.push_back(Texto(juridica ? (Entre(0, 1) ? "ATACADO" : "VAREJO") : "FISICA"));
        valores.push_back(Texto("S"));
        // Credit limit from 5000 to 60000 in steps of 1000.
        valores.push_back(static_cast<double>(Entre(5, 60) * 1000));
        valores.push_back(Texto("S"));
        // CD_CODCID: a first digit from 1 to 5 followed by five more.
        valores.push_back(fmt::format("{}{:05}", Entre(1, 5), Entre(0, 99999)));
        // Customers whose number is a multiple of 97 get "S".
        valores.push_back(Texto(n % 97 == 0 ? "S" : "N"));
        i.Insere("CLIENTES", colunas, valores);
        // Open bills: up to four, some already overdue.
        for (int b = Entre(0, 4); b > 0; --b) {
            // Issued 10 to 120 days ago and due 28 to 150 days later, so DataIso(emissao - term)
            // may lie in the past or the future: issued 100 days ago with 30 days is 70 days
            // overdue, issued 20 days ago with 60 falls due in 40 days.
            const int emissao = Entre(10, 120);
            const std::int64_t numero = Entre(100000, 999999);
            i.Insere(
                "DOCUMENTOS",
                {"CR_NUMDOC", "CR_DESDOB", "CR_DATEMI", "CR_DATVEN", "CR_VLRDOC", "CR_CODVEN", "CR_CODCLI"},
                {numero, I(b), DataIso(emissao), DataIso(emissao - Entre(28, 150)), Valor(80, 4000),
                 I(representante), I(n)});
        }
    }
    // Twenty attempts on customers in seller 123's range and on generated product codes; a
    // repeated pair is skipped, so fewer than 20 rows can result.
    for (int c = 1; c <= 20; ++c)
        i.Insere("CONVCLIENTEPROD", {"IDCLIENTE", "CODPROD", "CODCLINPROD"},
                 {I(Entre(1, TotalClientes() * 3 / 4)),
                  fmt::format("{:06}", 100001 + Entre(0, std::max(m_opcoes.produtos, 1) - 1)),
                  fmt::format("CLI-{:04}", c)},
                 true);
    // Six entries for seller 123 on its customers; DataIso(3 - 2a) puts entry 1 one day ago and
    // entries 2 to 6 at 1, 3, 5, 7 and 9 days ahead, the first four open. AG_DATA_BUSCA is the
    // same date without dashes: a YYYY-MM-DD date gives YYYYMMDD.
    for (int a = 1; a <= 6; ++a)
        i.Insere("AGENDA",
                 {"AG_IDINTERNO", "AG_CODCLI", "AG_VENDEDOR", "AG_STATUS", "AG_DATA", "AG_DATA_BUSCA",
                  "AG_MENSAGEM", "AG_RETORNO", "AG_DATA_CADASTRO"},
                 {I(a), I(Entre(1, TotalClientes() * 3 / 4)), I(123), Texto(a <= 4 ? "ABERTO" : "FECHADO"),
                  DataIso(3 - a * 2) + " 00:00:00.000",
                  DataIso(3 - a * 2).substr(0, 4) + DataIso(3 - a * 2).substr(5, 2) +
                      DataIso(3 - a * 2).substr(8, 2),
                  Texto("Apresentar a nova linha de amortecedores."),
                  Texto(a <= 4 ? "" : "Cliente fez pedido de reposição."),
                  CarimboPassado(20, "09:00:00.000")});
    // AG_ID is not written above, so it comes from the store; this replaces the provisional 1 to 6
    // of AG_IDINTERNO with it.
    m_banco.Executa("UPDATE AGENDA SET AG_IDINTERNO = AG_ID;");
}

void GeradorDemo::Historico() {
    Insersor i(m_banco);
    // Same product count as Produtos, so the rebuilt codes exist.
    const int produtos = std::max(m_opcoes.produtos, 1);
    // Order and invoice numbers run consecutively; the stage orders below continue numero.
    std::int64_t numero = 400001;
    std::int64_t notaFiscal = 70001;
    for (int cliente = 1; cliente <= TotalClientes(); ++cliente) {
        const std::int64_t representante = Representante(cliente);
        // 4 to 12 orders for each customer.
        for (int p = Entre(4, 12); p > 0; --p) {
            const int dias = Entre(0, 365);
            // Orders older than 3 days are billed: FATURAM two days after the order, quantities
            // sent and invoiced equal to those ordered, and an invoice number. At 2 or 3 days the
            // status is EM SEPARAÇÃO; credit dates, a day after the order, exist from 2 days on;
            // at 0 or 1 days the status is CRÉDITO with none.
            const bool faturado = dias > 3;
            double total = 0;
            // The number is taken before the items so that items and header share it.
            const std::int64_t pedido = numero++;
            // 2 to 8 items of random products; a product may repeat within one order.
            for (int item = Entre(2, 8); item > 0; --item) {
                const std::string codigo = fmt::format("{:06}", 100001 + Entre(0, produtos - 1));
                const double quantidade = Entre(1, 12);
                const double preco = Valor(10, 400);
                total += quantidade * preco;
                i.Insere(
                    "ITENS_PEDIDO",
                    {"PD_NUMPED", "IT_CODPRO", "IT_QTDPED", "IT_QTDENV", "IT_QTDNF", "IT_QTDOS", "IT_PRECO"},
                    {pedido, codigo, quantidade, faturado ? quantidade : 0.0, faturado ? quantidade : 0.0,
                     0.0, preco});
            }
            // Line amounts are summed unrounded and the total is rounded once.
            total = std::round(total * 100) / 100;
            // The invoice part is 80% of the rounded total and the rest goes to PD_VLROS: 123.45
            // splits into 98.76 and 24.69.
            const double parteNF = std::round(total * 0.8 * 100) / 100;
            i.Insere(
                "PEDIDOS",
                {"PD_NUMPED", "PD_DESDOB", "PD_DATPED", "PD_FATURAM", "PD_VLRTOT", "PD_STATUS", "PD_CREDITO",
                 "PD_DATADIG", "PD_CODVEN", "PD_CODCLI", "PD_VLRNF", "PD_VLROS", "PD_NUMNF", "PD_RECEBIDO"},
                {pedido, I(0), DataIso(dias), faturado ? ValorCampo(DataIso(dias - 2)) : ValorCampo(), total,
                 Texto(faturado   ? "FATURADO"
                       : dias > 1 ? "EM SEPARAÇÃO"
                                  : "CRÉDITO"),
                 dias > 1 ? ValorCampo(DataIso(dias - 1)) : ValorCampo(), DataIso(dias), I(representante),
                 I(cliente), parteNF, std::round((total - parteNF) * 100) / 100,
                 faturado ? ValorCampo(notaFiscal++) : ValorCampo(), CarimboPassado(dias, "10:00:00.000")});
        }
    }
    // The demo customer's orders of the last days, one in each stage of the distributor's process, so
    // the status screen shows every stage. Fixed items: the random sequence above stays as it was.
    struct Etapa {
        int dias;
        const char* status;
        bool processado;
        bool credito;
    };
    // Five orders for customer 1, aged 0 to 4 days; credito fills PD_CREDITO and processado fills
    // PD_DATADIG, and none is billed.
    constexpr Etapa kEtapas[] = {{0, "RECEBIDO", false, false},
                                 {1, "CRÉDITO", true, false},
                                 {2, "EM SEPARAÇÃO", true, true},
                                 {3, "EM CONFERÊNCIA", true, true},
                                 {4, "FATURAMENTO", true, true}};
    // Up to three fixed items, products 100001 onward with quantities 2, 3, 4 and prices 25.50,
    // 51.00, 76.50: a total of 510.00, split 408.00 and 102.00.
    const int itensEtapa = std::min(produtos, 3);
    for (const Etapa& etapa : kEtapas) {
        const std::int64_t pedido = numero++;
        double total = 0;
        for (int item = 0; item < itensEtapa; ++item) {
            const double quantidade = 2 + item;
            const double preco = 25.5 * (item + 1);
            total += quantidade * preco;
            i.Insere("ITENS_PEDIDO",
                     {"PD_NUMPED", "IT_CODPRO", "IT_QTDPED", "IT_QTDENV", "IT_QTDNF", "IT_QTDOS", "IT_PRECO"},
                     {pedido, fmt::format("{:06}", 100001 + item), quantidade, 0.0, 0.0, 0.0, preco});
        }
        const double parteNF = std::round(total * 0.8 * 100) / 100;
        // Customer 1's seller comes from Representante, as in the random history.
        i.Insere("PEDIDOS",
                 {"PD_NUMPED", "PD_DESDOB", "PD_DATPED", "PD_FATURAM", "PD_VLRTOT", "PD_STATUS", "PD_CREDITO",
                  "PD_DATADIG", "PD_CODVEN", "PD_CODCLI", "PD_VLRNF", "PD_VLROS", "PD_NUMNF", "PD_RECEBIDO"},
                 {pedido, I(0), DataIso(etapa.dias), ValorCampo(), total, Texto(etapa.status),
                  etapa.credito ? ValorCampo(DataIso(etapa.dias)) : ValorCampo(),
                  etapa.processado ? ValorCampo(DataIso(etapa.dias)) : ValorCampo(), I(Representante(1)),
                  I(1), parteNF, std::round((total - parteNF) * 100) / 100, ValorCampo(),
                  CarimboPassado(etapa.dias, "08:00:00.000")});
    }
    // The last purchase of each customer.
    m_banco.Executa(R"SQL(
UPDATE CLIENTES SET
  CL_DATULTC = (SELECT MAX(PD_DATPED) FROM PEDIDOS WHERE PD_CODCLI = CL_SEQCLI),
  CL_VLRULTC = (SELECT PD_VLRTOT FROM PEDIDOS WHERE PD_CODCLI = CL_SEQCLI ORDER BY PD_DATPED DESC LIMIT 1);)SQL");
}

} // namespace sisrep::servidor
