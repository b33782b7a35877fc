/*
 * Qt Test cases for the reference server's demo pictures and for its key generation and package
 * signing options. The first builds a demo catalogue in a fresh database, draws the picture
 * packages into a downloads folder, unpacks them and checks the picture files and the links.ini
 * areas against the catalogue. The second runs the SISREP_SERVIDOR executable as a child process
 * to create a key pair and sign a file, checks the signature with the public key, and checks the
 * exit codes of calls that must be refused. QTEST_MAIN runs both slots.
 */
#include "ImagensDemo.h"
#include "ChavesAtualizacao.h"
#include "EsquemaServidor.h"
#include "GeradorDemo.h"
#include "common/Arquivos.h"
#include "common/AssinaturaPacote.h"
#include "common/Erro.h"
#include "database/Conexao.h"
#include "support/PastaTemporaria.h"
#include "support/Processo.h"

#include <QImage>
#include <QtTest>

#define SI_NO_CONVERSION
#include <SimpleIni.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace sisrep {

/// The demo pictures drawn for the reference server, and its key and signature options.
class ImagensDemoTest : public QObject {
    Q_OBJECT

private slots:
    void PacotesDeFotosDosProdutosEDaPropaganda() {
        test::PastaTemporaria pasta;
        Conexao banco(pasta.Arquivo("servidor.db"), true);
        // The server schema is created first, because the picture step records its packages in the
        // IMAGENS table counted below.
        banco.Executa(servidor::EsquemaServidorSql());
        servidor::OpcoesDemo opcoes;
        opcoes.produtos = 60;
        opcoes.clientes = 8;
        servidor::GeradorDemo(banco, opcoes).Gera();

        const auto downloads = pasta.Caminho() / "downloads";
        const auto resumo = servidor::GeraImagensDemo(banco, downloads.string(), 30, 20);
        QCOMPARE(resumo.pacotes, 2);
        QCOMPARE(resumo.imagens, 30 + 5); // products 1, 8, 15, 22 and 29 have a second picture
        QCOMPARE(banco.ConsultaInteiro("SELECT COUNT(*) FROM IMAGENS"), 2);
        QCOMPARE(
            banco.ConsultaInteiro("SELECT COUNT(*) FROM IMAGENS WHERE NOME_ARQUIVO = 'imagens_demo_002.zip'"),
            1);

        const auto fotos = pasta.Caminho() / "Imagens";
        for (const char* pacote :
             {"imagens_demo_001.zip", "imagens_demo_002.zip", servidor::kPacotePropaganda}) {
            std::string mensagem;
            QVERIFY2(DescompactaZip((downloads / pacote).string(), fotos.string(), &mensagem),
                     mensagem.c_str());
        }
        // Each product of the catalogue gets the picture its IMAGEM column names, as a real JPEG.
        auto produtos = banco.Prepara("SELECT PR_NOME_IMAGEM FROM PRODUTOS ORDER BY PR_CODPRO LIMIT 30");
        while (produtos.Proxima()) {
            const QImage foto(QString::fromStdString((fotos / produtos.TextoColuna(0)).string()));
            // Every catalogue picture must load as a 320 by 240 image; a missing or unreadable
            // file gives a null image and fails the size check.
            QCOMPARE(foto.size(), QSize(320, 240));
        }
        // A product's second picture is stored as "<code> (1).jpg", as for product 100001 here.
        QVERIFY(fs::exists(fotos / "100001 (1).jpg"));
        for (const char* nome : {"fundo_principal.jpg", "fundo_principal1.jpg", "fundo_principal2.jpg",
                                 "rodape_principal.jpg", "copyright.jpg", "fundo_produto.jpg"})
            QVERIFY2(!QImage(QString::fromStdString((fotos / nome).string())).isNull(), nome);

        // The areas point at what the catalogue holds.
        CSimpleIniA links;
        QVERIFY(links.LoadFile((fotos / "links.ini").c_str()) >= 0);
        QCOMPARE(std::string(links.GetValue("IMAGEM1", "TIPO", "")), std::string("PRODUTO"));
        // The first area points at two product codes, the first two of the catalogue.
        QCOMPARE(std::string(links.GetValue("IMAGEM1", "VALOR", "")), std::string("100001,100002"));
        const std::string grupo = links.GetValue("IMAGEM2", "VALOR", "");
        const auto virgula = grupo.find(',');
        QVERIFY(virgula != std::string::npos);
        // The group named before the comma of the second area must match a group present in
        // PRODUTOS.
        QVERIFY(banco.Prepara("SELECT 1 FROM PRODUTOS WHERE GRU_DESGRU = ?")
                    .Texto(1, grupo.substr(0, virgula))
                    .Proxima());
        QVERIFY(links.LoadFile((fotos / "links1.ini").c_str()) >= 0);
        // links1.ini is a second area file, whose first area points at a supplier.
        QCOMPARE(std::string(links.GetValue("IMAGEM1", "TIPO", "")), std::string("FORNECEDOR"));
    }

    void ChavesEAssinaturaPeloServidor() {
        test::PastaTemporaria pasta;
        const std::string prefixo = pasta.Arquivo("atualizacao");
        auto r = test::ExecutaProcesso(SISREP_SERVIDOR, {"--gerar-chaves", prefixo});
        QVERIFY2(r.codigo == 0, r.erro.c_str());
        // The private key file must be readable and writable only by its owner.
        QCOMPARE(fs::status(prefixo + ".chave").permissions() & fs::perms::all,
                 fs::perms::owner_read | fs::perms::owner_write);
        std::ifstream arquivoPublica(prefixo + ".pub");
        std::string publica;
        arquivoPublica >> publica;
        QVERIFY(ChavePublicaValida(publica));
        // The public key written to the .pub file is also printed on standard output.
        QVERIFY(r.saida.find(publica) != std::string::npos);
        // The installs trust the key that exists: it is never replaced by accident.
        QCOMPARE(test::ExecutaProcesso(SISREP_SERVIDOR, {"--gerar-chaves", prefixo}).codigo, 1);

        const std::string pacote = pasta.Arquivo("sisrep-atualizacao.zip");
        std::ofstream(pacote) << "conteúdo do pacote";
        r = test::ExecutaProcesso(SISREP_SERVIDOR, {"--assinar", pacote, "--chave", prefixo + ".chave"});
        QVERIFY2(r.codigo == 0, r.erro.c_str());
        std::ifstream arquivoAssinatura(pacote + ".sig");
        const std::string assinatura((std::istreambuf_iterator<char>(arquivoAssinatura)),
                                     std::istreambuf_iterator<char>());
        // The signature written next to the package as "<pacote>.sig" must verify with the public
        // key made above.
        QVERIFY(VerificaAssinaturaArquivo(pacote, assinatura, publica));
        // Signing without --chave is a usage error, code 2; passing the public key in place of the
        // private one fails with 1.
        QCOMPARE(test::ExecutaProcesso(SISREP_SERVIDOR, {"--assinar", pacote}).codigo, 2);
        QCOMPARE(
            test::ExecutaProcesso(SISREP_SERVIDOR, {"--assinar", pacote, "--chave", prefixo + ".pub"}).codigo,
            1);
    }
};

} // namespace sisrep

QTEST_MAIN(sisrep::ImagensDemoTest)
#include "ImagensDemoTest.moc"
