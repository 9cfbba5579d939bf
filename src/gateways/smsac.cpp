#include "smsac.h"

#include "base/cp1252.h"
#include "base/httpfunctions.h"
#include "base/requestbuilder.h"
#include "engine/frontend.h"

const ServiceDescriptor& SmsAcGateway::descriptor() const {
    static const ServiceDescriptor kDescriptor = [] {
        ServiceDescriptor d;
        d.name = "SMS.ac";
        d.menuName = "MenuServidor9";
        d.caption = "SMS.ac (120) -Movistar, Orange, Vodafone- (5 SMS/día/movil)";
        d.visibleAtStart = false;
        d.numberClass = 1;
        d.accountRow = 5;
        d.endpoints = {{"SMS.ac", "www.smsac.sim"}};
        d.home = {"SMS.ac", "/"};
        d.accountInfo = "5 SMS/día/móvil. Requiere móvil verdadero. Internacional";
        d.revealedAlone = true;
        return d;
    }();
    return kDescriptor;
}

void SmsAcGateway::EnviaSMSac(SendContext& c) {
    SmsObject& r = record();
    PointAt(r, c.endpointDirectory(), QStringLiteral("SMS.ac"));
    r.Version = " HTTP/1.0";
    r.Referer.clear();
    r.Body.clear();
    switch (c.step()) {
    case Login:
        r.Method = "POST ";
        r.Path = "/Login/Login.aspx?Referer=newprofile";
        r.Cookie.clear();
        r.Body = "__EVENTTARGET=&__EVENTARGUMENT=&LoginControl%3ALoginUserId=" + FormValue(c.accountUser()) +
                 "&LoginControl%3Aloginpassword=" + FormValue(c.accountPassword()) +
                 "&LoginControl%3AbtnSignIn=Sign+in";
        c.exchange(r, 1000, "Haciendo login");
        break;
    case Home:
        r.Method = "GET ";
        r.Path = "/HomePage/Default.aspx";
        c.exchange(r, 30000, "Obteniendo WEB de acceso...");
        break;
    case Frame:
        // Path: the frame address read from the home page.
        r.Method = "GET ";
        c.exchange(r, 5300, "Leyendo __VIEWSTATE...");
        break;
    case Post: {
        // Path: the form target read from the frame page. The message goes as typed, accents and line breaks
        // included: the site reads the part as it stands.
        const QByteArray boundary = QByteArray("--") + kMultipartBoundary;
        auto part = [&boundary](const QByteArray& name, const QByteArray& value) {
            return boundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value + "\r\n";
        };
        r.Method = "POST ";
        r.Multipart = true;
        r.Body = part("__VIEWSTATE", m_viewState) + part("ToU", c.recipient()) + part("MessageBox", c.messageText()) +
                 part("Send", "  Send Now  ") + boundary + "--\r\n";
        c.exchange(r, 0, "Enviando SMS...");
        break;
    }
    default:
        // Path: where the post redirected, relative or a full address.
        r.Method = "GET ";
        c.exchange(r, 0, W("Comprobando envío..."));
        break;
    }
}

void SmsAcGateway::DesconectaSMSac(SendContext& c) {
    SmsObject& r = record();
    const QByteArray& answer = c.answer();
    // A missing marker does not stop the walk: the next request goes to whatever path results.
    auto notFound = [&c](const QByteArray& text) { c.frontend().messageBox(text, "Tarvelo", Frontend::Icon::None); };
    switch (c.step()) {
    case Login:
        c.setProgress(20);
        if (!answer.contains("Location:")) {
            c.finish(Report::notSent(' ' + LoginRefusedText()));
            return;
        }
        r.Cookie = ExtractCookies(answer);
        c.setStep(Home);
        break;
    case Home: {
        c.setProgress(40);
        r.Cookie = ExtractCookies(answer);
        const QByteArray query = TextBetween("src=\"/SendSMS/divHomepage.aspx", "\"", answer);
        if (query.isEmpty())
            notFound("error2");
        r.Path = "/SendSMS/divHomepage.aspx" + RequestTarget(query);
        c.setStep(Frame);
        break;
    }
    case Frame: {
        c.setProgress(60);
        const QByteArray action = TextBetween("action=\"", "\"", answer);
        if (action.isEmpty())
            notFound("error3");
        r.Path = "/SendSMS/" + RequestTarget(action);
        m_viewState = FieldValue(answer, "__VIEWSTATE");
        c.setStep(Post);
        break;
    }
    case Post: {
        c.setProgress(80);
        const QByteArray location = TextBetween("Location: ", "\r\n", answer);
        if (location.isEmpty())
            notFound("error4");
        r.Path = RequestTarget(location);
        c.setStep(Verdict);
        break;
    }
    default:
        if (answer.contains("Message Sent"))
            c.finish(Report::sent());
        else if (answer.contains("Message Failed"))
            c.finish(Report::notSent());
        else
            c.finish(Report::notSent(
                W("¡No se pudo saber si el SMS se envió o no. Accede al historial de envíos de la web de SMS.ac "
                  "para asegurarte")));
        return;
    }
    EnviaSMSac(c);
}
