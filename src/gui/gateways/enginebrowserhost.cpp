#include "enginebrowserhost.h"

#include "base/cp1252.h"
#include "engine/smsengine.h"
#include "gateways/quefuede.h"
#include "gateways/universia.h"

QByteArray EngineBrowserHost::serviceName() const {
    return m_engine.ServiceName;
}

int EngineBrowserHost::step() const {
    return m_engine.Step;
}

void EngineBrowserHost::setStep(int step) {
    m_engine.Step = step;
}

QByteArray EngineBrowserHost::loginBody() const {
    // Each service logs in with its own account, whatever other accounts exist.
    const QByteArray service = m_engine.ServiceName;
    const QString row = Cp1252::toUnicode(service);
    const QByteArray user = m_engine.accounts.selectedUser(row);
    const QByteArray password = m_engine.accounts.selectedPassword(row);
    if (service == "Universia")
        return UniversiaGateway::LoginBody(user, password);
    if (service == "Quefuede") {
        const SmsObject* record = m_engine.recordOf(service);
        return record ? QuefuedeGateway::LoginBody(*record, user, password) : QByteArray();
    }
    return {};
}

QUrl EngineBrowserHost::pageUrl(const QByteArray& path) const {
    const QByteArray service = m_engine.ServiceName;
    QByteArray address;
    if (service == "Universia")
        address = UniversiaGateway::SmsPage(m_engine.endpoints, path);
    else if (service == "Quefuede")
        address = QuefuedeGateway::SitePage(m_engine.endpoints, path);
    return QUrl(QString::fromLatin1(address));
}

QString EngineBrowserHost::recipientText() const {
    return Cp1252::toUnicode(m_engine.frontend().recipientText());
}

QString EngineBrowserHost::messageText() const {
    QString text = Cp1252::toUnicode(m_engine.frontend().messageText());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

void EngineBrowserHost::openJavaPage() {
    m_engine.frontend().openUrl(m_engine.endpoints.web(QStringLiteral("Java")));
}

void EngineBrowserHost::reportSent() {
    // The send was stopped when the window opened: only the counters, the sound and the log change.
    m_engine.Enviado(true, true, {});
}
