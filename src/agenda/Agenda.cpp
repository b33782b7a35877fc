/*
 * Builds, validates, sends and reads the appointments of the agenda. MontaAgendamento checks the
 * editor's data and turns it into the one-row table that GravaAgendamento sends. ConsultaAgenda
 * and GravaAgendamento each open their own local and REST connections, run the server check first,
 * and turn any exception into fields of their result. LeAgendamentos maps the server's answer
 * table to Agendamento values by column name. The Interpreta functions then decide whether a
 * result shows nothing, an error or the update offer. A failed check keeps the server version and
 * the joined reasons, so SemConexao can choose between those last two.
 */
#include "agenda/Agenda.h"

#include "common/Formatacao.h"
#include "common/Textos.h"
#include "common/Utf8.h"
#include "database/Conexao.h"
#include "server/ConexaoRest.h"
#include "server/DesfechoSemConexao.h"
#include "server/TFDJSONDataSets.h"
#include "server/TSMClient.h"
#include "server/ValidaConexaoServidor.h"

#include <fmt/format.h>

#include <exception>

namespace sisrep {

namespace {

// A column missing from the table yields an empty text here and 0.0 in RealCampo, so reading does
// not fail on it.
std::string TextoCampo(const Tabela& t, std::size_t linha, std::string_view campo) {
    const auto indice = t.ProcuraCampo(campo);
    return indice ? t.Texto(linha, *indice) : std::string();
}

double RealCampo(const Tabela& t, std::size_t linha, std::string_view campo) {
    const auto indice = t.ProcuraCampo(campo);
    return indice ? t.Real(linha, *indice) : 0.0;
}

// "dd/mm/yyyy" to "yyyy-mm-dd".
std::string DataIso(const std::string& br) {
    // Positions are fixed: the year is taken from index 6, the month from 3 and the day from 0, as
    // FormataData's output lays them out.
    return br.substr(6, 4) + "-" + br.substr(3, 2) + "-" + br.substr(0, 2);
}

std::string Mensagens(const std::vector<std::string>& linhas) {
    std::string texto;
    for (const auto& linha : linhas)
        texto += (texto.empty() ? "" : "\n") + linha;
    return texto;
}

// The check every exchange runs first; the reasons of a failure go to the message.
bool Valida(Conexao& local, const ParametrosServidorAgenda& p, ConexaoRest& rest, TSessaoSistema& sessao,
            std::string& mensagem, std::string& versao) {
    std::vector<std::string> linhas;
    // The check updates the session copy. The version is read even on failure, because SemConexao
    // needs it to decide whether an update is on offer.
    const bool conectou = ValidaConexaoServidor(local, p.dados, rest, sessao, &linhas);
    versao = sessao.VersaoAtual;
    if (!conectou)
        mensagem = Mensagens(linhas);
    return conectou;
}

DesfechoAgenda SemConexao(const std::string& versao, const std::string& mensagem) {
    const DesfechoSemConexao s = InterpretaSemConexao(versao, mensagem);
    DesfechoAgenda d;
    d.AtualizacaoDisponivel = s.AtualizacaoDisponivel;
    // Exactly one of the update offer and the error is set.
    d.Erro = !s.AtualizacaoDisponivel;
    d.Mensagem = s.Mensagem;
    return d;
}

} // namespace

std::string Agendamento::DataBr() const {
    // Only text shaped like yyyy-mm-dd is rewritten, from its first ten characters, so any time
    // part is dropped; anything else comes back unchanged.
    if (AG_DATA.size() >= 10 && AG_DATA[4] == '-' && AG_DATA[7] == '-')
        return AG_DATA.substr(8, 2) + "/" + AG_DATA.substr(5, 2) + "/" + AG_DATA.substr(0, 4);
    return AG_DATA;
}

bool Agendamento::Finalizado() const {
    // Any non-blank reply marks the appointment as closed.
    return !Apara(AG_RETORNO).empty();
}

std::vector<Agendamento> LeAgendamentos(const TFDJSONDataSets& lista) {
    lista.ExigeTabelas(1);
    const Tabela& t = lista.TabelaNaPosicao(0);
    std::vector<Agendamento> linhas;
    linhas.reserve(t.Linhas());
    for (std::size_t l = 0; l < t.Linhas(); ++l) {
        Agendamento a;
        // Numbers arrive as doubles; AG_ID is truncated to an integer, while the other ids stay
        // double.
        a.AG_ID = static_cast<std::int64_t>(RealCampo(t, l, "AG_ID"));
        a.AG_IDINTERNO = RealCampo(t, l, "AG_IDINTERNO");
        a.AG_CODCLI = RealCampo(t, l, "AG_CODCLI");
        a.AG_VENDEDOR = RealCampo(t, l, "AG_VENDEDOR");
        a.AG_STATUS = TextoCampo(t, l, "AG_STATUS");
        a.AG_DATA = TextoCampo(t, l, "AG_DATA");
        a.AG_DATA_BUSCA = TextoCampo(t, l, "AG_DATA_BUSCA");
        a.AG_MENSAGEM = TextoCampo(t, l, "AG_MENSAGEM");
        a.AG_RETORNO = TextoCampo(t, l, "AG_RETORNO");
        a.AG_DATA_CADASTRO = TextoCampo(t, l, "AG_DATA_CADASTRO");
        a.AG_DATA_RETORNO = TextoCampo(t, l, "AG_DATA_RETORNO");
        a.CL_RAZAO = TextoCampo(t, l, "CL_RAZAO");
        linhas.push_back(std::move(a));
    }
    return linhas;
}

std::optional<std::string> NomeClienteLocal(Conexao& local, const std::string& codigo) {
    const std::string digitos = Apara(codigo);
    // Accepts 1 to 6 digits after trimming; stoi drops leading zeros and the format pads to six,
    // so "42" and "0042" both look up "000042".
    if (digitos.empty() || digitos.size() > 6 || !SomenteDigitos(digitos))
        return std::nullopt;
    auto consulta = local.Prepara("SELECT RAZAO FROM TB_CLIENTE WHERE CODIGO = ?");
    consulta.Texto(1, fmt::format("{:06}", std::stoi(digitos)));
    if (!consulta.Proxima())
        return std::nullopt;
    // A customer found with a null name gives an empty string, unlike nullopt when no customer has
    // the code.
    return consulta.Nula(0) ? std::string() : consulta.TextoColuna(0);
}

std::string CaracteresRestantes(const std::string& texto, std::size_t limite) {
    const auto usados = static_cast<long long>(TamanhoCaracteres(texto));
    // The difference is signed: a 260-character text with limit 250 gives "-10 caracteres
    // restantes.".
    return fmt::format("{} caracteres restantes.", static_cast<long long>(limite) - usados);
}

Tabela MontaAgendamento(const DadosEditorAgenda& d, double codigoVendedor, const Momento& agora) {
    using Campo = ErroEditorAgenda::Campo;
    const std::string data = FormataData(d.data);
    // The trimmed input must be exactly 10 characters and accepted by FormataData; its
    // "dd/mm/yyyy" result is then rearranged into busca as yyyymmdd.
    if (Apara(d.data).size() != 10 || data.empty())
        throw ErroEditorAgenda(Campo::Data, kDataInvalidaAgenda);
    const std::string busca = data.substr(6, 4) + data.substr(3, 2) + data.substr(0, 2);
    const std::string hoje = agora.DataIso();
    // A visit is planned for today or later; an open one whose day has passed keeps its date so that
    // its reply can still be written.
    const bool dataMudou = !d.editando || FormataData(d.dataOriginal) != data;
    // Comparing "yyyy-mm-dd" strings orders them by date, as long as hoje has the same form; an
    // edit that keeps its date skips this check.
    if (dataMudou && DataIso(data) < hoje)
        throw ErroEditorAgenda(Campo::Data, "A data do agendamento não pode ser anterior a hoje.");
    const std::string mensagem = Apara(d.mensagem);
    const std::string retorno = Apara(d.retorno);
    if (mensagem.empty())
        throw ErroEditorAgenda(Campo::Mensagem, "Informe a mensagem do agendamento.");
    // Lengths are counted in characters, not bytes; the messages spell out 250 and have to follow
    // kTamanhoTextoAgenda.
    if (TamanhoCaracteres(mensagem) > kTamanhoTextoAgenda)
        throw ErroEditorAgenda(Campo::Mensagem, "A mensagem do agendamento aceita no máximo 250 caracteres.");
    if (TamanhoCaracteres(retorno) > kTamanhoTextoAgenda)
        throw ErroEditorAgenda(Campo::Retorno, "A resposta do agendamento aceita no máximo 250 caracteres.");

    // The row below lists its values in exactly this column order.
    Tabela t("fdAgendamento");
    t.AdicionaCampo("AG_ID", TipoCampo::Inteiro)
        .AdicionaCampo("AG_IDINTERNO", TipoCampo::Real)
        .AdicionaCampo("AG_CODCLI", TipoCampo::Real)
        .AdicionaCampo("AG_VENDEDOR", TipoCampo::Real)
        .AdicionaCampo("AG_STATUS", TipoCampo::Texto, 15)
        .AdicionaCampo("AG_DATA", TipoCampo::DataHora)
        .AdicionaCampo("AG_DATA_BUSCA", TipoCampo::Texto, 8)
        .AdicionaCampo("AG_MENSAGEM", TipoCampo::Texto, 250)
        .AdicionaCampo("AG_RETORNO", TipoCampo::Texto, 250)
        .AdicionaCampo("AG_DATA_CADASTRO", TipoCampo::DataHora)
        .AdicionaCampo("AG_DATA_RETORNO", TipoCampo::DataHora)
        .AdicionaCampo("CL_RAZAO", TipoCampo::Texto, 60);
    // Default-built, and used for every column sent empty.
    const ValorCampo nulo;
    const bool fechado = !retorno.empty();
    // An edit sends a null customer, seller and creation moment. AG_DATA is the day at midnight, a
    // reply also stamps AG_DATA_RETORNO with now, and CL_RAZAO is always null.
    t.AdicionaLinha(
        {d.id, 0.0, d.editando ? nulo : ValorCampo(static_cast<double>(TextoParaInteiro(d.codigoCliente))),
         d.editando ? nulo : ValorCampo(codigoVendedor), std::string(fechado ? "FECHADO" : "ABERTO"),
         DataIso(data) + " 00:00:00.000", busca, mensagem, retorno.empty() ? nulo : ValorCampo(retorno),
         d.editando ? nulo : ValorCampo(agora.Iso()), fechado ? ValorCampo(agora.Iso()) : nulo, nulo});
    return t;
}

DesfechoAgenda InterpretaConsultaAgenda(const ResultadoConsultaAgenda& r) {
    // Connected but no list gives an error naming the cause; an exception thrown after the check
    // also lands here, because ConectouServidor was already set.
    if (r.ConectouServidor && !r.RecebeuCadastro)
        return {false, true, "Erro ao consultar os agendamentos: " + r.MensagemErro + "."};
    // No connection, either because the check failed or because an exception came before it was
    // set; SemConexao then chooses between the error and the update offer.
    if (!r.ConectouServidor)
        return SemConexao(r.VersaoServidor, r.MensagemErro);
    return {};
}

DesfechoAgenda InterpretaGravacaoAgenda(const ResultadoGravacaoAgenda& r) {
    if (r.IsServerConnected && !r.IsSuccess)
        return {false, true, "Erro ao gravar o agendamento: " + r.MensagemErro + "."};
    if (!r.IsServerConnected)
        return SemConexao(r.VersaoServidor, r.MensagemErro);
    return {};
}

ResultadoConsultaAgenda ConsultaAgenda(const ParametrosServidorAgenda& p, const FiltroAgenda& filtro) {
    ResultadoConsultaAgenda r;
    try {
        Conexao local(p.caminhoBanco);
        ConexaoRest rest;
        TSessaoSistema sessao = p.sessao;
        // Works on a copy of the session, so the check's changes, including the seller code used
        // below, stay inside this call.
        if (!Valida(local, p, rest, sessao, r.MensagemErro, r.VersaoServidor))
            return r;
        r.ConectouServidor = true;
        TSMClient servidor(rest);
        r.Agendamentos = LeAgendamentos(ListaRecebida(servidor.BuscaCadastroAgendaNovoJSON(
            sessao.CodigoVendedor, ArgumentoCondicao(MontaCondicaoAgenda(filtro)),
            ArgumentoOrdem(kOrdemAgenda))));
        r.RecebeuCadastro = true;
    } catch (const std::exception& erro) {
        r.RecebeuCadastro = false;
        r.MensagemErro = erro.what();
        // A failure never leaves a partial list behind.
        r.Agendamentos.clear();
    }
    return r;
}

ResultadoGravacaoAgenda GravaAgendamento(const ParametrosServidorAgenda& p, const Tabela& linha) {
    ResultadoGravacaoAgenda r;
    try {
        Conexao local(p.caminhoBanco);
        ConexaoRest rest;
        TSessaoSistema sessao = p.sessao;
        if (!Valida(local, p, rest, sessao, r.MensagemErro, r.VersaoServidor))
            return r;
        r.IsServerConnected = true;
        TFDJSONDataSets lista;
        lista.Adiciona(linha);
        TSMClient servidor(rest);
        const auto gravados =
            LeAgendamentos(ListaRecebida(servidor.RecebeAgendaJSON(sessao.CodigoVendedor, std::move(lista))));
        // The server must return exactly one row with an internal id above 0; anything else
        // becomes an error through the catch below.
        if (gravados.size() != 1 || gravados.front().AG_IDINTERNO <= 0)
            throw std::runtime_error("Agendamento não foi gravado pelo servidor");
        r.Gravado = gravados.front();
        r.IsSuccess = true;
    } catch (const std::exception& erro) {
        r.IsSuccess = false;
        r.MensagemErro = erro.what();
    }
    return r;
}

} // namespace sisrep
