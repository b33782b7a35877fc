/*
 * Gathers the steps that set up a session at start-up. These read the single stored user, set the
 * folders and machine identity, create the indexes, copy the user and company settings into
 * TSessaoSistema, decide whether the local data needs refreshing, and build the main window's
 * title. Each function takes its connection and session from the caller and keeps no state of its
 * own.
 */
#include "app/InicioSistema.h"

#include "common/PastaSistema.h"
#include "common/Relogio.h"
#include "common/Sistema.h"
#include "common/TCriptografa.h"
#include "common/Textos.h"
#include "customers/IndicesClientes.h"
#include "database/Conexao.h"
#include "orders/IndicesPedidos.h"
#include "products/IndicesBuscaProdutos.h"
#include "products/IndicesProdutos.h"

#include <fmt/format.h>

namespace sisrep {

// Only the first row of TB_USUARIO is read, and nullopt means no user is stored yet.
std::optional<DadosUsuario> LeUsuario(Conexao& conexao) {
    Comando consulta = conexao.Prepara("SELECT CODIGO, NOME, LOGIN, SENHA, ATUALIZACAO, SUPERVISOR, ACESSOS, "
                                       "PERCPRECO FROM TB_USUARIO LIMIT 1");
    if (!consulta.Proxima())
        return std::nullopt;
    DadosUsuario usuario;
    usuario.Codigo = consulta.RealColuna(0);
    usuario.Nome = consulta.TextoColuna(1);
    usuario.Login = consulta.TextoColuna(2);
    usuario.SenhaCifrada = consulta.TextoColuna(3);
    usuario.Atualizacao = consulta.TextoColuna(4);
    usuario.Supervisor = consulta.TextoColuna(5);
    usuario.Acessos = static_cast<int>(consulta.InteiroColuna(6));
    usuario.PercPreco = consulta.RealColuna(7);
    return usuario;
}

void DefinePastas(TSessaoSistema& sessao, const std::string& pastaSistema) {
    // The subfolders are appended directly to the normalized system folder.
    sessao.PastaSistema = NormalizaPasta(pastaSistema);
    sessao.PastaLog = sessao.PastaSistema + "LOG/";
    sessao.PastaImagens = sessao.PastaSistema + "Imagens/";
    sessao.PastaPdf = sessao.PastaSistema + "PDF/";
}

void PreencheIdentidade(TSessaoSistema& sessao, const std::string& pastaSistema) {
    sessao.ExtensaoImagem = ".jpg";
    sessao.AtualizandoImagens = false;
    sessao.AtualizandoPedidos = false;
    sessao.TipoSistema = TTipoSistema{};
    DefinePastas(sessao, pastaSistema);
    sessao.Computador = NomeComputador();
    sessao.IpLocal = IpLocalMaquina();
    sessao.UsuarioSys = UsuarioWindows();
    sessao.Dominio = DominioUsuario();
}

void CriaIndicesPrograma(Conexao& conexao) {
    CriaIndicesBuscaProdutos(conexao);
    CriaIndicesProdutos(conexao);
    CriaIndicesClientes(conexao);
    CriaIndicesPedidos(conexao);
}

void AplicaUsuario(TSessaoSistema& sessao, const DadosUsuario& usuario) {
    sessao.DataAtualizacao = usuario.Atualizacao;
    sessao.NomeVendedor = usuario.Nome;
    sessao.PercPreco = usuario.PercPreco;
    sessao.CodigoVendedor = usuario.Codigo;
    sessao.Login = usuario.Login;
    // The session keeps the password in plain text, decrypted from the stored form.
    sessao.Senha = DescriptografaTexto(usuario.SenhaCifrada);
}

void CarregaEmpresa(Conexao& conexao, TSessaoSistema& sessao) {
    Comando consulta = conexao.Prepara("SELECT VALIDAENTRADA, USAADICIONALESTADO, MOSTRAESTOQUEREAL, "
                                       "DESCONTOPROMOCAO, TAMANHOCODIGOPRODUTO, "
                                       "PRAZOLIVRE, DECIMAISARRED, VERCLIENTES, LAYOUTPEDIDOS, "
                                       "LIMITEACESSOS, ENDERECO, BAIRRO, CIDADE, ESTADO, "
                                       "CEP, FONE, DDG, EMAIL, SITE, LINKOFERTAS FROM TB_EMPRESA LIMIT 1");
    // A default-constructed session supplies the fallback values when there is no company row.
    const TSessaoSistema padrao;
    if (!consulta.Proxima()) {
        sessao.ValidaEntrada = padrao.ValidaEntrada;
        sessao.UsaAdicionalEstado = padrao.UsaAdicionalEstado;
        sessao.MostraEstoqueReal = padrao.MostraEstoqueReal;
        sessao.DescontoPromocao = padrao.DescontoPromocao;
        sessao.TamanhoCodigoProduto = padrao.TamanhoCodigoProduto;
        sessao.PrazoLivre = padrao.PrazoLivre;
        sessao.DecimaisArred = padrao.DecimaisArred;
        sessao.VerClientes = padrao.VerClientes;
        sessao.LayoutPedidos = padrao.LayoutPedidos;
        // Without a company row the access limit is 15, and the address, phone and link fields
        // keep whatever the session already held.
        sessao.LimiteAcessos = 15;
        return;
    }
    // Only an exact "S" counts as yes: blank, "s" or any other value gives false.
    const auto sim = [&](int coluna) { return consulta.TextoColuna(coluna) == "S"; };
    const auto texto = [&](int coluna) { return consulta.TextoColuna(coluna); };
    sessao.ValidaEntrada = sim(0);
    sessao.UsaAdicionalEstado = sim(1);
    sessao.MostraEstoqueReal = texto(2);
    sessao.DescontoPromocao = sim(3);
    sessao.TamanhoCodigoProduto = static_cast<int>(consulta.InteiroColuna(4));
    sessao.PrazoLivre = sim(5);
    sessao.DecimaisArred = static_cast<int>(consulta.InteiroColuna(6));
    sessao.VerClientes = sim(7);
    sessao.LayoutPedidos = static_cast<int>(consulta.InteiroColuna(8));
    sessao.LimiteAcessos = static_cast<int>(consulta.InteiroColuna(9));
    sessao.EnderecoEmpresa =
        fmt::format("{} {} - {} - {} - CEP {}", texto(10), texto(11), texto(12), texto(13), texto(14));
    sessao.FoneEmpresa = "Fone: " + texto(15);
    // The DDG part is added only when it is not blank after trimming.
    if (const std::string ddg = Apara(texto(16)); !ddg.empty())
        sessao.FoneEmpresa += " - DDG: " + ddg;
    sessao.FoneEmpresa += " - E-mail: " + texto(17) + " - Site: " + texto(18);
    sessao.LinkOfertas = texto(19);
}

MotivoAtualizacao DecideAtualizacao(const DadosUsuario& usuario, int limiteAcessos, const std::string& hoje,
                                    bool conectado) {
    const std::string atualizacao = Apara(usuario.Atualizacao);
    // The checks run in a fixed order. An empty stamp wins first, then the access count, where 16
    // accesses against a limit of 15 exceed it and 15 does not. Last, the first 10 characters of
    // the stamp are compared with hoje, and only when connected.
    if (atualizacao.empty())
        return MotivoAtualizacao::SemAtualizacao;
    if (usuario.Acessos > limiteAcessos)
        return MotivoAtualizacao::AcessosExcedidos;
    if (atualizacao.substr(0, 10) != hoje && conectado)
        return MotivoAtualizacao::DataAntiga;
    return MotivoAtualizacao::Nenhum;
}

bool AvisaAcessosExcedidos(const DadosUsuario& usuario, int limiteAcessos, MotivoAtualizacao motivo) {
    // The warning is given whenever some refresh is due and the count is over the limit, including
    // when the stamp is empty.
    return motivo != MotivoAtualizacao::Nenhum && usuario.Acessos > limiteAcessos;
}

std::string TituloJanelaPrincipal(const std::string& nomeVendedor,
                                  const std::optional<std::string>& atualizacao) {
    std::string titulo = fmt::format("Sistema de representante versão {} - Brelond - Representante: {}",
                                     kVersaoSistema, nomeVendedor);
    // The "Atualizado em" suffix is added only when a stamp is given.
    if (atualizacao)
        titulo += " - Atualizado em " + MomentoParaExibir(*atualizacao);
    return titulo;
}

} // namespace sisrep
