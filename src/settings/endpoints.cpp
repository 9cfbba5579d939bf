#include "endpoints.h"

#include "inifile.h"

#include "base/cp1252.h"

#include <QDir>

namespace {

// The program's own hosts; the services add theirs. Without servidores.ini everything points at the bundled
// simulator on this machine.
const char* const kProgramSections[][2] = {
    {"Soporte", "soporte.tarvelo.sim"},
    {"Actualizacion", "actualizacion.tarvelo.sim"},
    {"Beta", "beta.tarvelo.sim"},
};

} // namespace

EndpointDirectory::EndpointDirectory() {
    for (const auto& s : kProgramSections)
        addDefault(QString::fromLatin1(s[0]), s[1], false);
    const QByteArray web = "http://soporte.tarvelo.sim:8780";
    m_web.insert(QStringLiteral("Programa"), web + "/");
    m_web.insert(QStringLiteral("Foro"), web + "/foro/");
    m_web.insert(QStringLiteral("Novatos"), web + "/novatos/");
    m_web.insert(QStringLiteral("Skins"), web + "/skins/");
    m_web.insert(QStringLiteral("Java"), web + "/java/");
}

void EndpointDirectory::addDefault(const QString& section, const QByteArray& host, bool mail, const QByteArray& domain,
                                   const QByteArray& helo, const QByteArray& url) {
    Endpoint e;
    e.host = host;
    e.domain = domain;
    e.helo = helo;
    e.url = url;
    e.address = "127.0.0.1";
    e.port = mail ? kDefaultSimSmtpPort : kDefaultSimHttpPort;
    if (!m_order.contains(section))
        m_order << section;
    if (mail)
        m_mailSections.insert(section);
    m_endpoints.insert(section, e);
}

QStringList EndpointDirectory::sectionNames() const {
    return m_order;
}

QStringList EndpointDirectory::webKeys() {
    return {QStringLiteral("Programa"), QStringLiteral("Foro"), QStringLiteral("Novatos"), QStringLiteral("Skins"),
            QStringLiteral("Java")};
}

QStringList EndpointDirectory::loadOverrides(const QString& dataDir) {
    QStringList problems;
    IniFile ini;
    if (!ini.load(QDir(dataDir).filePath(QStringLiteral("servidores.ini"))))
        return {QStringLiteral("No se puede leer servidores.ini en %1").arg(QDir::toNativeSeparators(dataDir))};
    const QList<QByteArray> present = ini.sections();
    auto has = [&](const QByteArray& s) {
        for (const QByteArray& p : present) {
            if (p.toLower() == s.toLower())
                return true;
        }
        return false;
    };
    for (const QString& name : sectionNames()) {
        const QByteArray section = name.toLatin1();
        if (!has(section))
            continue;
        Endpoint e = m_endpoints.value(name);
        if (ini.hasKey(section, "Host"))
            e.host = ini.readString(section, "Host");
        // A section that names a host but no address connects to that host.
        e.address = ini.hasKey(section, "Direccion") ? ini.readString(section, "Direccion") : QByteArray();
        e.port = m_mailSections.contains(name) ? 25 : 80; // the standard port of what the section speaks
        if (ini.hasKey(section, "Puerto")) {
            // A wrong port must not quietly send the account data somewhere else.
            e.port = ini.readInteger(section, "Puerto", -1);
            if (e.port < 1 || e.port > 65535) {
                problems << QStringLiteral(
                                "servidores.ini, sección [%1]: el puerto \"%2\" no es un número de 1 a 65535")
                                .arg(name, Cp1252::toUnicode(ini.readString(section, "Puerto")));
                e.port = 0;
            }
        }
        if (ini.hasKey(section, "Dominio"))
            e.domain = ini.readString(section, "Dominio");
        if (ini.hasKey(section, "Helo"))
            e.helo = ini.readString(section, "Helo");
        if (ini.hasKey(section, "Url"))
            e.url = ini.readString(section, "Url");
        m_endpoints.insert(name, e);
    }
    for (const QString& key : webKeys()) {
        if (ini.hasKey("Web", key.toLatin1()))
            m_web.insert(key, ini.readString("Web", key.toLatin1()));
    }
    return problems;
}

Endpoint EndpointDirectory::get(const QString& name) const {
    return m_endpoints.value(name);
}

void EndpointDirectory::set(const QString& name, const Endpoint& e) {
    m_endpoints.insert(name, e);
}

QByteArray EndpointDirectory::web(const QString& key) const {
    return m_web.value(key);
}

void EndpointDirectory::setWeb(const QString& key, const QByteArray& url) {
    m_web.insert(key, url);
}

int EndpointDirectory::portFor(const QString& name, int stepPort) const {
    return stepPort == 80 ? m_endpoints.value(name).port : stepPort;
}
