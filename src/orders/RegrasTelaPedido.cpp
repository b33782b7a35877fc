/*
 * Checks the order header in a fixed order and returns the first refusal with the field that
 * should take the keyboard. It also turns the on-screen order state into the enabled flag of each
 * button. Both are plain functions of their input structs.
 */
#include "orders/RegrasTelaPedido.h"

#include "common/Textos.h"
#include "orders/CodigoFaturamento.h"

namespace sisrep {

ValidacaoPedido ValidaDadosPedido(const DadosValidacaoPedido& dados) {
    if (!ValidaCodigoFaturamento(dados.CodFat))
        return {"Necessário informar cep corretamente.", CampoCabecalho::CodigoFaturamento};
    const std::string codigo = Apara(dados.CodigoCliente);
    const bool nomeVazio = Apara(dados.NomeCliente).empty();
    // The customer is missing in three cases: no code and no name; a code other than "0" that was
    // not found, even when a name is shown; or code "0" (a new customer) with an empty name.
    const bool semCliente = (codigo.empty() && nomeVazio) ||
                            (!codigo.empty() && codigo != "0" && !dados.ClienteEncontrado) ||
                            (codigo == "0" && nomeVazio);
    if (semCliente)
        return {"Necessário informar cliente corretamente.", CampoCabecalho::Cliente};
    if (dados.AVista && !dados.FaixaAVistaEscolhida)
        return {std::string("Necessário informar o ") + "desconto a vista" + " corretamente.",
                CampoCabecalho::DescontoAVista};
    if (dados.TipoFrete != "CIF" && dados.TipoFrete != "FOB")
        return {"Necessário informar o tipo de frete corretamente.", CampoCabecalho::TipoFrete};
    return {};
}

BotoesPedido DisponibilidadeBotoesPedido(const EstadoTelaPedido& e) {
    BotoesPedido b;
    b.CancelarAlteracao = b.Salvar = e.EmDigitacao && e.Aberto;
    b.Aplicar = e.Gravado && e.Aberto;
    b.Visualizar = !e.EmDigitacao && e.Gravado;
    // Close is off only while a saved order has unsaved changes.
    b.Fechar = !(e.EmDigitacao && e.Gravado);
    b.Excluir = !e.EmDigitacao && e.Gravado && e.Aberto;
    b.Pagamento = e.TemItens && !e.AVista && e.Aberto;
    b.Importar = !e.TemItens;
    // The kit structure is available once the order has items, or while a product code is typed.
    b.EstruturaKit = e.TemItens || e.CodigoProduto;
    return b;
}

} // namespace sisrep
