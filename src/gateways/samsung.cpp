#include "samsung.h"

#include "base/cp1252.h"
#include "base/httpfunctions.h"
#include "engine/frontend.h"
#include "settings/endpoints.h"
#include "settings/options.h"

#include <QDate>

namespace {

const QString kMain = QStringLiteral("Samsung");
const QString kCommunity = QStringLiteral("SamsungComunidad");

// The longest message the send form takes; shorter ones are padded with blanks up to it.
constexpr int kPaddedLength = 159;
constexpr int kPointsPerMessage = 10;

QByteArray pointsText(int points) {
    return "Te quedan " + QByteArray::number(points) + " puntos en Samsung";
}

QByteArray pointsError() {
    return W("Error al comprobar puntos. Visita la web de Samsung para saber cuántos te quedan");
}

bool readPoints(const QByteArray& text, int& points) {
    bool ok = false;
    points = text.trimmed().toInt(&ok, 10);
    return ok;
}

QByteArray twoDigits(int value) {
    return QByteArray::number(value).rightJustified(2, '0');
}

} // namespace

const ServiceDescriptor& SamsungGateway::descriptor() const {
    static const ServiceDescriptor kDescriptor = [] {
        ServiceDescriptor d;
        d.name = "Samsung";
        d.menuName = "MenuServidor3";
        d.caption = "Samsung (160) -Movistar, Orange, Vodafone- (10 ptos/SMS)";
        d.points = true;
        d.accountRow = 1;
        d.endpoints = {{"Samsung", "www.samsung.sim"},
                       {"SamsungComunidad", "comunidad.samsung.sim"},
                       {"SamsungMiembros", "miembros.samsung.sim"}};
        d.registration = {"SamsungMiembros", "/esp/member/register_01.jsp?MEMBERGBN="};
        d.registrationOverTls = true;
        d.accountInfo =
            "1 pto al día por hacer login.\r\n5 ptos al día por \"Avisar a un amigo\"\r\n300 ptos por tener "
            "móvil Samsung (necesario num. de serie)";
        d.options = {{"MenuConfigurarRemitenteSamsung", "          Configurar remitente"},
                     {"MenuProgramarSamsung", "          Programar envío"}};
        return d;
    }();
    return kDescriptor;
}

QByteArray SamsungGateway::loginPath(const EndpointDirectory& endpoints, const QByteArray& user,
                                     const QByteArray& password) {
    // The main host sends the person on to the community host, named here in percent-encoded form.
    const QByteArray community = endpoints.get(kCommunity).host;
    const QByteArray root = "http%3A%2F%2F" + community + "%2F";
    const QByteArray goPage = "http%3A%2F%2F" + community + "%2Findex.jsp";
    return "/login.jsp?url_root=" + root + "&PAGE_MENU1=main&goPage=" + goPage + "&id=" + FormValue(user) +
           "&password=" + FormValue(password) + "&x=8&y=7";
}

QByteArray SamsungGateway::homePage(const EndpointDirectory& endpoints, const QByteArray& user,
                                    const QByteArray& password) const {
    // With an account the login address opens the site logged in.
    if (user.isEmpty() || password.isEmpty())
        return EndpointRoot(endpoints, kMain) + "/esp/index.jsp";
    return EndpointRoot(endpoints, kMain) + loginPath(endpoints, user, password);
}

void SamsungGateway::EnviaSamsung(SendContext& c) {
    SmsObject& r = record(c);
    QByteArray& sender = r.Slot2;
    const QByteArray& day = r.Slot4;
    const QByteArray& month = r.Slot5;
    const QByteArray& year = r.Slot6;
    const QByteArray& hour = r.Slot7;
    const QByteArray& minute = r.Slot8;
    const QByteArray& sendNow = r.Slot9;
    const QByteArray& handedId = r.Slot10;
    const QByteArray& handedPassword = r.Slot11;
    const EndpointDirectory& endpoints = c.endpointDirectory();

    PointAt(r, endpoints, kCommunity);
    switch (c.step()) {
    case 1:
        PointAt(r, endpoints, kMain);
        r.Method = "GET ";
        r.Version = " HTTP/1.1";
        r.Path = loginPath(endpoints, c.accountUser(), c.accountPassword());
        r.Cookie.clear();
        r.Referer.clear();
        r.Body.clear();
        c.exchange(r, 900, "Haciendo login...");
        return;
    case 2:
        // The two values the main host handed over go back as it wrote them.
        r.Method = "POST ";
        r.Version = " HTTP/1.0";
        r.Path = "/include/xt_login.jsp";
        r.Referer.clear();
        r.Body = "id=" + handedId + "&password=" + handedPassword;
        c.exchange(r, 1000, "Haciendo login...");
        return;
    case 3:
        r.Method = "GET ";
        r.Version = " HTTP/1.0";
        r.Path = "/funclub/community/main.jsp";
        r.Referer.clear();
        r.Body.clear();
        c.exchange(r, 2700, "Leyendo puntos...");
        return;
    default:
        break;
    }

    c.setStatus("Enviando...");
    Options& options = c.userOptions();
    sender = options.SamsungRemite; // the record mirrors the stored sender
    if (options.SamsungRemitente) {
        QByteArray typed = sender;
        if (!c.frontend().inputBox(W("Configuración del remitente"),
                                   W("Escribe el remitente. Advertencia: Si el destinatario contesta al SMS usando "
                                     "la opción \"responder\", es posible que el SMS de respuesta se pierda."),
                                   typed)) {
            c.stop();
            return;
        }
        if (c.step() != 4)
            return; // stopped while the prompt was open
        sender = typed;
        options.SamsungRemite = typed;
    }

    // The length before the map counts: every replacement reads back as one character on the site.
    const QByteArray text = c.messageText();
    const int length = int(text.size());
    const QByteArray message = ReplaceMap(text, SamsungTextMap()) + QByteArray(qMax(0, kPaddedLength - length), '+');
    r.Method = "POST ";
    r.Version = " HTTP/1.0";
    r.Path = "/funclub/community/sms/xt_sms_send.jsp";
    r.Referer = EndpointRoot(endpoints, kCommunity) + "/funclub/community/sms/sms_send.jsp";
    r.Body = "&msgbox=" + message + "&valLength=" + QByteArray::number(length) + "&sendto=" + FormValue(c.recipient()) +
             "&sendfrom=" + FormValue(sender) + "&send=" + sendNow + "&hour=" + hour + "&minute=" + minute +
             "&day=" + day + "&month=" + month + "&year=" + year;
    c.exchange(r, 0, "Enviando...");
}

void SamsungGateway::DesconectaSamsung(SendContext& c) {
    SmsObject& r = record(c);
    QByteArray& points = r.Slot3;
    QByteArray& pointsMessage = r.Slot4; // the delivery day until the send is written
    QByteArray& handedId = r.Slot10;
    QByteArray& handedPassword = r.Slot11;
    const QByteArray& answer = c.answer();

    switch (c.step()) {
    case 1:
        r.Cookie = ExtractCookies(answer);
        handedId = FieldValue(answer, "id");
        handedPassword = FieldValue(answer, "password");
        c.setStep(2);
        EnviaSamsung(c);
        return;
    case 2:
        r.Cookie = ExtractCookies(answer);
        c.setProgress(50);
        if (answer.contains("Tu+identificaci%F3n+es+incorrecta")) {
            c.Enviado(false, true, W("Nombre de usuario y/o contraseña no válidos"));
            return;
        }
        if (answer.contains("blockPW_passwd.jsp")) {
            c.Enviado(false, true,
                      W("Por motivos de seguridad, has de cambiar tu contraseña. Accede a la web del servidor "
                        "pinchando en el link y sigue las instrucciones"));
            return;
        }
        c.setStep(3);
        EnviaSamsung(c);
        return;
    case 3: {
        c.setProgress(66);
        points = TextBetween("Puntos: ", "<", answer);
        if (c.pointsOnly()) {
            int n = 0;
            if (readPoints(points, n)) {
                points = QByteArray::number(n);
                pointsMessage = pointsText(n);
            } else {
                pointsMessage = pointsError();
            }
            c.Enviado(true, false, "SOLOMENSAJE|" + pointsMessage);
            return;
        }
        c.setStep(4);
        // The send-now values the form expects when nothing is scheduled.
        r.Slot4 = "20";
        r.Slot5 = "10";
        r.Slot6 = "2002";
        r.Slot7 = "16";
        r.Slot8 = "50";
        r.Slot9 = "1";
        if (c.userOptions().SamsungProgramar)
            askSchedule(c);
        else
            EnviaSamsung(c);
        return;
    }
    default:
        break;
    }

    int n = 0;
    const bool known = readPoints(points, n);
    pointsMessage = known ? pointsText(n) : pointsError();
    if (answer.contains("Tu mensaje SMS se ha enviado")) {
        if (known) {
            points = QByteArray::number(n - kPointsPerMessage);
            pointsMessage = pointsText(n - kPointsPerMessage);
        }
        c.Enviado(true, false, pointsMessage);
        return;
    }
    c.Enviado(false, false, pointsMessage);
}

void SamsungGateway::askSchedule(SendContext& c) {
    SmsObject& r = record(c);
    // The window offers today at every showing: a day chosen earlier may already be past.
    QDate date = QDate::currentDate();
    QByteArray hour = m_hour;
    QByteArray minute = m_minute;
    const Frontend::ScheduleAnswer answer = c.frontend().askSchedule(date, hour, minute);
    if (c.step() != 4)
        return; // stopped while the window was open
    switch (answer) {
    case Frontend::ScheduleAnswer::Cancelled:
        c.stop();
        return;
    case Frontend::ScheduleAnswer::At:
        m_hour = hour;
        m_minute = minute;
        r.Slot4 = twoDigits(date.day());
        r.Slot5 = twoDigits(date.month());
        r.Slot6 = QByteArray::number(date.year()).rightJustified(4, '0');
        // From the window's lists; escaped all the same, as they could come from anywhere.
        r.Slot7 = FormValue(hour);
        r.Slot8 = FormValue(minute);
        r.Slot9 = "0";
        break;
    case Frontend::ScheduleAnswer::Now:
        break;
    }
    EnviaSamsung(c);
}
