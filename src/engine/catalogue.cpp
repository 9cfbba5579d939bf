#include "catalogue.h"

#include "gateway.h"

#include "base/cp1252.h"
#include "base/httpfunctions.h"

namespace {

CatalogueEntry service(const ServiceDescriptor& d) {
    CatalogueEntry e;
    e.kind = CatalogueEntry::Kind::Service;
    e.name = d.menuName;
    e.caption = W(d.caption);
    e.visible = d.visibleAtStart;
    e.tag = d.numberClass;
    e.puntos = d.points;
    e.service = &d;
    return e;
}

CatalogueEntry header(const char* name, const char* caption) {
    CatalogueEntry e;
    e.kind = CatalogueEntry::Kind::Header;
    e.name = name;
    e.caption = W(caption);
    e.enabled = false;
    return e;
}

CatalogueEntry separator(const char* name) {
    CatalogueEntry e;
    e.kind = CatalogueEntry::Kind::Separator;
    e.name = name;
    return e;
}

CatalogueEntry option(const char* name, const char* caption) {
    CatalogueEntry e;
    e.kind = CatalogueEntry::Kind::Option;
    e.name = name;
    e.caption = W(caption);
    e.visible = false;
    return e;
}

} // namespace

QByteArray CatalogueEntry::serviceName() const {
    return TextBefore(" (", caption, 1);
}

int CatalogueEntry::limit() const {
    return TextBetween("(", ")", caption).trimmed().toInt();
}

Catalogue::Catalogue(const GatewayList& services) {
    // National services under their header, then the international ones under theirs; an entry's options sit
    // right below it.
    m_entries << header("N1", "Servidores SMS nacionales (Sólo España)") << separator("N2");
    for (const auto group : {ServiceDescriptor::Group::National, ServiceDescriptor::Group::International}) {
        if (group == ServiceDescriptor::Group::International)
            m_entries << separator("N3") << header("N4", "Servidores SMS internacionales (España y otros)")
                      << separator("N5");
        for (int i = 0; i < services.size(); ++i) {
            const ServiceDescriptor& d = services.at(i).descriptor();
            if (d.group != group)
                continue;
            m_entries << service(d);
            for (const StoredSetting& o : d.settings) {
                if (!o.menuName)
                    continue;
                CatalogueEntry opt = option(o.menuName, o.caption);
                opt.service = &d;
                m_entries << opt;
            }
        }
    }
}

bool Catalogue::isServiceName(const QByteArray& name) {
    return AsciiLower(name.left(12)) == "menuservidor";
}

int Catalogue::ServidorElegido() const {
    for (int i = 0; i < size(); ++i) {
        const CatalogueEntry& e = m_entries[i];
        if (isServiceName(e.name) && e.visible && e.checked)
            return i;
    }
    return -1;
}

int Catalogue::positionOf(const QByteArray& name) const {
    const QByteArray wanted = AsciiLower(name);
    for (int i = 0; i < size(); ++i) {
        if (AsciiLower(m_entries[i].name) == wanted)
            return i;
    }
    return -1;
}

int Catalogue::visiblePositionOf(const QByteArray& name) const {
    const QByteArray wanted = AsciiLower(name);
    for (int i = 0; i < size(); ++i) {
        const CatalogueEntry& e = m_entries[i];
        if (isServiceName(e.name) && e.visible && AsciiLower(e.name) == wanted)
            return i;
    }
    return -1;
}

void Catalogue::check(int position) {
    for (CatalogueEntry& e : m_entries) {
        if (e.name.startsWith("MenuServidor"))
            e.checked = false;
    }
    if (position >= 0 && position < size())
        m_entries[position].checked = true;
}

void Catalogue::setOptionsVisible(const ServiceDescriptor* owner) {
    for (CatalogueEntry& e : m_entries) {
        if (e.kind == CatalogueEntry::Kind::Option)
            e.visible = owner && e.service == owner;
    }
}

QList<QByteArray> Catalogue::reveal(bool all) {
    QList<QByteArray> names;
    for (CatalogueEntry& e : m_entries) {
        const QByteArray lower = AsciiLower(e.name);
        const bool wanted = all ? lower.startsWith("menuservidor") : (e.service && e.service->revealedAlone);
        if (!wanted || e.visible)
            continue;
        e.visible = true;
        names << e.serviceName();
    }
    return names;
}

int Catalogue::defaultPosition() const {
    for (int i = 0; i < size(); ++i) {
        if (m_entries[i].kind == CatalogueEntry::Kind::Service && m_entries[i].service->defaultService)
            return i;
    }
    return -1;
}

QByteArray Catalogue::checkedName() const {
    for (const CatalogueEntry& e : m_entries) {
        if (e.name.startsWith("MenuServidor") && e.checked)
            return e.name;
    }
    return {};
}
