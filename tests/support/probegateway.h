#pragma once

#include "engine/smsengine.h"
#include "gateways/gateway.h"

#include <functional>
#include <stdexcept>

// A service for driving the exchange machinery in tests: each step sends a fixed request and hands the answer to
// a function the test chooses.
class ProbeGateway : public Gateway {
public:
    QString name() const override { return QStringLiteral("Probe"); }
    QString accountSection() const override { return {}; }
    SmsObject& record(SmsEngine& engine) const override { return engine.Shared; }
    void Envia(SmsEngine& e) override {
        if (failBeforeConnect)
            throw std::runtime_error("step failed before connecting");
        SmsObject& r = e.Shared;
        r.Method = body.isEmpty() ? "GET " : "POST ";
        r.Version = " HTTP/1.0";
        r.Path = "/paso" + QByteArray::number(e.Step);
        r.HostHeader = hostHeader;
        r.ConnectHost = "127.0.0.1";
        r.Port = port;
        r.Cookie.clear();
        r.Referer.clear();
        r.Body = body;
        e.exchange(r, readLimit, "Paso " + QByteArray::number(e.Step));
    }
    void Desconecta(SmsEngine& e) override {
        answers.append(e.Answer);
        steps.append(e.Step);
        if (onAnswer)
            onAnswer(e);
    }

    int port = 80;
    QByteArray hostHeader = "probe.sim"; // a proxy in between connects to this name
    QByteArray body;                     // non-empty: the step posts it
    int readLimit = 0;
    bool failBeforeConnect = false;
    QList<QByteArray> answers;
    QList<int> steps;
    std::function<void(SmsEngine&)> onAnswer;
};

#include "fakeconnection.h"
#include "scriptedfrontend.h"

// An engine on a fake network with the probe service registered and shown as the service in use.
struct ProbeRig {
    ScriptedFrontend fe;
    FakeNetwork net;
    SmsEngine engine{fe, net.factory()};
    ProbeGateway* probe = nullptr;

    ProbeRig() {
        auto g = std::make_unique<ProbeGateway>();
        probe = g.get();
        engine.gateways().add(std::move(g));
        engine.view.panServer = "Probe";
    }
};
