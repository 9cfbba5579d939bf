#include "endpoints.h"

#include "inifile.h"

#include <QDir>

namespace {

struct Default {
    const char* name;
    const char* host;
    int port;
};

// Without servidores.ini the program talks to the bundled simulator on this machine.
const Default kDefaults[] = {
    {"MGM", "www.mgm.sim", EndpointDirectory::kDefaultSimHttpPort},
    {"Samsung", "www.samsung.sim", EndpointDirectory::kDefaultSimHttpPort},
    {"SamsungComunidad", "comunidad.samsung.sim", EndpointDirectory::kDefaultSimHttpPort},
    {"SamsungMiembros", "miembros.samsung.sim", EndpointDirectory::kDefaultSimHttpPort},
    {"SMS.ac", "www.smsac.sim", EndpointDirectory::kDefaultSimHttpPort},
    {"SMSya", "www.smsya.sim", EndpointDirectory::kDefaultSimHttpPort},
    {"Marbella", "www.marbella.sim", EndpointDirectory::kDefaultSimHttpPort},
    {"Danet", "www.danet.sim", EndpointDirectory::kDefaultSimHttpPort},
    {"DanUP", "www.danup.sim", EndpointDirectory::kDefaultSimHttpPort},
    {"WOWLG", "www.wowlg.sim", EndpointDirectory::kDefaultSimHttpPort},
    {"WOWLGMiembros", "miembros.wowlg.sim", EndpointDirectory::kDefaultSimHttpPort},
    {"Noxtrum", "www.noxtrum.sim", EndpointDirectory::kDefaultSimHttpPort},
    {"Quefuede", "www.quefuede.sim", EndpointDirectory::kDefaultSimHttpPort},
    {"Universia", "www.universia.sim", EndpointDirectory::kDefaultSimHttpPort},
    {"UniversiaSMS", "sms.universia.sim", EndpointDirectory::kDefaultSimHttpPort},
    {"Soporte", "soporte.tarvelo.sim", EndpointDirectory::kDefaultSimHttpPort},
    {"Actualizacion", "actualizacion.tarvelo.sim", EndpointDirectory::kDefaultSimHttpPort},
    {"Beta", "beta.tarvelo.sim", EndpointDirectory::kDefaultSimHttpPort},
    {"CorreoOrange", "correo.orange.sim", EndpointDirectory::kDefaultSimSmtpPort},
};

} // namespace

EndpointDirectory::EndpointDirectory() {
    for (const Default& d : kDefaults) {
        Endpoint e;
        e.host = d.host;
        e.address = "127.0.0.1";
        e.port = d.port;
        m_endpoints.insert(QString::fromLatin1(d.name), e);
    }
    Endpoint& mail = m_endpoints[QStringLiteral("CorreoOrange")];
    mail.domain = "orangemail.sim";
    mail.helo = "tarvelo";
    mail.url = "http://correo.orange.sim:8780/";
    const QByteArray web = "http://soporte.tarvelo.sim:8780";
    m_web.insert(QStringLiteral("Programa"), web + "/");
    m_web.insert(QStringLiteral("Foro"), web + "/foro/");
    m_web.insert(QStringLiteral("Novatos"), web + "/novatos/");
    m_web.insert(QStringLiteral("Skins"), web + "/skins/");
    m_web.insert(QStringLiteral("Java"), web + "/java/");
}

QStringList EndpointDirectory::sectionNames() {
    QStringList names;
    for (const Default& d : kDefaults)
        names << QString::fromLatin1(d.name);
    return names;
}

QStringList EndpointDirectory::webKeys() {
    return {QStringLiteral("Programa"), QStringLiteral("Foro"), QStringLiteral("Novatos"), QStringLiteral("Skins"),
            QStringLiteral("Java")};
}

void EndpointDirectory::loadOverrides(const QString& dataDir) {
    IniFile ini;
    if (!ini.load(QDir(dataDir).filePath(QStringLiteral("servidores.ini"))))
        return;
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
        e.port = ini.readInteger(section, "Puerto", 80);
        if (e.port < 1 || e.port > 65535)
            e.port = 80;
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
