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
        d.sharedRecord = true;
        d.revealedAlone = true;
        return d;
    }();
    return kDescriptor;
}

void SmsAcGateway::EnviaSMSac(SendContext& c) {
    SmsObject& r = record(c);
    // The record is shared: nothing SMSya, DanUP or the update left in it may reach SMS.ac.
    PointAt(r, c.endpointDirectory(), QStringLiteral("SMS.ac"));
    r.Version = " HTTP/1.0";
    r.Referer.clear();
    r.Body.clear();
    switch (c.step()) {
    case 1:
        r.Method = "POST ";
        r.Path = "/Login/Login.aspx?Referer=newprofile";
        r.Cookie.clear();
        r.Body = "__EVENTTARGET=&__EVENTARGUMENT=&LoginControl%3ALoginUserId=" + FormValue(c.accountUser()) +
                 "&LoginControl%3Aloginpassword=" + FormValue(c.accountPassword()) +
                 "&LoginControl%3AbtnSignIn=Sign+in";
        c.exchange(r, 1000, "Haciendo login");
        break;
    case 2:
        r.Method = "GET ";
        r.Path = "/HomePage/Default.aspx";
        c.exchange(r, 30000, "Obteniendo WEB de acceso...");
        break;
    case 3:
        // Path: the frame address read from the home page.
        r.Method = "GET ";
        c.exchange(r, 5300, "Leyendo __VIEWSTATE...");
        break;
    case 4: {
        // Path: the form target read from the frame page. The message goes as typed, accents and line breaks
        // included: the site reads the part as it stands.
        const QByteArray& viewState = r.Slot1;
        QByteArray& boundary = r.Slot2;
        boundary = QByteArray("--") + kMultipartBoundary;
        auto part = [&boundary](const QByteArray& name, const QByteArray& value) {
            return boundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value + "\r\n";
        };
        r.Method = "POST ";
        r.Multipart = true;
        r.Body = part("__VIEWSTATE", viewState) + part("ToU", c.recipient()) + part("MessageBox", c.messageText()) +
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
    SmsObject& r = record(c);
    QByteArray& viewState = r.Slot1;
    const QByteArray& answer = c.answer();
    // A missing marker does not stop the walk: the next request goes to whatever path results.
    auto notFound = [&c](const QByteArray& text) { c.frontend().messageBox(text, "Tarvelo", Frontend::Icon::None); };
    switch (c.step()) {
    case 1:
        c.setProgress(20);
        if (!answer.contains("Location:")) {
            c.Enviado(false, false, W(" Nombre de usuario y/o contraseña no válidos"));
            return;
        }
        r.Cookie = ExtractCookies(answer);
        c.setStep(2);
        break;
    case 2: {
        c.setProgress(40);
        r.Cookie = ExtractCookies(answer);
        const QByteArray query = TextBetween("src=\"/SendSMS/divHomepage.aspx", "\"", answer);
        if (query.isEmpty())
            notFound("error2");
        r.Path = "/SendSMS/divHomepage.aspx" + RequestTarget(query);
        c.setStep(3);
        break;
    }
    case 3: {
        c.setProgress(60);
        const QByteArray action = TextBetween("action=\"", "\"", answer);
        if (action.isEmpty())
            notFound("error3");
        r.Path = "/SendSMS/" + RequestTarget(action);
        viewState = FieldValue(answer, "__VIEWSTATE");
        c.setStep(4);
        break;
    }
    case 4: {
        c.setProgress(80);
        const QByteArray location = TextBetween("Location: ", "\r\n", answer);
        if (location.isEmpty())
            notFound("error4");
        r.Path = RequestTarget(location);
        c.setStep(5);
        break;
    }
    default:
        if (answer.contains("Message Sent"))
            c.Enviado(true, false, QByteArray());
        else if (answer.contains("Message Failed"))
            c.Enviado(false, false, QByteArray());
        else
            c.Enviado(false, false,
                      W("¡No se pudo saber si el SMS se envió o no. Accede al historial de envíos de la web de SMS.ac "
                        "para asegurarte"));
        return;
    }
    EnviaSMSac(c);
}
