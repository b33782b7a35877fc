#pragma once

#include "ArgumentosMonkey.h"

namespace sisrep::monkey {

class PastaMonkey;
class RegistroMonkey;

/// The program under the monkey: its own application object, the reference server over demo data
/// and an SMTP sink on loopback, the program folder installed and synchronised as after the first
/// start, the session filled as after the login, the main window built as the program builds it,
/// `argumentos.duracao` of random input, then the window's close. Failures go to `registro`.
/// Returns once the application object is gone (its end waits for the workers still running).
void ExecutaPrograma(int argc, char** argv, const ArgumentosMonkey& argumentos, const PastaMonkey& pasta,
                     RegistroMonkey& registro);

} // namespace sisrep::monkey
