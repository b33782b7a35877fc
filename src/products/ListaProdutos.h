#pragma once

#include "common/SessaoSistema.h"

#include <string>
#include <string_view>

namespace sisrep {

class Conexao;

// What the price lists and photo catalogues of a catalogue result print, apart from the painting.

/// Title the options window offers for a photo catalogue.
inline constexpr const char* kTituloOpcoesCatalogo = "Listagem de Produtos";
/// Title memo of a photo catalogue until the options replace it.
inline constexpr const char* kTituloPadraoCatalogo = "LISTA DE PRODUTOS";
/// Print job title of the photo catalogues.
inline constexpr const char* kTrabalhoCatalogo = "Promoções montadas";
/// The e-mailed photo catalogue, in the PDF folder; each one replaces the last.
inline constexpr const char* kArquivoListaPdf = "Lista.PDF";
/// Shading of the price lists: light grey.
inline constexpr int kCinzaListaPrecos = 229;

/// Title of the price lists of a catalogue screen: "Lista de Preços - Promoções" with "Promoção"
/// checked, else "Lista de Preços - Lançamentos" with "Lançamento", else "Lista de Preços".
std::string NomeRelatorioCatalogo(bool promocao, bool lancamento);

/// Whether the product at `indice` (from 0, in print order) of a price list is printed on grey.
/// The count of printed products restarts after 43, so the 43rd and 44th are both on white.
bool SombraListaPrecos(int indice);

/// A price as the catalogue shows and prints it: "##,####0.0000" (thousands separators, 4 decimals).
std::string PrecoCatalogo(double valor);

/// Cards across and down a page of a photo catalogue layout.
struct GradeCatalogo {
    int colunas;
    int linhas;
};
GradeCatalogo GradeDoModelo(TModeloLista modelo);

/// The company row as the photo catalogue's footer prints it (TB_EMPRESA, read for each catalogue).
struct EmpresaCatalogo {
    std::string RAZAO;
    std::string FONE;
    std::string DDG;
    std::string EMAIL;
    std::string SITE;
};
/// Reads the company row; empty texts without a row.
EmpresaCatalogo LeEmpresaCatalogo(Conexao& conexao);

/// The photo catalogue's contact line: `contato` when not blank, else
/// "Fone: " + FONE + " / " + DDG + " - " + EMAIL + " - " + SITE.
std::string LinhaContatoCatalogo(std::string_view contato, const EmpresaCatalogo& empresa);

} // namespace sisrep
