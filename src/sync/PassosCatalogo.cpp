// The catalogue and company steps of the synchronisation (the products are in ImportaProdutos.cpp).
#include "common/Progresso.h"
#include "common/TCriptografa.h"
#include "common/Textos.h"
#include "common/Utf8.h"
#include "database/Conexao.h"
#include "server/TFDJSONDataSets.h"
#include "sync/ConversoesSincronizacao.h"
#include "sync/PassosSincronizacao.h"

#include <fmt/format.h>

#include <cmath>
#include <optional>
#include <string_view>
#include <unordered_map>

namespace sisrep {

namespace {

// Each of these five suffixes gets its own group of prefixed columns in both the state and the
// protocol mappings, so a suffix added here adds columns to both tables.
constexpr const char* kRegimes[] = {"ATACADO_SIMPLES", "ATACADO", "FISICA", "VAREJO_SIMPLES", "VAREJO"};

// Text of row `linha` cut to `n` characters, for fields that must fit a fixed width.
std::string Primeiros(const Coluna& coluna, const Tabela& t, std::size_t linha, std::size_t n) {
    return CortaCaracteres(coluna.Texto(t, linha), n);
}

// Parameter object for the kits and freight calls: the system type's long name under "Tipo" and
// the seller's code, as a 64-bit integer, under whatever key the caller names ("Vendedor" or
// "Codigo").
TSMClient::Json ParametrosTipoVendedor(const TSessaoSistema& sessao, const char* chaveCodigo) {
    TSMClient::Json parametros = TSMClient::Json::object();
    parametros["Tipo"] = sessao.TipoSistema.NomeLongo;
    parametros[chaveCodigo] = static_cast<std::int64_t>(sessao.CodigoVendedor);
    return parametros;
}

} // namespace

// Reads row 0 only, whatever row a caller is mapping. The street is cut to 50 characters and
// trimmed. Number and complement are added only when non-empty after trimming, and the whole is
// cut to 80. Example: "Rua A", "10" and an empty complement give "Rua A, 10".
std::string EnderecoEmpresa(const Tabela& empresa) {
    const Coluna endere("CT_ENDERE"), numero("CT_NUMEND"), complemento("CT_COMPLEMENTO");
    std::string endereco = Apara(Primeiros(endere, empresa, 0, 50));
    if (const auto n = Apara(numero.Texto(empresa, 0)); !n.empty())
        endereco += ", " + n;
    if (const auto c = Apara(complemento.Texto(empresa, 0)); !c.empty())
        endereco += " " + c;
    return CortaCaracteres(endereco, 80);
}

// With no rows the session keeps its earlier values. The flags become true only for the exact text
// "S", while MostraEstoqueReal keeps the received text as it is.
void AplicaEmpresaNaSessao(const Tabela& empresa, TSessaoSistema& sessao) {
    if (empresa.Linhas() == 0)
        return;
    const auto texto = [&](const char* nome) { return Coluna(nome).Texto(empresa, 0); };
    const auto inteiro = [&](const char* nome) { return static_cast<int>(Coluna(nome).Inteiro(empresa, 0)); };
    sessao.ValidaEntrada = texto("VALIDAENTRADA") == "S";
    sessao.UsaAdicionalEstado = texto("USAADICIONALESTADO") == "S";
    sessao.DescontoPromocao = texto("DESCONTOPROMOCAO") == "S";
    sessao.PrazoLivre = texto("PRAZOLIVRE") == "S";
    sessao.VerClientes = texto("VERCLIENTES") == "S";
    sessao.MostraEstoqueReal = texto("MOSTRAESTOQUEREAL");
    sessao.TamanhoCodigoProduto = inteiro("TAMANHOCODIGOPRODUTO");
    sessao.DecimaisArred = inteiro("DECIMAISARRED");
    sessao.LimiteAcessos = inteiro("LIMITEACESSOS");
    sessao.LayoutPedidos = inteiro("LAYOUTPEDIDOS");
    sessao.LinkOfertas = texto("CT_LINKOFERTAS");
    // District, city, state and postal code are cut to their widths but not trimmed, and their
    // separators are always written, so an empty district still leaves " - " in the text.
    sessao.EnderecoEmpresa = EnderecoEmpresa(empresa) + " " + CortaCaracteres(texto("CT_BAIRRO"), 40) +
                             " - " + CortaCaracteres(texto("CT_CIDADE"), 40) + " - " +
                             CortaCaracteres(texto("CT_ESTADO"), 2) + " - CEP " +
                             CortaCaracteres(texto("CT_CEP"), 9);
    sessao.FoneEmpresa = "Fone: " + CortaCaracteres(texto("CT_FONECTR"), 30);
    // The toll-free part appears only when non-empty after trimming, while the e-mail and site
    // parts are always appended.
    if (const auto ddg = Apara(texto("CT_0800")); !ddg.empty())
        sessao.FoneEmpresa += " - DDG: " + ddg;
    sessao.FoneEmpresa +=
        " - E-mail: " + texto("CT_EMAILVENDAS") + " Site: " + CortaCaracteres(texto("CT_SITE"), 50);
}

// Company step: empties TB_EMPRESA, asks the server for the company, writes the first received
// table through the mapping below, then loads the same row into the session.
void AtualizaEmpresaJSON(ContextoSincronizacao& c) {
    const TextosPasso textos{"Atualizando dados da empresa", "", "",
                             "Fim da atualização dos dados da empresa",
                             "Erro na atualização dos dados da empresa"};
    // CONTADOR is written as the session counter plus one, and the session's own counter is not
    // changed here.
    const int contador = c.sessao.Contador + 1;
    // Captured by value in the SENHA lambda, so the mapping does not depend on this local
    // outliving the vector.
    const Coluna senha("CT_SENHA_SMTP");
    // CT_EMAILVENDAS feeds both EMAIL (cut to 150) and USUARIO (cut to 100). ENDERECO is built by
    // EnderecoEmpresa rather than copied.
    const std::vector<MapeamentoCampo> mapeamento{
        mapa::Texto("RAZAO", "CT_FANTASIA", 200),
        mapa::Texto("FONE", "CT_FONECTR", 30),
        mapa::Texto("EMAIL", "CT_EMAILVENDAS", 150),
        mapa::Texto("SMTP", "CT_SMTP", 100),
        mapa::Texto("PORTA", "CT_NUMPORTASMTPREP", 20),
        mapa::Texto("USUARIO", "CT_EMAILVENDAS", 100),
        mapa::Calculado("SENHA",
                        [senha](const Tabela& t, std::size_t l) -> ValorCampo {
                            // The 50-character cut is applied to the plain text before
                            // CriptografaTexto, so the stored value is the encrypted form, not the
                            // received text.
                            return CriptografaTexto(CortaCaracteres(senha.Texto(t, l), 50));
                        }),
        mapa::Texto("AUTENTICACAO", "CT_AUTENTICASMTPREP", 1),
        mapa::Texto("SSL", "CT_CONEXAOSEGURASMTPREP", 1),
        mapa::Texto("USETLS", "CT_USETLS", 15),
        mapa::Texto("TOTALIZAPEDENTREGA", "TOTALIZAPEDENTREGA", 1),
        mapa::Fixo("CONTADOR", static_cast<std::int64_t>(contador)),
        mapa::Texto("AUTHENTICATIONTYPE", "CT_AUTHENTICATIONTYPEREP", 15),
        mapa::Texto("METODOCONEXAOSEGURASMTP", "CT_METODOCONEXAOSEGURASMTPREP", 30),
        mapa::Texto("MODOCONEXAOSEGURASMTP", "CT_MODOCONEXAOSEGURASMTPREP", 30),
        mapa::Texto("SITE", "CT_SITE", 50),
        mapa::Calculado("ENDERECO",
                        [](const Tabela& t, std::size_t) -> ValorCampo { return EnderecoEmpresa(t); }),
        mapa::Texto("CIDADE", "CT_CIDADE", 40),
        mapa::Texto("ESTADO", "CT_ESTADO", 2),
        mapa::Texto("CEP", "CT_CEP", 9),
        mapa::Texto("DDG", "CT_0800", 15),
        mapa::Texto("BAIRRO", "CT_BAIRRO", 40),
        mapa::Texto("VALIDAENTRADA", "VALIDAENTRADA", 1),
        mapa::Texto("USAADICIONALESTADO", "USAADICIONALESTADO", 1),
        mapa::Texto("MOSTRAESTOQUEREAL", "MOSTRAESTOQUEREAL", 1),
        mapa::Texto("DESCONTOPROMOCAO", "DESCONTOPROMOCAO", 1),
        mapa::Texto("PRAZOLIVRE", "PRAZOLIVRE", 1),
        mapa::Inteiro("TAMANHOCODIGOPRODUTO", "TAMANHOCODIGOPRODUTO"),
        mapa::Inteiro("LIMITEACESSOS", "LIMITEACESSOS"),
        mapa::Inteiro("DECIMAISARRED", "DECIMAISARRED"),
        mapa::Inteiro("LAYOUTPEDIDOS", "LAYOUTPEDIDOS"),
        mapa::Texto("LINKOFERTAS", "CT_LINKOFERTAS", 255),
        mapa::Copia("VERCLIENTES", "VERCLIENTES"),
        mapa::Texto("REGIME", "CT_REGIME", 40),
    };
    ExecutaPasso(c, textos, [&](TSMClient& servidor) {
        // The table is emptied before the request, which is why GravaTabelaRecebida below gets
        // LimpezaTabela::Nenhuma.
        LimpaTabela(c.local, "TB_EMPRESA", LimpezaTabela::ApagarZerandoSequencia);
        c.Log(textos.inicio);
        const auto lista =
            servidor.AtualizaEmpresaJSON(c.sessao.CodigoVendedor, c.sessao.TipoSistema.NomeLongo);
        // Only the reply's first table is used.
        const Tabela& empresa = TabelaZero(lista);
        GravaTabelaRecebida(c.local, empresa, "TB_EMPRESA", mapeamento, {LimpezaTabela::Nenhuma, {}},
                            &c.progresso);
        // Runs after the write and from the same received table. With an empty table the session
        // stays as it was, even though TB_EMPRESA was emptied.
        AplicaEmpresaNaSessao(empresa, c.sessao);
    });
}

// States step: four fixed columns, then for each regime two 1-character flags and six copied
// values, 4 + 5 × 8 = 44 mappings. Example: prefix "ST_" with "ATACADO" pairs ST_ATACADO with
// ES_ST_ATACADO.
void AtualizaEstadoJSON(ContextoSincronizacao& c) {
    std::vector<MapeamentoCampo> m{
        mapa::Texto("SIGLA", "CL_ESTADO", 2), mapa::Copia("DESCONTO", "ES_DESCONTOADICIONAL"),
        mapa::Texto("UF_ORIGEM", "UF_ORIGEM", 2), mapa::Inteiro("FILIAL", "FILIAL")};
    // The loop order fixes the order of the mapping vector: all columns of one regime before the
    // next.
    for (const char* r : kRegimes) {
        for (const char* prefixo : {"ST_", "ST_GERAL_"})
            m.push_back(mapa::Texto(fmt::format("{}{}", prefixo, r), fmt::format("ES_{}{}", prefixo, r), 1));
        for (const char* prefixo : {"ICMS_", "ICMS_IMP_", "ICMS_INTERNO_", "IVA_", "IVA_IMP_", "REDUCAO_ST_"})
            m.push_back(mapa::Copia(fmt::format("{}{}", prefixo, r), fmt::format("ES_{}{}", prefixo, r)));
    }
    // TB_ESTADO is cleared with ApagarZerandoSequencia, and the server call gets the short
    // system-type name.
    PassoTabela(
        c,
        {"Atualizando estados", " estados encontrados", "Nenhum estado encontrado",
         "Fim da importação dos estados", "Erro na importação dos estados "},
        [&](TSMClient& s, ReceptorLista& r) {
            s.AtualizaEstadoJSON(c.sessao.CodigoVendedor, c.sessao.TipoSistema.NomeCurto, r);
        },
        "TB_ESTADO", LimpezaTabela::ApagarZerandoSequencia, m);
}

// Protocols step: eight fixed columns, then per regime two flags and five copied values, 8 + 5 × 7
// = 43 mappings. The copied prefixes differ from the states: no ICMS_IMP_ or IVA_IMP_, and
// REDUCAO_ICMS_ is added.
void AtualizaProtocolosJSON(ContextoSincronizacao& c) {
    std::vector<MapeamentoCampo> m{mapa::Texto("TIPO", "PT_TIPO", 15),
                                   mapa::Texto("CLASFISCAL", "PT_CLASFISCAL", 15),
                                   mapa::Texto("ORIGEM", "PT_ORIGEM", 2),
                                   mapa::Texto("EXTIPI", "PT_EXTIPI", 5),
                                   mapa::Texto("UF", "PT_UF", 2),
                                   mapa::Texto("ST_SEMPRE", "PT_ST_SEMPRE", 1),
                                   mapa::Texto("UF_ORIGEM", "UF_ORIGEM", 2),
                                   mapa::Inteiro("FILIAL", "FILIAL")};
    // Each received column carries the PT_ prefix in front of the local name, for example
    // PT_IVA_VAREJO for IVA_VAREJO.
    for (const char* r : kRegimes) {
        for (const char* prefixo : {"ST_", "ST_GERAL_"})
            m.push_back(mapa::Texto(fmt::format("{}{}", prefixo, r), fmt::format("PT_{}{}", prefixo, r), 1));
        for (const char* prefixo : {"ICMS_", "ICMS_INTERNO_", "IVA_", "REDUCAO_ST_", "REDUCAO_ICMS_"})
            m.push_back(mapa::Copia(fmt::format("{}{}", prefixo, r), fmt::format("PT_{}{}", prefixo, r)));
    }
    // TB_PROTOCOLOS is cleared with LimpezaTabela::Apagar, not the sequence-resetting mode most
    // steps here use.
    PassoTabela(
        c,
        {"Atualizando protocolos", " protocolos encontrados", "Nenhum protocolo encontrado",
         "Fim da importação dos protocolos", "Erro na importação dos protocolos "},
        [&](TSMClient& s, ReceptorLista& r) {
            s.AtualizaProtocolosJSON(c.sessao.CodigoVendedor, c.sessao.TipoSistema.NomeCurto, r);
        },
        "TB_PROTOCOLOS", LimpezaTabela::Apagar, m);
}

// Payment terms: CODIGO is read as an integer from PZ_ID, and the value bounds and the increase
// are copied as received.
void AtualizaPrazoJSON(ContextoSincronizacao& c) {
    PassoTabela(c,
                {"Atualizando condições de pagamento", " condições de pagamento encontradas",
                 "Nenhuma condição de pagamento encontrada", "Fim da importação das condições de pagamento",
                 "Erro na importação das condições de pagamento"},
                [&](TSMClient& s, ReceptorLista& r) { s.AtualizaPrazoJSON(c.sessao.CodigoVendedor, r); },
                "TB_PRAZO", LimpezaTabela::ApagarZerandoSequencia,
                {mapa::Inteiro("CODIGO", "PZ_ID"), mapa::Texto("PRAZO", "PZ_PRAZO", 79),
                 mapa::Copia("VALORINICIAL", "PZ_VLRINICIAL"), mapa::Copia("VALORFINAL", "PZ_VLRFINAL"),
                 mapa::Texto("DESCRICAO", "PZ_DESCRICAO", 70),
                 mapa::Copia("VALORINICIALRETIRA", "PZ_VALORINICIALRETIRA"),
                 mapa::Copia("ACRESCIMO", "PZ_ACRESCIMO")});
}

// Brands: only the supplier and image texts are mapped, each cut to 50 characters.
void AtualizaMarcasJSON(ContextoSincronizacao& c) {
    PassoTabela(c,
                {"Atualizando marcas", " marcas para serem atualizadas", "Nenhuma Marca Encontrada",
                 "Fim da importação das marcas", "Erro na importação das marcas "},
                [&](TSMClient& s, ReceptorLista& r) {
                    s.AtualizaMarcasJSON(c.sessao.CodigoVendedor, c.sessao.TipoSistema.NomeLongo, r);
                },
                "TB_MARCAS", LimpezaTabela::ApagarZerandoSequencia,
                {mapa::Texto("FORNECEDOR", "FORNECEDOR", 50), mapa::Texto("IMAGEM", "IMAGEM", 50)});
}

// Offers step: sets aside what was already bought, empties both offer tables, writes offers and
// their items from a two-table reply, then puts the bought quantities back.
void AtualizaOfertasJSON(ContextoSincronizacao& c) {
    const TextosPasso textos{"Atualizando ofertas", " ofertas para serem atualizadas",
                             "Nenhuma Oferta Encontrada", "Fim da importação das ofertas",
                             "Erro na importação das ofertas "};
    // Captured by value in the VALIDADE lambda, which converts the date with DataBrasil and keeps
    // 10 characters.
    const Coluna validade("MO_VALIDADE");
    const std::vector<MapeamentoCampo> ofertas{
        mapa::Inteiro("ID", "MO_ID"), mapa::Texto("TITULO", "MO_TITULO", 50),
        mapa::Calculado("VALIDADE", [validade](const Tabela& t, std::size_t l) -> ValorCampo {
            return CortaCaracteres(DataBrasil(validade.Texto(t, l)), 10);
        })};
    // Every received item starts with QTDECOMPRADA 0, and the UPDATE after the load restores the
    // quantities set aside.
    const std::vector<MapeamentoCampo> itens{mapa::Inteiro("IDOFERTA", "IM_IDOFERTA"),
                                             mapa::Texto("CODPRO", "IM_CODPRO", 20),
                                             mapa::Fixo("QTDECOMPRADA", 0.0)};
    // Only the error text goes to ExecutaPasso, because this step logs the start, count and end of
    // its two tables itself.
    ExecutaPasso(c, {"", "", "", "", textos.erro}, [&](TSMClient& servidor) {
        // What the user already bought of an offer survives the reload.
        c.local.Executa("DELETE FROM TB_COMPRA_OFERTAS");
        // Only rows with a positive quantity are kept, because the reload writes 0 on every item
        // anyway.
        c.local.Executa("INSERT INTO TB_COMPRA_OFERTAS (IDOFERTA,CODPRO,QTDECOMPRADA) SELECT "
                        "IDOFERTA,CODPRO,QTDECOMPRADA "
                        "FROM TB_ITENS_OFERTAS WHERE QTDECOMPRADA > 0");
        // Both offer tables are emptied before the request, so the writes below use
        // LimpezaTabela::Nenhuma.
        c.local.Executa("DELETE FROM TB_OFERTAS");
        c.local.Executa("DELETE FROM TB_ITENS_OFERTAS");
        c.Log(textos.inicio);
        const auto lista =
            servidor.AtualizaOfertasJSON(c.sessao.CodigoVendedor, c.sessao.TipoSistema.NomeLongo);
        // The reply is read as two tables: position 0 holds the offers and position 1 their items.
        const auto& recebida = ListaRecebida(lista, 2);
        const OpcoesGravacao opcoes{LimpezaTabela::Nenhuma, {}};
        const Tabela& tabelaOfertas = recebida.TabelaNaPosicao(0);
        // An empty table is logged and skipped rather than passed to GravaTabelaRecebida.
        if (tabelaOfertas.Linhas() > 0) {
            c.Log(fmt::format("{}{}", tabelaOfertas.Linhas(), textos.contagem));
            GravaTabelaRecebida(c.local, tabelaOfertas, "TB_OFERTAS", ofertas, opcoes, &c.progresso);
        } else {
            c.Log(textos.nenhum);
        }
        c.Log(textos.fim);
        c.Log("Atualizando itens das ofertas");
        const Tabela& tabelaItens = recebida.TabelaNaPosicao(1);
        if (tabelaItens.Linhas() > 0) {
            c.Log(fmt::format("{} itens de ofertas para serem atualizadas", tabelaItens.Linhas()));
            GravaTabelaRecebida(c.local, tabelaItens, "TB_ITENS_OFERTAS", itens, opcoes, &c.progresso);
        } else {
            c.Log("Nenhum Item de Oferta Encontrada");
        }
        // Matches a saved row by offer and product code. Example: saved (7, "A10", 3) sets the
        // item of offer 7 with code "A10" back to 3. Items whose code was never saved keep the 0
        // they were written with.
        c.local.Executa(
            "UPDATE TB_ITENS_OFERTAS SET QTDECOMPRADA = (SELECT C.QTDECOMPRADA FROM TB_COMPRA_OFERTAS C "
            "WHERE C.IDOFERTA = TB_ITENS_OFERTAS.IDOFERTA AND C.CODPRO = TB_ITENS_OFERTAS.CODPRO) "
            "WHERE CODPRO IN (SELECT CODPRO FROM TB_COMPRA_OFERTAS)");
        c.Log("Fim da importação dos itens das ofertas");
    });
}

// Cash discounts: CODIGO, the discount and the value are copied, and the two texts are cut to 30
// and 40 characters.
void AtualizaDescontosAVJSON(ContextoSincronizacao& c) {
    PassoTabela(c,
                {"Atualizando Descontos Av", " descontos a vista encontrados",
                 "Nenhum desconto a vista encontrado", "Fim da importação de Descontos AV",
                 "Erro importação dos descontos a vista "},
                [&](TSMClient& s, ReceptorLista& r) { s.AtualizaDescontoAvJSON(c.sessao.CodigoVendedor, r); },
                "TB_DESCONTO_AV", LimpezaTabela::ApagarZerandoSequencia,
                {mapa::Copia("CODIGO", "DE_ID"), mapa::Texto("DESCRICAO", "DE_DESCRICAO", 30),
                 mapa::Copia("DESCONTO", "DE_DESCONTO"), mapa::Texto("PRAZO", "DE_PRAZO", 40),
                 mapa::Copia("VALOR", "DE_VALOR")});
}

// Competitors: CODIGO is taken as a real number from CO_CODCON, and the same mapping is used for
// IC_CODCON in the items step.
void AtualizaConcorrenteJSON(ContextoSincronizacao& c) {
    PassoTabela(c,
                {"Atualizando concorrentes", " concorrentes para serem atualizados",
                 "Nenhum Concorrente Encontrado", "Fim da importação dos concorrentes",
                 "Erro na importação dos concorrentes "},
                [&](TSMClient& s, ReceptorLista& r) {
                    s.AtualizaConcorrenteJSON(c.sessao.CodigoVendedor, c.sessao.TipoSistema.NomeLongo, r);
                },
                "TB_CONCORRENTES", LimpezaTabela::ApagarZerandoSequencia,
                {mapa::Real("CODIGO", "CO_CODCON"), mapa::Texto("RAZAO", "CO_NOME", 30),
                 mapa::Copia("MOSTRAR", "CO_MOSTRAR")});
}

// Competitor items go into TB_ITENS_CONCORRENTES with every column copied except the competitor
// code.
void AtualizaItensConcorrentesJSON(ContextoSincronizacao& c) {
    PassoTabela(c,
                {"Atualizando Itens Concorrentes", " itens concorrentes para serem atualizados",
                 "Nenhum item de concorrente encontrado", "Fim da importação de itens dos concorrentes",
                 "Erro importação dos Itens dos Concorrentes "},
                [&](TSMClient& s, ReceptorLista& r) {
                    // Besides the seller and the system type, the arguments are fixed: "INICIAL"
                    // and four zeros.
                    s.AtualizaItensConcorrenteJSON(c.sessao.CodigoVendedor, "INICIAL", 0, 0, 0, 0,
                                                   c.sessao.TipoSistema.NomeLongo, r);
                },
                "TB_ITENS_CONCORRENTES", LimpezaTabela::ApagarZerandoSequencia,
                {mapa::Real("CODIGOCONCORRENTE", "IC_CODCON"), mapa::Copia("CODIGOPRODUTO", "IC_CODPRO"),
                 mapa::Copia("CODIGO_PRO_CONCORRENTE", "IC_CODPROCON"),
                 mapa::Copia("DESCRICAO", "IC_DESCRICAO"), mapa::Copia("MOSTRAR", "IC_MOSTRAR")});
}

// Suppliers are stored per product, with the supplier's code, name and preferred flag cut to fixed
// widths.
void AtualizaFornecedorJSON(ContextoSincronizacao& c) {
    PassoTabela(c,
                {"Atualizando fornecedores", " fornecedores encontrados", "Nenhum fornecedor encontrado",
                 "Fim da importação dos fornecedores", "Erro na importação dos fornecedores "},
                [&](TSMClient& s, ReceptorLista& r) { s.AtualizaFornecedorJSON(c.sessao.CodigoVendedor, r); },
                "TB_FORNECEDOR_PRODUTO", LimpezaTabela::ApagarZerandoSequencia,
                {mapa::Texto("FORNECEDOR", "FR_FANTASIA", 50),
                 mapa::Texto("CODIGOFORNECEDOR", "FR_FORCOD", 15), mapa::Texto("PREFERENCIAL", "FR_PREF", 1),
                 mapa::Texto("CODIGOPRODUTO", "FR_CODPRO", 20)});
}

// Original codes pair a product code (20 characters) with its original code (30 characters).
void AtualizaCodigoOriginalJSON(ContextoSincronizacao& c) {
    PassoTabela(
        c,
        {"Atualizando códigos originais", " códigos originais encontrados",
         "Nenhum código original encontrado", "Fim da importação dos códigos originais",
         "Erro na importação dos códigos originais "},
        [&](TSMClient& s, ReceptorLista& r) { s.AtualizaCodigoOriginalJSON(c.sessao.CodigoVendedor, r); },
        "TB_CODIGO_ORIGINAL", LimpezaTabela::ApagarZerandoSequencia,
        {mapa::Texto("CODIGO", "OR_CODPRO", 20), mapa::Texto("ORIGINAL", "OR_ORIGINAL", 30)});
}

namespace {

// What the promotion and stock steps set on TB_PRODUTO: on a product whose code came, the received
// value in `coluna` (the last row of a code wins, as one update per row leaves it) and `marcaRecebido`
// in `marca`; on the others 0 and `marcaZero`.
struct AtualizacaoProdutos {
    // TB_PRODUTO column the step sets: the received value for a product whose code arrived, 0 for
    // the rest.
    const char* coluna;
    const char* marca; // nullptr when the step sets no flag
    // Flag text written on products whose code arrived; for promotions "N".
    const char* marcaRecebido;
    // Flag text written on every other product; for promotions "S".
    const char* marcaZero;
};

// A product as the step found it, and what the reply asks of it.
struct ProdutoAtualizado {
    // Used to write the product back without searching by code again.
    std::int64_t rowid = 0;
    bool nulo = false;   // the stored value is NULL
    bool numero = false; // the stored value is a number
    // Compared with the target only when `numero` is true.
    double valor = 0;
    std::string marca;
    // Also true when the step has no flag column, since the read then selects a literal NULL.
    bool marcaNula = true;
    // Set when any received row carries the product's code. `novo` then holds the value of the
    // last such row.
    bool recebido = false;
    std::optional<double> novo; // the received value; none for NULL
};

// Transparent hash, paired with std::equal_to<> in `porCodigo`, so a lookup can take a string_view
// without building a std::string.
struct HashTexto {
    using is_transparent = void;
    std::size_t operator()(std::string_view texto) const { return std::hash<std::string_view>{}(texto); }
};

// The promotion and stock steps update TB_PRODUTO in place by code. The literal statements zero
// every product, then update the received codes one by one; here the products are read once (while
// the server works), the received values noted against them as they arrive, and only the products
// whose values change are written, by rowid: the same table.
void PassoAtualizaProdutos(ContextoSincronizacao& c, const TextosPasso& textos,
                           const AtualizacaoProdutos& atualizacao, const char* colunaValor,
                           const char* colunaCodigo,
                           const std::function<void(TSMClient&, ReceptorLista&)>& chamada) {
    // The steps run in this order: prepare (zero everything, or read every product), log the
    // start, receive the rows block by block, check the reply, then write the changed products on
    // the path that did not write during reception.
    ExecutaPasso(c, textos, [&](TSMClient& servidor) {
        // Both fragments are empty when there is no flag column, so the statements set only the
        // value column.
        const std::string marcaZero =
            atualizacao.marca ? fmt::format(", {} = '{}'", atualizacao.marca, atualizacao.marcaZero) : "";
        const std::string marcaRecebido =
            atualizacao.marca ? fmt::format(", {} = '{}'", atualizacao.marca, atualizacao.marcaRecebido) : "";
        std::vector<ProdutoAtualizado> produtos;
        // One code can belong to several products. The literal UPDATE by code changes all of them,
        // so each code keeps every matching index.
        std::unordered_map<std::string, std::vector<std::size_t>, HashTexto, std::equal_to<>> porCodigo;
        std::optional<Comando> literal;
        // c.recargasLiteral picks the literal path: zero every product first, then run one
        // prepared UPDATE by code per received row, as the rows arrive.
        if (c.recargasLiteral) {
            c.local.Executa(fmt::format("UPDATE TB_PRODUTO SET {} = 0{}", atualizacao.coluna, marcaZero));
            literal.emplace(c.local.Prepara(fmt::format("UPDATE TB_PRODUTO SET {} = ?1{} WHERE CODIGO = ?2",
                                                        atualizacao.coluna, marcaRecebido)));
        } else {
            // Read while the server prepares the reply. The literal NULL keeps the column
            // positions the same when there is no flag.
            auto leitura = c.local.Prepara(fmt::format("SELECT rowid, CODIGO, {}, {} FROM TB_PRODUTO",
                                                       atualizacao.coluna,
                                                       atualizacao.marca ? atualizacao.marca : "NULL"));
            while (leitura.Proxima()) {
                ProdutoAtualizado produto;
                produto.rowid = leitura.InteiroColuna(0);
                // The type is taken from the stored value. `nulo` and `numero` later decide
                // whether a product already holds its target.
                const int tipo = sqlite3_column_type(leitura.Handle(), 2);
                produto.nulo = tipo == SQLITE_NULL;
                produto.numero = tipo == SQLITE_FLOAT || tipo == SQLITE_INTEGER;
                produto.valor = leitura.RealColuna(2);
                // Any non-text flag, NULL included, counts as null, so it is always rewritten when
                // the step has a flag.
                produto.marcaNula = sqlite3_column_type(leitura.Handle(), 3) != SQLITE_TEXT;
                if (!produto.marcaNula)
                    produto.marca = leitura.TextoColuna(3);
                // Products whose code is not text are never indexed, so they always end with 0 and
                // `marcaZero`, as if their code had not arrived.
                if (sqlite3_column_type(leitura.Handle(), 1) == SQLITE_TEXT)
                    porCodigo[leitura.TextoColuna(1)].push_back(produtos.size());
                produtos.push_back(std::move(produto));
            }
        }
        c.Log(textos.inicio);
        const Coluna valor(colunaValor), codigo(colunaCodigo);
        std::size_t n = 0;
        RecepcaoTabelaZero recepcao;
        // Records the declared count for the gauge and the final log. With zero rows it logs
        // nothing here and looks up neither column.
        recepcao.inicio = [&](const Tabela& colunas, std::size_t linhas) {
            n = linhas;
            if (n == 0)
                return;
            c.Log(fmt::format("{}{}", n, textos.contagem));
            ColunaRecebida(colunas, colunaValor);
            ColunaRecebida(colunas, colunaCodigo);
        };
        // Rows are handled as each block arrives. `primeira` keeps the gauge counting across
        // blocks.
        recepcao.bloco = [&](Tabela&& bloco, std::size_t primeira) {
            for (std::size_t i = 0; i < bloco.Linhas(); ++i) {
                std::optional<double> novo;
                // A NULL or NaN value means no value, so the product gets NULL, not 0.
                if (!valor.Nulo(bloco, i) && !std::isnan(valor.Real(bloco, i)))
                    novo = valor.Real(bloco, i);
                const std::string texto = codigo.Texto(bloco, i);
                // The literal path runs one UPDATE per row, so a later row with the same code
                // overwrites an earlier one. The noted path keeps that rule by overwriting `novo`.
                if (literal) {
                    if (novo)
                        literal->Real(1, *novo);
                    else
                        literal->Nulo(1);
                    literal->Texto(2, texto).Executa();
                } else if (!texto.empty()) {
                    // An empty code is bound as NULL, which no product's code equals.
                    if (const auto achado = porCodigo.find(std::string_view(texto));
                        achado != porCodigo.end())
                        for (const std::size_t p : achado->second) {
                            // Every product with this code is marked, matching the UPDATE by code
                            // on the literal path.
                            produtos[p].recebido = true;
                            produtos[p].novo = novo;
                        }
                }
                // Example: the 10th row of a block starting at position 100 reports 110 of n.
                c.progresso.Gauge(static_cast<long long>(primeira + i + 1), static_cast<long long>(n));
            }
        };
        // The server call feeds `inicio` and `bloco`. Confere runs only after the whole reply has
        // been received.
        chamada(servidor, recepcao);
        recepcao.Confere();
        // Writes happen only here, after the whole reply, so `novo` already holds each code's last
        // value.
        if (!literal) {
            auto grava = c.local.Prepara(
                fmt::format("UPDATE TB_PRODUTO SET {} = ?1{} WHERE rowid = ?3", atualizacao.coluna,
                            atualizacao.marca ? fmt::format(", {} = ?2", atualizacao.marca) : std::string()));
            for (const auto& produto : produtos) {
                // A product not received gets 0 and `marcaZero`. Example for promotions: stored 0
                // with flag "S" is skipped, while stored 5 with "S" is written as 0 with "S".
                const std::optional<double> alvo =
                    produto.recebido ? produto.novo : std::optional<double>(0.0);
                const char* marca = produto.recebido ? atualizacao.marcaRecebido : atualizacao.marcaZero;
                // A NULL target matches only a stored NULL. A numeric target matches only a stored
                // number equal to it, so a text "0" is rewritten.
                const bool valorIgual = alvo ? produto.numero && produto.valor == *alvo : produto.nulo;
                // With no flag column the flag always counts as equal, so only the value decides.
                const bool marcaIgual = !atualizacao.marca || (!produto.marcaNula && produto.marca == marca);
                if (valorIgual && marcaIgual)
                    continue;
                if (alvo)
                    grava.Real(1, *alvo);
                else
                    grava.Nulo(1);
                if (atualizacao.marca)
                    grava.Texto(2, marca);
                // The rowid is bound to ?3. ?2 exists only when the step has a flag column.
                grava.Inteiro(3, produto.rowid).Executa();
            }
        }
        // An empty reply still sets every product to 0 and `marcaZero` on both paths; only this
        // log tells it apart.
        if (n == 0)
            c.Log(textos.nenhum);
    });
}

} // namespace

// Promotions: PROMOCAO comes from PRECO, matched by CODPRO. DESCONTOAV is "N" on received products
// and "S" on all others.
void AtualizaPrecosPromocaoJSON(ContextoSincronizacao& c) {
    PassoAtualizaProdutos(
        c,
        {"Atualizando preços de promoção", " itens em promoção para serem atualizados",
         "Nenhuma promoção encontrada", "Fim dos preços de promoção",
         "Erro importação dos preços de promoção"},
        {"PROMOCAO", "DESCONTOAV", "N", "S"}, "PRECO", "CODPRO", [&](TSMClient& s, ReceptorLista& r) {
            s.AtualizaPrecosPromocaoJSON(c.sessao.CodigoVendedor, c.sessao.TipoSistema.NomeCurto, r);
        });
}

// Stock: ESTOQUE comes from PR_QTDPRO1, matched by PR_CODPRO, with no flag column to set.
void AtualizaEstoqueJSON(ContextoSincronizacao& c) {
    PassoAtualizaProdutos(
        c,
        {"Atualizando estoque dos produtos", " estoques de produtos para serem atualizados",
         "Nenhum estoque encontrado", "Fim da atualização dos estoques", "Erro importação dos estoques"},
        {"ESTOQUE", nullptr, nullptr, nullptr}, "PR_QTDPRO1", "PR_CODPRO",
        [&](TSMClient& s, ReceptorLista& r) {
            s.AtualizaEstoqueJSON(c.sessao.CodigoVendedor, c.sessao.TipoSistema.NomeCurto, r);
        });
}

// Kit components are cleared with LimpezaTabela::Apagar, and the seller's code goes under
// "Vendedor" in the parameter object.
void AtualizaKitsJSON(ContextoSincronizacao& c) {
    PassoTabela(c,
                {"Atualizando componentes dos kits", " componentes de kit para serem atualizados",
                 "Nenhum componente de kit encontrado", "Fim da importação dos componentes de kit",
                 "Erro na importação dos componentes de kit"},
                [&](TSMClient& s, ReceptorLista& r) {
                    s.EstruturaKits(ParametrosTipoVendedor(c.sessao, "Vendedor"), r);
                },
                "TB_COMPONENTES", LimpezaTabela::Apagar,
                {mapa::Copia("CODIGO_KIT", "CODIGO_KIT"),
                 mapa::Copia("CODIGO_COMPONENTE", "CODIGO_COMPONENTE"), mapa::Copia("QTDE", "QTDE")});
}

// Freight: CODIGO comes from mapa::Posicao rather than a received column, and the seller's code
// goes under "Codigo".
void AtualizaFretes(ContextoSincronizacao& c) {
    PassoTabela(c,
                {"Atualizando fretes", " fretes para serem atualizadas", "Nenhum frete para atualizar",
                 "Fim da importação dos fretes", "Erro na importação dos fretes"},
                [&](TSMClient& s, ReceptorLista& r) {
                    s.AtualizaFretes(ParametrosTipoVendedor(c.sessao, "Codigo"), r);
                },
                "TB_FRETES", LimpezaTabela::Apagar,
                {mapa::Posicao("CODIGO"), mapa::Copia("TRANSPORTADORA", "TRANSPORTADORA"),
                 mapa::Copia("CIDADE", "CIDADE"), mapa::Copia("UF", "UF"),
                 mapa::Real("VALORFRETE", "VALORFRETE"), mapa::Real("VALORMINIMO", "VALORMINIMO")});
}

} // namespace sisrep
