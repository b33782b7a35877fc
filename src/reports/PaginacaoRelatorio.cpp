/*
 * Places the report's items on pages from top to bottom, keeping a running y between the body's
 * start and end. Every item height is measured once up front. Before the first tabular item on
 * each page it inserts a column-header entry. It also remembers the open group header at each
 * level, so a page that starts with rows repeats those headers marked as continuations. The result
 * always holds at least one page.
 */
#include "reports/PaginacaoRelatorio.h"

namespace sisrep {

namespace {

// The kinds that sit in the table under the column header; title and summary bands do not.
bool Tabular(ItemSequencia::Tipo tipo) {
    return tipo == ItemSequencia::Tipo::CabecalhoGrupo || tipo == ItemSequencia::Tipo::Detalhe ||
           tipo == ItemSequencia::Tipo::RodapeGrupo || tipo == ItemSequencia::Tipo::Totais;
}

} // namespace

std::vector<PaginaRelatorio> PaginacaoRelatorio::Pagina(const DefinicaoRelatorio& definicao,
                                                        const std::vector<ItemSequencia>& sequencia,
                                                        const MedidasRelatorio& medidas) {
    // Starts with one page, so an empty sequence still yields one empty page.
    std::vector<PaginaRelatorio> paginas(1);
    const double inicio = medidas.InicioCorpo();
    const double fim = medidas.FimCorpo();
    const double cabecalhoColunas = medidas.AlturaCabecalhoColunas();
    double y = inicio;
    bool temCabecalho = false;
    bool temLinhas = false;
    // Sequence index of the header of the group open at each level, -1 when none is.
    std::vector<int> abertos(definicao.grupos.size(), -1);

    std::vector<double> alturas;
    alturas.reserve(sequencia.size());
    for (const ItemSequencia& item : sequencia)
        alturas.push_back(medidas.AlturaItem(item));

    auto novaPagina = [&] {
        paginas.emplace_back();
        y = inicio;
        temCabecalho = false;
        temLinhas = false;
    };

    for (std::size_t i = 0; i < sequencia.size(); ++i) {
        const ItemSequencia& item = sequencia[i];
        // When the column header measures 0, no header entry is ever placed.
        const bool tabular = Tabular(item.tipo) && cabecalhoColunas > 0;
        // A group that asks for a new page breaks only when the page already has table rows, so a
        // header already at the top of a page does not leave a blank page behind it.
        if (item.tipo == ItemSequencia::Tipo::CabecalhoGrupo &&
            definicao.grupos[static_cast<std::size_t>(item.nivel)].novaPagina && temLinhas)
            novaPagina();

        // Needed space is the item's height, plus the column header if the page lacks one. For a
        // group header it also adds the headers that follow it and the first other item. Example:
        // header 5, nested header 5, detail 4 need 14.
        auto necessario = [&] {
            double altura = alturas[i] + (tabular && !temCabecalho ? cabecalhoColunas : 0);
            // A group header (or a run of nested ones) stays with the first row under it.
            for (std::size_t j = i + 1;
                 item.tipo == ItemSequencia::Tipo::CabecalhoGrupo && j < sequencia.size(); ++j) {
                altura += alturas[j];
                if (sequencia[j].tipo != ItemSequencia::Tipo::CabecalhoGrupo)
                    break;
            }
            return altura;
        };
        // The 0.01 allows for rounding. An empty page is never broken, so an item taller than the
        // body still goes alone on a page.
        if (y + necessario() > fim + 0.01 && !paginas.back().itens.empty())
            novaPagina();
        if (tabular && !temCabecalho) {
            paginas.back().itens.push_back({-1, y, cabecalhoColunas});
            y += cabecalhoColunas;
            temCabecalho = true;
        }
        const bool segue =
            item.tipo == ItemSequencia::Tipo::Detalhe || item.tipo == ItemSequencia::Tipo::RodapeGrupo;
        // On a page with no rows yet, a detail repeats every open group header, and a group footer
        // repeats those up to its own level.
        if (segue && !temLinhas) {
            const std::size_t niveis = item.tipo == ItemSequencia::Tipo::Detalhe
                                           ? abertos.size()
                                           : static_cast<std::size_t>(item.nivel) + 1;
            for (std::size_t nivel = 0; nivel < niveis && nivel < abertos.size(); ++nivel) {
                const int cabecalho = abertos[nivel];
                if (cabecalho < 0)
                    continue;
                const double altura = alturas[static_cast<std::size_t>(cabecalho)];
                paginas.back().itens.push_back({cabecalho, y, altura, true});
                y += altura;
            }
        }
        paginas.back().itens.push_back({static_cast<int>(i), y, alturas[i]});
        temLinhas = temLinhas || Tabular(item.tipo);
        // A header or footer at level n closes levels n and deeper; a header then reopens level n
        // with its own index.
        if (item.tipo == ItemSequencia::Tipo::CabecalhoGrupo ||
            item.tipo == ItemSequencia::Tipo::RodapeGrupo) {
            const auto nivel = static_cast<std::size_t>(item.nivel);
            std::fill(abertos.begin() + static_cast<std::ptrdiff_t>(nivel), abertos.end(), -1);
            if (item.tipo == ItemSequencia::Tipo::CabecalhoGrupo)
                abertos[nivel] = static_cast<int>(i);
        }
        y += alturas[i];
    }
    return paginas;
}

} // namespace sisrep
