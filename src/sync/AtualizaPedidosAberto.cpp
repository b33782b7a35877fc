/*
 * Uploads the local open-order queue to the server and marks the accepted rows as sent.
 * AtualizaPedidosAberto reads every row of TB_PEDIDOSABERTO with ENVIADO = 'N' once. Each row goes
 * both into the table sent with PedidosAbertoJSON and into a map keyed by IDPEDIDO that keeps
 * exactly what was sent. The server answers with IDPEDIDO/IDINTERNO pairs, and each accepted pair
 * is matched back through the map and marked by one UPDATE that compares the row's current values
 * with the stored ones. TextoOuNulo and Liga carry SQL NULL through that round trip.
 */
#include "sync/AtualizaPedidosAberto.h"

#include "database/Conexao.h"
#include "server/ConectaServidor.h"
#include "server/ConexaoRest.h"
#include "server/TFDJSONDataSets.h"
#include "server/TSMClient.h"

#include <cmath>
#include <exception>
#include <map>
#include <optional>

namespace sisrep {

namespace {

/// What was sent for one order: the row is marked only if it still holds exactly this.
struct LinhaEnviada {
    // Each field is std::nullopt when the column was NULL, so that the later comparison with IS
    // treats NULL and NULL as equal and NULL and "" as different.
    std::optional<std::string> CODIGOCLIENTE, NOMECLIENTE, TIPOATUALIZACAO;
    std::optional<double> VALORPEDIDO;
};

// Keeps a NULL column apart from an empty string, which the IS comparison in the marking UPDATE
// depends on.
std::optional<std::string> TextoOuNulo(Comando& c, int coluna) {
    return c.Nula(coluna) ? std::nullopt : std::optional<std::string>(c.TextoColuna(coluna));
}

// SQLITE_TRANSIENT makes SQLite copy the text, so the bound value does not depend on the optional
// staying alive; a missing value binds NULL.
void Liga(Comando& c, const char* nome, const std::optional<std::string>& valor) {
    if (valor)
        sqlite3_bind_text(c.Handle(), c.Indice(nome), valor->data(), static_cast<int>(valor->size()),
                          SQLITE_TRANSIENT);
    else
        c.Nulo(nome);
}

} // namespace

// CodigoVendedor is a double; llround turns it into an integer, so 1234.0 is sent as the JSON
// integer 1234.
TSMClient::Json ParametrosPedidosAberto(const TSessaoSistema& sessao) {
    // The queue holds a seller's orders whatever the edition: the server files them under "VENDEDOR".
    return TSMClient::Json{{"TIPO", "VENDEDOR"}, {"CODIGO", std::llround(sessao.CodigoVendedor)}};
}

bool TemPedidosAbertoParaEnviar(Conexao& local) {
    return local.ConsultaInteiro("SELECT COUNT(*) FROM TB_PEDIDOSABERTO WHERE ENVIADO = 'N'") > 0;
}

ResultadoPedidosAberto AtualizaPedidosAberto(Conexao& local, ConexaoRest& rest, const DadosConexao& dados,
                                             const TSessaoSistema& sessao, Progresso& progresso) {
    ResultadoPedidosAberto r;
    try {
        // Without a server, conectou stays false and nothing is read or sent.
        if (!ConectaServidor(dados, sessao.ServidorPreferido, rest))
            return r; // silent: the next change tries again
        r.conectou = true;

        Tabela tabela("qrPedidosAtualizar");
        tabela.AdicionaCampo("IDPEDIDO", TipoCampo::Inteiro)
            .AdicionaCampo("IDINTERNO", TipoCampo::Inteiro)
            .AdicionaCampo("CODIGOCLIENTE", TipoCampo::Texto, 10)
            .AdicionaCampo("NOMECLIENTE", TipoCampo::Texto, 100)
            .AdicionaCampo("TIPOATUALIZACAO", TipoCampo::Texto, 1)
            .AdicionaCampo("VALORPEDIDO", TipoCampo::Real);
        // Keyed by IDPEDIDO, so each pair in the server's answer finds the values that were sent
        // for it.
        std::map<std::int64_t, LinhaEnviada> enviadas;
        {
            Comando consulta = local.Prepara(
                "SELECT IDPEDIDO, IDINTERNO, CODIGOCLIENTE, NOMECLIENTE, TIPOATUALIZACAO, VALORPEDIDO "
                "FROM TB_PEDIDOSABERTO WHERE ENVIADO = 'N' ORDER BY IDPEDIDO");
            while (consulta.Proxima()) {
                // Indexes 2 to 5 follow the SELECT's column order: CODIGOCLIENTE, NOMECLIENTE,
                // TIPOATUALIZACAO, VALORPEDIDO.
                LinhaEnviada l{TextoOuNulo(consulta, 2), TextoOuNulo(consulta, 3), TextoOuNulo(consulta, 4),
                               consulta.Nula(5) ? std::nullopt
                                                : std::optional<double>(consulta.RealColuna(5))};
                const auto id = consulta.InteiroColuna(0);
                // The values must follow the AdicionaCampo order above; a NULL column becomes an
                // empty ValorCampo.
                tabela.AdicionaLinha({id, consulta.InteiroColuna(1),
                                      l.CODIGOCLIENTE ? ValorCampo(*l.CODIGOCLIENTE) : ValorCampo{},
                                      l.NOMECLIENTE ? ValorCampo(*l.NOMECLIENTE) : ValorCampo{},
                                      l.TIPOATUALIZACAO ? ValorCampo(*l.TIPOATUALIZACAO) : ValorCampo{},
                                      l.VALORPEDIDO ? ValorCampo(*l.VALORPEDIDO) : ValorCampo{}});
                enviadas[id] = std::move(l);
            }
        }
        // Counts the rows read, so it is already set if the send below throws.
        r.enviados = static_cast<int>(enviadas.size());
        // An empty queue makes no request.
        if (enviadas.empty())
            return r;
        TFDJSONDataSets lista;
        lista.Adiciona(std::move(tabela));
        TSMClient servidor(rest);
        const auto resposta = servidor.PedidosAbertoJSON(ParametrosPedidosAberto(sessao), std::move(lista));
        const Tabela& aceitas = ListaRecebida(resposta).TabelaNaPosicao(0);
        const auto n = static_cast<long long>(aceitas.Linhas());
        // When the server accepted nothing, the gauge is never touched.
        if (n == 0)
            return r;
        // With 3 accepted rows the maximum is 4, and the positions go 1, 2, 3.
        progresso.Gauge(0, n + 1);
        // Compared in the same statement: a change written meanwhile (by the screen, on its own
        // connection) makes the row differ, and it stays unsent.
        // The server's number is kept either way, so the newer change updates the same row there.
        Comando marca = local.Prepara(
            "UPDATE TB_PEDIDOSABERTO SET IDINTERNO = :IDINTERNO, ENVIADO = CASE WHEN ENVIADO = 'N' AND "
            "CODIGOCLIENTE IS :CODIGOCLIENTE AND NOMECLIENTE IS :NOMECLIENTE AND TIPOATUALIZACAO IS "
            ":TIPOATUALIZACAO AND VALORPEDIDO IS :VALORPEDIDO THEN 'S' ELSE ENVIADO END WHERE IDPEDIDO = "
            ":IDPEDIDO RETURNING ENVIADO");
        // The columns are found by name once, before the loop.
        const auto idPedido = aceitas.IndiceCampo("IDPEDIDO");
        const auto idInterno = aceitas.IndiceCampo("IDINTERNO");
        for (std::size_t i = 0; i < aceitas.Linhas(); ++i) {
            if (progresso.Cancelado())
                break; // between statements: no row is ever half written
            const auto id = aceitas.Inteiro(i, idPedido);
            const auto interno = aceitas.Inteiro(i, idInterno);
            const auto enviada = enviadas.find(id);
            // A row counts as accepted only with IDINTERNO > 0, and an IDPEDIDO that was not in
            // this batch is skipped.
            if (interno > 0 && enviada != enviadas.end()) {
                // Every parameter is bound again for each row, so nothing carries over from the
                // previous row after Reinicia.
                marca.Inteiro(":IDINTERNO", interno).Inteiro(":IDPEDIDO", id);
                Liga(marca, ":CODIGOCLIENTE", enviada->second.CODIGOCLIENTE);
                Liga(marca, ":NOMECLIENTE", enviada->second.NOMECLIENTE);
                Liga(marca, ":TIPOATUALIZACAO", enviada->second.TIPOATUALIZACAO);
                if (enviada->second.VALORPEDIDO)
                    marca.Real(":VALORPEDIDO", *enviada->second.VALORPEDIDO);
                else
                    marca.Nulo(":VALORPEDIDO");
                // RETURNING gives ENVIADO after the update: 'S' only when the CASE matched. If the
                // row was deleted meanwhile, Proxima is false and nothing is counted.
                if (marca.Proxima() && marca.TextoColuna(0) == "S")
                    ++r.marcados;
                marca.Reinicia();
            }
            progresso.Gauge(static_cast<long long>(i) + 1, n + 1);
        }
    } catch (const std::exception& erro) {
        r.falha = true;
        r.erro = erro.what();
    }
    return r;
}

} // namespace sisrep
