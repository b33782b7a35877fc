#pragma once

#include <string>

namespace sisrep {

class Conexao;

/// The distributor's web site of the company row (TB_EMPRESA.SITE); empty without one.
std::string SiteDistribuidor(Conexao& conexao);

} // namespace sisrep
