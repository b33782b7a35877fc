#pragma once

#include "common/ArquivoIni.h"
#include "common/Configuracoes.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QScreen>
#include <QSplitter>
#include <QWidget>

#include <algorithm>
#include <string>
#include <string_view>

namespace sisrep::ui {

// Window sizes and positions and splitter positions, kept from one start of the program to the next
// in [JANELAS] of the program folder's "Representante.Ini", beside the catalogue's column widths. A
// program without a folder (a test that sets none) keeps nothing. The writes throw ErroSisrep when
// the file cannot be saved; the reads give nothing for an unreadable value.

inline constexpr const char* kSecaoJanelas = "JANELAS";

inline QByteArray LeEstadoJanela(const std::string& pastaSistema, std::string_view chave) {
    if (pastaSistema.empty())
        return {};
    const ArquivoIni ini(LocalizaArquivo(pastaSistema, kArquivoRepresentante));
    return QByteArray::fromBase64(QByteArray::fromStdString(ini.LeTexto(kSecaoJanelas, chave)));
}

inline void GravaEstadoJanela(const std::string& pastaSistema, std::string_view chave,
                              const QByteArray& estado) {
    if (pastaSistema.empty())
        return;
    ArquivoIni ini(LocalizaArquivo(pastaSistema, kArquivoRepresentante));
    ini.GravaTexto(kSecaoJanelas, chave, estado.toBase64().toStdString());
}

/// Puts `janela` back where it was left, inside the screen it is on now (a kept size larger than
/// the screen, from a larger monitor, is cut to it). False when nothing was kept.
inline bool RestauraGeometria(QWidget* janela, const std::string& pastaSistema, std::string_view nome) {
    const QByteArray estado = LeEstadoJanela(pastaSistema, std::string(nome) + "_GEOMETRIA");
    if (estado.isEmpty() || !janela->restoreGeometry(estado))
        return false;
    const QScreen* tela = janela->screen() ? janela->screen() : QGuiApplication::primaryScreen();
    if (!tela)
        return true;
    const QRect area = tela->availableGeometry();
    QRect janelaRect = janela->geometry();
    janelaRect.setSize(janelaRect.size().boundedTo(area.size()));
    janelaRect.moveLeft(std::clamp(janelaRect.left(), area.left(), area.right() - janelaRect.width() + 1));
    janelaRect.moveTop(std::clamp(janelaRect.top(), area.top(), area.bottom() - janelaRect.height() + 1));
    janela->setGeometry(janelaRect);
    return true;
}

inline void GuardaGeometria(const QWidget* janela, const std::string& pastaSistema, std::string_view nome) {
    GravaEstadoJanela(pastaSistema, std::string(nome) + "_GEOMETRIA", janela->saveGeometry());
}

/// Puts the splitter's handles back where they were left. False when nothing was kept.
inline bool RestauraDivisor(QSplitter* divisor, const std::string& pastaSistema, std::string_view nome) {
    const QByteArray estado = LeEstadoJanela(pastaSistema, std::string(nome) + "_DIVISOR");
    return !estado.isEmpty() && divisor->restoreState(estado);
}

inline void GuardaDivisor(const QSplitter* divisor, const std::string& pastaSistema, std::string_view nome) {
    GravaEstadoJanela(pastaSistema, std::string(nome) + "_DIVISOR", divisor->saveState());
}

} // namespace sisrep::ui
