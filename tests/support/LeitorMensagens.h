#pragma once

#include "common/ui/Dialogos.h"

#include <QStringList>

#include <deque>

namespace sisrep::test {

/// Answers every standard dialog while it lives, without a window: records each text and answers the
/// questions from `respostas` in order ("&Sim" once they run out).
class LeitorMensagens {
public:
    LeitorMensagens() {
        ui::DefineRespostaDialogos([this](ui::TipoDialogo tipo, const QString& texto) {
            mensagens << texto;
            if (tipo != ui::TipoDialogo::Pergunta || respostas.empty())
                return true;
            const bool resposta = respostas.front();
            respostas.pop_front();
            return resposta;
        });
    }
    ~LeitorMensagens() { ui::DefineRespostaDialogos({}); }
    LeitorMensagens(const LeitorMensagens&) = delete;
    LeitorMensagens& operator=(const LeitorMensagens&) = delete;

    QStringList mensagens;
    std::deque<bool> respostas;
};

} // namespace sisrep::test
