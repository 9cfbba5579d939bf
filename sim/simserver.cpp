#include "simserver.h"

#include "allsites.h"
#include "orangemail.h"

#include "gateways/allgateways.h"
#include "settings/endpoints.h"

#include <QDir>
#include <QSaveFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace {

constexpr qsizetype kMaxHeaderBytes = 64 * 1024;
constexpr qsizetype kMaxBodyBytes = 8 * 1024 * 1024;
// A client that never completes its request is dropped after this long.
constexpr int kIdleMs = 60 * 1000;
// The pause before the second part of an answer that a site sends in two writes.
constexpr int kSecondWriteMs = 300;

const QString kMailSection = QStringLiteral("CorreoOrange");

QByteArray reasonPhrase(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 400:
        return "Bad Request";
    case 401:
        return "Authorization Required";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 413:
        return "Request Entity Too Large";
    case 500:
        return "Internal Server Error";
    case 501:
        return "Not Implemented";
    default:
        return "Status";
    }
}

SimResponse plainError(int status) {
    const QByteArray text = QByteArray::number(status) + ' ' + reasonPhrase(status);
    return SimResponse::html(
        "<html><head><title>" + text + "</title></head><body><h1>" + text + "</h1></body></html>\r\n", status);
}

// Host name without port, lower case; "[::1]:80" keeps its brackets.
QByteArray bareHost(QByteArray host) {
    host = host.trimmed().toLower();
    if (host.startsWith('[')) {
        const qsizetype close = host.indexOf(']');
        return close < 0 ? host : host.left(close + 1);
    }
    const qsizetype colon = host.indexOf(':');
    if (colon >= 0)
        host.truncate(colon);
    while (host.endsWith('.'))
        host.chop(1);
    return host;
}

// Splits the request target; a proxy-form target "http://host/path" also gives its host.
void splitTarget(const QByteArray& target, QByteArray* host, QByteArray* path, QByteArray* query) {
    QByteArray rest = target;
    const QByteArray lower = target.toLower();
    const qsizetype scheme = lower.startsWith("http://") ? 7 : lower.startsWith("https://") ? 8 : -1;
    if (scheme > 0) {
        const qsizetype slash = target.indexOf('/', scheme);
        QByteArray authority = slash < 0 ? target.mid(scheme) : target.mid(scheme, slash - scheme);
        const qsizetype at = authority.lastIndexOf('@');
        if (at >= 0)
            authority = authority.mid(at + 1);
        *host = bareHost(authority);
        rest = slash < 0 ? QByteArray("/") : target.mid(slash);
    }
    const qsizetype hash = rest.indexOf('#');
    if (hash >= 0)
        rest.truncate(hash);
    const qsizetype q = rest.indexOf('?');
    *path = q < 0 ? rest : rest.left(q);
    *query = q < 0 ? QByteArray() : rest.mid(q + 1);
    if (path->isEmpty())
        *path = "/";
}

enum class Parse { Incomplete, Complete, Bad, TooLarge, Unsupported };

Parse parseRequest(const QByteArray& buffer, SimRequest* request) {
    // The header block ends at the first empty line; bare LF line ends are tolerated.
    const qsizetype crlf = buffer.indexOf("\r\n\r\n");
    const qsizetype lf = buffer.indexOf("\n\n");
    qsizetype headerEnd = -1;
    qsizetype bodyStart = -1;
    if (crlf >= 0 && (lf < 0 || crlf < lf)) {
        headerEnd = crlf;
        bodyStart = crlf + 4;
    } else if (lf >= 0) {
        headerEnd = lf;
        bodyStart = lf + 2;
    }
    if (headerEnd < 0)
        return buffer.size() > kMaxHeaderBytes ? Parse::TooLarge : Parse::Incomplete;
    if (headerEnd > kMaxHeaderBytes)
        return Parse::TooLarge;

    QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    for (QByteArray& line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    // Blank lines before the request line are allowed by HTTP.
    while (!lines.isEmpty() && lines.first().isEmpty())
        lines.removeFirst();
    if (lines.isEmpty())
        return Parse::Bad;

    const QList<QByteArray> parts = lines.first().simplified().split(' ');
    if (parts.size() < 2 || parts.size() > 3)
        return Parse::Bad;
    request->method = parts.at(0);
    request->target = parts.at(1);
    request->version = parts.size() == 3 ? parts.at(2) : QByteArray("HTTP/1.0");

    request->headers.clear();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray& line = lines.at(i);
        if ((line.startsWith(' ') || line.startsWith('\t')) && !request->headers.isEmpty()) {
            request->headers.last().second += ' ' + line.trimmed();
            continue;
        }
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            return Parse::Bad;
        request->headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }

    if (request->hasHeader("Transfer-Encoding"))
        return Parse::Unsupported;
    qint64 length = 0;
    if (request->hasHeader("Content-Length")) {
        bool ok = false;
        length = request->header("Content-Length").toLongLong(&ok);
        if (!ok || length < 0)
            return Parse::Bad;
        if (length > kMaxBodyBytes)
            return Parse::TooLarge;
    }
    if (buffer.size() < bodyStart + length)
        return Parse::Incomplete;

    request->body = buffer.mid(bodyStart, length);
    request->raw = buffer.left(bodyStart + length);
    QByteArray targetHost;
    splitTarget(request->target, &targetHost, &request->path, &request->query);
    request->host = request->hasHeader("Host") ? bareHost(request->header("Host")) : targetHost;
    return Parse::Complete;
}

QByteArray iniLine(const char* key, const QByteArray& value) {
    return QByteArray(key) + '=' + value + "\r\n";
}

} // namespace

SimServer::SimServer(QObject* parent) : QObject(parent) {
    m_http = new QTcpServer(this);
    m_smtp = new QTcpServer(this);
    connect(m_http, &QTcpServer::newConnection, this, &SimServer::acceptHttp);
    connect(m_smtp, &QTcpServer::newConnection, this, &SimServer::acceptSmtp);

    const EndpointDirectory endpoints = SimEndpoints();
    AddAllSites(*this, endpoints);
    const Endpoint mail = endpoints.get(kMailSection);
    m_mail = new OrangeMail(mail.host, mail.domain, this);
    connect(m_mail, &OrangeMail::delivered, this, [this](const Delivery& delivery) {
        m_deliveries.append(delivery);
        Q_EMIT delivered(delivery);
    });
}

EndpointDirectory SimEndpoints() {
    EndpointDirectory endpoints;
    AllGateways().registerEndpoints(endpoints);
    return endpoints;
}

SimServer::~SimServer() {
    // The sockets are children of the listeners; cut them off before this object's members go away.
    for (QTcpServer* server : {m_http, m_smtp}) {
        const QList<QTcpSocket*> sockets = server->findChildren<QTcpSocket*>();
        for (QTcpSocket* socket : sockets)
            socket->disconnect(this);
    }
    delete m_http;
    delete m_smtp;
}

bool SimServer::start(quint16 httpPort, quint16 smtpPort) {
    m_error.clear();
    if (!m_http->listen(QHostAddress::LocalHost, httpPort)) {
        m_error = QStringLiteral("HTTP port %1: %2").arg(httpPort).arg(m_http->errorString());
        return false;
    }
    if (!m_smtp->listen(QHostAddress::LocalHost, smtpPort)) {
        m_error = QStringLiteral("SMTP port %1: %2").arg(smtpPort).arg(m_smtp->errorString());
        m_http->close();
        return false;
    }
    return true;
}

quint16 SimServer::httpPort() const {
    return m_http->isListening() ? m_http->serverPort() : 0;
}

quint16 SimServer::smtpPort() const {
    return m_smtp->isListening() ? m_smtp->serverPort() : 0;
}

SimSite* SimServer::addSite(const QList<QByteArray>& hosts, std::unique_ptr<SimSite> site) {
    SimSite* raw = site.get();
    raw->setDeliverySink([this](const Delivery& delivery) {
        m_deliveries.append(delivery);
        Q_EMIT delivered(delivery);
    });
    m_sites.push_back(std::move(site));
    for (const QByteArray& host : hosts)
        m_hosts.insert(bareHost(host), raw);
    return raw;
}

SimSite* SimServer::site(const QByteArray& host) const {
    QByteArray name = bareHost(host);
    // A browser reaches a simulated host by its name under ".localhost", which resolves to this machine.
    static const QByteArray kLocal = ".localhost";
    if (!m_hosts.contains(name) && name.endsWith(kLocal))
        name.chop(kLocal.size());
    return m_hosts.value(name);
}

QStringList SimServer::demoAccounts() const {
    QStringList lines;
    for (const auto& s : m_sites)
        lines += s->demoAccounts();
    return lines + m_mail->demoAccounts();
}

bool SimServer::writeServersIni(const QString& dataDir) const {
    const quint16 http = httpPort();
    const quint16 smtp = smtpPort();
    if (http == 0 || smtp == 0)
        return false;
    const QByteArray base = "http://127.0.0.1:" + QByteArray::number(http);

    const EndpointDirectory defaults = SimEndpoints();
    // The browser window cannot connect to one address and name another host: it gets the simulated host's name
    // under ".localhost" as the web address of the sections it opens.
    QStringList browserSections;
    const GatewayList gateways = AllGateways();
    for (int i = 0; i < gateways.size(); ++i) {
        if (!gateways.at(i).descriptor().browser)
            continue;
        for (const EndpointDefault& e : gateways.at(i).descriptor().endpoints)
            browserSections << QString::fromLatin1(e.section);
    }
    QByteArray text;
    for (const QString& name : defaults.sectionNames()) {
        const Endpoint e = defaults.get(name);
        text += '[' + name.toLatin1() + "]\r\n";
        text += iniLine("Host", e.host);
        text += iniLine("Direccion", "127.0.0.1");
        if (name == kMailSection) {
            text += iniLine("Puerto", QByteArray::number(smtp));
            text += iniLine("Dominio", e.domain);
            text += iniLine("Helo", e.helo);
            // A browser cannot resolve the simulated host names, so the web mail is a page of the support site.
            text += iniLine("Url", base + "/correo/");
        } else {
            text += iniLine("Puerto", QByteArray::number(http));
            if (browserSections.contains(name))
                text += iniLine("Url", "http://" + e.host + ".localhost:" + QByteArray::number(http));
        }
        text += "\r\n";
    }
    text += "[Web]\r\n";
    text += iniLine("Programa", base + "/");
    text += iniLine("Foro", base + "/foro/");
    text += iniLine("Novatos", base + "/novatos/");
    text += iniLine("Skins", base + "/skins/");
    text += iniLine("Java", base + "/java/");

    QSaveFile file(QDir(dataDir).filePath(QStringLiteral("servidores.ini")));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(text) != text.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

void SimServer::acceptHttp() {
    while (QTcpSocket* socket = m_http->nextPendingConnection()) {
        m_connections.insert(socket, Connection());
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readHttp(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] { forget(socket); });
        connect(socket, &QTcpSocket::errorOccurred, this, [this, socket] { forget(socket); });
        QTimer::singleShot(kIdleMs, socket, [this, socket] {
            if (!m_connections.value(socket).answered)
                socket->abort();
        });
        // Bytes may already be waiting.
        if (socket->bytesAvailable() > 0)
            readHttp(socket);
    }
}

void SimServer::forget(QTcpSocket* socket) {
    m_connections.remove(socket);
    socket->deleteLater();
}

void SimServer::readHttp(QTcpSocket* socket) {
    auto it = m_connections.find(socket);
    if (it == m_connections.end())
        return;
    const QByteArray chunk = socket->readAll();
    m_bytesReceived += chunk.size();
    if (it->answered)
        return; // one request per connection; anything after it is ignored
    it->buffer += chunk;

    SimRequest request;
    switch (parseRequest(it->buffer, &request)) {
    case Parse::Incomplete:
        return;
    case Parse::Bad:
        answer(socket, plainError(400));
        return;
    case Parse::TooLarge:
        answer(socket, plainError(413));
        return;
    case Parse::Unsupported:
        answer(socket, plainError(501));
        return;
    case Parse::Complete:
        break;
    }
    it->buffer.clear();
    m_requests.append(request.raw);

    SimSite* target = site(request.host);
    const SimResponse response = target ? target->handle(request) : SimResponse::notFound(request.path);
    answer(socket, response, request.method != "HEAD");
}

void SimServer::answer(QTcpSocket* socket, const SimResponse& response, bool withBody) {
    auto it = m_connections.find(socket);
    if (it != m_connections.end())
        it->answered = true;

    QByteArray out = "HTTP/1.0 " + QByteArray::number(response.status) + ' ' + reasonPhrase(response.status) + "\r\n";
    out += "Server: tarvelo-sim\r\n";
    for (const QByteArray& line : response.headers) {
        const QByteArray name = line.left(line.indexOf(':')).trimmed().toLower();
        if (name == "content-length" || name == "connection")
            continue; // the server owns these
        out += line + "\r\n";
    }
    out += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    out += "Connection: close\r\n\r\n";
    if (withBody && response.firstWrite >= 0 && response.firstWrite < response.body.size()) {
        socket->write(out + response.body.left(response.firstWrite));
        const QByteArray rest = response.body.mid(response.firstWrite);
        QTimer::singleShot(kSecondWriteMs, socket, [socket, rest] {
            if (socket->state() != QAbstractSocket::ConnectedState)
                return; // the client stopped reading after the first part
            socket->write(rest);
            socket->disconnectFromHost();
        });
        return;
    }
    if (withBody)
        out += response.body;
    // The socket buffers what the peer cannot take yet and closes once it is all written.
    socket->write(out);
    socket->disconnectFromHost();
}

void SimServer::acceptSmtp() {
    while (QTcpSocket* socket = m_smtp->nextPendingConnection())
        m_mail->accept(socket);
}
