#pragma once

#include "agenda/CondicaoAgenda.h"
#include "common/Relogio.h"
#include "common/SessaoSistema.h"
#include "server/DadosConexao.h"
#include "server/Tabela.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace sisrep {

class Conexao;
class TFDJSONDataSets;

inline constexpr const char* kInternetConsultaAgenda =
    "Necessário conexão com a internet para consultar cadastro de agendamentos.";
inline constexpr const char* kInternetGravaAgenda =
    "Necessário conexão com a internet para gravar o agendamento.";
inline constexpr const char* kAgendamentoFinalizado = "Agendamento finalizado, alteração não permitida.";
inline constexpr std::size_t kTamanhoTextoAgenda = 250;
inline constexpr const char* kDataInvalidaAgenda = "Data inválida, verifique";

/// @brief One appointment as the server's agenda tables carry it; moments as "yyyy-mm-dd hh:nn:ss".
struct Agendamento {
    std::int64_t AG_ID = 0;
    double AG_IDINTERNO = 0;
    double AG_CODCLI = 0;
    double AG_VENDEDOR = 0;
    std::string AG_STATUS;
    std::string AG_DATA;
    std::string AG_DATA_BUSCA;
    std::string AG_MENSAGEM;
    std::string AG_RETORNO;
    std::string AG_DATA_CADASTRO;
    std::string AG_DATA_RETORNO;
    std::string CL_RAZAO;

    /// The visit date as "dd/mm/yyyy".
    std::string DataBr() const;
    bool Finalizado() const;
};

/// The rows of the one table of an agenda answer; any other count of tables is an error.
std::vector<Agendamento> LeAgendamentos(const TFDJSONDataSets& lista);

/// @brief What the editor holds when its include button is pressed.
struct DadosEditorAgenda {
    bool editando = false;
    std::int64_t id = 0;       ///< `AG_ID` of the appointment edited
    std::string codigoCliente; ///< as typed
    std::string data;          ///< "dd/mm/yyyy"
    std::string dataOriginal;  ///< the date the edited appointment had ("dd/mm/yyyy")
    std::string mensagem;
    std::string retorno;
};

/// @brief A refusal of the editor's data, shown as an information with the focus on `campo`.
struct ErroEditorAgenda : std::runtime_error {
    enum class Campo { Data, Mensagem, Retorno };
    ErroEditorAgenda(Campo qual, const std::string& texto) : std::runtime_error(texto), campo(qual) {}
    Campo campo;
};

/// The name of a local customer by its code (typed digits, looked up as "000000"); nothing when the
/// code is not a number or no customer has it.
std::optional<std::string> NomeClienteLocal(Conexao& local, const std::string& codigo);

/// "250 caracteres restantes." style counter of a memo (characters as the edit counts them).
std::string CaracteresRestantes(const std::string& texto, std::size_t limite);

/// The one row `RecebeAgendaJSON` receives (table "fdAgendamento"): `AG_IDINTERNO` 0, the texts
/// trimmed, "FECHADO" with its reply moment when a reply is written, otherwise "ABERTO"; a new one
/// also carries the customer, the author and its creation moment. Refuses an unreadable date, a
/// new date before today, an empty message and texts over 250 characters (ErroEditorAgenda).
Tabela MontaAgendamento(const DadosEditorAgenda& dados, double codigoVendedor, const Momento& agora);

/// @brief What the agenda workers need: they open their own connections from these.
struct ParametrosServidorAgenda {
    std::string caminhoBanco; ///< DADOS.FRM
    DadosConexao dados;
    TSessaoSistema sessao; ///< a copy of the session
};

/// @brief What the query worker leaves for its completion.
struct ResultadoConsultaAgenda {
    bool ConectouServidor = false;
    bool RecebeuCadastro = false;
    std::string MensagemErro;
    std::string VersaoServidor;
    std::vector<Agendamento> Agendamentos;
};

/// @brief What the save worker leaves for its completion.
struct ResultadoGravacaoAgenda {
    bool IsServerConnected = false;
    bool IsSuccess = false;
    std::string MensagemErro;
    std::string VersaoServidor;
    std::optional<Agendamento> Gravado;
};

/// @brief How a completion shows a result: nothing, an error, or the update offer.
struct DesfechoAgenda {
    bool AtualizacaoDisponivel = false;
    bool Erro = false;
    std::string Mensagem;
};

DesfechoAgenda InterpretaConsultaAgenda(const ResultadoConsultaAgenda& resultado);
DesfechoAgenda InterpretaGravacaoAgenda(const ResultadoGravacaoAgenda& resultado);

/// The server check, then `BuscaCadastroAgendaNovoJSON` with the filter's condition and the order.
/// Never throws.
ResultadoConsultaAgenda ConsultaAgenda(const ParametrosServidorAgenda& parametros,
                                       const FiltroAgenda& filtro);
/// The server check, then `RecebeAgendaJSON` with the row; success when the returned
/// `AG_IDINTERNO` is above 0. Never throws.
ResultadoGravacaoAgenda GravaAgendamento(const ParametrosServidorAgenda& parametros, const Tabela& linha);

} // namespace sisrep
