/*
 * Turns the rows of one order into a landscape report definition (title, customer subtitle, item
 * columns, a header band and a totals band) and either previews it or writes it to a PDF in the
 * session's PDF folder. `RelPedidoVenda` builds the definition from the rows and a context taken
 * from the session. `GeraRelatorioPedido` loads the rows and chooses preview or file.
 * `GuardaPdfPedidoExcluido` wraps it for an order about to be deleted. The layout number picks
 * between two column sets: 0 shows the values with taxes only and adds the carrier line, while 1
 * shows the values with and without taxes.
 */
#include "orders/ui/RelatorioPedido.h"

#include "common/Erro.h"
#include "common/Formatacao.h"
#include "common/Relogio.h"
#include "database/Conexao.h"
#include "products/ui/RelatoriosListaProdutos.h"
#include "reports/ExportacaoRelatorio.h"
#include "reports/PreVisualizacaoRelatorio.h"

#include <QDir>
#include <QtDebug>

#include <fmt/format.h>

namespace sisrep {

namespace {

QString Q(const std::string& texto) {
    return QString::fromStdString(texto);
}

QString Valor(double valor, int decimais = 2) {
    return Q(FormataValor(decimais, true, false, valor));
}

/// Quantities are whole in almost every order; a fraction keeps two decimals.
QString Quantidade(double valor) {
    const double inteiro = static_cast<double>(static_cast<long long>(valor));
    return valor == inteiro ? Valor(valor, 0) : Valor(valor, 2);
}

// A bold piece of a band line with a relative width; `Texto` below is the same without bold and
// with a chosen alignment.
TrechoBanda Rotulo(const QString& texto, double largura = 1) {
    return {texto, largura, Qt::AlignLeft, true};
}
TrechoBanda Texto(const QString& texto, double largura = 1, Qt::Alignment a = Qt::AlignLeft) {
    return {texto, largura, a, false};
}

DadosRelatorio DadosDoPedido(const std::vector<LinhaPedidoRelatorio>& linhas) {
    // The field names here must match the names the columns and `Calcula` use to look values up.
    // The values pushed for each row follow the same order.
    DadosRelatorio dados({"CODIGOPRODUTO", "CODPRODCLIN", "DESCRICAO_PRODUTO", "QUANTIDADE", "VALORLIQUIDO",
                          "ValorItemSemImposto", "ValorUnitItem", "ValorItem"});
    for (const auto& l : linhas)
        dados.Adiciona({Q(l.CODIGOPRODUTO), Q(l.CODPRODCLIN), Q(l.DESCRICAO_PRODUTO), l.QUANTIDADE,
                        l.VALORLIQUIDO, l.ValorItemSemImposto(), l.ValorUnitItem(), l.ValorItem()});
    return dados;
}

BandaTexto BandaTituloPedido(const LinhaPedidoRelatorio& p) {
    BandaTexto banda;
    // Each of the two detail lines adds up to a width of 14 (for example 1+3+1+3+1+2+1+2), so the
    // cells of both lines line up.
    banda.Linha({Rotulo("CNPJ:"), Texto(Q(p.CNPJ), 3), Rotulo("Fone:"), Texto(Q(p.TELEFONE1), 3),
                 Rotulo("Frete:"), Texto(Q(p.TIPOFRETE), 2), Rotulo("Status:"),
                 Texto(Q(p.STATUS_PEDIDO), 2)});
    banda.Linha({Rotulo("Cidade:"), Texto(Q(p.CIDADE), 3), Rotulo("Estado:"), Texto(Q(p.ESTADO), 3),
                 Rotulo("Faturamento:", 1.5), Texto(Q(p.CODIGOFATURAMENTO), 1.5), Texto({}, 3)});
    banda.Linha({{QStringLiteral("Valores e Condições Sujeitos a Aprovação"), 1, Qt::AlignHCenter, true}});
    banda.linhaInferior = true;
    return banda;
}

BandaTexto BandaResumoPedido(const std::vector<LinhaPedidoRelatorio>& linhas, int layout) {
    // Header data such as the carrier, payment condition and remarks repeat on every row, so they
    // are read from the first row.
    const LinhaPedidoRelatorio& p = linhas.front();
    const ResumoPedidoRelatorio r = ResumePedidoRelatorio(linhas);
    BandaTexto banda;
    // Each total line is a blank of 6, a label of 2, a right-aligned value of 1.5 and a blank of
    // 0.5, so labels and values stand in the same place on every total line.
    auto total = [&banda](const char* rotulo, double valor, bool negrito = false) {
        banda.Linha({Texto({}, 6),
                     {Q(rotulo), 2, Qt::AlignLeft, negrito},
                     {Valor(valor), 1.5, Qt::AlignRight, negrito},
                     Texto({}, 0.5)});
    };
    banda.Linha({Texto({}, 6), Rotulo(QStringLiteral("Totalização do pedido:"), 4)});
    total("Produtos", r.produtos);
    total("IPI", r.ipi);
    total("ST", r.st);
    total("Despesas Acessórias", r.despesasAcessorias);
    total("Frete", r.frete);
    // Only the grand total is bold.
    total("Valor Total", r.valorTotal, true);
    banda.Linha({Texto(QString::number(r.itens) + QStringLiteral(" Itens")),
                 Texto(Quantidade(r.pecas) + QStringLiteral(" Peças")),
                 Texto(QStringLiteral("Peso Total ") + Valor(r.pesoTotal, 3) + QStringLiteral(" Kg"), 2),
                 Texto({}, 6)});
    // The carrier line appears in layout 0 only.
    if (layout == 0) {
        const QString transportadora =
            Q(fmt::format("{:06d}", static_cast<long long>(p.CODIGOTRANSPORTADORA))) + QStringLiteral("-") +
            Q(p.NOME_TRANSP);
        banda.Linha({Rotulo("Transportadora:", 3), Texto(transportadora, 5), Rotulo("Frete:"),
                     Texto(Q(p.TIPOFRETE), 3)});
    }
    banda.Linha({Rotulo(QStringLiteral("Condição Pagamento:"), 3), Texto(Q(p.CONDICAOPAGAMENTONF), 9)});
    banda.Linha({Rotulo(QStringLiteral("Última atualização de preços:"), 3),
                 Texto(Q(MomentoParaExibir(p.ATUALIZACAO)), 9)});
    banda.Linha({Rotulo(QStringLiteral("Observações:"), 3), Texto(Q(p.OBSERVACOES), 9)});
    return banda;
}

} // namespace

int LayoutPedidoValido(int layout) {
    if (layout == 0 || layout == 1)
        return layout;
    // An unknown layout is logged and printed as layout 0 instead of failing.
    qWarning("LayoutPedidos %d desconhecido: o pedido sai no layout 0.", layout);
    return 0;
}

DefinicaoRelatorio RelPedidoVenda(const std::vector<LinhaPedidoRelatorio>& linhas,
                                  const ContextoRelatorioPedido& contexto) {
    // Both the title and the summary read `linhas.front()`, so an empty list is refused here.
    if (linhas.empty())
        throw ErroSisrep("Pedido não foi localizado!");
    const int layout = LayoutPedidoValido(contexto.layout);
    const LinhaPedidoRelatorio& p = linhas.front();
    // The order number is zero-padded to six digits, so order 123 becomes "000123"; it appears in
    // the title and the file name.
    const QString numero = Q(fmt::format("{:06d}", p.IDPEDIDO));

    DefinicaoRelatorio r;
    // Only a `COTACAO` equal to "S" prints the quotation title; any other value prints the
    // sales-order title.
    r.titulo = (p.COTACAO == "S" ? QStringLiteral("Cotação de Venda nº: ")
                                 : QStringLiteral("Pedido de Venda nº: ")) +
               numero;
    r.subtitulo << QStringLiteral("Cliente: ") + Q(p.CODIGOCLIENTE) + QStringLiteral(" - ") +
                       Q(p.NOME_CLIENTE);
    r.logo = contexto.logo;
    r.rodape = contexto.rodape;
    r.dataHora = contexto.dataHora;
    r.orientacao = QPageLayout::Landscape;
    r.criador = QStringLiteral("Tavrix Technology");
    r.nomeArquivo = QStringLiteral("Pedido-") + numero;
    r.dados = DadosDoPedido(linhas);

    // Column widths add up to 103 in layout 0 (12+15+49+7+10+10) and 104 in layout 1
    // (12+13+24+7+4×12). The narrower description gives room to the extra value columns.
    r.colunas.push_back(ColunaRelatorio::Texto(QStringLiteral("Código Brelond"), "CODIGOPRODUTO", 12));
    if (layout == 0) {
        r.colunas.push_back(
            ColunaRelatorio::Texto(QStringLiteral("Código Produto Cliente"), "CODPRODCLIN", 15));
        r.colunas.push_back(
            ColunaRelatorio::Texto(QStringLiteral("Descrição Produto"), "DESCRICAO_PRODUTO", 49).Quebra());
    } else {
        r.colunas.push_back(ColunaRelatorio::Texto(QStringLiteral("Cód. Prod.  Cliente"), "CODPRODCLIN", 13));
        r.colunas.push_back(
            ColunaRelatorio::Texto(QStringLiteral("Descrição Produto"), "DESCRICAO_PRODUTO", 24).Quebra());
    }
    r.colunas.push_back(
        ColunaRelatorio::Texto(QStringLiteral("Qtde"), "QUANTIDADE", 7)
            .Alinha(Qt::AlignRight)
            .Calcula([](const RegistroRelatorio& l) { return Quantidade(l.Numero("QUANTIDADE")); }));
    if (layout == 0) {
        r.colunas.push_back(ColunaRelatorio::Valor(QStringLiteral("Vlr Unitário"), "ValorUnitItem", 10, 3));
        r.colunas.push_back(ColunaRelatorio::Valor(QStringLiteral("Vlr Total"), "ValorItem", 10, 2));
    } else {
        r.colunas.push_back(
            ColunaRelatorio::Valor(QStringLiteral("Vlr Unit S/Imposto"), "VALORLIQUIDO", 12, 3));
        r.colunas.push_back(
            ColunaRelatorio::Valor(QStringLiteral("Vlr Tot S/Imposto"), "ValorItemSemImposto", 12, 2));
        r.colunas.push_back(
            ColunaRelatorio::Valor(QStringLiteral("Vlr Unit C/Imposto"), "ValorUnitItem", 12, 3));
        r.colunas.push_back(ColunaRelatorio::Valor(QStringLiteral("Vlr Tot C/Imposto"), "ValorItem", 12, 2));
    }
    // The generic grand-total line is turned off; the totals come from the summary band.
    r.totaisGerais = false;
    r.bandasTitulo.push_back(BandaTituloPedido(p));
    r.bandasResumo.push_back(BandaResumoPedido(linhas, layout));
    return r;
}

ContextoRelatorioPedido ContextoRelatorioDaSessao(const TSessaoSistema& sessao) {
    ContextoRelatorioPedido contexto;
    contexto.logo = LogoRelatorio(sessao);
    // Only non-empty company lines go into the footer. `dataHora` is left default-constructed.
    if (!sessao.EnderecoEmpresa.empty())
        contexto.rodape << Q(sessao.EnderecoEmpresa);
    if (!sessao.FoneEmpresa.empty())
        contexto.rodape << Q(sessao.FoneEmpresa);
    contexto.layout = sessao.LayoutPedidos;
    return contexto;
}

TResultado GeraRelatorioPedido(Conexao& conexao, const TSessaoSistema& sessao, std::int64_t idPedido,
                               bool visualizar, const std::string& arquivo, QWidget* pai,
                               std::string* arquivoGerado) {
    TResultado resultado;
    try {
        // The PDF folder is created first, because both the preview's export and the direct write
        // use it.
        QDir().mkpath(Q(sessao.PastaPdf));
        const auto linhas = CarregaPedidoRelatorio(conexao, idPedido);
        if (linhas.empty()) {
            resultado.Mensagem = "Pedido não foi localizado!";
            return resultado;
        }
        DefinicaoRelatorio definicao = RelPedidoVenda(linhas, ContextoRelatorioDaSessao(sessao));
        if (visualizar) {
            // The definition is moved into the modal preview, which runs until the user closes it.
            PreVisualizacaoRelatorio previa(std::move(definicao), pai);
            previa.DefinePastaExportacao(Q(sessao.PastaPdf));
            previa.exec();
        } else {
            const std::string nome = arquivo.empty() ? NomePdfPedido(idPedido, DataHoje()) : arquivo;
            // The path is the folder string and the name joined with no separator added.
            const std::string caminho = sessao.PastaPdf + nome;
            GeraPdfRelatorio(definicao, Q(caminho));
            // `arquivoGerado` is filled only when a file was written, never after a preview.
            if (arquivoGerado)
                *arquivoGerado = caminho;
        }
        resultado.Resultado = true;
    } catch (const std::exception& erro) {
        resultado.Mensagem = erro.what();
    }
    return resultado;
}

TResultado GuardaPdfPedidoExcluido(Conexao& conexao, const TSessaoSistema& sessao, std::int64_t idPedido) {
    TResultado resultado;
    try {
        // An order with no printable rows has nothing to keep, so it counts as success. A failing
        // query is reported with the same prefix as a failing write.
        if (CarregaPedidoRelatorio(conexao, idPedido).empty()) {
            resultado.Resultado = true;
            return resultado;
        }
    } catch (const std::exception& erro) {
        resultado.Mensagem = "Erro na geração do PDF do pedido: " + std::string(erro.what());
        return resultado;
    }
    // Written under the default name, without preview and without a parent window.
    resultado = GeraRelatorioPedido(conexao, sessao, idPedido, false, {});
    if (!resultado.Resultado)
        resultado.Mensagem = "Erro na geração do PDF do pedido: " + resultado.Mensagem;
    return resultado;
}

} // namespace sisrep
