/*
 * Test fixture data for the promotion tests. ProdutoPromocao holds one catalogue product with
 * ready defaults, so each test only sets the fields it checks. InsereProdutoPromocao writes that
 * product into TB_PRODUTO through a prepared statement. It fills the original reference and the
 * image name from the code when they are left empty, and pads the discount list to seven columns.
 */
#pragma once

#include "database/Conexao.h"

#include <string>
#include <vector>

namespace sisrep::test {

/// A catalogue product as the promotion tests need it; unset texts take plain defaults.
struct ProdutoPromocao {
    std::string codigo{};
    std::string original{}; ///< "REF-" + code when empty
    double preco = 100;
    double promocao = 0;
    // Read in order as DESCONTO01 onward; missing slots are written as 0.
    std::vector<double> descontos{};
    double estoque = 10;
    std::string liberado = "S";
    std::string grupo = "FREIOS";
    std::string fornecedor = "FRASLE";
    std::string montadora = "VW";
    std::string descricao = "PASTILHA FREIO";
    std::string aplicacao = "GOL";
    std::string imagem{}; ///< code + ".jpg" when empty
};

/// Inserts the product into TB_PRODUTO (applications text "GOL 1.0", unit "JG").
inline void InsereProdutoPromocao(Conexao& conexao, const ProdutoPromocao& p) {
    // resize pads a short list with zeros and cuts a list longer than seven, so the seven bindings
    // below never read past the end.
    std::vector<double> d = p.descontos;
    d.resize(7, 0);
    // DESCRICAO_BUSCA, UNIDADE and EMBALAGEM are literals, not placeholders. So IMAGEM is
    // parameter 12, and the seven discounts take parameters 13 to 19.
    Comando c = conexao.Prepara("INSERT INTO TB_PRODUTO (CODIGO, ORIGINAL, DESCRICAO, APLICACAO, PRECO, "
                                "PROMOCAO, ESTOQUE, LIBERADO, GRUPO, "
                                "FORNECEDOR, MONTADORA, DESCRICAO_BUSCA, IMAGEM, UNIDADE, EMBALAGEM, "
                                "DESCONTO01, DESCONTO02, DESCONTO03, "
                                "DESCONTO04, DESCONTO05, DESCONTO06, DESCONTO07) VALUES (?, ?, ?, ?, ?, ?, "
                                "?, ?, ?, ?, ?, 'GOL 1.0', ?, 'JG', "
                                "1, ?, ?, ?, ?, ?, ?, ?)");
    c.Texto(1, p.codigo);
    c.Texto(2, p.original.empty() ? "REF-" + p.codigo : p.original);
    c.Texto(3, p.descricao);
    c.Texto(4, p.aplicacao);
    c.Real(5, p.preco);
    c.Real(6, p.promocao);
    c.Real(7, p.estoque);
    c.Texto(8, p.liberado);
    c.Texto(9, p.grupo);
    c.Texto(10, p.fornecedor);
    c.Texto(11, p.montadora);
    c.Texto(12, p.imagem.empty() ? p.codigo + ".jpg" : p.imagem);
    for (int i = 0; i < 7; ++i)
        c.Real(13 + i, d[static_cast<std::size_t>(i)]);
    c.Executa();
}

} // namespace sisrep::test
