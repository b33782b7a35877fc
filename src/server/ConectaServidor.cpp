/*
 * Deciphers the stored account and endpoints and points a ConexaoRest at the preferred endpoint,
 * falling back to the other when the preferred one's connection test throws. The connection is
 * left pointing at whichever endpoint was tried last.
 */
#include "server/ConectaServidor.h"

#include "common/TCriptografa.h"
#include "server/ConexaoRest.h"
#include "server/NumeroTexto.h"

namespace sisrep {

namespace {

bool Testa(ConexaoRest& conexao, std::string_view host, std::string_view porta) {
    try {
        // A port text that does not read as an integer becomes port 0 and is passed on as it is.
        const auto numero = LeInteiro(DescriptografaTexto(porta));
        conexao.DefineServidor(DescriptografaTexto(host), numero ? static_cast<int>(*numero) : 0);
        conexao.TestaConexao();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

bool ConectaServidor(std::string_view portaA, std::string_view portaB, std::string_view hostA, int preferido,
                     ConexaoRest& conexao, std::string_view senha, std::string_view usuario,
                     std::string_view hostB) {
    conexao.DefineCredenciais(DescriptografaTexto(usuario), DescriptografaTexto(senha));
    // The || short-circuits, so the second endpoint is tried only when the first fails. Any value
    // other than 1 starts with B.
    if (preferido == 1)
        return Testa(conexao, hostA, portaA) || Testa(conexao, hostB, portaB);
    return Testa(conexao, hostB, portaB) || Testa(conexao, hostA, portaA);
}

bool ConectaServidor(const DadosConexao& dados, int preferido, ConexaoRest& conexao) {
    // The authorities must be set before the tests so that an https endpoint is verified with
    // them.
    conexao.DefineAutoridades(dados.certificados);
    return ConectaServidor(dados.portaA, dados.portaB, dados.hostA, preferido, conexao, dados.senha,
                           dados.usuario, dados.hostB);
}

int ServidorPreferidoApos(const ConexaoRest& conexao, std::string_view hostA) {
    // The comparison is against the host exactly as given to DefineServidor, scheme included. When
    // A and B hold the same host, the result is always 1.
    return conexao.Host() == DescriptografaTexto(hostA) ? 1 : 2;
}

} // namespace sisrep
