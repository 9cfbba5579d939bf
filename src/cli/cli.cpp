#include "cli.h"

#include "terminalfrontend.h"

#include "base/cp1252.h"
#include "engine/session.h"
#include "engine/smsengine.h"
#include "gateways/allgateways.h"
#include "shell/datafolder.h"
#include "shell/instancelock.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QSize>

#include <termios.h>
#include <unistd.h>

namespace {

enum Exit { Sent = 0, NotSent = 1, Refused = 2, NotSaved = 3 };

const char kUsage[] = "Uso:\n"
                      "  tarvelo-cli [--dir CARPETA] services [--all]\n"
                      "  tarvelo-cli [--dir CARPETA] send --service NOMBRE --to NUMERO --message TEXTO [--account N]\n"
                      "                                 [--sender TEXTO] [--schedule \"DD/MM/AAAA HH:MM\"] [--yes]\n"
                      "                                 [--timeout SEGUNDOS]\n"
                      "  tarvelo-cli [--dir CARPETA] points --service NOMBRE [--account N] [--timeout SEGUNDOS]";

int usage(const QString& problem = {}) {
    if (!problem.isEmpty())
        TerminalFrontend::err(problem);
    TerminalFrontend::err(QString::fromUtf8(kUsage));
    return Refused;
}

// The program password: without echo on a terminal, else the first line of standard input.
bool readPassword(QString& password) {
    if (isatty(STDIN_FILENO)) {
        TerminalFrontend::err(QStringLiteral("Contraseña:"));
        termios old{};
        tcgetattr(STDIN_FILENO, &old);
        termios quiet = old;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
        const bool ok = TerminalFrontend::readRawLine(password);
        tcsetattr(STDIN_FILENO, TCSANOW, &old);
        TerminalFrontend::err(QString());
        return ok;
    }
    return TerminalFrontend::readRawLine(password);
}

struct Args {
    QString dir;
    QString command;
    QString service;
    QString to;
    QString message;
    int account = 0;
    QString sender;
    QString schedule;
    int timeout = 0; // 0 = the settings file's
    bool yes = false;
    bool all = false;
    bool messageGiven = false;
};

int listServices(const SmsEngine& engine, bool all) {
    for (const CatalogueEntry& e : engine.catalogue.entries()) {
        if (e.kind != CatalogueEntry::Kind::Service || (!e.visible && !all))
            continue;
        const QByteArray rest = e.caption.mid(e.caption.indexOf(')') + 1).trimmed();
        const QByteArray operators = rest.mid(1, rest.indexOf('-', 1) - 1);
        QByteArray note = rest.mid(rest.indexOf('-', 1) + 1).trimmed();
        if (note.startsWith('(') && note.endsWith(')'))
            note = note.mid(1, note.size() - 2);
        TerminalFrontend::out(QStringLiteral("%1\t%2\t%3\t%4")
                                  .arg(TerminalFrontend::toLocal(e.serviceName()))
                                  .arg(e.limit())
                                  .arg(TerminalFrontend::toLocal(operators), TerminalFrontend::toLocal(note)));
    }
    return Sent;
}

// The catalogue position of a service by its name as the menu shows it, hidden or shown; -1 for none.
int findService(const SmsEngine& engine, const QString& name) {
    for (int i = 0; i < engine.catalogue.size(); ++i) {
        const CatalogueEntry& e = engine.catalogue.at(i);
        if (e.kind == CatalogueEntry::Kind::Service &&
            TerminalFrontend::toLocal(e.serviceName()).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// The characters of text that Windows-1252 cannot hold, with their code points; empty when there are none.
QString unsendable(const QString& text) {
    QStringList shown;
    for (const QString& c : Cp1252::unrepresentable(text))
        shown << QStringLiteral("%1 (U+%2)")
                     .arg(c, QString::number(c.toUcs4().value(0), 16).toUpper().rightJustified(4, QLatin1Char('0')));
    return shown.join(QStringLiteral(", "));
}

} // namespace

int RunCli(QCoreApplication& app) {
    QCoreApplication::setApplicationName(QStringLiteral("tarvelo-cli"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(SmsEngine::VersionDate));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Envía SMS con los servidores de Tarvelo.\n\n") +
                                     QString::fromUtf8(kUsage));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption dirOption(QStringLiteral("dir"), QStringLiteral("Carpeta de datos."),
                                       QStringLiteral("CARPETA"));
    const QCommandLineOption serviceOption(QStringLiteral("service"), QStringLiteral("Servidor (oculto o no)."),
                                           QStringLiteral("NOMBRE"));
    const QCommandLineOption toOption(QStringLiteral("to"), QStringLiteral("Número del destinatario."),
                                      QStringLiteral("NUMERO"));
    const QCommandLineOption messageOption(QStringLiteral("message"), QStringLiteral("Texto del mensaje."),
                                           QStringLiteral("TEXTO"));
    const QCommandLineOption accountOption(
        QStringLiteral("account"), QStringLiteral("Cuenta de 1 a 10, solo para esta vez."), QStringLiteral("N"));
    const QCommandLineOption senderOption(QStringLiteral("sender"), QStringLiteral("Remitente (Samsung)."),
                                          QStringLiteral("TEXTO"));
    const QCommandLineOption scheduleOption(QStringLiteral("schedule"),
                                            QStringLiteral("Envío programado (Samsung): DD/MM/AAAA HH:MM."),
                                            QStringLiteral("FECHA"));
    const QCommandLineOption timeoutOption(
        QStringLiteral("timeout"),
        QStringLiteral("Segundos sin recibir nada del servidor antes de darlo por perdido, solo para esta vez."),
        QStringLiteral("SEGUNDOS"));
    const QCommandLineOption yesOption(QStringLiteral("yes"), QStringLiteral("Responde «sí» a las preguntas."));
    const QCommandLineOption allOption(QStringLiteral("all"), QStringLiteral("services: también los ocultos."));
    for (const QCommandLineOption* o : {&dirOption, &serviceOption, &toOption, &messageOption, &accountOption,
                                        &senderOption, &scheduleOption, &timeoutOption, &yesOption, &allOption})
        parser.addOption(*o);
    parser.addPositionalArgument(QStringLiteral("orden"), QStringLiteral("services, send o points"));

    if (!parser.parse(QCoreApplication::arguments()))
        return usage(parser.errorText());
    if (parser.isSet(QStringLiteral("help")))
        parser.showHelp(0);
    if (parser.isSet(QStringLiteral("version")))
        parser.showVersion();

    Args args;
    const QStringList positional = parser.positionalArguments();
    if (positional.size() > 1)
        return usage(QStringLiteral("Argumento desconocido: %1").arg(positional.at(1)));
    args.command = positional.value(0);
    args.dir = parser.value(dirOption);
    args.service = parser.value(serviceOption);
    args.to = parser.value(toOption);
    args.message = parser.value(messageOption);
    args.messageGiven = parser.isSet(messageOption);
    args.sender = parser.value(senderOption);
    args.schedule = parser.value(scheduleOption);
    args.yes = parser.isSet(yesOption);
    args.all = parser.isSet(allOption);
    if (parser.isSet(accountOption)) {
        bool ok = false;
        args.account = parser.value(accountOption).toInt(&ok);
        if (!ok || args.account < 1 || args.account > 10)
            return usage(QStringLiteral("--account debe ser un número de 1 a 10"));
    }
    if (parser.isSet(timeoutOption)) {
        bool ok = false;
        args.timeout = parser.value(timeoutOption).toInt(&ok);
        if (!ok || args.timeout < 1)
            return usage(QStringLiteral("--timeout debe ser un número de segundos mayor que 0"));
    }
    if (args.command != QLatin1String("services") && args.command != QLatin1String("send") &&
        args.command != QLatin1String("points"))
        return usage(args.command.isEmpty() ? QString() : QStringLiteral("Orden desconocida: %1").arg(args.command));

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!args.dir.isEmpty())
        env.insert(QStringLiteral("TARVELO_DIR"), args.dir);
    const QString dataDir = ResolveDataFolder(env, QCoreApplication::applicationDirPath());

    if (args.command != QLatin1String("services")) {
        // A folder that cannot hold the files would otherwise look like one in use.
        const QString problem = DataFolderProblem(dataDir);
        if (!problem.isEmpty()) {
            TerminalFrontend::err(problem);
            return Refused;
        }
    }

    TerminalFrontend fe;
    SmsEngine engine(fe, AllGateways());
    fe.engine = &engine;
    fe.dataDir = dataDir;
    Session session(dataDir, engine);
    for (const QString& problem : session.startupProblems())
        TerminalFrontend::err(problem);

    if (args.command == QLatin1String("services"))
        return listServices(engine, args.all);

    InstanceLock lock(dataDir);
    if (!lock.tryLock()) {
        TerminalFrontend::err(QStringLiteral("Tarvelo está abierto con la carpeta de datos %1; ciérrelo antes.")
                                  .arg(QDir::toNativeSeparators(dataDir)));
        return Refused;
    }
    RemoveLeftoverSaves(dataDir);

    // The start-up password check, as the window does it.
    if (session.begin()) {
        QString typed;
        if (!readPassword(typed) || !session.tryPassword(Cp1252::fromUnicode(typed))) {
            TerminalFrontend::err(QStringLiteral("La contraseña no es válida"));
            return Refused;
        }
    }
    session.load(QSize(1024, 768), QSize(415, 154));
    // No screen here: a window position that was never stored stays unstored.
    if (!session.protection().AccessGranted)
        return Refused;
    const int storedTimeout = engine.options.TimeoutSeconds;
    if (args.timeout > 0)
        engine.options.TimeoutSeconds = args.timeout;

    // The service, by its name as the menu shows it; hidden ones too, as after revealing them all.
    const int position = findService(engine, args.service);
    if (position < 0)
        return usage(QStringLiteral("Servidor desconocido: %1").arg(args.service));
    // Like --account, --service chooses for this run only: the window keeps its own choice.
    int storedService = -1;
    for (int i = 0; i < engine.catalogue.size() && storedService < 0; ++i) {
        if (engine.catalogue.at(i).checked)
            storedService = i;
    }
    engine.catalogue.entries()[position].visible = true;
    engine.menuServidorClick(position);
    if (engine.catalogue.at(position).service->browser) {
        TerminalFrontend::err(QStringLiteral("%1 se envía desde la ventana de Tarvelo, que usa su navegador.")
                                  .arg(TerminalFrontend::toLocal(engine.view.panServer)));
        return Refused;
    }

    // --account chooses the account for this run only.
    const int row = engine.accounts.rowOf(TerminalFrontend::toLocal(engine.view.panServer));
    const QByteArray storedAccount = row >= 0 ? engine.accounts.user(row, 0) : QByteArray();
    if (args.account > 0 && row >= 0)
        engine.accounts.setSelected(row, args.account);
    if (!args.sender.isEmpty()) {
        if (const QString bad = unsendable(args.sender); !bad.isEmpty()) {
            TerminalFrontend::err(QStringLiteral("El remitente tiene caracteres que no se pueden enviar: %1").arg(bad));
            return Refused;
        }
        engine.options.SamsungRemite = Cp1252::fromUnicode(args.sender);
    }
    if (!args.schedule.isEmpty()) {
        fe.schedule = QDateTime::fromString(args.schedule, QStringLiteral("dd/MM/yyyy HH:mm"));
        if (!fe.schedule.isValid())
            return usage(QStringLiteral("Fecha no válida (DD/MM/AAAA HH:MM): %1").arg(args.schedule));
    }

    const bool points = args.command == QLatin1String("points");
    if (!points) {
        if (!args.messageGiven || args.to.isEmpty())
            return usage(QStringLiteral("send necesita --to y --message"));
        // Sent as "?" they would change the message; better not to send it at all.
        if (const QString bad = unsendable(args.message); !bad.isEmpty()) {
            TerminalFrontend::err(QStringLiteral("El mensaje tiene caracteres que no se pueden enviar: %1").arg(bad));
            return Refused;
        }
        fe.message = TerminalFrontend::fromLocal(args.message.toLocal8Bit());
        fe.recipient = Cp1252::fromUnicode(args.to);
    }
    fe.assumeYes = args.yes;

    const int sentBefore = engine.view.sent;
    const int notSentBefore = engine.view.notSent;
    bool finished = false;
    QEventLoop loop;
    QObject::connect(&engine, &SmsEngine::sendFinished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    if (points) {
        if (!engine.view.puntosEnabled) {
            TerminalFrontend::err(QStringLiteral("Este servidor no permite consultar los puntos."));
            return Refused;
        }
        engine.BtnPuntosClick();
    } else {
        engine.BotonEnviarClick();
    }
    if (!finished && engine.view.pararEnabled)
        loop.exec();

    int status = Refused;
    if (engine.view.sent > sentBefore)
        status = Sent;
    else if (engine.view.notSent > notSentBefore)
        status = NotSent;
    else if (finished && engine.view.progress == 100)
        status = Sent; // an information message: the points
    const QByteArray text = fe.boxes.isEmpty() ? engine.view.status : fe.boxes.last().text;
    if (status == Refused) {
        // Nothing was done, so nothing is saved: a file this run could not read right stays as it is.
        TerminalFrontend::err(TerminalFrontend::toLocal(text));
        return status;
    }
    TerminalFrontend::out(TerminalFrontend::toLocal(text));

    // The account, the service and the time-out were borrowed for this run only.
    if (row >= 0 && args.account > 0) {
        engine.accounts.user(row, 0) = storedAccount;
        engine.accounts.password(row, 0) = storedAccount;
    }
    if (args.timeout > 0)
        engine.options.TimeoutSeconds = storedTimeout;
    engine.catalogue.check(storedService);
    const QStringList failed = session.save(Session::SaveWhen::Changed);
    for (const QString& file : failed)
        TerminalFrontend::err(
            QStringLiteral("No se pudo guardar %1 en %2").arg(file, QDir::toNativeSeparators(dataDir)));
    return failed.isEmpty() ? status : NotSaved;
}
