#include "cli.h"

#include "terminalfrontend.h"

#include "base/cp1252.h"
#include "engine/session.h"
#include "engine/smsengine.h"
#include "gateways/allgateways.h"
#include "shell/datafolder.h"
#include "shell/instancelock.h"
#include "shell/selfupdate.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QSize>

#include <functional>

#include <termios.h>
#include <unistd.h>

namespace {

enum Exit { Sent = 0, NotSent = 1, Refused = 2, NewerRelease = 3 };

const char kUsage[] = "Uso:\n"
                      "  tarvelo-cli [--dir CARPETA] services [--all]\n"
                      "  tarvelo-cli [--dir CARPETA] send --service NOMBRE --to NUMERO --message TEXTO [--account N]\n"
                      "                                 [--sender TEXTO] [--schedule \"DD/MM/AAAA HH:MM\"] [--yes]\n"
                      "  tarvelo-cli [--dir CARPETA] points --service NOMBRE [--account N]\n"
                      "  tarvelo-cli [--dir CARPETA] update --check\n"
                      "  tarvelo-cli [--dir CARPETA] update --download FICHERO [--beta]";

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
    bool yes = false;
    bool all = false;
    bool messageGiven = false;
    bool check = false;
    QString download;
    bool beta = false;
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

// The update decides for itself: the offer of a newer release is printed, never asked.
class UpdateFrontend : public TerminalFrontend {
public:
    bool askYesNo(const QByteArray&, const QByteArray&, Icon) override { return false; }
};

// Runs one update action to its end.
SelfUpdate::Result runUpdateStep(SelfUpdate& update, const std::function<void()>& start) {
    bool done = false;
    QEventLoop loop;
    const QMetaObject::Connection c = QObject::connect(&update, &SelfUpdate::finished, &loop, [&] {
        done = true;
        loop.quit();
    });
    start();
    if (!done)
        loop.exec();
    QObject::disconnect(c);
    return update.result();
}

// "update --check": 0 up to date, 3 a newer release (its offer printed), 1 the check failed. "update --download
// FILE [--beta]": the release the version page announces (or the beta) into FILE once its size and signature are
// right; 0 written, 1 refused with nothing written.
int runUpdate(const Args& args, const QString& dataDir) {
    UpdateFrontend fe;
    SmsEngine engine(fe, AllGateways());
    fe.engine = &engine;
    fe.dataDir = dataDir;
    Session session(dataDir, engine); // servidores.ini: where the publisher's hosts are
    if (session.begin()) {
        QString typed;
        if (!readPassword(typed) || !session.tryPassword(Cp1252::fromUnicode(typed))) {
            TerminalFrontend::err(QStringLiteral("La contraseña no es válida"));
            return Refused;
        }
    }
    session.load(QSize(1024, 768), QSize(415, 154)); // the proxy settings; nothing is saved
    if (!session.protection().AccessGranted)
        return Refused;

    const QString file = args.download.isEmpty() ? QString() : QFileInfo(args.download).absoluteFilePath();
    SelfUpdate update(engine, file);
    // As with a send, the outcome goes to standard output; the status texts went to standard error.
    auto failed = [&] {
        TerminalFrontend::out(TerminalFrontend::toLocal(engine.view.status));
        return NotSent;
    };

    if (!args.beta) {
        const SelfUpdate::Result checked = runUpdateStep(update, [&] { update.MenuActualizarClick(); });
        if (checked != SelfUpdate::Result::UpToDate && checked != SelfUpdate::Result::Declined)
            return failed();
        if (args.check) {
            if (checked == SelfUpdate::Result::UpToDate) {
                TerminalFrontend::out(QStringLiteral("Tienes la última versión."));
                return Sent;
            }
            QString offer = TerminalFrontend::toLocal(update.offerText());
            offer.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            TerminalFrontend::out(offer);
            return NewerRelease;
        }
    }
    const SelfUpdate::Result downloaded = runUpdateStep(update, [&] {
        if (args.beta)
            update.BetaDownload();
        else
            update.ForcedDownload();
    });
    if (downloaded != SelfUpdate::Result::Written)
        return failed();
    TerminalFrontend::out(QStringLiteral("Nueva versión guardada en %1").arg(QDir::toNativeSeparators(file)));
    return Sent;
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
    const QCommandLineOption yesOption(QStringLiteral("yes"), QStringLiteral("Responde «sí» a las preguntas."));
    const QCommandLineOption allOption(QStringLiteral("all"), QStringLiteral("services: también los ocultos."));
    const QCommandLineOption checkOption(QStringLiteral("check"),
                                         QStringLiteral("update: comprueba si hay una versión más moderna."));
    const QCommandLineOption downloadOption(QStringLiteral("download"),
                                            QStringLiteral("update: descarga la nueva versión en FICHERO."),
                                            QStringLiteral("FICHERO"));
    const QCommandLineOption betaOption(QStringLiteral("beta"), QStringLiteral("update --download: la versión beta."));
    for (const QCommandLineOption* o :
         {&dirOption, &serviceOption, &toOption, &messageOption, &accountOption, &senderOption, &scheduleOption,
          &yesOption, &allOption, &checkOption, &downloadOption, &betaOption})
        parser.addOption(*o);
    parser.addPositionalArgument(QStringLiteral("orden"), QStringLiteral("services, send, points o update"));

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
    args.check = parser.isSet(checkOption);
    args.download = parser.value(downloadOption);
    args.beta = parser.isSet(betaOption);
    if (parser.isSet(accountOption)) {
        bool ok = false;
        args.account = parser.value(accountOption).toInt(&ok);
        if (!ok || args.account < 1 || args.account > 10)
            return usage(QStringLiteral("--account debe ser un número de 1 a 10"));
    }
    if (args.command != QLatin1String("services") && args.command != QLatin1String("send") &&
        args.command != QLatin1String("points") && args.command != QLatin1String("update"))
        return usage(args.command.isEmpty() ? QString() : QStringLiteral("Orden desconocida: %1").arg(args.command));
    const bool updateOptions = args.check || parser.isSet(downloadOption) || args.beta;
    if (args.command == QLatin1String("update")) {
        if (args.check == parser.isSet(downloadOption))
            return usage(QStringLiteral("update necesita --check o --download FICHERO"));
        if (parser.isSet(downloadOption) && args.download.isEmpty())
            return usage(QStringLiteral("--download necesita un fichero"));
        if (args.beta && !parser.isSet(downloadOption))
            return usage(QStringLiteral("--beta solo vale con --download"));
    } else if (updateOptions) {
        return usage(QStringLiteral("--check, --download y --beta son de la orden update"));
    }

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!args.dir.isEmpty())
        env.insert(QStringLiteral("TARVELO_DIR"), args.dir);
    const QString dataDir = ResolveDataFolder(env, QCoreApplication::applicationDirPath());

    if (args.command == QLatin1String("update"))
        return runUpdate(args, dataDir);

    TerminalFrontend fe;
    SmsEngine engine(fe, AllGateways());
    fe.engine = &engine;
    fe.dataDir = dataDir;
    Session session(dataDir, engine);

    if (args.command == QLatin1String("services"))
        return listServices(engine, args.all);

    InstanceLock lock(dataDir);
    if (!lock.tryLock()) {
        TerminalFrontend::err(QStringLiteral("Tarvelo está abierto con la carpeta de datos %1; ciérrelo antes.")
                                  .arg(QDir::toNativeSeparators(dataDir)));
        return Refused;
    }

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

    // The service, by its name as the menu shows it; hidden ones too, as after revealing them all.
    const int position = findService(engine, args.service);
    if (position < 0)
        return usage(QStringLiteral("Servidor desconocido: %1").arg(args.service));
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
    if (!args.sender.isEmpty())
        engine.options.SamsungRemite = Cp1252::fromUnicode(args.sender);
    if (!args.schedule.isEmpty()) {
        fe.schedule = QDateTime::fromString(args.schedule, QStringLiteral("dd/MM/yyyy HH:mm"));
        if (!fe.schedule.isValid())
            return usage(QStringLiteral("Fecha no válida (DD/MM/AAAA HH:MM): %1").arg(args.schedule));
    }

    const bool points = args.command == QLatin1String("points");
    if (!points) {
        if (!args.messageGiven || args.to.isEmpty())
            return usage(QStringLiteral("send necesita --to y --message"));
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
    if (status == Refused)
        TerminalFrontend::err(TerminalFrontend::toLocal(text));
    else
        TerminalFrontend::out(TerminalFrontend::toLocal(text));

    // The account was borrowed for this run only.
    if (row >= 0 && args.account > 0) {
        engine.accounts.user(row, 0) = storedAccount;
        engine.accounts.password(row, 0) = storedAccount;
    }
    const QStringList failed = session.save();
    for (const QString& file : failed)
        TerminalFrontend::err(
            QStringLiteral("No se pudo guardar %1 en %2").arg(file, QDir::toNativeSeparators(dataDir)));
    return status;
}
