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
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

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

// A fixed MGM-like site on its own thread, so that serving costs the client thread nothing and the two benchmarks
// measure only the client side. Each request gets one page, then the server closes.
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

MgmLikeServer* g_server = nullptr; // lives for the run, inside main

MgmLikeServer& server() {
    return *g_server;
}

// The window as the engine sees it, with nothing behind it.
class NullFrontend : public Frontend {
public:
    int stateChanges = 0;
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

struct MgmRig {
    NullFrontend fe;
    SmsEngine engine{fe, AllGateways()};

    MgmRig() {
        QObject::connect(&engine, &SmsEngine::viewChanged, [this] { ++fe.stateChanges; });
        engine.selectServiceAtStart("MenuServidor4");
        const int row = engine.accounts().rowOf(QStringLiteral("MGM"));
        engine.accounts().user(row, 1) = "ana@mgm.sim";
        engine.accounts().password(row, 1) = "clave";
        Endpoint e = engine.endpoints().get(QStringLiteral("MGM"));
        e.address = "127.0.0.1";
        e.port = server().port();
        engine.endpoints().set(QStringLiteral("MGM"), e);
    }

    // One whole send; false when it did not end as sent.
    bool send() {
        QEventLoop loop;
        bool done = false;
        const auto c = QObject::connect(&engine, &SmsEngine::sendFinished, &loop, [&] {
            done = true;
            loop.quit();
        });
        // A guard against a send that never ends; its small cost is charged to the engine's side.
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        SendRequest request;
        request.recipient = "612345678";
        request.message = "hola";
        engine.send(request);
        if (!done)
            loop.exec();
        QObject::disconnect(c);
        return done && engine.view().status.startsWith("Mensaje Enviado :)");
    }
};

// The two requests of a send exactly as the engine writes them.
std::pair<QByteArray, QByteArray> engineRequests() {
    static std::pair<QByteArray, QByteArray> requests;
    if (requests.first.isEmpty()) {
        MgmRig rig;
        if (rig.send())
            requests = {server().lastRequest(kLoginPath), server().lastRequest(kSendPath)};
    }
    return requests;
}

// One exchange on a bare socket: connect, write, read until the server closes.
qsizetype bareExchange(const QByteArray& request) {
    QTcpSocket socket;
    socket.setProxy(QNetworkProxy::NoProxy);
    QEventLoop loop;
    QByteArray answer;
    QObject::connect(&socket, &QTcpSocket::connected, &loop, [&] { socket.write(request); });
    QObject::connect(&socket, &QTcpSocket::readyRead, &loop, [&] { answer += socket.readAll(); });
    QObject::connect(&socket, &QTcpSocket::disconnected, &loop, &QEventLoop::quit);
    QObject::connect(&socket, &QTcpSocket::errorOccurred, &loop, [&](QAbstractSocket::SocketError e) {
        if (e != QAbstractSocket::RemoteHostClosedError)
            loop.quit();
    });
    // No guard timer: the floor should hold nothing but the exchange, and the server always closes.
    socket.connectToHost(QStringLiteral("127.0.0.1"), server().port());
    loop.exec();
    answer += socket.readAll();
    return answer.size();
}

void BM_MgmSend(benchmark::State& state) {
    MgmRig rig;
    for (auto _ : state) {
        if (!rig.send()) {
            state.SkipWithError("the send did not end as sent");
            break;
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    state.counters["stateChanged/send"] =
        benchmark::Counter(double(rig.fe.stateChanges), benchmark::Counter::kAvgIterations);
}

void BM_BareSockets(benchmark::State& state) {
    const auto [login, send] = engineRequests();
    if (login.isEmpty() || send.isEmpty()) {
        state.SkipWithError("could not capture the engine's requests");
        return;
    }
    const qsizetype expected = loginAnswer().size() + sentAnswer().size();
    for (auto _ : state) {
        const qsizetype got = bareExchange(login) + bareExchange(send);
        if (got != expected) {
            state.SkipWithError("short answer");
            break;
        }
    }
}

// What the MGM answer function does with the login page, alone: the part of a send that the bare sockets lack.
void BM_MgmLoginParsing(benchmark::State& state) {
    const QByteArray answer = loginAnswer();
    for (auto _ : state) {
        benchmark::DoNotOptimize(answer.contains("Bienvenido"));
        benchmark::DoNotOptimize(ExtractCookies(answer));
        benchmark::DoNotOptimize(FieldValue(answer, "CodCli"));
        benchmark::DoNotOptimize(FieldValue(answer, "Correo"));
        benchmark::DoNotOptimize(TextBetween("Dispone de \"", "\"", answer));
    }
    state.SetBytesProcessed(state.iterations() * answer.size());
}

// Keeps each benchmark's times per iteration (the median when repeated) for the closing ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    struct Times {
        double real = 0;
        double cpu = 0;
    };

    RatioReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_ColorTabular : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.error_occurred)
                continue;
            const Times t{r.GetAdjustedRealTime(), r.GetAdjustedCPUTime()};
            if (r.run_type == Run::RT_Iteration)
                times.emplace(r.run_name.function_name, t); // the first run
            else if (r.aggregate_name == "median")
                times[r.run_name.function_name] = t;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, Times> times;
};

} // namespace

// Real time: the exchanges wait on sockets, and that waiting is what a send costs the person.
BENCHMARK(BM_MgmSend)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareSockets)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MgmLoginParsing)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    MgmLikeServer site;
    g_server = &site;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const auto engine = reporter.times.find("BM_MgmSend");
    const auto floor = reporter.times.find("BM_BareSockets");
    if (engine != reporter.times.end() && floor != reporter.times.end() && floor->second.real > 0 &&
        floor->second.cpu > 0) {
        // Real time is the goal; the client thread's CPU time shows the engine's own work without the scheduling
        // noise of the server thread.
        std::printf("\nMGM send / bare sockets: %.2f real time (goal: at most 1.30), %.2f client CPU time\n",
                    engine->second.real / floor->second.real, engine->second.cpu / floor->second.cpu);
    }
    return 0;
}
