// The conversations between representatives and the company on the server: messages received by
// RecebeComunicacaoJSON (numbered, and never stored twice when the client sends them again after a
// lost answer) and the company's answers delivered by RetornaComunicacaoJSON.
#include "ComunicacaoServidor.h"

#include "ArgumentosTSM.h"
#include "ConsultaTabela.h"
#include "MetodosTSM.h"
#include "RelogioServidor.h"
#include "common/Erro.h"
#include "common/Textos.h"
#include "common/Utf8.h"
#include "database/Conexao.h"

#include <fmt/format.h>

namespace sisrep::servidor {

namespace {

// Like AgendaServidor's reader, but for any row. An absent column gives an empty string.
std::string Campo(const Tabela& t, std::size_t linha, std::string_view nome) {
    const auto indice = t.ProcuraCampo(nome);
    return indice ? t.Texto(linha, *indice) : std::string();
}

// An absent column or a null value gives 0. Any other value is rounded, so a missing ID or
// IDINTERNO reads as 0.
std::int64_t Inteiro(const Tabela& t, std::size_t linha, std::string_view nome) {
    const auto indice = t.ProcuraCampo(nome);
    return indice && !t.Nulo(linha, *indice) ? std::llround(t.Real(linha, *indice)) : 0;
}

bool RespostaAutomatica(Conexao& banco) {
    // Only a stored value of exactly "S" turns the acknowledgement on. A missing row leaves it
    // off.
    auto consulta = banco.Prepara("SELECT VALOR FROM PARAMETROS WHERE NOME = ?");
    consulta.Texto(1, kParametroRespostaAutomatica);
    // Off unless asked for: an acknowledgement is the conversation's answer, and the client asks no
    // more once it holds one, so a desk's later answer would wait for the seller's next message.
    return consulta.Proxima() && consulta.TextoColuna(0) == "S";
}

/// The server's copy of a message the client already sent (same local id, day, subject and text): a
/// resend after a lost answer. 0 when it is new.
std::int64_t JaRecebida(Conexao& banco, std::int64_t vendedor, const Tabela& t, std::size_t linha) {
    // Empty texts are bound as NULL: both sides compare as ''.
    auto consulta = banco.Prepara(
        "SELECT ID FROM COMUNICACAO WHERE TIPO = 'MENSAGEM' AND VENDEDOR = ? AND ID_ORIGEM = ? AND "
        "COALESCE(DATA, '') = COALESCE(?, '') AND COALESCE(ASSUNTO, '') = COALESCE(?, '') AND "
        "COALESCE(OBSERVACOES, '') = COALESCE(?, '')");
    // ID_ORIGEM is the client's local id of the message. Together with the seller, day, subject
    // and text, it identifies a resend.
    consulta.Inteiro(1, vendedor)
        .Inteiro(2, Inteiro(t, linha, "ID"))
        .Texto(3, Campo(t, linha, "DATA"))
        .Texto(4, Campo(t, linha, "ASSUNTO"))
        .Texto(5, Campo(t, linha, "OBSERVACOES"));
    // The first match's server ID, or 0 when nothing matches.
    return consulta.Proxima() ? consulta.InteiroColuna(0) : 0;
}

} // namespace

// Adds a RETORNO row to conversation `conversa`, copying the seller, date, time, search date and
// subject from its first message (the lowest ID). The send date and time are now. Throws on blank
// or over-long text and on an unknown conversation. Returns the new row's ID.
std::int64_t RespondeConversa(Conexao& banco, std::int64_t conversa, const std::string& texto,
                              const std::string& usuario) {
    if (Apara(texto).empty())
        throw ErroSisrep("Resposta sem texto.");
    // The length is checked on the text as given, and that text is stored untrimmed.
    if (TamanhoCaracteres(texto) > kTamanhoTextoComunicacao)
        throw ErroSisrep(fmt::format("Resposta com mais de {} caracteres.", kTamanhoTextoComunicacao));
    auto abertura = banco.Prepara("SELECT VENDEDOR, DATA, HORA, DATABUSCA, ASSUNTO FROM COMUNICACAO WHERE "
                                  "IDINTERNO = ? AND TIPO = 'MENSAGEM' ORDER BY ID LIMIT 1");
    abertura.Inteiro(1, conversa);
    if (!abertura.Proxima())
        throw ErroSisrep(fmt::format("Conversa {} não encontrada.", conversa));
    const Momento agora = Agora();
    banco
        .Prepara(
            "INSERT INTO COMUNICACAO (IDINTERNO, VENDEDOR, TIPO, DATA, HORA, DATABUSCA, DATA_ENVIO, "
            "HORA_ENVIO, ASSUNTO, OBSERVACOES, USUARIO_RETORNO) VALUES (?, ?, 'RETORNO', ?, ?, ?, ?, ?, ?, "
            "?, ?)")
        .Inteiro(1, conversa)
        .Inteiro(2, abertura.InteiroColuna(0))
        .Texto(3, abertura.TextoColuna(1))
        .Texto(4, abertura.TextoColuna(2))
        .Texto(5, abertura.TextoColuna(3))
        .Texto(6, agora.data)
        .Texto(7, agora.hora)
        .Texto(8, abertura.TextoColuna(4))
        .Texto(9, texto)
        .Texto(10, Apara(usuario).empty() ? std::string(kUsuarioRespostaPadrao) : usuario)
        .Executa();
    return banco.UltimoId();
}

void DefineRespostaAutomatica(Conexao& banco, bool ligada) {
    // Stores "S" or "N", which RespostaAutomatica reads on the next RecebeComunicacao.
    banco.Prepara("INSERT OR REPLACE INTO PARAMETROS (NOME, VALOR) VALUES (?, ?)")
        .Texto(1, kParametroRespostaAutomatica)
        .Texto(2, ligada ? "S" : "N")
        .Executa();
}

std::int64_t MetodosTSM::RespondeConversa(std::int64_t conversa, const std::string& texto,
                                          const std::string& usuario) {
    // The lock and the transaction wrap the helper. Confirma is reached only when the helper
    // returns without throwing.
    std::lock_guard trava(m_trava);
    Transacao transacao(m_banco);
    const auto id = servidor::RespondeConversa(m_banco, conversa, texto, usuario);
    transacao.Confirma();
    return id;
}

std::vector<ValorServidor> MetodosTSM::RecebeComunicacao(const Argumentos& a) {
    const auto vendedor = Codigo(a, 0, "vendedor");
    const auto& lista = ListaArgumento(a, 1);
    // The messages must arrive as exactly one table.
    if (lista.Quantidade() != 1)
        throw ErroSisrep("Mensagens não recebidas.");
    const Tabela& mensagens = lista.TabelaNaPosicao(0);
    const Momento agora = Agora();
    // Read once per call, so every message in the batch follows the same setting.
    const bool responde = RespostaAutomatica(m_banco);
    // One row per received message: the client's ID, the server's conversation number, and the
    // moment it was received.
    Tabela resposta("qrComunicacaoEnviada");
    resposta.AdicionaCampo("ID", TipoCampo::Inteiro)
        .AdicionaCampo("IDINTERNO", TipoCampo::Inteiro)
        .AdicionaCampo("DATA_ENVIO", TipoCampo::Texto, 10)
        .AdicionaCampo("HORA_ENVIO", TipoCampo::Texto, 8);
    // One prepared statement is reused for every message and acknowledgement, with all twelve
    // values rebound before each Executa.
    auto insere = m_banco.Prepara(R"SQL(
INSERT INTO COMUNICACAO (IDINTERNO, VENDEDOR, ID_ORIGEM, TIPO, DATA, HORA, DATABUSCA, DATA_ENVIO, HORA_ENVIO, ASSUNTO,
  OBSERVACOES, USUARIO_RETORNO) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?))SQL");
    for (std::size_t i = 0; i < mensagens.Linhas(); ++i) {
        // An over-long text stops the whole call at that row.
        if (TamanhoCaracteres(Campo(mensagens, i, "OBSERVACOES")) > kTamanhoTextoComunicacao)
            throw ErroSisrep(fmt::format("Mensagem com mais de {} caracteres.", kTamanhoTextoComunicacao));
        // A resend inserts nothing. The client gets back the stored conversation number and the
        // first reception moment, the same numbers the lost answer carried.
        if (const auto copia = JaRecebida(m_banco, vendedor, mensagens, i); copia > 0) {
            auto anterior =
                m_banco.Prepara("SELECT IDINTERNO, DATA_ENVIO, HORA_ENVIO FROM COMUNICACAO WHERE ID = ?");
            anterior.Inteiro(1, copia);
            // The row exists because JaRecebida just found its ID.
            anterior.Proxima();
            resposta.AdicionaLinha({Inteiro(mensagens, i, "ID"), anterior.InteiroColuna(0),
                                    anterior.TextoColuna(1), anterior.TextoColuna(2)});
            continue;
        }
        // An IDINTERNO of 0 or an absent one starts a new conversation.
        std::int64_t conversa = Inteiro(mensagens, i, "IDINTERNO");
        insere.Inteiro(1, conversa)
            .Inteiro(2, vendedor)
            .Inteiro(3, Inteiro(mensagens, i, "ID"))
            .Texto(4, "MENSAGEM")
            .Texto(5, Campo(mensagens, i, "DATA"))
            .Texto(6, Campo(mensagens, i, "HORA"))
            .Texto(7, Campo(mensagens, i, "DATABUSCA"))
            .Texto(8, agora.data)
            .Texto(9, agora.hora)
            .Texto(10, Campo(mensagens, i, "ASSUNTO"))
            .Texto(11, Campo(mensagens, i, "OBSERVACOES"))
            .Nulo(12);
        insere.Executa();
        if (conversa <= 0) { // a new conversation is numbered by its first message
            // For example, if the insert got ID 57, the conversation becomes 57, and later
            // messages sent with IDINTERNO 57 join it.
            conversa = m_banco.UltimoId();
            m_banco.Prepara("UPDATE COMUNICACAO SET IDINTERNO = ID WHERE ID = ?")
                .Inteiro(1, conversa)
                .Executa();
        }
        if (responde) {
            // The demo's sales desk acknowledges every message in its conversation: the opening's
            // date, time and subject, which the message carries.
            insere.Inteiro(1, conversa)
                .Inteiro(2, vendedor)
                .Nulo(3)
                .Texto(4, "RETORNO")
                .Texto(5, Campo(mensagens, i, "DATA"))
                .Texto(6, Campo(mensagens, i, "HORA"))
                .Texto(7, Campo(mensagens, i, "DATABUSCA"))
                .Texto(8, agora.data)
                .Texto(9, agora.hora)
                .Texto(10, Campo(mensagens, i, "ASSUNTO"))
                .Texto(11, "Mensagem recebida pela central de vendas. Retornaremos em breve.")
                .Texto(12, kUsuarioRespostaPadrao);
            // The acknowledgement has no ID_ORIGEM, because there is no client copy of it.
            insere.Executa();
        }
        // For a new conversation, this row is where the client learns the number just assigned.
        resposta.AdicionaLinha({Inteiro(mensagens, i, "ID"), conversa, agora.data, agora.hora});
    }
    TFDJSONDataSets saida;
    saida.Adiciona(std::move(resposta));
    return {std::move(saida)};
}

// Answers for the conversations the client asks about, each marked as delivered once it has been
// read.
std::vector<ValorServidor> MetodosTSM::RetornaComunicacao(const Argumentos& a) {
    const auto vendedor = Codigo(a, 0, "vendedor");
    const auto& lista = ListaArgumento(a, 1);
    if (lista.Quantidade() != 1)
        throw ErroSisrep("Conversas não recebidas.");
    const Tabela& pedidas = lista.TabelaNaPosicao(0);
    // Per conversation, the answers after the client's latest message, and any not yet delivered. The
    // client asks only while its latest row is its own message, that is, until it has stored the
    // answers: an answer whose delivery was lost on the way is delivered again.
    const char* const filtro = R"SQL(
FROM COMUNICACAO R WHERE R.TIPO = 'RETORNO' AND R.VENDEDOR = ?1 AND R.IDINTERNO = ?2 AND (R.ENTREGUE = 'N' OR
  R.ID > COALESCE((SELECT MAX(M.ID) FROM COMUNICACAO M WHERE M.TIPO = 'MENSAGEM' AND M.VENDEDOR = ?1 AND
  M.IDINTERNO = ?2 AND M.ID_ORIGEM = ?3), (SELECT MAX(ID) FROM COMUNICACAO)))
)SQL";
    Tabela respostas("qrRespostas");
    for (std::size_t i = 0; i < pedidas.Linhas(); ++i) {
        // These bind ?1 (seller), ?2 (conversation) and ?3 (the client's local ID of its latest
        // message). For example, if message ID 10 has ID_ORIGEM 4, answers 11 and 12 come back. If
        // no message matches ?3, the table's highest ID is used, so only undelivered answers come.
        const std::vector<ValorCampo> parametros{vendedor, Inteiro(pedidas, i, "IDINTERNO"),
                                                 Inteiro(pedidas, i, "ID")};
        Tabela parte =
            ConsultaTabela(m_banco,
                           std::string("SELECT R.IDINTERNO, R.DATA, R.HORA, R.DATABUSCA, R.DATA_ENVIO, "
                                       "R.HORA_ENVIO, R.ASSUNTO, R.OBSERVACOES, R.USUARIO_RETORNO ") +
                               filtro + " ORDER BY R.ID",
                           "qrRespostas", parametros);
        // The first conversation's result becomes the table, giving it its columns. Later results
        // are appended row by row in the same column order.
        if (i == 0)
            respostas = Tabela(parte);
        else
            for (std::size_t l = 0; l < parte.Linhas(); ++l) {
                std::vector<ValorCampo> linha;
                for (std::size_t c = 0; c < parte.Campos(); ++c)
                    linha.push_back(parte.Valor(l, c));
                respostas.AdicionaLinha(linha);
            }
        // Marking runs after reading. If it ran first, undelivered answers older than the client's
        // latest message would no longer match the filter and would be lost.
        auto entregue = m_banco.Prepara(
            std::string("UPDATE COMUNICACAO SET ENTREGUE = 'S' WHERE ID IN (SELECT R.ID ") + filtro + ")");
        entregue.Inteiro(1, vendedor)
            .Inteiro(2, Inteiro(pedidas, i, "IDINTERNO"))
            .Inteiro(3, Inteiro(pedidas, i, "ID"));
        entregue.Executa();
    }
    // With no conversations asked, a query that matches no rows still gives qrRespostas its
    // columns, so the client gets the usual shape with no rows.
    if (pedidas.Linhas() == 0)
        respostas =
            ConsultaTabela(m_banco,
                           "SELECT IDINTERNO, DATA, HORA, DATABUSCA, DATA_ENVIO, HORA_ENVIO, ASSUNTO, "
                           "OBSERVACOES, USUARIO_RETORNO FROM COMUNICACAO WHERE 0",
                           "qrRespostas");
    // Sent back as a list with this single table.
    TFDJSONDataSets saida;
    saida.Adiciona(std::move(respostas));
    return {std::move(saida)};
}

} // namespace sisrep::servidor
