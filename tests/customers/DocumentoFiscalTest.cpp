#include "customers/DocumentoFiscal.h"

#include <gtest/gtest.h>

#include <string>

namespace sisrep {
namespace {

TEST(DocumentoFiscal, FormaEscritaGuardaAsLetrasDoCNPJ) {
    const struct {
        const char* texto;
        const char* escrito;
    } casos[] = {
        {"11222333000181", "11.222.333/0001-81"},
        {"11.222.333/0001-81", "11.222.333/0001-81"},
        {"12345678909", "123.456.789-09"},
        {"12ABC34501DE35", "12.ABC.345/01DE-35"},
        {"12abc34501de35", "12.ABC.345/01DE-35"},
        {"12.abc.345/01de-35", "12.ABC.345/01DE-35"},
        {" 12 ABC 345 01DE 35 ", "12.ABC.345/01DE-35"},
        // A letter in the check digits, or in a CPF: no written form.
        {"12ABC34501DE3A", ""},
        {"1234567890A", ""},
        {"12ABC34501DE3", ""},
        {"  .   .   /    -  ", ""},
        {"", ""},
    };
    for (const auto& caso : casos)
        EXPECT_EQ(FormataDocumento(caso.texto), caso.escrito) << '"' << caso.texto << '"';
}

// The type switch of the new customer's window: what was typed survives only where it fits.
TEST(DocumentoFiscal, DocumentoAoTrocarDeTipo) {
    const struct {
        const char* texto;
        TMode tipo;
        const char* mantido;
    } casos[] = {
        {"11.222.333/0001-81", moCPF, ""}, // 14 digits are no CPF
        {"12.345.678/909_-__", moCPF, "12345678909"},
        {"12.AB_.___/____-__", moCPF, ""},
        {"  .   .   /    -  ", moCPF, ""},
        {"123.456.789-09", moCNPJ, "12345678909"},
        {"123.45_.___-__", moCNPJ, "12345"},
        {"12.ABC.345/01DE-35", moCNPJ, "12ABC34501DE35"},
        {"12.abc.3__/____-__", moCNPJ, "12ABC3"},
        {"12ABC34501DE3A", moCNPJ, ""},
        {"", moCNPJ, ""},
    };
    for (const auto& caso : casos)
        EXPECT_EQ(DocumentoNoTipo(caso.texto, caso.tipo), caso.mantido) << '"' << caso.texto << '"';
}

} // namespace
} // namespace sisrep
