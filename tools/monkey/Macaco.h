#pragma once

#include "VigiaJanelas.h"
#include "common/ui/Dialogos.h"

#include <QObject>
#include <QPoint>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

class QFileDialog;
class QStackedWidget;
class QToolBox;

namespace sisrep {
class TfrmPrincipal;
}

namespace sisrep::monkey {

class RegistroMonkey;

/// @brief Drives the main window with seeded random input for a given time, then closes it and
/// quits the event loop. One input per step, each step on a timer of the UI thread: the next step
/// is armed before the input goes, so steps keep coming inside the loop of a modal window the input
/// opened. Input only goes where a user could give it: the pop-up, else the innermost modal window,
/// else the active window.
class Macaco : public QObject {
public:
    Macaco(TfrmPrincipal& principal, RegistroMonkey& registro, std::uint64_t semente,
           std::chrono::seconds duracao, std::filesystem::path arquivos);

    void Inicia();
    /// The answer to a standard dialog: the close question is "Não" until the time is up, "Sim" after.
    bool Responde(ui::TipoDialogo tipo, const QString& texto);
    /// After the event loop: a failure when it ended otherwise than by the main window's close
    /// once the time was up.
    void Termina();

private:
    void Passo();
    void Age(QWidget* topo);
    void Encerra(QWidget* topo);
    void Para();

    bool RespondeJanelaPadrao(QWidget* topo);
    void RespondeArquivo(QFileDialog* dialogo, QWidget* topo);
    void VisitaBarra(QWidget* topo);
    void ClicaBarra(const std::string& nome, QWidget* topo);
    void Tecla(QWidget* topo);
    void Texto(QWidget* topo);
    void Clique(QWidget* topo);
    void Grade(QWidget* topo);
    void Rotulo(QWidget* topo);
    void FechaJanela(QWidget* topo);

    void Clica(QWidget* alvo, QPoint ponto, bool duplo = false);
    QWidget* Foco(QWidget* topo);
    const QWidget* Fora(const QWidget* topo) const;
    void Anota(const std::string& acao, const QObject* alvo, const QWidget* topo);
    int Sorteia(int quantos);
    bool Chance(int porcento);

    TfrmPrincipal& m_principal;
    RegistroMonkey& m_registro;
    VigiaJanelas m_vigia;
    std::mt19937_64 m_sorteio;
    std::chrono::seconds m_duracao;
    std::filesystem::path m_arquivos;
    QWidget* m_barra;
    QToolBox* m_grupos;
    QStackedWidget* m_area;
    std::vector<std::string> m_rodada;
    int m_rodadas = 0;
    int m_salvos = 0;
    std::chrono::steady_clock::time_point m_inicio;
    std::chrono::steady_clock::time_point m_inicioFim;
    std::chrono::steady_clock::time_point m_proximoFechamento;
    bool m_encerrando = false;
    bool m_parado = false;
};

} // namespace sisrep::monkey
