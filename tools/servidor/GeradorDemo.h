#pragma once

#include "common/Relogio.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace sisrep {
class Conexao;
}

namespace sisrep::servidor {

struct OpcoesDemo {
    int produtos = 5000;
    int clientes = 400; ///< three quarters belong to the demo representative
    std::uint64_t semente = 1;
    std::string versao = "1.01.021";
};

/// @brief Fills an empty store with a believable, deterministic demo data set (same seed, same
/// data): company, the demo representative DEMO / 12345 and two colleagues, catalogue with
/// applications, makers, suppliers, original codes, similar groups, kits, promotions, stock per
/// branch and competitors, customers with bills and order history, carriers, freight, taxes for
/// the 27 states, protocols, payment terms, cash-discount tiers, billing codes, notices, offers.
class GeradorDemo {
public:
    GeradorDemo(Conexao& banco, OpcoesDemo opcoes);
    void Gera();

private:
    std::uint64_t Proximo();
    int Entre(int minimo, int maximo);
    double Valor(double minimo, double maximo, int decimais = 2);
    template <typename T, std::size_t N> const T& Um(const T (&lista)[N]) {
        return lista[static_cast<std::size_t>(Entre(0, static_cast<int>(N) - 1))];
    }
    std::string DataIso(int diasAtras) const;
    std::string CarimboPassado(int diasAtras, std::string_view hora) const;
    int TotalClientes() const;
    std::string InscricaoValida(std::string_view uf);
    std::int64_t Representante(int cliente) const;

    void Empresa();
    void Vendedores();
    void Tabelas();
    void Estados();
    void Produtos();
    void Clientes();
    void Historico();

    Conexao& m_banco;
    OpcoesDemo m_opcoes;
    std::uint64_t m_estado;
    sisrep::Momento m_agora; // the moment of the generation; every date is relative to it
};

} // namespace sisrep::servidor
