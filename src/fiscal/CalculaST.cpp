#include "fiscal/CalculaST.h"

#include <string_view>

namespace sisrep {

namespace {

// The rates that the protocol row or the state row give for the customer's class.
struct Aliquotas {
    bool aplica = false;
    double icmsProprio = 0;    // a
    double icmsInterno = 0;    // i
    double margem = 0;         // m
    double reducaoProprio = 0; // g
    double reducaoST = 0;      // f
};

Aliquotas SelecionaAliquotas(const DadosFiscaisProduto& produto, const PerfilFiscalCliente& cliente) {
    Aliquotas a;
    const ColunasProtocoloST& protocolo = produto.Protocolo(cliente.ClasseCliente);
    // A protocol row always fills its first class; an empty flag there means the join found none.
    if (!produto.Protocolo(TClasseCliente::ATACADO_SIMPLES).ST.empty()) {
        a.aplica = protocolo.ST == "S" || protocolo.ST_GERAL == "S";
        a.icmsProprio = protocolo.ICMS;
        a.icmsInterno = protocolo.ICMS_INTERNO;
        a.margem = protocolo.IVA;
        a.reducaoProprio = protocolo.REDUCAO_ICMS;
        a.reducaoST = protocolo.REDUCAO_ST;
        return a;
    }
    const ColunasEstadoST& estado = produto.Estado(cliente.ClasseCliente);
    a.aplica = (estado.EST_ST == "S" && produto.CALCULA_ST == "S") || estado.EST_ST_GERAL == "S";
    const bool importado = produto.ORIGEM == "1" || produto.ORIGEM == "2";
    a.icmsProprio = importado ? estado.EST_ICMS_IMP : estado.EST_ICMS;
    a.margem = importado ? estado.EST_IVA_IMP : estado.EST_IVA;
    a.icmsInterno = estado.EST_ICMS_INTERNO;
    a.reducaoProprio = 100 - (cliente.TipoCliente == "J" ? produto.BASEICMS : produto.BASEICMSFIS);
    a.reducaoST = estado.EST_REDUCAO_ST;
    return a;
}

} // namespace

double CalculaST(const DadosFiscaisProduto& produto, const PerfilFiscalCliente& cliente,
                 const DadosFiscaisEmpresa& empresa, double precoBase) {
    const Aliquotas a = SelecionaAliquotas(produto, cliente);
    const double x = precoBase > 0 ? precoBase : produto.Liquido;
    if (!a.aplica || a.margem <= 0 || a.icmsInterno <= 0)
        return 0;
    // A distributor does not collect ST on sales inside its own state.
    if (cliente.UFCliente == empresa.ESTADO &&
        std::string_view(empresa.REGIME).substr(0, 12) == "DISTRIBUICAO")
        return 0;
    if (!cliente.CalculaSTCliente)
        return 0;

    const double ipi = cliente.CalculaIPICliente ? x * produto.IPI / 100 : 0;
    const double baseProprio = x - x * a.reducaoProprio / 100;
    const double icmsProprio = baseProprio * a.icmsProprio / 100;
    double baseST = baseProprio + ipi;
    baseST = baseST + baseST * a.margem / 100;
    baseST = baseST - baseST * a.reducaoST / 100;
    const double st = baseST * a.icmsInterno / 100 - icmsProprio;
    // An internal rate below the own ICMS would give a negative tax that lowers the price.
    return st > 0 ? st : 0;
}

} // namespace sisrep
