#include "gatewayrig.h"

#include "base/cp1252.h"
#include "gateways/allgateways.h"

#include <QSignalSpy>

int AccountRowOf(const QString& service) {
    return int(AllGateways().accountServices().indexOf(service));
}

int AccountRows() {
    return int(AllGateways().accountServices().size());
}

QByteArray HttpRequestText::bytes() const {
    QByteArray out = line + "\r\nAccept: */*\r\nAccept-Language: es\r\n";
    if (!extraHeader.isEmpty())
        out += extraHeader + "\r\n";
    out += "User-Agent: Mozilla/5.0\r\nHost: " + host + "\r\nConnection: Close\r\n";
    if (!referer.isEmpty())
        out += "Referer: " + referer + "\r\n";
    if (!cookie.isEmpty())
        out += "Cookie: " + cookie + "\r\n";
    out += "Cache-control: no-cache\r\n";
    if (!body.isEmpty()) {
        out += multipart ? QByteArray("Content-Type: multipart/form-data; boundary=---------------------------"
                                      "265001916915724\r\n")
                         : QByteArray("Content-Type: application/x-www-form-urlencoded\r\n");
        out += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    }
    return out + "\r\n" + body;
}

namespace {

// Clicks the entry of a service by its design name, revealing it first when it is hidden.
void selectService(SmsEngine& engine, const QByteArray& service) {
    if (!engine.selectServiceNamed(service))
        qFatal("no service called %s", service.constData());
}

void setAccountOf(SmsEngine& engine, const QByteArray& service, const QByteArray& user, const QByteArray& password,
                  int account) {
    const int row = engine.accounts().rowOf(Cp1252::toUnicode(service));
    if (row < 0)
        return;
    engine.accounts().user(row, account) = user;
    engine.accounts().password(row, account) = password;
    engine.accounts().setSelected(row, account);
}

} // namespace

GatewayRig::GatewayRig(const QByteArray& service, const QByteArray& user, const QByteArray& password)
    : engine(fe, AllGateways(), net.factory()) {
    CountSignals(engine, fe);
    engine.setDataDir(dir.path());
    select(service);
    setAccount(user, password);
}

void GatewayRig::select(const QByteArray& service) {
    selectService(engine, service);
}

void GatewayRig::setAccount(const QByteArray& user, const QByteArray& password, int account) {
    setAccountOf(engine, engine.view().panServer, user, password, account);
}

const SmsObject& GatewayRig::record() {
    return *engine.recordOf(engine.view().panServer);
}

void GatewayRig::send(const QByteArray& message, const QByteArray& recipient) {
    fe.message = message;
    fe.recipient = recipient;
    engine.send(FieldsRequest(fe));
}

void GatewayRig::points() {
    engine.send(FieldsRequest(fe, true));
}

FakeConnection* GatewayRig::current() {
    FakeConnection* c = net.last();
    if (!c)
        qFatal("no exchange was started");
    return c;
}

QByteArray GatewayRig::request() {
    FakeConnection* c = current();
    if (c != m_accepted) {
        m_accepted = c;
        c->accept();
        requests << c->written;
    }
    return c->written;
}

void GatewayRig::answer(const QByteArray& page, int chunkSize) {
    request();
    FakeConnection* c = m_accepted;
    const int step = chunkSize > 0 ? chunkSize : int(qMax<qsizetype>(page.size(), 1));
    for (qsizetype at = 0; at < page.size() && !c->aborted; at += step)
        c->deliver(page.mid(at, step));
    if (!c->aborted)
        c->peerClose();
}

void GatewayRig::refuse() {
    current()->refuse();
}

void GatewayRig::run(const QList<QByteArray>& pages, int chunkSize) {
    for (const QByteArray& page : pages) {
        if (!running())
            return;
        answer(page, chunkSize);
    }
}

SocketRig::SocketRig(const QByteArray& service, const QByteArray& user, const QByteArray& password)
    : engine(fe, AllGateways()) {
    CountSignals(engine, fe);
    engine.setDataDir(dir.path());
    Gateway* g = engine.gateways().find(service);
    if (!g)
        qFatal("no service called %s", service.constData());
    for (const EndpointDefault& d : g->descriptor().endpoints) {
        const QString section = QString::fromLatin1(d.section);
        Endpoint e = engine.endpoints().get(section);
        e.address = "127.0.0.1";
        e.port = server.port();
        engine.endpoints().set(section, e);
    }
    selectService(engine, service);
    setAccountOf(engine, service, user, password, 1);
}

bool SocketRig::send(const QByteArray& message, const QByteArray& recipient, int timeoutMs) {
    fe.message = message;
    fe.recipient = recipient;
    QSignalSpy finished(&engine, &SmsEngine::sendFinished);
    engine.send(FieldsRequest(fe));
    return !finished.isEmpty() || !engine.view().pararEnabled || finished.wait(timeoutMs);
}

bool SocketRig::points(int timeoutMs) {
    QSignalSpy finished(&engine, &SmsEngine::sendFinished);
    engine.send(FieldsRequest(fe, true));
    return !finished.isEmpty() || !engine.view().pararEnabled || finished.wait(timeoutMs);
}
