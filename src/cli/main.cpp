// sisrep-cli: the installer's and the support desk's tool, working on a program folder.
#include "cli/Comandos.h"
#include "cli/ComandosPedido.h"
#include "common/Erro.h"
#include "common/PastaSistema.h"

#include <fmt/format.h>

#include <cstdio>
#include <exception>
#include <string_view>

namespace {

using namespace sisrep::cli;

struct EntradaComando {
    std::string_view nome;
    int (*executa)(const ContextoCli&);
    std::string_view uso;
};

constexpr EntradaComando kComandos[] = {
    {"banco", ComandoBanco, "banco instalar | banco atualizar | banco reparar"},
    {"cifrar", ComandoCifrar, "cifrar TEXTO"},
    {"decifrar", ComandoDecifrar, "decifrar HEX"},
    {"validar", ComandoValidar, "validar cpf TEXTO | validar cnpj TEXTO | validar ie UF TEXTO"},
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
};

/// The usage: on stderr after a wrong call, on stdout when asked for with --help.
void MostraUso(std::FILE* destino = stderr) {
    std::fputs("Uso: sisrep-cli [--pasta PASTA] COMANDO [ARGUMENTOS]\n"
               "       sisrep-cli --help\n"
               "Comandos:\n",
               destino);
    for (const auto& comando : kComandos)
        std::fputs(fmt::format("  {}\n", comando.uso).c_str(), destino);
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
    contexto.pasta = pasta.empty() ? sisrep::PastaSistema() : sisrep::NormalizaPasta(pasta);
    for (; i < argc; ++i)
        contexto.argumentos.emplace_back(argv[i]);

    for (const auto& comando : kComandos) {
        if (comando.nome != nome)
            continue;
        try {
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
