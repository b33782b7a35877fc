/*
 * Runs the command-line program named by SISREP_CLI once per row of a table and checks its exit
 * code and standard output. A valid document prints "válido" and exits with 0. An invalid one
 * prints "inválido" and exits with 1. Wrong usage prints nothing and exits with 2.
 */
#include "support/Processo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(ValidarCli, RespondeEDevolveOCodigo) {
    // Each case pairs an argument vector with the expected exit code and the exact standard
    // output, where "" means nothing at all may be printed. The kind and state code match in any
    // case ("CNPJ", "rn", "sp").
    const struct {
        std::vector<std::string> argumentos;
        int codigo;
        const char* texto;
    } casos[] = {
        {{"validar", "cpf", "123.456.789-09"}, 0, "válido\n"},
        {{"validar", "cpf", "12345678908"}, 1, "inválido\n"},
        {{"validar", "cnpj", "12.345.678/0001-95"}, 0, "válido\n"},
        {{"validar", "CNPJ", "12.345.678-0001-95"}, 1, "inválido\n"},
        // The alphanumeric CNPJ: masked, bare, in lower case; check digits and characters checked.
        {{"validar", "cnpj", "12.ABC.345/01DE-35"}, 0, "válido\n"},
        {{"validar", "cnpj", "12ABC34501DE35"}, 0, "válido\n"},
        {{"validar", "cnpj", "12.abc.345/01de-35"}, 0, "válido\n"},
        {{"validar", "cnpj", "12.ABC.345/01DE-36"}, 1, "inválido\n"},
        {{"validar", "cnpj", "12.ABC.345/01DE-3A"}, 1, "inválido\n"},
        {{"validar", "cnpj", "12.ABÇ.345/01DE-35"}, 1, "inválido\n"},
        {{"validar", "cnpj", "12.AB*.345/01DE-35"}, 1, "inválido\n"},
        {{"validar", "cpf", "123.456.789-0A"}, 1, "inválido\n"},
        {{"validar", "ie", "RN", "20.0.040.040-0"}, 0, "válido\n"},
        {{"validar", "ie", "rn", "20.040.040-1"}, 0, "válido\n"},
        {{"validar", "ie", "RN", "20.0.040.040-1"}, 1, "inválido\n"},
        {{"validar", "ie", "sp", "P-01100424.3/002"}, 0, "válido\n"},
        {{"validar", "ie", "MG", "P-01100424.3/002"}, 1, "inválido\n"},
        {{"validar", "ie", "XX", ""}, 0, "válido\n"},
        // Wrong usage: nothing on standard output, exit code 2.
        {{"validar"}, 2, ""},
        {{"validar", "cpf"}, 2, ""},
        {{"validar", "cpf", "1", "2"}, 2, ""},
        {{"validar", "ie", "SP"}, 2, ""},
        {{"validar", "rg", "123"}, 2, ""},
    };
    for (const auto& caso : casos) {
        // Each case runs in its own process, so no state carries over between cases; the result
        // holds the exit code and the captured standard output.
        const auto saida = sisrep::test::ExecutaProcesso(SISREP_CLI, caso.argumentos);
        // The printed argument vector labels every failed expectation, since the loop has no case
        // index of its own.
        const std::string linha = testing::PrintToString(caso.argumentos);
        EXPECT_EQ(saida.codigo, caso.codigo) << linha;
        EXPECT_EQ(saida.saida, caso.texto) << linha;
    }
}

} // namespace
