#pragma once

#include "scriptedfrontend.h"
#include "simserver.h"
#include "tempdatadir.h"

#include "base/cp1252.h"
#include "engine/smsengine.h"
#include "gateways/allgateways.h"

#include <QSignalSpy>

// The program's engine on real sockets against the simulator, through the servidores.ini the simulator writes: a
// send here is what the window or tarvelo-cli does against tarvelo-sim.
struct SiteRig {
    TempDataDir dir;
    SimServer sim;
    ScriptedFrontend fe;
    SmsEngine engine{fe, AllGateways()};
    bool ready = false;

    explicit SiteRig(const QByteArray& service) {
        ready = dir.isValid() && sim.start(0, 0) && sim.writeServersIni(dir.path());
        engine.endpoints().loadOverrides(dir.path());
        engine.setDataDir(dir.path());
        engine.revealServices(true);
        for (int i = 0; i < engine.catalogue().size(); ++i) {
            if (engine.catalogue().at(i).kind == CatalogueEntry::Kind::Service &&
                engine.catalogue().at(i).serviceName() == service)
                engine.selectService(i);
        }
        ready = ready && engine.view().panServer == service;
    }

    template <class Site> Site* site(const char* section) const {
        return static_cast<Site*>(sim.site(SimEndpoints().get(QString::fromLatin1(section)).host));
    }

    void setAccount(const QByteArray& user, const QByteArray& password) {
        const int row = engine.accounts().rowOf(Cp1252::toUnicode(engine.view().panServer));
        engine.accounts().user(row, 1) = user;
        engine.accounts().password(row, 1) = password;
        engine.accounts().setSelected(row, 1);
    }

    // Sends (or asks for the points) and waits until the send ends; false when it did not end in time.
    bool send(const QByteArray& message, const QByteArray& recipient = "612345678") {
        fe.message = message;
        fe.recipient = recipient;
        QSignalSpy finished(&engine, &SmsEngine::sendFinished);
        engine.send(FieldsRequest(fe));
        return !finished.isEmpty() || !engine.view().pararEnabled || finished.wait(20000);
    }
    bool points() {
        QSignalSpy finished(&engine, &SmsEngine::sendFinished);
        engine.send(FieldsRequest(fe, true));
        return !finished.isEmpty() || !engine.view().pararEnabled || finished.wait(20000);
    }

    QByteArray lastBox() const { return fe.boxes.isEmpty() ? QByteArray() : fe.boxes.last().text; }
};
