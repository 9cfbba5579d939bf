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
    SmsObject& r = record();
    PointAt(r, c.endpointDirectory(), kSite);
    const QByteArray root = EndpointRoot(c.endpointDirectory(), kSite);
    r.Version = " HTTP/1.0";
    switch (c.step()) {
    case Login:
        r.Method = "POST ";
        r.Path = "/general/pop_login_proc.jsp";
        r.Referer = root + "/general/login.jsp";
        r.Cookie.clear();
        r.Body = "returl=&localurl=&caller=main&userid=" + FormValue(c.accountUser()) +
                 "&passwd=" + FormValue(c.accountPassword());
        c.exchange(r, 0, "Haciendo login...");
        break;
    case Send:
        // Cookie: the login's, kept from the login.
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
    SmsObject& r = record();
    const QByteArray& answer = c.answer();

    if (c.step() == Login) {
        c.setProgress(50);
        if (!answer.contains("/enjoy/main.jsp")) {
            c.finish(Report::refused(LoginRefusedText()));
            return;
        }
        r.Cookie = ExtractCookies(answer);
        if (c.pointsOnly()) {
            m_statusText = "Comprobando puntos...";
            c.setStatus(m_statusText);
            c.setStep(Balance);
        } else {
            c.setStep(Send);
        }
        EnviaWowlg(c);
        return;
    }

    if (c.step() == Send) {
        // The balances are read after every attempt, sent or not.
        if (answer.contains("Tu mensaje ha sido enviado")) {
            m_verdict = Verdict::Sent;
            m_statusText = W("¡¡Mensaje enviado con éxito al servidor SMS!! Obteniendo puntos restantes ...");
        } else {
            m_verdict = answer.contains("cambios en nuestros sistema") ? Verdict::Maintenance : Verdict::NotSent;
            m_statusText = W("¡¡Mensaje no enviado al servidor SMS!! Obteniendo puntos restantes ...");
        }
        c.setStatus(m_statusText);
        c.setStep(Balance);
        EnviaWowlg(c);
        return;
    }

    m_gold = TextBetween("Oro : ", "<", answer);
    m_silver = TextBetween("Plata : ", "<", answer);
    const bool known = IsInteger(m_gold) && IsInteger(m_silver);
    m_balanceText = known ? RemainingText(m_gold, "puntos de oro y ") + m_silver + " puntos de plata en LG Mobile"
                          : W(" Error al comprobar puntos. Visita la web de LG Mobile para saber cuántos te quedan");
    const QByteArray credit = known ? m_balanceText : QByteArray();
    if (c.pointsOnly()) {
        c.finish(Report::information(m_balanceText).withCredit(credit));
        return;
    }
    switch (m_verdict) {
    case Verdict::Sent:
        c.finish(Report::sent(m_balanceText).withCredit(credit));
        break;
    case Verdict::Maintenance:
        c.finish(Report::notSent(W("Se están produciendo cambios en la web de LG Mobile y el servicio de SMS está "
                                   "desactivado temporalmente.") +
                                 m_balanceText)
                     .withCredit(credit));
        break;
    case Verdict::NotSent:
        c.finish(Report::notSent(m_balanceText).withCredit(credit));
        break;
    }
}
