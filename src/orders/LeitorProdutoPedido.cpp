/*
 * Maps a product query's columns by name into DadosProdutoPedido and builds the SQL fragments that
 * supply its tax columns. NomesLidos fixes one ordered list of names. The constructor resolves
 * each name to the statement's column index, and Le walks that same list through a running
 * counter, so the list and the reads in Le must name the same fields in the same sequence.
 * ColunasFiscais and JuncoesFiscais produce the select list and joins whose aliases (PROT, EST and
 * the EST_ prefix) match the names the list expects.
 */
#include "orders/LeitorProdutoPedido.h"

#include "fiscal/PerfilFiscalCliente.h"

#include <cstddef>
#include <unordered_map>
#include <vector>

namespace sisrep {

namespace {

// Protocol columns are read under their own names with "_" and the class name appended, as in
// ST_ATACADO.
const char* const kColunasProtocolo[] = {"ST",  "ST_GERAL",   "ICMS",        "ICMS_INTERNO",
                                         "IVA", "REDUCAO_ST", "REDUCAO_ICMS"};
// State columns get the EST_ prefix in the select, because ST, ST_GERAL, ICMS, ICMS_INTERNO, IVA
// and REDUCAO_ST also exist among the protocol columns and would otherwise share a name.
const char* const kColunasEstado[] = {"ST",           "ST_GERAL", "ICMS",    "ICMS_IMP",
                                      "ICMS_INTERNO", "IVA",      "IVA_IMP", "REDUCAO_ST"};

// Pads 1 to 9 with a zero, so 7 gives "07" and the name DESCONTO07; 10 and above are left as they
// are.
std::string DoisDigitos(std::size_t n) {
    return (n < 10 ? "0" : "") + std::to_string(n);
}

} // namespace

// Every column Le reads, in the order it reads them; the statement's index of each is found once.
static const std::vector<std::string>& NomesLidos() {
    // Built on the first call and kept. A field added here must be read in Le at the same
    // position, or every later field is read from the wrong column.
    static const std::vector<std::string> nomes = [] {
        std::vector<std::string> n{"CODIGO", "DESCRICAO", "APLICACAO", "PRECO", "PROMOCAO"};
        for (std::size_t i = 1; i <= 7; ++i) {
            n.push_back("DESCONTO" + DoisDigitos(i));
            n.push_back("DESCONTOMX" + DoisDigitos(i));
        }
        for (const char* c :
             {"DESCONTOAV", "ADICIONAL_ESTADO", "DESCONTOMANGA", "DESCONTOCLIENTE", "DESCONTO_GRUPO",
              "EMBALAGEM", "LIBERADO", "STATUS_PRODUTO", "IDTABELA", "IDPROMOCAO", "DESCONTOAVULSO", "PESO",
              "CALCULA_ST", "ORIGEM", "BASEICMS", "BASEICMSFIS", "IPI"})
            n.emplace_back(c);
        // Classes are walked by index from 0 below kQuantidadeClasses, as in Le. Each class adds
        // 15 names: 7 protocol columns, then 8 state columns.
        for (int i = 0; i < kQuantidadeClasses; ++i) {
            const std::string sufixo = "_" + std::string(NomeClasseCliente(static_cast<TClasseCliente>(i)));
            for (const char* c : kColunasProtocolo)
                n.push_back(c + sufixo);
            for (const char* c : kColunasEstado)
                n.push_back(std::string("EST_") + c + sufixo);
        }
        return n;
    }();
    return nomes;
}

LeitorProdutoPedido::LeitorProdutoPedido(const Comando& consulta) {
    // Holds name to index; emplace leaves an existing key untouched.
    std::unordered_map<std::string, int> colunas;
    for (int i = 0; i < consulta.Colunas(); ++i)
        colunas.emplace(consulta.NomeColuna(i), i); // the first of two equal names wins
    // Gives one entry per listed name, with -1 where the query lacks it, so m_indices always has
    // the list's length and the counter in Le stays within it.
    for (const auto& nome : NomesLidos()) {
        const auto it = colunas.find(nome);
        m_indices.push_back(it == colunas.end() ? -1 : it->second);
    }
}

// Each lambda consumes the next index whatever the outcome, so a missing column still advances the
// counter. Its type only decides how that column is read.
DadosProdutoPedido LeitorProdutoPedido::Le(const Comando& linha) const {
    std::size_t k = 0;
    auto real = [&] {
        const int c = m_indices[k++];
        return c < 0 ? 0.0 : linha.RealColuna(c);
    };
    auto texto = [&] {
        const int c = m_indices[k++];
        return c < 0 ? std::string() : linha.TextoColuna(c);
    };
    auto inteiro = [&] {
        const int c = m_indices[k++];
        return c < 0 ? std::int64_t{0} : linha.InteiroColuna(c);
    };

    DadosProdutoPedido p;
    p.CODIGO = texto();
    p.DESCRICAO = texto();
    p.APLICACAO = texto();
    p.PRECO = real();
    p.PROMOCAO = real();
    // Reads DESCONTOi and then DESCONTOMXi in turn, matching the interleaved pushes in NomesLidos.
    for (std::size_t i = 0; i < 7; ++i) {
        p.DESCONTO[i] = real();
        p.DESCONTOMX[i] = real();
    }
    p.DESCONTOAV = texto();
    p.ADICIONAL_ESTADO = texto();
    p.DESCONTOMANGA = texto();
    p.DESCONTOCLIENTE = texto();
    p.DESCONTO_GRUPO = real();
    p.EMBALAGEM = real();
    p.LIBERADO = texto();
    p.STATUS_PRODUTO = texto();
    p.IDTABELA = inteiro();
    p.IDPROMOCAO = inteiro();
    p.DESCONTOAVULSO = real();
    p.PESO = real();

    DadosFiscaisProduto& f = p.Fiscal;
    f.CALCULA_ST = texto();
    f.ORIGEM = texto();
    f.BASEICMS = real();
    f.BASEICMSFIS = real();
    f.IPI = real();
    // Per class, reads the same 15-name block, protocol first and then state.
    for (int i = 0; i < kQuantidadeClasses; ++i) {
        const auto classe = static_cast<TClasseCliente>(i);
        ColunasProtocoloST& prot = f.Protocolo(classe);
        prot.ST = texto();
        prot.ST_GERAL = texto();
        prot.ICMS = real();
        prot.ICMS_INTERNO = real();
        prot.IVA = real();
        prot.REDUCAO_ST = real();
        prot.REDUCAO_ICMS = real();
        ColunasEstadoST& est = f.Estado(classe);
        est.EST_ST = texto();
        est.EST_ST_GERAL = texto();
        est.EST_ICMS = real();
        est.EST_ICMS_IMP = real();
        est.EST_ICMS_INTERNO = real();
        est.EST_IVA = real();
        est.EST_IVA_IMP = real();
        est.EST_REDUCAO_ST = real();
    }
    return p;
}

// Each entry starts with a comma so the fragment can follow the caller's own columns. The state
// columns are aliased as EST_<column>_<class>, the names NomesLidos looks up.
std::string LeitorProdutoPedido::ColunasFiscais() {
    std::string sql;
    for (int i = 0; i < kQuantidadeClasses; ++i) {
        const std::string classe(NomeClasseCliente(static_cast<TClasseCliente>(i)));
        for (const char* coluna : kColunasProtocolo)
            sql += ", PROT." + std::string(coluna) + "_" + classe;
        for (const char* coluna : kColunasEstado)
            sql += ", EST." + std::string(coluna) + "_" + classe + " AS EST_" + coluna + "_" + classe;
    }
    return sql;
}

// Each join picks a single row by ROWID through a LIMIT 1 subquery, so duplicate protocol or state
// rows cannot repeat the product row. The protocol match uses TIPO, CLASFISCAL, ORIGEM and EXTIPI
// of the aliased product, plus the state. The caller must bind :ESTADO.
std::string LeitorProdutoPedido::JuncoesFiscais(const std::string& produto) {
    const std::string& p = produto;
    return " LEFT JOIN TB_PROTOCOLOS PROT ON PROT.ROWID = (SELECT X.ROWID FROM TB_PROTOCOLOS X WHERE X.TIPO "
           "= " +
           p + ".TIPO AND X.CLASFISCAL = " + p + ".CLASFISCAL AND X.ORIGEM = " + p +
           ".ORIGEM AND X.EXTIPI = " + p +
           ".EXTIPI AND X.UF = :ESTADO LIMIT 1)"
           " LEFT JOIN TB_ESTADO EST ON EST.ROWID = (SELECT Y.ROWID FROM TB_ESTADO Y WHERE Y.SIGLA = :ESTADO "
           "LIMIT 1)";
}

} // namespace sisrep
