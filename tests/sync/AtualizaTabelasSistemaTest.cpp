/*
 * Tests the table synchronization steps against the reference server, using the SincronizacaoTeste
 * fixture. There, Executa runs a whole synchronization, Conta and ContaServidor read one number
 * locally or on the server, and Carimbo gives the stored update stamp. The tests compare row
 * counts and values table by table, and cover incremental loads, conversion rules, offers,
 * messages, refusal on version mismatch, the wipe order and a refused user. The last two tests run
 * single steps on two copies of the database. They check that the compared reload writes the same
 * final state as the literal statements, while writing only changed rows and nothing on a repeated
 * reply.
 */
#include "ComunicacaoServidor.h"
#include "RelogioServidor.h"
#include "SincronizacaoDeTeste.h"
#include "orders/GravaItemPedido.h"
#include "orders/ItemPedido.h"
#include "server/ConexaoRest.h"
#include "sync/PassosSincronizacao.h"

#include <gtest/gtest.h>

namespace sisrep {
namespace {

using test::Conteudo;

class AtualizaTabelasSistemaTest : public test::SincronizacaoTeste {
protected:
    // Runs one step on `banco`, with the literal statements or comparing with the rows in place, and
    // gives the rows it wrote.
    long long ExecutaPasso(Conexao& banco, void (*passo)(ContextoSincronizacao&), const DadosConexao& dados,
                           bool literal) {
        ConexaoRest rest;
        auto sessao = Parametros().sessao;
        // A fresh REST connection and a copy of the fixture session; only recargasLiteral varies
        // between the two runs.
        ContextoSincronizacao c{banco, rest, dados, sessao, progresso, false, false, {}, false};
        c.recargasLiteral = literal;
        const auto antes = sqlite3_total_changes64(banco.Handle());
        passo(c);
        // Steps record failures in the context instead of throwing, so the flag is checked here.
        EXPECT_FALSE(c.FalhaAtualizacao) << c.MensagemErro;
        return sqlite3_total_changes64(banco.Handle()) - antes;
    }
};

// Two copies of the local file as it is now: one for the literal statements, one for the comparison.
struct DuasCopias {
    // VACUUM INTO writes a consistent copy of the local file, so both copies start from the same
    // state and each step runs on its own file.
    explicit DuasCopias(Conexao& local)
        : literal(Copia(local, "literal.db")), comparada(Copia(local, "comparada.db")) {}

    // Declared before the connections: the initializers of literal and comparada call Copia, which
    // needs the folder. In reverse order, the connections close before the folder goes.
    test::PastaTemporaria pasta;
    Conexao literal;
    Conexao comparada;

private:
    std::string Copia(Conexao& local, const std::string& nome) {
        const std::string arquivo = pasta.Arquivo(nome);
        local.Executa(fmt::format("VACUUM INTO '{}'", arquivo));
        return arquivo;
    }
};

TEST_F(AtualizaTabelasSistemaTest, PrimeiraExecucaoCarregaTudoComoOServidorGuarda) {
    // A pending product notice and a saved query. After the run both local tables are empty, and
    // the notice exists on the server.
    local.Executa("INSERT INTO TB_AVISO_PRODUTOS (CODIGO_PRODUTO, STATUSPRODUTO, HISTORICO) VALUES "
                  "('100001', 'F', 'FALTOU')");
    local.Executa("INSERT INTO TB_CONSULTAS (CAMPO, CONSULTA) VALUES ('CODIGO', '123')");
    const auto resultado = Executa();
    ASSERT_TRUE(resultado.sucesso) << progresso.Texto();
    EXPECT_FALSE(resultado.falhaAtualizacao);

    // Row counts, table by table, against the store of the reference server.
    const std::int64_t comPreco = ContaServidor(
        "SELECT COUNT(*) FROM PRODUTOS WHERE COALESCE(PR_PRECO,0) <> 0 OR COALESCE(PR_PRECO3,0) <> 0 OR "
        "COALESCE(PR_PRECO2,0) <> 0 OR COALESCE(PR_PRECO4,0) <> 0");
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TB_PRODUTO"), comPreco);
    const std::vector<std::pair<std::string, std::string>> contagens{
        {"TB_CLIENTE", "SELECT COUNT(*) FROM CLIENTES WHERE CL_REPRES = 123"},
        {"TB_ESTADO", "SELECT COUNT(*) FROM ESTADOS"},
        {"TB_PRAZO", "SELECT COUNT(*) FROM PRAZOS"},
        {"TB_MARCAS", "SELECT COUNT(*) FROM MARCAS"},
        {"TB_OFERTAS", "SELECT COUNT(*) FROM OFERTAS WHERE MO_VALIDADE >= date(hoje())"},
        {"TB_TRANSPORTADORA", "SELECT COUNT(*) FROM TRANSPORTADORAS"},
        {"TB_DOCUMENTOS_ABERTOS", "SELECT COUNT(*) FROM DOCUMENTOS WHERE CR_CODVEN = 123"},
        {"TB_DESCONTO_AV", "SELECT COUNT(*) FROM DESCONTOS_AV"},
        {"TB_CONVCLIENTEPROD", "SELECT COUNT(*) FROM CONVCLIENTEPROD T JOIN CLIENTES C ON C.CL_SEQCLI = "
                               "T.IDCLIENTE WHERE C.CL_REPRES = 123"},
        {"TB_CONCORRENTES", "SELECT COUNT(*) FROM CONCORRENTES"},
        {"TB_ITENS_CONCORRENTES", "SELECT COUNT(*) FROM ITENS_CONCORRENTE"},
        {"TB_FORNECEDOR_PRODUTO", "SELECT COUNT(*) FROM FORNECEDORES_PRODUTO"},
        {"TB_HISTORICO_PEDIDOS", "SELECT COUNT(*) FROM PEDIDOS WHERE PD_CODVEN = 123"},
        {"TB_VENDAS", "SELECT COUNT(*) FROM PEDIDOS WHERE PD_CODVEN = 123 AND PD_FATURAM >= date(hoje(), "
                      "'-6 months')"},
        {"TB_CODIGOS_FATURAMENTO", "SELECT COUNT(*) FROM CODIGOS_FATURAMENTO"},
        {"TB_AVISO", "SELECT COUNT(*) + 1 FROM AVISOS WHERE TRIM(COALESCE(AVISOREP, '')) <> ''"},
        {"TB_CODIGO_ORIGINAL", "SELECT COUNT(*) FROM CODIGOS_ORIGINAIS"},
        {"TB_PROTOCOLOS", "SELECT COUNT(*) FROM PROTOCOLOS"},
        {"TB_COMPONENTES", "SELECT COUNT(*) FROM COMPONENTES"},
        {"TB_FRETES", "SELECT COUNT(*) FROM FRETES"},
        {"TB_ULTIMASVENDAS",
         "SELECT COUNT(*) FROM (SELECT 1 FROM PEDIDOS P JOIN ITENS_PEDIDO I ON I.PD_NUMPED = P.PD_NUMPED "
         "WHERE P.PD_CODVEN = 123 GROUP BY P.PD_CODCLI, I.IT_CODPRO)"},
    };
    // Every expected count must be positive, so a table that both sides leave empty cannot pass as
    // equal.
    for (const auto& [tabela, consulta] : contagens) {
        const auto esperado = ContaServidor(consulta);
        EXPECT_GT(esperado, 0) << tabela << ": a demonstração deve alimentar a tabela";
        EXPECT_EQ(Conta("SELECT COUNT(*) FROM " + tabela), esperado) << tabela;
    }
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TB_EMPRESA"), 1);
    EXPECT_EQ(
        Conta("SELECT COUNT(*) FROM TB_ITENS_OFERTAS"),
        ContaServidor("SELECT COUNT(*) FROM ITENS_OFERTA I JOIN OFERTAS O ON O.MO_ID = I.IM_IDOFERTA WHERE "
                      "O.MO_VALIDADE >= date(hoje())"));

    // Values: a product, a customer, a document and a history row as the server holds them.
    auto produto = servidor.Banco().Prepara("SELECT PR_CODPRO, PR_DESCRI2, PR_PRECO, PR_QTDPRO1, CADASTRO "
                                            "FROM PRODUTOS WHERE PR_PRECO > 0 ORDER BY PR_CODPRO "
                                            "LIMIT 1");
    ASSERT_TRUE(produto.Proxima());
    auto localProduto = local.Prepara("SELECT DESCRICAO, PRECO, ESTOQUE, DATA_LANCAMENTO, "
                                      "DATA_LANCAMENTO_BUSCA, TEM_ESTOQUE_PADRAO, APLICACAO "
                                      "FROM TB_PRODUTO WHERE CODIGO = ?");
    localProduto.Texto(1, produto.TextoColuna(0));
    ASSERT_TRUE(localProduto.Proxima());
    EXPECT_EQ(localProduto.TextoColuna(0), produto.TextoColuna(1));
    EXPECT_DOUBLE_EQ(localProduto.RealColuna(1), produto.RealColuna(2));
    const std::string cadastro = produto.TextoColuna(4);
    // A server date YYYY-MM-DD becomes DD/MM/YYYY for display and YYYYMMDD for searching.
    EXPECT_EQ(localProduto.TextoColuna(3),
              cadastro.substr(8, 2) + "/" + cadastro.substr(5, 2) + "/" + cadastro.substr(0, 4));
    EXPECT_EQ(localProduto.TextoColuna(4),
              cadastro.substr(0, 4) + cadastro.substr(5, 2) + cadastro.substr(8, 2));
    // The stock flag is "S" when the quantity is above zero, and otherwise an empty string.
    EXPECT_EQ(localProduto.TextoColuna(5), produto.RealColuna(3) > 0 ? "S" : "");
    EXPECT_FALSE(localProduto.Nula(6)) << "a aplicação vazia fica '' e não NULL";

    auto documento =
        servidor.Banco().Prepara("SELECT CR_NUMDOC, CR_DESDOB, CR_CODCLI, CR_VLRDOC FROM DOCUMENTOS WHERE "
                                 "CR_CODVEN = 123 ORDER BY CR_CONTROLE LIMIT 1");
    ASSERT_TRUE(documento.Proxima());
    auto localDocumento =
        local.Prepara("SELECT CODIGOCLIENTE, VALOR, VENDEDOR FROM TB_DOCUMENTOS_ABERTOS WHERE NUMERO = ?");
    // Document number and split are zero-padded: number 42, split 1 gives "000042/01"; the client
    // code pads to six digits.
    localDocumento.Texto(1,
                         fmt::format("{:06}/{:02}", documento.InteiroColuna(0), documento.InteiroColuna(1)));
    ASSERT_TRUE(localDocumento.Proxima());
    EXPECT_EQ(localDocumento.TextoColuna(0), fmt::format("{:06}", documento.InteiroColuna(2)));
    EXPECT_DOUBLE_EQ(localDocumento.RealColuna(1), documento.RealColuna(3));
    // The seller appears as its code padded to five digits, a dash and the name.
    EXPECT_EQ(localDocumento.TextoColuna(2), "00123-REPRESENTANTE DEMONSTRAÇÃO");

    // The finish.
    EXPECT_EQ(Carimbo(), resultado.InicioAtualizacao);
    // The stamp stored locally, the one returned and the session's DataAtualizacao are all the
    // same 23-character text.
    EXPECT_EQ(resultado.InicioAtualizacao.size(), 23u);
    EXPECT_EQ(resultado.sessao.DataAtualizacao, resultado.InicioAtualizacao);
    // The run resets the user's access counter and sets the company counter to 1.
    EXPECT_EQ(Conta("SELECT ACESSOS FROM TB_USUARIO"), 0);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TB_AVISO_PRODUTOS"), 0);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TB_CONSULTAS"), 0);
    EXPECT_EQ(ContaServidor("SELECT COUNT(*) FROM AVISOS_PRODUTOS WHERE CODIGO_PRODUTO = '100001'"), 1);
    // COMPUTADOR holds the station name wrapped in single quotes, which the SQL literal doubles.
    EXPECT_EQ(ContaServidor("SELECT COUNT(*) FROM CONEXOES WHERE OBS = 'Atualização do Cadastro' AND "
                            "COMPUTADOR = '''ESTACAO-TESTE''' AND VENDEDOR = 123"),
              1);
    auto usuario = local.Prepara("SELECT NOME, UF, EMAIL FROM TB_USUARIO");
    ASSERT_TRUE(usuario.Proxima());
    EXPECT_EQ(usuario.TextoColuna(0), "REPRESENTANTE DEMONSTRAÇÃO");
    EXPECT_EQ(usuario.TextoColuna(1), "SP");
    EXPECT_EQ(Conta("SELECT CONTADOR FROM TB_EMPRESA"), 1);

    // The company row, field by field, and what the session takes from it, as the store holds them.
    const auto empresa = [this](const std::string& coluna) {
        auto consulta = servidor.Banco().Prepara("SELECT " + coluna + " FROM EMPRESA");
        return consulta.Proxima() ? consulta.TextoColuna(0) : std::string("<sem empresa>");
    };
    const auto daEmpresaLocal = [this](const std::string& coluna) {
        auto consulta = local.Prepara("SELECT " + coluna + " FROM TB_EMPRESA");
        return consulta.Proxima() ? consulta.TextoColuna(0) : std::string("<sem empresa>");
    };
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TB_EMPRESA"), 1);
    // Each pair is local column, then server column; EMAIL and USUARIO both come from
    // CT_EMAILVENDAS.
    for (const auto& [coluna, origem] : std::vector<std::pair<std::string, std::string>>{
             {"RAZAO", "CT_FANTASIA"},
             {"FONE", "CT_FONECTR"},
             {"EMAIL", "CT_EMAILVENDAS"},
             {"USUARIO", "CT_EMAILVENDAS"},
             {"SMTP", "CT_SMTP"},
             {"PORTA", "CT_NUMPORTASMTPREP"},
             {"AUTENTICACAO", "CT_AUTENTICASMTPREP"},
             {"SSL", "CT_CONEXAOSEGURASMTPREP"},
             {"USETLS", "CT_USETLS"},
             {"AUTHENTICATIONTYPE", "CT_AUTHENTICATIONTYPEREP"},
             {"METODOCONEXAOSEGURASMTP", "CT_METODOCONEXAOSEGURASMTPREP"},
             {"MODOCONEXAOSEGURASMTP", "CT_MODOCONEXAOSEGURASMTPREP"},
             {"SITE", "CT_SITE"},
             {"CIDADE", "CT_CIDADE"},
             {"ESTADO", "CT_ESTADO"},
             {"CEP", "CT_CEP"},
             {"DDG", "CT_0800"},
             {"BAIRRO", "CT_BAIRRO"},
             {"LINKOFERTAS", "CT_LINKOFERTAS"},
             {"REGIME", "CT_REGIME"},
             {"TOTALIZAPEDENTREGA", "TOTALIZAPEDENTREGA"},
             {"VALIDAENTRADA", "VALIDAENTRADA"},
             {"USAADICIONALESTADO", "USAADICIONALESTADO"},
             {"MOSTRAESTOQUEREAL", "MOSTRAESTOQUEREAL"},
             {"DESCONTOPROMOCAO", "DESCONTOPROMOCAO"},
             {"PRAZOLIVRE", "PRAZOLIVRE"},
             {"VERCLIENTES", "VERCLIENTES"},
             {"TAMANHOCODIGOPRODUTO", "TAMANHOCODIGOPRODUTO"},
             {"LIMITEACESSOS", "LIMITEACESSOS"},
             {"DECIMAISARRED", "DECIMAISARRED"},
             {"LAYOUTPEDIDOS", "LAYOUTPEDIDOS"},
         }) {
        EXPECT_FALSE(empresa(origem).empty()) << origem << ": a demonstração preenche todos os campos";
        EXPECT_EQ(daEmpresaLocal(coluna), empresa(origem)) << coluna;
    }
    // The SMTP password is stored in the form CriptografaTexto gives, never as on the server.
    EXPECT_EQ(daEmpresaLocal("SENHA"), CriptografaTexto(empresa("CT_SENHA_SMTP")));
    // Street, then a comma and number, then a space and complement, e.g. "RUA A, 10 SALA 2".
    const std::string endereco =
        empresa("CT_ENDERE") + ", " + empresa("CT_NUMEND") + " " + empresa("CT_COMPLEMENTO");
    EXPECT_EQ(daEmpresaLocal("ENDERECO"), endereco);
    const TSessaoSistema& sessao = resultado.sessao;
    EXPECT_EQ(sessao.LinkOfertas, empresa("CT_LINKOFERTAS"));
    // The session address extends it with the district, city, state and postal code joined by " -
    // ".
    EXPECT_EQ(sessao.EnderecoEmpresa, endereco + " " + empresa("CT_BAIRRO") + " - " + empresa("CT_CIDADE") +
                                          " - " + empresa("CT_ESTADO") + " - CEP " + empresa("CT_CEP"));
    EXPECT_EQ(sessao.FoneEmpresa, "Fone: " + empresa("CT_FONECTR") + " - DDG: " + empresa("CT_0800") +
                                      " - E-mail: " + empresa("CT_EMAILVENDAS") +
                                      " Site: " + empresa("CT_SITE"));
    // Yes/no settings become true only for "S"; MostraEstoqueReal is kept as text.
    EXPECT_EQ(sessao.ValidaEntrada, empresa("VALIDAENTRADA") == "S");
    EXPECT_EQ(sessao.UsaAdicionalEstado, empresa("USAADICIONALESTADO") == "S");
    EXPECT_EQ(sessao.DescontoPromocao, empresa("DESCONTOPROMOCAO") == "S");
    EXPECT_EQ(sessao.PrazoLivre, empresa("PRAZOLIVRE") == "S");
    EXPECT_EQ(sessao.VerClientes, empresa("VERCLIENTES") == "S");
    EXPECT_EQ(sessao.MostraEstoqueReal, empresa("MOSTRAESTOQUEREAL"));
    EXPECT_EQ(std::to_string(sessao.TamanhoCodigoProduto), empresa("TAMANHOCODIGOPRODUTO"));
    EXPECT_EQ(std::to_string(sessao.LimiteAcessos), empresa("LIMITEACESSOS"));
    EXPECT_EQ(std::to_string(sessao.DecimaisArred), empresa("DECIMAISARRED"));
    EXPECT_EQ(std::to_string(sessao.LayoutPedidos), empresa("LAYOUTPEDIDOS"));

    // The log, in order, with the exact texts.
    const std::vector<std::string> esperadas{
        "Recebendo informações de produtos",
        fmt::format("{} produtos para serem atualizados", ContaServidor("SELECT COUNT(*) FROM PRODUTOS")),
        "Atualizando dados da empresa",
        "Fim da atualização dos dados da empresa",
        "Atualizando estados",
        "Enviando avisos registrados",
        "1 avisos para serem enviados",
        "Fim do envio dos avisos",
        "Atualizando fretes",
        "Fim da importação dos fretes"};
    // Each expected line is searched from the position of the previous match, so the lines must
    // appear in this order.
    std::size_t posicao = 0;
    for (const auto& linha : esperadas) {
        const auto achada =
            std::find(progresso.linhas.begin() + static_cast<long>(posicao), progresso.linhas.end(), linha);
        ASSERT_NE(achada, progresso.linhas.end()) << linha << "\n" << progresso.Texto();
        posicao = static_cast<std::size_t>(achada - progresso.linhas.begin());
    }
    EXPECT_FALSE(progresso.Tem("Atualizando comunicações")) << "sem mensagens abertas o passo não escreve";
}

TEST_F(AtualizaTabelasSistemaTest, CargaIncrementalTrazSoOAlteradoEOExcluido) {
    ASSERT_TRUE(Executa().sucesso) << progresso.Texto();
    // The stock flags are recomputed for every row on each run (NULL becomes 'N'): left out.
    const std::vector<std::string> bandeiras{"TEM_ESTOQUE_PADRAO", "TEM_ESTOQUE_FILIAL"};
    const auto idsAntes = Conteudo(local, "TB_PRODUTO", bandeiras);
    // ALTERACAO and EXCLUSAO use the server's current time, so the next incremental run sees both
    // changes.
    const auto agora = servidor::Agora().iso;
    servidor.Banco()
        .Prepara(
            "UPDATE PRODUTOS SET PR_DESCRI2 = 'DESCRIÇÃO NOVA', ALTERACAO = ? WHERE PR_CODPRO = '100002'")
        .Texto(1, agora)
        .Executa();
    servidor.Banco().Executa("DELETE FROM PRODUTOS WHERE PR_CODPRO = '100003'");
    servidor.Banco()
        .Prepara("INSERT INTO PRODUTOS_EXCLUIDOS (PR_CODPRO, EXCLUSAO) VALUES ('100003', ?)")
        .Texto(1, agora)
        .Executa();
    // Id of the changed product before the run; the reloaded row must get a higher one.
    const auto idAntigo = Conta("SELECT IDPRODUTO FROM TB_PRODUTO WHERE CODIGO = '100002'");
    const auto outros = Conta("SELECT COUNT(*) FROM TB_PRODUTO WHERE CODIGO NOT IN ('100002', '100003')");

    const auto resultado = Executa();
    ASSERT_TRUE(resultado.sucesso) << progresso.Texto();
    // Two products reported: the changed one and the deleted one.
    EXPECT_TRUE(progresso.Tem("2 produtos para serem atualizados")) << progresso.Texto();
    {
        auto descricao = local.Prepara("SELECT DESCRICAO, IDPRODUTO FROM TB_PRODUTO WHERE CODIGO = '100002'");
        ASSERT_TRUE(descricao.Proxima());
        EXPECT_EQ(descricao.TextoColuna(0), "DESCRIÇÃO NOVA");
        // The changed product is removed and inserted again, which gives it a new, higher id.
        EXPECT_GT(descricao.InteiroColuna(1), idAntigo) << "a linha antiga sai e a nova entra";
    }
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TB_PRODUTO WHERE CODIGO = '100003'"), 0);
    // Every other product row is untouched: same id, same values.
    const auto semOsAlterados = [](std::vector<std::string> linhas) {
        std::erase_if(linhas, [](const std::string& l) {
            const auto codigo = l.substr(l.find('|') + 1, 9);
            return codigo == "'100002'|" || codigo == "'100003'|";
        });
        return linhas;
    };
    const auto depois = semOsAlterados(Conteudo(local, "TB_PRODUTO", bandeiras));
    EXPECT_TRUE(depois == semOsAlterados(idsAntes));
    EXPECT_EQ(static_cast<std::int64_t>(depois.size()), outros);
    EXPECT_EQ(Carimbo(), resultado.InicioAtualizacao);

    // "Atualização Geral" reloads everything even with a stamp.
    ASSERT_TRUE(Executa(true).sucesso);
    EXPECT_TRUE(progresso.Tem(
        fmt::format("{} produtos para serem atualizados", ContaServidor("SELECT COUNT(*) FROM PRODUTOS"))));
    EXPECT_EQ(Conta("SELECT MIN(IDPRODUTO) FROM TB_PRODUTO"), 1) << "o contador recomeça na carga completa";
}

TEST_F(AtualizaTabelasSistemaTest, ClientesDocumentosEAvisosComAsRegrasDeConversao) {
    auto& s = servidor.Banco();
    // The n-th client of seller 123 by CL_SEQCLI, so the four picks are distinct rows.
    const auto cliente = [&](int n) {
        return s.ConsultaInteiro(fmt::format(
            "SELECT CL_SEQCLI FROM CLIENTES WHERE CL_REPRES = 123 ORDER BY CL_SEQCLI LIMIT 1 OFFSET {}", n));
    };
    const auto juridica = cliente(0), fisica = cliente(1), semFaturamento = cliente(2), dataZero = cliente(3);
    // A 'J' client keeps the document as CNPJ, with CPF NULL and "Jurídica". Any other flag, 'X'
    // here, gives CPF and "Física".
    s.Executa(fmt::format(
        "UPDATE CLIENTES SET CL_FISJUR = 'J', CL_CGCPF = '11222333000181' WHERE CL_SEQCLI = {}", juridica));
    s.Executa(fmt::format(
        "UPDATE CLIENTES SET CL_FISJUR = 'X', CL_CGCPF = '12345678909' WHERE CL_SEQCLI = {}", fisica));
    // A blank billing code becomes "10000"; TEMATRASO comes out as one space.
    s.Executa(fmt::format("UPDATE CLIENTES SET CL_CODFAT = '  ' WHERE CL_SEQCLI = {}", semFaturamento));
    // This last-purchase date leaves both local date columns as empty strings, not NULL.
    s.Executa(fmt::format("UPDATE CLIENTES SET CL_DATULTC = '1899-12-30' WHERE CL_SEQCLI = {}", dataZero));
    // The blank warning is dropped, and the company sales message becomes an extra row ahead of
    // the others, the "+ 1" in the count test above.
    s.Executa(
        "DELETE FROM AVISOS; INSERT INTO AVISOS VALUES ('PRIMEIRO AVISO'), ('   '), ('TERCEIRO AVISO');");
    s.Executa("UPDATE EMPRESA SET CT_MSG_VENDAS = 'MENSAGEM DE VENDAS'");
    ASSERT_TRUE(Executa().sucesso) << progresso.Texto();

    const auto linha = [&](std::int64_t codigo, const char* colunas) {
        // Joins the selected columns as "a|b|", with NULL shown as <null> so it differs from an
        // empty string.
        auto c =
            local.Prepara(fmt::format("SELECT {} FROM TB_CLIENTE WHERE CODIGO = '{:06}'", colunas, codigo));
        EXPECT_TRUE(c.Proxima()) << codigo;
        std::string texto;
        for (int i = 0; i < c.Colunas(); ++i)
            texto += (c.Nula(i) ? std::string("<null>") : c.TextoColuna(i)) + "|";
        return texto;
    };
    EXPECT_EQ(linha(juridica, "CNPJ, CPF, FISICAJURIDICA"), "11222333000181|<null>|Jurídica|");
    EXPECT_EQ(linha(fisica, "CNPJ, CPF, FISICAJURIDICA"), "<null>|12345678909|Física|");
    EXPECT_EQ(linha(semFaturamento, "CODFAT, TEMATRASO"), "10000| |");
    EXPECT_EQ(linha(dataZero, "ULTIMACOMPRA, ULTIMACOMPRABUSCA"), "||");
    EXPECT_EQ(Conteudo(local, "TB_AVISO"),
              (std::vector<std::string>{"'MENSAGEM DE VENDAS'|", "'PRIMEIRO AVISO'|", "'TERCEIRO AVISO'|"}));
}

TEST_F(AtualizaTabelasSistemaTest, OfertasGuardamOQueJaFoiCompradoEPromocoesZeramOResto) {
    ASSERT_TRUE(Executa().sucesso) << progresso.Texto();
    std::int64_t oferta = 0;
    std::string codigo;
    {
        auto item =
            local.Prepara("SELECT IDOFERTA, CODPRO FROM TB_ITENS_OFERTAS ORDER BY IDOFERTA, CODPRO LIMIT 1");
        ASSERT_TRUE(item.Proxima());
        oferta = item.InteiroColuna(0);
        codigo = item.TextoColuna(1);
    }
    // A purchased quantity set locally must survive the next run for an offer item still on the
    // server.
    local.Prepara("UPDATE TB_ITENS_OFERTAS SET QTDECOMPRADA = 3 WHERE IDOFERTA = ? AND CODPRO = ?")
        .Inteiro(1, oferta)
        .Texto(2, codigo)
        .Executa();
    // An item of an offer the server does not have, which the run removes.
    local.Executa("INSERT INTO TB_ITENS_OFERTAS (IDOFERTA, CODPRO, QTDECOMPRADA) VALUES (999, 'FORA', 5)");
    // A promotion dropped on the server.
    std::string semPromocao;
    {
        // A product with both a promotion price and a list price, whose promotion is then dropped
        // on the server.
        auto c = servidor.Banco().Prepara(
            "SELECT PR_CODPRO FROM PRODUTOS WHERE PR_PRECO3 > 0 AND PR_PRECO > 0 LIMIT 1");
        ASSERT_TRUE(c.Proxima());
        semPromocao = c.TextoColuna(0);
    }
    servidor.Banco()
        .Prepara("UPDATE PRODUTOS SET PR_PRECO3 = 0 WHERE PR_CODPRO = ?")
        .Texto(1, semPromocao)
        .Executa();

    ASSERT_TRUE(Executa().sucesso) << progresso.Texto();
    EXPECT_EQ(
        Conta(fmt::format("SELECT QTDECOMPRADA FROM TB_ITENS_OFERTAS WHERE IDOFERTA = {} AND CODPRO = '{}'",
                          oferta, codigo)),
        3);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TB_ITENS_OFERTAS WHERE CODPRO = 'FORA'"), 0);
    auto produto = local.Prepara("SELECT PROMOCAO, DESCONTOAV FROM TB_PRODUTO WHERE CODIGO = ?");
    produto.Texto(1, semPromocao);
    ASSERT_TRUE(produto.Proxima());
    // A dropped promotion leaves PROMOCAO at 0 and DESCONTOAV at 'S'; products still on promotion
    // carry 'N'.
    EXPECT_EQ(produto.RealColuna(0), 0.0);
    EXPECT_EQ(produto.TextoColuna(1), "S");
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TB_PRODUTO WHERE PROMOCAO > 0 AND DESCONTOAV = 'N'"),
              ContaServidor("SELECT COUNT(*) FROM PRODUTOS WHERE PR_PRECO3 > 0"));
}

TEST_F(AtualizaTabelasSistemaTest, MensagensEnviadasERespostasRecebidas) {
    // The server answers each received message automatically, so the same run can bring back a
    // reply.
    servidor::DefineRespostaAutomatica(servidor.Banco(), true);
    // One open message (status 'A') that the run must send.
    local.Executa(
        "INSERT INTO TB_COMUNICACAO (TIPO, DATA, HORA, DATABUSCA, ASSUNTO, OBSERVACOES, STATUS) VALUES "
        "('MENSAGEM', '10/12/2026', '10:00', '20261210', 'PRAZO', 'Cliente pede prazo maior.', 'A')");
    ASSERT_TRUE(Executa().sucesso) << progresso.Texto();
    EXPECT_TRUE(progresso.Tem("Atualizando comunicações"));
    EXPECT_TRUE(progresso.Tem("Fim do envio das comunicações."));
    EXPECT_TRUE(progresso.Tem("Fim do recebimento das respostas."));
    // Sent messages change to status 'E' and get the server's id.
    EXPECT_EQ(
        Conta(
            "SELECT COUNT(*) FROM TB_COMUNICACAO WHERE TIPO = 'MENSAGEM' AND STATUS = 'E' AND IDINTERNO > 0"),
        1);
    // The reply arrives as an open RETORNO with the same subject.
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TB_COMUNICACAO WHERE TIPO = 'RETORNO' AND STATUS = 'A' AND ASSUNTO "
                    "= 'PRAZO'"),
              1);
}

TEST_F(AtualizaTabelasSistemaTest, OutraVersaoNoServidorNaoExecutaNenhumPasso) {
    // A version different from the program's stops the run before any step.
    servidor.Banco().Executa("UPDATE EMPRESA SET VERSAO = '1.01.022'");
    const auto resultado = Executa();
    EXPECT_FALSE(resultado.sucesso);
    EXPECT_TRUE(resultado.versaoDesatualizada);
    EXPECT_TRUE(progresso.Tem("VERSÃO DO SISTEMA DESATUALIZADA!"));
    EXPECT_TRUE(progresso.Tem("Versão atual: 1.01.022"));
    EXPECT_FALSE(progresso.Contem("produtos"));
    // No products loaded and no stamp stored.
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TB_PRODUTO"), 0);
    EXPECT_EQ(Carimbo(), "");
}

TEST_F(AtualizaTabelasSistemaTest, OrdemDeApagarEsvaziaAsTabelasLocais) {
    ASSERT_TRUE(Executa().sucesso);
    // A row in a table no step reloads, to show the wipe reaches it too.
    local.Executa("INSERT INTO TB_TRANSPORTADORA_CLIENTE (CLIENTE, TRANSPORTADORA) VALUES (1, 1)");
    // The flag 'T' on seller 123 orders the local data wiped; the run then reports no success.
    servidor.Banco().Executa("UPDATE VENDEDORES SET APAGA_INF_NOTEBOOK = 'T' WHERE VD_CODVEN = 123");
    const auto resultado = Executa();
    EXPECT_TRUE(resultado.dadosApagados);
    EXPECT_FALSE(resultado.sucesso);
    for (const char* tabela : {"TB_PRODUTO", "TB_CLIENTE", "TB_USUARIO", "TB_EMPRESA", "TB_HISTORICO_PEDIDOS",
                               "TB_TRANSPORTADORA_CLIENTE", "TB_VERSOES"})
        EXPECT_EQ(Conta(std::string("SELECT COUNT(*) FROM ") + tabela), 0) << tabela;
}

TEST_F(AtualizaTabelasSistemaTest, UsuarioRecusadoPeloServidorFalhaSemPassos) {
    // A password that no longer matches makes the server refuse the user, and no step runs.
    servidor.Banco().Executa("UPDATE VENDEDORES SET SENHA = '99999' WHERE VD_CODVEN = 123");
    const auto resultado = Executa();
    EXPECT_TRUE(resultado.falhaAtualizacao);
    EXPECT_TRUE(progresso.Tem("Usuário não localizado.")) << progresso.Texto();
    EXPECT_FALSE(progresso.Contem("produtos"));
}

// Step 25 in a real run: an unsent order is re-priced with the catalogue just received; a
// transmitted one is left as it was.
TEST_F(AtualizaTabelasSistemaTest, PedidoNaoTransmitidoRecalculadoComOCatalogoRecebido) {
    ASSERT_TRUE(Executa().sucesso) << progresso.Texto();
    // Read into texts: a statement left open would hold a read lock that the run's writes wait on.
    const auto primeiro = [&](const char* sql) {
        Comando consulta = local.Prepara(sql);
        return consulta.Proxima() ? consulta.TextoColuna(0) : std::string();
    };
    const std::string cliente =
        primeiro("SELECT CODIGO FROM TB_CLIENTE WHERE CODIGO IS NOT NULL ORDER BY CODIGO LIMIT 1");
    const std::string produto =
        primeiro("SELECT CODIGO FROM TB_PRODUTO WHERE PRECO > 0 ORDER BY CODIGO LIMIT 1");
    ASSERT_FALSE(cliente.empty());
    ASSERT_FALSE(produto.empty());

    // Inserts an order with the given status and one item of 2 units at 0.01, and returns the
    // order id that UltimoId gives.
    const auto pedido = [&](const char* status) {
        local
            .Prepara("INSERT INTO TB_PEDIDO (STATUS_PEDIDO, CODIGOCLIENTE, CODIGOFATURAMENTO, AVISTA, "
                     "ADICIONAL_ESTADO, APLICAR_PROMOCAO, VALOR, VALORFRETE, CODIGOPRAZO) "
                     "VALUES (:STATUS, :CLIENTE, '10000', 'N', 'N', 'S', 0, 0, 0)")
            .Texto(":STATUS", status)
            .Texto(":CLIENTE", cliente)
            .Executa();
        ItemPedido item;
        item.IDPEDIDO = local.UltimoId();
        item.CODIGOPRODUTO = produto;
        item.QUANTIDADE = item.QUANTIDADENF = 2;
        // Values of a catalogue long gone.
        item.VALORUNITARIO = item.VALORUNITARIO_NF = item.VALORNF = item.VALORLIQUIDO = 0.01;
        GravaItemPedido(local, item);
        return item.IDPEDIDO;
    };
    const auto aberto = pedido("Aberto");
    const auto transmitido = pedido("Transmitido");

    ASSERT_TRUE(Executa().sucesso) << progresso.Texto();
    EXPECT_TRUE(progresso.Tem("Atualizando pedidos ainda não transmitidos"));
    EXPECT_TRUE(progresso.Tem("Fim da atualização dos pedidos ainda não transmitidos"));
    const auto valor = [&](std::int64_t id) {
        Comando consulta = local.Prepara("SELECT VALORUNITARIO FROM TB_ITENS_PEDIDO WHERE IDPEDIDO = :ID");
        consulta.Inteiro(":ID", id);
        return consulta.Proxima() ? consulta.RealColuna(0) : -1.0;
    };
    // Only the open order gets the current catalogue price.
    EXPECT_GT(valor(aberto), 0.01) << "o pedido em aberto recebe o preço do catálogo atual";
    EXPECT_DOUBLE_EQ(valor(transmitido), 0.01) << "o pedido transmitido fica como estava";
    // The old total is 2 × 0.01, i.e. 2 cents, so more than 2 cents shows the total was recomputed
    // from the new prices.
    EXPECT_GT(Conta("SELECT CAST(ROUND(VALOR * 100) AS INTEGER) FROM TB_PEDIDO WHERE IDPEDIDO = " +
                    std::to_string(aberto)),
              2)
        << "o total do pedido acompanha os itens";
}

// Each full reload, from a table that differs from the reply in place (a changed row with every
// column touched, a hole, rows past the end) and then shifted by one row, leaves what the literal
// statements leave, rowids, key counter and indexes included; the same reply again writes nothing.
struct PassoDeRecarga {
    // The local table the step reloads.
    const char* tabela;
    // The step itself, run once per copy.
    void (*passo)(ContextoSincronizacao&);
};

TEST_F(AtualizaTabelasSistemaTest, RecargasComparadasDeixamOQueOsComandosLiteraisDeixam) {
    ASSERT_TRUE(Executa().sucesso) << progresso.Texto();
    const PassoDeRecarga passos[] = {
        {"TB_ESTADO", AtualizaEstadoJSON},
        {"TB_PRAZO", AtualizaPrazoJSON},
        {"TB_MARCAS", AtualizaMarcasJSON},
        {"TB_CLIENTE", AtualizaClienteJSON},
        {"TB_TRANSPORTADORA", AtualizaTransportadoraJSON},
        {"TB_DOCUMENTOS_ABERTOS", AtualizaDocumentosAbertosJSON},
        {"TB_DESCONTO_AV", AtualizaDescontosAVJSON},
        {"TB_CONVCLIENTEPROD", AtualizaTabConvClienteProdJSON},
        {"TB_CONCORRENTES", AtualizaConcorrenteJSON},
        {"TB_ITENS_CONCORRENTES", AtualizaItensConcorrentesJSON},
        {"TB_FORNECEDOR_PRODUTO", AtualizaFornecedorJSON},
        {"TB_HISTORICO_PEDIDOS", AtualizaHistoricoPedidoJSON},
        {"TB_VENDAS", AtualizaVendasJSON},
        {"TB_CODIGOS_FATURAMENTO", AtualizaCodigoFatJSON},
        {"TB_CODIGO_ORIGINAL", AtualizaCodigoOriginalJSON},
        {"TB_ULTIMASVENDAS", AtualizaUltimasVendasJSON},
        {"TB_PROTOCOLOS", AtualizaProtocolosJSON},
        {"TB_COMPONENTES", AtualizaKitsJSON},
        {"TB_FRETES", AtualizaFretes},
    };
    const auto dados = Dados();
    for (const auto& [tabela, passo] : passos) {
        SCOPED_TRACE(tabela);
        std::vector<std::string> colunas;
        {
            // Column 5 of table_info is the key position; 0 keeps only non-key columns.
            auto info = local.Prepara(fmt::format("PRAGMA table_info({})", tabela));
            while (info.Proxima())
                if (info.InteiroColuna(5) == 0)
                    colunas.push_back(info.TextoColuna(1));
        }
        std::string tudo;
        for (const auto& coluna : colunas)
            tudo += (tudo.empty() ? "" : ", ") + coluna + " = 'X'";
        const std::string mexidas[] = {
            fmt::format(
                "UPDATE {0} SET {1} WHERE rowid = 3; DELETE FROM {0} WHERE rowid = 2; INSERT INTO {0} "
                "DEFAULT VALUES; INSERT INTO {0} DEFAULT VALUES",
                tabela, tudo),
            fmt::format("UPDATE {0} SET rowid = -rowid; UPDATE {0} SET rowid = 1 - rowid", tabela),
        };
        for (const auto& mexe : mexidas) {
            local.Executa(mexe);
            // The copies are taken after the disturbance, so both runs start from the same state.
            DuasCopias copias(local);
            ExecutaPasso(copias.literal, passo, dados, true);
            // The compared run must write something, since the table differs from the reply.
            EXPECT_GT(ExecutaPasso(copias.comparada, passo, dados, false), 0);
            EXPECT_EQ(test::ConteudoEmOrdem(copias.comparada, tabela),
                      test::ConteudoEmOrdem(copias.literal, tabela));
            EXPECT_EQ(Conteudo(copias.comparada, "sqlite_sequence"),
                      Conteudo(copias.literal, "sqlite_sequence"));
            // rootpage is left out, since the two files may place their pages differently.
            EXPECT_EQ(Conteudo(copias.comparada, "sqlite_master", {"rootpage"}),
                      Conteudo(copias.literal, "sqlite_master", {"rootpage"}));
            EXPECT_EQ(ExecutaPasso(copias.comparada, passo, dados, false), 0)
                << "a mesma resposta de novo não escreve nada";
        }
    }
}

// The promotion and stock steps write only the products whose values change and leave what the
// literal statements leave: every product zeroed, then the received codes updated one by one.
TEST_F(AtualizaTabelasSistemaTest, PromocaoEEstoqueDeixamOQueOsComandosLiteraisDeixam) {
    ASSERT_TRUE(Executa().sucesso) << progresso.Texto();
    // A code twice, a product without code, values of other kinds, flags missing.
    local.Executa(
        "INSERT INTO TB_PRODUTO (CODIGO, DESCRICAO, PRECO, ESTOQUE) SELECT CODIGO, 'OUTRA', PRECO, 7 "
        "FROM TB_PRODUTO WHERE rowid = 5");
    local.Executa("UPDATE TB_PRODUTO SET CODIGO = NULL WHERE rowid = 6");
    local.Executa("UPDATE TB_PRODUTO SET ESTOQUE = 'x', PROMOCAO = NULL WHERE rowid = 7");
    local.Executa("UPDATE TB_PRODUTO SET DESCONTOAV = NULL, ESTOQUE = NULL WHERE rowid IN (8, 9)");
    // A promotion with DESCONTOAV 'N' on a row whose server values may differ.
    local.Executa("UPDATE TB_PRODUTO SET PROMOCAO = 12, DESCONTOAV = 'N' WHERE rowid = 10");
    // On the server: no stock for one product, a promotion dropped and another for a product the
    // client does not have.
    servidor.Banco().Executa("UPDATE PRODUTOS SET PR_QTDPRO1 = NULL WHERE rowid = 3");
    servidor.Banco().Executa(
        "UPDATE PRODUTOS SET PR_PRECO3 = 0 WHERE PR_PRECO3 > 0 AND rowid IN (SELECT rowid "
        "FROM PRODUTOS WHERE PR_PRECO3 > 0 LIMIT 1)");
    // A promoted product that the local table does not have; the steps update only received codes
    // present locally.
    servidor.Banco().Executa("INSERT INTO PRODUTOS (PR_CODPRO, PR_DESCRI2, PR_PRECO3, PR_QTDPRO1) VALUES "
                             "('SO-NO-SERVIDOR', 'NOVO', 9.5, 4)");
    const auto dados = Dados();
    for (const auto passo : {AtualizaPrecosPromocaoJSON, AtualizaEstoqueJSON}) {
        DuasCopias copias(local);
        ExecutaPasso(copias.literal, passo, dados, true);
        const auto escritas = ExecutaPasso(copias.comparada, passo, dados, false);
        EXPECT_GT(escritas, 0);
        // Fewer than 10 rows changed, out of the whole product table.
        EXPECT_LT(escritas, 10) << "só os produtos que mudam";
        EXPECT_EQ(test::ConteudoEmOrdem(copias.comparada, "TB_PRODUTO"),
                  test::ConteudoEmOrdem(copias.literal, "TB_PRODUTO"));
        EXPECT_EQ(ExecutaPasso(copias.comparada, passo, dados, false), 0)
            << "a mesma resposta de novo não escreve nada";
    }
}

} // namespace
} // namespace sisrep
