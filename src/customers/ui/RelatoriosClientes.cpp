/*
 * Builds the two customer report definitions. Each one starts from Base, which sets the title, an
 * optional logo, a two-line footer and a landscape page. It then fills a DadosRelatorio table
 * whose field names the ColunaRelatorio entries refer to as strings. The names in the
 * DadosRelatorio header and in each column must match exactly, and each Adiciona row gives its
 * values in the header's order.
 */
#include "customers/ui/RelatoriosClientes.h"

#include "common/Formatacao.h"
#include "common/SessaoSistema.h"

#include <QFileInfo>

namespace sisrep {

namespace {

QString Q(const std::string& texto) {
    return QString::fromStdString(texto);
}

// The common header and footer: the company's logo and its two address lines.
DefinicaoRelatorio Base(const QString& titulo, const TSessaoSistema& sessao) {
    DefinicaoRelatorio r;
    r.titulo = titulo;
    // The image folder text is joined straight to the file name, so it must end with its
    // separator. When the file is missing, r.logo stays unloaded.
    const QString logo = Q(sessao.PastaImagens) + QStringLiteral("logo_relatorio.png");
    if (QFileInfo::exists(logo))
        r.logo.load(logo);
    // Footer lines: company address first, then phone.
    r.rodape = QStringList{Q(sessao.EnderecoEmpresa), Q(sessao.FoneEmpresa)};
    r.orientacao = QPageLayout::Landscape;
    return r;
}

} // namespace

DefinicaoRelatorio RelatorioClienteResumido(const std::vector<LinhaCliente>& clientes,
                                            const TSessaoSistema& sessao) {
    DefinicaoRelatorio r = Base(QStringLiteral("Relatório de Cliente Resumido"), sessao);
    // Each Adiciona row below follows this field order. VALOR is passed as a number, not text, for
    // the ColunaRelatorio::Valor column.
    r.dados = DadosRelatorio(
        {"CODIGO", "RAZAO", "TELEFONE1", "TELEFONE2", "EMAIL", "ULTIMACOMPRA", "VALOR", "CIDADE", "BAIRRO"});
    for (const LinhaCliente& c : clientes)
        r.dados.Adiciona({Q(c.CODIGO), Q(c.RAZAO), Q(c.TELEFONE1), Q(c.TELEFONE2), Q(c.EMAIL),
                          Q(c.ULTIMACOMPRA), c.VALOR, Q(c.CIDADE), Q(c.BAIRRO)});
    // Contagem is set on the code column, the only total in this report, and rotuloTotais labels
    // it.
    r.colunas.push_back(
        ColunaRelatorio::Texto(QStringLiteral("Código"), QStringLiteral("CODIGO"), 8).Contagem());
    r.colunas.push_back(ColunaRelatorio::Texto(QStringLiteral("Razão"), QStringLiteral("RAZAO"), 30));
    r.colunas.push_back(ColunaRelatorio::Texto(QStringLiteral("Fone 1"), QStringLiteral("TELEFONE1"), 12));
    r.colunas.push_back(ColunaRelatorio::Texto(QStringLiteral("Fone 2"), QStringLiteral("TELEFONE2"), 12));
    r.colunas.push_back(ColunaRelatorio::Texto(QStringLiteral("Email"), QStringLiteral("EMAIL"), 22));
    r.colunas.push_back(
        ColunaRelatorio::Texto(QStringLiteral("Últ Compra"), QStringLiteral("ULTIMACOMPRA"), 10));
    r.colunas.push_back(ColunaRelatorio::Valor(QStringLiteral("Valor"), QStringLiteral("VALOR"), 10));
    r.colunas.push_back(ColunaRelatorio::Texto(QStringLiteral("Cidade"), QStringLiteral("CIDADE"), 16));
    r.colunas.push_back(ColunaRelatorio::Texto(QStringLiteral("Bairro"), QStringLiteral("BAIRRO"), 14));
    r.rotuloTotais = QStringLiteral("Total de Cliente:");
    return r;
}

DefinicaoRelatorio RelatorioTitulosEmAberto(const std::vector<DocumentoAberto>& documentos,
                                            const TSessaoSistema& sessao) {
    DefinicaoRelatorio r = Base(QStringLiteral("Títulos em aberto"), sessao);
    // This report alone switches Base's landscape page to portrait.
    r.orientacao = QPageLayout::Portrait;
    r.dados = DadosRelatorio({"RAZAO", "NUMERO", "EMISSAO", "VENCIMENTO", "Atraso", "VALOR"});
    for (const DocumentoAberto& d : documentos) {
        // Atraso is passed as a qlonglong for the Inteiro column and VALOR as a double for the
        // summed column.
        r.dados.Adiciona({Q(d.RAZAO), Q(d.NUMERO), Q(d.EMISSAO), Q(d.VENCIMENTO),
                          static_cast<qlonglong>(d.Atraso), d.VALOR});
    }
    r.colunas.push_back(ColunaRelatorio::Texto(QStringLiteral("Cliente"), QStringLiteral("RAZAO"), 34));
    r.colunas.push_back(ColunaRelatorio::Texto(QStringLiteral("Documento"), QStringLiteral("NUMERO"), 12));
    r.colunas.push_back(ColunaRelatorio::Texto(QStringLiteral("Emissão"), QStringLiteral("EMISSAO"), 10));
    r.colunas.push_back(
        ColunaRelatorio::Texto(QStringLiteral("Vencimento"), QStringLiteral("VENCIMENTO"), 10));
    r.colunas.push_back(ColunaRelatorio::Inteiro(QStringLiteral("Atraso"), QStringLiteral("Atraso"), 7));
    // Soma totals VALOR on the row labelled by rotuloTotais.
    r.colunas.push_back(ColunaRelatorio::Valor(QStringLiteral("Valor"), QStringLiteral("VALOR"), 12).Soma());
    r.rotuloTotais = QStringLiteral("Valor Total:");
    BandaTexto contagem;
    // The document count is taken from the input size and goes into a separate summary band,
    // because the totals row carries the sum.
    contagem.Pares({{QStringLiteral("Total de Documentos:"), QString::number(documentos.size())}});
    r.bandasResumo.push_back(std::move(contagem));
    return r;
}

} // namespace sisrep
