/*
 * Builds and runs the customer search over the local database. The filter fields become three
 * condition lines: the outer filter over the customer columns, the same filter over TB_CLIENTE,
 * and the extra terms the joined open documents must meet. TextoConsultaClientes turns these lines
 * into one query that sums each customer's open documents, and LeCliente reads its rows by
 * position. ConsultaClientesEmBlocos streams the rows in name order, or reads them all and
 * re-sorts them by last purchase when the days filter is set. ExecutaConsultaClientes also runs
 * the single-customer conditions and the 90-day conditions that ClientesParaLembrete counts.
 */
#include "customers/ConsultaClientes.h"

#include "common/FiltrosSql.h"
#include "common/Formatacao.h"
#include "common/Textos.h"
#include "customers/DatasClientes.h"
#include "customers/DocumentoFiscal.h"
#include "database/Conexao.h"
#include "database/InterrupcaoConsulta.h"
#include "database/LeituraEmBlocos.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace sisrep {

namespace {

// The customer columns every branch carries, in the order LinhaCliente reads them.
constexpr const char* kColunasCliente[] = {"CODIGO",
                                           "CNPJ",
                                           "CPF",
                                           "RAZAO",
                                           "FANTASIA",
                                           "CONTATO",
                                           "ENDERECO",
                                           "BAIRRO",
                                           "CIDADE",
                                           "ESTADO",
                                           "CEP",
                                           "TELEFONE1",
                                           "TELEFONE2",
                                           "TELEFONE3",
                                           "EMAIL",
                                           "ULTIMACOMPRA",
                                           "ULTIMACOMPRABUSCA",
                                           "VALOR",
                                           "INSCRICAOESTADUAL",
                                           "FISICAJURIDICA",
                                           "OBSERVACOES",
                                           "VENDEDOR",
                                           "CONCEITO",
                                           "LIMITE"};

// Joins the 24 column names with ", ", each behind `prefixo`, so "CLIENTES." gives
// "CLIENTES.CODIGO, CLIENTES.CNPJ, ...". The outer SELECT and the inner one both use it, so their
// column order stays that of kColunasCliente, which LeCliente reads by position.
std::string ColunasCliente(const char* prefixo) {
    std::string texto;
    for (const char* coluna : kColunasCliente) {
        if (!texto.empty())
            texto += ", ";
        texto += std::string(prefixo) + coluna;
    }
    return texto;
}

// Replaces every occurrence of `de`, resuming the search after the text just inserted, so the
// replacement itself is never searched again.
std::string Substitui(std::string texto, const std::string& de, const std::string& para) {
    for (auto p = texto.find(de); p != std::string::npos; p = texto.find(de, p + para.size()))
        texto.replace(p, de.size(), para);
    return texto;
}

// Keeps the digits and writes their number with at least six digits: "12-3" gives "000123",
// "0001234" gives "001234". Text without digits gives empty text, which MontaCondicoesClientes
// takes as no code filter. Only the first 18 digits are read, which keeps std::stoll within long
// long.
std::string CodigoSeisDigitos(const std::string& codigo) {
    const std::string digitos = ExtraiDigitos(codigo);
    if (digitos.empty())
        return {};
    // Up to 10 typed digits fit; the number is kept as typed beyond six digits.
    return fmt::format("{:06}", std::stoll(digitos.substr(0, 18)));
}

// The three lines from the outer one, as the search writes them before the days filter.
CondicoesClientes DerivaRamos(const std::string& externa, std::optional<std::string> prefixo,
                              bool soPositivos) {
    CondicoesClientes c;
    c.Externa = externa;
    // Only the seller filter written by MontaCondicoesClientes begins with "AND (VENDEDOR"; in the
    // TB_CLIENTE line it gets the table name, and every other term is copied unchanged.
    c.Clientes = Substitui(externa, "AND (VENDEDOR", "AND (TB_CLIENTE.VENDEDOR");
    // These terms go into the LEFT JOIN's ON clause, so a customer with no matching document is
    // still listed, with zero sums. Documentos starts empty, so each term carries its own leading
    // " AND ".
    if (soPositivos)
        c.Documentos += " AND (TB_DOCUMENTOS_ABERTOS.VALOR > 0)";
    // A restricted user's prefix "00123" becomes LIKE '00123%': only documents whose seller text
    // starts with his five-digit code are summed.
    if (prefixo)
        c.Documentos += " AND (TB_DOCUMENTOS_ABERTOS.VENDEDOR LIKE " + TextoSql(*prefixo + "%") + ")";
    return c;
}

} // namespace

// Only the first TB_USUARIO row is read; without one the user keeps code 0 and an empty letter,
// which PrefixoVendedorRestrito treats as unrestricted. The letter is trimmed, so "F " still
// counts as "F".
UsuarioConsulta LeUsuarioConsulta(Conexao& conexao) {
    Comando consulta = conexao.Prepara("SELECT CODIGO, SUPERVISOR FROM TB_USUARIO LIMIT 1");
    UsuarioConsulta usuario;
    if (consulta.Proxima()) {
        usuario.Codigo = consulta.RealColuna(0);
        usuario.Supervisor = Apara(consulta.TextoColuna(1));
    }
    return usuario;
}

std::optional<std::string> PrefixoVendedorRestrito(const UsuarioConsulta& usuario) {
    if (usuario.Supervisor != "F" && usuario.Supervisor != "N")
        return std::nullopt;
    // The code is rounded to a whole number and zero-padded to five digits: 123.0 gives "00123"; a
    // code of more than five digits is kept whole.
    return fmt::format("{:05}", std::llround(usuario.Codigo));
}

CondicoesClientes MontaCondicoesClientes(const FiltroClientes& f, const UsuarioConsulta& usuario,
                                         const std::string& hoje) {
    // Starts from a condition every stored customer meets, so each filter below is appended as "
    // AND (...)" and the line is never empty.
    std::string externa = "(CODIGO IS NOT NULL)";
    if (const std::string codigo = CodigoSeisDigitos(f.Codigo); !codigo.empty())
        externa += " AND (CODIGO = " + TextoSql(codigo) + ")";
    // Each of the three word fields adds the condition FiltroPalavras builds for its column, or
    // nothing when that comes back empty.
    for (const auto& [coluna, texto] :
         {std::pair{"RAZAO", &f.Razao}, std::pair{"FANTASIA", &f.Fantasia}, std::pair{"CIDADE", &f.Cidade}}) {
        const std::string palavras = FiltroPalavras(coluna, *texto);
        if (!palavras.empty())
            externa += " AND " + palavras;
    }
    // Vendedor and FisicaJuridica are tested trimmed, so a field of blanks adds no condition.
    if (!Apara(f.Vendedor).empty())
        externa += " AND (VENDEDOR = " + TextoSql(f.Vendedor) + ")";
    if (!Apara(f.FisicaJuridica).empty())
        externa += " AND (FISICAJURIDICA = " + TextoSql(f.FisicaJuridica) + ")";
    if (DocumentoPreenchido(f.CNPJCPF)) {
        // The number as typed, and in its usual written form: stored numbers carry the separators.
        std::string valores = TextoSql(Apara(f.CNPJCPF));
        // Example: typed "12345678901" is written "123.456.789-01", so both literals are listed. A
        // typed "123.456.789-01" formats to itself and is listed once. Text FormataDocumento
        // cannot place, such as a wrong length, is matched only as typed.
        const std::string formatado = FormataDocumento(f.CNPJCPF);
        if (!formatado.empty() && formatado != Apara(f.CNPJCPF))
            valores += ", " + TextoSql(formatado);
        // The same list is tried on both columns, so the field needs no CNPJ/CPF choice.
        externa += " AND ((CNPJ IN (" + valores + ")) OR (CPF IN (" + valores + ")))";
    }
    // The branches are derived before the days term is added, so that term lands only in the outer
    // line. The seller restriction and the positive-value rule limit which documents are summed,
    // never which customers are listed.
    CondicoesClientes c = DerivaRamos(externa, PrefixoVendedorRestrito(usuario), true);
    // At most six typed digits are read, so a long entry cannot overflow std::stoll.
    // ULTIMACOMPRABUSCA holds "yyyymmdd" text, so <= compares dates, and a customer who never
    // bought (NULL) always passes. Example: "30" keeps customers whose last purchase is on or
    // before the day 30 days before `hoje`.
    if (const std::string dias = ExtraiDigitos(f.Dias); !dias.empty())
        c.Externa += " AND ((ULTIMACOMPRABUSCA IS NULL) OR (ULTIMACOMPRABUSCA <= " +
                     TextoSql(DataBuscaDiasAntes(hoje, std::stoll(dias.substr(0, 6)))) + "))";
    return c;
}

// The code is normalized as in the search; with no seller term, Substitui leaves it identical in
// both customer lines. Documentos stays empty, so every open document of the customer is summed,
// including negatives and other sellers' documents.
CondicoesClientes CondicoesUmCliente(const std::string& codigo) {
    return DerivaRamos("(CODIGO = " + TextoSql(CodigoSeisDigitos(codigo)) + ")", std::nullopt, false);
}

// Counts only `codigoVendedor`'s own positive documents, whatever the user's letter;
// ClientesParaLembrete tests the letter before using these conditions.
CondicoesClientes CondicoesClientesSemCompras(double codigoVendedor, const std::string& hoje) {
    CondicoesClientes c =
        DerivaRamos("(CODIGO IS NOT NULL)", fmt::format("{:05}", std::llround(codigoVendedor)), true);
    c.Externa += " AND ((ULTIMACOMPRABUSCA IS NULL) OR (ULTIMACOMPRABUSCA <= " +
                 TextoSql(DataBuscaDiasAntes(hoje, 90)) + "))";
    return c;
}

std::string TextoConsultaClientes(const CondicoesClientes& c, bool peloIndiceRazao) {
    // The customers of both conditions (the outer one sees the customer columns only), each joined to
    // its own open documents through their index by customer code and summed per customer. Walking
    // the customers by the name index, the grouping and the order follow it: the first rows come out
    // at once instead of after every customer was summed and sorted.
    const std::string soma = "SUM(COALESCE(TB_DOCUMENTOS_ABERTOS.VALOR,0))";
    // Column order is the 24 customer columns, then TOTALABERTO, DISPONIVEL, DOCUMENTOS and
    // ATRASADOS, the positions LeCliente reads. COUNT of the document ROWID skips the NULL row the
    // LEFT JOIN gives a customer without documents, so that customer counts 0. Example: LIMITE
    // 1000 and documents of 300 and 200, one overdue, give 500, 500, 2 and 1. Grouping by
    // IDCLIENTE too keeps apart two customers with one name or with duplicated codes. SQLite
    // rejects INDEXED BY on a missing index, hence the IndiceExiste checks before it is asked for.
    return "SELECT " + ColunasCliente("CLIENTES.") + ",\n  COALESCE(" + soma +
           ",0) AS TOTALABERTO, COALESCE(CLIENTES.LIMITE,0) - COALESCE(" + soma +
           ",0) AS DISPONIVEL,\n"
           "  COUNT(TB_DOCUMENTOS_ABERTOS.ROWID) AS DOCUMENTOS,\n"
           "  COALESCE(SUM(CASE WHEN TB_DOCUMENTOS_ABERTOS.ATRASADO = 'S' THEN 1 ELSE 0 END),0) AS "
           "ATRASADOS\n"
           "FROM (\n"
           "  SELECT * FROM (\n"
           "    SELECT TB_CLIENTE.ROWID AS IDCLIENTE, " +
           ColunasCliente("TB_CLIENTE.") + "\n    FROM TB_CLIENTE" +
           (peloIndiceRazao ? std::string(" INDEXED BY ") + kIndiceRazaoClientes : std::string()) +
           "\n    WHERE " + c.Clientes + "\n  ) WHERE " + c.Externa +
           "\n) CLIENTES\n"
           "LEFT JOIN TB_DOCUMENTOS_ABERTOS ON TB_DOCUMENTOS_ABERTOS.CODIGOCLIENTE = CLIENTES.CODIGO" +
           c.Documentos +
           "\n"
           "GROUP BY CLIENTES.RAZAO, CLIENTES.IDCLIENTE\n"
           "ORDER BY CLIENTES.RAZAO, CLIENTES.IDCLIENTE";
}

namespace {

// Reads by position in TextoConsultaClientes' order: texts 0–16, VALOR 17, texts 18–22, LIMITE 23,
// then the four sums at 24–27. A column added to kColunasCliente needs its field read here at the
// same place.
LinhaCliente LeCliente(const Comando& consulta) {
    LinhaCliente l;
    int i = 0;
    for (std::string* campo : {&l.CODIGO, &l.CNPJ, &l.CPF, &l.RAZAO, &l.FANTASIA, &l.CONTATO, &l.ENDERECO,
                               &l.BAIRRO, &l.CIDADE, &l.ESTADO, &l.CEP, &l.TELEFONE1, &l.TELEFONE2,
                               &l.TELEFONE3, &l.EMAIL, &l.ULTIMACOMPRA, &l.ULTIMACOMPRABUSCA})
        *campo = consulta.TextoColuna(i++);
    l.VALOR = consulta.RealColuna(i++);
    for (std::string* campo :
         {&l.INSCRICAOESTADUAL, &l.FISICAJURIDICA, &l.OBSERVACOES, &l.VENDEDOR, &l.CONCEITO})
        *campo = consulta.TextoColuna(i++);
    l.LIMITE = consulta.RealColuna(i++);
    l.TOTALABERTO = consulta.RealColuna(i++);
    l.DISPONIVEL = consulta.RealColuna(i++);
    l.DOCUMENTOS = static_cast<int>(consulta.InteiroColuna(i++));
    l.ATRASADOS = static_cast<int>(consulta.InteiroColuna(i++));
    return l;
}

// Hands `linhas` over in blocks: `primeiro` rows, then `demais`.
std::size_t EntregaEmBlocos(std::vector<LinhaCliente> linhas, const AoReceberClientes& aoReceber,
                            std::size_t primeiro, std::size_t demais) {
    const std::size_t total = linhas.size();
    std::size_t inicio = 0;
    // A size below 1 is taken as 1, so the loop always advances. Example: 1000 rows with 40 and
    // 500 give blocks of 40, 500 and 460; no rows means no call and a return of 0. Rows are moved
    // out of `linhas` into each block.
    std::size_t tamanho = std::max<std::size_t>(1, primeiro);
    while (inicio < total) {
        const std::size_t fim = std::min(total, inicio + tamanho);
        aoReceber(std::vector<LinhaCliente>(
            std::make_move_iterator(linhas.begin() + static_cast<std::ptrdiff_t>(inicio)),
            std::make_move_iterator(linhas.begin() + static_cast<std::ptrdiff_t>(fim))));
        inicio = fim;
        tamanho = std::max<std::size_t>(1, demais);
    }
    return total;
}

} // namespace

std::vector<LinhaCliente> ExecutaConsultaClientes(Conexao& conexao, const CondicoesClientes& condicoes) {
    // The index is looked up on this connection at every call, so a file without it is sorted by
    // the query instead of failing.
    Comando consulta =
        conexao.Prepara(TextoConsultaClientes(condicoes, IndiceExiste(conexao, kIndiceRazaoClientes)));
    std::vector<LinhaCliente> linhas;
    while (consulta.Proxima())
        linhas.push_back(LeCliente(consulta));
    return linhas;
}

ResultadoClientes ConsultaClientes(Conexao& conexao, const FiltroClientes& filtro,
                                   const UsuarioConsulta& usuario, const std::string& hoje) {
    ResultadoClientes r;
    // Gathers every block into one list, using the default block sizes and a default-constructed
    // Progresso.
    ConsultaClientesEmBlocos(
        conexao, filtro, usuario, hoje,
        [&r](std::vector<LinhaCliente> bloco) {
            r.Linhas.insert(r.Linhas.end(), std::make_move_iterator(bloco.begin()),
                            std::make_move_iterator(bloco.end()));
        },
        Progresso());
    // Uses the same digits test that makes ConsultaClientesEmBlocos sort by last purchase, so the
    // flag matches the rows' order.
    r.OrdemUltimaCompra = !ExtraiDigitos(filtro.Dias).empty();
    return r;
}

std::size_t ConsultaClientesEmBlocos(Conexao& conexao, const FiltroClientes& filtro,
                                     const UsuarioConsulta& usuario, const std::string& hoje,
                                     const AoReceberClientes& aoReceber, const Progresso& progresso,
                                     std::size_t primeiroBloco, std::size_t bloco) {
    // The guard lives until the function returns and is built before any statement, so it covers
    // the query of either branch.
    const InterrupcaoConsulta interrupcao(conexao, progresso);
    const CondicoesClientes condicoes = MontaCondicoesClientes(filtro, usuario, hoje);
    if (!ExtraiDigitos(filtro.Dias).empty()) {
        // The days filter lists the newest purchase first: known only once every row is in.
        std::vector<LinhaCliente> linhas = ExecutaConsultaClientes(conexao, condicoes);
        OrdenaUltimaCompra(linhas, false);
        return EntregaEmBlocos(std::move(linhas), aoReceber, primeiroBloco, bloco);
    }
    // Without the days filter the statement is stepped block by block, so the first
    // `primeiroBloco` rows are handed over before the rest is read.
    Comando consulta =
        conexao.Prepara(TextoConsultaClientes(condicoes, IndiceExiste(conexao, kIndiceRazaoClientes)));
    return LeEmBlocos(consulta, LeCliente, aoReceber, primeiroBloco, bloco);
}

void OrdenaUltimaCompra(std::vector<LinhaCliente>& linhas, bool ascendente) {
    // Compares the trimmed ULTIMACOMPRABUSCA text, whose "yyyymmdd" form sorts as dates do.
    // Descending puts any dated row before an empty one and the later date first. Ascending uses
    // plain text order, so customers without a purchase come first. stable_sort keeps the query's
    // name order among equal dates.
    std::stable_sort(linhas.begin(), linhas.end(),
                     [ascendente](const LinhaCliente& a, const LinhaCliente& b) {
                         const std::string ca = Apara(a.ULTIMACOMPRABUSCA);
                         const std::string cb = Apara(b.ULTIMACOMPRABUSCA);
                         if (ascendente)
                             return ca < cb;
                         if (ca.empty() != cb.empty())
                             return cb.empty();
                         return ca > cb;
                     });
}

std::size_t ClientesParaLembrete(Conexao& conexao, bool verClientes, double codigoVendedor,
                                 const std::string& hoje) {
    // The user is read from the connection, and only a restricted one ("F" or "N") gets a count;
    // the full customer query runs just to count its rows.
    if (!verClientes || !PrefixoVendedorRestrito(LeUsuarioConsulta(conexao)))
        return 0;
    return ExecutaConsultaClientes(conexao, CondicoesClientesSemCompras(codigoVendedor, hoje)).size();
}

std::string MensagemLembreteClientes(std::size_t quantidade) {
    return "Existe(m) " + std::to_string(quantidade) + " cliente(s) há mais de 90 dias sem compras.";
}

std::vector<std::string> VendedoresClientes(Conexao& conexao) {
    // Blank and NULL sellers are left out, so the seller filter offers no empty choice.
    Comando consulta = conexao.Prepara("SELECT DISTINCT VENDEDOR FROM TB_CLIENTE WHERE VENDEDOR IS NOT NULL "
                                       "AND VENDEDOR <> '' ORDER BY VENDEDOR");
    std::vector<std::string> vendedores;
    while (consulta.Proxima())
        vendedores.push_back(consulta.TextoColuna(0));
    return vendedores;
}

} // namespace sisrep
