// sisrep-cli: the installer's and the support desk's tool, working on a program folder.
#include "app/PreparaPastaSistema.h"
#include "cli/ComandoCep.h"
#include "cli/Comandos.h"
#include "cli/ComandosPedido.h"
#include "common/Erro.h"
#include "common/PastaSistema.h"
#include "common/SessaoSistema.h"

#include <fmt/format.h>

#include <cstdio>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace sisrep::cli;

/// What an installed sisrep-cli prepares in the user's program folder before a command.
enum class Preparo {
    Nenhum, // the command does not use the folder
    Pasta,  // the folder and the provisioning; the command handles the database itself
    Tudo,   // the folder, the provisioning and the database
};

struct EntradaComando {
    std::string_view nome;
    int (*executa)(const ContextoCli&);
    std::string_view uso;
    Preparo preparo = Preparo::Tudo;
};

constexpr EntradaComando kComandos[] = {
    {"banco", ComandoBanco, "banco instalar | banco atualizar | banco reparar", Preparo::Pasta},
    {"cifrar", ComandoCifrar, "cifrar TEXTO", Preparo::Nenhum},
    {"decifrar", ComandoDecifrar, "decifrar HEX", Preparo::Nenhum},
    {"validar", ComandoValidar, "validar cpf TEXTO | validar cnpj TEXTO | validar ie UF TEXTO",
     Preparo::Nenhum},
    {"configurar", ComandoConfigurar,
     "configurar [--host-a HOST --porta-a PORTA [--host-b HOST --porta-b PORTA] --usuario USUARIO --senha "
     "SENHA] [--imagens URL] [--atualizacao URL] [--atualizacao-alternativa URL] [--pacote-atualizacao NOME] "
     "[--chave-publica HEX] [--site-marca URL]"},
    {"sincronizar", ComandoSincronizar,
     "sincronizar --usuario USUARIO --senha SENHA [--geral] [--sem-ip-externo]"},
    {"imagens", ComandoImagens, "imagens [--todas]"},
    {"pedido", ComandoPedido,
     "pedido transmitir ID | pedido pdf ID [ARQUIVO] | pedido email ID DESTINATARIO [--tipo "
     "pedido|cotacao|complemento]"},
    {"pedidos", ComandoPedidos, "pedidos [--status Aberto|Transmitido|Cancelado]"},
    {"cep", ComandoCep, "cep NUMERO | configurar cep --host HOST --namespace NAMESPACE"},
};

/// The usage: on stderr after a wrong call, on stdout when asked for with --help.
void MostraUso(std::FILE* destino = stderr) {
    std::fputs(
        "Uso: sisrep-cli [--pasta PASTA] COMANDO [ARGUMENTOS]\n"
        "       sisrep-cli --help | --versao\n"
        "Ferramenta do instalador e do suporte sobre a pasta do sistema do programa dos representantes.\n"
        "Comandos:\n",
        destino);
    for (const auto& comando : kComandos)
        std::fputs(fmt::format("  {}\n", comando.uso).c_str(), destino);
    std::fputs(
        "Pasta do sistema: a de --pasta; sem ela, a de SISREP_PASTA; sem esta, a do executável ou,\n"
        "no programa instalado pelo pacote, $XDG_DATA_HOME/sisrep (normalmente ~/.local/share/sisrep),\n"
        "preparada antes do comando com a base de dados e o que a distribuidora deixou em /etc/sisrep\n"
        "(Conexao.ini, ServicoCep.ini, atualizacao.pub).\n"
        "Código de saída: 0 sucesso, 1 falha, 2 uso incorreto.\n",
        destino);
}

bool PedeAjuda(std::string_view argumento) {
    return argumento == "--help" || argumento == "-h";
}

} // namespace

int main(int argc, char** argv) {
    ContextoCli contexto;
    int i = 1;
    std::string pasta;
    if (i < argc && PedeAjuda(argv[i])) {
        MostraUso(stdout);
        return 0;
    }
    if (i < argc && std::string_view(argv[i]) == "--versao") {
        std::printf("sisrep-cli %s\n", sisrep::kVersaoSistema);
        return 0;
    }
    if (i < argc && std::string_view(argv[i]) == "--pasta") {
        if (i + 1 >= argc) {
            std::fputs("Erro: --pasta precisa de uma pasta.\n", stderr);
            MostraUso();
            return 2;
        }
        pasta = argv[i + 1];
        i += 2;
    }
    if (i >= argc) {
        MostraUso();
        return 2;
    }
    if (PedeAjuda(argv[i])) {
        MostraUso(stdout);
        return 0;
    }
    const std::string_view nome = argv[i++];
    for (; i < argc; ++i)
        contexto.argumentos.emplace_back(argv[i]);

    for (const auto& comando : kComandos) {
        if (comando.nome != nome)
            continue;
        try {
            if (!pasta.empty()) {
                contexto.pasta = sisrep::NormalizaPasta(pasta);
            } else {
                contexto.pasta = sisrep::PastaSistema();
                // Installed by the package: the user's folder is prepared, and an updated copy runs instead.
                if (const std::string executavel = sisrep::ExecutavelAtual();
                    comando.preparo != Preparo::Nenhum && sisrep::ProgramaInstalado(executavel))
                    sisrep::IniciaProgramaInstalado(executavel, contexto.pasta,
                                                    std::vector<std::string>(argv + 1, argv + argc),
                                                    comando.preparo == Preparo::Tudo);
            }
            return comando.executa(contexto);
        } catch (const ErroUso& erro) {
            std::fputs(fmt::format("Erro: {}\nUso: sisrep-cli {}\n", erro.what(), comando.uso).c_str(),
                       stderr);
            return 2;
        } catch (const sisrep::ErroSisrep& erro) {
            std::fputs(fmt::format("Erro: {}\n", erro.what()).c_str(), stderr);
            if (!erro.detalhe().empty())
                std::fputs(fmt::format("Detalhe: {}\n", erro.detalhe()).c_str(), stderr);
            return 1;
        } catch (const std::exception& erro) {
            std::fputs(fmt::format("Erro: {}\n", erro.what()).c_str(), stderr);
            return 1;
        }
    }
    std::fputs(fmt::format("Erro: comando desconhecido \"{}\".\n", nome).c_str(), stderr);
    MostraUso();
    return 2;
}
