#pragma once

#include "fakeconnection.h"
#include "fakeserver.h"
#include "scriptedfrontend.h"
#include "tempdatadir.h"

#include "engine/smsengine.h"
#include "gateways/allgateways.h"

#include <QByteArray>
#include <QList>

// The account row of a service in the grids and the settings file, and the number of rows, as the services
// declare them.
int AccountRowOf(const QString& service);
int AccountRows();

// The bytes the program writes for one request, in the request builder's header order, so that a test can write
// the design's table rows as they stand. The line is "METHOD path VERSION" without its line end.
struct HttpRequestText {
    HttpRequestText(QByteArray requestLine, QByteArray hostHeader, QByteArray extra = {})
        : line(std::move(requestLine)), host(std::move(hostHeader)), extraHeader(std::move(extra)) {}

    QByteArray line;
    QByteArray host;
    QByteArray extraHeader; // a whole header line, e.g. "Authorization: Basic ..."
    QByteArray referer;
    QByteArray cookie;
    QByteArray body;
    bool multipart = false;

    QByteArray bytes() const;
};

// An engine with every service on a fake network: selects a service by its design name (hidden ones too), sets
// its account, sends or asks for the points, answers each exchange with prepared pages (whole or in chunks) and
// keeps every request written. The data folder is a fresh temporary one.
class GatewayRig {
public:
    explicit GatewayRig(const QByteArray& service, const QByteArray& user = "usuario",
                        const QByteArray& password = "clave");

    ScriptedFrontend fe;
    FakeNetwork net;
    SmsEngine engine;
    TempDataDir dir;

    void select(const QByteArray& service);
    void setAccount(const QByteArray& user, const QByteArray& password, int account = 1);
    const SmsObject& record(); // the selected service's request record

    // Starts a send of message to recipient (both Windows-1252), or a points-only query.
    void send(const QByteArray& message = "hola", const QByteArray& recipient = "612345678");
    void points();

    bool running() const { return engine.view().pararEnabled; }
    int exchanges() const { return net.count(); }
    // The request of the exchange in progress; accepting the connection is what makes the engine write it.
    QByteArray request();
    // Every request written so far, in order.
    QList<QByteArray> requests;

    // Answers the exchange in progress: accepts it, delivers the page (in chunks of chunkSize bytes; 0 = at once)
    // until the engine stops reading, then closes unless the engine already has.
    void answer(const QByteArray& page, int chunkSize = 0);
    // The connection of the exchange in progress cannot be made.
    void refuse();
    // Answers one exchange per page, in order, as long as the send runs.
    void run(const QList<QByteArray>& pages, int chunkSize = 0);

    // The last message box, or an empty one.
    ScriptedFrontend::Box lastBox() const { return fe.boxes.isEmpty() ? ScriptedFrontend::Box{} : fe.boxes.last(); }

private:
    FakeConnection* current();
    FakeConnection* m_accepted = nullptr;
};

// The same engine on real sockets: every endpoint section of the service points at one FakeServer on 127.0.0.1.
class SocketRig {
public:
    explicit SocketRig(const QByteArray& service, const QByteArray& user = "usuario",
                       const QByteArray& password = "clave");

    ScriptedFrontend fe;
    FakeServer server;
    SmsEngine engine;
    TempDataDir dir;

    // Sends (or asks for the points) and waits until the send ends; false when it did not end within timeoutMs.
    bool send(const QByteArray& message = "hola", const QByteArray& recipient = "612345678", int timeoutMs = 10000);
    bool points(int timeoutMs = 10000);
};
