/*
 * While an AberturaUrls exists, QDesktopServices sends URLs with the listed schemes to its Abre
 * method by name, and Abre only records them instead of opening them. The destructor removes those
 * handlers.
 */
#include "AberturaUrls.h"

#include "RegistroMonkey.h"

#include <QDesktopServices>

namespace sisrep::monkey {

namespace {

const char* const kEsquemas[] = {"http", "https", "ftp", "file", "mailto"};

} // namespace

AberturaUrls::AberturaUrls(RegistroMonkey& registro) : m_registro(registro) {
    for (const char* esquema : kEsquemas)
        QDesktopServices::setUrlHandler(QString::fromLatin1(esquema), this, "Abre");
}

AberturaUrls::~AberturaUrls() {
    for (const char* esquema : kEsquemas)
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(esquema));
}

void AberturaUrls::Abre(const QUrl& url) {
    m_registro.Nota("endereço entregue ao sistema (não aberto): " + url.toString().toStdString());
}

} // namespace sisrep::monkey
