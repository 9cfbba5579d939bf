#include "marbella.h"

#include "picturecode.h"

#include "base/cp1252.h"
#include "base/httpfunctions.h"

const ServiceDescriptor& MarbellaGateway::descriptor() const {
    static const ServiceDescriptor kDescriptor = [] {
        ServiceDescriptor d;
        d.name = "Marbella";
        d.menuName = "MenuServidor11";
        d.caption = "Marbella (60) -Movistar, Orange, Vodafone- (3 SMS/día)";
        d.group = ServiceDescriptor::Group::International;
        d.numberClass = 1;
        d.points = true;
        d.accountRow = 2;
        d.endpoints = {{"Marbella", "www.marbella.sim"}};
        d.home = {"Marbella", "/free-sms.asp"};
        d.registration = {"Marbella", "/sms/signup.asp"};
        d.accountInfo = "3 SMS diarios\r\nNo admite correos \"gratuitos\": hotmail, yahoo, gmail...";
        return d;
    }();
    return kDescriptor;
}

namespace {

// "sent" as the site's success word, but not inside "not sent".
bool SaysSent(const QByteArray& answer) {
    for (qsizetype at = answer.indexOf("sent"); at >= 0; at = answer.indexOf("sent", at + 1)) {
        if (at < 4 || answer.mid(at - 4, 4).toLower() != "not ")
            return true;
    }
    return false;
}

} // namespace

void MarbellaGateway::EnviaMarbella(SendContext& c) {
    SmsObject& r = record(c);
    const QByteArray& code = r.Slot1;
    const QByteArray& routingNumber = r.Slot3;
    PointAt(r, c.endpointDirectory(), QStringLiteral("Marbella"));
    r.Version = " HTTP/1.1";
    r.Referer.clear();
    r.Body.clear();
    QByteArray status;
    switch (c.step()) {
    case 1:
        r.Method = "POST ";
        r.Path = "/sms/login-process.asp";
        r.Cookie.clear();
        r.Body = "smsusername=" + FormValue(c.accountUser()) + "&smspassword=" + FormValue(c.accountPassword());
        status = "Haciendo login";
        break;
    case 2:
        r.Method = "GET ";
        r.Path = "/sms/account.asp";
        status = c.pointsOnly() ? "Obteniendo SMS restantes..." : "Obteniendo routingnumber...";
        break;
    case 3:
        r.Method = "GET ";
        r.Path = "/sms/CAPTCHA/CAPTCHA_image.asp";
        status = "Obteniendo imagen...";
        break;
    default: {
        // The country code is taken as the first two digits of the international number.
        const QByteArray& number = c.recipient();
        r.Method = "POST ";
        r.Path = "/sms/send-process.asp";
        r.Body = "countrycode=%2B" + FormValue(number.left(2)) + "&mobilenumber=" + FormValue(number.mid(2)) +
                 "&message=" + CadenaEscape(c.messageText(), false) + "&securityCode=" + FormValue(code) +
                 "&charCountMeter1=54&Submit=Click+Here+to+Send+Your+SMS&routingnumber=" + routingNumber;
        status = "Enviando...";
        break;
    }
    }
    c.exchange(r, 0, status);
}

void MarbellaGateway::DesconectaMarbella(SendContext& c) {
    SmsObject& r = record(c);
    QByteArray& limit = r.Slot1;     // later the typed code
    QByteArray& sentToday = r.Slot2; // later the result word of the code window
    QByteArray& routingNumber = r.Slot3;
    QByteArray& quotaText = r.Slot4;      // before sending
    QByteArray& quotaTextAfter = r.Slot5; // after a successful send
    int& left = r.Counter1;
    const QByteArray& answer = c.answer();
    switch (c.step()) {
    case 1:
        c.setProgress(50);
        if (!answer.contains("account.asp")) {
            c.Enviado(false, true, W("Nombre de usuario y/o contraseña no válidos"));
            return;
        }
        r.Cookie = ExtractCookies(answer);
        c.setStep(2);
        EnviaMarbella(c);
        return;
    case 2: {
        c.setProgress(50);
        limit = TextBetween("Daily Account Limit : ", "<", answer);
        sentToday = TextBetween("Sent Today : ", "<", answer);
        bool limitRead = false;
        bool sentRead = false;
        const int a = limit.trimmed().toInt(&limitRead, 10);
        const int b = sentToday.trimmed().toInt(&sentRead, 10);
        if (limitRead && sentRead) {
            left = a - b;
            quotaText = "Te quedan " + QByteArray::number(left) + " SMS por enviar hoy en Marbella";
            quotaTextAfter = "Te quedan " + QByteArray::number(left - 1) + " SMS por enviar hoy en Marbella";
        } else {
            quotaText = W("Error al comprobar SMS restantes. Visita la web de Marbella para saber cuántos te quedan");
            quotaTextAfter = quotaText; // never an old figure after a success
        }
        if (c.pointsOnly()) {
            c.Enviado(true, false, "SOLOMENSAJE|" + quotaText);
            return;
        }
        routingNumber = FieldValue(answer, "routingnumber");
        c.setStep(3); // the site decides whether the quota allows a send
        EnviaMarbella(c);
        return;
    }
    case 3: {
        QByteArray& code = r.Slot1;
        QByteArray& result = r.Slot2;
        CodeReply reply{result, code};
        if (AskPictureCode(c, PictureKind::Gif, true, reply) != CodeAsked::Answered)
            return;
        code = reply.code;
        result = reply.word;
        c.setStep(4);
        if (result == "Cancelar") {
            c.Enviado(false, true, {});
            return;
        }
        if (result == "Recargar")
            c.setStep(3);
        EnviaMarbella(c);
        return;
    }
    default:
        if (SaysSent(answer))
            c.Enviado(true, false, quotaTextAfter);
        else
            c.Enviado(false, false, quotaText);
        return;
    }
}
