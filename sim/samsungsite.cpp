#include "samsungsite.h"

#include "base/cp1252.h"

#include <QRandomGenerator>

namespace {

const QByteArray kSessionCookie = "CLUBSESSION";
constexpr int kMaxEntries = 5000;
constexpr int kPointsPerMessage = 10;
constexpr int kLongestMessage = 160;
constexpr int kDaysAhead = 60;

QByteArray randomToken(int length) {
    static const char kAlphabet[] = "0123456789abcdef";
    QByteArray token;
    for (int i = 0; i < length; ++i)
        token.append(kAlphabet[QRandomGenerator::global()->bounded(int(sizeof(kAlphabet) - 1))]);
    return token;
}

SimResponse redirect(const QByteArray& location) {
    SimResponse r = SimResponse::html(
        "<html><body><a href=\"" + simHtmlEscape(location) + "\">Continuar</a></body></html>\r\n", 302);
    r.headers << "Location: " + location;
    return r;
}

// The handset reads the text in the GSM alphabet, where these four codes are letters.
QByteArray asTheHandsetShowsIt(QByteArray text) {
    for (char& c : text) {
        switch (c) {
        case '}':
            c = '\xF1'; // ñ
            break;
        case ']':
            c = '\xD1'; // Ñ
            break;
        case '{':
            c = '\xE4'; // ä
            break;
        case '[':
            c = '\xC4'; // Ä
            break;
        default:
            break;
        }
    }
    return text;
}

bool isSpanishMobile(const QByteArray& number) {
    if (number.size() != 9 || !number.startsWith('6'))
        return false;
    for (const char c : number) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

int number(const QByteArray& text, bool& ok) {
    return text.trimmed().toInt(&ok, 10);
}

// The community's side menu and news: the page goes on well past what a reader needs from its top.
QByteArray communityExtras() {
    QByteArray out = W("<div id=\"novedades\">\r\n<h3>Novedades de la comunidad</h3>\r\n<ul>\r\n");
    static const char* const kNews[] = {
        "Nuevos fondos de pantalla para los modelos con pantalla a color.",
        "Concurso de fotografía: envía tus fotos hechas con tu móvil Samsung y gana puntos.",
        "Ya puedes programar tus SMS para que lleguen el día y la hora que elijas.",
        "Consigue 300 puntos registrando el número de serie de tu móvil Samsung.",
        "Cada día que entres en la comunidad sumas 1 punto.",
        "Avisa a tus amigos y gana 5 puntos por cada uno que se registre.",
        "Descarga los nuevos juegos Java para tu terminal.",
        "Consulta el manual de tu móvil en la sección de soporte.",
    };
    for (const char* item : kNews)
        out += "<li>" + W(item) + "</li>\r\n";
    out += "</ul>\r\n</div>\r\n";
    out += W("<div id=\"ayuda\">\r\n<h3>¿Cómo funciona?</h3>\r\n"
             "<p>Cada SMS que envías desde la comunidad cuesta 10 puntos. Puedes escribir hasta 160 caracteres y "
             "elegir el remitente que verá tu amigo. Si lo prefieres, programa el envío hasta 60 días por "
             "adelantado.</p>\r\n"
             "<p>Los mensajes se envían a móviles de Movistar, Vodafone y Orange. Los SMS de respuesta llegan al "
             "remitente que hayas escrito, así que si no es un número de móvil pueden perderse.</p>\r\n"
             "</div>\r\n");
    return out;
}

} // namespace

SamsungSite::Club::Club() {
    accounts.append({"demo", "demo", 120, false});
    accounts.append({"pocos", "demo", 5, false});
    accounts.append({"bloqueado", "demo", 50, true});
}

int SamsungSite::Club::find(const QByteArray& user) const {
    const QByteArray wanted = user.trimmed().toLower();
    for (int i = 0; i < accounts.size(); ++i) {
        if (accounts.at(i).user.toLower() == wanted)
            return i;
    }
    return -1;
}

SamsungSite::SamsungSite(Host host, std::shared_ptr<Club> club) : m_host(host), m_club(std::move(club)) {}

QStringList SamsungSite::demoAccounts() const {
    // Both hosts share the members; the main host lists them.
    if (m_host != Host::Main)
        return {};
    QStringList lines;
    for (const Account& a : m_club->accounts) {
        QString line = QStringLiteral("Samsung: %1 / %2 (%3 puntos)")
                           .arg(Cp1252::toUnicode(a.user), Cp1252::toUnicode(a.password))
                           .arg(a.points);
        if (a.mustChangePassword)
            line += QStringLiteral(", debe cambiar la contraseña");
        lines << line;
    }
    return lines;
}

int SamsungSite::points(const QByteArray& user) const {
    const int i = m_club->find(user);
    return i < 0 ? -1 : m_club->accounts.at(i).points;
}

QDateTime SamsungSite::now() const {
    return m_now.isValid() ? m_now : QDateTime::currentDateTime();
}

SimResponse SamsungSite::handle(const SimRequest& request) {
    const QByteArray& path = request.path;
    if (m_host == Host::Main) {
        if (path == "/" || path == "/esp/index.jsp")
            return mainHome();
        if (path == "/login.jsp")
            return mainLogin(request);
        return SimResponse::notFound(path);
    }
    if (path == "/" || path == "/index.jsp")
        return communityHome(request);
    if (path == "/include/xt_login.jsp")
        return communityLogin(request);
    if (path == "/funclub/community/main.jsp")
        return memberPage(request);
    if (path == "/funclub/community/sms/sms_send.jsp")
        return sendForm(request);
    if (path == "/funclub/community/sms/xt_sms_send.jsp")
        return send(request);
    if (path == "/member/blockPW_passwd.jsp")
        return blockedPage();
    return SimResponse::notFound(path);
}

QByteArray SamsungSite::frame(const QByteArray& title, const QByteArray& content) const {
    QByteArray page = "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\r\n<html>\r\n<head>\r\n"
                      "<title>Samsung - " +
                      title +
                      "</title>\r\n"
                      "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-1\">\r\n"
                      "<style type=\"text/css\">\r\n"
                      "body { font-family: Arial, Helvetica, sans-serif; font-size: 12px; margin: 0; "
                      "background-color: #f2f4f8; }\r\n"
                      "#cabecera { background-color: #0b3d91; color: #ffffff; height: 60px; padding: 0 20px; }\r\n"
                      "#contenido { width: 740px; margin: 10px auto; background-color: #ffffff; padding: 10px 20px; "
                      "}\r\n"
                      ".error { color: #c00000; font-weight: bold; }\r\n"
                      ".ok { color: #006600; font-weight: bold; }\r\n"
                      "</style>\r\n</head>\r\n<body>\r\n"
                      "<div id=\"cabecera\"><h1>Samsung Fun Club</h1></div>\r\n<div id=\"contenido\">\r\n";
    page += content;
    page += W("</div>\r\n<p align=\"center\">&copy; Samsung Electronics Iberia. Todos los derechos "
              "reservados.</p>\r\n</body>\r\n</html>\r\n");
    return page;
}

// ---- Main web host ----------------------------------------------------------------------------------------------

SimResponse SamsungSite::mainHome() const {
    const QByteArray content = W("<h2>Bienvenido a Samsung</h2>\r\n"
                                 "<p>Entra en la comunidad Samsung Fun Club con tu usuario y tu contraseña.</p>\r\n"
                                 "<form name=\"login\" method=\"get\" action=\"/login.jsp\">\r\n"
                                 "<input type=\"hidden\" name=\"PAGE_MENU1\" value=\"main\">\r\n"
                                 "Usuario: <input type=\"text\" name=\"id\" size=\"15\"><br>\r\n"
                                 "Contraseña: <input type=\"password\" name=\"password\" size=\"15\"><br>\r\n"
                                 "<input type=\"image\" src=\"/img/btn_login.gif\" alt=\"Entrar\">\r\n"
                                 "</form>\r\n") +
                               communityExtras();
    return SimResponse::html(frame("Inicio", content));
}

SimResponse SamsungSite::mainLogin(const SimRequest& request) {
    // The main host checks nothing itself: it hands the typed values on to the community host, the password as a
    // one-time token.
    const QByteArray user = request.queryValue("id");
    const QByteArray token = randomToken(24);
    m_club->handovers.insert(token, {user, request.queryValue("password")});
    m_club->handoverOrder.append(token);
    while (m_club->handoverOrder.size() > kMaxEntries)
        m_club->handovers.remove(m_club->handoverOrder.takeFirst());

    QByteArray root = request.queryValue("url_root");
    if (!root.startsWith("http://"))
        root = "/";
    // A small page that passes the values on at once; they stand at its top.
    const QByteArray page = "<html><head><title>Samsung</title></head>\r\n"
                            "<body onload=\"document.paso.submit()\">\r\n"
                            "<form name=\"paso\" method=\"post\" action=\"" +
                            simHtmlEscape(root) +
                            "include/xt_login.jsp\">\r\n"
                            "<input type=\"hidden\" name=\"id\" value=\"" +
                            simHtmlEscape(user) +
                            "\">\r\n"
                            "<input type=\"hidden\" name=\"password\" value=\"" +
                            token + "\">\r\n</form>\r\n" + W("<p>Entrando en la comunidad...</p>\r\n") +
                            communityExtras() + "</body></html>\r\n";
    SimResponse response = SimResponse::html(page);
    response.headers << "Set-Cookie: JSESSIONID=" + randomToken(32) + "; Path=/";
    response.headers << "Set-Cookie: SAMSUNG_LANG=esp; Path=/";
    return response;
}

// ---- Community host ---------------------------------------------------------------------------------------------

int SamsungSite::sessionAccount(const SimRequest& request) const {
    const QByteArray session = request.cookie(kSessionCookie);
    return session.isEmpty() ? -1 : m_club->sessions.value(session, -1);
}

SimResponse SamsungSite::communityHome(const SimRequest& request) const {
    QByteArray content = W("<h2>Samsung Fun Club</h2>\r\n");
    if (request.queryValue("errMsg").startsWith("Tu identificaci"))
        content += W("<p class=\"error\">Tu identificación es incorrecta.</p>\r\n");
    content += W("<p>Identifícate en la web de Samsung para entrar en la comunidad y ver tus puntos.</p>\r\n") +
               communityExtras();
    return SimResponse::html(frame("Comunidad", content));
}

SimResponse SamsungSite::communityLogin(const SimRequest& request) {
    const QByteArray token = request.formValue("password");
    const auto handed = m_club->handovers.constFind(token);
    const QByteArray root = "http://" + request.host;
    int index = -1;
    if (handed != m_club->handovers.constEnd() && handed->first == request.formValue("id")) {
        index = m_club->find(handed->first);
        if (index >= 0 && m_club->accounts.at(index).password != handed->second)
            index = -1;
    }
    if (handed != m_club->handovers.constEnd()) {
        m_club->handoverOrder.removeOne(token); // a token serves once
        m_club->handovers.remove(token);
    }
    if (index < 0)
        return redirect(root + "/index.jsp?errMsg=Tu+identificaci%F3n+es+incorrecta");
    if (m_club->accounts.at(index).mustChangePassword)
        return redirect(root + "/member/blockPW_passwd.jsp");

    QByteArray session = randomToken(32);
    while (m_club->sessions.contains(session))
        session = randomToken(32);
    m_club->sessions.insert(session, index);
    m_club->sessionOrder.append(session);
    while (m_club->sessionOrder.size() > kMaxEntries)
        m_club->sessions.remove(m_club->sessionOrder.takeFirst());

    SimResponse response = SimResponse::html(
        "<html><head><script language=\"JavaScript\">location.href='/funclub/community/main.jsp';</script></head>"
        "<body></body></html>\r\n");
    response.headers << "Set-Cookie: " + kSessionCookie + '=' + session + "; Path=/";
    response.headers << "Set-Cookie: FUNCLUB_ID=" + m_club->accounts.at(index).user + "; Path=/";
    return response;
}

SimResponse SamsungSite::memberPage(const SimRequest& request) const {
    const int index = sessionAccount(request);
    if (index < 0)
        return communityHome(request); // without a session: the public page, no balance
    const Account& a = m_club->accounts.at(index);
    const QByteArray content = W("<table width=\"100%\"><tr><td valign=\"top\">\r\n<h2>Hola, ") +
                               simHtmlEscape(a.user) + "</h2>\r\n<p><b>Puntos: " + QByteArray::number(a.points) +
                               W("</b> (cada SMS cuesta 10 puntos)</p>\r\n"
                                 "<p><a href=\"/funclub/community/sms/sms_send.jsp\">Enviar un SMS</a> | "
                                 "<a href=\"/funclub/community/perfil.jsp\">Mi perfil</a> | "
                                 "<a href=\"/funclub/community/amigos.jsp\">Avisar a un amigo</a></p>\r\n"
                                 "</td></tr></table>\r\n") +
                               communityExtras();
    return SimResponse::html(frame("Mi comunidad", content));
}

SimResponse SamsungSite::sendForm(const SimRequest& request) const {
    const int index = sessionAccount(request);
    if (index < 0)
        return communityHome(request);
    QByteArray content = W("<h2>Enviar SMS</h2>\r\n<p>Te quedan ") +
                         QByteArray::number(m_club->accounts.at(index).points) +
                         W(" puntos.</p>\r\n"
                           "<form name=\"sms\" method=\"post\" action=\"xt_sms_send.jsp\">\r\n"
                           "Mensaje: <textarea name=\"msgbox\" rows=\"5\" cols=\"32\"></textarea>\r\n"
                           "<input type=\"hidden\" name=\"valLength\" value=\"0\"><br>\r\n"
                           "Para: <input type=\"text\" name=\"sendto\" size=\"12\"><br>\r\n"
                           "Remitente: <input type=\"text\" name=\"sendfrom\" size=\"12\"><br>\r\n"
                           "<input type=\"radio\" name=\"send\" value=\"1\" checked> Ahora "
                           "<input type=\"radio\" name=\"send\" value=\"0\"> Programado: "
                           "<input type=\"text\" name=\"day\" size=\"2\">/<input type=\"text\" name=\"month\" "
                           "size=\"2\">/<input type=\"text\" name=\"year\" size=\"4\"> "
                           "<input type=\"text\" name=\"hour\" size=\"2\">:<input type=\"text\" name=\"minute\" "
                           "size=\"2\"><br>\r\n"
                           "<input type=\"submit\" value=\"Enviar\">\r\n</form>\r\n");
    return SimResponse::html(frame("Enviar SMS", content));
}

SimResponse SamsungSite::send(const SimRequest& request) {
    auto failure = [this](const QByteArray& text) {
        return SimResponse::html(frame("Enviar SMS", "<p class=\"error\">" + text +
                                                         W("</p>\r\n<p><a href=\"/funclub/community/sms/"
                                                           "sms_send.jsp\">Volver</a></p>\r\n")));
    };
    const int index = sessionAccount(request);
    if (index < 0)
        return failure(W("Tu sesión ha caducado. Vuelve a entrar en la comunidad."));
    Account& a = m_club->accounts[index];

    const QByteArray to = request.formValue("sendto").trimmed();
    if (!isSpanishMobile(to))
        return failure(W("El número de móvil no es correcto."));
    // The form pads the message with blanks; valLength says how much of it is the message.
    QByteArray message = request.formValue("msgbox");
    bool ok = false;
    const int length = number(request.formValue("valLength"), ok);
    if (ok && length >= 0)
        message = message.left(length);
    else
        while (message.endsWith(' '))
            message.chop(1);
    if (message.isEmpty())
        return failure(W("Escribe el mensaje."));
    if (message.size() > kLongestMessage)
        return failure(W("El mensaje no puede tener más de 160 caracteres."));

    QByteArray when;
    if (request.formValue("send") == "0") {
        bool dayOk = false, monthOk = false, yearOk = false, hourOk = false, minuteOk = false;
        const QDate date(number(request.formValue("year"), yearOk), number(request.formValue("month"), monthOk),
                         number(request.formValue("day"), dayOk));
        const QTime time(number(request.formValue("hour"), hourOk), number(request.formValue("minute"), minuteOk));
        const QDate today = now().date();
        if (!(dayOk && monthOk && yearOk && hourOk && minuteOk) || !date.isValid() || !time.isValid() || date < today ||
            date > today.addDays(kDaysAhead))
            return failure(W("La fecha de envío no es válida. Elige un día de hoy a 60 días."));
        when = QDateTime(date, time).toString(QStringLiteral("dd/MM/yyyy HH:mm")).toLatin1();
    }
    if (a.points < kPointsPerMessage)
        return failure(W("No tienes puntos suficientes para enviar el SMS."));

    a.points -= kPointsPerMessage;
    deliver({QStringLiteral("Samsung"), a.user, to, asTheHandsetShowsIt(message), request.formValue("sendfrom"), when});
    QByteArray content = W("<p class=\"ok\">Tu mensaje SMS se ha enviado correctamente.</p>\r\n");
    if (!when.isEmpty())
        content += W("<p>Se entregará el ") + when.left(10) + W(" a las ") + when.mid(11) + ".</p>\r\n";
    content += W("<p>Te quedan ") + QByteArray::number(a.points) +
               W(" puntos.</p>\r\n<p><a href=\"/funclub/community/sms/sms_send.jsp\">Enviar otro SMS</a></p>\r\n");
    return SimResponse::html(frame("Enviar SMS", content));
}

SimResponse SamsungSite::blockedPage() const {
    return SimResponse::html(
        frame(W("Cambiar contraseña"), W("<h2>Cambia tu contraseña</h2>\r\n<p>Por motivos de seguridad tienes que "
                                         "elegir una contraseña nueva antes de volver a entrar.</p>\r\n"
                                         "<form method=\"post\" action=\"/member/xt_blockPW_passwd.jsp\">\r\n"
                                         "Contraseña nueva: <input type=\"password\" name=\"newpw\"><br>\r\n"
                                         "Repítela: <input type=\"password\" name=\"newpw2\"><br>\r\n"
                                         "<input type=\"submit\" value=\"Cambiar\">\r\n</form>\r\n")));
}
