/*
 * Checks that report data built from a SQLite query keeps the column names and the storage type of
 * each value. It also checks that a record over one row finds fields without regard to case,
 * counts positions from 1, and throws ErroSisrep for an unknown field, as the data does for a row
 * of the wrong width.
 */
#include "reports/DadosRelatorio.h"
#include "common/Erro.h"
#include "database/Conexao.h"
#include "reports/RegistroRelatorio.h"

#include <gtest/gtest.h>

namespace sisrep {
namespace {

TEST(DadosRelatorio, DeConsultaGuardaOsTiposDoSqlite) {
    Conexao conexao(":memory:", true);
    // One row has a NULL and the other an accented text, to check null and UTF-8 handling.
    conexao.Executa("CREATE TABLE T (CODIGO TEXT, QTDE INTEGER, VALOR REAL, OBS TEXT);"
                    "INSERT INTO T VALUES ('000123', 3, 12.5, NULL), ('000124', 0, 0.1, 'Peça');");
    Comando consulta = conexao.Prepara("SELECT CODIGO, QTDE, VALOR, OBS FROM T ORDER BY CODIGO");
    const DadosRelatorio dados = DadosRelatorio::DeConsulta(consulta);
    ASSERT_EQ(dados.Linhas(), 2);
    EXPECT_EQ(dados.Campos(), (QStringList{"CODIGO", "QTDE", "VALOR", "OBS"}));
    EXPECT_EQ(dados.Valor(0, 0).typeId(), QMetaType::QString);
    EXPECT_EQ(dados.Valor(0, 0).toString(), QStringLiteral("000123")) << "zeros à esquerda mantidos";
    // INTEGER comes back as LongLong, REAL as Double and NULL as a null value, while TEXT keeps
    // its leading zeros.
    EXPECT_EQ(dados.Valor(0, 1).typeId(), QMetaType::LongLong);
    EXPECT_EQ(dados.Valor(0, 2).typeId(), QMetaType::Double);
    EXPECT_TRUE(dados.Valor(0, 3).isNull());
    EXPECT_EQ(dados.Valor(1, 3).toString(), QStringLiteral("Peça"));

    // Index 1 is the second row, so its position is 2.
    const RegistroRelatorio registro(dados, 1);
    EXPECT_EQ(registro.Texto(QStringLiteral("obs")), QStringLiteral("Peça"))
        << "campo sem diferença de caixa";
    EXPECT_DOUBLE_EQ(registro.Numero(QStringLiteral("VALOR")), 0.1);
    EXPECT_EQ(registro.Posicao(), 2);
    EXPECT_THROW(registro.Valor(QStringLiteral("PRECO")), ErroSisrep);

    DadosRelatorio outra({QStringLiteral("A"), QStringLiteral("B")});
    // One value for two columns is rejected.
    EXPECT_THROW(outra.Adiciona({1}), ErroSisrep);
}

} // namespace
} // namespace sisrep
