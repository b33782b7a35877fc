/*
 * Runs the analytics screens' online queries on a worker thread. Consulta opens a local and a REST
 * connection, checks the server with a copy of the session, then runs one TSMClient call. Each
 * call's lambda parses the answer's single table into the result. Flags and messages left in the
 * result are later turned by InterpretaConsultaAnalise into an update offer, an error or nothing.
 */
#include "analytics/ConsultasServidor.h"

#include "analytics/RankingVendas.h"
#include "common/Erro.h"
#include "common/Formatacao.h"
#include "common/Textos.h"
#include "common/Utf8.h"
#include "database/Conexao.h"
#include "server/ConexaoRest.h"
#include "server/DesfechoSemConexao.h"
#include "server/TFDJSONDataSets.h"
#include "server/TSMClient.h"
#include "server/Tabela.h"
#include "server/ValidaConexaoServidor.h"
#include "sync/ConversoesSincronizacao.h"

#include <exception>
#include <functional>

namespace sisrep {

namespace {

// A missing column reads as 0 here (or "" in Texto below) instead of failing, so an answer without
// that field still loads.
double Real(const Tabela& t, std::size_t linha, std::string_view campo) {
    const auto indice = t.ProcuraCampo(campo);
    return indice ? t.Real(linha, *indice) : 0.0;
}

std::string Texto(const Tabela& t, std::size_t linha, std::string_view campo) {
    const auto indice = t.ProcuraCampo(campo);
    return indice ? t.Texto(linha, *indice) : std::string();
}

// The answer's one table; any other count is a clear error instead of the assertion it used to be.
const Tabela& TabelaUnica(const TFDJSONDataSets& lista) {
    if (lista.Quantidade() != 1)
        throw ErroSisrep("Resposta do servidor com " + std::to_string(lista.Quantidade()) +
                         " tabelas, esperada uma");
    return lista.TabelaNaPosicao(0);
}

// The server check and one call, on the worker's own connections; every failure ends in the result.
void Consulta(const ParametrosConsultaAnalise& p, ResultadoConsultaAnalise& r,
              const std::function<void(TSMClient&)>& chamada) {
    try {
        Conexao local(p.caminhoBanco);
        ConexaoRest rest;
        TSessaoSistema sessao = p.sessao;
        std::vector<std::string> mensagens;
        const bool conectou = ValidaConexaoServidor(local, p.dados, rest, sessao, &mensagens);
        // The version is recorded before `conectou` is tested, so InterpretaConsultaAnalise can
        // offer an update even when the check failed.
        r.VersaoServidor = sessao.VersaoAtual;
        if (!conectou) {
            for (const std::string& linha : mensagens)
                r.MensagemErro += (r.MensagemErro.empty() ? "" : "\n") + linha;
            return;
        }
        r.ConectouServidor = true;
        TSMClient servidor(rest);
        chamada(servidor);
        // This is set only after `chamada` returns, so a parse error inside it leaves the flag
        // false.
        r.RecebeuCadastro = true;
    } catch (const std::exception& erro) {
        // A throw after the check keeps ConectouServidor true, which InterpretaConsultaAnalise
        // reports as a query error. A throw before it, such as when opening the database, falls to
        // the no-connection path.
        r.RecebeuCadastro = false;
        r.MensagemErro = erro.what();
    }
}

} // namespace

DesfechoConsultaAnalise InterpretaConsultaAnalise(const ResultadoConsultaAnalise& r) {
    DesfechoConsultaAnalise d;
    // When both flags are true, the outcome is empty: no error and no message.
    if (r.ConectouServidor && !r.RecebeuCadastro) {
        d.Erro = true;
        d.Mensagem = "Erro ao consultar os clientes: " + r.MensagemErro + ".";
    } else if (!r.ConectouServidor) {
        const DesfechoSemConexao s = InterpretaSemConexao(r.VersaoServidor, r.MensagemErro);
        d.AtualizacaoDisponivel = s.AtualizacaoDisponivel;
        d.Erro = !s.AtualizacaoDisponivel;
        d.Mensagem = s.Mensagem;
    }
    return d;
}

nlohmann::ordered_json ParametrosVendasProdutos(const std::string& cliente, const std::string& vendedor,
                                                const std::string& tipo) {
    nlohmann::ordered_json parametros;
    // Blank is judged on the Apara form, but the value cut to 5 characters (seller) or sent as is
    // (customer) is the untrimmed one.
    parametros["Vendedor"] = Apara(vendedor).empty() ? std::string("TODOS") : CortaCaracteres(vendedor, 5);
    parametros["Cliente"] = Apara(cliente).empty() ? std::string("TODOS") : cliente;
    parametros["Tipo"] = tipo;
    return parametros;
}

void LeRankingProdutos(const TFDJSONDataSets& lista, std::vector<LinhaRankingProduto>& produtos,
                       double& totalPecas) {
    const Tabela& t = TabelaUnica(lista);
    // The outputs are reset first, so vectors and totals passed in from a previous query do not
    // mix rows.
    produtos.clear();
    produtos.reserve(t.Linhas());
    totalPecas = 0;
    for (std::size_t l = 0; l < t.Linhas(); ++l) {
        LinhaRankingProduto p;
        p.IT_CODPRO = CortaCaracteres(Texto(t, l, "IT_CODPRO"), 15);
        p.PR_DESCRI = CortaCaracteres(Texto(t, l, "PR_DESCRI"), 80);
        p.TOTAL = Real(t, l, "TOTAL");
        p.Posicao = Posicao(l);
        totalPecas += p.TOTAL;
        produtos.push_back(std::move(p));
    }
}

ResultadoRankingProdutos ConsultaRankingProdutos(const ParametrosConsultaAnalise& p,
                                                 const std::string& cliente, const std::string& vendedor,
                                                 const std::string& tipo) {
    ResultadoRankingProdutos r;
    // The lambda captures by reference; it runs inside Consulta before `r` is returned.
    Consulta(p, r, [&](TSMClient& servidor) {
        LeRankingProdutos(
            ListaRecebida(servidor.VendasProdutosJSON(ParametrosVendasProdutos(cliente, vendedor, tipo))),
            r.Produtos, r.TotalPecas);
    });
    return r;
}

std::string LinhaTotalRankingProdutos(std::size_t linhas, const std::string& tipo, double totalPecas) {
    // The negated comparison returns "" for a NaN total as well as for zero or negative ones.
    if (!(totalPecas > 0))
        return {};
    return std::to_string(linhas) + " " + tipo + " - " + FormataBR(totalPecas, 0) + " peças";
}

void LeProdutosFaturados(const TFDJSONDataSets& lista, std::vector<LinhaProdutoFaturado>& saidas) {
    const Tabela& t = TabelaUnica(lista);
    saidas.clear();
    saidas.reserve(t.Linhas());
    for (std::size_t l = 0; l < t.Linhas(); ++l) {
        LinhaProdutoFaturado s;
        s.PD_FATURAM = DataBrasil(Texto(t, l, "PD_FATURAM"));
        s.PD_NUMPED = Real(t, l, "PD_NUMPED");
        s.PD_NUMNF = Real(t, l, "PD_NUMNF");
        s.IT_CODPRO = CortaCaracteres(Texto(t, l, "IT_CODPRO"), 15);
        s.IT_QTDENV = Real(t, l, "IT_QTDENV");
        s.IT_QTDNF = Real(t, l, "IT_QTDNF");
        s.IT_QTDOS = Real(t, l, "IT_QTDOS");
        saidas.push_back(std::move(s));
    }
}

ResultadoProdutosFaturados ConsultaProdutosFaturados(const ParametrosConsultaAnalise& p,
                                                     const std::string& cliente, const std::string& produto) {
    ResultadoProdutosFaturados r;
    Consulta(p, r, [&](TSMClient& servidor) {
        // The leading "0" turns a code with no digits into 0 instead of making stoll throw; "12-A"
        // gives "012", so 12. Too many digits make stoll throw out_of_range, which Consulta puts
        // into MensagemErro.
        const double codigo = static_cast<double>(std::stoll("0" + ExtraiDigitos(cliente)));
        LeProdutosFaturados(ListaRecebida(servidor.ConsultaFatProJSON(codigo, Apara(produto))), r.Saidas);
    });
    return r;
}

} // namespace sisrep
