#include "mgmsite.h"

#include "base/cp1252.h"

namespace {

const QByteArray kSessionCookie = "PHPSESSID";

struct Rate {
    const char* country;
    const char* network;
    const char* price;
};

// The price list that follows the send form on the customer page.
const Rate kRates[] = {
    {"España", "Movistar", "0,09"},
    {"España", "Vodafone", "0,09"},
    {"España", "Orange", "0,09"},
    {"España", "Yoigo", "0,09"},
    {"Alemania", "T-Mobile", "0,12"},
    {"Alemania", "Vodafone D2", "0,12"},
    {"Alemania", "E-Plus", "0,12"},
    {"Andorra", "Mobiland", "0,15"},
    {"Argentina", "Personal", "0,15"},
    {"Argentina", "Movistar", "0,15"},
    {"Argentina", "Claro", "0,15"},
    {"Austria", "A1", "0,12"},
    {"Bélgica", "Proximus", "0,12"},
    {"Bélgica", "Mobistar", "0,12"},
    {"Bolivia", "Entel", "0,15"},
    {"Brasil", "Vivo", "0,15"},
    {"Brasil", "Claro", "0,15"},
    {"Brasil", "TIM", "0,15"},
    {"Chile", "Entel PCS", "0,15"},
    {"Chile", "Movistar", "0,15"},
    {"Colombia", "Comcel", "0,15"},
    {"Colombia", "Movistar", "0,15"},
    {"Costa Rica", "ICE", "0,15"},
    {"Cuba", "Cubacel", "0,25"},
    {"Dinamarca", "TDC", "0,12"},
    {"Ecuador", "Porta", "0,15"},
    {"Ecuador", "Movistar", "0,15"},
    {"Estados Unidos", "Cingular", "0,12"},
    {"Estados Unidos", "T-Mobile USA", "0,12"},
    {"Finlandia", "Elisa", "0,12"},
    {"Francia", "Orange France", "0,12"},
    {"Francia", "SFR", "0,12"},
    {"Francia", "Bouygues Telecom", "0,12"},
    {"Grecia", "Cosmote", "0,12"},
    {"Guatemala", "Tigo", "0,15"},
    {"Holanda", "KPN", "0,12"},
    {"Honduras", "Tigo", "0,15"},
    {"Irlanda", "O2", "0,12"},
    {"Italia", "TIM", "0,12"},
    {"Italia", "Vodafone Omnitel", "0,12"},
    {"Italia", "Wind", "0,12"},
    {"Marruecos", "Maroc Telecom", "0,18"},
    {"México", "Telcel", "0,15"},
    {"México", "Movistar", "0,15"},
    {"Nicaragua", "Claro", "0,15"},
    {"Noruega", "Telenor", "0,12"},
    {"Panamá", "Cable & Wireless", "0,15"},
    {"Paraguay", "Tigo", "0,15"},
    {"Perú", "Claro", "0,15"},
    {"Perú", "Movistar", "0,15"},
    {"Portugal", "TMN", "0,12"},
    {"Portugal", "Vodafone", "0,12"},
    {"Portugal", "Optimus", "0,12"},
    {"Reino Unido", "O2", "0,12"},
    {"Reino Unido", "Vodafone UK", "0,12"},
    {"Reino Unido", "Orange UK", "0,12"},
    {"República Dominicana", "Orange", "0,15"},
    {"Rumanía", "Orange", "0,15"},
    {"Suecia", "Telia", "0,12"},
    {"Suiza", "Swisscom", "0,12"},
    {"Uruguay", "Ancel", "0,15"},
    {"Venezuela", "Movilnet", "0,15"},
    {"Venezuela", "Movistar", "0,15"},
};

QByteArray faq() {
    return W("<h2>Preguntas frecuentes</h2>\r\n"
             "<dl>\r\n"
             "<dt>¿Cuántos SMS gratuitos tengo?</dt>\r\n"
             "<dd>El número de mensajes gratuitos que le quedan aparece al principio de esta página. Se renueva "
             "el primer día de cada mes según la tarifa que tenga contratada.</dd>\r\n"
             "<dt>¿A qué números puedo enviar?</dt>\r\n"
             "<dd>A cualquier móvil español, de cualquier operador. Escriba el número de nueve cifras sin el "
             "prefijo internacional.</dd>\r\n"
             "<dt>¿Por qué no llega mi mensaje?</dt>\r\n"
             "<dd>Compruebe que el número es correcto y que el móvil está encendido y con cobertura. Los mensajes "
             "se reintentan durante 48 horas.</dd>\r\n"
             "<dt>¿Puedo usar acentos y eñes?</dt>\r\n"
             "<dd>Sí, el mensaje se envía con los caracteres que admite el teléfono de destino.</dd>\r\n"
             "<dt>He olvidado mi contraseña</dt>\r\n"
             "<dd>Pulse en «Cerrar sesión» y después en «¿Ha olvidado su contraseña?». Le enviaremos una nueva a su "
             "correo electrónico.</dd>\r\n"
             "</dl>\r\n");
}

QByteArray services() {
    return W("<h2>Otros servicios de MGM</h2>\r\n"
             "<table class=\"formulario\">\r\n"
             "<tr><td valign=\"top\"><b>Aviso de llamadas perdidas</b></td><td>Reciba un SMS con el número de "
             "quien le ha llamado mientras tenía el móvil apagado o sin cobertura. Actívelo marcando *62* desde su "
             "móvil.</td></tr>\r\n"
             "<tr><td valign=\"top\"><b>Correo en el móvil</b></td><td>Le avisamos por SMS cada vez que llega un "
             "mensaje nuevo a su buzón de correo de MGM, con el remitente y el asunto.</td></tr>\r\n"
             "<tr><td valign=\"top\"><b>Recargas</b></td><td>Recargue el saldo de su línea de prepago desde esta "
             "web con tarjeta de crédito o débito, sin comisiones.</td></tr>\r\n"
             "<tr><td valign=\"top\"><b>Factura electrónica</b></td><td>Consulte y descargue sus facturas de los "
             "últimos doce meses en formato PDF.</td></tr>\r\n"
             "<tr><td valign=\"top\"><b>Tonos y logos</b></td><td>Personalice su móvil con las melodías y los "
             "logotipos de nuestro catálogo, actualizado cada semana.</td></tr>\r\n"
             "<tr><td valign=\"top\"><b>Atención al cliente</b></td><td>Llame gratis al 1477 de lunes a sábado, de "
             "9 a 22 horas, o escríbanos desde la página de contacto.</td></tr>\r\n"
             "</table>\r\n");
}

QByteArray newSessionId() {
    return SimRandomText("abcdefghijklmnopqrstuvwxyz0123456789", 26);
}

QByteArray loginForm() {
    return W("<form name=\"acceso\" method=\"post\" action=\"tarifacliente.php\">\r\n"
             "<table class=\"formulario\">\r\n"
             "<tr><td>Correo electrónico:</td><td><input type=\"text\" name=\"correo\" size=\"30\"></td></tr>\r\n"
             "<tr><td>Contraseña:</td><td><input type=\"password\" name=\"password\" size=\"20\"></td></tr>\r\n"
             "<tr><td></td><td><input type=\"submit\" name=\"submit\" value=\"Entrar\"></td></tr>\r\n"
             "</table>\r\n"
             "</form>\r\n"
             "<p class=\"nota\"><a href=\"recordar.php\">¿Ha olvidado su contraseña?</a> | "
             "<a href=\"alta.php\">Darse de alta</a></p>\r\n");
}

QByteArray rateTable() {
    QByteArray out = W("<h2>Tarifas de SMS a otros destinos</h2>\r\n"
                       "<p>Cuando se terminen sus SMS gratuitos puede seguir enviando mensajes con su saldo de "
                       "prepago. Precios por mensaje, impuestos incluidos:</p>\r\n"
                       "<table class=\"tarifas\" cellspacing=\"0\" cellpadding=\"3\">\r\n"
                       "<tr><th>País</th><th>Operador</th><th>Precio (EUR)</th></tr>\r\n");
    bool odd = false;
    for (const Rate& r : kRates) {
        out += odd ? "<tr class=\"impar\">" : "<tr>";
        out += "<td>" + W(r.country) + "</td><td>" + W(r.network) + "</td><td align=\"right\">" + r.price +
               "</td></tr>\r\n";
        odd = !odd;
    }
    out += "</table>\r\n";
    return out;
}

} // namespace

MgmSite::MgmSite() {
    addAccount({"demo@tarvelo.sim", "demo", "104823", "Demo Tarvelo", 12});
    addAccount({"vacio@tarvelo.sim", "demo", "104917", W("Cuenta Vacía"), 0});
}

void MgmSite::addAccount(const Account& account) {
    m_accounts.append(account);
}

int MgmSite::findAccount(const QByteArray& email) const {
    const QByteArray wanted = email.trimmed().toLower();
    for (int i = 0; i < m_accounts.size(); ++i) {
        if (m_accounts.at(i).email.toLower() == wanted)
            return i;
    }
    return -1;
}

int MgmSite::credit(const QByteArray& email) const {
    const int i = findAccount(email);
    return i < 0 ? -1 : m_accounts.at(i).credit;
}

QStringList MgmSite::demoAccounts() const {
    QStringList lines;
    for (const Account& a : m_accounts) {
        lines << QStringLiteral("MGM: %1 / %2 (%3 SMS)")
                     .arg(Cp1252::toUnicode(a.email), Cp1252::toUnicode(a.password))
                     .arg(a.credit);
    }
    return lines;
}

SimResponse MgmSite::handle(const SimRequest& request) {
    if (request.path == "/" || request.path == "/index.php")
        return homePage();
    if (request.path == "/tarifacliente.php")
        return request.method == "POST" ? login(request) : loginPage(QByteArray());
    if (request.path == "/_envio_seguro2.php")
        return send(request);
    return SimResponse::notFound(request.path);
}

QByteArray MgmSite::frame(const QByteArray& title, const QByteArray& content) const {
    QByteArray page =
        "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\r\n"
        "<html>\r\n<head>\r\n<title>MGM - " +
        title +
        "</title>\r\n"
        "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-1\">\r\n"
        "<style type=\"text/css\">\r\n"
        "body { font-family: Verdana, Arial, Helvetica, sans-serif; font-size: 11px; margin: 0; "
        "background-color: #eef1f4; color: #222222; }\r\n"
        "#cabecera { background-color: #003366; height: 70px; padding: 0 20px; }\r\n"
        "#cabecera img { float: left; margin-top: 5px; }\r\n"
        "#menu { float: right; list-style: none; margin: 25px 0 0 0; padding: 0; }\r\n"
        "#menu li { display: inline; margin-left: 18px; }\r\n"
        "#menu a { color: #ffffff; font-weight: bold; text-decoration: none; }\r\n"
        "#contenido { width: 760px; margin: 15px auto; background-color: #ffffff; padding: 15px 25px; "
        "border: 1px solid #c8ced6; }\r\n"
        "h1 { font-size: 16px; color: #003366; }\r\n"
        "h2 { font-size: 13px; color: #003366; border-bottom: 1px solid #c8ced6; margin-top: 25px; }\r\n"
        ".saldo { font-size: 13px; background-color: #fff7d6; border: 1px solid #e8d27a; padding: 8px; }\r\n"
        ".error { color: #b00000; font-weight: bold; }\r\n"
        ".ok { color: #006600; font-weight: bold; font-size: 13px; }\r\n"
        ".nota { color: #666666; font-size: 10px; }\r\n"
        "table.formulario td { padding: 4px; }\r\n"
        "table.tarifas { width: 100%; border: 1px solid #c8ced6; }\r\n"
        "table.tarifas th { background-color: #003366; color: #ffffff; text-align: left; }\r\n"
        "table.tarifas tr.impar td { background-color: #f4f6f8; }\r\n"
        "#pie { width: 760px; margin: 0 auto 20px auto; text-align: center; color: #777777; font-size: 10px; }\r\n"
        "</style>\r\n"
        "</head>\r\n<body>\r\n"
        "<div id=\"cabecera\">\r\n"
        "<a href=\"/\"><img src=\"/img/logo_mgm.gif\" alt=\"MGM\" width=\"180\" height=\"60\" border=\"0\"></a>\r\n"
        "<ul id=\"menu\">\r\n"
        "<li><a href=\"/\">Inicio</a></li>\r\n"
        "<li><a href=\"/tarifacliente.php\">Mi cuenta</a></li>\r\n"
        "<li><a href=\"/tarifas.php\">Tarifas</a></li>\r\n"
        "<li><a href=\"/ayuda.php\">Ayuda</a></li>\r\n"
        "<li><a href=\"/contacto.php\">Contacto</a></li>\r\n"
        "</ul>\r\n"
        "</div>\r\n"
        "<div id=\"contenido\">\r\n";
    page += content;
    page += W("</div>\r\n"
              "<div id=\"pie\">\r\n"
              "&copy; MGM Comunicaciones S.L. Todos los derechos reservados.<br>\r\n"
              "<a href=\"/aviso_legal.php\">Aviso legal</a> | "
              "<a href=\"/privacidad.php\">Política de privacidad</a> | "
              "<a href=\"/condiciones.php\">Condiciones del servicio</a>\r\n"
              "</div>\r\n"
              "</body>\r\n</html>\r\n");
    return page;
}

SimResponse MgmSite::homePage() const {
    QByteArray content = W("<h1>SMS gratis a todos los móviles</h1>\r\n"
                           "<p>Los clientes de MGM disponen cada mes de mensajes SMS gratuitos para enviar desde "
                           "esta web a cualquier móvil de España. Entre con su correo electrónico y su contraseña "
                           "para ver los mensajes que le quedan y enviar los suyos.</p>\r\n");
    content += loginForm();
    content += W("<h2>Novedades</h2>\r\n"
                 "<ul>\r\n"
                 "<li>Ya puede enviar mensajes a los clientes de todos los operadores españoles.</li>\r\n"
                 "<li>Nuevo servicio de aviso de llamadas perdidas por SMS.</li>\r\n"
                 "</ul>\r\n");
    return SimResponse::html(frame("Inicio", content));
}

SimResponse MgmSite::loginPage(const QByteArray& notice) const {
    QByteArray content = W("<h1>Acceso de clientes</h1>\r\n");
    if (!notice.isEmpty())
        content += "<p class=\"error\">" + notice + "</p>\r\n";
    else
        content += W("<p>Escriba su correo electrónico y su contraseña.</p>\r\n");
    content += loginForm();
    return SimResponse::html(frame(W("Acceso de clientes"), content));
}

SimResponse MgmSite::login(const SimRequest& request) {
    const int index = findAccount(request.formValue("correo"));
    if (index < 0 || m_accounts.at(index).password != request.formValue("password"))
        return loginPage(W("Usuario o contraseña incorrectos."));

    const Account& a = m_accounts.at(index);
    const QByteArray session = m_sessions.open(index, newSessionId);

    QByteArray content = "<h1>Bienvenido, " + simHtmlEscape(a.name) + "</h1>\r\n";
    content += "<p class=\"saldo\">Dispone de \"" + QByteArray::number(a.credit) +
               W("\" SMS gratuitos. Cada mes recibirá nuevos mensajes gratuitos por ser cliente de MGM.</p>\r\n");
    content += W("<h2>Enviar un SMS</h2>\r\n"
                 "<form name=\"envio\" method=\"post\" action=\"_envio_seguro2.php\">\r\n");
    content += "<input type=\"hidden\" name=\"CodCli\" value=\"" + a.clientCode + "\">\r\n";
    content += "<input type=\"hidden\" name=\"Correo\" value=\"" + simHtmlEscape(a.email) + "\">\r\n";
    content += W("<table class=\"formulario\">\r\n"
                 "<tr><td>Número de móvil:</td><td><input type=\"text\" name=\"nro_movil\" size=\"12\" "
                 "maxlength=\"9\"> <span class=\"nota\">(9 cifras, sin el prefijo 34)</span></td></tr>\r\n"
                 "<tr><td valign=\"top\">Mensaje:</td><td><textarea name=\"mensaje_sms\" rows=\"5\" "
                 "cols=\"40\"></textarea></td></tr>\r\n"
                 "<tr><td></td><td><input type=\"submit\" name=\"enviar\" value=\"Enviar mensaje\"></td></tr>\r\n"
                 "</table>\r\n"
                 "</form>\r\n"
                 "<p class=\"nota\">Los mensajes gratuitos sólo pueden enviarse a móviles españoles. Cada envío "
                 "descuenta un mensaje de su saldo gratuito.</p>\r\n");
    content += "<h2>Datos de su cuenta</h2>\r\n<table class=\"formulario\">\r\n";
    content += W("<tr><td>Cliente nº:</td><td>") + a.clientCode + "</td></tr>\r\n";
    content += W("<tr><td>Correo electrónico:</td><td>") + simHtmlEscape(a.email) + "</td></tr>\r\n";
    content += W("<tr><td>Tarifa:</td><td>MGM Hogar</td></tr>\r\n</table>\r\n");
    content += rateTable();
    content += faq();
    content += services();
    content += W("<p class=\"nota\">Los precios pueden variar sin previo aviso. Consulte las condiciones del "
                 "servicio.</p>\r\n<p><a href=\"/salir.php\">Cerrar sesión</a></p>\r\n");

    SimResponse response = SimResponse::html(frame(W("Área de clientes"), content));
    response.headers << "Set-Cookie: " + kSessionCookie + '=' + session + "; path=/";
    response.headers << "Set-Cookie: mgm_cliente=" + a.clientCode + "; path=/";
    response.headers << "Expires: Thu, 19 Nov 1981 08:52:00 GMT";
    response.headers << "Cache-Control: no-store, no-cache, must-revalidate";
    response.headers << "Pragma: no-cache";
    return response;
}

SimResponse MgmSite::send(const SimRequest& request) {
    auto failure = [this](const QByteArray& text) {
        const QByteArray content = W("<h1>Envío de SMS</h1>\r\n<p class=\"error\">") + text +
                                   W("</p>\r\n<p><a href=\"/tarifacliente.php\">Volver</a></p>\r\n");
        return SimResponse::html(frame(W("Envío de SMS"), content));
    };

    const QByteArray session = request.cookie(kSessionCookie);
    const int index = session.isEmpty() ? -1 : m_sessions.value(session, -1);
    if (index < 0 || m_accounts.at(index).clientCode != request.formValue("CodCli"))
        return failure(W("Su sesión ha caducado. Vuelva a identificarse para enviar mensajes."));

    Account& a = m_accounts[index];
    const QByteArray number = request.formValue("nro_movil").trimmed();
    bool digits = number.size() == 9 && number.startsWith('6');
    for (const char c : number)
        digits = digits && c >= '0' && c <= '9';
    if (!digits)
        return failure(W("Número incorrecto. Escriba un móvil español de 9 cifras que empiece por 6."));
    const QByteArray message = request.formValue("mensaje_sms");
    if (message.isEmpty())
        return failure(W("Escriba el texto del mensaje."));
    if (a.credit <= 0)
        return failure(W("No dispone de SMS suficientes para realizar el envío."));

    --a.credit;
    deliver({QStringLiteral("MGM"), a.email, number, message});
    const QByteArray content = W("<h1>Envío de SMS</h1>\r\n<p class=\"ok\">Su Mensaje ha sido Enviado al "
                                 "número ") +
                               number + ".</p>\r\n" + W("<p>Le quedan ") + QByteArray::number(a.credit) +
                               W(" SMS gratuitos.</p>\r\n<p><a href=\"/tarifacliente.php\">Enviar otro "
                                 "mensaje</a></p>\r\n");
    return SimResponse::html(frame(W("Envío de SMS"), content));
}
