#pragma once

#include "server/Tabela.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace sisrep {

// The conversions the synchronisation applies to received values before they are written.

/// A date received as "yyyy-mm-dd[ hh:nn...]" or "dd/mm/yyyy[ ...]", as its day, month and year;
/// nothing for blank text. Any other text is an ErroSisrep naming it.
struct DataRecebida {
    int dia = 0;
    int mes = 0;
    int ano = 0;
};
std::optional<DataRecebida> LeDataRecebida(std::string_view texto);

/// "dd/mm/yyyy" of a received date; "" for a blank one.
std::string DataBrasil(std::string_view texto);
/// "yyyymmdd" of a received date; "" for a blank one.
std::string DataBusca(std::string_view texto);

/// A number written with at least `digitos` digits, zero-padded ("000000"), after rounding to an
/// integer as the number formats do.
std::string NumeroComZeros(double valor, int digitos);

/// `texto` without leading and trailing blanks, tabs, CR and LF (Apara without a copy).
std::string_view ApararVista(std::string_view texto);

/// Every "<<csq>>", in any letter case, replaced by `troca`.
std::string TrocaCsq(std::string_view texto, std::string_view troca);
/// Every occurrence of `de` replaced by `para`.
std::string TrocaTexto(std::string_view texto, std::string_view de, std::string_view para);

/// `PAGINA` of a catalogue page text: its digits only; when there are any, the number with at least
/// four digits ("pg 7" gives "0007"); otherwise "".
std::string PaginaCatalogo(std::string_view texto);

/// `DESCRICAO_BUSCA` of `PR_DESCRICAOBUSCA`: "<<csq>>" to CR, first 2000 characters, folded to
/// plain ASCII, "#" to LF followed by CR.
std::string DescricaoBusca(std::string_view texto);

/// A received column read as text, number or integer, tolerating a column the server did not send
/// (it reads as null).
class LeitorCampo {
public:
    LeitorCampo(const Tabela& tabela, std::string_view campo)
        : m_tabela(tabela), m_indice(tabela.ProcuraCampo(campo)) {}
    bool Nulo(std::size_t linha) const { return !m_indice || m_tabela.Nulo(linha, *m_indice); }
    std::string Texto(std::size_t linha) const {
        return Nulo(linha) ? std::string() : m_tabela.Texto(linha, *m_indice);
    }
    double Real(std::size_t linha) const { return Nulo(linha) ? 0.0 : m_tabela.Real(linha, *m_indice); }
    std::int64_t Inteiro(std::size_t linha) const {
        return Nulo(linha) ? 0 : m_tabela.Inteiro(linha, *m_indice);
    }
    ValorCampo Valor(std::size_t linha) const {
        return Nulo(linha) ? ValorCampo() : m_tabela.Valor(linha, *m_indice);
    }

private:
    const Tabela& m_tabela;
    std::optional<std::size_t> m_indice;
};

} // namespace sisrep
