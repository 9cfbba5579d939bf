#pragma once

// For tests that link tarvelo_simlib: an engine on real sockets against the simulator in this process.

#include "scriptedfrontend.h"
#include "simserver.h"
#include "tempdatadir.h"

#include "engine/smsengine.h"
#include "gateways/allgateways.h"

#include <QSignalSpy>
#include <QTest>

// Every endpoint of the program points at the simulator's HTTP port, as servidores.ini does; the Host headers stay
// the service's own, so the simulator picks the site by them.
class SimRig {
public:
    explicit SimRig(const QByteArray& service, const QByteArray& user, const QByteArray& password)
        : engine(fe, AllGateways()) {
        started = sim.start(0, 0);
        engine.setDataDir(dir.path());
        for (const QString& section : engine.endpoints().sectionNames()) {
            Endpoint e = engine.endpoints().get(section);
            e.address = "127.0.0.1";
            e.port = sim.httpPort();
            engine.endpoints().set(section, e);
        }
        engine.selectServiceNamed(service);
        const int row = engine.accounts().rowOf(QString::fromLatin1(service));
        engine.accounts().user(row, 1) = user;
        engine.accounts().password(row, 1) = password;
        engine.accounts().setSelected(row, 1);
    }

    ScriptedFrontend fe;
    SimServer sim;
    SmsEngine engine;
    TempDataDir dir;
    bool started = false;

    // Sends (or asks for the points) and waits until the send ends; false when it did not end within timeoutMs.
    bool send(const QByteArray& message, const QByteArray& recipient = "612345678", int timeoutMs = 20000) {
        fe.message = message;
        fe.recipient = recipient;
        return run([this] { engine.send(FieldsRequest(fe)); }, timeoutMs);
    }
    bool points(int timeoutMs = 20000) {
        return run([this] { engine.send(FieldsRequest(fe, true)); }, timeoutMs);
    }

    // The last message box, or an empty one.
    ScriptedFrontend::Box lastBox() const { return fe.boxes.isEmpty() ? ScriptedFrontend::Box{} : fe.boxes.last(); }

private:
    template <typename Start> bool run(Start start, int timeoutMs) {
        QSignalSpy finished(&engine, &SmsEngine::sendFinished);
        start();
        return !finished.isEmpty() || !engine.view().pararEnabled || finished.wait(timeoutMs);
    }
};
