// The customer, document, history and message steps of the synchronisation.
#include "common/Progresso.h"
#include "common/Textos.h"
#include "common/Utf8.h"
#include "database/Conexao.h"
#include "server/ConectaServidor.h"
#include "server/TFDJSONDataSets.h"
#include "sync/ConversoesSincronizacao.h"
#include "sync/PassosSincronizacao.h"

#include <fmt/format.h>

#include <exception>

namespace sisrep {

namespace {

// "00000-NAME" of a seller code and name, cut to `primeiros` when given.
MapeamentoCampo Vendedor(std::string local, const char* codigo, std::size_t primeiros) {
    // The name always comes from VD_NOMVEN, whichever code column is passed; only the code side
    // changes between callers (CL_REPRES, CR_CODVEN, PD_CODVEN).
    const Coluna cod(codigo), nome("VD_NOMVEN");
    // The columns and the limit are captured by value, so the returned mapping stays usable after
    // this function returns and is evaluated row by row later.
    return mapa::Calculado(std::move(local),
                           [cod, nome, primeiros](const Tabela& t, std::size_t l) -> ValorCampo {
                               // Buffer handed to Vista so the view read from it has storage that
                               // lives for the rest of this row's evaluation.
                               std::string guarda;
                               // The code is padded to five digits, e.g. code 42 with name "JOAO"
                               // gives "00042-JOAO".
                               std::string texto = NumeroComZeros(cod.Real(t, l), 5);
                               texto += '-';
                               texto += ApararVista(nome.Vista(t, l, guarda));
                               // A limit of 0 means no cut; with 100, a text longer than 100 is
                               // cut by CortaCaracteres to its first 100 and a shorter one is
                               // returned as built.
                               if (primeiros > 0 && texto.size() > primeiros)
                                   return CortaCaracteres(texto, primeiros);
                               return texto;
                           });
}

// A date as dd/mm/yyyy only when the received text is not blank (blank stays empty either way).
MapeamentoCampo DataSeHouver(std::string local, const char* servidor) {
    // Delegates to mapa::DataBr unchanged, so this mapping behaves exactly like DataBr on the same
    // column.
    return mapa::DataBr(std::move(local), servidor);
}

// "000000" of a value only when its text is not blank.
MapeamentoCampo ZerosSeHouver(std::string local, const char* servidor) {
    // Unlike mapa::Zeros, blank input must not become "000000": a blank text yields an empty
    // string, while "123" yields "000123".
    const Coluna coluna(servidor);
    return mapa::Calculado(std::move(local), [coluna](const Tabela& t, std::size_t l) -> ValorCampo {
        std::string guarda;
        if (ApararVista(coluna.Vista(t, l, guarda)).empty())
            return std::string();
        return NumeroComZeros(coluna.Real(t, l), 6);
    });
}

// Indexed with the month minus one in the MESNOME mapping, so only months 1 to 12 have an entry.
constexpr const char* kMeses[] = {"JAN", "FEV", "MAR", "ABR", "MAI", "JUN",
                                  "JUL", "AGO", "SET", "OUT", "NOV", "DEZ"};

} // namespace

// Rebuilds TB_CLIENTE from the seller's customers: the mapping list is built first, the rows are
// received and written through RecargaTabela, and only when at least one row arrived are zero
// dates blanked afterwards.
void AtualizaClienteJSON(ContextoSincronizacao& c) {
    const TextosPasso textos{"Atualizando Cliente(s)", " cliente(s) para ser(em) atualizado(s)",
                             "Nenhum cliente encontrado", "Fim da importação dos clientes", ""};
    // Columns are built once here and copied into each lambda below instead of being looked up
    // again per field.
    const Coluna fisJur("CL_FISJUR"), documento("CL_CGCPF"), ultimaCompra("CL_DATULTC"), codFat("CL_CODFAT");
    // Only the exact text "J" counts as a legal entity; any other value, blank included, is
    // treated as a natural person.
    const auto juridica = [fisJur](const Tabela& t, std::size_t l) { return fisJur.Texto(t, l) == "J"; };
    std::vector<MapeamentoCampo> m{
        mapa::Zeros("CODIGO", "CL_SEQCLI", 6),
        mapa::Calculado("CNPJ",
                        [=](const Tabela& t, std::size_t l) -> ValorCampo {
                            // CNPJ and CPF share the single CL_CGCPF column; exactly one of the
                            // two is filled for each row, chosen by the same juridica test.
                            return juridica(t, l) ? documento.Texto(t, l) : std::string();
                        }),
        mapa::Calculado("CPF",
                        [=](const Tabela& t, std::size_t l) -> ValorCampo {
                            return juridica(t, l) ? std::string() : documento.Texto(t, l);
                        }),
        mapa::Calculado("FISICAJURIDICA",
                        [=](const Tabela& t, std::size_t l) -> ValorCampo {
                            // Uses the same test as CNPJ/CPF, so this label always agrees with
                            // which document field was filled.
                            return std::string(juridica(t, l) ? "Jurídica" : "Física");
                        }),
        mapa::Texto("RAZAO", "CL_RAZAO", 60),
        mapa::Texto("FANTASIA", "CL_FANTASIA", 50),
        mapa::Texto("CONTATO", "CL_ATENCAO", 40),
        mapa::Texto("ENDERECO", "CL_ENDERE", 100),
        mapa::Texto("BAIRRO", "CL_BAIRRO", 50),
        mapa::Texto("CIDADE", "CL_CIDADE", 50),
        mapa::Texto("ESTADO", "CL_ESTADO", 2),
        mapa::Texto("CEP", "CL_CEP", 9),
        mapa::Texto("TELEFONE1", "CL_FONE1", 30),
        mapa::Texto("TELEFONE2", "CL_FONECOB", 30),
        mapa::Texto("TELEFONE3", "CL_FAX", 30),
        mapa::Texto("EMAIL", "CL_EMAIL", 50),
        mapa::DataBr("ULTIMACOMPRA", "CL_DATULTC"),
        mapa::DataOrdem("ULTIMACOMPRABUSCA", "CL_DATULTC"),
        mapa::Real("VALOR", "CL_VLRULTC"),
        mapa::Fixo("TEMATRASO", std::string(" ")),
        mapa::Copia("INSCRICAOESTADUAL", "CL_INSC_ES"),
        mapa::Real("TRANSPORTADORA", "CL_TRANS"),
        Vendedor("VENDEDOR", "CL_REPRES", 0),
    };
    // Produces DESCONTO01..DESCONTO07 and DESCONTO_OS01..DESCONTO_OS07, each read from the
    // matching CL_ column; the literal "0" in the pattern only gives two digits while i stays
    // below 10.
    for (int i = 1; i <= 7; ++i) {
        m.push_back(mapa::Real(fmt::format("DESCONTO0{}", i), fmt::format("CL_DESCONTO0{}", i)));
        m.push_back(mapa::Real(fmt::format("DESCONTO_OS0{}", i), fmt::format("CL_DESCONTO_OS0{}", i)));
    }
    // CODFAT is trimmed first, so an absent or all-blank code becomes the default "10000" and any
    // other code is stored trimmed.
    m.push_back(mapa::Calculado("CODFAT", [codFat](const Tabela& t, std::size_t l) -> ValorCampo {
        const std::string codigo = Apara(codFat.Texto(t, l));
        return codigo.empty() ? std::string("10000") : codigo;
    }));
    m.push_back(mapa::Texto("CONCEITO", "CL_TIPO", 1));
    m.push_back(mapa::Texto("EMAIL_VENDEDOR", "VD_EMAIL", 100));
    m.push_back(mapa::Texto("REGIME", "CL_REGIME", 30));
    m.push_back(mapa::Texto("CLASSE", "CL_CLASSE", 30));
    m.push_back(mapa::Texto("CALCULAST", "OP_SUBTRIB", 1));
    m.push_back(mapa::Real("LIMITE", "LIMITE_CREDITO"));
    m.push_back(mapa::Texto("CALCULA_IMPOSTO", "CALCULA_IMPOSTO", 1));
    m.push_back(mapa::Copia("CODCID", "CD_CODCID"));
    // ExecutaPasso supplies the server connection and wraps the whole body, so the clearing,
    // receiving and the date fix-up below all run inside that one step.
    ExecutaPasso(c, textos, [&](TSMClient& servidor) {
        // The table is set up for reload with ApagarZerandoSequencia before anything is logged or
        // requested.
        RecargaTabela recarga(c, "TB_CLIENTE", LimpezaTabela::ApagarZerandoSequencia, m);
        c.Log(textos.inicio);
        // This request passes the long system name; some other steps in this file pass NomeCurto
        // instead.
        const auto chamada = [&](TSMClient& s, ReceptorLista& r) {
            s.AtualizaClienteJSON(c.sessao.CodigoVendedor, c.sessao.TipoSistema.NomeLongo, r);
        };
        // When the server sends no customers, the step stops here and the date UPDATE below is not
        // run.
        if (RecebeTabela(c, textos, servidor, chamada, recarga) == 0)
            return;
        // A zero date from the server means "never bought".
        c.local.Executa(
            "UPDATE    TB_CLIENTE SET    ULTIMACOMPRA = '', ULTIMACOMPRABUSCA = ''WHERE (ULTIMACOMPRA = "
            "'30/12/1899')");
    });
}

// Replaces TB_TRANSPORTADORA with the seller's carriers through the shared PassoTabela flow, using
// the short system name.
void AtualizaTransportadoraJSON(ContextoSincronizacao& c) {
    const TextosPasso textos{"Atualizando transportadoras", " transportadoras para serem atualizadas ",
                             "Nenhuma transportadora encontrada", "Fim da importação das transportadoras",
                             "Erro importação das transportadoras "};
    // FILIAL is stored as an integer, while CODIGO goes through mapa::Real.
    const std::vector<MapeamentoCampo> m{mapa::Real("CODIGO", "TR_CODTRAN"),
                                         mapa::Texto("RAZAO", "TR_NOMTRAN", 30),
                                         mapa::Inteiro("FILIAL", "ID_FILIAL")};
    PassoTabela(
        c, textos,
        [&](TSMClient& s, ReceptorLista& r) {
            s.AtualizaTransportadoraJSON(c.sessao.CodigoVendedor, c.sessao.TipoSistema.NomeCurto, r);
        },
        "TB_TRANSPORTADORA", LimpezaTabela::ApagarZerandoSequencia, m);
}

// Replaces TB_DOCUMENTOS_ABERTOS with the seller's open documents; the document number and its
// split are combined into one field.
void AtualizaDocumentosAbertosJSON(ContextoSincronizacao& c) {
    const Coluna numero("CR_NUMDOC"), desdob("CR_DESDOB");
    PassoTabela(c,
                {"Atualizando documentos em aberto", " documentos em aberto para serem atualizados",
                 "Nenhum documento em aberto encontrado", "Fim da importação dos documentos em aberto",
                 "Erro importação dos documentos em aberto "},
                [&](TSMClient& s, ReceptorLista& r) {
                    s.AtualizaDocumentosJSON(c.sessao.CodigoVendedor, c.sessao.TipoSistema.NomeLongo, r);
                },
                "TB_DOCUMENTOS_ABERTOS", LimpezaTabela::ApagarZerandoSequencia,
                {mapa::Calculado("NUMERO",
                                 [=](const Tabela& t, std::size_t l) -> ValorCampo {
                                     // Number 1234 with split 1 gives "001234/01"; the
                                     // 15-character cut only matters once the values outgrow their
                                     // padding.
                                     return CortaCaracteres(NumeroComZeros(numero.Real(t, l), 6) + "/" +
                                                                NumeroComZeros(desdob.Real(t, l), 2),
                                                            15);
                                 }),
                 mapa::DataBr("EMISSAO", "CR_DATEMI"), mapa::DataBr("VENCIMENTO", "CR_DATVEN"),
                 mapa::DataOrdem("VENCIMENTOBUSCA", "CR_DATVEN"), mapa::Real("VALOR", "CR_VLRDOC"),
                 Vendedor("VENDEDOR", "CR_CODVEN", 100), mapa::Zeros("CODIGOCLIENTE", "CR_CODCLI", 6),
                 mapa::Copia("ATRASADO", "ATRASADO"), mapa::Real("CONTROLE", "CR_CONTROLE")});
}

// Uploads the local TB_AVISO_PRODUTOS rows as one table; any failure sets FalhaAtualizacao and the
// step ends without the closing log line.
void InsereAvisoComprasJSON(ContextoSincronizacao& c) {
    // Sends what the user registered offline; the rows stay until the run succeeds.
    try {
        c.Log("Enviando avisos registrados");
        // SELECT * sends every local column as it stands; no field mapping is applied on the way
        // out.
        Tabela avisos = TabelaDaConsulta(c.local, "SELECT * FROM TB_AVISO_PRODUTOS", "qrAvisosProdutos");
        // An empty table is not an error: it logs the notice and still reaches the closing
        // message.
        if (avisos.Linhas() == 0) {
            c.Log("Nenhum aviso encontrado");
        } else {
            c.Log(fmt::format("{} avisos para serem enviados", avisos.Linhas()));
            TFDJSONDataSets lista;
            lista.Adiciona(std::move(avisos));
            // This step opens its own client from c.rest rather than going through ExecutaPasso,
            // so its errors are handled by the try/catch here.
            TSMClient servidor(c.rest);
            // A false result is treated as a failure: it is logged, the run is flagged, and "Fim
            // do envio dos avisos" is skipped.
            if (!servidor.AtualizaAvisosProdutosJSON(c.sessao.CodigoVendedor, c.sessao.Computador,
                                                     std::move(lista))) {
                c.Log("Erro no envio dos avisos ");
                c.FalhaAtualizacao = true;
                return;
            }
        }
        c.Log("Fim do envio dos avisos");
    } catch (const std::exception& erro) {
        // Exceptions from the local query or the request are recorded with the error text
        // appended, and the run is flagged as failed.
        RegistraFalha(c.progresso, std::string("Erro no envio dos avisos ") + erro.what(), erro);
        c.FalhaAtualizacao = true;
    }
}

// Replaces TB_CONVCLIENTEPROD; note that the local CODPRODCLIN field is fed from the server column
// CODCLINPROD.
void AtualizaTabConvClienteProdJSON(ContextoSincronizacao& c) {
    PassoTabela(
        c,
        {"Atualizando Tabela de Conversão Código Produtos", " Conversões de Produtos Encontrados",
         "Nenhuma Conversão de Produto Encontrado", "Fim da importação da tabela Conversão de Produtos",
         "Erro na importação da tabela Conversão de Produtos "},
        [&](TSMClient& s, ReceptorLista& r) {
            s.AtualizaTabConvClienteProdJSON(c.sessao.CodigoVendedor, c.sessao.TipoSistema.NomeLongo, r);
        },
        "TB_CONVCLIENTEPROD", LimpezaTabela::ApagarZerandoSequencia,
        {mapa::Real("IDCLIENTE", "IDCLIENTE"), mapa::Copia("CODPROD", "CODPROD"),
         mapa::Copia("CODPRODCLIN", "CODCLINPROD")});
}

// Replaces TB_HISTORICO_PEDIDOS; FATURADO and CREDITO go through DataSeHouver, while the other
// dates use mapa::DataBr directly.
void AtualizaHistoricoPedidoJSON(ContextoSincronizacao& c) {
    PassoTabela(
        c,
        {"Atualizando histórico de pedidos", " pedidos encontrados", "Nenhum histórico de pedido encontrado",
         "Fim da importação de histórico de pedidos", "Erro na importação do histórico de pedidos "},
        [&](TSMClient& s, ReceptorLista& r) {
            s.AtualizaHistoricoPedidosJSON(c.sessao.CodigoVendedor, c.sessao.TipoSistema.NomeCurto, r);
        },
        "TB_HISTORICO_PEDIDOS", LimpezaTabela::ApagarZerandoSequencia,
        {mapa::Zeros("NUMERO", "PD_NUMPED", 6), mapa::DataBr("DATA_HISTORICO", "PD_DATPED"),
         DataSeHouver("FATURADO", "PD_FATURAM"), mapa::Real("VALOR", "PD_VLRTOT"),
         mapa::Texto("STATUS_HISTORICO", "PD_STATUS", 20), DataSeHouver("CREDITO", "PD_CREDITO"),
         mapa::DataBr("DIGITADO", "PD_DATADIG"), Vendedor("VENDEDOR", "PD_CODVEN", 100),
         mapa::Zeros("CODIGOCLIENTE", "PD_CODCLI", 6)});
}

// Replaces TB_VENDAS; the failure text is empty here, and the month fields are derived from the
// invoicing date PD_FATURAM.
void AtualizaVendasJSON(ContextoSincronizacao& c) {
    const Coluna cliente("PD_CODCLI"), razao("CL_RAZAO"), nf("PD_VLRNF"), os("PD_VLROS"),
        faturado("PD_FATURAM");
    PassoTabela(
        c,
        {"Atualizando vendas dos últimos 6 meses", " vendas dos últimos 6 meses para serem atualizadas",
         "Nenhuma venda nos últimos 6 meses encontrada", "Fim da importação das vendas dos últimos 6 meses",
         ""},
        [&](TSMClient& s, ReceptorLista& r) {
            s.AtualizaVendasJSON(c.sessao.CodigoVendedor, c.sessao.TipoSistema.NomeCurto, r);
        },
        "TB_VENDAS", LimpezaTabela::ApagarZerandoSequencia,
        {mapa::Calculado("CLIENTE",
                         [=](const Tabela& t, std::size_t l) -> ValorCampo {
                             // Client 57 with name "ACME" gives "000057-ACME", cut to 100
                             // characters.
                             return CortaCaracteres(
                                 NumeroComZeros(cliente.Real(t, l), 6) + "-" + Apara(razao.Texto(t, l)), 100);
                         }),
         mapa::Calculado(
             "VALOR",
             [=](const Tabela& t, std::size_t l) -> ValorCampo { return nf.Real(t, l) + os.Real(t, l); }),
         mapa::Calculado("MES",
                         [=](const Tabela& t, std::size_t l) -> ValorCampo {
                             // When the date cannot be read, the field gets a default ValorCampo
                             // instead of a month number.
                             const auto data = LeDataRecebida(faturado.Texto(t, l));
                             return data ? ValorCampo(static_cast<std::int64_t>(data->mes)) : ValorCampo();
                         }),
         mapa::Calculado("MESNOME",
                         [=](const Tabela& t, std::size_t l) -> ValorCampo {
                             const auto data = LeDataRecebida(faturado.Texto(t, l));
                             // Month 3 maps to "MAR"; this relies on the parsed month being 1 to
                             // 12, since kMeses has exactly twelve entries.
                             return data ? ValorCampo(std::string(kMeses[data->mes - 1])) : ValorCampo();
                         }),
         Vendedor("VENDEDOR", "PD_CODVEN", 100), mapa::Zeros("PEDIDO", "PD_NUMPED", 6),
         mapa::DataBr("DATA_VENDA", "PD_FATURAM"), mapa::DataOrdem("DATA_BUSCA", "PD_FATURAM")});
}

// Replaces TB_CODIGOS_FATURAMENTO; unlike the other requests here, this one sends only the seller
// code, without a system name.
void AtualizaCodigoFatJSON(ContextoSincronizacao& c) {
    PassoTabela(c,
                {"Atualizando códigos de faturamento", " códigos de faturamento encontrados",
                 "Nenhum códigos de faturamento encontrado", "Fim da importação dos códigos de faturamento",
                 "Erro na importação dos códigos de faturamento "},
                [&](TSMClient& s, ReceptorLista& r) { s.AtualizaCodigoFatJSON(c.sessao.CodigoVendedor, r); },
                "TB_CODIGOS_FATURAMENTO", LimpezaTabela::ApagarZerandoSequencia,
                {mapa::Texto("CODIGO", "CF_CODFAT", 5), mapa::Copia("VALOR", "VALOR")});
}

// Rebuilds TB_AVISO row by row from the server's notices and appends the session's sales message
// at the end.
void AtualizaAvisosJSON(ContextoSincronizacao& c) {
    const TextosPasso textos{"Atualizando avisos", " avisos encontrados", "Nenhum aviso encontrado",
                             "Fim da importação dos avisos", "Erro na importação dos avisos "};
    ExecutaPasso(c, textos, [&](TSMClient& servidor) {
        // The table is cleared before the request is made.
        LimpaTabela(c.local, "TB_AVISO", LimpezaTabela::ApagarZerandoSequencia);
        c.Log(textos.inicio);
        const auto lista = servidor.AtualizaAvisosJSON(c.sessao.CodigoVendedor);
        // Only the first table of the response is read.
        const Tabela& recebida = TabelaZero(lista);
        const std::size_t n = recebida.Linhas();
        // With no notices the step returns here, so the sales message is not inserted either and
        // TB_AVISO stays empty.
        if (n == 0) {
            c.Log(textos.nenhum);
            return;
        }
        // The count is prefixed to the text, e.g. "3 avisos encontrados".
        c.Log(fmt::format("{}{}", n, textos.contagem));
        // Prepared once and reused for every row; parameter 1 is rebound before each Executa.
        auto insere = c.local.Prepara("INSERT INTO TB_AVISO (AVISO) VALUES (:AVISO)");
        const Coluna aviso("AVISOREP");
        for (std::size_t i = 0; i < n; ++i) {
            const std::string texto = aviso.Texto(recebida, i);
            // Blank notices are skipped, but the gauge below still advances for them, so progress
            // reaches n of n.
            if (!Apara(texto).empty())
                insere.Texto(1, CortaCaracteres(texto, 100)).Executa();
            c.progresso.Gauge(static_cast<long long>(i + 1), static_cast<long long>(n));
        }
        // The company's sales message closes the list.
        insere.Texto(1, CortaCaracteres(c.sessao.MensagemVendas, 100)).Executa();
    });
}

// Sends the open outgoing messages and marks each one the server returns as sent; a count is
// checked first so nothing is logged or requested when there are none.
void AtualizaComunicacaoJSON(ContextoSincronizacao& c) {
    // Same filter as the count below, ordered by ID so the rows are sent in creation order.
    const char* const consulta =
        "SELECT * FROM TB_COMUNICACAO WHERE STATUS = 'A' AND TIPO = 'MENSAGEM' ORDER BY ID";
    try {
        if (c.local.ConsultaInteiro(
                "SELECT COUNT(*) FROM TB_COMUNICACAO WHERE STATUS = 'A' AND TIPO = 'MENSAGEM'") == 0)
            return;
    } catch (const std::exception& erro) {
        // A failure of the count is handled here, outside ExecutaPasso, and also stores the text
        // in MensagemErro.
        RegistraFalha(c.progresso, std::string("Erro no envio das comunicações ") + erro.what(), erro);
        c.MensagemErro = std::string("Erro no envio das comunicações ") + erro.what();
        c.FalhaAtualizacao = true;
        return;
    }
    const TextosPasso textos{"Atualizando comunicações", "", "", "Fim do envio das comunicações.",
                             "Erro no envio das comunicações "};
    ExecutaPasso(c, textos, [&](TSMClient& servidor) {
        c.Log(textos.inicio);
        TFDJSONDataSets lista;
        lista.Adiciona(TabelaDaConsulta(c.local, consulta, "qrComunicacaoAberto"));
        const auto resposta = servidor.RecebeComunicacaoJSON(c.sessao.CodigoVendedor, std::move(lista));
        // The returned rows carry the local ID plus the server's IDINTERNO and send date and time;
        // rows the server does not return keep STATUS 'A' and match the query again on the next
        // run.
        const Tabela& enviadas = TabelaZero(resposta);
        // Prepared once with named parameters; all four are rebound on each pass before Executa.
        auto atualiza = c.local.Prepara(
            "UPDATE    TB_COMUNICACAO SET    IDINTERNO  = :IDINTERNO,    STATUS     = 'E',    DATA_ENVIO = "
            ":DATA_ENVIO,    HORA_ENVIO = :HORA_ENVIO WHERE    (ID = :ID) ");
        const Coluna id("ID"), interno("IDINTERNO"), data("DATA_ENVIO"), hora("HORA_ENVIO");
        for (std::size_t i = 0; i < enviadas.Linhas(); ++i) {
            atualiza.Real(":IDINTERNO", interno.Real(enviadas, i))
                .Texto(":DATA_ENVIO", data.Texto(enviadas, i))
                .Texto(":HORA_ENVIO", CortaCaracteres(hora.Texto(enviadas, i), 5))
                .Inteiro(":ID", id.Inteiro(enviadas, i));
            atualiza.Executa();
        }
    });
}

void AtualizaRespostasJSON(ContextoSincronizacao& c) {
    // The conversations whose latest row is the seller's: joined on the number too, so a conversation
    // not yet numbered (never sent) is not asked for.
    const char* const consulta = "SELECT\n"
                                 "   COMUNICACAO.ID,\n"
                                 "   COMUNICACAO.IDINTERNO\n"
                                 "FROM\n"
                                 "(\n"
                                 "   SELECT\n"
                                 "      IDINTERNO,\n"
                                 "      MAX(ID) AS ULTIMAMENSAGEM\n"
                                 "   FROM\n"
                                 "      TB_COMUNICACAO\n"
                                 "   GROUP BY\n"
                                 "      IDINTERNO\n"
                                 ") SUB\n"
                                 "INNER JOIN\n"
                                 "   TB_COMUNICACAO COMUNICACAO\n"
                                 "   ON (SUB.IDINTERNO      = COMUNICACAO.IDINTERNO) AND\n"
                                 "      (SUB.ULTIMAMENSAGEM = COMUNICACAO.ID)\n"
                                 "WHERE\n"
                                 "   (COMUNICACAO.TIPO = 'MENSAGEM')\n"
                                 "ORDER BY\n"
                                 "   DATABUSCA DESC,\n"
                                 "   HORA DESC,\n"
                                 "   ASSUNTO";
    // Held in an optional so it can be filled inside the try block and still be used after it.
    std::optional<Tabela> semResposta;
    try {
        // A failure of the local query is recorded, copied into MensagemErro and ends the step
        // without contacting the server.
        semResposta = TabelaDaConsulta(c.local, consulta, "qrSemResposta");
    } catch (const std::exception& erro) {
        RegistraFalha(c.progresso, std::string("Erro no envio das respostas ") + erro.what(), erro);
        c.MensagemErro = std::string("Erro no envio das respostas ") + erro.what();
        c.FalhaAtualizacao = true;
        return;
    }
    // The optional is always filled here, because the failure path has already returned; with no
    // rows the step ends silently.
    if (semResposta->Linhas() == 0)
        return;
    const TextosPasso textos{"Atualizando respostas", "", "", "Fim do recebimento das respostas.",
                             "Erro no envio das respostas "};
    ExecutaPasso(c, textos, [&](TSMClient& servidor) {
        c.Log(textos.inicio);
        TFDJSONDataSets lista;
        // The query result is moved into the request list, so semResposta no longer holds its rows
        // after this line.
        lista.Adiciona(std::move(*semResposta));
        const auto resposta = servidor.RetornaComunicacaoJSON(c.sessao.CodigoVendedor, std::move(lista));
        const Tabela& respostas = TabelaZero(resposta);
        // Replies are appended to TB_COMUNICACAO as TIPO RETORNO and STATUS A, and
        // LimpezaTabela::Nenhuma keeps the existing rows. Once a reply is stored with a higher ID,
        // that conversation's latest row is no longer a MENSAGEM, so the query above stops asking
        // for it.
        GravaTabelaRecebida(
            c.local, respostas, "TB_COMUNICACAO",
            {mapa::Fixo("TIPO", std::string("RETORNO")), mapa::Fixo("STATUS", std::string("A")),
             mapa::Copia("IDINTERNO", "IDINTERNO"), mapa::Copia("DATA", "DATA"), mapa::Copia("HORA", "HORA"),
             mapa::Copia("DATABUSCA", "DATABUSCA"), mapa::Copia("DATA_ENVIO", "DATA_ENVIO"),
             mapa::Copia("HORA_ENVIO", "HORA_ENVIO"), mapa::Copia("ASSUNTO", "ASSUNTO"),
             mapa::Copia("OBSERVACOES", "OBSERVACOES"), mapa::Copia("USUARIO_RETORNO", "USUARIO_RETORNO")},
            {LimpezaTabela::Nenhuma, {}}, &c.progresso);
    });
}

// Shared field list for TB_ULTIMASVENDAS; CLIENTE and PEDIDO stay empty when blank instead of
// becoming zeros.
std::vector<MapeamentoCampo> MapeamentoUltimasVendas() {
    return {ZerosSeHouver("CLIENTE", "CLIENTE"),
            ZerosSeHouver("PEDIDO", "PEDIDO"),
            mapa::Texto("PRODUTO", "CODIGO", 15),
            mapa::Real("QUANTIDADE", "QTDE_PED"),
            mapa::Real("VALOR", "VALOR"),
            mapa::DataBr("DATA_VENDA", "DATA_COMPRA"),
            mapa::DataOrdem("DATA_BUSCA", "DATA_COMPRA")};
}

// Replaces TB_ULTIMASVENDAS; this is the only step in this file that clears with
// LimpezaTabela::Apagar rather than ApagarZerandoSequencia.
void AtualizaUltimasVendasJSON(ContextoSincronizacao& c) {
    PassoTabela(
        c,
        {"Atualizando Ultimas Compras(s)", " compra(s) para ser(em) atualizada(s)",
         "Nenhuma compra encontrada", "Fim da importação da(s) compra(s)",
         "Falha na atualização das compras, tente novamente"},
        [&](TSMClient& s, ReceptorLista& r) {
            s.AtualizaUltimasVendasJSON(c.sessao.CodigoVendedor, c.sessao.TipoSistema.NomeLongo, r);
        },
        "TB_ULTIMASVENDAS", LimpezaTabela::Apagar, MapeamentoUltimasVendas());
}

} // namespace sisrep
