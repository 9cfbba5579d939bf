#pragma once

#include "simsite.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class EndpointDirectory;
class OrangeMail;
class QTcpServer;
class QTcpSocket;

// The simulator's listening side: one HTTP port on 127.0.0.1 that hands each request to the site named by its Host
// header, and one port for the mail gateway. Everything runs on the event loop; nothing blocks.
class SimServer : public QObject {
    Q_OBJECT
public:
    // Registers the built-in sites under their default host names.
    explicit SimServer(QObject* parent = nullptr);
    ~SimServer() override;

    // Port 0 picks any free port. Fails when either port cannot be opened; then neither listens.
    bool start(quint16 httpPort = 0, quint16 smtpPort = 0);
    QString errorString() const { return m_error; }
    quint16 httpPort() const;
    quint16 smtpPort() const;

    // Writes dataDir/servidores.ini pointing every endpoint of the program at this server. Needs start() first.
    bool writeServersIni(const QString& dataDir) const;

    // Takes the site; it answers for each of the host names (compared without case).
    SimSite* addSite(const QList<QByteArray>& hosts, std::unique_ptr<SimSite> site);
    SimSite* site(const QByteArray& host) const;
    OrangeMail& mail() const { return *m_mail; } // the mail gateway on the SMTP port
    QStringList demoAccounts() const;

    QList<Delivery> deliveries() const { return m_deliveries; }
    // Every complete request, byte for byte, in arrival order.
    QList<QByteArray> requests() const { return m_requests; }
    // All bytes read on the HTTP port so far, complete requests or not.
    qint64 bytesReceived() const { return m_bytesReceived; }

Q_SIGNALS:
    void delivered(const Delivery& delivery);

private:
    struct Connection {
        QByteArray buffer;
        bool answered = false;
    };

    void acceptHttp();
    void acceptSmtp();
    void readHttp(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const SimResponse& response, bool withBody = true);
    void forget(QTcpSocket* socket);

    QTcpServer* m_http = nullptr;
    QTcpServer* m_smtp = nullptr;
    OrangeMail* m_mail = nullptr;
    QHash<QTcpSocket*, Connection> m_connections;
    std::vector<std::unique_ptr<SimSite>> m_sites;
    QHash<QByteArray, SimSite*> m_hosts;
    QList<Delivery> m_deliveries;
    QList<QByteArray> m_requests;
    qint64 m_bytesReceived = 0;
    QString m_error;
};

// The program's built-in endpoints, services included: the host names the sites answer for.
EndpointDirectory SimEndpoints();
