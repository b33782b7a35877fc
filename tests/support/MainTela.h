#pragma once

#include "common/ui/AplicacaoSisrep.h"

#include <QTest>

// A screen test's main: the program's own application object, with its style, its key rules and the
// guard of its event handlers, so that a screen is tested as the representative gets it.
#define SISREP_TESTE_TELA_MAIN(Classe)                                                                       \
    int main(int argc, char** argv) {                                                                        \
        sisrep::ui::AplicacaoSisrep aplicacao(argc, argv);                                                   \
        Classe teste;                                                                                        \
        QTEST_SET_MAIN_SOURCE_PATH                                                                           \
        return QTest::qExec(&teste, argc, argv);                                                             \
    }
