// A service's answer, as any server may send it: the text and HTTP helpers on it, and the whole MGM send
// (login, then the send or the points) fed with it in chunks.
#include "base/httpfunctions.h"
#include "engine/smsengine.h"
#include "fakeconnection.h"
#include "gateways/allgateways.h"
#include "scriptedfrontend.h"

#include <QCoreApplication>
#include <QList>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "property broken: %s\n", what);
        std::abort();
    }
}

void helpers(const QByteArray& answer) {
    const QByteArray cookies = ExtractCookies(answer);
    check(!cookies.contains('\r') && !cookies.contains('\n'), "a cookie list holds no line break");
    check(cookies.size() <= 8192, "the cookie list stays within its bound");
    const qsizetype head = answer.indexOf("\r\n\r\n");
    if (!cookies.isEmpty() && head >= 0) {
        // Only header lines count: the first pair comes from the head.
        const QByteArray first = cookies.left(cookies.indexOf(';'));
        check(answer.left(head).contains(first), "cookies come from the head");
    }

    for (const auto& [start, end] :
         {std::pair<QByteArray, QByteArray>{"Location: ", "\r\n"}, {"Dispone de \"", "\""}, {"Puntos: ", "<"}}) {
        const QByteArray between = TextBetween(start, end, answer);
        if (!between.isEmpty()) {
            check(answer.contains(start + between + end), "TextBetween lies between its markers");
            check(!between.contains(end), "TextBetween stops at the first end marker");
        }
        const int p = PosFrom(start, answer, 1);
        check(p == int(answer.indexOf(start)) + 1, "PosFrom finds the first occurrence");
    }
    const QByteArray field = FieldValue(answer, "CodCli");
    check(field.isEmpty() || answer.contains(field), "a field value is cut from the page");
}

// The engine, built once: MGM selected, an account set, a fake network that keeps the last connection.
struct Rig {
    ScriptedFrontend fe;
    FakeConnection* last = nullptr;
    int finished = 0;
    SmsEngine engine{fe, AllGateways(), [this] {
                         auto* c = new FakeConnection;
                         last = c;
                         return std::unique_ptr<Connection>(c);
                     }};

    Rig() {
        for (int i = 0; i < engine.catalogue().size(); ++i) {
            if (engine.catalogue().at(i).serviceName() == "MGM")
                engine.selectService(i);
        }
        const int row = engine.accounts().rowOf(QStringLiteral("MGM"));
        engine.accounts().user(row, 1) = "ana@mgm.sim";
        engine.accounts().password(row, 1) = "clave";
        QObject::connect(&engine, &SmsEngine::sendFinished, [this] { ++finished; });
    }
};

const QList<QByteArray> kHeaderNames = {
    "Accept:",  "Accept-Language:", "User-Agent:",    "Host:",         "Connection:",
    "Referer:", "Cookie:",          "Cache-control:", "Content-Type:", "Content-Length:"};

// Every line of the request head is the request line or one of the builder's headers: nothing read from the
// answer adds a line of its own.
void checkHead(const QByteArray& request) {
    const qsizetype end = request.indexOf("\r\n\r\n");
    check(end > 0, "a request has a head");
    const QList<QByteArray> lines = request.left(end).split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray& line = lines.at(i);
        check(line.endsWith('\r') || i == lines.size() - 1, "head lines end in CR LF");
        bool known = false;
        for (const QByteArray& name : kHeaderNames)
            known = known || line.startsWith(name);
        check(known, "no header comes from the answer");
        check(!line.chopped(line.endsWith('\r') ? 1 : 0).contains('\r'), "no bare CR in a header");
    }
}

void sendThrough(Rig& rig, const QByteArray& answer, bool points, int chunk) {
    rig.fe.boxes.clear();
    rig.fe.message = "hola";
    rig.fe.recipient = "612345678";
    rig.finished = 0;
    rig.last = nullptr;
    rig.engine.send(FieldsRequest(rig.fe, points));
    for (int exchange = 0; exchange < 4 && rig.engine.view().pararEnabled && rig.last; ++exchange) {
        FakeConnection* c = rig.last;
        rig.last = nullptr;
        c->accept();
        checkHead(c->written);
        for (qsizetype at = 0; at < answer.size() && !c->aborted; at += chunk)
            c->deliver(answer.mid(at, chunk));
        if (!c->aborted)
            c->peerClose();
    }
    check(!rig.engine.view().pararEnabled, "the send ends");
    check(rig.finished == 1, "exactly one outcome");
    check(rig.fe.boxes.size() <= 1, "at most one box");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

Rig* g_rig = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QCoreApplication app(*argc, *argv);
    g_rig = new Rig;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const QByteArray answer(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    helpers(answer);
    const int options = data[0];
    sendThrough(*g_rig, answer, options & 1, 1 + (options >> 1) * 61);
    return 0;
}
