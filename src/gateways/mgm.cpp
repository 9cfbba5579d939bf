#include "mgm.h"

#include "engine/cp1252.h"
#include "engine/httpfunctions.h"
#include "engine/smsengine.h"

SmsObject& MgmGateway::record(SmsEngine& engine) const {
    return engine.Mgm;
}

void MgmGateway::EnviaMGM(SmsEngine& e) {
    SmsObject& r = e.Mgm;
    e.pointAt(r, QStringLiteral("MGM"));
    r.Method = "POST ";
    r.Version = " HTTP/1.0";
    r.Referer.clear();
    if (e.Step == 1) {
        r.Path = "/tarifacliente.php";
        r.Cookie.clear();
        r.Body = "correo=" + FormValue(e.accounts.selectedUser(QStringLiteral("MGM"))) +
                 "&password=" + FormValue(e.accounts.selectedPassword(QStringLiteral("MGM"))) + "&submit=Entrar";
        e.exchange(r, 9700, "Haciendo login");
    } else {
        r.Path = "/_envio_seguro2.php";
        r.Body = "CodCli=" + FormValue(r.Slot1) + "&Correo=" + FormValue(r.Slot2) +
                 "&nro_movil=" + FormValue(e.Recipient) + "&mensaje_sms=" + CadenaEscape(e.messageText(), false);
        e.exchange(r, 0, "Enviando...");
    }
}

void MgmGateway::DesconectaMGM(SmsEngine& e) {
    SmsObject& r = e.Mgm;
    if (e.Step == 1) {
        e.setProgress(50);
        if (!e.Answer.contains("Bienvenido")) {
            e.Enviado(false, true, W("Nombre de usuario y/o contraseña no válidos"));
            return;
        }
        r.Cookie = ExtractCookies(e.Answer);
        r.Slot1 = FieldValue(e.Answer, "CodCli");
        r.Slot2 = FieldValue(e.Answer, "Correo");
        r.Slot3 = TextBetween("Dispone de \"", "\"", e.Answer).trimmed();
        bool ok = false;
        const int n = r.Slot3.toInt(&ok, 10);
        if (ok) {
            r.Slot3 = QByteArray::number(n);
            r.Slot4 = "Te quedan " + QByteArray::number(n) + " SMS en MGM";
            r.Slot5 = "Te quedan " + QByteArray::number(n - 1) + " SMS en MGM";
        } else {
            r.Slot4 = W("Error al comprobar SMS restantes. Visita la web de MGM para saber cuántos te quedan");
        }
        if (e.PointsOnly) {
            e.Enviado(true, false, "SOLOMENSAJE|" + r.Slot4);
            return;
        }
        e.Step = 2;
        EnviaMGM(e);
        return;
    }
    if (e.Answer.contains("Su Mensaje ha sido Enviado"))
        e.Enviado(true, false, r.Slot5);
    else
        e.Enviado(false, false, r.Slot4);
}
