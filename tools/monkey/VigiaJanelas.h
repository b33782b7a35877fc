#pragma once

#include <QPointer>
#include <QWidget>

#include <string>
#include <vector>

class QStackedWidget;

namespace sisrep {
class TelaEmbutida;
}

namespace sisrep::monkey {

class RegistroMonkey;

/// @brief Looks at the windows after every event: the screen in front and each dialog or pop-up
/// class are counted once, and a window opened from a screen (its parent chain reaches the screen)
/// that is still shown after the screen closed is a failure.
class VigiaJanelas {
public:
    VigiaJanelas(QWidget& principal, RegistroMonkey& registro);
    void Verifica();

private:
    struct JanelaDeTela {
        QPointer<QWidget> janela;
        QPointer<TelaEmbutida> tela;
        std::string descricao;
        bool suspeita = false;
        bool relatada = false;
    };

    void Acompanha(QWidget* janela);

    QWidget& m_principal;
    QStackedWidget* m_area;
    RegistroMonkey& m_registro;
    std::vector<JanelaDeTela> m_janelas;
};

} // namespace sisrep::monkey
