#include "catalogue.h"

#include "engine/cp1252.h"
#include "engine/httpfunctions.h"

namespace {

CatalogueEntry service(const char* name, const char* caption, bool visible, int tag, bool puntos) {
    CatalogueEntry e;
    e.kind = CatalogueEntry::Kind::Service;
    e.name = name;
    e.caption = W(caption);
    e.visible = visible;
    e.tag = tag;
    e.puntos = puntos;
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

Catalogue::Catalogue() {
    m_entries = {
        header("N1", "Servidores SMS nacionales (Sólo España)"),
        separator("N2"),
        service("MenuServidor10", "Correo Orange (92) -Orange-", true, 0, false),
        service("MenuServidor4", "MGM (130) -Movistar, Orange, Vodafone-", true, 0, true),
        service("MenuServidor3", "Samsung (160) -Movistar, Orange, Vodafone- (10 ptos/SMS)", true, 0, true),
        option(kSamsungSenderOption, "          Configurar remitente"),
        option(kSamsungScheduleOption, "          Programar envío"),
        service("MenuServidor8", "Danet (120) -Movistar, Orange, Vodafone-", false, 0, true),
        service("MenuServidor9", "SMS.ac (120) -Movistar, Orange, Vodafone- (5 SMS/día/movil)", false, 1, false),
        service("MenuServidor1", "SMSya (130) -Movistar, Orange, Vodafone- (1 SMS/día)", false, 1, false),
        service("MenuServidor2", "DanUP (126) -Movistar, Orange, Vodafone-", false, 0, false),
        service("MenuServidor16", "Quefuede (123) -Movistar, Orange, Vodafone- (5 SMS/mes)", false, 0, false),
        service("MenuServidor18", "Universia (125) -Movistar, Orange, Vodafone- (5 SMS/mes)", false, 0, false),
        service("MenuServidor6", "WOWLG (160) -Movistar, Orange, Vodafone- (1 pto/SMS y 10 SMS/mes)", false, 0, true),
        separator("N3"),
        header("N4", "Servidores SMS internacionales (España y otros)"),
        separator("N5"),
        service("MenuServidor7", "Noxtrum (104) -Movistar, Orange, Vodafone- (20 SMS/día)", true, 1, true),
        service("MenuServidor11", "Marbella (60) -Movistar, Orange, Vodafone- (3 SMS/día)", true, 1, true),
    };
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

void Catalogue::setSamsungOptionsVisible(bool visible) {
    for (CatalogueEntry& e : m_entries) {
        if (e.kind == CatalogueEntry::Kind::Option)
            e.visible = visible;
    }
}

QList<QByteArray> Catalogue::reveal(bool all) {
    QList<QByteArray> names;
    for (CatalogueEntry& e : m_entries) {
        const QByteArray lower = AsciiLower(e.name);
        const bool wanted = all ? lower.startsWith("menuservidor") : lower == "menuservidor9";
        if (!wanted || e.visible)
            continue;
        e.visible = true;
        names << e.serviceName();
    }
    return names;
}

QByteArray Catalogue::checkedName() const {
    for (const CatalogueEntry& e : m_entries) {
        if (e.name.startsWith("MenuServidor") && e.checked)
            return e.name;
    }
    return {};
}
