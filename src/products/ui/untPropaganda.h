#pragma once

#include "common/ui/TelaEmbutida.h"
#include "products/Propaganda.h"

#include <QPixmap>

#include <functional>
#include <vector>

class QLabel;
class QTimer;
class QToolButton;

namespace sisrep {

struct TSessaoSistema;

/// @brief The advertising screen: the slideshow of the "fundo_principal" images of the pictures
/// folder (4 s a frame, looping) with their clickable areas, shown in the main window's client area
/// when nothing else is open. Paused, the pointer over an area turns into a hand and a click opens
/// the area's web link or searches the catalogue.
class TfrmPropaganda : public TelaEmbutida {
    Q_OBJECT
public:
    static constexpr int kIntervaloMs = 4000;

    explicit TfrmPropaganda(const TSessaoSistema& sessao, QWidget* pai = nullptr);

    /// (Re)loads the frames and their areas from the pictures folder and starts the slideshow.
    void CarregaImagem();

    /// One list of 21 areas per frame, in frame order.
    const std::vector<std::vector<TCoordenada>>& Links() const { return m_links; }
    /// The area under the pointer (empty `Tipo` when none).
    const TCoordenada& LinkSelecionado() const { return m_linkSelecionado; }
    const std::vector<QString>& NomesQuadros() const { return m_nomes; }
    int QuadroAtual() const { return m_quadro; }
    bool Rodando() const;
    QLabel* Animacao() const { return m_imgAnimacao; }

    /// How a web link is opened (the system's browser unless a test says otherwise).
    void DefineAbreEndereco(std::function<void(const QString&)> abre) { m_abreEndereco = std::move(abre); }

    void DefineFoco() override;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;

private:
    void MostraQuadro(int quadro);
    void Avanca();
    void Passo(int passo);
    void Pausa();
    void Continua();
    void AtualizaBotoes();
    void Aponta(const QPoint& posicao);
    void Clica();

    const TSessaoSistema& m_sessao;
    QLabel* m_imgAnimacao;
    QToolButton* m_btAnterior;
    QToolButton* m_btPausa;
    QToolButton* m_btContinua;
    QToolButton* m_btProxima;
    QTimer* m_animacao;
    std::vector<QPixmap> m_quadros;
    std::vector<QString> m_nomes;
    std::vector<std::vector<TCoordenada>> m_links;
    TCoordenada m_linkSelecionado;
    int m_quadro = 0;
    std::function<void(const QString&)> m_abreEndereco;
};

} // namespace sisrep
