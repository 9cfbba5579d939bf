#include "orangemail.h"

#include <QTcpSocket>
#include <QTimer>

namespace {

// A client that says nothing for this long is dropped.
constexpr int kIdleMs = 60 * 1000;

const QString kService = QStringLiteral("Correo Orange");

// The address between the first "<" and the last ">" of a MAIL or RCPT argument; a bare address as it stands.
bool pathOf(const QByteArray& argument, QByteArray* address) {
    const QByteArray a = argument.trimmed();
    if (!a.startsWith('<')) {
        *address = a;
        return !a.isEmpty() && !a.contains(' ');
    }
    const qsizetype close = a.lastIndexOf('>');
    if (close < 0)
        return false;
    *address = a.mid(1, close - 1);
    return true;
}

// The SMS is the sender text without the padding and the closing "#" the mail text carries.
QByteArray smsText(QByteArray sender) {
    if (sender.endsWith('#'))
        sender.chop(1);
    while (sender.endsWith(' '))
        sender.chop(1);
    return sender;
}

} // namespace

class OrangeMail::Session : public QObject {
public:
    explicit Session(QTcpSocket* s) : QObject(s), socket(s) {}

    void reply(const QByteArray& line) { socket->write(line + "\r\n"); }
    void reset() {
        sender.clear();
        hasSender = false;
        recipients.clear();
        data.clear();
        inData = false;
        tooBig = false;
    }

    QTcpSocket* socket;
    QTimer idle;
    QByteArray buffer;
    QByteArray sender;
    bool hasSender = false;
    QList<QByteArray> recipients; // accepted numbers
    QByteArray data;
    bool inData = false;
    bool tooBig = false;
    bool closing = false;
};

OrangeMail::OrangeMail(const QByteArray& host, const QByteArray& domain, QObject* parent)
    : QObject(parent), m_host(host), m_domain(domain.toLower()) {
    addNumber("655123456");
    addNumber("635000111");
}

void OrangeMail::addNumber(const QByteArray& number) {
    if (!m_numbers.contains(number))
        m_numbers << number;
}

QStringList OrangeMail::demoAccounts() const {
    QStringList lines;
    for (const QByteArray& n : m_numbers)
        lines << QStringLiteral("Correo Orange: %1 (registrado, sin cuenta)").arg(QString::fromLatin1(n));
    return lines;
}

void OrangeMail::accept(QTcpSocket* socket) {
    auto* s = new Session(socket);
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QTcpSocket::errorOccurred, socket, &QObject::deleteLater);
    connect(socket, &QTcpSocket::readyRead, s, [this, s] { read(*s); });
    s->idle.setSingleShot(true);
    s->idle.setInterval(kIdleMs);
    connect(&s->idle, &QTimer::timeout, socket, &QTcpSocket::abort);
    s->idle.start();
    s->reply("220 " + m_host + " ESMTP tarvelo-sim");
    if (socket->bytesAvailable() > 0)
        read(*s);
}

void OrangeMail::read(Session& s) {
    s.buffer += s.socket->readAll();
    s.idle.start();
    while (!s.closing) {
        const qsizetype lf = s.buffer.indexOf('\n');
        if (lf < 0 || lf > kMaxLineLength) {
            if (s.buffer.size() > kMaxLineLength || lf > kMaxLineLength) {
                s.reply("500 5.5.2 Line too long");
                s.closing = true;
                s.socket->disconnectFromHost();
            }
            return;
        }
        QByteArray line = s.buffer.left(lf);
        s.buffer.remove(0, lf + 1);
        if (line.endsWith('\r'))
            line.chop(1);
        if (s.inData)
            dataLine(s, line);
        else
            command(s, line);
    }
}

void OrangeMail::command(Session& s, const QByteArray& line) {
    const qsizetype blank = line.indexOf(' ');
    const QByteArray verb = (blank < 0 ? line : line.left(blank)).toUpper();
    const QByteArray argument = blank < 0 ? QByteArray() : line.mid(blank + 1);

    if (verb == "HELO" || verb == "EHLO") {
        s.reset();
        s.reply("250 " + m_host);
    } else if (verb == "MAIL") {
        QByteArray address;
        if (s.hasSender) {
            s.reply("503 5.5.1 Error: nested MAIL command");
        } else if (!argument.toUpper().startsWith("FROM:") || !pathOf(argument.mid(5), &address)) {
            s.reply("501 5.5.4 Syntax: MAIL FROM:<address>");
        } else {
            s.sender = address;
            s.hasSender = true;
            s.reply("250 2.1.0 Ok");
        }
    } else if (verb == "RCPT") {
        QByteArray address;
        if (!s.hasSender) {
            s.reply("503 5.5.1 Error: need MAIL command");
        } else if (!argument.toUpper().startsWith("TO:") || !pathOf(argument.mid(3), &address)) {
            s.reply("501 5.5.4 Syntax: RCPT TO:<address>");
        } else if (const QByteArray number = numberOf(address); !number.isEmpty()) {
            if (!s.recipients.contains(number))
                s.recipients << number;
            s.reply("250 2.1.5 Ok");
        } else {
            s.reply("550 5.1.1 <" + address + ">: unknown or illegal alias");
        }
    } else if (verb == "DATA") {
        if (s.recipients.isEmpty()) {
            s.reply("503 5.5.1 Error: need RCPT command");
        } else {
            s.inData = true;
            s.reply("354 End data with <CR><LF>.<CR><LF>");
        }
    } else if (verb == "RSET") {
        s.reset();
        s.reply("250 2.0.0 Ok");
    } else if (verb == "NOOP") {
        s.reply("250 2.0.0 Ok");
    } else if (verb == "QUIT") {
        s.reply("221 2.0.0 Bye");
        s.closing = true;
        s.socket->disconnectFromHost();
    } else {
        s.reply("500 5.5.2 Error: command not recognized");
    }
}

void OrangeMail::dataLine(Session& s, const QByteArray& line) {
    if (line == ".") {
        if (s.tooBig) {
            s.reply("552 5.3.4 Message too big");
        } else {
            // One SMS per accepted number.
            for (const QByteArray& number : std::as_const(s.recipients))
                Q_EMIT delivered(Delivery{kService, QByteArray(), number, smsText(s.sender)});
            s.reply("250 Mail queued for delivery");
        }
        s.reset();
        return;
    }
    if (s.tooBig)
        return;
    s.data += (line.startsWith('.') ? line.mid(1) : line) + "\r\n";
    if (s.data.size() > kMaxMailBytes) {
        s.tooBig = true;
        s.data.clear();
    }
}

QByteArray OrangeMail::numberOf(const QByteArray& address) const {
    const qsizetype at = address.lastIndexOf('@');
    if (at <= 0 || address.mid(at + 1).toLower() != m_domain)
        return {};
    const QByteArray local = address.left(at);
    return m_numbers.contains(local) ? local : QByteArray();
}
