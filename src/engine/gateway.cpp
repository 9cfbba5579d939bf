#include "gateway.h"

#include "base/cp1252.h"
#include "settings/endpoints.h"

#include <map>
#include <set>

QByteArray LoginRefusedText() {
    return W("Nombre de usuario y/o contraseña no válidos");
}

QByteArray RemainingText(const QByteArray& figure, const char* what) {
    return "Te quedan " + figure + ' ' + what;
}

QByteArray Gateway::homePage(const EndpointDirectory& endpoints, const QByteArray&, const QByteArray&) const {
    return PageUrl(endpoints, descriptor().home);
}

void GatewayList::add(std::unique_ptr<Gateway> gateway) {
    m_gateways.push_back(std::move(gateway));
}

Gateway* GatewayList::find(const QByteArray& serviceName) const {
    for (const auto& g : m_gateways) {
        if (serviceName == g->descriptor().name)
            return g.get();
    }
    return nullptr;
}

QStringList GatewayList::accountServices() const {
    std::map<int, QString> rows;
    for (const auto& g : m_gateways) {
        const ServiceDescriptor& d = g->descriptor();
        if (d.accountRow >= 0)
            rows[d.accountRow] = QString::fromUtf8(d.name);
    }
    QStringList names;
    for (const auto& [row, name] : rows)
        names << name;
    return names;
}

void GatewayList::registerEndpoints(EndpointDirectory& endpoints) const {
    for (const auto& g : m_gateways) {
        for (const EndpointDefault& e : g->descriptor().endpoints)
            endpoints.addDefault(QString::fromLatin1(e.section), e.host, e.mail, e.domain, e.helo, e.url);
    }
}

QList<ServiceSettings::Key> GatewayList::storedKeys() const {
    QList<ServiceSettings::Key> keys;
    for (const auto& g : m_gateways) {
        const ServiceDescriptor& d = g->descriptor();
        for (const StoredSetting& s : d.settings)
            keys.append({d.settingsSection, s.key, s.flag});
    }
    return keys;
}

QStringList GatewayList::duplicates() const {
    QStringList twice;
    std::set<QString> seen;
    const auto note = [&](const QString& kind, const QString& value) {
        if (value.isEmpty())
            return;
        if (!seen.insert(kind + QLatin1Char(':') + value.toLower()).second)
            twice << kind + QStringLiteral(" ") + value;
    };
    for (const auto& g : m_gateways) {
        const ServiceDescriptor& d = g->descriptor();
        note(QStringLiteral("name"), QString::fromUtf8(d.name));
        note(QStringLiteral("menu entry"), QString::fromLatin1(d.menuName));
        if (d.accountRow >= 0)
            note(QStringLiteral("account row"), QString::number(d.accountRow));
        for (const EndpointDefault& e : d.endpoints)
            note(QStringLiteral("endpoint section"), QString::fromLatin1(e.section));
        if (d.settingsSection)
            note(QStringLiteral("settings section"), QString::fromLatin1(d.settingsSection));
        for (const StoredSetting& s : d.settings) {
            if (s.menuName)
                note(QStringLiteral("menu entry"), QString::fromLatin1(s.menuName));
        }
    }
    return twice;
}

void PointAt(SmsObject& rec, const EndpointDirectory& endpoints, const QString& section) {
    const Endpoint e = endpoints.get(section);
    rec.HostHeader = e.host;
    rec.ConnectHost = e.connectHost();
    rec.Port = endpoints.portFor(section, 80);
    rec.ExtraHeader.clear();
    rec.Multipart = false;
}

QByteArray EndpointRoot(const EndpointDirectory& endpoints, const QString& section) {
    const Endpoint e = endpoints.get(section);
    QByteArray root = "http://" + e.host;
    if (e.port != 80)
        root += ":" + QByteArray::number(e.port);
    return root;
}

QByteArray PageUrl(const EndpointDirectory& endpoints, const PageRef& page) {
    if (!page.section)
        return {};
    return EndpointRoot(endpoints, QString::fromLatin1(page.section)) + page.path;
}

QByteArray BrowserRoot(const EndpointDirectory& endpoints, const QString& section) {
    QByteArray url = endpoints.get(section).url;
    if (url.isEmpty())
        return EndpointRoot(endpoints, section);
    while (url.endsWith('/'))
        url.chop(1);
    return url;
}
