#include "danet.h"

#include "base/cp1252.h"
#include "base/httpfunctions.h"

const ServiceDescriptor& DanetGateway::descriptor() const {
    static const ServiceDescriptor kDescriptor = [] {
        ServiceDescriptor d;
        d.name = "Danet";
        d.menuName = "MenuServidor8";
        d.caption = "Danet (120) -Movistar, Orange, Vodafone-";
        d.visibleAtStart = false;
        d.points = true;
        d.accountRow = 4;
        d.endpoints = {{"Danet", "www.danet.sim"}};
        d.home = {"Danet", "/"};
        d.registration = {"Danet", ""};
        d.accountInfo = "10 SMS por registrarte. Requiere mail verdadero";
        return d;
    }();
    return kDescriptor;
}

void DanetGateway::EnviaDanet(SendContext& c) {
    SmsObject& r = record();
    PointAt(r, c.endpointDirectory(), QStringLiteral("Danet"));
    r.Version = " HTTP/1.1";
    r.Referer.clear();
    switch (c.step()) {
    case Login:
        // The site's form puts the password first.
        r.Method = "POST ";
        r.Path = "/login.php";
        r.Cookie.clear();
        r.Body = "usuari%5Fpassword=" + FormValue(c.accountPassword()) + "&usuari%5Fnom=" + FormValue(c.accountUser());
        c.exchange(r, 0, "Haciendo login...");
        break;
    case Send:
        r.Method = "POST ";
        r.Path = "/sms/M-Direct.php";
        r.Body = "numero=" + FormValue(c.recipient()) +
                 "&lenSSig=0&lenLSig=0&lenSysSig=0&msgCL=99&mensaje=" + CadenaEscape(c.messageText(), false) +
                 "&enviar.x=30&enviar.y=16";
        c.exchange(r, 4850, "Enviando...");
        break;
    default:
        r.Method = "GET ";
        r.Path = "/sms/index.php";
        r.Body.clear();
        c.exchange(r, 8150, "Comprobando SMS restantes...");
        break;
    }
}

void DanetGateway::DesconectaDanet(SendContext& c) {
    SmsObject& r = record();
    const QByteArray& answer = c.answer();
    switch (c.step()) {
    case Login:
        c.setProgress(50);
        if (answer.contains("login=0")) {
            c.finish(Report::refused(LoginRefusedText()));
            return;
        }
        r.Cookie = ExtractCookies(answer);
        c.setStep(c.pointsOnly() ? Remaining : Send);
        EnviaDanet(c);
        return;
    case Send:
        // Only the first part of the page was read; the picture must be in it.
        c.finish(answer.contains("ok_sms.gif") ? Report::sent() : Report::notSent());
        return;
    default: {
        m_remaining = TextBetween("Te quedan <font size=\"4\"><strong>", "<", answer).trimmed();
        bool ok = false;
        m_remaining.toInt(&ok, 10);
        // The figure as the page gives it: "08" stays "08".
        m_remainingText = ok ? RemainingText(m_remaining, "SMS en Danet")
                             : QByteArray("Error al obtener SMS restantes. Consulta la web de Danet");
        c.finish(Report::information(m_remainingText).withCredit(ok ? m_remainingText : QByteArray()));
        return;
    }
    }
}
