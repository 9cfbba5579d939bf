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
    SmsObject& r = record();
    PointAt(r, c.endpointDirectory(), QStringLiteral("Marbella"));
    r.Version = " HTTP/1.1";
    r.Referer.clear();
    r.Body.clear();
    QByteArray status;
    switch (c.step()) {
    case Login:
        r.Method = "POST ";
        r.Path = "/sms/login-process.asp";
        r.Cookie.clear();
        r.Body = "smsusername=" + FormValue(c.accountUser()) + "&smspassword=" + FormValue(c.accountPassword());
        status = "Haciendo login";
        break;
    case Account:
        r.Method = "GET ";
        r.Path = "/sms/account.asp";
        status = c.pointsOnly() ? "Obteniendo SMS restantes..." : "Obteniendo routingnumber...";
        break;
    case Picture:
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
                 "&message=" + CadenaEscape(c.messageText(), false) + "&securityCode=" + FormValue(m_code) +
                 "&charCountMeter1=54&Submit=Click+Here+to+Send+Your+SMS&routingnumber=" + m_routingNumber;
        status = "Enviando...";
        break;
    }
    }
    c.exchange(r, 0, status);
}

void MarbellaGateway::DesconectaMarbella(SendContext& c) {
    SmsObject& r = record();
    const QByteArray& answer = c.answer();
    const auto credit = [this](const QByteArray& text) { return m_quotaKnown ? text : QByteArray(); };
    switch (c.step()) {
    case Login:
        c.setProgress(50);
        if (!answer.contains("account.asp")) {
            c.finish(Report::refused(LoginRefusedText()));
            return;
        }
        r.Cookie = ExtractCookies(answer);
        c.setStep(Account);
        EnviaMarbella(c);
        return;
    case Account: {
        c.setProgress(50);
        m_limit = TextBetween("Daily Account Limit : ", "<", answer);
        m_sentToday = TextBetween("Sent Today : ", "<", answer);
        bool limitRead = false;
        bool sentRead = false;
        const int a = m_limit.trimmed().toInt(&limitRead, 10);
        const int b = m_sentToday.trimmed().toInt(&sentRead, 10);
        m_quotaKnown = limitRead && sentRead;
        if (m_quotaKnown) {
            m_left = a - b;
            m_quotaText = RemainingText(QByteArray::number(m_left), "SMS por enviar hoy en Marbella");
            m_quotaTextAfter = RemainingText(QByteArray::number(m_left - 1), "SMS por enviar hoy en Marbella");
        } else {
            m_quotaText = W("Error al comprobar SMS restantes. Visita la web de Marbella para saber cuántos te quedan");
            m_quotaTextAfter = m_quotaText; // never an old figure after a success
        }
        if (c.pointsOnly()) {
            c.finish(Report::information(m_quotaText).withCredit(credit(m_quotaText)));
            return;
        }
        m_routingNumber = FieldValue(answer, "routingnumber");
        c.setStep(Picture); // the site decides whether the quota allows a send
        EnviaMarbella(c);
        return;
    }
    case Picture: {
        CodeReply reply{m_result, m_code};
        if (AskPictureCode(c, PictureKind::Gif, true, reply) != CodeAsked::Answered)
            return;
        m_code = reply.code;
        m_result = reply.word;
        c.setStep(Send);
        if (m_result == "Cancelar") {
            c.finish(Report::refused());
            return;
        }
        if (m_result == "Recargar")
            c.setStep(Picture);
        EnviaMarbella(c);
        return;
    }
    default:
        if (SaysSent(answer))
            c.finish(Report::sent(m_quotaTextAfter).withCredit(credit(m_quotaTextAfter)));
        else
            c.finish(Report::notSent(m_quotaText).withCredit(credit(m_quotaText)));
        return;
    }
}
