#pragma once

#include "server/MetodoServidor.h"

#include <memory>
#include <string_view>
#include <vector>

namespace sisrep {

class ReceptorLista;

/// @brief Reads the success body of a method call ({"result":[...]}, docs/wire-format.md) while it
/// arrives: a data-set list is decoded table by table and row block by row block as its text comes,
/// so that the body, the inflated payload and the decoded table are never all held at once.
///
/// The out-parameters and the result come in parameter order; a single element serves them all.
/// Bad JSON is "Resposta do servidor inválida."; a bad list, payload or table raises as
/// TFDJSONDataSets does. A body that is an object without a "result" array gives null values.
class LeitorResposta {
public:
    /// `receptor`: where the lists of the answer go while they are read (their places in the result
    /// stay empty); nullptr keeps each list whole in its place.
    explicit LeitorResposta(const MetodoServidor& metodo, ReceptorLista* receptor = nullptr);
    ~LeitorResposta();
    LeitorResposta(const LeitorResposta&) = delete;
    LeitorResposta& operator=(const LeitorResposta&) = delete;

    void Acrescenta(std::string_view corpo);
    /// The body ended: the out-parameters and the result, in parameter order (std::monostate for
    /// JSON null or a missing element).
    std::vector<ValorServidor> Termina();

private:
    class Eventos;
    std::unique_ptr<Eventos> m_eventos;
};

} // namespace sisrep
