#include "support/Processo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(ValidarCli, RespondeEDevolveOCodigo) {
    const struct {
        std::vector<std::string> argumentos;
        int codigo;
        const char* texto;
    } casos[] = {
        {{"validar", "cpf", "123.456.789-09"}, 0, "válido\n"},
        {{"validar", "cpf", "12345678908"}, 1, "inválido\n"},
        {{"validar", "cnpj", "12.345.678/0001-95"}, 0, "válido\n"},
        {{"validar", "CNPJ", "12.345.678-0001-95"}, 1, "inválido\n"},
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
        const auto saida = sisrep::test::ExecutaProcesso(SISREP_CLI, caso.argumentos);
        const std::string linha = testing::PrintToString(caso.argumentos);
        EXPECT_EQ(saida.codigo, caso.codigo) << linha;
        EXPECT_EQ(saida.saida, caso.texto) << linha;
    }
}

} // namespace
