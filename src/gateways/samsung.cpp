#include "samsung.h"

#include "base/cp1252.h"
#include "base/httpfunctions.h"
#include "engine/frontend.h"
#include "settings/endpoints.h"
#include "settings/servicesettings.h"

#include <QDate>

namespace {

const QString kMain = QStringLiteral("Samsung");
// What the service keeps in the settings file.
constexpr char kSection[] = "Samsung";
constexpr char kAskSender[] = "Remitente";
constexpr char kSender[] = "Remite";
constexpr char kSchedule[] = "Programar";
const QString kCommunity = QStringLiteral("SamsungComunidad");

// The longest message the send form takes; shorter ones are padded with blanks up to it.
constexpr int kPaddedLength = 159;
constexpr int kPointsPerMessage = 10;

QByteArray pointsText(int points) {
    return RemainingText(QByteArray::number(points), "puntos en Samsung");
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
        // Ask for the sender, the last sender, offer the scheduled send.
        d.settingsSection = kSection;
        d.settings = {{kAskSender, true, "MenuConfigurarRemitenteSamsung", "          Configurar remitente"},
                      {kSender, false},
                      {kSchedule, true, "MenuProgramarSamsung", "          Programar envío"}};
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
    SmsObject& r = record();
    const EndpointDirectory& endpoints = c.endpointDirectory();

    PointAt(r, endpoints, kCommunity);
    switch (c.step()) {
    case Login:
        PointAt(r, endpoints, kMain);
        r.Method = "GET ";
        r.Version = " HTTP/1.1";
        r.Path = loginPath(endpoints, c.accountUser(), c.accountPassword());
        r.Cookie.clear();
        r.Referer.clear();
        r.Body.clear();
        c.exchange(r, 900, "Haciendo login...");
        return;
    case CommunityLogin:
        // The two values the main host handed over go back as it wrote them.
        r.Method = "POST ";
        r.Version = " HTTP/1.0";
        r.Path = "/include/xt_login.jsp";
        r.Referer.clear();
        r.Body = "id=" + m_handedId + "&password=" + m_handedPassword;
        c.exchange(r, 1000, "Haciendo login...");
        return;
    case Points:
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
    ServiceSettings& stored = c.stored();
    m_sender = stored.text(kSection, kSender);
    if (const std::optional<QByteArray>& chosen = c.choices().sender) {
        // Chosen beforehand: kept as an answered prompt keeps it.
        m_sender = *chosen;
        stored.setText(kSection, kSender, m_sender);
    } else if (stored.flag(kSection, kAskSender)) {
        QByteArray typed = m_sender;
        if (!c.frontend().inputBox(W("Configuración del remitente"),
                                   W("Escribe el remitente. Advertencia: Si el destinatario contesta al SMS usando "
                                     "la opción \"responder\", es posible que el SMS de respuesta se pierda."),
                                   typed)) {
            c.stop();
            return;
        }
        if (c.step() != Send)
            return; // stopped while the prompt was open
        m_sender = typed;
        stored.setText(kSection, kSender, typed);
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
             "&sendfrom=" + FormValue(m_sender) + "&send=" + m_sendNow + "&hour=" + m_hour + "&minute=" + m_minute +
             "&day=" + m_day + "&month=" + m_month + "&year=" + m_year;
    c.exchange(r, 0, "Enviando...");
}

void SamsungGateway::DesconectaSamsung(SendContext& c) {
    SmsObject& r = record();
    const QByteArray& answer = c.answer();

    switch (c.step()) {
    case Login:
        r.Cookie = ExtractCookies(answer);
        m_handedId = FieldValue(answer, "id");
        m_handedPassword = FieldValue(answer, "password");
        c.setStep(CommunityLogin);
        EnviaSamsung(c);
        return;
    case CommunityLogin:
        r.Cookie = ExtractCookies(answer);
        c.setProgress(50);
        if (answer.contains("Tu+identificaci%F3n+es+incorrecta")) {
            c.finish(Report::refused(LoginRefusedText()));
            return;
        }
        if (answer.contains("blockPW_passwd.jsp")) {
            c.finish(Report::refused(W("Por motivos de seguridad, has de cambiar tu contraseña. Accede a la web del "
                                       "servidor pinchando en el link y sigue las instrucciones")));
            return;
        }
        c.setStep(Points);
        EnviaSamsung(c);
        return;
    case Points: {
        c.setProgress(66);
        m_points = TextBetween("Puntos: ", "<", answer);
        if (c.pointsOnly()) {
            int n = 0;
            const bool known = readPoints(m_points, n);
            if (known) {
                m_points = QByteArray::number(n);
                m_pointsMessage = pointsText(n);
            } else {
                m_pointsMessage = pointsError();
            }
            c.finish(Report::information(m_pointsMessage).withCredit(known ? m_pointsMessage : QByteArray()));
            return;
        }
        c.setStep(Send);
        // The send-now values the form expects when nothing is scheduled.
        m_day = "20";
        m_month = "10";
        m_year = "2002";
        m_hour = "16";
        m_minute = "50";
        m_sendNow = "1";
        if (const std::optional<QDateTime>& when = c.choices().schedule) {
            // Chosen beforehand, instead of the window: an invalid time sends now.
            if (when->isValid())
                deliverAt(when->date(), QByteArray::number(when->time().hour()).rightJustified(2, '0'),
                          QByteArray::number(when->time().minute()).rightJustified(2, '0'));
            EnviaSamsung(c);
        } else if (c.stored().flag(kSection, kSchedule)) {
            askSchedule(c);
        } else {
            EnviaSamsung(c);
        }
        return;
    }
    default:
        break;
    }

    int n = 0;
    const bool known = readPoints(m_points, n);
    m_pointsMessage = known ? pointsText(n) : pointsError();
    if (answer.contains("Tu mensaje SMS se ha enviado")) {
        if (known) {
            m_points = QByteArray::number(n - kPointsPerMessage);
            m_pointsMessage = pointsText(n - kPointsPerMessage);
        }
        c.finish(Report::sent(m_pointsMessage).withCredit(known ? m_pointsMessage : QByteArray()));
        return;
    }
    c.finish(Report::notSent(m_pointsMessage).withCredit(known ? m_pointsMessage : QByteArray()));
}

void SamsungGateway::deliverAt(const QDate& date, const QByteArray& hour, const QByteArray& minute) {
    m_day = twoDigits(date.day());
    m_month = twoDigits(date.month());
    m_year = QByteArray::number(date.year()).rightJustified(4, '0');
    // From the window's lists; escaped all the same, as they could come from anywhere.
    m_hour = FormValue(hour);
    m_minute = FormValue(minute);
    m_sendNow = "0";
}

void SamsungGateway::askSchedule(SendContext& c) {
    // The window offers today at every showing: a day chosen earlier may already be past.
    QDate date = QDate::currentDate();
    QByteArray hour = m_lastHour;
    QByteArray minute = m_lastMinute;
    const Frontend::ScheduleAnswer answer = c.frontend().askSchedule(date, hour, minute);
    if (c.step() != Send)
        return; // stopped while the window was open
    switch (answer) {
    case Frontend::ScheduleAnswer::Cancelled:
        c.stop();
        return;
    case Frontend::ScheduleAnswer::At:
        m_lastHour = hour;
        m_lastMinute = minute;
        deliverAt(date, hour, minute);
        break;
    case Frontend::ScheduleAnswer::Now:
        break;
    }
    EnviaSamsung(c);
}
