#include "RelogioServidor.h"
#include "SincronizacaoDeTeste.h"

#include <gtest/gtest.h>

namespace sisrep {
namespace {

using servidor::TipoFalha;

struct CasoFalha {
    const char* metodo;
    const char* linhaErro; ///< what the step's error line says before the error (empty: the error alone)
    bool antesDosPassos;   ///< called by the server check or the login: no step runs at all
};

const CasoFalha kCasos[] = {
    {"LiberaUsuarioJSON", "Falha na inicialização dos parâmetros: ", true},
    {"AtualizaEmpresaJSON", "Falha na inicialização dos parâmetros: ", true},
    {"AutenticaUsuarioJSON", "", true},
    {"AtualizaProdutoJSON", "Falha na atualização dos produtos, tente novamente. ", false},
    {"AtualizaEstadoJSON", "Erro na importação dos estados ", false},
    {"AtualizaPrazoJSON", "Erro na importação das condições de pagamento", false},
    {"AtualizaMarcasJSON", "Erro na importação das marcas ", false},
    {"AtualizaOfertasJSON", "Erro na importação das ofertas ", false},
    {"AtualizaClienteJSON", "", false},
    {"AtualizaTransportadoraJSON", "Erro importação das transportadoras ", false},
    {"AtualizaDocumentosJSON", "Erro importação dos documentos em aberto ", false},
    {"AtualizaDescontoAvJSON", "Erro importação dos descontos a vista ", false},
    {"AtualizaAvisosProdutosJSON", "Erro no envio dos avisos ", false},
    {"AtualizaTabConvClienteProdJSON", "Erro na importação da tabela Conversão de Produtos ", false},
    {"AtualizaConcorrenteJSON", "Erro na importação dos concorrentes ", false},
    {"AtualizaItensConcorrenteJSON", "Erro importação dos Itens dos Concorrentes ", false},
    {"AtualizaFornecedorJSON", "Erro na importação dos fornecedores ", false},
    {"AtualizaHistoricoPedidosJSON", "Erro na importação do histórico de pedidos ", false},
    {"AtualizaVendasJSON", "", false},
    {"AtualizaCodigoFatJSON", "Erro na importação dos códigos de faturamento ", false},
    {"AtualizaAvisosJSON", "Erro na importação dos avisos ", false},
    {"RecebeComunicacaoJSON", "Erro no envio das comunicações ", false},
    {"RetornaComunicacaoJSON", "Erro no envio das respostas ", false},
    {"AtualizaCodigoOriginalJSON", "Erro na importação dos códigos originais ", false},
    {"AtualizaPrecosPromocaoJSON", "Erro importação dos preços de promoção", false},
    {"AtualizaEstoqueJSON", "Erro importação dos estoques", false},
    {"AtualizaUltimasVendasJSON", "Falha na atualização das compras, tente novamente", false},
    {"AtualizaProtocolosJSON", "Erro na importação dos protocolos ", false},
    {"EstruturaKits", "Erro na importação dos componentes de kit", false},
    {"AtualizaFretes", "Erro na importação dos fretes", false},
};

// The line a step logs for a failure: its own words, then what the client makes of the failure.
bool TemLinhaDoErro(const test::ProgressoGravado& progresso, const std::string& inicio, TipoFalha tipo,
                    const std::string& metodo) {
    switch (tipo) {
    case TipoFalha::Erro500:
        return progresso.Tem(inicio + "Internal Server Error:\nFalha simulada em " + metodo + ".");
    case TipoFalha::TabelaCorrompida:
        return progresso.Tem(inicio + "Dados recebidos do servidor inválidos (compactação).");
    case TipoFalha::QuedaNaResposta:
        // The transfer library's words, with the bytes still missing.
        return std::any_of(progresso.linhas.begin(), progresso.linhas.end(), [&](const std::string& linha) {
            return linha.starts_with(inicio + "transfer closed with ") &&
                   linha.ends_with(" bytes remaining to read");
        });
    default:
        return false;
    }
}

class FalhasSincronizacaoTest : public test::SincronizacaoTeste,
                                public ::testing::WithParamInterface<std::tuple<CasoFalha, TipoFalha>> {
protected:
    // Something for the sending steps to send, and rows the unconditional deletes must remove.
    void PreparaDadosLocais() {
        local.Executa("INSERT INTO TB_AVISO_PRODUTOS (CODIGO_PRODUTO, STATUSPRODUTO) VALUES ('100001', 'F')");
        local.Executa(
            "INSERT INTO TB_COMUNICACAO (TIPO, DATA, HORA, DATABUSCA, ASSUNTO, OBSERVACOES, STATUS) VALUES "
            "('MENSAGEM', '10/12/2026', '10:00', '20261210', 'ASSUNTO', 'Texto.', 'A')");
        for (const char* tabela : {"TB_NEGOCIADO", "TB_FILIAIS", "TB_NEGOCIADO_FILIAIS", "TB_PRAZOSCLIENTE",
                                   "TB_TRANSPORTADORA_CLIENTE"})
            local.Executa(fmt::format("INSERT INTO {} DEFAULT VALUES", tabela));
    }
};

TEST_P(FalhasSincronizacaoTest, PassoQueFalhaNaoDeixaLinhasParciaisEAProximaExecucaoCompleta) {
    const auto& [caso, tipo] = GetParam();
    // An undisturbed run, as the reference.
    PreparaDadosLocais();
    ASSERT_TRUE(Executa().sucesso) << progresso.Texto();
    const auto referencia = Foto();
    const std::string carimbo = Carimbo();

    PreparaDadosLocais();
    servidor.Http().DefineFalha(caso.metodo, tipo);
    const auto falha = Executa();
    EXPECT_FALSE(falha.sucesso);
    EXPECT_TRUE(falha.falhaAtualizacao);
    EXPECT_EQ(Carimbo(), carimbo) << "o carimbo não avança";
    EXPECT_TRUE(TemLinhaDoErro(progresso, caso.linhaErro, tipo, caso.metodo)) << progresso.Texto();
    // No step left partial rows, and the steps after the failing one did not run.
    EXPECT_EQ(Diferencas(Foto(), referencia), "") << progresso.Texto();
    EXPECT_FALSE(progresso.Tem("Fim da importação dos fretes"));
    const std::int64_t restantes = Conta("SELECT (SELECT COUNT(*) FROM TB_NEGOCIADO) + (SELECT COUNT(*) FROM "
                                         "TB_FILIAIS) + (SELECT COUNT(*) FROM "
                                         "TB_NEGOCIADO_FILIAIS) + (SELECT COUNT(*) FROM TB_PRAZOSCLIENTE) + "
                                         "(SELECT COUNT(*) FROM TB_TRANSPORTADORA_CLIENTE)");
    EXPECT_EQ(restantes, caso.antesDosPassos ? 5 : 0)
        << "as exclusões incondicionais rodam depois de qualquer passo";
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TB_AVISO_PRODUTOS"), 1)
        << "os avisos ficam até uma execução completa";

    servidor.Http().LimpaFalhas();
    ASSERT_TRUE(Executa().sucesso) << progresso.Texto();
    EXPECT_EQ(Diferencas(Foto(), referencia), "");
    EXPECT_NE(Carimbo(), carimbo);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TB_AVISO_PRODUTOS"), 0);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TB_COMUNICACAO WHERE STATUS = 'A' AND TIPO = 'MENSAGEM'"), 0);
}

// A server that leaves out a column the client maps: writing NULLs in its place let the products
// without a price be removed, the whole catalogue with them, while the run reported success.
TEST_F(FalhasSincronizacaoTest, RespostaSemUmaColunaFalhaOPassoEGuardaOsDados) {
    PreparaDadosLocais();
    ASSERT_TRUE(Executa().sucesso) << progresso.Texto();
    const auto referencia = Foto();
    const std::string carimbo = Carimbo();
    ASSERT_GT(Conta("SELECT COUNT(*) FROM TB_PRODUTO"), 0);

    for (const auto& [metodo, coluna] :
         {std::pair{"AtualizaClienteJSON", "CL_RAZAO"}, std::pair{"AtualizaEstoqueJSON", "PR_QTDPRO1"},
          std::pair{"AtualizaProdutoJSON", "PR_PRECO"}}) {
        SCOPED_TRACE(metodo);
        servidor.Http().LimpaFalhas();
        if (std::string_view(metodo) == "AtualizaProdutoJSON")
            servidor.Banco()
                .Prepara("UPDATE PRODUTOS SET ALTERACAO = ? WHERE PR_CODPRO = '100002'")
                .Texto(1, servidor::Agora().iso)
                .Executa();
        servidor.Http().OmiteColuna(metodo, coluna);
        PreparaDadosLocais();
        // Incremental, as a daily run: the changed product comes without its price.
        EXPECT_FALSE(Executa().sucesso);
        EXPECT_TRUE(progresso.Contem(fmt::format("A coluna {} não veio na tabela", coluna)))
            << progresso.Texto();
        EXPECT_EQ(Carimbo(), carimbo) << "o carimbo não avança";
        EXPECT_EQ(Diferencas(Foto(), referencia), "") << progresso.Texto();
    }

    // A null inside a column that came is a value like any other: the run completes.
    servidor.Http().LimpaFalhas();
    servidor.Banco().Executa("UPDATE PRODUTOS SET PR_APLICACAO = NULL WHERE PR_CODPRO = '100001'");
    ASSERT_TRUE(Executa(true).sucesso) << progresso.Texto();
    EXPECT_NE(Carimbo(), carimbo);
}

std::string NomeCaso(const ::testing::TestParamInfo<std::tuple<CasoFalha, TipoFalha>>& info) {
    static const char* const kTipos[] = {"Erro500", "QuedaNaResposta", "TabelaCorrompida"};
    return std::string(std::get<0>(info.param).metodo) + "_" +
           kTipos[static_cast<int>(std::get<1>(info.param))];
}

std::vector<std::tuple<CasoFalha, TipoFalha>> Casos() {
    std::vector<std::tuple<CasoFalha, TipoFalha>> casos;
    for (const auto& caso : kCasos)
        for (auto tipo : {TipoFalha::Erro500, TipoFalha::QuedaNaResposta, TipoFalha::TabelaCorrompida})
            // The notices answer a Boolean: there is no table to corrupt.
            if (tipo != TipoFalha::TabelaCorrompida ||
                std::string_view(caso.metodo) != "AtualizaAvisosProdutosJSON")
                casos.emplace_back(caso, tipo);
    return casos;
}

INSTANTIATE_TEST_SUITE_P(MetodosDaSincronizacao, FalhasSincronizacaoTest, ::testing::ValuesIn(Casos()),
                         NomeCaso);

} // namespace
} // namespace sisrep
