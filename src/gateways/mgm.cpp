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
    SmsObject& r = record(c);
    PointAt(r, c.endpointDirectory(), QStringLiteral("MGM"));
    r.Method = "POST ";
    r.Version = " HTTP/1.0";
    r.Referer.clear();
    if (c.step() == 1) {
        r.Path = "/tarifacliente.php";
        r.Cookie.clear();
        r.Body =
            "correo=" + FormValue(c.accountUser()) + "&password=" + FormValue(c.accountPassword()) + "&submit=Entrar";
        c.exchange(r, 9700, "Haciendo login");
    } else {
        // The values read from the login page go back as the site wrote them.
        const QByteArray& codCli = r.Slot1;
        const QByteArray& correo = r.Slot2;
        r.Path = "/_envio_seguro2.php";
        r.Body = "CodCli=" + codCli + "&Correo=" + correo + "&nro_movil=" + FormValue(c.recipient()) +
                 "&mensaje_sms=" + CadenaEscape(c.messageText(), false);
        c.exchange(r, 0, "Enviando...");
    }
}

void MgmGateway::DesconectaMGM(SendContext& c) {
    SmsObject& r = record(c);
    QByteArray& codCli = r.Slot1;
    QByteArray& correo = r.Slot2;
    QByteArray& credit = r.Slot3;
    QByteArray& creditText = r.Slot4;      // before sending
    QByteArray& creditTextAfter = r.Slot5; // after a successful send
    const QByteArray& answer = c.answer();
    if (c.step() == 1) {
        c.setProgress(50);
        if (!answer.contains("Bienvenido")) {
            c.Enviado(false, true, W("Nombre de usuario y/o contraseña no válidos"));
            return;
        }
        r.Cookie = ExtractCookies(answer);
        codCli = FieldValue(answer, "CodCli");
        correo = FieldValue(answer, "Correo");
        credit = TextBetween("Dispone de \"", "\"", answer).trimmed();
        bool ok = false;
        const int n = credit.toInt(&ok, 10);
        if (ok) {
            credit = QByteArray::number(n);
            creditText = "Te quedan " + QByteArray::number(n) + " SMS en MGM";
            creditTextAfter = "Te quedan " + QByteArray::number(n - 1) + " SMS en MGM";
        } else {
            creditText = W("Error al comprobar SMS restantes. Visita la web de MGM para saber cuántos te quedan");
        }
        if (c.pointsOnly()) {
            c.Enviado(true, false, "SOLOMENSAJE|" + creditText);
            return;
        }
        c.setStep(2);
        EnviaMGM(c);
        return;
    }
    if (answer.contains("Su Mensaje ha sido Enviado"))
        c.Enviado(true, false, creditTextAfter);
    else
        c.Enviado(false, false, creditText);
}
