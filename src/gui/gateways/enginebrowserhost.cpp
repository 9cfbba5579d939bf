#include "enginebrowserhost.h"

#include "base/cp1252.h"
#include "engine/smsengine.h"

namespace {

BrowserHost::Load hostLoad(const BrowserScript::Load& load) {
    BrowserHost::Load out;
    out.kind = load.kind == BrowserScript::Load::Kind::Post  ? BrowserHost::Load::Kind::Post
               : load.kind == BrowserScript::Load::Kind::Get ? BrowserHost::Load::Kind::Get
                                                             : BrowserHost::Load::Kind::Nothing;
    out.path = load.path;
    out.noCachePragma = load.noCachePragma;
    return out;
}

} // namespace

BrowserHost::Load EngineBrowserHost::opened() {
    m_engine.setBrowserStep(1);
    const BrowserScript* script = m_engine.browserScript();
    return script ? hostLoad(script->browserOpened(1)) : Load();
}

BrowserHost::Load EngineBrowserHost::titleChanged(bool onFirstPage) {
    const BrowserScript* script = m_engine.browserScript();
    if (!script)
        return {};
    int step = m_engine.browserStep();
    const Load load = hostLoad(script->titleChanged(step, onFirstPage));
    m_engine.setBrowserStep(step);
    return load;
}

bool EngineBrowserHost::sentByAddress(const QUrl& address) const {
    const BrowserScript* script = m_engine.browserScript();
    return script && script->sentByAddress(address.toString(QUrl::FullyEncoded).toLatin1());
}

QString EngineBrowserHost::sentMarker() const {
    const BrowserScript* script = m_engine.browserScript();
    return script ? Cp1252::toUnicode(script->sentMarker()) : QString();
}

QByteArray EngineBrowserHost::loginBody() const {
    return m_engine.browserLoginBody();
}

QUrl EngineBrowserHost::pageUrl(const QByteArray& path) const {
    const BrowserScript* script = m_engine.browserScript();
    if (!script)
        return {};
    return QUrl(QString::fromLatin1(BrowserRoot(m_engine.endpoints(), script->browserSite()) + path));
}

QString EngineBrowserHost::recipientText() const {
    return Cp1252::toUnicode(m_engine.lastRequest().recipient);
}

QString EngineBrowserHost::messageText() const {
    QString text = Cp1252::toUnicode(m_engine.lastRequest().message);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

void EngineBrowserHost::openJavaPage() {
    m_engine.frontend().openUrl(m_engine.endpoints().web(QStringLiteral("Java")));
}

void EngineBrowserHost::reportSent() {
    m_engine.reportBrowserSent();
}
