#include "mgm.h"

#include "base/cp1252.h"
#include "base/httpfunctions.h"

const ServiceDescriptor& MgmGateway::descriptor() const {
    static const ServiceDescriptor kDescriptor = [] {
        ServiceDescriptor d;
        d.name = "MGM";
        d.menuName = "MenuServidor4";
        d.caption = "MGM (130) -Movistar, Orange, Vodafone-";
        d.points = true;
        d.accountRow = 0;
        d.endpoints = {{"MGM", "www.mgm.sim"}};
        d.home = {"MGM", "/"};
        d.registration = {"MGM", "/"};
        d.accountInfo = "Requiere móvil verdadero";
        return d;
    }();
    return kDescriptor;
}

void MgmGateway::EnviaMGM(SendContext& c) {
    SmsObject& r = record();
    PointAt(r, c.endpointDirectory(), QStringLiteral("MGM"));
    r.Method = "POST ";
    r.Version = " HTTP/1.0";
    r.Referer.clear();
    if (c.step() == Login) {
        r.Path = "/tarifacliente.php";
        r.Cookie.clear();
        r.Body =
            "correo=" + FormValue(c.accountUser()) + "&password=" + FormValue(c.accountPassword()) + "&submit=Entrar";
        c.exchange(r, 9700, "Haciendo login");
    } else {
        // The values read from the login page go back as the site wrote them.
        r.Path = "/_envio_seguro2.php";
        r.Body = "CodCli=" + m_codCli + "&Correo=" + m_correo + "&nro_movil=" + FormValue(c.recipient()) +
                 "&mensaje_sms=" + CadenaEscape(c.messageText(), false);
        c.exchange(r, 0, "Enviando...");
    }
}

void MgmGateway::DesconectaMGM(SendContext& c) {
    SmsObject& r = record();
    const QByteArray& answer = c.answer();
    if (c.step() == Login) {
        c.setProgress(50);
        if (!answer.contains("Bienvenido")) {
            c.finish(Report::refused(LoginRefusedText()));
            return;
        }
        r.Cookie = ExtractCookies(answer);
        m_codCli = FieldValue(answer, "CodCli");
        m_correo = FieldValue(answer, "Correo");
        m_credit = TextBetween("Dispone de \"", "\"", answer).trimmed();
        bool ok = false;
        const int n = m_credit.toInt(&ok, 10);
        m_creditKnown = ok;
        if (ok) {
            m_credit = QByteArray::number(n);
            m_creditText = RemainingText(m_credit, "SMS en MGM");
            m_creditTextAfter = RemainingText(QByteArray::number(n - 1), "SMS en MGM");
        } else {
            m_creditText = W("Error al comprobar SMS restantes. Visita la web de MGM para saber cuántos te quedan");
        }
        if (c.pointsOnly()) {
            c.finish(Report::information(m_creditText).withCredit(m_creditKnown ? m_creditText : QByteArray()));
            return;
        }
        c.setStep(Send);
        EnviaMGM(c);
        return;
    }
    if (answer.contains("Su Mensaje ha sido Enviado"))
        c.finish(Report::sent(m_creditTextAfter).withCredit(m_creditKnown ? m_creditTextAfter : QByteArray()));
    else
        c.finish(Report::notSent(m_creditText).withCredit(m_creditKnown ? m_creditText : QByteArray()));
}
