#include "orders/LeitorProdutoPedido.h"

#include "orders/PerfilFiscalCliente.h"

#include <cstddef>

namespace sisrep {

namespace {

const char* const kColunasProtocolo[] = {"ST",  "ST_GERAL",   "ICMS",        "ICMS_INTERNO",
                                         "IVA", "REDUCAO_ST", "REDUCAO_ICMS"};
const char* const kColunasEstado[] = {"ST",           "ST_GERAL", "ICMS",    "ICMS_IMP",
                                      "ICMS_INTERNO", "IVA",      "IVA_IMP", "REDUCAO_ST"};

std::string DoisDigitos(std::size_t n) {
    return (n < 10 ? "0" : "") + std::to_string(n);
}

} // namespace

LeitorProdutoPedido::LeitorProdutoPedido(const Comando& consulta) {
    for (int i = 0; i < consulta.Colunas(); ++i)
        m_colunas.emplace(consulta.NomeColuna(i), i); // the first of two equal names wins
}

int LeitorProdutoPedido::Coluna(const std::string& nome) const {
    const auto it = m_colunas.find(nome);
    return it == m_colunas.end() ? -1 : it->second;
}

double LeitorProdutoPedido::Real(const Comando& linha, const std::string& nome) const {
    const int c = Coluna(nome);
    return c < 0 ? 0 : linha.RealColuna(c);
}

std::string LeitorProdutoPedido::Texto(const Comando& linha, const std::string& nome) const {
    const int c = Coluna(nome);
    return c < 0 ? std::string() : linha.TextoColuna(c);
}

DadosProdutoPedido LeitorProdutoPedido::Le(const Comando& linha) const {
    DadosProdutoPedido p;
    p.CODIGO = Texto(linha, "CODIGO");
    p.DESCRICAO = Texto(linha, "DESCRICAO");
    p.APLICACAO = Texto(linha, "APLICACAO");
    p.PRECO = Real(linha, "PRECO");
    p.PROMOCAO = Real(linha, "PROMOCAO");
    for (std::size_t i = 0; i < 7; ++i) {
        p.DESCONTO[i] = Real(linha, "DESCONTO" + DoisDigitos(i + 1));
        p.DESCONTOMX[i] = Real(linha, "DESCONTOMX" + DoisDigitos(i + 1));
    }
    p.DESCONTOAV = Texto(linha, "DESCONTOAV");
    p.ADICIONAL_ESTADO = Texto(linha, "ADICIONAL_ESTADO");
    p.DESCONTOMANGA = Texto(linha, "DESCONTOMANGA");
    p.DESCONTOCLIENTE = Texto(linha, "DESCONTOCLIENTE");
    p.DESCONTO_GRUPO = Real(linha, "DESCONTO_GRUPO");
    p.EMBALAGEM = Real(linha, "EMBALAGEM");
    p.LIBERADO = Texto(linha, "LIBERADO");
    p.STATUS_PRODUTO = Texto(linha, "STATUS_PRODUTO");
    if (const int c = Coluna("IDTABELA"); c >= 0)
        p.IDTABELA = linha.InteiroColuna(c);
    if (const int c = Coluna("IDPROMOCAO"); c >= 0)
        p.IDPROMOCAO = linha.InteiroColuna(c);
    p.DESCONTOAVULSO = Real(linha, "DESCONTOAVULSO");
    p.PESO = Real(linha, "PESO");

    DadosFiscaisProduto& f = p.Fiscal;
    f.CALCULA_ST = Texto(linha, "CALCULA_ST");
    f.ORIGEM = Texto(linha, "ORIGEM");
    f.BASEICMS = Real(linha, "BASEICMS");
    f.BASEICMSFIS = Real(linha, "BASEICMSFIS");
    f.IPI = Real(linha, "IPI");
    for (int i = 0; i < kQuantidadeClasses; ++i) {
        const auto classe = static_cast<TClasseCliente>(i);
        const std::string sufixo = "_" + std::string(NomeClasseCliente(classe));
        ColunasProtocoloST& prot = f.Protocolo(classe);
        prot.ST = Texto(linha, "ST" + sufixo);
        prot.ST_GERAL = Texto(linha, "ST_GERAL" + sufixo);
        prot.ICMS = Real(linha, "ICMS" + sufixo);
        prot.ICMS_INTERNO = Real(linha, "ICMS_INTERNO" + sufixo);
        prot.IVA = Real(linha, "IVA" + sufixo);
        prot.REDUCAO_ICMS = Real(linha, "REDUCAO_ICMS" + sufixo);
        prot.REDUCAO_ST = Real(linha, "REDUCAO_ST" + sufixo);
        ColunasEstadoST& est = f.Estado(classe);
        est.EST_ST = Texto(linha, "EST_ST" + sufixo);
        est.EST_ST_GERAL = Texto(linha, "EST_ST_GERAL" + sufixo);
        est.EST_ICMS = Real(linha, "EST_ICMS" + sufixo);
        est.EST_ICMS_IMP = Real(linha, "EST_ICMS_IMP" + sufixo);
        est.EST_ICMS_INTERNO = Real(linha, "EST_ICMS_INTERNO" + sufixo);
        est.EST_IVA = Real(linha, "EST_IVA" + sufixo);
        est.EST_IVA_IMP = Real(linha, "EST_IVA_IMP" + sufixo);
        est.EST_REDUCAO_ST = Real(linha, "EST_REDUCAO_ST" + sufixo);
    }
    return p;
}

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
