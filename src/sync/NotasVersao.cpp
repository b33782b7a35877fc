/*
 * Reads release notes from TB_VERSOES, lays them out as display paragraphs and marks the unread
 * ones as read. MontaHistorico compares each note only with the one before it, so it groups rows
 * correctly only in the newest-first order LeNotasVersao returns. MarcaNotasLidas flips every
 * unread row, whatever was passed in.
 */
#include "sync/NotasVersao.h"

#include "database/Conexao.h"

namespace sisrep {

std::vector<NotaVersao> LeNotasVersao(Conexao& conexao, bool apenasNaoLidas) {
    // The filter is one of two fixed fragments, so no caller text enters the statement; the second
    // one lets every row with an ID through.
    Comando consulta = conexao.Prepara(
        std::string("SELECT ID, VERSAO, DATA, TITULO, HISTORICO FROM TB_VERSOES WHERE ") +
        (apenasNaoLidas ? "(LIDA = 'N')" : "(ID IS NOT NULL)") + " ORDER BY ID DESC LIMIT 50");
    std::vector<NotaVersao> notas;
    while (consulta.Proxima())
        notas.push_back({consulta.InteiroColuna(0), consulta.TextoColuna(1), consulta.TextoColuna(2),
                         consulta.TextoColuna(3), consulta.TextoColuna(4)});
    return notas;
}

std::vector<ParagrafoHistorico> MontaHistorico(const std::vector<NotaVersao>& notas) {
    using Tipo = ParagrafoHistorico::Tipo;
    std::vector<ParagrafoHistorico> paragrafos;
    const NotaVersao* anterior = nullptr;
    for (const NotaVersao& nota : notas) {
        // Example: dates A, A, B give the heading A, then two empty paragraphs and the heading B;
        // the first note has no `anterior`, so it gets no empty lines.
        if (!anterior || nota.DATA != anterior->DATA) {
            if (anterior) {
                paragrafos.push_back({Tipo::Vazio, {}});
                paragrafos.push_back({Tipo::Vazio, {}});
            }
            paragrafos.push_back({Tipo::Data, nota.DATA});
        }
        if (!anterior || nota.VERSAO != anterior->VERSAO)
            paragrafos.push_back({Tipo::Versao, "Versão: " + nota.VERSAO});
        if (!anterior || nota.TITULO != anterior->TITULO || nota.VERSAO != anterior->VERSAO ||
            nota.DATA != anterior->DATA)
            paragrafos.push_back({Tipo::Titulo, nota.TITULO});
        paragrafos.push_back({Tipo::Texto, nota.HISTORICO});
        anterior = &nota;
    }
    return paragrafos;
}

void MarcaNotasLidas(Conexao& conexao) {
    conexao.Executa("UPDATE TB_VERSOES SET LIDA = 'S' WHERE (LIDA = 'N')");
}

} // namespace sisrep
