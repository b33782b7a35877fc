#pragma once

// A local database at the current version with a few products, made once per fuzzing run: the import
// files are checked against the catalogue.
#include "EntradaFuzz.h"
#include "database/Conexao.h"
#include "database/EsquemaBase.h"
#include "database/PassosMigracao.h"

namespace sisrep::fuzz {

inline Conexao& BancoComProdutos() {
    static Conexao conexao(InstalaBaseDados(Pasta().string() + "/"));
    static const bool pronto = [] {
        AplicaPassos(conexao, 1, [](const std::string&) {});
        // By code and by reference, priced, promoted, released or not: the paths the checks take.
        conexao.Executa(
            "INSERT INTO TB_PRODUTO (CODIGO, ORIGINAL, DESCRICAO, PRECO, PROMOCAO, LIBERADO) VALUES "
            "('P001', 'REF-1', 'FILTRO', 10.5, NULL, 'S'), ('P0.02', 'REF/2', 'VELA', 0, 3.2, 'S'), "
            "('P003', NULL, 'CORREIA', 7, NULL, 'N'), ('ÇÃO4', 'X', 'PASTILHA', NULL, NULL, 'S')");
        return true;
    }();
    (void)pronto;
    return conexao;
}

} // namespace sisrep::fuzz
