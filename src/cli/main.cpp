// tarvelo-cli: the send cycle of the main window, driven from a terminal or a script.
#include "terminalfrontend.h"

#include "engine/cp1252.h"
#include "engine/smsengine.h"
#include "protection/passwordcheck.h"
#include "settings/inifile.h"
#include "settings/settingsfile.h"
#include "shell/datafolder.h"
#include "shell/instancelock.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QSize>

#include <termios.h>
#include <unistd.h>

namespace {

enum Exit { Sent = 0, NotSent = 1, Refused = 2 };

const char kUsage[] = "Uso:\n"
                      "  tarvelo-cli [--dir CARPETA] services\n"
                      "  tarvelo-cli [--dir CARPETA] send --service NOMBRE --to NUMERO --message TEXTO [--account N]\n"
                      "                                 [--sender TEXTO] [--schedule \"DD/MM/AAAA HH:MM\"] [--yes]\n"
                      "  tarvelo-cli [--dir CARPETA] points --service NOMBRE [--account N]";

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
    bool messageGiven = false;
};

bool parse(const QStringList& list, Args& a, QString& problem) {
    for (int i = 1; i < list.size(); ++i) {
        const QString& arg = list.at(i);
        auto value = [&](QString& target) {
            if (i + 1 >= list.size()) {
                problem = QStringLiteral("Falta el valor de %1").arg(arg);
                return false;
            }
            target = list.at(++i);
            return true;
        };
        if (arg == QLatin1String("--dir")) {
            if (!value(a.dir))
                return false;
        } else if (arg == QLatin1String("--service")) {
            if (!value(a.service))
                return false;
        } else if (arg == QLatin1String("--to")) {
            if (!value(a.to))
                return false;
        } else if (arg == QLatin1String("--message")) {
            if (!value(a.message))
                return false;
            a.messageGiven = true;
        } else if (arg == QLatin1String("--sender")) {
            if (!value(a.sender))
                return false;
        } else if (arg == QLatin1String("--schedule")) {
            if (!value(a.schedule))
                return false;
        } else if (arg == QLatin1String("--account")) {
            QString n;
            if (!value(n))
                return false;
            bool ok = false;
            a.account = n.toInt(&ok);
            if (!ok || a.account < 1 || a.account > 10) {
                problem = QStringLiteral("--account debe ser un número de 1 a 10");
                return false;
            }
        } else if (arg == QLatin1String("--yes")) {
            a.yes = true;
        } else if (a.command.isEmpty() && !arg.startsWith(QLatin1String("--"))) {
            a.command = arg;
        } else {
            problem = QStringLiteral("Argumento desconocido: %1").arg(arg);
            return false;
        }
    }
    return true;
}

int listServices(const SmsEngine& engine) {
    for (const CatalogueEntry& e : engine.catalogue.entries()) {
        if (e.kind != CatalogueEntry::Kind::Service || !e.visible)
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

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    Args args;
    QString problem;
    if (!parse(QCoreApplication::arguments(), args, problem))
        return usage(problem);
    if (args.command != QLatin1String("services") && args.command != QLatin1String("send") &&
        args.command != QLatin1String("points"))
        return usage(args.command.isEmpty() ? QString() : QStringLiteral("Orden desconocida: %1").arg(args.command));

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!args.dir.isEmpty())
        env.insert(QStringLiteral("TARVELO_DIR"), args.dir);
    const QString dataDir = ResolveDataFolder(env, QCoreApplication::applicationDirPath());

    TerminalFrontend fe;
    SmsEngine engine(fe);
    fe.engine = &engine;
    fe.dataDir = dataDir;
    engine.endpoints.loadOverrides(dataDir);

    if (args.command == QLatin1String("services"))
        return listServices(engine);

    InstanceLock lock(dataDir);
    if (!lock.tryLock()) {
        TerminalFrontend::err(QStringLiteral("Tarvelo está abierto con la carpeta de datos %1; ciérrelo antes.")
                                  .arg(QDir::toNativeSeparators(dataDir)));
        return Refused;
    }

    // The start-up password check, as the window does it.
    IniFile ini;
    ini.load(QDir(dataDir).filePath(QStringLiteral("config.ini")));
    Protection protection;
    if (StartupCheck(ini, protection)) {
        QString typed;
        if (!readPassword(typed) || !TryPassword(ini, Cp1252::fromUnicode(typed), protection)) {
            TerminalFrontend::err(QStringLiteral("La contraseña no es válida"));
            return Refused;
        }
    }

    const SettingsReadResult read = LeerConfig(dataDir, engine, protection, QSize(1024, 768), QSize(415, 154));
    // No screen here: a window position that was never stored stays unstored.
    if (ini.readStrictInteger("Usuario", "Top", 0) == 0 && ini.readStrictInteger("Usuario", "Left", 0) == 0)
        engine.options.Top = engine.options.Left = 0;
    QList<QByteArray> abbreviations;
    const bool abbreviationsRead =
        LoadAbbreviationFile(QDir(dataDir).filePath(QStringLiteral("Abreviaturas.ini")), abbreviations);
    const QList<QByteArray> abbreviationsAtStart = abbreviations;

    // The service, by its name as the menu shows it.
    int position = -1;
    for (int i = 0; i < engine.catalogue.size(); ++i) {
        const CatalogueEntry& e = engine.catalogue.at(i);
        if (e.kind == CatalogueEntry::Kind::Service && e.visible &&
            TerminalFrontend::toLocal(e.serviceName()).compare(args.service, Qt::CaseInsensitive) == 0)
            position = i;
    }
    if (position < 0)
        return usage(QStringLiteral("Servidor desconocido u oculto: %1").arg(args.service));
    engine.menuServidorClick(position);
    if (!engine.gateways().find(engine.view.panServer)) {
        TerminalFrontend::err(QStringLiteral("Este servidor todavía no puede usarse desde la línea de órdenes."));
        return Refused;
    }

    // --account chooses the account for this run only.
    const int row = Accounts::rowOf(TerminalFrontend::toLocal(engine.view.panServer));
    const QByteArray storedAccount = row >= 0 ? engine.accounts.user(row, 0) : QByteArray();
    if (args.account > 0 && row >= 0)
        engine.accounts.setSelected(row, args.account);
    if (!args.sender.isEmpty())
        engine.Samsung.Slot2 = Cp1252::fromUnicode(args.sender);
    if (!args.schedule.isEmpty() && !QDateTime::fromString(args.schedule, QStringLiteral("dd/MM/yyyy HH:mm")).isValid())
        return usage(QStringLiteral("Fecha no válida (DD/MM/AAAA HH:MM): %1").arg(args.schedule));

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

    if (row >= 0 && args.account > 0) {
        engine.accounts.user(row, 0) = storedAccount;
        engine.accounts.password(row, 0) = storedAccount;
    }
    SaveSettings(dataDir, engine, protection, read);
    SaveAbbreviationFile(dataDir, abbreviations, !abbreviationsRead, abbreviationsAtStart);
    return status;
}
