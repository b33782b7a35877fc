#pragma once

#include <string>
#include <vector>

namespace sisrep {

class Conexao;

/// One release-note row of `TB_VERSOES`.
struct NotaVersao {
    long long ID = 0;
    std::string VERSAO;
    std::string DATA;
    std::string TITULO;
    std::string HISTORICO;
};

/// The last 50 notes, newest first: only the unread ones, or all of them (the run window's history).
std::vector<NotaVersao> LeNotasVersao(Conexao& conexao, bool apenasNaoLidas);

/// One paragraph of the release-notes text, in display order.
struct ParagrafoHistorico {
    enum class Tipo { Vazio, Data, Versao, Titulo, Texto };
    Tipo tipo;
    std::string texto;
};

/// Lays the notes out: a date heading when the date changes (two empty lines before all but the
/// first), "Versão: " when the version changes, the title unless date, version and title repeat,
/// and always the text.
std::vector<ParagrafoHistorico> MontaHistorico(const std::vector<NotaVersao>& notas);

/// Everything shown counts as read.
void MarcaNotasLidas(Conexao& conexao);

} // namespace sisrep
