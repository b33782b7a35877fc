// Every #include of src/ against the order of the layers (docs/layers.md): a folder includes itself and
// the folders below it; screens (ui/) may also include common/ui, the report module and the screens of
// lower folders; only screens and the programs' main.cpp include Qt code.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Low to high; analytics and agenda share a level.
const std::map<std::string, int> kNivel{{"common", 0}, {"database", 1},  {"reports", 2},  {"server", 3},
                                        {"fiscal", 4}, {"customers", 5}, {"products", 6}, {"orders", 7},
                                        {"sync", 8},   {"analytics", 9}, {"agenda", 9},   {"app", 10},
                                        {"cli", 11},   {"resources", -1}};

// Where a source path sits: its top folder under src/ (pasta), and whether its second component is
// exactly "ui".
struct Local {
    std::string pasta;
    bool tela = false; // in a ui/ folder
};

// Reads only the first two path components, so "orders/ui/untCadastroPedidos.h" gives {orders,
// true} and "orders/Pedido.h" gives {orders, false}, because there the second component is the
// file name. The path must not be empty, since begin() is dereferenced.
Local LocalDe(const fs::path& relativo) {
    auto parte = relativo.begin();
    Local local{parte->string()};
    ++parte;
    local.tela = parte != relativo.end() && parte->string() == "ui";
    return local;
}

// The reason an include breaks the layers, or empty when it is allowed.
std::string Violacao(const Local& de, bool principal, const std::string& incluido) {
    // An include with no slash, such as "Solto.h", is refused before any lookup, so every include
    // must name its folder, even one inside the same folder.
    const auto barra = incluido.find('/');
    if (barra == std::string::npos)
        return "inclusão sem a pasta do módulo";
    const fs::path caminho(incluido);
    const Local para = LocalDe(caminho);
    // Quoted includes whose first component is not a known level (for example "support/...") pass
    // without any further check.
    if (!kNivel.contains(para.pasta))
        return {}; // not a folder of src/
    // The Qt check runs before the same-folder check, so a non-screen orders file that includes
    // orders/ui/ModeloItensPedido.h is still refused.
    const bool qt = para.tela || para.pasta == "reports";
    if (qt && !de.tela && !principal && de.pasta != "reports")
        return "código sem Qt incluindo uma tela ou o módulo de relatórios";
    // Screens may include reports. Includes within one folder pass whatever their ui flag, once
    // the Qt check above has allowed them.
    if (para.pasta == de.pasta || (para.pasta == "reports" && de.tela))
        return {};
    // For example, products (6) including orders (7) is refused. Screens of lower folders, such as
    // customers/ui from orders/ui, pass because the levels compare 5 < 7.
    if (kNivel.at(para.pasta) > kNivel.at(de.pasta))
        return "pasta " + de.pasta + " incluindo a pasta acima " + para.pasta;
    return {};
}

// Walks every .cpp and .h under the source root in the SISREP_SRC macro, checks each quoted
// include against Violacao, and reports all broken includes together as "file:line: \"include\":
// reason".
TEST(Camadas, CadaInclusaoRespeitaAOrdemDasPastas) {
    const fs::path raiz = SISREP_SRC;
    // Captures only the path in a quoted include. Angle-bracket includes (system, Qt, gtest) never
    // match and are not examined.
    const std::regex inclusao(R"re(^\s*#\s*include\s*"([^"]+)")re");
    std::vector<std::string> falhas;
    int arquivos = 0;
    for (const auto& entrada : fs::recursive_directory_iterator(raiz)) {
        const auto extensao = entrada.path().extension();
        if (!entrada.is_regular_file() || (extensao != ".cpp" && extensao != ".h"))
            continue;
        const fs::path relativo = fs::relative(entrada.path(), raiz);
        const Local de = LocalDe(relativo);
        // A file whose top folder has no level, including a file directly in the source root (its
        // name becomes pasta), is reported and its includes are skipped.
        if (!kNivel.contains(de.pasta)) {
            falhas.push_back(relativo.string() + ": pasta fora da ordem das camadas (docs/layers.md)");
            continue;
        }
        ++arquivos;
        std::ifstream arquivo(entrada.path());
        std::string linha;
        for (int numero = 1; std::getline(arquivo, linha); ++numero) {
            std::smatch m;
            if (!std::regex_search(linha, m, inclusao))
                continue;
            // Any file named main.cpp, in any folder, counts as a program entry and may include
            // screens and reports.
            const auto motivo = Violacao(de, relativo.filename() == "main.cpp", m[1].str());
            if (!motivo.empty())
                falhas.push_back(relativo.string() + ":" + std::to_string(numero) + ": \"" + m[1].str() +
                                 "\": " + motivo);
        }
    }
    // Keeps a walk that finds few source files from passing with no failures.
    EXPECT_GT(arquivos, 100);
    std::string texto;
    for (const auto& falha : falhas)
        texto += falha + "\n";
    // The failures are gathered first, so one run prints every broken include instead of stopping
    // at the first.
    EXPECT_TRUE(falhas.empty()) << texto;
}

// A table of layer decisions, each with its from-location, main.cpp flag, include and expected
// acceptance. The table checks the rule itself, apart from the real tree.
TEST(Camadas, ARegraRecusaOQueDeveRecusar) {
    struct Caso {
        Local de;
        bool principal;
        const char* incluido;
        bool aceita;
    };
    for (const auto& caso : {Caso{{"orders", false}, false, "products/ConsultaProdutos.h", true},
                             Caso{{"products", false}, false, "orders/ItemPedido.h", false},
                             Caso{{"sync", false}, false, "app/AcessoServidor.h", false},
                             Caso{{"common", true}, false, "database/Conexao.h", false},
                             Caso{{"orders", true}, false, "common/ui/Dialogos.h", true},
                             Caso{{"orders", true}, false, "reports/MotorRelatorio.h", true},
                             Caso{{"orders", true}, false, "customers/ui/untBuscaCadastro.h", true},
                             Caso{{"products", true}, false, "orders/ui/untCadastroPedidos.h", false},
                             Caso{{"orders", false}, false, "orders/ui/ModeloItensPedido.h", false},
                             Caso{{"server", false}, false, "reports/MotorRelatorio.h", false},
                             Caso{{"app", false}, true, "app/ui/InicioAplicacao.h", true},
                             Caso{{"fiscal", false}, false, "customers/TCheckIE.h", false},
                             Caso{{"orders", false}, false, "Solto.h", false}}) {
        // The message writes the from-location as folder or folder/ui, so a failing row can be
        // identified.
        EXPECT_EQ(Violacao(caso.de, caso.principal, caso.incluido).empty(), caso.aceita)
            << caso.de.pasta << (caso.de.tela ? "/ui" : "") << " -> " << caso.incluido;
    }
}

} // namespace
