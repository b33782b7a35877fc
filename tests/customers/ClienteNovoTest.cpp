/*
 * Tests VerificaClienteNovo, which checks a new customer's form and returns nothing or the first
 * failing field with its message. FichaValida builds a form that passes. Each case changes one or
 * more fields and expects a given field and message, so the list also pins the order in which the
 * checks run. A second list holds changes that must still pass, and a last test checks the list of
 * state codes.
 */
#include "customers/ClienteNovo.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace sisrep {
namespace {

FichaClienteNovo FichaValida() {
    FichaClienteNovo f;
    f.RazaoSocial = "AUTO PECAS NOVO LTDA";
    f.FisicaJuridica = "J";
    // The CNPJ and IE pass their rules together with UF SP. Changing the last CNPJ digit, the
    // person type or the state makes one of them fail, as the cases below show.
    f.CNPJCPF = "11.222.333/0001-81";
    f.IE = "110.042.490.114";
    f.UF = "SP";
    f.Cep = "13015-904";
    f.Endereco = "RUA BARAO DE JAGUARA";
    f.Numero = "100";
    f.Bairro = "CENTRO";
    f.Cidade = "CAMPINAS";
    f.Email = "compras@novo.example";
    f.EmailNFE = "nfe@novo.example";
    return f;
}

TEST(ClienteNovoTest, ChecagensNaOrdemComSuasMensagens) {
    struct Caso {
        const char* nome;
        std::function<void(FichaClienteNovo&)> muda;
        CampoClienteNovo campo;
        const char* mensagem;
    };
    // Each case starts from the valid form and changes it. Together they cover, in order, name,
    // address, number, district, city, tax number, IE, postal code, e-mail and NF-e e-mail. A mask
    // left unfilled counts as a missing CNPJ, and a postal code with only five digits counts as
    // invalid.
    const std::vector<Caso> casos = {
        {"janela intocada falha na razão", [](auto& f) { f = FichaClienteNovo{}; }, CampoClienteNovo::Razao,
         "Campo Razão social inválido."},
        {"razão em branco vem antes do resto",
         [](auto& f) {
             // A name of spaces counts as empty. Although address and tax number are blank too,
             // the name is reported, since its check runs first.
             f.RazaoSocial = "   ";
             f.Endereco = "";
             f.CNPJCPF = "";
         },
         CampoClienteNovo::Razao, "Campo Razão social inválido."},
        {"endereço", [](auto& f) { f.Endereco = " "; }, CampoClienteNovo::Endereco,
         "Campo Endereço inválido."},
        {"número", [](auto& f) { f.Numero = ""; }, CampoClienteNovo::Numero, "Campo Número inválido."},
        {"bairro", [](auto& f) { f.Bairro = ""; }, CampoClienteNovo::Bairro, "Campo Bairro inválido."},
        {"cidade", [](auto& f) { f.Cidade = ""; }, CampoClienteNovo::Cidade, "Campo Cidade inválido."},
        {"CNPJ obrigatório", [](auto& f) { f.CNPJCPF = "  .   .   /    -  "; }, CampoClienteNovo::CNPJCPF,
         "CNPJ inválido."},
        {"CNPJ com dígito errado", [](auto& f) { f.CNPJCPF = "11.222.333/0001-82"; },
         CampoClienteNovo::CNPJCPF, "CNPJ inválido."},
        {"pessoa física usa a regra do CPF", [](auto& f) { f.FisicaJuridica = "F"; },
         CampoClienteNovo::CNPJCPF, "CPF inválido."},
        {"inscrição de outro estado", [](auto& f) { f.UF = "MG"; }, CampoClienteNovo::IE,
         "Inscrição Estadual inválida."},
        {"inscrição válida sem estado", [](auto& f) { f.UF = ""; }, CampoClienteNovo::IE,
         "Inscrição Estadual inválida."},
        {"CEP vazio", [](auto& f) { f.Cep = ""; }, CampoClienteNovo::Cep, "Cep inválido."},
        {"CEP de cinco dígitos", [](auto& f) { f.Cep = "13015-   "; }, CampoClienteNovo::Cep,
         "Cep inválido."},
        {"e-mail sem nada antes da arroba", [](auto& f) { f.Email = "@novo.example"; },
         CampoClienteNovo::Email, "Preenchimento do email inválido."},
        {"e-mail de domínio curto", [](auto& f) { f.Email = "a@b.co"; }, CampoClienteNovo::Email,
         "Preenchimento do email inválido."},
        {"e-mail com ponto no fim do domínio", [](auto& f) { f.Email = "a@abcd.e"; }, CampoClienteNovo::Email,
         "Preenchimento do email inválido."},
        {"e-mail com caractere proibido", [](auto& f) { f.Email = "jo ao@novo.example"; },
         CampoClienteNovo::Email, "Preenchimento do email inválido."},
        {"e-mail da NF-e", [](auto& f) { f.EmailNFE = "nfe@novo"; }, CampoClienteNovo::EmailNFE,
         "Preenchimento do email NF-e inválido."},
    };
    for (const auto& caso : casos) {
        FichaClienteNovo f = FichaValida();
        // A fresh valid form per case keeps one case's change from leaking into the next.
        caso.muda(f);
        const auto falha = VerificaClienteNovo(f);
        // ASSERT stops the loop at the first case that wrongly passes, since falha would then be
        // empty and could not be read.
        ASSERT_TRUE(falha) << caso.nome;
        EXPECT_EQ(falha->Campo, caso.campo) << caso.nome;
        EXPECT_EQ(falha->Mensagem, caso.mensagem) << caso.nome;
    }
}

TEST(ClienteNovoTest, FichasAceitas) {
    // Forms that must pass: the form unchanged; IE as ISENTO, as a padded NÃO CONTRIBUINTE or
    // empty; a person with a valid CPF; a short but allowed e-mail; and both e-mails empty.
    const std::vector<std::function<void(FichaClienteNovo&)>> mudancas = {
        [](auto&) {},
        [](auto& f) { f.IE = "ISENTO"; },
        [](auto& f) { f.IE = " NÃO CONTRIBUINTE "; },
        [](auto& f) { f.IE = ""; },
        [](auto& f) {
            // Switching to a person needs a CPF in place of the CNPJ. Otherwise the CNPJ fails the
            // CPF rule, as an earlier case shows.
            f.FisicaJuridica = "F";
            f.CNPJCPF = "123.456.789-09";
            f.IE = "ISENTO";
        },
        [](auto& f) { f.Email = "a@b.cde"; }, // one letter, five-character domain, dot second
        [](auto& f) {
            // Both addresses left empty pass, so the e-mail checks apply only to filled-in text.
            f.Email = "";
            f.EmailNFE = "";
        },
    };
    for (std::size_t i = 0; i < mudancas.size(); ++i) {
        FichaClienteNovo f = FichaValida();
        mudancas[i](f);
        const auto falha = VerificaClienteNovo(f);
        // The index names the failing change, with its message when there is one.
        EXPECT_FALSE(falha) << i << ": " << (falha ? falha->Mensagem : "");
    }
}

TEST(ClienteNovoTest, VinteESeteEstadosEmOrdem) {
    const auto& siglas = SiglasEstados();
    // The sort check runs over the whole list, so a code added out of place fails here even if the
    // ends stay AC and TO.
    ASSERT_EQ(siglas.size(), 27u);
    EXPECT_TRUE(std::is_sorted(siglas.begin(), siglas.end()));
    EXPECT_EQ(siglas.front(), "AC");
    EXPECT_EQ(siglas.back(), "TO");
}

} // namespace
} // namespace sisrep
