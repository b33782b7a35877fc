/*
 * Implements the new-customer form. The constructor builds the labelled grid of fields and ties
 * every user edit to DadosAlterados. Preenche loads a record and Ficha reads it back, and Confirma
 * checks it with VerificaClienteNovo before accepting. MudouTipo keeps the CNPJ/CPF field's mask
 * in step with the person type. The CEP button runs ConsultaCep on a background worker, and
 * FimPesquisaCep fills the address afterwards. m_carregando keeps the change flag clear while
 * fields are set by code, and reject asks before discarding unconfirmed changes.
 */
#include "customers/ui/untClienteNovo.h"

#include "common/Erro.h"
#include "common/SessaoSistema.h"
#include "common/Sistema.h"
#include "common/ui/Dialogos.h"
#include "common/ui/EstiloAplicacao.h"
#include "common/ui/TrabalhoSegundoPlano.h"
#include "customers/DocumentoFiscal.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>
#include <optional>

namespace sisrep {

namespace {

QString Q(const std::string& texto) {
    return QString::fromStdString(texto);
}

// Field text as std::string, exactly as QLineEdit::text gives it.
std::string S(const QLineEdit* campo) {
    return campo->text().toStdString();
}

void Minusculas(QLineEdit* campo) {
    QObject::connect(campo, &QLineEdit::textEdited, campo, [campo](const QString& texto) {
        const QString minusculo = texto.toLower();
        // setText does not emit textEdited, so the rewrite below does not run this slot again; the
        // early return avoids needless cursor resets.
        if (minusculo == texto)
            return;
        const int posicao = campo->cursorPosition();
        campo->setText(minusculo);
        campo->setCursorPosition(posicao);
    });
}

// The worker's answer: the address, or why there is none.
struct ResultadoCep {
    // Empty when the look-up failed or found nothing. motivo keeps the exception's text, but only
    // endereco reaches FimPesquisaCep.
    std::optional<EnderecoCep> endereco;
    std::string motivo;
};

} // namespace

TfrmClienteNovo::TfrmClienteNovo(const TSessaoSistema& sessao, QWidget* pai) : QDialog(pai) {
    setObjectName(QStringLiteral("frmClienteNovo"));
    setWindowTitle(QStringLiteral("D A D O S   N O V O   C L I E N T E"));
    try {
        // Only ErroSisrep is caught here; any other exception leaves the constructor.
        m_configuracaoCep = LeConfiguracaoCep(sessao.PastaSistema);
    } catch (const ErroSisrep&) {
        // An unreadable configuration leaves the demo's service: the look-up then says it found nothing.
    }
    auto* layout = new QVBoxLayout(this);
    auto* grade = new QGridLayout;
    layout->addLayout(grade);
    int linha = 0;
    // Each line edit gets its object name and its maximum length.
    const auto campo = [this](const char* nome, int tamanho) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromUtf8(nome));
        e->setMaxLength(tamanho);
        return e;
    };
    // Puts a label in column 0 and the widget in column 1 of the current row, with the optional
    // extra widget beside it. It then advances the row and returns the label so its text can be
    // changed later.
    const auto adiciona = [&](const char* legenda, QWidget* w, QWidget* extra = nullptr) {
        auto* rotulo = new QLabel(QString::fromUtf8(legenda), this);
        grade->addWidget(rotulo, linha, 0);
        if (extra) {
            auto* h = new QHBoxLayout;
            h->addWidget(w, 1);
            h->addWidget(extra);
            grade->addLayout(h, linha, 1);
        } else {
            grade->addWidget(w, linha, 1);
        }
        ++linha;
        return rotulo;
    };
    edRazao = campo("edRazao", 55);
    edFantasia = campo("edFantasia", 30);
    cbFisicaJuridica = new QComboBox(this);
    cbFisicaJuridica->setObjectName(QStringLiteral("cbFisicaJuridica"));
    cbFisicaJuridica->addItems({QStringLiteral("Jurídica"), QStringLiteral("Física")});
    meCNPJCFP = campo("meCNPJCFP", 18);
    // The mask's letter places would take any letter ("Ç" too); a CNPJ has only A-Z.
    meCNPJCFP->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9A-Z_./-]*")), meCNPJCFP));
    edIE = campo("edIE", 20);
    meCEP = campo("meCEP", 9);
    // The mask keeps its dash in the text, so PesquisaCep removes it before checking for 8 digits.
    meCEP->setInputMask(QStringLiteral("99999-999;_"));
    sbCep = new QToolButton(this);
    sbCep->setObjectName(QStringLiteral("sbCep"));
    sbCep->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    sbCep->setToolTip(QStringLiteral("Pesquisar CEP"));
    // NoFocus leaves the button out of the Tab order between the fields.
    sbCep->setFocusPolicy(Qt::NoFocus);
    edEndereco = campo("edEndereco", 55);
    edNumero = campo("edNumero", 10);
    edComplemento = campo("edComplemento", 10);
    edBairro = campo("edBairro", 20);
    edCidade = campo("edCidade", 30);
    cbUF = new QComboBox(this);
    cbUF->setObjectName(QStringLiteral("cbUF"));
    for (const std::string& sigla : SiglasEstados())
        cbUF->addItem(Q(sigla));
    // No state is chosen at the start, so until one is picked Ficha gives an empty UF.
    cbUF->setCurrentIndex(-1);
    meFone1 = campo("meFone1", 15);
    meFone2 = campo("meFone2", 15);
    meFax = campo("meFax", 15);
    edEmail = campo("edEmail", 50);
    edHomePage = campo("edHomePage", 40);
    edEmailNFE = campo("edEmailNFE", 100);
    edContato = campo("edContato", 25);
    for (QLineEdit* e : {edRazao, edFantasia, meCNPJCFP, edIE, edEndereco, edNumero, edComplemento, edBairro,
                         edCidade, edContato})
        ui::Maiusculas(e);
    // E-mail and web fields are lower-cased as typed; the others above are upper-cased.
    for (QLineEdit* e : {edEmail, edHomePage, edEmailNFE})
        Minusculas(e);
    lbPesquisandoCep = new QLabel(QStringLiteral("Aguarde, pesquisando CEP..."), this);
    lbPesquisandoCep->setObjectName(QStringLiteral("lbPesquisandoCep"));
    lbPesquisandoCep->setVisible(false);

    adiciona("Razão Social:", edRazao);
    adiciona("Nome Fantasia:", edFantasia);
    adiciona("Física/Jurídica:", cbFisicaJuridica);
    lbCNPJCPF = adiciona("CNPJ:", meCNPJCFP);
    lbCNPJCPF->setObjectName(QStringLiteral("lbCNPJCPF"));
    adiciona("Inscrição Estadual:", edIE);
    adiciona("CEP:", meCEP, sbCep);
    // The waiting label takes a row of its own under the CEP, so linha is advanced here by hand.
    grade->addWidget(lbPesquisandoCep, linha++, 1);
    adiciona("Endereço:", edEndereco);
    adiciona("Número:", edNumero);
    adiciona("Complemento:", edComplemento);
    adiciona("Bairro:", edBairro);
    adiciona("Cidade:", edCidade);
    adiciona("UF:", cbUF);
    adiciona("Fone1:", meFone1);
    adiciona("Fone2:", meFone2);
    adiciona("Celular:", meFax);
    adiciona("E-mail:", edEmail);
    adiciona("Home Page:", edHomePage);
    adiciona("E-mail NF-e:", edEmailNFE);
    adiciona("Contato:", edContato);

    auto* botoes = new QHBoxLayout;
    btConfirmar = new QPushButton(QStringLiteral("&Confirmar"), this);
    btConfirmar->setObjectName(QStringLiteral("btConfirmar"));
    btFechar = new QPushButton(QStringLiteral("&Fechar"), this);
    btFechar->setObjectName(QStringLiteral("btFechar"));
    // Neither button is auto-default, so Enter in a field presses neither Confirmar nor Fechar.
    btConfirmar->setAutoDefault(false);
    btFechar->setAutoDefault(false);
    botoes->addStretch(1);
    botoes->addWidget(btConfirmar);
    botoes->addWidget(btFechar);
    layout->addLayout(botoes);
    // Sets the label and mask for the first entry, Jurídica, before any signal is connected.
    MudouTipo();

    connect(btConfirmar, &QPushButton::clicked, this, &TfrmClienteNovo::Confirma);
    connect(btFechar, &QPushButton::clicked, this, &TfrmClienteNovo::reject);
    connect(sbCep, &QToolButton::clicked, this, &TfrmClienteNovo::PesquisaCep);
    const auto alterou = [this] {
        if (!m_carregando)
            DadosAlterados = true;
    };
    // findChildren reaches every line edit built above. textEdited fires only on user edits, never
    // on setText.
    for (QLineEdit* e : findChildren<QLineEdit*>())
        connect(e, &QLineEdit::textEdited, this, alterou);
    connect(cbUF, &QComboBox::currentIndexChanged, this, alterou);
    connect(cbFisicaJuridica, &QComboBox::currentIndexChanged, this, [this, alterou] {
        MudouTipo();
        alterou();
    });
    // From here on, edits count as changes.
    m_carregando = false;
}

void TfrmClienteNovo::MudouTipo() {
    const bool fisica = cbFisicaJuridica->currentIndex() == 1;
    // What was typed goes into the new mask only when it fits it: the mask laid over the text as it
    // stands would scatter the characters around the separators.
    const std::string mantido = DocumentoNoTipo(S(meCNPJCFP), fisica ? moCPF : moCNPJ);
    lbCNPJCPF->setText(fisica ? QStringLiteral("CPF:") : QStringLiteral("CNPJ:"));
    // The CNPJ may carry letters in its first twelve positions (upper case as typed); the CPF is digits.
    meCNPJCFP->setInputMask(fisica ? QStringLiteral("999.999.999-99;_")
                                   : QStringLiteral(">NN.NNN.NNN/NNNN-99;_"));
    meCNPJCFP->setText(Q(mantido));
}

void TfrmClienteNovo::Preenche(const FichaClienteNovo& f) {
    m_carregando = true;
    edRazao->setText(Q(f.RazaoSocial));
    edFantasia->setText(Q(f.Fantasia));
    // Only "J" or an empty value gives Jurídica; any other value shows Física. If the index
    // changes, its signal runs MudouTipo, but m_carregando keeps the flag clear.
    cbFisicaJuridica->setCurrentIndex(f.FisicaJuridica == "J" || f.FisicaJuridica.empty() ? 0 : 1);
    // Called directly because an unchanged index emits no signal, and the mask must match the type
    // before the document text is set.
    MudouTipo();
    meCNPJCFP->setText(Q(f.CNPJCPF));
    edIE->setText(Q(f.IE));
    meCEP->setText(Q(f.Cep));
    edEndereco->setText(Q(f.Endereco));
    edNumero->setText(Q(f.Numero));
    edComplemento->setText(Q(f.Complemento));
    edBairro->setText(Q(f.Bairro));
    edCidade->setText(Q(f.Cidade));
    // findText gives -1 for a state that is not in the list, which clears the choice.
    cbUF->setCurrentIndex(cbUF->findText(Q(f.UF)));
    meFone1->setText(Q(f.Fone1));
    meFone2->setText(Q(f.Fone2));
    meFax->setText(Q(f.Fax));
    edEmail->setText(Q(f.Email));
    edHomePage->setText(Q(f.HomePage));
    edEmailNFE->setText(Q(f.EmailNFE));
    edContato->setText(Q(f.Contato));
    // The freshly loaded record counts as unchanged.
    DadosAlterados = false;
    m_carregando = false;
}

FichaClienteNovo TfrmClienteNovo::Ficha() const {
    FichaClienteNovo f;
    f.RazaoSocial = S(edRazao);
    f.Fantasia = S(edFantasia);
    // Mirrors Preenche: index 1 is Física, and anything else is saved as "J".
    f.FisicaJuridica = cbFisicaJuridica->currentIndex() == 1 ? "F" : "J";
    f.CNPJCPF = S(meCNPJCFP);
    // Only IE is trimmed and upper-cased here; the other fields go as typed.
    f.IE = edIE->text().trimmed().toUpper().toStdString();
    f.Cep = S(meCEP);
    f.Endereco = S(edEndereco);
    f.Numero = S(edNumero);
    f.Complemento = S(edComplemento);
    f.Bairro = S(edBairro);
    f.Cidade = S(edCidade);
    f.UF = cbUF->currentText().toStdString();
    f.Fone1 = S(meFone1);
    f.Fone2 = S(meFone2);
    f.Fax = S(meFax);
    f.Email = S(edEmail);
    f.HomePage = S(edHomePage);
    f.EmailNFE = S(edEmailNFE);
    f.Contato = S(edContato);
    return f;
}

// Maps a validation failure to the widget that receives focus; a value with no case falls back to
// the Razão field.
QWidget* TfrmClienteNovo::Campo(CampoClienteNovo campo) const {
    switch (campo) {
    case CampoClienteNovo::Razao:
        return edRazao;
    case CampoClienteNovo::Endereco:
        return edEndereco;
    case CampoClienteNovo::Numero:
        return edNumero;
    case CampoClienteNovo::Bairro:
        return edBairro;
    case CampoClienteNovo::Cidade:
        return edCidade;
    case CampoClienteNovo::CNPJCPF:
        return meCNPJCFP;
    case CampoClienteNovo::IE:
        return edIE;
    case CampoClienteNovo::Cep:
        return meCEP;
    case CampoClienteNovo::Email:
        return edEmail;
    case CampoClienteNovo::EmailNFE:
        return edEmailNFE;
    }
    return edRazao;
}

void TfrmClienteNovo::Confirma() {
    // A failure shows its message and moves focus to its field, and the dialog stays open.
    if (const auto falha = VerificaClienteNovo(Ficha())) {
        ui::MensagemErro(this, Q(falha->Mensagem));
        Campo(falha->Campo)->setFocus();
        return;
    }
    // Alterou tells the caller whether anything changed; DadosAlterados is then cleared.
    Alterou = DadosAlterados;
    DadosAlterados = false;
    accept();
}

void TfrmClienteNovo::reject() {
    // QDialog routes Fechar, Escape and the title-bar close to reject. Answering no to the
    // question keeps the window open.
    if (DadosAlterados &&
        !ui::Confirma(
            this, QStringLiteral(
                      "Alterações das informações não confirmadas. Tem certeza que seja fechar a janela?")))
        return;
    QDialog::reject();
}

void TfrmClienteNovo::PesquisaCep() {
    // The dash is removed and the text trimmed before counting. For example, "01310-100" becomes
    // "01310100", which has size 8; a partly filled field gives a different size and is refused.
    const std::string cep = meCEP->text().remove(QLatin1Char('-')).trimmed().toStdString();
    if (cep.size() != 8) {
        ui::MensagemErro(this, QStringLiteral("CEP inválido."));
        meCEP->setFocus();
        return;
    }
    if (!ConectadoInternet()) {
        ui::MensagemInformacao(this,
                               QStringLiteral("Necessário conexão com a internet para a busca do Cep."));
        return;
    }
    // The waiting label shows and the button stays disabled until FimPesquisaCep, so one query
    // runs at a time.
    m_pesquisandoCep = true;
    lbPesquisandoCep->setVisible(true);
    sbCep->setEnabled(false);
    // The worker lambda captures copies of the configuration and the CEP, never this dialog's
    // members.
    const ConfiguracaoCep configuracao = m_configuracaoCep;
    ui::ExecutaEmSegundoPlano<ResultadoCep>(
        this,
        [configuracao, cep] {
            ResultadoCep r;
            try {
                r.endereco = ConsultaCep(configuracao, cep);
            } catch (const std::exception& erro) {
                r.motivo = erro.what();
            }
            return r;
        },
        [this](ResultadoCep r) { FimPesquisaCep(r.endereco ? &*r.endereco : nullptr); });
}

void TfrmClienteNovo::FimPesquisaCep(const EnderecoCep* endereco) {
    // The waiting state is undone first, whatever the outcome.
    m_pesquisandoCep = false;
    lbPesquisandoCep->setVisible(false);
    sbCep->setEnabled(true);
    if (!endereco) {
        // What the representative typed stays: only a found address replaces it.
        ui::MensagemInformacao(this, Q(std::string(kCepNaoLocalizado)));
        meCEP->setFocus();
        return;
    }
    edEndereco->setText(Q(endereco->Endereco));
    edBairro->setText(Q(endereco->Bairro));
    edCidade->setText(Q(endereco->Cidade));
    // A state returned that is not in the list clears the choice (-1).
    cbUF->setCurrentIndex(cbUF->findText(Q(endereco->UF)));
    // setText emits no textEdited, so the change flag is set here by hand.
    DadosAlterados = true;
    edEndereco->setFocus();
    // Moves the cursor to the end with nothing selected, ready to type the rest of the address.
    edEndereco->end(false);
}

} // namespace sisrep
