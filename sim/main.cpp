// tarvelo-sim: local stand-ins for the web services, the mail gateway and the support host.

#include "simserver.h"
#include "updatesite.h"

#include "engine/smsengine.h"

#include "base/cp1252.h"
#include "settings/endpoints.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int g_signalFds[2] = {-1, -1};

// Only async-signal-safe work here: the event loop picks the byte up and quits.
void onSignal(int) {
    const char byte = 1;
    const ssize_t n = ::write(g_signalFds[0], &byte, 1);
    (void)n;
}

void printLine(const QString& line) {
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// One delivery per output line, whatever the message holds.
QString oneLine(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\\n"));
    text.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    text.replace(QLatin1Char('\r'), QStringLiteral("\\n"));
    return text;
}

bool readPort(const QCommandLineParser& parser, const QCommandLineOption& option, int fallback, quint16* port) {
    if (!parser.isSet(option)) {
        *port = quint16(fallback);
        return true;
    }
    bool ok = false;
    const int value = parser.value(option).toInt(&ok);
    if (!ok || value < 0 || value > 65535)
        return false;
    *port = quint16(value);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tarvelo-sim"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Simulador local de los servicios de Tarvelo."));
    parser.addHelpOption();
    const QCommandLineOption dirOption(QStringLiteral("dir"),
                                       QStringLiteral("Carpeta de datos donde escribir servidores.ini."),
                                       QStringLiteral("DIR"));
    const QCommandLineOption httpOption(QStringLiteral("http-port"), QStringLiteral("Puerto HTTP (0 = cualquiera)."),
                                        QStringLiteral("N"));
    const QCommandLineOption smtpOption(QStringLiteral("smtp-port"), QStringLiteral("Puerto SMTP (0 = cualquiera)."),
                                        QStringLiteral("N"));
    const QCommandLineOption newReleaseOption(
        QStringLiteral("new-release"),
        QStringLiteral("El servidor de actualizaciones anuncia una versión más moderna que la del programa."));
    parser.addOption(dirOption);
    parser.addOption(httpOption);
    parser.addOption(smtpOption);
    parser.addOption(newReleaseOption);
    parser.process(app);

    quint16 httpPort = 0;
    quint16 smtpPort = 0;
    if (!readPort(parser, httpOption, EndpointDirectory::kDefaultSimHttpPort, &httpPort) ||
        !readPort(parser, smtpOption, EndpointDirectory::kDefaultSimSmtpPort, &smtpPort)) {
        std::fputs("tarvelo-sim: invalid port\n", stderr);
        return 2;
    }

    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalFds) != 0) {
        std::perror("tarvelo-sim: socketpair");
        return 1;
    }
    QSocketNotifier signalNotifier(g_signalFds[1], QSocketNotifier::Read);
    QObject::connect(&signalNotifier, &QSocketNotifier::activated, &app, [] {
        char byte = 0;
        const ssize_t n = ::read(g_signalFds[1], &byte, 1);
        (void)n;
        QCoreApplication::quit();
    });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);

    SimServer server;
    // By default the program is up to date, so that trying it does not begin with an offer to update.
    if (!parser.isSet(newReleaseOption)) {
        if (auto* update =
                dynamic_cast<UpdateSite*>(server.site(SimEndpoints().get(QStringLiteral("Actualizacion")).host))) {
            update->release.version = SmsEngine::VersionDate;
            update->release.build = 0;
        }
    }
    if (!server.start(httpPort, smtpPort)) {
        std::fprintf(stderr, "tarvelo-sim: %s\n", server.errorString().toLocal8Bit().constData());
        return 1;
    }
    if (parser.isSet(dirOption) && !server.writeServersIni(parser.value(dirOption))) {
        std::fprintf(stderr, "tarvelo-sim: cannot write servidores.ini in %s\n",
                     parser.value(dirOption).toLocal8Bit().constData());
        return 1;
    }
    QObject::connect(&server, &SimServer::delivered, &app, [](const Delivery& d) {
        QString extra;
        if (!d.sender.isEmpty())
            extra += QStringLiteral(" (remitente %1)").arg(oneLine(Cp1252::toUnicode(d.sender)));
        if (!d.when.isEmpty())
            extra += QStringLiteral(" (programado para %1)").arg(Cp1252::toUnicode(d.when));
        printLine(QStringLiteral("ENTREGADO %1 %2%3: %4")
                      .arg(d.service, Cp1252::toUnicode(d.number), extra, oneLine(Cp1252::toUnicode(d.message))));
    });

    printLine(QStringLiteral("tarvelo-sim: HTTP 127.0.0.1:%1, SMTP 127.0.0.1:%2")
                  .arg(server.httpPort())
                  .arg(server.smtpPort()));
    const QStringList accounts = server.demoAccounts();
    for (const QString& line : accounts)
        printLine(QStringLiteral("Cuenta de prueba %1").arg(line));

    const int rc = QCoreApplication::exec();
    ::close(g_signalFds[0]);
    ::close(g_signalFds[1]);
    return rc;
}
