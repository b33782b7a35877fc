#pragma once

#include <cstdint>
#include <string>

namespace sisrep {

inline constexpr const char* kVersaoSistema = "1.01.021";

/// The kind of installation, sent to the server with most requests.
struct TTipoSistema {
    std::string NomeLongo = "VENDEDOR";
    std::string NomeCurto = "V";
};

enum class TModeloLista { tml4C5L, tml5C7L };

/// Options of the last photo catalogue requested.
struct TTipoLista {
    TModeloLista ModeloLista = TModeloLista::tml4C5L;
    std::string TituloLista;
    bool ImprimirPreco = true;
    bool GerarLista = false;
};

/// @brief The program-wide session record: folders, machine identity, the logged-in seller and the
/// company's behaviour flags. Written by the UI thread only; workers receive copies of what they need.
struct TSessaoSistema {
    std::string VersaoAtual;
    std::string NomeVendedor;
    double CodigoVendedor = 0;
    std::string Login;
    std::string Senha;
    std::string DataAtualizacao;
    std::string Computador;
    std::string IpLocal;
    std::string IpExterno;
    std::string UsuarioSys;
    std::string Dominio;
    std::string EnderecoEmpresa;
    std::string FoneEmpresa;
    std::string PastaSistema;
    std::string PastaLog;
    std::string PastaImagens;
    std::string PastaPdf;
    double PercPreco = 0;
    bool ValidaEntrada = false;
    bool UsaAdicionalEstado = false;
    std::string MostraEstoqueReal = "S";
    bool DescontoPromocao = false;
    int TamanhoCodigoProduto = 20;
    bool PrazoLivre = true;
    int DecimaisArred = 2;
    int LimiteAcessos = 15;
    double DataSelecionada = 0;
    std::string ProdutoSelecionado;
    int ServidorPreferido = 1;
    bool Logado = false;
    TTipoSistema TipoSistema;
    bool VerClientes = false;
    bool AtualizandoImagens = false;
    bool AtualizandoPedidos = false;
    std::string RespostaPagamento;
    std::string LinkOfertas;
    bool CarregandoTela = false;
    int LayoutPedidos = 0;
    std::string ExtensaoImagem = ".jpg";
    TTipoLista TipoLista;
    std::string MensagemVendas;
    std::string ApagaInfNotebook;
    std::string MensagemAcesso;
    int DiasAtrasoTitulo = 0;
    int Contador = 0;
    std::int64_t UltimoPedidoTransmitido = 0;
};

/// The one session record of the program.
TSessaoSistema& SessaoSistema();

} // namespace sisrep
