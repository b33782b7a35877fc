/*
 * Checks and derives what the painters and exporters need from a report definition: Valida rejects
 * definitions whose fields, widths or layout cannot print. The other methods supply the print
 * time, the page layout, the records per line and the row shading.
 */
#include "reports/DefinicaoRelatorio.h"

#include "common/Erro.h"
#include "common/Relogio.h"

#include <QLocale>

namespace sisrep {

void DefinicaoRelatorio::Valida() const {
    // A card report may have no columns, since `desenha` paints its detail.
    if (colunas.empty() && !cartao)
        throw ErroSisrep("Relatório sem colunas.");
    for (const ColunaRelatorio& coluna : colunas) {
        // Computed columns need no field in the data.
        if (!coluna.calculo && dados.IndiceCampo(coluna.campo) < 0)
            throw ErroSisrep("Campo do relatório não encontrado: " + coluna.campo.toStdString());
        // Written as a negation so that NaN widths are rejected along with zero and negative ones.
        if (!(coluna.largura > 0))
            throw ErroSisrep("Largura inválida na coluna " + coluna.titulo.toStdString() + " do relatório.");
    }
    for (const GrupoRelatorio& grupo : grupos)
        if (dados.IndiceCampo(grupo.campo) < 0)
            throw ErroSisrep("Campo do relatório não encontrado: " + grupo.campo.toStdString());
    // Card sizes of 0 are allowed and mean the shared measure; only negative ones fail.
    if (registrosPorLinha < 1 || (cartao && (cartao->colunas < 1 || cartao->linhasPorPagina < 1 ||
                                             cartao->larguraMm < 0 || cartao->alturaMm < 0)))
        throw ErroSisrep("Disposição inválida das linhas do relatório.");
    if (cartao && !cartao->desenha)
        throw ErroSisrep("Relatório em cartões sem desenho do cartão.");
}

QDateTime DefinicaoRelatorio::MomentoImpressao() const {
    // A set time wins, which keeps the printed text fixed across runs.
    if (dataHora.isValid())
        return dataHora;
    const auto agora = Agora();
    return {QDate(agora.ano, agora.mes, agora.dia),
            QTime(agora.hora, agora.minuto, agora.segundo, agora.milesimo)};
}

QString DefinicaoRelatorio::TextoDataHora() const {
    // Fixed pattern, so the text does not follow the process locale.
    return QStringLiteral("Data/Hora: ") + MomentoImpressao().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

QPageLayout DefinicaoRelatorio::LayoutPagina() const {
    return QPageLayout(QPageSize(tamanhoPagina), orientacao, margensMm, QPageLayout::Millimeter);
}

int DefinicaoRelatorio::RegistrosPorLinhaImpressa() const {
    // For card reports the card column count replaces `registrosPorLinha`.
    return cartao ? cartao->colunas : registrosPorLinha;
}

bool DefinicaoRelatorio::Sombreado(int numeroDetalhe) const {
    if (sombreado)
        return sombreado(numeroDetalhe);
    // By default the odd-numbered details are shaded: 0 is plain, 1 is shaded, 2 is plain, and so
    // on.
    return numeroDetalhe % 2 == 1;
}

} // namespace sisrep
