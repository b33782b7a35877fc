#pragma once

#include "common/Relogio.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace sisrep {

class Conexao;

/// The status choices of the message window ("Fechado" selects STATUS 'F', which nothing writes).
inline constexpr const char* kStatusComunicacao[] = {"Aberto", "Fechado"};
inline constexpr std::size_t kTamanhoMensagem = 255;
inline constexpr std::size_t kTamanhoAssunto = 40;
inline constexpr const char* kAssuntoRepetido = "Já existe uma mensagem sobre esse assunto nessa data.";
inline constexpr const char* kDataInicialInvalida = "Data inicial inválida.";
inline constexpr const char* kDataFinalInvalida = "Data final inválida.";

/// @brief The search fields of the message window as typed (dates "dd/mm/yyyy" or the empty mask).
struct FiltroComunicacao {
    std::string Assunto;
    std::string Status = "Aberto";
    std::string DataInicio;
    std::string DataFim;
};

/// Which date stops the search: dates are only checked, and only used, when both are filled in.
enum class CampoDataComunicacao { Nenhum, Inicio, Fim };
CampoDataComunicacao DataInvalidaComunicacao(const FiltroComunicacao& filtro);

/// The condition line of the conversation list: the status, then the subject (LIKE) and the period.
/// Throws ErroSisrep ("Data inicial inválida." / "Data final inválida.") for a bad pair of dates.
std::string CondicaoComunicacao(const FiltroComunicacao& filtro);
/// The conversation list's statement with its condition line (the tenth from the end) replaced.
std::string TextoConsultaConversas(const std::string& condicao);

/// @brief One row of the conversation list: the rows with the same opening moment and subject.
struct Conversa {
    std::string DATABUSCA;
    std::string ASSUNTO;
    std::string DATA;
    std::string HORA;
    std::int64_t Interacoes = 0;
};

/// @brief One row of `TB_COMUNICACAO`.
struct MensagemComunicacao {
    std::int64_t ID = 0;
    double IDINTERNO = 0;
    std::string TIPO;
    std::string DATA;
    std::string HORA;
    std::string DATABUSCA;
    std::string DATA_ENVIO;
    std::string HORA_ENVIO;
    std::string ASSUNTO;
    std::string OBSERVACOES;
    std::string USUARIO_RETORNO;
    std::string STATUS;

    bool DoVendedor() const; ///< a "MENSAGEM" row, written here
};

std::vector<Conversa> ListaConversas(Conexao& local, const FiltroComunicacao& filtro);
/// The rows of one conversation (same `DATA` and `ASSUNTO`), in the order they were written.
std::vector<MensagemComunicacao> MensagensConversa(Conexao& local, const std::string& data,
                                                   const std::string& assunto);
/// The rows after the one with `ultimoId` (all of them for 0; none when it is not among them).
std::vector<MensagemComunicacao> MensagensNovas(const std::vector<MensagemComunicacao>& mensagens,
                                                std::int64_t ultimoId);
/// The text of a bubble: author, sending date and time, a blank line, the text.
std::string TextoBalao(const MensagemComunicacao& mensagem, const std::string& nomeVendedor);

/// @brief What the window's buttons allow for the conversation shown.
struct BotoesConversa {
    bool NovaInteracao = false;
    bool EliminarMensagem = false;
};
/// From the conversation's latest row: a follow-up answers an answer; only the seller's unsent last
/// message can be deleted.
BotoesConversa EstadoBotoesConversa(const std::string& tipoUltima, const std::string& statusUltima);

/// @brief A refusal of a new message or follow-up, with the field to correct.
struct ErroMensagem : std::runtime_error {
    enum class Campo { Assunto, Texto };
    ErroMensagem(Campo qual, const std::string& texto) : std::runtime_error(texto), campo(qual) {}
    Campo campo;
};

/// True when a conversation with this subject was opened on `data` ("dd/mm/yyyy").
bool AssuntoUsadoNaData(Conexao& local, const std::string& assunto, const std::string& data);
/// Opens a conversation: one unsent "MENSAGEM" row dated `agora`. Refuses an empty subject or text,
/// texts longer than the columns and a subject already used that day (ErroMensagem).
void IncluiMensagem(Conexao& local, const std::string& assunto, const std::string& texto,
                    const Momento& agora);
/// A follow-up in the conversation of `conversa`, carrying its number and the last answer's author.
void IncluiInteracao(Conexao& local, const Conversa& conversa, double idInterno,
                     const std::string& usuarioRetorno, const std::string& texto);
/// Deletes the message `id` when it is the seller's unsent last row of its conversation; false
/// (nothing deleted) otherwise.
bool ExcluiMensagem(Conexao& local, std::int64_t id);

} // namespace sisrep
