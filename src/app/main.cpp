// sisrep: the representatives' desktop program.
#include "app/ui/InicioAplicacao.h"

int main(int argc, char** argv) { return sisrep::ExecutaSisrep(argc, argv); }
