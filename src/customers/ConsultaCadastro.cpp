/*
 * Runs the customer-registry search on the server and turns its outcome into what the screen
 * shows. CondicaoCadastro builds the SQL condition from the filter fields. ConsultaCadastro opens
 * its own local connection, works with a copy of the session, sends the condition and reads the
 * reply through LeConsultaCadastro. InterpretaConsultaCadastro maps the result to a
 * DesfechoSemConexao, and failures travel in the result instead of being thrown.
 */
#include "customers/ConsultaCadastro.h"

#include "common/Erro.h"
#include "common/FiltrosSql.h"
#include "common/Textos.h"
#include "customers/DocumentoFiscal.h"
#include "database/Conexao.h"
#include "server/ConexaoRest.h"
#include "server/DesfechoSemConexao.h"
#include "server/TFDJSONDataSets.h"
#include "server/TSMClient.h"
#include "server/Tabela.h"
#include "server/ValidaConexaoServidor.h"

#include <cmath>
#include <exception>

namespace sisrep {

std::optional<std::string> CondicaoCadastro(const FiltroCadastro& f) {
    std::string condicao;
    // The name words are searched in both the company name and the trade name; every later filter
    // is added with AND.
    if (const std::string razao = FiltroPalavras("CL_RAZAO", f.Razao); !razao.empty())
        condicao += " AND (" + razao + " OR (" + FiltroPalavras("CL_FANTASIA", f.Razao) + "))";
    if (DocumentoPreenchido(f.CNPJ)) {
        // The registry keeps the numbers with their separators; a number typed bare is found too.
        const std::string digitado = Apara(f.CNPJ);
        const std::string formatado = FormataDocumento(digitado);
        condicao += " AND (CL_CGCPF IN (" + TextoSql(digitado) +
                    (formatado.empty() || formatado == digitado ? "" : ", " + TextoSql(formatado)) + "))";
    }
    if (const std::string cidade = FiltroPalavras("CL_CIDADE", f.Cidade); !cidade.empty())
        condicao += " AND " + cidade;
    if (!Apara(f.UF).empty())
        condicao += " AND (CL_ESTADO = " + TextoSql(Apara(f.UF)) + ")";
    // Gives nullopt when no field added a clause; otherwise the condition starts with "(CL_SEQCLI
    // IS NOT NULL)" so that each clause can begin with AND.
    if (condicao.empty())
        return std::nullopt;
    return "(CL_SEQCLI IS NOT NULL)" + condicao;
}

std::vector<LinhaCadastro> LeConsultaCadastro(const TFDJSONDataSets& lista) {
    lista.ExigeTabelas(1);
    const Tabela& t = lista.TabelaNaPosicao(0);
    // Columns are found by name, and a missing one throws ErroSisrep naming it, so a reply without
    // it fails before any row is read.
    const auto coluna = [&t](const char* nome) {
        const auto indice = t.ProcuraCampo(nome);
        if (!indice)
            throw ErroSisrep(std::string("Coluna ") + nome + " ausente na resposta do servidor");
        return *indice;
    };
    const std::size_t codigo = coluna("CL_SEQCLI"), razao = coluna("CL_RAZAO"), data = coluna("CL_DATULTC"),
                      vendedor = coluna("VD_NOMVEN"), tipo = coluna("CL_TIPO"),
                      atrasados = coluna("DOCOUMENTOS");
    std::vector<LinhaCadastro> linhas;
    linhas.reserve(t.Linhas());
    for (std::size_t l = 0; l < t.Linhas(); ++l) {
        LinhaCadastro c;
        c.CL_SEQCLI = t.Real(l, codigo);
        c.CL_RAZAO = t.Texto(l, razao);
        c.CL_DATULTC = t.Texto(l, data);
        c.VD_NOMVEN = t.Texto(l, vendedor);
        c.CL_TIPO = t.Texto(l, tipo);
        // The late-document count arrives as a real and is rounded to the nearest integer, so
        // 2.9999 becomes 3.
        c.DOCOUMENTOS = std::llround(t.Real(l, atrasados));
        c.Obs = Apara(c.CL_TIPO) == "N" ? "NEGATIVADO" : "";
        linhas.push_back(std::move(c));
    }
    return linhas;
}

ResultadoConsultaCadastro ConsultaCadastro(const ParametrosConsultaCadastro& p) {
    ResultadoConsultaCadastro r;
    try {
        Conexao local(p.caminhoBanco);
        ConexaoRest rest;
        // The session is a copy, so changes ValidaConexaoServidor makes to it do not reach
        // p.sessao; its VersaoAtual goes into the result even when connecting fails.
        TSessaoSistema sessao = p.sessao;
        const bool conectou = ValidaConexaoServidor(local, p.dados, rest, sessao, nullptr);
        r.VersaoServidor = sessao.VersaoAtual;
        if (!conectou)
            return r;
        r.ConectouServidor = true;
        TSMClient servidor(rest);
        TSMClient::Json condicao = TSMClient::Json::array({TSMClient::Json{{"Condicao", p.Condicao}}});
        r.Linhas = LeConsultaCadastro(
            ListaRecebida(servidor.BuscaCadastroNovoJSON(sessao.CodigoVendedor, std::move(condicao))));
        r.Consultou = true;
    } catch (const std::exception& erro) {
        r.Consultou = false;
        r.MensagemErro = erro.what();
        r.Linhas.clear();
    }
    return r;
}

DesfechoSemConexao InterpretaConsultaCadastro(const ResultadoConsultaCadastro& r) {
    if (r.Consultou)
        return {};
    // A failure after connecting, or any that threw, gets the error text; only a failed connection
    // with no message goes to InterpretaSemConexao with the server version.
    if (r.ConectouServidor || !r.MensagemErro.empty())
        return {false, "Erro ao consultar os clientes: " + r.MensagemErro + "."};
    return InterpretaSemConexao(r.VersaoServidor);
}

} // namespace sisrep
