/*
 * Builds the sample data the report tests share: a logo painted into a QImage, the product code
 * for an item number and the full sales report definition. RelatorioVendas gives each of three
 * customers the same number of rows and computes every value from a running item number n. With
 * the fixed print time, the output is the same on every run and can be compared with a stored
 * text. Columns, customer group with footer label, title and summary bands and data fields are all
 * set here, and the tests change parts of the returned copy.
 */
#include "RelatorioExemplo.h"

#include <QPainter>

namespace sisrep::test {

QImage LogoExemplo() {
    QImage logo(360, 120, QImage::Format_ARGB32);
    logo.fill(Qt::white);
    QPainter p(&logo);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(20, 70, 140));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(4, 4, 112, 112), 18, 18);
    p.setBrush(QColor(240, 160, 20));
    p.drawEllipse(QRectF(34, 34, 52, 52));
    p.setBrush(QColor(20, 70, 140));
    p.drawRect(QRectF(130, 30, 220, 22));
    p.drawRect(QRectF(130, 68, 150, 22));
    return logo;
}

QString CodigoProduto(int n) {
    // Four digits with zero padding from n + 1: n = 0 gives P-0001, and n = 119 gives P-0120.
    return QStringLiteral("P-%1").arg(n + 1, 4, 10, QLatin1Char('0'));
}

// n runs across all customers, so codes, orders and days continue from one customer to the next:
// with 40 items, the second customer starts at P-0041.
DefinicaoRelatorio RelatorioVendas(int itensPorCliente) {
    static const char* const clientes[] = {"000017 - AUTO PEÇAS SÃO JOÃO LTDA",
                                           "000042 - DISTRIBUIDORA ÇARÁ & FILHOS", "000108 - MECÂNICA DO ZÉ"};
    static const char* const descricoes[] = {
        "Pastilha de freio dianteira", "Filtro de óleo",  "Correia dentada",
        "Amortecedor traseiro",        "Vela de ignição", "Junta do cabeçote"};
    DefinicaoRelatorio r;
    r.titulo = QStringLiteral("Vendas por Cliente");
    r.subtitulo << QStringLiteral("Vendedor: 00031 - MARIA DAS GRAÇAS");
    r.logo = LogoExemplo();
    r.rodape << QStringLiteral("Rua das Indústrias, 1500 - Distrito Industrial - Campinas/SP - CEP 13054-000")
             << QStringLiteral("Fone: (19) 3200-0000 - vendas@exemplo.com.br - www.exemplo.com.br");
    r.dataHora = QDateTime(QDate(2025, 12, 12), QTime(14, 30, 0));
    r.orientacao = QPageLayout::Portrait;

    r.colunas.push_back(ColunaRelatorio::Texto(QStringLiteral("Pedido"), QStringLiteral("PEDIDO"), 12));
    r.colunas.push_back(ColunaRelatorio::Texto(QStringLiteral("Data"), QStringLiteral("DATA"), 14));
    r.colunas.push_back(ColunaRelatorio::Texto(QStringLiteral("Código"), QStringLiteral("PRODUTO"), 12));
    r.colunas.push_back(ColunaRelatorio::Texto(QStringLiteral("Descrição"), QStringLiteral("DESCRICAO"), 40));
    r.colunas.push_back(
        ColunaRelatorio::Inteiro(QStringLiteral("Qtde"), QStringLiteral("QUANTIDADE"), 9).Soma());
    r.colunas.push_back(
        ColunaRelatorio::Valor(QStringLiteral("Vlr Unitário"), QStringLiteral("UNITARIO"), 14, 3));
    r.colunas.push_back(
        ColunaRelatorio::Valor(QStringLiteral("Vlr Total"), QStringLiteral("TOTAL"), 16).Soma());

    GrupoRelatorio grupo;
    // The group key is the CLIENTE field, which is in the data but not among the columns; its
    // header shows "Cliente: " followed by the customer text.
    grupo.campo = QStringLiteral("CLIENTE");
    grupo.titulo = [](const RegistroRelatorio& registro) {
        return QStringLiteral("Cliente: ") + registro.Texto(QStringLiteral("CLIENTE"));
    };
    grupo.rotuloRodape = [](const RegistroRelatorio&) { return QStringLiteral("Total do cliente:"); };
    r.grupos.push_back(grupo);
    r.rotuloTotais = QStringLiteral("Total geral:");

    BandaTexto periodo;
    periodo.Pares({{QStringLiteral("Período:"), QStringLiteral("01/11/2025 a 30/11/2025")},
                   {QStringLiteral("Clientes:"), QStringLiteral("3")}});
    periodo.linhaInferior = true;
    r.bandasTitulo.push_back(periodo);

    BandaTexto resumo;
    resumo.Linha({{QStringLiteral("Valores e Condições Sujeitos a Aprovação"), 1, Qt::AlignHCenter, true}});
    resumo.Linha(
        {{QStringLiteral("Observações: entrega combinada com o comprador; frete por conta do cliente."), 1,
          Qt::AlignLeft, false}});
    r.bandasResumo.push_back(resumo);

    // The data's field order differs from the column order: TOTAL is field 7 but column 6, and
    // CLIENTE has no column.
    DadosRelatorio dados({QStringLiteral("CLIENTE"), QStringLiteral("PEDIDO"), QStringLiteral("DATA"),
                          QStringLiteral("PRODUTO"), QStringLiteral("DESCRICAO"),
                          QStringLiteral("QUANTIDADE"), QStringLiteral("UNITARIO"), QStringLiteral("TOTAL")});
    int n = 0;
    for (int c = 0; c < 3; ++c) {
        for (int i = 0; i < itensPorCliente; ++i, ++n) {
            // Quantity stays between 1 and 12. For n = 0: quantity 1, unit price 3.5, day 01. For
            // n = 1: quantity 8, unit price 3.5 + 37 × 1.125 = 45.125.
            const qlonglong quantidade = 1 + (n * 7) % 12;
            const double unitario = 3.5 + ((n * 37) % 500) * 1.125;
            // Days wrap after 28: n = 27 gives 28/11/2025, and n = 28 gives 01/11/2025.
            const QString dia = QStringLiteral("%1/11/2025").arg(1 + (n % 28), 2, 10, QLatin1Char('0'));
            // The order number uses n / 4, so four items share an order: n = 0 to 3 give 005000,
            // and n = 4 gives 005001. TOTAL is quantity times unit price.
            dados.Adiciona({QString::fromUtf8(clientes[c]),
                            QStringLiteral("%1").arg(5000 + n / 4, 6, 10, QLatin1Char('0')), dia,
                            CodigoProduto(n), QString::fromUtf8(descricoes[n % 6]), quantidade, unitario,
                            quantidade * unitario});
        }
    }
    r.dados = std::move(dados);
    return r;
}

} // namespace sisrep::test
