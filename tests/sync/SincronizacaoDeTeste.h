/*
 * Test support for full sync runs. ProgressoGravado records every log line. Conteudo and
 * ConteudoEmOrdem render table rows as comparable text. The SincronizacaoTeste fixture owns a
 * temporary folder, a test server, a copy of the local database and the recorder. Executa runs
 * AtualizaTabelasSistema against that server and folder, Foto captures the received tables, and
 * Diferencas names the tables that differ between two captures. Carimbo reads the user's stamp, so
 * tests can check whether a run advanced it.
 */
#pragma once

#include "common/Progresso.h"
#include "common/TCriptografa.h"
#include "database/Conexao.h"
#include "server/DadosConexao.h"
#include "support/BancoAtual.h"
#include "support/PastaTemporaria.h"
#include "sync/AtualizaTabelasSistema.h"

#include "../server/ServidorDeTeste.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace sisrep::test {

/// Keeps every log line of a run.
class ProgressoGravado : public Progresso {
public:
    void Log(const std::string& linha) override { linhas.push_back(linha); }
    // Needs an exact whole-line match. Contem below accepts a substring anywhere in a line.
    bool Tem(const std::string& linha) const {
        return std::find(linhas.begin(), linhas.end(), linha) != linhas.end();
    }
    bool Contem(const std::string& trecho) const {
        return std::any_of(linhas.begin(), linhas.end(),
                           [&](const std::string& l) { return l.find(trecho) != std::string::npos; });
    }
    // Each line ends with a newline. Tests use this as the failure message, to show the whole log
    // of the last run.
    std::string Texto() const {
        std::string texto;
        for (const auto& l : linhas)
            texto += l + "\n";
        return texto;
    }
    std::vector<std::string> linhas;
};

/// The tables a run fills from the server.
inline const std::vector<std::string>& TabelasRecebidas() {
    // Built once, on the first call. Foto iterates it, so a table left out here is never compared.
    static const std::vector<std::string> tabelas{"TB_PRODUTO",
                                                  "TB_EMPRESA",
                                                  "TB_ESTADO",
                                                  "TB_PRAZO",
                                                  "TB_MARCAS",
                                                  "TB_OFERTAS",
                                                  "TB_ITENS_OFERTAS",
                                                  "TB_CLIENTE",
                                                  "TB_TRANSPORTADORA",
                                                  "TB_DOCUMENTOS_ABERTOS",
                                                  "TB_DESCONTO_AV",
                                                  "TB_CONVCLIENTEPROD",
                                                  "TB_CONCORRENTES",
                                                  "TB_ITENS_CONCORRENTES",
                                                  "TB_FORNECEDOR_PRODUTO",
                                                  "TB_HISTORICO_PEDIDOS",
                                                  "TB_VENDAS",
                                                  "TB_CODIGOS_FATURAMENTO",
                                                  "TB_AVISO",
                                                  "TB_CODIGO_ORIGINAL",
                                                  "TB_PROTOCOLOS",
                                                  "TB_ULTIMASVENDAS",
                                                  "TB_COMPONENTES",
                                                  "TB_FRETES"};
    return tabelas;
}

/// Every row of a table as text, in a fixed order; `ignorar` leaves columns out.
inline std::vector<std::string> Conteudo(Conexao& banco, const std::string& tabela,
                                         const std::vector<std::string>& ignorar = {}) {
    std::vector<std::string> colunas;
    {
        auto info = banco.Prepara(fmt::format("PRAGMA table_info({})", tabela));
        while (info.Proxima())
            if (std::find(ignorar.begin(), ignorar.end(), info.TextoColuna(1)) == ignorar.end())
                colunas.push_back(info.TextoColuna(1));
    }
    std::string lista;
    for (const auto& c : colunas)
        lista += (lista.empty() ? "" : ", ") + ("quote(" + c + ")");
    std::vector<std::string> linhas;
    auto consulta = banco.Prepara(fmt::format("SELECT {} FROM {}", lista, tabela));
    while (consulta.Proxima()) {
        std::string linha;
        for (int i = 0; i < consulta.Colunas(); ++i)
            linha += consulta.TextoColuna(i) + "|";
        linhas.push_back(linha);
    }
    // Sorting makes the comparison ignore row order. Duplicate rows are kept, so a doubled row
    // still shows as a difference.
    std::sort(linhas.begin(), linhas.end());
    return linhas;
}

/// Every row of a table as text with its rowid, in rowid order: what two ways of loading a table must
/// both leave, the order of a plain SELECT included.
inline std::vector<std::string> ConteudoEmOrdem(Conexao& banco, const std::string& tabela) {
    // rowid comes first and the rows are not sorted, so both row identity and insertion order take
    // part in the comparison.
    std::string lista = "rowid";
    {
        auto info = banco.Prepara(fmt::format("PRAGMA table_info({})", tabela));
        while (info.Proxima())
            lista += ", quote(" + info.TextoColuna(1) + ")";
    }
    std::vector<std::string> linhas;
    auto consulta = banco.Prepara(fmt::format("SELECT {} FROM {} ORDER BY rowid", lista, tabela));
    while (consulta.Proxima()) {
        std::string linha;
        for (int i = 0; i < consulta.Colunas(); ++i)
            linha += consulta.TextoColuna(i) + "|";
        linhas.push_back(linha);
    }
    return linhas;
}

/// The reference server with demo data, a migrated local database and the demo user stored with
/// an empty stamp (as after the first login).
class SincronizacaoTeste : public ::testing::Test {
protected:
    // The server gets 60 products by default. All users are removed so that the only row is DEMO
    // with an empty stamp. The password is stored through CriptografaTexto, while Parametros
    // passes the plain "12345".
    explicit SincronizacaoTeste(int produtos = 60) : servidor(produtos) {
        local.Executa("DELETE FROM TB_USUARIO");
        local
            .Prepara("INSERT INTO TB_USUARIO (CODIGO, NOME, LOGIN, SENHA, ATUALIZACAO, SERVIDORPREFERENCIAL, "
                     "ACESSOS) "
                     "VALUES (123, 'REPRESENTANTE', 'DEMO', :SENHA, '', 1, 7)")
            .Texto(":SENHA", CriptografaTexto("12345"))
            .Executa();
    }

    DadosConexao Dados() const { return servidor.Dados(); }

    // Each run points at the test server and the temporary folder. It skips the external IP lookup
    // and logs in as DEMO with seller code 123, matching the stored user.
    ParametrosSincronizacao Parametros(bool geral = false) const {
        ParametrosSincronizacao p;
        p.pastaSistema = pasta.Pasta();
        p.dadosConexao = Dados();
        p.atualizacaoGeral = geral;
        p.obtemIpExterno = false;
        p.sessao.Login = "DEMO";
        p.sessao.Senha = "12345";
        p.sessao.CodigoVendedor = 123;
        p.sessao.Computador = "ESTACAO-TESTE";
        return p;
    }

    ResultadoSincronizacao Executa(bool geral = false) {
        // The recorder is reset before each run, so Tem, Contem and Texto see only the latest
        // run's lines.
        progresso = ProgressoGravado();
        return AtualizaTabelasSistema(Parametros(geral), progresso);
    }

    // Returns "<sem usuário>" when no user row exists, which is distinct from the empty stamp
    // stored at setup.
    std::string Carimbo() {
        auto consulta = local.Prepara("SELECT ATUALIZACAO FROM TB_USUARIO");
        return consulta.Proxima() ? consulta.TextoColuna(0) : std::string("<sem usuário>");
    }

    std::map<std::string, std::vector<std::string>> Foto() {
        std::map<std::string, std::vector<std::string>> foto;
        for (const auto& tabela : TabelasRecebidas())
            // The run counter grows and the stock flags go from NULL to 'N' from one run to the next.
            foto[tabela] = Conteudo(local, tabela, {"CONTADOR", "TEM_ESTOQUE_PADRAO", "TEM_ESTOQUE_FILIAL"});
        return foto;
    }

    /// The tables whose content differs between two pictures.
    static std::string Diferencas(const std::map<std::string, std::vector<std::string>>& a,
                                  const std::map<std::string, std::vector<std::string>>& b) {
        // Only tables present in a are checked, so a table found only in b goes unreported. Names
        // are joined with a trailing space, and an empty result means every table matched.
        std::string nomes;
        for (const auto& [tabela, linhas] : a)
            if (!b.count(tabela) || b.at(tabela) != linhas)
                nomes += tabela + " ";
        return nomes;
    }

    // Conta queries the local database, and ContaServidor queries the server's database.
    std::int64_t Conta(const std::string& sql) { return local.ConsultaInteiro(sql); }
    std::int64_t ContaServidor(const std::string& sql) { return servidor.Banco().ConsultaInteiro(sql); }

    // Members are initialised in declaration order. pasta must come before local, because local is
    // built from a copy placed in pasta's folder.
    PastaTemporaria pasta;
    ServidorDeTeste servidor;
    Conexao local{CopiaBancoAtual(pasta.Pasta())};
    ProgressoGravado progresso;
};

} // namespace sisrep::test
