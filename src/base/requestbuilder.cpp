#include "requestbuilder.h"

#include <QRandomGenerator>

namespace {

bool proxyPort(const QByteArray& text, int& port) {
    bool ok = false;
    const int p = text.trimmed().toInt(&ok, 10);
    if (!ok || p < 1 || p > 65535)
        return false;
    port = p;
    return true;
}

bool isFullAddress(const QByteArray& path) {
    const QByteArray lower = path.left(8).toLower();
    return lower.startsWith("http://") || lower.startsWith("https://");
}

} // namespace

BuildStatus BuildRequest(SmsObject& rec, const ProxySettings& proxy, TcpTarget& target) {
    if (proxy.enabled) {
        int port = 0;
        if (proxy.host.isEmpty() || proxy.port.isEmpty() || !proxyPort(proxy.port, port))
            return BuildStatus::ProxyNotConfigured;
        target.host = proxy.host;
        target.port = port;
        // A target that is already a full address (a redirect to one) is not prefixed again.
        if (!isFullAddress(rec.Path))
            rec.Path = "http://" + rec.HostHeader + "/" + rec.Path.mid(1);
    } else {
        target.host = rec.ConnectHost;
        target.port = rec.Port;
    }

    QByteArray t;
    t.reserve(256 + rec.Body.size());
    t.append(rec.Method).append(rec.Path).append(rec.Version).append("\r\n");
    t += "Accept: */*\r\n";
    t += "Accept-Language: es\r\n";
    if (!rec.ExtraHeader.isEmpty())
        t.append(rec.ExtraHeader).append("\r\n");
    t += "User-Agent: Mozilla/5.0\r\n";
    t.append("Host: ").append(rec.HostHeader).append("\r\n");
    if (proxy.enabled && (!proxy.login.isEmpty() || !proxy.password.isEmpty()))
        t.append("Proxy-Authorization: Basic ").append((proxy.login + ':' + proxy.password).toBase64()).append("\r\n");
    t += "Connection: Close\r\n"; // one request per connection
    if (!rec.Referer.isEmpty())
        t.append("Referer: ").append(rec.Referer).append("\r\n");
    if (!rec.Cookie.isEmpty())
        t.append("Cookie: ").append(rec.Cookie).append("\r\n");
    t += "Cache-control: no-cache\r\n";
    if (!rec.Body.isEmpty()) {
        if (rec.Multipart)
            t.append("Content-Type: multipart/form-data; boundary=").append(kMultipartBoundary).append("\r\n");
        else
            t += "Content-Type: application/x-www-form-urlencoded\r\n";
    }
    rec.Multipart = false;
    if (!rec.Body.isEmpty())
        t.append("Content-Length: ").append(QByteArray::number(rec.Body.size())).append("\r\n");
    t += "\r\n";
    t += rec.Body;
    rec.BuiltText = std::move(t);
    return BuildStatus::Ok;
}

QByteArray RandomWord() {
    static const char vowels[] = "aeiou";
    QRandomGenerator* rng = QRandomGenerator::global();
    const int n = 3 + int(rng->bounded(4));
    QByteArray word;
    for (int i = 1; i <= n; ++i)
        word += (i % 2 == 1) ? char('a' + rng->bounded(25)) : vowels[rng->bounded(5)];
    return word;
}
