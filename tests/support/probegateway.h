#pragma once

#include "engine/smsengine.h"
#include "gateways/allgateways.h"

#include <functional>
#include <stdexcept>

// A service for driving the exchange machinery in tests: each step sends a fixed request and hands the answer to
// a function the test chooses.
class ProbeGateway : public Gateway {
public:
    const ServiceDescriptor& descriptor() const override {
        static const ServiceDescriptor kDescriptor = [] {
            ServiceDescriptor d;
            d.name = "Probe";
            d.menuName = "MenuProbe";
            d.caption = "Probe (100) -Movistar-";
            d.sharedRecord = true;
            return d;
        }();
        return kDescriptor;
    }
    void Envia(SendContext& c) override {
        if (failBeforeConnect)
            throw std::runtime_error("step failed before connecting");
        SmsObject& r = record(c);
        r.Method = body.isEmpty() ? "GET " : "POST ";
        r.Version = " HTTP/1.0";
        r.Path = "/paso" + QByteArray::number(c.step());
        r.HostHeader = hostHeader;
        r.ConnectHost = "127.0.0.1";
        r.Port = port;
        r.Cookie.clear();
        r.Referer.clear();
        r.Body = body;
        c.exchange(r, readLimit, "Paso " + QByteArray::number(c.step()));
    }
    void Desconecta(SendContext& c) override {
        answers.append(c.answer());
        steps.append(c.step());
        if (onAnswer)
            onAnswer(dynamic_cast<SmsEngine&>(c));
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
    ProbeGateway* probe = nullptr;
    SmsEngine engine{fe, withProbe(probe), net.factory()};

    ProbeRig() { engine.view.panServer = "Probe"; }

    static GatewayList withProbe(ProbeGateway*& probe) {
        GatewayList list = AllGateways();
        auto g = std::make_unique<ProbeGateway>();
        probe = g.get();
        list.add(std::move(g));
        return list;
    }
};
