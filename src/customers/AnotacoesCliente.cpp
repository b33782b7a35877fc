/*
 * Reads and replaces the free-text notes kept per customer code in TB_ANOTACOES_CLIENTE.
 */
#include "customers/AnotacoesCliente.h"

#include "database/Conexao.h"

namespace sisrep {

std::string LeAnotacoesCliente(Conexao& conexao, const std::string& codigo) {
    Comando consulta = conexao.Prepara("SELECT ANOTACOES FROM TB_ANOTACOES_CLIENTE WHERE CODIGO = ? LIMIT 1");
    consulta.Texto(1, codigo);
    // A code with no row gives an empty string; only the first row is read.
    return consulta.Proxima() ? consulta.TextoColuna(0) : std::string();
}

void GravaAnotacoesCliente(Conexao& conexao, const std::string& codigo, const std::string& anotacoes) {
    // Deleted and written together: a failed insert must not lose the notes already kept.
    Transacao transacao(conexao);
    // Deleting first leaves a single row for the code after the insert, whether or not one existed
    // before.
    conexao.Prepara("DELETE FROM TB_ANOTACOES_CLIENTE WHERE CODIGO = ?").Texto(1, codigo).Executa();
    conexao.Prepara("INSERT INTO TB_ANOTACOES_CLIENTE (CODIGO, ANOTACOES) VALUES (?, ?)")
        .Texto(1, codigo)
        .Texto(2, anotacoes)
        .Executa();
    transacao.Confirma();
}

} // namespace sisrep
