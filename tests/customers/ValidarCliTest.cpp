#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace {

struct Saida {
    int codigo;
    std::string texto;
};

// Runs sisrep-cli with already quoted arguments and returns its exit code and standard output.
Saida Executa(const std::string& argumentos) {
    const std::string comando = std::string("'") + SISREP_CLI + "' " + argumentos + " 2>/dev/null";
    FILE* processo = popen(comando.c_str(), "r");
    if (!processo)
        return {-1, {}};
    std::string texto;
    std::array<char, 256> bloco;
    while (std::fgets(bloco.data(), bloco.size(), processo))
        texto += bloco.data();
    const int estado = pclose(processo);
    return {WIFEXITED(estado) ? WEXITSTATUS(estado) : -1, texto};
}

TEST(ValidarCli, RespondeEDevolveOCodigo) {
    const struct {
        const char* argumentos;
        int codigo;
        const char* texto;
    } casos[] = {
        {"validar cpf '123.456.789-09'", 0, "válido\n"},
        {"validar cpf 12345678908", 1, "inválido\n"},
        {"validar cnpj 12.345.678/0001-95", 0, "válido\n"},
        {"validar CNPJ 12.345.678-0001-95", 1, "inválido\n"},
        {"validar ie sp 'P-01100424.3/002'", 0, "válido\n"},
        {"validar ie MG 'P-01100424.3/002'", 1, "inválido\n"},
        {"validar ie XX ''", 0, "válido\n"},
        // Wrong usage: nothing on standard output, exit code 2.
        {"validar", 2, ""},
        {"validar cpf", 2, ""},
        {"validar cpf 1 2", 2, ""},
        {"validar ie SP", 2, ""},
        {"validar rg 123", 2, ""},
    };
    for (const auto& caso : casos) {
        const Saida saida = Executa(caso.argumentos);
        EXPECT_EQ(saida.codigo, caso.codigo) << caso.argumentos;
        EXPECT_EQ(saida.texto, caso.texto) << caso.argumentos;
    }
}

} // namespace
