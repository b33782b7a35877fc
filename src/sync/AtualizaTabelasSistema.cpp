/*
 * Runs the whole refresh of the local database from the server. AtualizaTabelasSistema opens the
 * database, validates the connection and authenticates the user. Then it either empties the listed
 * tables when the server orders it, or, when the version matches, runs the download steps in a
 * fixed order; each step is skipped once ContextoSincronizacao::FalhaAtualizacao is set.
 * Unconditional clean-ups, the refresh of pending orders and the index rebuilds run between and
 * after the steps, and Finaliza stamps TB_USUARIO and the session on success.
 * AplicaSessaoSincronizada then copies the result's session back into the caller's session.
 */
#include "sync/AtualizaTabelasSistema.h"

#include "common/Erro.h"
#include "common/FiltrosSql.h"
#include "common/Progresso.h"
#include "common/Rede.h"
#include "common/Textos.h"
#include "common/Utf8.h"
#include "customers/IndicesClientes.h"
#include "database/Conexao.h"
#include "orders/AtualizaPedidosEmAberto.h"
#include "orders/ParametrosPrecificacao.h"
#include "products/IndicesBuscaProdutos.h"
#include "products/IndicesProdutos.h"
#include "server/ConexaoRest.h"
#include "server/TFDJSONDataSets.h"
#include "server/ValidaConexaoServidor.h"
#include "sync/ImportaProdutos.h"
#include "sync/PassosSincronizacao.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <exception>
#include <fstream>

namespace sisrep {

namespace {

// Tables that DeletarDadosDeTodasTabelas empties, all in one transaction, when the server orders
// the data erased.
constexpr const char* kTabelasApagadas[] = {
    "TB_ACESSO",
    "TB_ANOTACOES_CLIENTE",
    "TB_ARQUIVO_IMAGENS",
    "TB_AVISO",
    "TB_AVISO_PRODUTOS",
    "TB_CLIENTE",
    "TB_CODIGOS_FATURAMENTO",
    "TB_CODIGO_ORIGINAL",
    "TB_COMPRA_OFERTAS",
    "TB_CONCORRENTES",
    "TB_DESCONTO_AV",
    "TB_DOCUMENTOS_ABERTOS",
    "TB_EMPRESA",
    "TB_ESTADO",
    "TB_FORNECEDOR_PRODUTO",
    "TB_HISTORICO_PEDIDOS",
    "TB_ITENS_CONCORRENTES",
    "TB_ITENS_OFERTAS",
    "TB_ITENS_PROMOCAO",
    "TB_MARCAS",
    "TB_OFERTAS",
    "TB_PRAZO",
    "TB_PRODUTO",
    "TB_PROMOCAO",
    "TB_PROTOCOLOS",
    "TB_TRANSPORTADORA",
    "TB_ULTIMASVENDAS",
    "TB_USUARIO",
    "TB_VENDAS",
    "TB_TRANSPORTADORA_CLIENTE",
    "TB_ESTOQUES_FILIAIS",
    "TB_FILIAIS",
    "TB_VERSOES",
};

// Reads the field from the first row only, and gives an empty string when the table has no rows.
std::string CampoTexto(const Tabela& tabela, const char* campo) {
    return tabela.Linhas() > 0 ? Coluna(campo).Texto(tabela, 0) : std::string();
}

// The number of `tamanho` digits at (1-based) `posicao` of the stamp.
int ParteCarimbo(const std::string& carimbo, std::size_t posicao, std::size_t tamanho) {
    int valor = 0;
    // Both ends are clamped to the stamp's size, so a stamp that is too short gives an empty range
    // and throws instead of reading past the end.
    const char* inicio = carimbo.data() + std::min(carimbo.size(), posicao - 1);
    const char* fim = carimbo.data() + std::min(carimbo.size(), posicao - 1 + tamanho);
    // from_chars must consume the whole range: "07" gives 7, while a blank or letter inside it, as
    // in "7a", throws.
    const auto [lido, erro] = std::from_chars(inicio, fim, valor);
    if (inicio == fim || erro != std::errc() || lido != fim)
        throw ErroSisrep(fmt::format("'{}' is not a valid integer value", std::string(inicio, fim)));
    return valor;
}

// Gives the first line of /etc/machine-id, trimmed; it is empty when the file cannot be read,
// because getline then leaves the line empty.
std::string IdentidadeMaquina() {
    std::ifstream arquivo("/etc/machine-id");
    std::string linha;
    std::getline(arquivo, linha);
    return Apara(linha);
}

// One unconditional clean-up, in its own transaction.
void ExecutaLimpeza(ContextoSincronizacao& c, const std::function<void()>& comandos) {
    // A failure is logged and raises FalhaAtualizacao, so the steps that follow are skipped, but
    // it never propagates; Confirma is not reached.
    try {
        Transacao transacao(c.local);
        comandos();
        transacao.Confirma();
    } catch (const std::exception& erro) {
        RegistraFalha(c.progresso, erro.what(), erro);
        c.FalhaAtualizacao = true;
    }
}

// Builds the pricing parameters from the session, the user's UF and the company's fiscal data,
// then reprices the orders still in the local database.
void AtualizaPedidos(ContextoSincronizacao& c) {
    try {
        ParametrosPrecificacao parametros;
        parametros.DecimaisArred = c.sessao.DecimaisArred;
        parametros.DescontoPromocao = c.sessao.DescontoPromocao;
        parametros.ValidaEntrada = c.sessao.ValidaEntrada;
        parametros.DataAtualizacao = c.sessao.DataAtualizacao;
        {
            // When TB_USUARIO is empty, UFUsuario keeps its default.
            auto uf = c.local.Prepara("SELECT UF FROM TB_USUARIO LIMIT 1");
            if (uf.Proxima())
                parametros.UFUsuario = uf.TextoColuna(0);
        }
        parametros.Empresa = LeDadosFiscaisEmpresa(c.local);
        AtualizaPedidosEmAberto(c.local, parametros, c.progresso);
    } catch (const std::exception& erro) {
        // This step's failure never fails the run.
        RegistraFalha(c.progresso,
                      std::string("Falha na atualização dos pedidos ainda não transmitidos: ") + erro.what(),
                      erro);
    }
}

// The finish of a successful run: the new stamp and the user's data, the sent notices and the
// consultations cleared, then the connection reported to the server.
void Finaliza(ContextoSincronizacao& c, const Tabela& usuario) {
    // CodigoVendedor is a double; trunc turns 1234.0 into the 1234 used in the WHERE clause.
    const auto codigo = static_cast<long long>(std::trunc(c.sessao.CodigoVendedor));
    {
        Transacao transacao(c.local);
        // Writes InicioAtualizacao, the stamp the product step received, as the new ATUALIZACAO
        // that the next incremental load starts from. The server's ESTADO field goes into the UF
        // column, and EMAIL is cut to 100 characters.
        c.local.Executa(fmt::format(
            "UPDATE TB_USUARIO SET ACESSOS = 0, ATUALIZACAO = {}, EMAIL = {}, NOME = {}, SUPERVISOR = {}, UF "
            "= {} "
            "WHERE CODIGO = {}",
            TextoSql(c.InicioAtualizacao), TextoSql(CortaCaracteres(CampoTexto(usuario, "EMAIL"), 100)),
            TextoSql(CampoTexto(usuario, "NOME")), TextoSql(CampoTexto(usuario, "SUPERVISOR")),
            TextoSql(CampoTexto(usuario, "ESTADO")), codigo));
        c.local.Executa("DELETE FROM TB_AVISO_PRODUTOS;");
        // Resets the AUTOINCREMENT counter, so the next notices are numbered from 1 again.
        c.local.Executa("update sqlite_sequence set SEQ=0 where NAME='TB_AVISO_PRODUTOS';");
        c.local.Executa("DELETE FROM TB_CONSULTAS;");
        transacao.Confirma();
    }
    // Reached only after the commit, so a failed write leaves the session as it was.
    c.sessao.DataAtualizacao = c.InicioAtualizacao;
    c.sessao.NomeVendedor = CampoTexto(usuario, "NOME");
}

// A failure here is only logged and never sets FalhaAtualizacao.
void ReportaConexao(ContextoSincronizacao& c, bool obtemIpExterno) {
    try {
        if (obtemIpExterno)
            c.sessao.IpExterno = ObtemIpExterno(ServicosIpExternoPadrao()).value_or("");
        TSMClient servidor(c.rest);
        servidor.GravaDadosConexaoJSON(
            c.sessao.CodigoVendedor, 0, 0, 0, kVersaoSistema, "Atualização do Cadastro", IdentidadeMaquina(),
            TextoSql(c.sessao.Computador), TextoSql(c.sessao.IpLocal), TextoSql(c.sessao.IpExterno),
            c.sessao.UsuarioSys, c.sessao.Dominio, c.sessao.TipoSistema.NomeCurto);
    } catch (const std::exception& erro) {
        // The data are complete and stamped; only the report to the server is missing.
        c.Log(std::string("Falha ao registrar a conexão no servidor: ") + erro.what());
    }
}

} // namespace

void AtualizaProdutoJSON(ContextoSincronizacao& c) {
    const TextosPasso textos{"Recebendo informações de produtos", " produtos para serem atualizados",
                             "Nenhum produto encontrado", "",
                             "Falha na atualização dos produtos, tente novamente. "};
    ExecutaPasso(c, textos, [&](TSMClient& servidor) {
        std::string carimbo;
        {
            auto consulta = c.local.Prepara("SELECT ATUALIZACAO FROM TB_USUARIO LIMIT 1");
            if (consulta.Proxima())
                carimbo = consulta.TextoColuna(0);
        }
        // The load is full when no stamp is recorded yet or a general update was asked for;
        // otherwise it is incremental from the stamp.
        const bool completa = carimbo.empty() || c.atualizacaoGeral;
        c.local.Executa("DELETE FROM TB_NEGOCIADO");
        const CargaProdutos carga =
            completa ? (c.produtosLiteral ? CargaProdutos::CompletaLiteral : CargaProdutos::Completa)
                     : (c.produtosLiteral ? CargaProdutos::IncrementalLiteral : CargaProdutos::Incremental);
        GravacaoProdutos gravacao(c.local, carga, &c.progresso);
        gravacao.Prepara();
        // A full load sends "INICIAL" with all time parts at zero.
        std::string data = "INICIAL";
        int hora = 0, minuto = 0, segundo = 0, milesimo = 0;
        if (!completa) {
            // The stamp is expected to hold the date in its first 10 characters and, counting from
            // 1, the hour at 12, the minute at 15, the second at 18 and three digits of
            // milliseconds at 21; any other layout throws in ParteCarimbo.
            data = carimbo.substr(0, 10);
            hora = ParteCarimbo(carimbo, 12, 2);
            minuto = ParteCarimbo(carimbo, 15, 2);
            segundo = ParteCarimbo(carimbo, 18, 2);
            milesimo = ParteCarimbo(carimbo, 21, 3);
        }
        c.Log(textos.inicio);
        RecepcaoTabelaZero recepcao;
        // The transfer feeds the rows through these callbacks straight into GravacaoProdutos: the
        // column layout and count, then each block with the index of its first row, then the end.
        recepcao.inicio = [&](const Tabela& colunas, std::size_t linhas) {
            if (linhas > 0)
                c.Log(fmt::format("{}{}", linhas, textos.contagem));
            else
                c.Log(textos.nenhum);
            gravacao.Inicio(colunas, linhas);
        };
        recepcao.bloco = [&](Tabela&& bloco, std::size_t primeira) {
            gravacao.Bloco(std::move(bloco), primeira);
        };
        recepcao.fim = [&] { gravacao.Fim(); };
        std::string inicio;
        servidor.AtualizaProdutoJSON(data, c.sessao.CodigoVendedor, c.sessao.TipoSistema.NomeLongo, hora,
                                     minuto, segundo, milesimo, inicio, recepcao);
        recepcao.Confere();
        // The new stamp is kept only when the transfer and Confere returned without throwing;
        // Finaliza later writes it to TB_USUARIO.
        c.InicioAtualizacao = inicio;
    });
}

// Deletes the products whose four price columns are all zero or NULL.
void RemoveProdutoSemPreco(Conexao& conexao) {
    conexao.Executa(
        std::string(" DELETE FROM          TB_PRODUTO     WHERE            ") +
        "    (COALESCE(PRECO,0) = 0) AND (COALESCE(PROMOCAO,0) = 0) AND     (COALESCE(PRECO_ANTERIOR,0) = 0) "
        "AND (COALESCE(PROMOCAO_ANTERIOR,0) = 0)");
}

// All the deletes run as one batch in one transaction; on an error the message is logged and the
// function returns false.
bool DeletarDadosDeTodasTabelas(Conexao& conexao, Progresso& progresso) {
    std::string lote;
    for (const char* tabela : kTabelasApagadas)
        lote += fmt::format("DELETE FROM {};\n", tabela);
    try {
        Transacao transacao(conexao);
        conexao.Executa(lote);
        transacao.Confirma();
        return true;
    } catch (const std::exception& erro) {
        progresso.Log(erro.what());
        return false;
    }
}

ResultadoSincronizacao AtualizaTabelasSistema(const ParametrosSincronizacao& parametros,
                                              Progresso& progresso) {
    ResultadoSincronizacao resultado;
    resultado.sessao = parametros.sessao;
    TSessaoSistema& sessao = resultado.sessao;
    try {
        // Without caminhoBanco, the database is DADOS.FRM in the program folder.
        Conexao local(parametros.caminhoBanco.empty() ? parametros.pastaSistema + "DADOS.FRM"
                                                      : parametros.caminhoBanco);
        // The old rows of every reload need not be overwritten with zeros as they go (the Debian build's
        // default): that doubled the cost of each DELETE, and the file is compacted at every start.
        local.Executa("PRAGMA secure_delete = FAST");
        ConexaoRest rest;
        ContextoSincronizacao c{local, rest, parametros.dadosConexao, sessao, progresso, false, false,
                                {},    false};
        c.atualizacaoGeral = parametros.atualizacaoGeral;
        // A zero seller code is replaced by the code in TB_USUARIO's first row.
        if (sessao.CodigoVendedor == 0)
            sessao.CodigoVendedor =
                static_cast<double>(local.ConsultaInteiro("SELECT CODIGO FROM TB_USUARIO LIMIT 1"));

        std::vector<std::string> mensagens;
        const bool validado = ValidaConexaoServidor(local, parametros.dadosConexao, rest, sessao, &mensagens);
        for (const auto& linha : mensagens)
            progresso.Log(linha);
        // Set before the validation result is checked, so it is reported even when validation
        // fails; an empty VersaoAtual does not count as out of date.
        resultado.versaoDesatualizada = !sessao.VersaoAtual.empty() && sessao.VersaoAtual != kVersaoSistema;
        if (!validado) {
            resultado.falhaAtualizacao = true;
            return resultado;
        }

        std::optional<Tabela> memTableUsuario;
        try {
            TSMClient servidor(rest);
            std::string mensagem;
            const auto lista =
                servidor.AutenticaUsuarioJSON(sessao.Login, sessao.Senha, sessao.TipoSistema.NomeCurto,
                                              sessao.TipoSistema.NomeLongo, mensagem);
            memTableUsuario = ListaRecebida(lista, 1).TabelaNaPosicao(0);
            if (memTableUsuario->Linhas() == 0)
                throw ErroSisrep("Nenhum retorno recebido do servidor");
        } catch (const std::exception& erro) {
            progresso.Log(erro.what());
            resultado.falhaAtualizacao = true;
            return resultado;
        }

        // On the erase order the tables are emptied and the run ends with no step run.
        // falhaAtualizacao shows whether the wipe failed, and sucesso stays false.
        if (CampoTexto(*memTableUsuario, "APAGA_INF_NOTEBOOK") == "T") {
            resultado.ordemApagar = true;
            resultado.dadosApagados = DeletarDadosDeTodasTabelas(local, progresso);
            resultado.falhaAtualizacao = !resultado.dadosApagados;
            sessao.ApagaInfNotebook.assign(1, 'T');
            return resultado;
        }
        // Here an empty VersaoAtual also stops the run, unlike versaoDesatualizada above.
        if (sessao.VersaoAtual != kVersaoSistema) {
            resultado.falhaAtualizacao = true;
            return resultado;
        }

        using Passo = void (*)(ContextoSincronizacao&);
        // The flag is checked before each step, so the first failing step skips the rest of this
        // list and of every later list.
        const auto executa = [&](std::initializer_list<Passo> passos) {
            for (Passo passo : passos)
                if (!c.FalhaAtualizacao)
                    passo(c);
        };
        executa({AtualizaProdutoJSON, AtualizaEmpresaJSON, AtualizaEstadoJSON, AtualizaPrazoJSON,
                 AtualizaMarcasJSON, AtualizaOfertasJSON, AtualizaClienteJSON, AtualizaTransportadoraJSON,
                 AtualizaDocumentosAbertosJSON, AtualizaDescontosAVJSON, InsereAvisoComprasJSON,
                 AtualizaTabConvClienteProdJSON, AtualizaConcorrenteJSON, AtualizaItensConcorrentesJSON});
        // These steps run only for the VENDEDOR edition.
        if (sessao.TipoSistema.NomeLongo == "VENDEDOR")
            executa({AtualizaFornecedorJSON, AtualizaHistoricoPedidoJSON, AtualizaVendasJSON,
                     AtualizaCodigoFatJSON, AtualizaAvisosJSON, AtualizaComunicacaoJSON,
                     AtualizaRespostasJSON});
        executa({AtualizaCodigoOriginalJSON, AtualizaPrecosPromocaoJSON, AtualizaEstoqueJSON,
                 AtualizaUltimasVendasJSON, AtualizaProtocolosJSON});
        // Emptied whatever happened before: what they held is never valid after a refresh.
        ExecutaLimpeza(c, [&] {
            // The clean-up transactions run even after a failed step, because ExecutaLimpeza does
            // not check the flag.
            local.Executa("DELETE FROM TB_NEGOCIADO");
            local.Executa("DELETE FROM TB_FILIAIS");
            local.Executa("DELETE FROM TB_ESTOQUES_FILIAIS");
            local.Executa("DELETE FROM TB_NEGOCIADO_FILIAIS");
            RemoveProdutoSemPreco(local);
            local.Executa("DELETE FROM TB_PRAZOSCLIENTE");
        });
        executa({AtualizaKitsJSON, AtualizaFretes});
        ExecutaLimpeza(c, [&] { local.Executa("DELETE FROM TB_TRANSPORTADORA_CLIENTE"); });
        // This runs only after all steps succeeded, and its own failure never fails the run.
        if (!c.FalhaAtualizacao)
            AtualizaPedidos(c);
        // The catalogue's search indexes take in the rows the steps queued.
        try {
            // Runs on failure too, and an error here is only logged.
            CriaIndicesBuscaProdutos(local);
            CriaIndicesProdutos(local);
            CriaIndicesClientes(local);
        } catch (const std::exception& erro) {
            progresso.Log(erro.what());
        }

        // Passed back even on failure; it is empty when the product step did not finish.
        resultado.InicioAtualizacao = c.InicioAtualizacao;
        if (!c.FalhaAtualizacao) {
            try {
                Finaliza(c, *memTableUsuario);
            } catch (const std::exception& erro) {
                RegistraFalha(progresso, erro.what(), erro);
                c.FalhaAtualizacao = true;
            }
        }
        // Reported only after Finaliza has committed.
        if (!c.FalhaAtualizacao)
            ReportaConexao(c, parametros.obtemIpExterno);
        resultado.falhaAtualizacao = c.FalhaAtualizacao;
        resultado.sucesso = !c.FalhaAtualizacao;
    } catch (const std::exception& erro) {
        RegistraFalha(progresso, erro.what(), erro);
        resultado.falhaAtualizacao = true;
        resultado.sucesso = false;
    }
    // Reached on every path except the early returns above, which leave the gauge where it was.
    progresso.Gauge(0, 0);
    return resultado;
}

// Copies the fields that the validation and the steps may have changed, one by one, from the
// result's session copy into the caller's session.
void AplicaSessaoSincronizada(TSessaoSistema& destino, const ResultadoSincronizacao& resultado) {
    const TSessaoSistema& s = resultado.sessao;
    destino.VersaoAtual = s.VersaoAtual;
    destino.MensagemVendas = s.MensagemVendas;
    destino.DiasAtrasoTitulo = s.DiasAtrasoTitulo;
    destino.Contador = s.Contador;
    destino.ServidorPreferido = s.ServidorPreferido;
    destino.Logado = s.Logado;
    destino.ApagaInfNotebook = s.ApagaInfNotebook;
    destino.IpExterno = s.IpExterno;
    destino.ValidaEntrada = s.ValidaEntrada;
    destino.UsaAdicionalEstado = s.UsaAdicionalEstado;
    destino.DescontoPromocao = s.DescontoPromocao;
    destino.PrazoLivre = s.PrazoLivre;
    destino.VerClientes = s.VerClientes;
    destino.MostraEstoqueReal = s.MostraEstoqueReal;
    destino.TamanhoCodigoProduto = s.TamanhoCodigoProduto;
    destino.DecimaisArred = s.DecimaisArred;
    destino.LimiteAcessos = s.LimiteAcessos;
    destino.LayoutPedidos = s.LayoutPedidos;
    destino.LinkOfertas = s.LinkOfertas;
    destino.EnderecoEmpresa = s.EnderecoEmpresa;
    destino.FoneEmpresa = s.FoneEmpresa;
    // The update date and the seller's name are copied only on success, because Finaliza sets them
    // only then.
    if (resultado.sucesso) {
        destino.DataAtualizacao = s.DataAtualizacao;
        destino.NomeVendedor = s.NomeVendedor;
    }
}

} // namespace sisrep
