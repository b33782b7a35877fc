#pragma once

#include <QObject>
#include <QUrl>

namespace sisrep::monkey {

class RegistroMonkey;

/// @brief Takes every address the program hands to the desktop (the brand's and the distributor's
/// sites, the advertising's links, files) while it lives: noted, never opened, so that no browser
/// or viewer starts and nothing leaves the machine.
class AberturaUrls : public QObject {
    Q_OBJECT
public:
    explicit AberturaUrls(RegistroMonkey& registro);
    ~AberturaUrls() override;

public slots:
    void Abre(const QUrl& url);

private:
    RegistroMonkey& m_registro;
};

} // namespace sisrep::monkey
