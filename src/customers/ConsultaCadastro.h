#pragma once

#include "common/SessaoSistema.h"
#include "server/DadosConexao.h"
#include "server/DesfechoSemConexao.h"

#include <optional>
#include <string>
#include <vector>

namespace sisrep {

class TFDJSONDataSets;

inline constexpr const char* kInternetParaConsultaCadastro =
    "Necessário conexão com a internet para consultar cadastro de clientes.";

/// @brief The registry look-up's filter fields, as typed (empty: no condition).
struct FiltroCadastro {
    std::string Razao;  ///< words of the company or trade name
    std::string CNPJ;   ///< CNPJ or CPF, with or without separators
    std::string Cidade; ///< words of the city
    std::string UF;     ///< a state abbreviation
};

/// The condition sent to the server; nothing when no field was filled. Every typed value goes
/// into it as a quoted literal.
std::optional<std::string> CondicaoCadastro(const FiltroCadastro& filtro);

/// @brief One customer of the distributor's registry.
struct LinhaCadastro {
    double CL_SEQCLI = 0;
    std::string CL_RAZAO;
    std::string CL_DATULTC; ///< the last purchase as the server sends it
    std::string VD_NOMVEN;
    std::string CL_TIPO;
    long long DOCOUMENTOS = 0; ///< overdue documents (the column's name is written so)
    std::string Obs;           ///< "NEGATIVADO" when CL_TIPO is "N"
};

/// The answer's one table; every column the window shows must be there (others are ignored).
std::vector<LinhaCadastro> LeConsultaCadastro(const TFDJSONDataSets& lista);

/// @brief Everything the registry query on its own thread needs.
struct ParametrosConsultaCadastro {
    std::string caminhoBanco; ///< DADOS.FRM
    DadosConexao dados;
    TSessaoSistema sessao; ///< a copy of the session
    std::string Condicao;
};

/// @brief What the registry worker leaves for its completion.
struct ResultadoConsultaCadastro {
    bool ConectouServidor = false;
    bool Consultou = false;
    std::string MensagemErro;
    std::string VersaoServidor;
    std::vector<LinhaCadastro> Linhas;
};

/// The server check, then `BuscaCadastroNovoJSON` with [{"Condicao": ...}] and the user's code, with
/// its own connections. Never throws.
ResultadoConsultaCadastro ConsultaCadastro(const ParametrosConsultaCadastro& parametros);

/// What the window says of a result: nothing when the rows are to be shown; the offer of the update
/// when the server runs another version; else the unreachable server's error, or "Erro ao consultar
/// os clientes: " + the error + ".".
DesfechoSemConexao InterpretaConsultaCadastro(const ResultadoConsultaCadastro& resultado);

} // namespace sisrep
