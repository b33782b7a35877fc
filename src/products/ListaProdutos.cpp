/*
 * Builds the shared printed texts and values of the price lists and photo catalogues: report
 * title, row shading, price format, the page grid of each layout, and the footer's contact line
 * from the user's text or the company row.
 */
#include "products/ListaProdutos.h"

#include "common/Formatacao.h"
#include "common/Textos.h"
#include "database/Conexao.h"

namespace sisrep {

// Promotion wins over launch when both are checked.
std::string NomeRelatorioCatalogo(bool promocao, bool lancamento) {
    if (promocao)
        return "Lista de Preços - Promoções";
    if (lancamento)
        return "Lista de Preços - Lançamentos";
    return "Lista de Preços";
}

bool SombraListaPrecos(int indice) {
    // The printed-product counter runs 1..43 and starts again; an even count is grey.
    const int contador = indice % 43 + 1;
    // Indice 1 gives count 2, grey; indice 42 gives 43 and indice 43 restarts at 1, both white.
    return contador % 2 == 0;
}

std::string PrecoCatalogo(double valor) {
    return FormataValor(4, true, false, valor);
}

GradeCatalogo GradeDoModelo(TModeloLista modelo) {
    // Any layout other than tml5C7L gets the 4 by 5 grid.
    return modelo == TModeloLista::tml5C7L ? GradeCatalogo{5, 7} : GradeCatalogo{4, 5};
}

EmpresaCatalogo LeEmpresaCatalogo(Conexao& conexao) {
    EmpresaCatalogo empresa;
    Comando consulta = conexao.Prepara("SELECT RAZAO, FONE, DDG, EMAIL, SITE FROM TB_EMPRESA");
    // Only the first row is read; with none, all five texts stay empty.
    if (consulta.Proxima()) {
        empresa.RAZAO = consulta.TextoColuna(0);
        empresa.FONE = consulta.TextoColuna(1);
        empresa.DDG = consulta.TextoColuna(2);
        empresa.EMAIL = consulta.TextoColuna(3);
        empresa.SITE = consulta.TextoColuna(4);
    }
    return empresa;
}

std::string LinhaContatoCatalogo(std::string_view contato, const EmpresaCatalogo& empresa) {
    // A contact of only spaces counts as unset; a non-blank one is returned as typed, untrimmed.
    if (!Apara(contato).empty())
        return std::string(contato);
    return "Fone: " + empresa.FONE + " / " + empresa.DDG + " - " + empresa.EMAIL + " - " + empresa.SITE;
}

} // namespace sisrep
