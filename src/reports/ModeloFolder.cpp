/*
 * Parses a flyer template from XML with pugixml into a ModeloFolder, throwing ErroSisrep through
 * Invalido at the first unexpected element, attribute or value. LeModeloFolder checks the root,
 * reads every <variavel> first, then walks the other elements in document order, passing the page
 * to Pagina and each band to Banda, which builds its elements with Elemento. Element conditions
 * are checked against the variables already read; later, DefineVariavel changes their values and
 * Satisfaz evaluates conditions against them. Variable values and condition operands share the
 * single-quoted text form read by TextoEntreAspas. The card sizes are checked against the page
 * only after everything is read.
 */
#include "reports/ModeloFolder.h"

#include "common/Erro.h"

#include <pugixml.hpp>

#include <QRegularExpression>
#include <QSizeF>

#include <cstring>
#include <set>

namespace sisrep {

namespace {

// Every parse error passes through here, so all messages share one prefix.
[[noreturn]] void Invalido(const std::string& motivo) {
    throw ErroSisrep("Modelo de folder inválido: " + motivo);
}

std::string Nome(const pugi::xml_node& no) {
    return std::string("<") + no.name() + ">";
}

// Only the attributes the element takes: a misspelt one would otherwise be silently ignored.
void AceitaAtributos(const pugi::xml_node& no, const std::set<std::string>& aceitos) {
    // Stops at the first unknown attribute in document order.
    for (const pugi::xml_attribute& atributo : no.attributes())
        if (!aceitos.count(atributo.name()))
            Invalido("atributo \"" + std::string(atributo.name()) + "\" desconhecido em " + Nome(no) + ".");
}

// A missing optional attribute gives padrao; a present one must parse, after trimming, as a number
// of at least 0, so a present but empty or negative value throws even when optional.
double Numero(const pugi::xml_node& no, const char* atributo, double padrao, bool obrigatorio) {
    const pugi::xml_attribute a = no.attribute(atributo);
    if (!a) {
        if (obrigatorio)
            Invalido(Nome(no) + " sem \"" + atributo + "\".");
        return padrao;
    }
    bool ok = false;
    const double valor = QString::fromUtf8(a.value()).trimmed().toDouble(&ok);
    if (!ok || valor < 0)
        Invalido("\"" + std::string(atributo) + "\" de " + Nome(no) + " não é uma medida: \"" + a.value() +
                 "\".");
    return valor;
}

QColor Cor(const pugi::xml_node& no, const char* atributo, QColor padrao) {
    const pugi::xml_attribute a = no.attribute(atributo);
    if (!a)
        return padrao;
    // Text QColor cannot parse gives an invalid colour and throws, while a missing attribute keeps
    // padrao, which callers pass invalid to mean no colour.
    const QColor cor = QColor::fromString(QString::fromUtf8(a.value()).trimmed());
    if (!cor.isValid())
        Invalido("cor \"" + std::string(a.value()) + "\" de " + Nome(no) + " não é válida.");
    return cor;
}

bool SimNao(const pugi::xml_node& no, const char* atributo) {
    // A missing attribute reads as an empty value, hence false; only the exact, case-sensitive S
    // and N are accepted.
    const std::string valor = no.attribute(atributo).value();
    if (valor.empty() || valor == "N")
        return false;
    if (valor == "S")
        return true;
    Invalido("\"" + std::string(atributo) + "\" de " + Nome(no) + " deve ser \"S\" ou \"N\".");
}

Qt::Alignment Alinhamento(const pugi::xml_node& no) {
    // Defaults are left and middle; the horizontal value is checked first, so it is the one
    // reported when both are wrong.
    const std::string horizontal = no.attribute("alinhamento").as_string("esquerda");
    const std::string vertical = no.attribute("vertical").as_string("meio");
    Qt::Alignment alinhamento;
    if (horizontal == "esquerda")
        alinhamento = Qt::AlignLeft;
    else if (horizontal == "centro")
        alinhamento = Qt::AlignHCenter;
    else if (horizontal == "direita")
        alinhamento = Qt::AlignRight;
    else
        Invalido("alinhamento \"" + horizontal + "\" desconhecido em " + Nome(no) + ".");
    if (vertical == "topo")
        return alinhamento | Qt::AlignTop;
    if (vertical == "meio")
        return alinhamento | Qt::AlignVCenter;
    if (vertical == "base")
        return alinhamento | Qt::AlignBottom;
    Invalido("alinhamento vertical \"" + vertical + "\" desconhecido em " + Nome(no) + ".");
}

// A quoted text expression: 'S' (a quote inside is written twice).
bool TextoEntreAspas(const std::string& expressao, std::string& texto) {
    const QString e = QString::fromStdString(expressao).trimmed();
    // The whole trimmed text must be one quoted run with inner quotes only in pairs. Example:
    // 'd''água' gives d'água, '' gives an empty text, and 'a' 'b' does not match.
    static const QRegularExpression forma(QStringLiteral("^'((?:[^']|'')*)'$"));
    const QRegularExpressionMatch achado = forma.match(e);
    if (!achado.hasMatch())
        return false;
    texto = achado.captured(1).replace(QStringLiteral("''"), QStringLiteral("'")).toStdString();
    return true;
}

CondicaoModelo Condicao(const pugi::xml_node& no, const std::map<std::string, std::string>& variaveis) {
    CondicaoModelo condicao;
    const pugi::xml_attribute se = no.attribute("se");
    if (!se)
        return condicao;
    // A name, then = or <>, then the rest, which must be one quoted text. Example: Promo <> 'S'
    // gives variable Promo, igual false, valor S.
    static const QRegularExpression forma(QStringLiteral("^\\s*([A-Za-z_][A-Za-z0-9_]*)\\s*(=|<>)\\s*(.+)$"));
    const QRegularExpressionMatch achado = forma.match(QString::fromUtf8(se.value()));
    if (!achado.hasMatch() || !TextoEntreAspas(achado.captured(3).toStdString(), condicao.valor))
        Invalido("condição \"" + std::string(se.value()) + "\" de " + Nome(no) +
                 " não tem a forma Variavel = 'texto' ou Variavel <> 'texto'.");
    condicao.variavel = achado.captured(1).toStdString();
    condicao.igual = achado.captured(2) == QStringLiteral("=");
    // The variable must already be declared, which is why variables are read before any band.
    if (!variaveis.count(condicao.variavel))
        Invalido("a condição de " + Nome(no) + " usa a variável \"" + condicao.variavel +
                 "\", não declarada.");
    return condicao;
}

ElementoModelo Elemento(const pugi::xml_node& no, const std::map<std::string, std::string>& variaveis,
                        bool deCartao) {
    ElementoModelo e;
    const std::string tipo = no.name();
    // Every element takes position, size and an optional condition; each type adds its own
    // attributes.
    const std::set<std::string> posicao = {"x", "y", "largura", "altura", "se"};
    auto aceitos = posicao;
    if (tipo == "moldura") {
        e.tipo = ElementoModelo::Tipo::Moldura;
        aceitos.insert({"raio", "borda", "espessura", "fundo"});
    } else if (tipo == "texto") {
        e.tipo = ElementoModelo::Tipo::Texto;
        aceitos.insert({"campo", "titulo", "tamanho", "negrito", "cor", "alinhamento", "vertical", "linhas"});
    } else if (tipo == "imagem") {
        e.tipo = ElementoModelo::Tipo::Imagem;
        aceitos.insert("campo");
    } else {
        Invalido("elemento " + Nome(no) + " desconhecido.");
    }
    AceitaAtributos(no, aceitos);
    // All four measures are required; x and y may be 0, width and height must be above 0.
    e.x = Numero(no, "x", 0, true);
    e.y = Numero(no, "y", 0, true);
    e.largura = Numero(no, "largura", 0, true);
    e.altura = Numero(no, "altura", 0, true);
    if (e.largura <= 0 || e.altura <= 0)
        Invalido(Nome(no) + " sem largura ou altura.");
    e.condicao = Condicao(no, variaveis);
    e.campo = QString::fromUtf8(no.attribute("campo").value()).trimmed();
    // Fields are rejected in header and footer bands, since only cards are drawn from a data row.
    if (!e.campo.isEmpty() && !deCartao)
        Invalido(Nome(no) + " com campo fora dos cartões: só os cartões têm uma linha de dados.");
    switch (e.tipo) {
    case ElementoModelo::Tipo::Moldura:
        e.raioMm = Numero(no, "raio", 0, false);
        e.borda = Cor(no, "borda", QColor());
        e.espessuraMm = Numero(no, "espessura", 0.3, false);
        e.fundo = Cor(no, "fundo", QColor());
        break;
    case ElementoModelo::Tipo::Texto:
        e.texto = QString::fromUtf8(no.text().get());
        // Throws when field and inner text are both empty or both set.
        if (e.campo.isEmpty() == e.texto.isEmpty())
            Invalido("<texto> deve ter um campo ou um texto, e não os dois.");
        e.titulo = QString::fromUtf8(no.attribute("titulo").value());
        e.tamanho = Numero(no, "tamanho", 8, false);
        // Numero already refuses negatives, so this catches exactly 0.
        if (e.tamanho <= 0)
            Invalido("<texto> com tamanho de letra zero.");
        e.negrito = SimNao(no, "negrito");
        e.cor = Cor(no, "cor", Qt::black);
        e.alinhamento = Alinhamento(no);
        // Truncated to an int: 2.9 becomes 2, and 0.5 becomes 0 and throws below.
        e.linhas = static_cast<int>(Numero(no, "linhas", 1, false));
        if (e.linhas < 1)
            Invalido("<texto> com menos de uma linha.");
        break;
    case ElementoModelo::Tipo::Imagem:
        if (e.campo.isEmpty())
            Invalido("<imagem> sem o campo que dá o nome da imagem.");
        break;
    }
    return e;
}

BandaModelo Banda(const pugi::xml_node& no, const std::map<std::string, std::string>& variaveis,
                  bool deCartao) {
    BandaModelo banda;
    banda.alturaMm = Numero(no, "altura", 0, true);
    // Text and comment nodes inside a band are skipped.
    for (const pugi::xml_node& filho : no.children()) {
        if (filho.type() != pugi::node_element)
            continue;
        banda.elementos.push_back(Elemento(filho, variaveis, deCartao));
    }
    return banda;
}

void Pagina(const pugi::xml_node& no, ModeloFolder& modelo) {
    AceitaAtributos(no, {"tamanho", "orientacao", "margens"});
    // A missing size defaults to A4 and a missing orientation to portrait; unknown names throw.
    static const std::map<std::string, QPageSize::PageSizeId> tamanhos = {
        {"A4", QPageSize::A4}, {"A5", QPageSize::A5}, {"A3", QPageSize::A3}, {"Carta", QPageSize::Letter}};
    const std::string tamanho = no.attribute("tamanho").as_string("A4");
    const auto achado = tamanhos.find(tamanho);
    if (achado == tamanhos.end())
        Invalido("tamanho de página \"" + tamanho + "\" desconhecido (A4, A5, A3 ou Carta).");
    modelo.tamanhoPagina = achado->second;
    const std::string orientacao = no.attribute("orientacao").as_string("retrato");
    if (orientacao == "retrato")
        modelo.orientacao = QPageLayout::Portrait;
    else if (orientacao == "paisagem")
        modelo.orientacao = QPageLayout::Landscape;
    else
        Invalido("orientação \"" + orientacao + "\" desconhecida (retrato ou paisagem).");
    // One measure for the four sides, or four: left, top, right, bottom.
    const QStringList margens =
        QString::fromUtf8(no.attribute("margens").as_string("0")).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Margins are split on spaces. Example: "10" sets every side to 10 mm, "10 15 10 20" sets
    // left, top, right, bottom; two or three values throw.
    std::vector<double> valores;
    for (const QString& m : margens) {
        bool ok = false;
        valores.push_back(m.toDouble(&ok));
        if (!ok || valores.back() < 0)
            Invalido("margens \"" + std::string(no.attribute("margens").value()) + "\" não são medidas.");
    }
    if (valores.size() == 1)
        modelo.margensMm = QMarginsF(valores[0], valores[0], valores[0], valores[0]);
    else if (valores.size() == 4)
        modelo.margensMm = QMarginsF(valores[0], valores[1], valores[2], valores[3]);
    else
        Invalido("margens devem ser uma medida ou quatro (esquerda, topo, direita, base).");
}

// The cards must fit the page: across within the printable width, one line at least in the body.
void VerificaMedidas(const ModeloFolder& modelo) {
    QSizeF folha = QPageSize(modelo.tamanhoPagina).size(QPageSize::Millimeter);
    if (modelo.orientacao == QPageLayout::Landscape)
        folha.transpose();
    const double largura = folha.width() - modelo.margensMm.left() - modelo.margensMm.right();
    const double corpo = folha.height() - modelo.margensMm.top() - modelo.margensMm.bottom() -
                         modelo.cabecalho.alturaMm - modelo.rodape.alturaMm;
    // The 0.01 mm tolerance absorbs rounding. Example: A4 portrait, 210 mm wide with 10 mm side
    // margins, leaves 190 mm: three 60 mm cards fit, four do not.
    if (modelo.colunas * modelo.larguraCartaoMm > largura + 0.01)
        Invalido("os cartões não cabem na largura da página.");
    // The card height is checked against the body left after margins, header and footer.
    if (modelo.cartao.alturaMm > corpo + 0.01)
        Invalido("o cartão não cabe na altura da página entre o cabeçalho e o rodapé.");
}

} // namespace

void ModeloFolder::DefineVariavel(const std::string& variavel, const std::string& expressao) {
    // Only declared variables can be set; the stored value is the text inside the quotes.
    const auto achada = variaveis.find(variavel);
    if (achada == variaveis.end())
        throw ErroSisrep("O modelo de folder não declara a variável " + variavel + ".");
    std::string valor;
    if (!TextoEntreAspas(expressao, valor))
        throw ErroSisrep("Valor inválido para a variável " + variavel + " do modelo de folder: " + expressao);
    achada->second = valor;
}

bool ModeloFolder::Satisfaz(const CondicaoModelo& condicao) const {
    // No variable means no condition, so the element is always shown.
    if (condicao.variavel.empty())
        return true;
    const auto achada = variaveis.find(condicao.variavel);
    // An undeclared variable counts as unequal. Example: with Promo set to S, the condition Promo
    // <> 'S' finds equal values while igual is false, so it returns false.
    const bool igual = achada != variaveis.end() && achada->second == condicao.valor;
    return igual == condicao.igual;
}

ModeloFolder LeModeloFolder(const QByteArray& xml) {
    pugi::xml_document documento;
    const pugi::xml_parse_result lido =
        documento.load_buffer(xml.constData(), static_cast<std::size_t>(xml.size()));
    if (!lido)
        Invalido(std::string(lido.description()) + " na posição " + std::to_string(lido.offset) + ".");
    const pugi::xml_node raiz = documento.document_element();
    if (std::strcmp(raiz.name(), "folder") != 0)
        Invalido("o elemento principal deve ser <folder>.");
    AceitaAtributos(raiz, {"nome", "dados"});

    ModeloFolder modelo;
    modelo.nome = QString::fromUtf8(raiz.attribute("nome").value());
    modelo.dados = QString::fromUtf8(raiz.attribute("dados").value());
    // Variables first: the conditions of any band may name them.
    for (const pugi::xml_node& variavel : raiz.children("variavel")) {
        AceitaAtributos(variavel, {"nome", "valor"});
        const std::string nome = variavel.attribute("nome").value();
        std::string valor;
        if (nome.empty())
            Invalido("<variavel> sem nome.");
        // A missing valor defaults to '', an empty text.
        if (!TextoEntreAspas(variavel.attribute("valor").as_string("''"), valor))
            Invalido("o valor da variável " + nome + " deve ser um texto entre aspas simples.");
        // A repeated variable name keeps the last value.
        modelo.variaveis[nome] = valor;
    }
    bool temItens = false;
    // A repeated <pagina>, <cabecalho>, <rodape> or <itens> overwrites what the earlier one set.
    for (const pugi::xml_node& no : raiz.children()) {
        if (no.type() != pugi::node_element)
            continue;
        const std::string nome = no.name();
        if (nome == "variavel")
            continue;
        if (nome == "pagina") {
            Pagina(no, modelo);
        } else if (nome == "cabecalho" || nome == "rodape") {
            AceitaAtributos(no, {"altura"});
            (nome == "cabecalho" ? modelo.cabecalho : modelo.rodape) = Banda(no, modelo.variaveis, false);
        } else if (nome == "itens") {
            AceitaAtributos(no, {"colunas", "largura", "altura"});
            // Columns default to 1 and are truncated to an int; the width is required, and the
            // card height is the band's own altura.
            modelo.colunas = static_cast<int>(Numero(no, "colunas", 1, false));
            modelo.larguraCartaoMm = Numero(no, "largura", 0, true);
            modelo.cartao = Banda(no, modelo.variaveis, true);
            if (modelo.colunas < 1 || modelo.larguraCartaoMm <= 0 || modelo.cartao.alturaMm <= 0)
                Invalido("<itens> precisa de colunas, largura e altura maiores que zero.");
            temItens = true;
        } else {
            Invalido("elemento " + Nome(no) + " desconhecido.");
        }
    }
    // <itens> is the only required section.
    if (!temItens)
        Invalido("falta <itens>, o cartão de cada produto.");
    // Checked last because the page, the bands and the cards may come in any order.
    VerificaMedidas(modelo);
    return modelo;
}

} // namespace sisrep
