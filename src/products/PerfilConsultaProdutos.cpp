/*
 * Copies the session's rounding, promotion-discount and stock-display settings into a price
 * configuration, taking over the company's fiscal data by move.
 */
#include "products/PerfilConsultaProdutos.h"

#include "common/SessaoSistema.h"

namespace sisrep {

ConfiguracaoPrecos ConfiguracaoPrecosDaSessao(const TSessaoSistema& sessao, DadosFiscaisEmpresa empresa) {
    ConfiguracaoPrecos configuracao;
    configuracao.DecimaisArred = sessao.DecimaisArred;
    configuracao.DescontoPromocao = sessao.DescontoPromocao;
    configuracao.MostraEstoqueReal = sessao.MostraEstoqueReal;
    configuracao.Empresa = std::move(empresa);
    return configuracao;
}

} // namespace sisrep
