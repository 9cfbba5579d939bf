#pragma once

#include "simrequest.h"

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

#include <functional>

// What a site answers. The server adds the status line, Content-Length and "Connection: close".
struct SimResponse {
    int status = 200;
    QList<QByteArray> headers; // whole lines without line end, e.g. "Set-Cookie: a=b; path=/"
    QByteArray body;
    // Bytes of the body that go out with the head; the rest follows a moment later, as a slow site sends it.
    // -1: everything at once.
    qsizetype firstWrite = -1;

    // A Windows-1252 HTML page.
    static SimResponse html(const QByteArray& body, int status = 200);
    static SimResponse notFound(const QByteArray& path);
};

// "&", "<", ">" and '"' as entities, for echoing request data into pages.
QByteArray simHtmlEscape(const QByteArray& text);

// One message a simulated service accepted for sending.
struct Delivery {
    QString service;
    QByteArray account;
    QByteArray number;
    QByteArray message;     // the text the recipient gets, in Windows-1252 bytes
    QByteArray sender = {}; // the sender the form named; empty when the service takes none
    QByteArray when = {};   // "dd/MM/yyyy HH:mm" of a scheduled message; empty when it goes at once
};
Q_DECLARE_METATYPE(Delivery)

// One simulated web host. The server picks the site by the Host header.
class SimSite {
public:
    virtual ~SimSite() = default;
    virtual SimResponse handle(const SimRequest& request) = 0;
    // One line per demo account for the start-up banner.
    virtual QStringList demoAccounts() const { return {}; }

    void setDeliverySink(std::function<void(const Delivery&)> sink) { m_sink = std::move(sink); }

protected:
    void deliver(const Delivery& delivery) const;

private:
    std::function<void(const Delivery&)> m_sink;
};
