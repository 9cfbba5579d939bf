#pragma once

#include <QByteArray>
#include <QList>

class GatewayList;
struct ServiceDescriptor;

// One item of the "&Servidores" menu, in menu order: services, the two disabled headers, separators and the
// services' own options.
struct CatalogueEntry {
    enum class Kind { Service, Header, Separator, Option };
    Kind kind = Kind::Service;
    QByteArray name;    // component name, e.g. "MenuServidor4"
    QByteArray caption; // Windows-1252
    int tag = 0;        // NumberClass for services
    bool visible = true;
    bool checked = false;
    bool enabled = true;
    bool puntos = false;                        // the points button works with this service
    const ServiceDescriptor* service = nullptr; // the service, or the service an option belongs to

    QByteArray serviceName() const; // caption before the first " ("
    int limit() const;              // the number between the first "(" and the next ")"
};

class Catalogue {
public:
    explicit Catalogue(const GatewayList& services);

    QList<CatalogueEntry>& entries() { return m_entries; }
    const QList<CatalogueEntry>& entries() const { return m_entries; }
    const CatalogueEntry& at(int position) const { return m_entries.at(position); }
    int size() const { return int(m_entries.size()); }

    // A service entry: its name begins with "MenuServidor" (without regard to case).
    static bool isServiceName(const QByteArray& name);
    // The position of the first visible, checked service entry, or -1.
    int ServidorElegido() const;
    // Position of the entry with this name (without regard to case), or -1.
    int positionOf(const QByteArray& name) const;
    // The position of the first visible service entry whose name matches, or -1.
    int visiblePositionOf(const QByteArray& name) const;
    // Unchecks every "MenuServidor" entry (case-sensitive prefix) and checks the one at position.
    void check(int position);
    // Shows the options of one service (none: nullptr) and hides every other.
    void setOptionsVisible(const ServiceDescriptor* owner);
    // The entry chosen when the stored choice names no visible entry.
    int defaultPosition() const;
    // Makes hidden entries visible (all, or only the one revealed alone); returns their service names in menu order.
    QList<QByteArray> reveal(bool all);
    // The checked entry's name, or empty.
    QByteArray checkedName() const;
    void setCaption(int position, const QByteArray& caption) { m_entries[position].caption = caption; }
    void setVisible(int position) { m_entries[position].visible = true; }

private:
    QList<CatalogueEntry> m_entries;
};
