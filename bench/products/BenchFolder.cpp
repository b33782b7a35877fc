// The promotion flyer of 500 products with their pictures, written as PDF: the items read and priced,
// the template RC_FOLDERPADRAO, the background and a JPEG photo per card (800 × 600), 56 pages.
// Run: QT_QPA_PLATFORM=offscreen build-bench/bin/bench_folder --benchmark_counters_tabular=true

#include "database/EsquemaBase.h"
#include "database/TdmDataModule.h"
#include "products/ArquivosPromocao.h"
#include "products/ItensPromocao.h"
#include "products/Promocoes.h"
#include "products/ui/RelatoriosPromocao.h"
#include "reports/ExportacaoRelatorio.h"
#include "support/GeradorProdutos.h"

#include <QApplication>
#include <QFont>
#include <QImage>
#include <QImageReader>
#include <QLinearGradient>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace sisrep {
namespace {

using Relogio = std::chrono::steady_clock;
// Only the first 500 released products of the 600 generated go into the promotion, so the item
// count can be below 500 if fewer are released.
constexpr int kProdutos = 500;

// Elapsed wall time since `inicio` in seconds, the unit `SetIterationTime` expects under manual
// timing.
double Segundos(Relogio::time_point inicio) {
    return std::chrono::duration<double>(Relogio::now() - inicio).count();
}

// A product photo: a lit gradient, a few shapes and the code, as a camera JPEG would hold.
void SalvaFoto(const QString& arquivo, const QString& codigo, std::mt19937& sorteio) {
    // Every photo is drawn in full at 800 × 600, so its JPEG size, and the decoding the flyer pays
    // per card, is about the same for each product.
    QImage foto(800, 600, QImage::Format_RGB32);
    QPainter p(&foto);
    QLinearGradient luz(0, 0, 800, 600);
    // Hues come from `sorteio` modulo 360 and the rest is fixed, so the same seed gives the same
    // photos on every run.
    luz.setColorAt(0, QColor::fromHsv(static_cast<int>(sorteio() % 360), 40, 250));
    luz.setColorAt(1, QColor::fromHsv(static_cast<int>(sorteio() % 360), 90, 140));
    p.fillRect(foto.rect(), luz);
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 6; ++i) {
        p.setBrush(QColor::fromHsv(static_cast<int>(sorteio() % 360), 160, 200));
        // Centres fall in 100–699 by 100–499, radii in 40–159 by 30–119.
        p.drawEllipse(QPointF(100 + sorteio() % 600, 100 + sorteio() % 400), 40 + sorteio() % 120,
                      30 + sorteio() % 90);
    }
    p.setFont(QFont(QStringLiteral("DejaVu Sans"), 48, QFont::Bold));
    p.drawText(foto.rect(), Qt::AlignCenter, codigo);
    // Painting is closed before the save so the image holds the finished drawing.
    p.end();
    foto.save(arquivo, "JPG", 85);
}

// One promotion of 500 catalogue products with pictures, in a temporary folder removed at exit.
struct Promocao {
    std::filesystem::path pasta;
    std::unique_ptr<Conexao> conexao;
    std::int64_t id = 0;
    // The images folder with its trailing slash, as the flyer reads it.
    std::string imagens;
    // Sum of the photo files' sizes in decimal megabytes (bytes / 1e6), printed once at setup.
    double megabytesFotos = 0;

    Promocao() {
        std::string modelo = (std::filesystem::temp_directory_path() / "sisrep-bench-XXXXXX").string();
        if (!mkdtemp(modelo.data()))
            std::abort();
        pasta = modelo;
        const std::string barra = pasta.string() + "/";
        InstalaBaseDados(barra);
        TdmDataModule modulo(barra);
        modulo.Cria();
        conexao = std::make_unique<Conexao>(modulo.CaminhoBanco());
        // A fixed seed makes each run build the same catalogue.
        test::GeraCatalogo(*conexao, {.produtos = 600, .semente = 20280229});
        // Every product's picture name becomes its code plus ".jpg", matching the files written
        // below.
        conexao->Executa("UPDATE TB_PRODUTO SET IMAGEM = CODIGO || '.jpg'");

        std::vector<std::string> codigos;
        Comando liberados =
            conexao->Prepara("SELECT CODIGO FROM TB_PRODUTO WHERE LIBERADO = 'S' ORDER BY CODIGO LIMIT ?");
        liberados.Inteiro(1, kProdutos);
        while (liberados.Proxima())
            codigos.push_back(liberados.TextoColuna(0));
        id = CriaPromocao(*conexao, "OFERTAS DO MES");
        AdicionaProdutosPromocao(*conexao, id, codigos);

        imagens = barra + "Imagens/";
        std::filesystem::create_directories(imagens);
        // Seeded with 7, so the photos repeat across runs.
        std::mt19937 sorteio(7);
        for (const std::string& codigo : codigos) {
            const QString arquivo = QString::fromStdString(imagens + codigo + ".jpg");
            SalvaFoto(arquivo, QString::fromStdString(codigo), sorteio);
            megabytesFotos += static_cast<double>(std::filesystem::file_size(arquivo.toStdString())) / 1e6;
        }
        // The background at print resolution: A4 at 150 dpi.
        QImage fundo(1240, 1754, QImage::Format_RGB32);
        QPainter p(&fundo);
        QLinearGradient ceu(0, 0, 0, 1754);
        ceu.setColorAt(0, QColor(200, 20, 30));
        ceu.setColorAt(1, QColor(250, 200, 60));
        p.fillRect(fundo.rect(), ceu);
        p.setPen(Qt::white);
        p.setFont(QFont(QStringLiteral("DejaVu Sans"), 60, QFont::Bold));
        p.drawText(QRect(0, 60, 1240, 200), Qt::AlignCenter, QStringLiteral("OFERTAS DO MÊS"));
        p.end();
        // The background is stored under `kFundoFolderPadrao` beside the photos.
        fundo.save(QString::fromStdString(imagens + kFundoFolderPadrao), "JPG", 85);
        std::fprintf(stderr, "promoção: %zu produtos, %.1f MB de fotos 800 × 600\n", codigos.size(),
                     megabytesFotos);
    }
    ~Promocao() {
        // The connection is closed before the folder is removed. The `error_code` overload keeps a
        // failed removal from throwing in the destructor.
        conexao.reset();
        std::error_code erro;
        std::filesystem::remove_all(pasta, erro);
    }
};

// Built on the first call only and shared by every iteration, so the setup's cost never enters the
// timings.
Promocao& Dados() {
    static Promocao promocao;
    return promocao;
}

// What the window does for "&Folder" after the question, then the PDF the preview would export.
void FolderPdf(benchmark::State& state) {
    Promocao& dados = Dados();
    const QString pdf = QString::fromStdString((dados.pasta / "folder.pdf").string());
    std::size_t itens = 0;
    for (auto _ : state) {
        // The timed span covers reading and pricing the items, decoding the background and writing
        // the PDF.
        const auto inicio = Relogio::now();
        const std::vector<ItemPromocao> lidos =
            LeItensPromocao(*dados.conexao, dados.id, "SP", ConfiguracaoPrecos{});
        ContextoFolderPromocao contexto;
        // The background is decoded again on each iteration, so that cost counts in every sample.
        QImageReader leitor(
            QString::fromStdString(FundoFolderPromocao(dados.imagens, "OFERTAS DO MES", ".jpg")));
        contexto.fundo = leitor.read();
        contexto.pastaImagens = QString::fromStdString(dados.imagens);
        contexto.titulo = QStringLiteral("OFERTAS DO MES");
        GeraPdfRelatorio(RelFolderPromocao(lidos, contexto), pdf);
        state.SetIterationTime(Segundos(inicio));
        itens = lidos.size();
    }
    state.counters["produtos"] = static_cast<double>(itens);
    // The size of the PDF written by the last iteration.
    state.counters["MB_pdf"] = static_cast<double>(std::filesystem::file_size(pdf.toStdString())) / 1e6;
}

// Five iterations timed by hand, reported in seconds.
BENCHMARK(FolderPdf)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(5);

} // namespace
} // namespace sisrep

int main(int argc, char** argv) {
    // Fonts and the PDF writer need an application; no display is used.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The application must exist before the benchmarks run, since the shared setup paints images
    // with fonts.
    QApplication aplicacao(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
