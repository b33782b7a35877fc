/*
 * Walks the rows once and builds the print list. Title bands come first. Each row then gets the
 * group footers and headers its keys call for, followed by the row itself on a detail line. The
 * list ends with the last footers, the grand totals and the summary bands. Nesting is tracked by
 * the row where each level's current group started. Running totals live in one Acumulador per
 * level plus one for the whole report, and a level's accumulator is reset when its group closes.
 */
#include "reports/SequenciaRelatorio.h"

#include "reports/FormatoColuna.h"

namespace sisrep {

namespace {

// Running totals of one group level (or of the whole report).
class Acumulador {
public:
    // Keeps a reference to the columns, so the definition must outlive the accumulator; the copies
    // in the per-level vector share that reference.
    explicit Acumulador(const std::vector<ColunaRelatorio>& colunas)
        : m_colunas(colunas), m_somas(colunas.size(), 0.0) {}

    void Soma(const RegistroRelatorio& registro) {
        ++m_linhas;
        for (std::size_t i = 0; i < m_colunas.size(); ++i) {
            // Only Soma columns add. Values that ValorNumerico rejects are skipped rather than
            // treated as errors.
            if (m_colunas[i].totalizacao != Totalizacao::Soma)
                continue;
            double numero = 0;
            if (ValorNumerico(m_colunas[i].ValorDe(registro), &numero))
                m_somas[i] += numero;
        }
    }
    // A Soma column gives its sum as double, a Contagem column gives the rows seen since the last
    // Zera, and any other column gives a null value.
    std::vector<QVariant> Totais() const {
        std::vector<QVariant> totais(m_colunas.size());
        for (std::size_t i = 0; i < m_colunas.size(); ++i) {
            if (m_colunas[i].totalizacao == Totalizacao::Soma)
                totais[i] = m_somas[i];
            else if (m_colunas[i].totalizacao == Totalizacao::Contagem)
                totais[i] = static_cast<qlonglong>(m_linhas);
        }
        return totais;
    }
    void Zera() {
        m_linhas = 0;
        std::fill(m_somas.begin(), m_somas.end(), 0.0);
    }

private:
    const std::vector<ColunaRelatorio>& m_colunas;
    std::vector<double> m_somas;
    long long m_linhas = 0;
};

bool Totaliza(const DefinicaoRelatorio& definicao) {
    for (const ColunaRelatorio& coluna : definicao.colunas)
        if (coluna.totalizacao != Totalizacao::Nenhuma)
            return true;
    return false;
}

// Group keys are compared as text, so values that print alike fall in the same group.
QString Chave(const DefinicaoRelatorio& definicao, int nivel, int linha) {
    const int campo = definicao.dados.IndiceCampo(definicao.grupos[static_cast<std::size_t>(nivel)].campo);
    return definicao.dados.Valor(linha, campo).toString();
}

} // namespace

std::vector<ItemSequencia> SequenciaRelatorio::Monta(const DefinicaoRelatorio& definicao,
                                                     int registrosPorLinha) {
    std::vector<ItemSequencia> itens;
    for (std::size_t i = 0; i < definicao.bandasTitulo.size(); ++i) {
        ItemSequencia item;
        item.tipo = ItemSequencia::Tipo::BandaTitulo;
        item.banda = static_cast<int>(i);
        itens.push_back(std::move(item));
    }

    const int niveis = static_cast<int>(definicao.grupos.size());
    std::vector<Acumulador> acumuladores(static_cast<std::size_t>(niveis), Acumulador(definicao.colunas));
    Acumulador geral(definicao.colunas);
    std::vector<int> inicioGrupo(static_cast<std::size_t>(niveis), -1);
    ItemSequencia linha;
    linha.tipo = ItemSequencia::Tipo::Detalhe;

    // Ends the pending detail line; an empty line adds nothing, so a second call in a row does
    // nothing.
    auto fechaLinha = [&] {
        if (!linha.registros.empty())
            itens.push_back(linha);
        linha.registros.clear();
        linha.sombreados.clear();
    };
    auto fechaGrupos = [&](int aPartirDe) {
        // Runs innermost first, so an inner group's footer prints before the footer of the outer
        // group closing with it. Levels with no open group are skipped.
        for (int nivel = niveis - 1; nivel >= aPartirDe; --nivel) {
            const auto n = static_cast<std::size_t>(nivel);
            if (inicioGrupo[n] < 0)
                continue;
            const GrupoRelatorio& grupo = definicao.grupos[n];
            // A footer is emitted only when the group asks for one and some column totals. The
            // pending detail line is closed first so the footer follows its rows.
            if (grupo.rodape && Totaliza(definicao)) {
                fechaLinha();
                ItemSequencia rodape;
                rodape.tipo = ItemSequencia::Tipo::RodapeGrupo;
                rodape.nivel = nivel;
                rodape.registros = {inicioGrupo[n]};
                const RegistroRelatorio primeiro(definicao.dados, inicioGrupo[n]);
                rodape.texto = grupo.rotuloRodape ? grupo.rotuloRodape(primeiro) : QStringLiteral("Total:");
                rodape.totais = acumuladores[n].Totais();
                itens.push_back(std::move(rodape));
            }
            acumuladores[n].Zera();
            inicioGrupo[n] = -1;
        }
    };

    const int linhas = definicao.dados.Linhas();
    for (int r = 0; r < linhas; ++r) {
        // Finds the outermost level whose key changed or that has no open group. With groups by
        // city and district, rows (A,x), (A,y), (B,y) give 0, 1 and 0.
        int mudou = niveis;
        for (int nivel = 0; nivel < niveis; ++nivel) {
            const auto n = static_cast<std::size_t>(nivel);
            if (inicioGrupo[n] < 0 || Chave(definicao, nivel, r) != Chave(definicao, nivel, inicioGrupo[n])) {
                mudou = nivel;
                break;
            }
        }
        if (mudou < niveis) {
            // Closing from the changed level down and then reopening those levels at this row
            // emits inner footers, then outer footers, then outer headers, then inner headers.
            fechaGrupos(mudou);
            fechaLinha();
            for (int nivel = mudou; nivel < niveis; ++nivel) {
                const auto n = static_cast<std::size_t>(nivel);
                inicioGrupo[n] = r;
                const GrupoRelatorio& grupo = definicao.grupos[n];
                if (!grupo.cabecalho)
                    continue;
                ItemSequencia cabecalho;
                cabecalho.tipo = ItemSequencia::Tipo::CabecalhoGrupo;
                cabecalho.nivel = nivel;
                cabecalho.registros = {r};
                const RegistroRelatorio registro(definicao.dados, r);
                cabecalho.texto = grupo.titulo ? grupo.titulo(registro) : Chave(definicao, nivel, r);
                itens.push_back(std::move(cabecalho));
            }
        }
        const RegistroRelatorio registro(definicao.dados, r);
        // Every row adds to each level's totals and to the report's totals.
        for (Acumulador& acumulador : acumuladores)
            acumulador.Soma(registro);
        geral.Soma(registro);
        linha.registros.push_back(r);
        linha.sombreados.push_back(definicao.Sombreado(r));
        // Side-by-side layouts fill up to registrosPorLinha rows before starting a new line; a
        // group change closes a short line early.
        if (static_cast<int>(linha.registros.size()) >= registrosPorLinha)
            fechaLinha();
    }
    fechaGrupos(0);
    fechaLinha();

    // Grand totals follow the last group footers and come before the summary bands.
    if (definicao.totaisGerais && Totaliza(definicao)) {
        ItemSequencia totais;
        totais.tipo = ItemSequencia::Tipo::Totais;
        totais.texto = definicao.rotuloTotais;
        totais.totais = geral.Totais();
        itens.push_back(std::move(totais));
    }
    for (std::size_t i = 0; i < definicao.bandasResumo.size(); ++i) {
        ItemSequencia item;
        item.tipo = ItemSequencia::Tipo::BandaResumo;
        item.banda = static_cast<int>(i);
        itens.push_back(std::move(item));
    }
    return itens;
}

} // namespace sisrep
