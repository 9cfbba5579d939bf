#pragma once

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

// One network endpoint: the Host header name, the address to connect to, the port and, where they apply, the mail
// domain, the HELO name and a web page.
struct Endpoint {
    QByteArray host;
    QByteArray address; // empty: connect to host
    int port = 80;
    QByteArray domain;
    QByteArray helo;
    QByteArray url;

    QByteArray connectHost() const { return address.isEmpty() ? host : address; }
};

// Every host name, address, port, mail domain and web address the program uses. Built-in defaults, overridden
// section by section by "servidores.ini" in the data folder, which the program reads and never writes.
class EndpointDirectory {
public:
    EndpointDirectory(); // the program's own hosts; services add theirs with addDefault

    // A built-in section pointing at the simulator's HTTP port, or its mail port.
    void addDefault(const QString& section, const QByteArray& host, bool mail, const QByteArray& domain = {},
                    const QByteArray& helo = {}, const QByteArray& url = {});
    QStringList sectionNames() const; // in the order they were added
    static QStringList webKeys();     // Programa, Foro, Novatos, Skins, Java
    static constexpr int kDefaultSimHttpPort = 8780;
    static constexpr int kDefaultSimSmtpPort = 8725;

    // Reads overrides from servidores.ini in dataDir; a missing file changes nothing. Returns what is wrong in it,
    // one text per problem naming its section; an endpoint with a wrong port gets port 0, which cannot connect.
    QStringList loadOverrides(const QString& dataDir);

    Endpoint get(const QString& name) const;
    void set(const QString& name, const Endpoint& e);
    QByteArray web(const QString& key) const;
    void setWeb(const QString& key, const QByteArray& url);
    // A port of 80 in a step means "this endpoint's port".
    int portFor(const QString& name, int stepPort) const;

private:
    QHash<QString, Endpoint> m_endpoints;
    QStringList m_order;
    QSet<QString> m_mailSections; // spoken to in SMTP: port 25 when servidores.ini names none
    QHash<QString, QByteArray> m_web;
};
