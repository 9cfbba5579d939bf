#pragma once

#include "engine/smsengine.h"
#include "gateways/allgateways.h"

#include <functional>
#include <stdexcept>

// The outcome report of the older form: sent or not, the service's own text or the standard box, the detail ("the
// information only" when it begins "SOLOMENSAJE|").
inline Report ReportOf(bool ok, bool ownText, const QByteArray& detail) {
    if (detail.startsWith("SOLOMENSAJE|"))
        return Report::information(detail.mid(12));
    return {ok ? Report::Kind::Sent : Report::Kind::NotSent, detail, ownText, {}};
}

// A service for driving the exchange machinery in tests: each step sends a fixed request and hands the answer to
// a function the test chooses.
class ProbeGateway : public Gateway {
public:
    const ServiceDescriptor& descriptor() const override {
        static const ServiceDescriptor kDescriptor = [] {
            ServiceDescriptor d;
            d.name = "Probe";
            d.menuName = "MenuServidor99";
            d.caption = "Probe (100) -Movistar-";
            return d;
        }();
        return kDescriptor;
    }
    void Envia(SendContext& c) override {
        if (failBeforeConnect)
            throw std::runtime_error("step failed before connecting");
        SmsObject& r = record();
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
            onAnswer(c);
    }

    int port = 80;
    QByteArray hostHeader = "probe.sim"; // a proxy in between connects to this name
    QByteArray body;                     // non-empty: the step posts it
    int readLimit = 0;
    bool failBeforeConnect = false;
    QList<QByteArray> answers;
    QList<int> steps;
    std::function<void(SendContext&)> onAnswer;
};

#include "fakeconnection.h"
#include "scriptedfrontend.h"

// An engine on a fake network with the probe service registered and shown as the service in use.
struct ProbeRig {
    ScriptedFrontend fe;
    FakeNetwork net;
    ProbeGateway* probe = nullptr;
    SmsEngine engine{fe, withProbe(probe), net.factory()};

    ProbeRig() { engine.selectServiceNamed("Probe"); }

    static GatewayList withProbe(ProbeGateway*& probe) {
        GatewayList list = AllGateways();
        auto g = std::make_unique<ProbeGateway>();
        probe = g.get();
        list.add(std::move(g));
        return list;
    }
};
