/*
 * Builds the order header panel. It sets up four rows of fields plus a notes row in a grid, hides
 * fields the representative may not set, and fits the payment terms to the session's rules. User
 * actions are forwarded as signals for the order screen to handle. The panel converts payment
 * terms between a stored condition and up to twenty term fields, and runs the new-customer dialog,
 * copying data between the order's record and the dialog's form.
 */
#include "orders/ui/PainelCabecalhoPedido.h"

#include "common/SessaoSistema.h"
#include "common/ui/RegistroTelas.h"
#include "customers/ui/untClienteNovo.h"
#include "customers/ui/untInfoCliente.h"
#include "orders/CondicaoPagamento.h"
#include "orders/TDadosNovoCliente.h"
#include "orders/ui/CampoNumerico.h"
#include "orders/ui/CamposPedido.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

#include <vector>

namespace sisrep {

using namespace ui::campos;

namespace {

// The braces fill `FichaClienteNovo` by position, so this order must match its member order. Only
// the first character of `FisicaJuridica` is kept, and an empty value stays empty.
FichaClienteNovo FichaDoPedido(const TDadosNovoCliente& d) {
    return {d.RazaoSocial, d.Fantasia, d.FisicaJuridica.substr(0, 1),
            d.CNPJ,        d.IE,       d.Cep,
            d.Endereco,    d.Numero,   d.Complemento,
            d.Bairro,      d.Cidade,   d.UF,
            d.Fone1,       d.Fone2,    d.Fax,
            d.Email,       d.HomePage, d.EmailNFE,
            d.Contato};
}

// Field by field, the reverse of `FichaDoPedido`; `CNPJCPF` goes into `CNPJ`. `Alterou` is left
// for the caller.
void CopiaParaPedido(const FichaClienteNovo& f, TDadosNovoCliente& d) {
    d.RazaoSocial = f.RazaoSocial;
    d.Fantasia = f.Fantasia;
    d.FisicaJuridica = f.FisicaJuridica;
    d.CNPJ = f.CNPJCPF;
    d.IE = f.IE;
    d.Cep = f.Cep;
    d.Endereco = f.Endereco;
    d.Numero = f.Numero;
    d.Complemento = f.Complemento;
    d.Bairro = f.Bairro;
    d.Cidade = f.Cidade;
    d.UF = f.UF;
    d.Fone1 = f.Fone1;
    d.Fone2 = f.Fone2;
    d.Fax = f.Fax;
    d.Email = f.Email;
    d.HomePage = f.HomePage;
    d.EmailNFE = f.EmailNFE;
    d.Contato = f.Contato;
}

} // namespace

// Only a reference to the session is kept, so the session must outlive the panel.
PainelCabecalhoPedido::PainelCabecalhoPedido(const TSessaoSistema& sessao, QWidget* pai)
    : QFrame(pai), m_sessao(sessao) {
    setObjectName(QStringLiteral("pnConsulta"));
    setFrameShape(QFrame::StyledPanel);
    auto* grade = new QGridLayout(this);
    grade->setContentsMargins(6, 4, 6, 4);
    grade->setVerticalSpacing(3);
    QWidget* p = this;

    // The number and date are read-only; the order screen fills them.
    edNumero = CampoTexto(p, "edNumero", 80);
    edNumero->setReadOnly(true);
    edData = CampoTexto(p, "edData", 90);
    edData->setReadOnly(true);
    // The status starts as "Aberto" in bold until the screen sets the order's real state.
    lbStatus = Rotulo(p, QStringLiteral("Aberto"), "lbStatus");
    QFont negrito = lbStatus->font();
    negrito.setBold(true);
    lbStatus->setFont(negrito);
    edCodFat = CampoTexto(p, "edCodFat", 70);
    edCodFat->setMaxLength(5);
    ui::FiltraNumerico(edCodFat, false);
    cbTipoFrete = new QComboBox(p);
    cbTipoFrete->setObjectName(QStringLiteral("cbTipoFrete"));
    cbTipoFrete->addItems({QStringLiteral("CIF"), QStringLiteral("FOB")});
    // The freight type is shown but cannot be changed here.
    cbTipoFrete->setEnabled(false);
    auto* linha0 = new QHBoxLayout;
    linha0->addWidget(Rotulo(p, QStringLiteral("Pedido:")));
    linha0->addWidget(edNumero);
    linha0->addWidget(Rotulo(p, QStringLiteral("Data:")));
    linha0->addWidget(edData);
    linha0->addWidget(Rotulo(p, QStringLiteral("Status:")));
    linha0->addWidget(lbStatus);
    linha0->addStretch(1);
    auto* lbCodFat = Rotulo(p, QStringLiteral("CEP:"), "lbCodFat");
    linha0->addWidget(lbCodFat);
    linha0->addWidget(edCodFat);
    auto* lbTipoFrete = Rotulo(p, QStringLiteral("Frete:"), "lbTipoFrete");
    linha0->addWidget(lbTipoFrete);
    linha0->addWidget(cbTipoFrete);
    grade->addLayout(linha0, 0, 0, 1, 2);

    edCodCliente = CampoTexto(p, "edCodCliente", 80);
    // The customer code accepts up to 10 digits, integers only.
    edCodCliente->setMaxLength(10);
    ui::FiltraNumerico(edCodCliente, false);
    sbCliente = new QToolButton(p);
    sbCliente->setObjectName(QStringLiteral("sbCliente"));
    sbCliente->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    sbCliente->setToolTip(QStringLiteral("Pesquisar cliente (F2)"));
    // With no focus, the search and info buttons are skipped by Tab, so moving between fields
    // stays on the edits.
    sbCliente->setFocusPolicy(Qt::NoFocus);
    edNomeCliente = CampoTexto(p, "edNomeCliente");
    edNomeCliente->setReadOnly(true);
    edNomeCliente->setFocusPolicy(Qt::NoFocus);
    lbUF = Rotulo(p, QString(), "lbUF");
    auto* linha1 = new QHBoxLayout;
    linha1->addWidget(Rotulo(p, QStringLiteral("Cliente:")));
    linha1->addWidget(edCodCliente);
    linha1->addWidget(sbCliente);
    sbInfoCliente = new QToolButton(p);
    sbInfoCliente->setObjectName(QStringLiteral("sbInfoCliente"));
    sbInfoCliente->setIcon(style()->standardIcon(QStyle::SP_MessageBoxInformation));
    sbInfoCliente->setToolTip(QStringLiteral("Informações financeiras do cliente"));
    sbInfoCliente->setFocusPolicy(Qt::NoFocus);
    // Starts disabled; the `textChanged` handler below enables it once a registered customer's
    // name appears.
    sbInfoCliente->setEnabled(false);
    linha1->addWidget(sbInfoCliente);
    linha1->addWidget(edNomeCliente, 1);
    linha1->addWidget(lbUF);
    linha1->addSpacing(12);
    edCodTransportadora = CampoTexto(p, "edCodTransportadora", 70);
    ui::FiltraNumerico(edCodTransportadora, false);
    sbTransportadora = new QToolButton(p);
    sbTransportadora->setObjectName(QStringLiteral("sbTransportadora"));
    sbTransportadora->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    sbTransportadora->setToolTip(QStringLiteral("Pesquisar transportadora (F2)"));
    sbTransportadora->setFocusPolicy(Qt::NoFocus);
    edNomeTransportadora = CampoTexto(p, "edNomeTransportadora");
    edNomeTransportadora->setReadOnly(true);
    edNomeTransportadora->setFocusPolicy(Qt::NoFocus);
    auto* lbTransportadora = Rotulo(p, QStringLiteral("Transportadora:"), "lbTransportadora");
    linha1->addWidget(lbTransportadora);
    linha1->addWidget(edCodTransportadora);
    linha1->addWidget(sbTransportadora);
    linha1->addWidget(edNomeTransportadora, 1);
    grade->addLayout(linha1, 1, 0, 1, 2);

    chbAVista = new QCheckBox(QStringLiteral("A vista?"), p);
    chbAVista->setObjectName(QStringLiteral("chbAVista"));
    cbPrazoAVista = new QComboBox(p);
    cbPrazoAVista->setObjectName(QStringLiteral("cbPrazoAVista"));
    cbPrazoAVista->setMinimumWidth(160);
    lbDescontoAvista = Rotulo(p, QStringLiteral("0,00%"), "lbDescontoAvista");
    edNParcelas = CampoTexto(p, "edNParcelas", 36);
    // The instalment count has at most two digits; it is read-only unless the session allows free
    // terms.
    edNParcelas->setMaxLength(2);
    ui::FiltraNumerico(edNParcelas, false);
    auto* linha2 = new QHBoxLayout;
    linha2->addWidget(chbAVista);
    linha2->addWidget(cbPrazoAVista);
    linha2->addWidget(lbDescontoAvista);
    linha2->addSpacing(8);
    linha2->addWidget(Rotulo(p, QStringLiteral("Parcelas:"), "lbParcelas"));
    linha2->addWidget(edNParcelas);
    // Creates the twenty term fields, named with two-digit numbers: i = 0 gives "edPrazo01" and i
    // = 19 gives "edPrazo20". Each field takes up to three digits.
    for (std::size_t i = 0; i < edPrazo.size(); ++i) {
        auto* campo = CampoTexto(p, "", 36);
        campo->setObjectName(QStringLiteral("edPrazo%1").arg(i + 1, 2, 10, QChar('0')));
        campo->setMaxLength(3);
        ui::FiltraNumerico(campo, false);
        linha2->addWidget(campo);
        edPrazo[i] = campo;
    }
    linha2->addStretch(1);
    btPagamento = Botao(p, QStringLiteral("&Pagamento"), "btPagamento");
    linha2->addWidget(btPagamento);
    grade->addLayout(linha2, 2, 0, 1, 2);

    chbCotacao = new QCheckBox(QStringLiteral("Cotação"), p);
    chbCotacao->setObjectName(QStringLiteral("chbCotacao"));
    chbMIFF = new QCheckBox(QStringLiteral("MI / FF"), p);
    chbMIFF->setObjectName(QStringLiteral("chbMIFF"));
    chbRetira = new QCheckBox(QStringLiteral("Retira"), p);
    chbRetira->setObjectName(QStringLiteral("chbRetira"));
    chbPicado = new QCheckBox(QStringLiteral("Picado"), p);
    chbPicado->setObjectName(QStringLiteral("chbPicado"));
    chbComplemento = new QCheckBox(QStringLiteral("Complemento"), p);
    chbComplemento->setObjectName(QStringLiteral("chbComplemento"));
    cbManga = new QCheckBox(QStringLiteral("Manga"), p);
    cbManga->setObjectName(QStringLiteral("cbManga"));
    chbAdicionalEstado = new QCheckBox(QStringLiteral("Adicional UF"), p);
    chbAdicionalEstado->setObjectName(QStringLiteral("chbAdicionalEstado"));
    lbAdicionalEstado = Rotulo(p, QString(), "lbAdicionalEstado");
    chbAplicarPromocao = new QCheckBox(QStringLiteral("Aplicar Promoção"), p);
    chbAplicarPromocao->setObjectName(QStringLiteral("chbAplicarPromocao"));
    chbUsarFrete = new QCheckBox(QStringLiteral("Usar Frete:"), p);
    chbUsarFrete->setObjectName(QStringLiteral("chbUsarFrete"));
    lbFrete = Rotulo(p, QStringLiteral("0,00"), "lbFrete");
    auto* linha3 = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{
             chbCotacao, chbMIFF, chbRetira, chbPicado, chbComplemento, cbManga, chbAdicionalEstado,
             lbAdicionalEstado, chbAplicarPromocao, chbUsarFrete, lbFrete})
        linha3->addWidget(w);
    linha3->addStretch(1);
    grade->addLayout(linha3, 3, 0, 1, 2);

    edObservacoes = CampoTexto(p, "edObservacoes");
    // Notes are limited to 200 characters.
    edObservacoes->setMaxLength(200);
    grade->addWidget(Rotulo(p, QStringLiteral("Observações:")), 4, 0);
    grade->addWidget(edObservacoes, 4, 1);

    // Fields the distributor does not let the representative choose stay hidden: the billing code
    // (it comes from the customer), the carrier (stored as 0), the freight type (set by the freight
    // rule) and the sleeve, complement, pick-up and cut flags (stored as unchecked).
    for (QWidget* w : std::initializer_list<QWidget*>{
             lbCodFat, edCodFat, lbTransportadora, edCodTransportadora, sbTransportadora,
             edNomeTransportadora, lbTipoFrete, cbTipoFrete, cbManga, chbComplemento, chbRetira, chbPicado})
        w->setVisible(false);
    // The state surcharge box and label appear only when the session uses it.
    chbAdicionalEstado->setVisible(sessao.UsaAdicionalEstado);
    lbAdicionalEstado->setVisible(sessao.UsaAdicionalEstado);
    // With `PrazoLivre` the terms are typed directly and the payment button is hidden; without it
    // the button shows and the term fields are read-only.
    btPagamento->setVisible(!sessao.PrazoLivre);
    edNParcelas->setReadOnly(!sessao.PrazoLivre);
    for (QLineEdit* campo : edPrazo)
        campo->setReadOnly(!sessao.PrazoLivre);

    connect(sbCliente, &QToolButton::clicked, this, [this] {
        // A customer code of "0" (spaces trimmed) means a new customer, so the button asks for the
        // new customer's data instead of a search.
        if (edCodCliente->text().trimmed() == QStringLiteral("0"))
            emit ClienteNovoPedido();
        else
            emit BuscaClientePedida();
    });
    // Registered customers only: the name shown says the code was found.
    connect(edNomeCliente, &QLineEdit::textChanged, this, [this] {
        // The code is read when the name changes, so the screen must set the code before it sets
        // the name for the button to be enabled correctly.
        const QString codigo = edCodCliente->text().trimmed();
        sbInfoCliente->setEnabled(!codigo.isEmpty() && codigo != QStringLiteral("0") &&
                                  !edNomeCliente->text().isEmpty());
    });
    connect(sbInfoCliente, &QToolButton::clicked, this, [this] {
        // Opens the info screen through the screen registry, keyed by the trimmed customer code.
        RegistroTelas::Instancia().Abre(PedidoInfoCliente{edCodCliente->text().trimmed().toStdString()});
    });
    connect(sbTransportadora, &QToolButton::clicked, this, &PainelCabecalhoPedido::BuscaTransportadoraPedida);
    connect(btPagamento, &QPushButton::clicked, this, &PainelCabecalhoPedido::PagamentoPedido);
    connect(chbAVista, &QCheckBox::toggled, this, &PainelCabecalhoPedido::AVistaMudou);
    connect(cbPrazoAVista, &QComboBox::currentIndexChanged, this, &PainelCabecalhoPedido::FaixaAVistaMudou);
    connect(chbAplicarPromocao, &QCheckBox::toggled, this, &PainelCabecalhoPedido::PrecosMudaram);
    connect(chbUsarFrete, &QCheckBox::toggled, this, &PainelCabecalhoPedido::PrecosMudaram);
    connect(chbAdicionalEstado, &QCheckBox::toggled, this, &PainelCabecalhoPedido::AdicionalEstadoMudou);
    // `toggled` also fires when the screen calls `setChecked`, so loading an order can emit
    // `Editado`; the hidden flags are connected too.
    for (QCheckBox* c : {chbCotacao, chbMIFF, chbRetira, chbPicado, chbComplemento, cbManga})
        connect(c, &QCheckBox::toggled, this, &PainelCabecalhoPedido::Editado);
    // `textEdited` fires only on typing, so `setText` from `CarregaPrazos` or from loading an
    // order does not mark the order as changed.
    connect(edObservacoes, &QLineEdit::textEdited, this, &PainelCabecalhoPedido::Editado);
    for (QLineEdit* campo : edPrazo)
        connect(campo, &QLineEdit::textEdited, this, &PainelCabecalhoPedido::Editado);
}

void PainelCabecalhoPedido::MostraParcelas(int quantidade) {
    // The count is clamped by `LimitaParcelas` before it is shown or used, so the count field
    // displays the clamped value.
    const int parcelas = LimitaParcelas(quantidade);
    edNParcelas->setText(QString::number(parcelas));
    const bool aVista = chbAVista->isChecked();
    edNParcelas->setVisible(!aVista);
    for (int i = 0; i < static_cast<int>(edPrazo.size()); ++i) {
        // For 3 instalments without cash sale, fields 1 to 3 show and fields 4 to 20 are hidden.
        // With cash sale every field is hidden, but the first ones keep their text.
        edPrazo[static_cast<std::size_t>(i)]->setVisible(!aVista && i < parcelas);
        if (i >= parcelas)
            edPrazo[static_cast<std::size_t>(i)]->clear();
    }
}

void PainelCabecalhoPedido::CarregaPrazos(const std::string& condicao) {
    // The `sisrep::` qualifier reaches the free parser rather than this member of the same name.
    const std::vector<std::string> dias = sisrep::CarregaPrazos(condicao);
    // The field count follows the number of entries the condition holds.
    MostraParcelas(static_cast<int>(dias.size()));
    for (std::size_t i = 0; i < edPrazo.size(); ++i)
        edPrazo[i]->setText(i < dias.size() ? QString::fromStdString(dias[i]) : QString());
}

std::string PainelCabecalhoPedido::MontaCondicaoPagamento() const {
    std::vector<std::string> dias;
    // The count is taken from the count field (non-numeric text gives 0) and clamped. Only that
    // many fields are read, in order, and empty ones are passed on as they are.
    const int parcelas = LimitaParcelas(edNParcelas->text().toLongLong());
    for (int i = 0; i < parcelas; ++i)
        dias.push_back(edPrazo[static_cast<std::size_t>(i)]->text().toStdString());
    return sisrep::MontaCondicaoPagamento(dias);
}

bool PainelCabecalhoPedido::EditaClienteNovo(TDadosNovoCliente& dados) {
    // The modal dialog lives on the stack for the duration of `exec`.
    TfrmClienteNovo janela(m_sessao, this);
    janela.Preenche(FichaDoPedido(dados));
    if (janela.exec() != QDialog::Accepted)
        return false;
    CopiaParaPedido(janela.Ficha(), dados);
    // `Alterou` comes from the dialog, telling the caller whether the confirmed data differ.
    dados.Alterou = janela.Alterou;
    return true;
}

} // namespace sisrep
