#pragma once

namespace httplib {
class Server;
}

namespace sisrep::servidor {

/// The postal-code SOAP operation `consultaCEP` on its fixed path, with the demo's namespace, so
/// that the program's address look-up runs against this server. It knows the addresses of the
/// state capitals' general codes and a few streets.
void RegistraServicoCep(httplib::Server& http);

} // namespace sisrep::servidor
