#include "wowlg.h"

#include "base/cp1252.h"
#include "base/httpfunctions.h"

const ServiceDescriptor& WowlgGateway::descriptor() const {
    static const ServiceDescriptor kDescriptor = [] {
        ServiceDescriptor d;
        d.name = "WOWLG";
        d.menuName = "MenuServidor6";
        d.caption = "WOWLG (160) -Movistar, Orange, Vodafone- (1 pto/SMS y 10 SMS/mes)";
        d.visibleAtStart = false;
        d.points = true;
        d.accountRow = 10;
        d.endpoints = {{"WOWLG", "www.wowlg.sim"}, {"WOWLGMiembros", "miembros.wowlg.sim"}};
        d.home = {"WOWLG", "/enjoy/main.jsp"};
        d.registration = {"WOWLGMiembros", "/general/member_join.jsp"};
        d.accountInfo = "1 punto de plata por cada SMS enviado. Requiere mail verdadero. Dan 5 puntos de oro al "
                        "registrarse. 1 punto de oro = 10 puntos de plata. Límite de 10 SMS mensuales.";
        return d;
    }();
    return kDescriptor;
}

namespace {

const QString kSite = QStringLiteral("WOWLG");

// A decimal integer as the balance page writes it; blanks around it do not count.
bool IsInteger(const QByteArray& text) {
    bool ok = false;
    text.trimmed().toInt(&ok, 10);
    return ok;
}

} // namespace

void WowlgGateway::EnviaWowlg(SendContext& c) {
    SmsObject& r = record(c);
    PointAt(r, c.endpointDirectory(), kSite);
    const QByteArray root = EndpointRoot(c.endpointDirectory(), kSite);
    r.Version = " HTTP/1.0";
    switch (c.step()) {
    case 1:
        r.Method = "POST ";
        r.Path = "/general/pop_login_proc.jsp";
        r.Referer = root + "/general/login.jsp";
        r.Cookie.clear();
        r.Body = "returl=&localurl=&caller=main&userid=" + FormValue(c.accountUser()) +
                 "&passwd=" + FormValue(c.accountPassword());
        c.exchange(r, 0, "Haciendo login...");
        break;
    case 2:
        // Cookie: the login's, kept from step 1.
        r.Method = "POST ";
        r.Path = "/popup/popup_sms_send.jsp";
        r.Referer = root + "/enjoy/emoticon_main.jsp?menu=emoticon";
        r.Body = "menu=emoticon&category1=&category2=&sortType=2&searchType=0&searchKeyword=&seq=&parentSeq="
                 "&smsMessage=" +
                 CadenaEscape(c.messageText(), true) +
                 "&availableByte=70&recver_phone_num=" + FormValue(c.recipient()) +
                 "&recver_phone_num_real=" + FormValue(c.recipient()) + "&msg0=";
        c.exchange(r, 0, "Enviando SMS...");
        break;
    default:
        r.Method = "GET ";
        r.Path = "/enjoy/emoticon_history.jsp?menu=emoticon";
        r.Referer.clear();
        r.Body.clear();
        c.exchange(r, 0, m_statusText);
        break;
    }
}

void WowlgGateway::DesconectaWowlg(SendContext& c) {
    SmsObject& r = record(c);
    QByteArray& verdict = r.Slot1; // "OK", "CAMBIOS" (maintenance) or "ERR"
    QByteArray& gold = r.Slot2;
    QByteArray& silver = r.Slot3;
    QByteArray& balanceText = r.Slot4;
    const QByteArray& answer = c.answer();

    if (c.step() == 1) {
        c.setProgress(50);
        if (!answer.contains("/enjoy/main.jsp")) {
            c.Enviado(false, true, W("Nombre de usuario y/o contraseña no válidos"));
            return;
        }
        r.Cookie = ExtractCookies(answer);
        if (c.pointsOnly()) {
            m_statusText = "Comprobando puntos...";
            c.setStatus(m_statusText);
            c.setStep(3);
        } else {
            c.setStep(2);
        }
        EnviaWowlg(c);
        return;
    }

    if (c.step() == 2) {
        // The balances are read after every attempt, sent or not.
        if (answer.contains("Tu mensaje ha sido enviado")) {
            verdict = "OK";
            m_statusText = W("¡¡Mensaje enviado con éxito al servidor SMS!! Obteniendo puntos restantes ...");
        } else {
            verdict = answer.contains("cambios en nuestros sistema") ? "CAMBIOS" : "ERR";
            m_statusText = W("¡¡Mensaje no enviado al servidor SMS!! Obteniendo puntos restantes ...");
        }
        c.setStatus(m_statusText);
        c.setStep(3);
        EnviaWowlg(c);
        return;
    }

    gold = TextBetween("Oro : ", "<", answer);
    silver = TextBetween("Plata : ", "<", answer);
    if (IsInteger(gold) && IsInteger(silver))
        balanceText = "Te quedan " + gold + " puntos de oro y " + silver + " puntos de plata en LG Mobile";
    else
        balanceText = W(" Error al comprobar puntos. Visita la web de LG Mobile para saber cuántos te quedan");
    if (c.pointsOnly()) {
        c.Enviado(true, false, "SOLOMENSAJE|" + balanceText);
        return;
    }
    if (verdict == "OK")
        c.Enviado(true, false, balanceText);
    else if (verdict == "CAMBIOS")
        c.Enviado(false, false,
                  W("Se están produciendo cambios en la web de LG Mobile y el servicio de SMS está desactivado "
                    "temporalmente.") +
                      balanceText);
    else
        c.Enviado(false, false, balanceText);
}
