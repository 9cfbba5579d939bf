// A whole MGM send through the engine (the login page, then the message) beside the same two exchanges on bare
// sockets, against a local site on its own thread; the ratio of the two is the engine's overhead.
//
// A plain program with its own loop rather than Google Benchmark: Google Benchmark runs one benchmark to its end
// before the next starts, so whatever else the machine does (builds on two cores) falls on one side only, and
// three runs in a row gave ratios from 0.8 to 1.6. Here the two sides take turns sample by sample, the order
// swapping every pair (engine, bare, bare, engine, ...), after untimed warm-up pairs; the figures are medians with
// their interquartile range, and the ratio is that of the medians. The ratio holds for one state of the machine:
// when other programs keep its kernel busy, the sockets' floor can double while the engine's own work barely
// grows, and the ratio drops; compare runs whose bare-sockets medians are alike, or the engine's own cost, which
// moves less.
//
// Usage: bench_exchange [--pairs N] [--batch N] [--warmup N] [--side both|engine|bare]
//   --pairs   timed samples of each side (default 3000)
//   --batch   sends in one sample (default 4)
//   --warmup  untimed pairs before them (default 100)
//   --side    engine or bare: only that side, no ratio (engine alone for a profiler, see below)
// Exit status: 0 measured and the goal met, 1 the goal missed, 2 not measured (a send failed, bad usage).
//
// Profiling the engine's side alone, with only the sends counted (the pattern must not match the lambdas inside,
// whose entry would switch the counting off again):
//   valgrind --tool=callgrind --toggle-collect='*EngineDriver::send(*Watchdog&)' bench_exchange --side engine
// and the same with BareClient and --side bare for the floor (--pairs 100 is plenty under valgrind).
#include "base/httpfunctions.h"
#include "engine/frontend.h"
#include "engine/smsengine.h"
#include "gateways/allgateways.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QMap>
#include <QMutex>
#include <QNetworkProxy>
#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr double kGoal = 1.10; // wall time of the engine's send at most this times the bare sockets'

const QByteArray kLoginPath = "/tarifacliente.php";
const QByteArray kSendPath = "/_envio_seguro2.php";

// The MGM login answer: markers near the top as on the real page, then about 10 KB of ordinary markup, so that
// the 9700-byte read limit of the login step is passed.
QByteArray loginAnswer() {
    QByteArray body = "<html><head><title>MGM</title></head><body><h1>Bienvenido a MGM</h1>\n"
                      "<form action=\"/_envio_seguro2.php\" method=\"post\">"
                      "<input type=\"hidden\" name=\"CodCli\" value=\"C123456\">"
                      "<input type=\"hidden\" name=\"Correo\" value=\"ana@mgm.sim\"></form>\n"
                      "<p>Dispone de \"12\" SMS</p>\n<table>\n";
    const QByteArray row =
        "<tr><td class=\"c\">Tarifa nacional</td><td><a href=\"/tarifas.php?z=1\">ver</a></td></tr>\n";
    while (body.size() < 10 * 1024)
        body += row;
    body += "</table></body></html>";
    return "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\nSet-Cookie: PHPSESSID=9f8e7d6c5b4a39281706; path=/\r\n"
           "Set-Cookie: idioma=es; path=/\r\nContent-Length: " +
           QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

QByteArray sentAnswer() {
    const QByteArray body = "<html><body><p>Su Mensaje ha sido Enviado</p></body></html>";
    return "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\nContent-Length: " + QByteArray::number(body.size()) +
           "\r\n\r\n" + body;
}

// Length of a complete request in buf, or -1 while it is incomplete.
int completeLength(const QByteArray& buf) {
    const int end = int(buf.indexOf("\r\n\r\n"));
    if (end < 0)
        return -1;
    int length = 0;
    for (const QByteArray& line : buf.left(end).split('\n')) {
        const QByteArray l = line.trimmed().toLower();
        if (l.startsWith("content-length:"))
            length = l.mid(15).trimmed().toInt();
    }
    const int total = end + 4 + length;
    return buf.size() >= total ? total : -1;
}

// A fixed MGM-like site on its own thread, so that serving costs the client thread nothing. Each request gets one
// page, then the server closes.
class MgmLikeServer : public QThread {
public:
    MgmLikeServer() {
        start();
        m_ready.acquire();
    }
    ~MgmLikeServer() override {
        quit();
        wait();
    }

    quint16 port() const { return m_port; }

    // The last request seen for each path, byte for byte.
    QByteArray lastRequest(const QByteArray& path) {
        QMutexLocker lock(&m_mutex);
        return m_requests.value(path);
    }

protected:
    void run() override {
        const QByteArray login = loginAnswer();
        const QByteArray sent = sentAnswer();
        QTcpServer server;
        server.listen(QHostAddress::LocalHost, 0);
        m_port = server.serverPort();
        QObject::connect(&server, &QTcpServer::newConnection, &server, [&] {
            while (QTcpSocket* socket = server.nextPendingConnection()) {
                auto buffer = std::make_shared<QByteArray>();
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [&, socket, buffer] {
                    *buffer += socket->readAll();
                    const int n = completeLength(*buffer);
                    if (n < 0)
                        return;
                    const QByteArray request = buffer->left(n);
                    const QByteArray path = request.left(request.indexOf("\r\n")).split(' ').value(1);
                    {
                        QMutexLocker lock(&m_mutex);
                        m_requests.insert(path, request);
                    }
                    socket->write(path == kLoginPath ? login : sent);
                    socket->disconnectFromHost();
                });
            }
        });
        m_ready.release();
        exec();
    }

private:
    QSemaphore m_ready;
    quint16 m_port = 0;
    QMutex m_mutex;
    QMap<QByteArray, QByteArray> m_requests;
};

// Ends a send that hangs. One timer for the whole run, so that no send pays for a guard of its own.
class Watchdog {
public:
    Watchdog() {
        m_timer.setInterval(5000);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (m_loop && m_progress == m_seen) {
                m_stalled = true;
                m_loop->quit();
            }
            m_seen = m_progress;
        });
        m_timer.start();
    }
    // Runs loop until it quits; false when the watchdog had to end it.
    bool run(QEventLoop& loop) {
        m_loop = &loop;
        loop.exec();
        m_loop = nullptr;
        ++m_progress;
        return !std::exchange(m_stalled, false);
    }

private:
    QTimer m_timer;
    QEventLoop* m_loop = nullptr;
    quint64 m_progress = 0;
    quint64 m_seen = 0;
    bool m_stalled = false;
};

// The window as the engine sees it, with nothing behind it.
class NullFrontend : public Frontend {
public:
    void messageBox(const QByteArray&, const QByteArray&, Icon) override {}
    bool askYesNo(const QByteArray&, const QByteArray&, Icon) override { return true; }
    bool inputBox(const QByteArray&, const QByteArray&, QByteArray&) override { return false; }
    bool passwordBox(const QByteArray&, const QByteArray&, QByteArray&) override { return false; }
    void showDebug(const QByteArray&) override {}
    CodeAnswer AskCode(const QString&, bool, QByteArray&) override { return CodeAnswer::Cancelled; }
    ScheduleAnswer askSchedule(QDate&, QByteArray&, QByteArray&) override { return ScheduleAnswer::Now; }
    void showBrowser(const QByteArray&) override {}
    void openConfiguration(int) override {}
    void setTrayAnimation(bool) override {}
    void bringToFront() override {}
    void playSound(const QString&) override {}
    bool openUrl(const QByteArray&) override { return true; }
};

// Everything the benchmark asks of the engine's API, and nothing else: the MGM account pointed at the site, and
// one send as the send button starts it. A change of that API changes this class only.
class EngineDriver {
public:
    explicit EngineDriver(quint16 port) {
        QObject::connect(&m_engine, &SmsEngine::viewChanged, &m_engine, [this] { ++m_stateChanges; });
        m_engine.selectServiceAtStart("MenuServidor4");
        const int row = m_engine.accounts().rowOf(QStringLiteral("MGM"));
        m_engine.accounts().user(row, 1) = "ana@mgm.sim";
        m_engine.accounts().password(row, 1) = "clave";
        Endpoint e = m_engine.endpoints().get(QStringLiteral("MGM"));
        e.address = "127.0.0.1";
        e.port = port;
        m_engine.endpoints().set(QStringLiteral("MGM"), e);
        m_engine.options().TimeoutSeconds = 3; // a lost page fails the run soon instead of after a minute
        m_request.recipient = "612345678";
        m_request.message = "hola";
    }

    // One whole send; false when it did not end as sent.
    Q_NEVER_INLINE bool send(Watchdog& dog) {
        QEventLoop loop;
        bool sent = false;
        bool ended = false;
        const auto c = QObject::connect(&m_engine, &SmsEngine::sendFinished, &loop, [&](const SendOutcome& o) {
            sent = o.kind == SendOutcome::Kind::Sent;
            ended = true;
            loop.quit();
        });
        m_engine.send(m_request);
        if (!ended)
            ended = dog.run(loop);
        QObject::disconnect(c);
        // The connections the engine let go of are its cost too.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return ended && sent;
    }

    int stateChanges() const { return m_stateChanges; }

private:
    NullFrontend m_frontend;
    SmsEngine m_engine{m_frontend, AllGateways()};
    SendRequest m_request;
    int m_stateChanges = 0;
};

// The same two exchanges on bare sockets, in one event loop as the engine runs them: connect, write the request
// the engine wrote, keep what arrives until the server closes; then the second. Returns the bytes received.
class BareClient {
public:
    BareClient(quint16 port, QByteArray login, QByteArray message)
        : m_port(port), m_requests{std::move(login), std::move(message)} {}

    Q_NEVER_INLINE qsizetype send(Watchdog& dog) {
        QEventLoop loop;
        QTcpSocket sockets[2];
        QByteArray answers[2];
        bool failed = false;
        for (int i = 0; i < 2; ++i) {
            QTcpSocket& s = sockets[i];
            s.setProxy(QNetworkProxy::NoProxy);
            QObject::connect(&s, &QTcpSocket::connected, &loop, [&, i] { s.write(m_requests[i]); });
            QObject::connect(&s, &QTcpSocket::readyRead, &loop, [&, i] { answers[i] += s.readAll(); });
            QObject::connect(&s, &QTcpSocket::disconnected, &loop, [&, i] {
                answers[i] += s.readAll();
                if (i == 0)
                    sockets[1].connectToHost(QStringLiteral("127.0.0.1"), m_port);
                else
                    loop.quit();
            });
            QObject::connect(&s, &QTcpSocket::errorOccurred, &loop, [&](QAbstractSocket::SocketError e) {
                if (e != QAbstractSocket::RemoteHostClosedError) {
                    failed = true;
                    loop.quit();
                }
            });
        }
        sockets[0].connectToHost(QStringLiteral("127.0.0.1"), m_port);
        failed = !dog.run(loop) || failed;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return failed ? -1 : answers[0].size() + answers[1].size();
    }

private:
    quint16 m_port;
    QByteArray m_requests[2];
};

// Nanoseconds of the clock and of this thread's CPU time.
struct Stamp {
    qint64 wall;
    qint64 cpu;
};

Stamp now() {
    timespec w{}, c{};
    clock_gettime(CLOCK_MONOTONIC, &w);
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &c);
    return {w.tv_sec * 1000000000LL + w.tv_nsec, c.tv_sec * 1000000000LL + c.tv_nsec};
}

// Per-send times of the samples of one side, in microseconds.
struct Samples {
    std::vector<double> wall;
    std::vector<double> cpu;
};

struct Summary {
    double median = 0;
    double q1 = 0;
    double q3 = 0;
};

// Quantile q of sorted values, interpolated between neighbours.
double quantile(const std::vector<double>& sorted, double q) {
    const double at = q * double(sorted.size() - 1);
    const size_t lo = size_t(at);
    const size_t hi = std::min(lo + 1, sorted.size() - 1);
    return sorted[lo] + (at - double(lo)) * (sorted[hi] - sorted[lo]);
}

Summary summarize(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return {quantile(values, 0.5), quantile(values, 0.25), quantile(values, 0.75)};
}

// Times one sample of `batch` sends; false when a send failed.
template <typename Send> bool timeSample(int batch, Samples* into, Send&& send) {
    const Stamp start = now();
    for (int i = 0; i < batch; ++i) {
        if (!send())
            return false;
    }
    const Stamp end = now();
    if (into) {
        into->wall.push_back(double(end.wall - start.wall) / 1000.0 / batch);
        into->cpu.push_back(double(end.cpu - start.cpu) / 1000.0 / batch);
    }
    return true;
}

// What the MGM answer function does with the login page, alone: the part of a send that bare sockets lack.
double loginParsingMicroseconds() {
    const QByteArray answer = loginAnswer();
    constexpr int kCalls = 20;
    std::vector<double> samples;
    for (int s = 0; s < 100; ++s) {
        const Stamp start = now();
        for (int i = 0; i < kCalls; ++i) {
            benchmark::DoNotOptimize(answer.contains("Bienvenido"));
            benchmark::DoNotOptimize(ExtractCookies(answer));
            benchmark::DoNotOptimize(FieldValue(answer, "CodCli"));
            benchmark::DoNotOptimize(FieldValue(answer, "Correo"));
            benchmark::DoNotOptimize(TextBetween("Dispone de \"", "\"", answer));
        }
        samples.push_back(double(now().cpu - start.cpu) / 1000.0 / kCalls);
    }
    return summarize(samples).median;
}

struct Settings {
    int pairs = 3000;
    int batch = 4;
    int warmup = 100;
    bool engine = true;
    bool bare = true;
};

void usage(FILE* to) {
    std::fputs("Usage: bench_exchange [--pairs N] [--batch N] [--warmup N] [--side both|engine|bare]\n"
               "  --pairs   timed samples of each side (default 3000)\n"
               "  --batch   sends in one sample (default 4)\n"
               "  --warmup  untimed pairs before them (default 100)\n"
               "  --side    engine or bare: only that side, no ratio\n",
               to);
}

// 0 parsed, 1 help shown, 2 bad usage.
int parse(int argc, char** argv, Settings& s) {
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (!std::strcmp(arg, "--help") || !std::strcmp(arg, "-h")) {
            usage(stdout);
            return 1;
        }
        if (i + 1 >= argc) {
            usage(stderr);
            return 2;
        }
        const char* value = argv[++i];
        if (!std::strcmp(arg, "--side")) {
            s.engine = !std::strcmp(value, "both") || !std::strcmp(value, "engine");
            s.bare = !std::strcmp(value, "both") || !std::strcmp(value, "bare");
            if (!s.engine && !s.bare) {
                usage(stderr);
                return 2;
            }
            continue;
        }
        char* end = nullptr;
        const long n = std::strtol(value, &end, 10);
        const bool number = *value && !*end && n >= 0 && n <= 1000000;
        if (!std::strcmp(arg, "--pairs") && number && n > 0)
            s.pairs = int(n);
        else if (!std::strcmp(arg, "--batch") && number && n > 0)
            s.batch = int(n);
        else if (!std::strcmp(arg, "--warmup") && number)
            s.warmup = int(n);
        else {
            usage(stderr);
            return 2;
        }
    }
    return 0;
}

void printRow(const char* name, const Samples& s) {
    const Summary wall = summarize(s.wall);
    const Summary cpu = summarize(s.cpu);
    std::printf("  %-13s %7.1f us (%.1f - %.1f)%*s%7.1f us (%.1f - %.1f)\n", name, wall.median, wall.q1, wall.q3,
                std::max(1, 19 - std::snprintf(nullptr, 0, "%.1f - %.1f", wall.q1, wall.q3)), "", cpu.median, cpu.q1,
                cpu.q3);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    Settings settings;
    if (const int parsed = parse(argc, argv, settings))
        return parsed == 1 ? 0 : 2;

    MgmLikeServer site;
    Watchdog dog;
    EngineDriver engine(site.port());

    // The bare side writes exactly the requests the engine writes.
    std::unique_ptr<BareClient> bare;
    if (settings.bare) {
        if (!engine.send(dog)) {
            std::fputs("bench_exchange: the engine's send did not end as sent\n", stderr);
            return 2;
        }
        bare = std::make_unique<BareClient>(site.port(), site.lastRequest(kLoginPath), site.lastRequest(kSendPath));
    }
    const qsizetype expected = loginAnswer().size() + sentAnswer().size();
    const int stateChangesBefore = engine.stateChanges();
    int engineSends = 0;

    Samples engineTimes, bareTimes;
    const auto engineSample = [&](Samples* into) {
        engineSends += settings.batch;
        return timeSample(settings.batch, into, [&] { return engine.send(dog); });
    };
    const auto bareSample = [&](Samples* into) {
        return timeSample(settings.batch, into, [&] { return bare->send(dog) == expected; });
    };
    for (int pair = 0; pair < settings.warmup + settings.pairs; ++pair) {
        const bool counted = pair >= settings.warmup;
        // Which side goes first swaps every pair, so that neither always follows the other.
        const bool engineFirst = pair % 2 == 0;
        for (int turn = 0; turn < 2; ++turn) {
            const bool engineTurn = (turn == 0) == engineFirst;
            if (engineTurn && settings.engine && !engineSample(counted ? &engineTimes : nullptr)) {
                std::fputs("bench_exchange: a send through the engine did not end as sent\n", stderr);
                return 2;
            }
            if (!engineTurn && settings.bare && !bareSample(counted ? &bareTimes : nullptr)) {
                std::fputs("bench_exchange: a send on bare sockets failed or came back short\n", stderr);
                return 2;
            }
        }
    }

    const bool both = settings.engine && settings.bare;
    std::printf("A whole MGM send (login page, then the message), per send: the median (quartiles) of %d samples\n"
                "of %d sends %s, after %d untimed %s\n",
                settings.pairs, settings.batch, both ? "on each side, the sides taking turns" : "on one side only",
                settings.warmup, both ? "pairs" : "samples");
    std::printf("  %-15s %-33s%s\n", "", "wall time", "client thread CPU time");
    if (settings.engine)
        printRow("engine", engineTimes);
    if (settings.bare)
        printRow("bare sockets", bareTimes);
    if (settings.engine)
        std::printf("  status updates per send: %.1f\n",
                    double(engine.stateChanges() - stateChangesBefore) / std::max(engineSends, 1));
    std::printf("  login page read by the MGM answer function alone: %.1f us CPU\n", loginParsingMicroseconds());
    if (!both)
        return 0;

    const double engineWall = summarize(engineTimes.wall).median, bareWall = summarize(bareTimes.wall).median;
    const double engineCpu = summarize(engineTimes.cpu).median, bareCpu = summarize(bareTimes.cpu).median;
    // The difference is the engine's own cost; it moves less than the ratio when the machine as a whole slows down,
    // which mostly slows the sockets' part.
    std::printf("  engine's own cost per send: %.1f us wall, %.1f us CPU\n", engineWall - bareWall,
                engineCpu - bareCpu);
    const double wallRatio = engineWall / bareWall;
    const bool met = wallRatio <= kGoal;
    std::printf("engine / bare sockets: %.2f wall time (goal: at most %.2f, %s), %.2f client CPU time\n", wallRatio,
                kGoal, met ? "met" : "missed", engineCpu / bareCpu);
    return met ? 0 : 1;
}
