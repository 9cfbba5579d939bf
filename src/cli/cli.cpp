#include "cli.h"

#include "accountcommands.h"
#include "terminalfrontend.h"

#include "addressbook/contactfiles.h"
#include "base/cp1252.h"
#include "engine/session.h"
#include "engine/smsengine.h"
#include "gateways/allgateways.h"
#include "sendlog/logexport.h"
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

#include <unistd.h>

namespace {

// 3 belongs to "update --check" (a newer release); a save that failed is 4.
enum Exit { Sent = 0, NotSent = 1, Refused = 2, NewerRelease = 3, NotSaved = 4 };

const char kUsage[] = "Uso:\n"
                      "  tarvelo-cli [--dir CARPETA] services [--all]\n"
                      "  tarvelo-cli [--dir CARPETA] send --service NOMBRE --to NUMERO --message TEXTO [--account N]\n"
                      "                                 [--sender TEXTO] [--schedule \"DD/MM/AAAA HH:MM\"] [--yes]\n"
                      "                                 [--timeout SEGUNDOS]\n"
                      "  tarvelo-cli [--dir CARPETA] points --service NOMBRE [--account N] [--timeout SEGUNDOS]\n"
                      "  tarvelo-cli [--dir CARPETA] log [--export ARCHIVO.html|.doc|.xls]\n"
                      "  tarvelo-cli [--dir CARPETA] contacts [--export ARCHIVO | --import ARCHIVO]\n"
                      "  tarvelo-cli [--dir CARPETA] update --check\n"
                      "  tarvelo-cli [--dir CARPETA] update --download FICHERO [--beta]\n"
                      "  tarvelo-cli [--dir CARPETA] accounts [--service NOMBRE --account N --user USUARIO]\n"
                      "  tarvelo-cli [--dir CARPETA] passwords --to-keyring | --to-file";

int usage(const QString& problem = {}) {
    if (!problem.isEmpty())
        TerminalFrontend::err(problem);
    TerminalFrontend::err(QString::fromUtf8(kUsage));
    return Refused;
}

// The program password: without echo on a terminal, else the first line of standard input.
bool readPassword(QString& password) {
    if (isatty(STDIN_FILENO))
        TerminalFrontend::err(QStringLiteral("Contraseña:"));
    return TerminalFrontend::readSecretLine(password);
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
    QString exportFile;
    QString importFile;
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

// The log's rows in the file's order, one line each: six cells between TABs, line breaks and TABs inside a cell as
// blanks.
void printLog(const SendLogModel& log) {
    for (const LogRow& row : log.rows()) {
        QStringList cells;
        for (int c = 0; c < SendLogModel::kColumns; ++c) {
            QByteArray cell = row.cell(c);
            cell.replace("\r\n", " ");
            cell.replace('\r', ' ');
            cell.replace('\n', ' ');
            cell.replace('\t', ' ');
            cells << TerminalFrontend::toLocal(cell);
        }
        TerminalFrontend::out(cells.join(QLatin1Char('\t')));
    }
}

// --export: the format by the file's extension, through the same exports as the log window.
int exportLog(const SendLogModel& log, const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (log.rows().isEmpty()) {
        TerminalFrontend::err(QStringLiteral("El historial de envíos está vacío; no se ha creado ningún archivo."));
        return NotSent;
    }
    QString failure;
    if (suffix == QLatin1String("html"))
        failure = ExportLogHtml(log, path);
    else
        failure = ExportLogOffice(log, suffix == QLatin1String("doc") ? OfficeFormat::Doc : OfficeFormat::Xls, path);
    if (!failure.isEmpty()) {
        TerminalFrontend::err(failure);
        return NotSent;
    }
    TerminalFrontend::out(QStringLiteral("Historial exportado a %1").arg(QDir::toNativeSeparators(path)));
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

QString nativePath(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// Tabs and line breaks inside a field would break the listing's lines.
QString listField(const QByteArray& text) {
    QString field = TerminalFrontend::toLocal(text);
    for (QChar& c : field) {
        if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            c = QLatin1Char(' ');
    }
    return field;
}

// The address book: listed, exported or added to from a file of another program.
int runContacts(Session& session, SmsEngine& engine, const Args& args) {
    AgendaRows& book = engine.profile.agenda;
    if (session.agendaKept()) {
        TerminalFrontend::err(
            QStringLiteral("No se pudo leer la agenda %1; se deja como está.").arg(nativePath(session.agendaPath())));
        return NotSent;
    }
    if (!args.exportFile.isEmpty()) {
        if (!ExportContacts(args.exportFile, book)) {
            TerminalFrontend::err(QStringLiteral("No se pudo escribir %1").arg(nativePath(args.exportFile)));
            return NotSent;
        }
        TerminalFrontend::out(
            QStringLiteral("%1 contactos exportados a %2").arg(book.size()).arg(nativePath(args.exportFile)));
        return Sent;
    }
    if (!args.importFile.isEmpty()) {
        ContactImport imported;
        if (!ImportContacts(args.importFile, imported)) {
            TerminalFrontend::err(QStringLiteral("No se pudo leer %1").arg(nativePath(args.importFile)));
            return NotSent;
        }
        for (AgendaRow& row : imported.rows)
            Agenda::AddSorted(book, std::move(row));
        if (!session.saveAgenda()) {
            TerminalFrontend::err(QStringLiteral("No se pudo guardar %1").arg(nativePath(session.agendaPath())));
            return NotSent;
        }
        TerminalFrontend::out(QStringLiteral("%1 contactos añadidos").arg(imported.rows.size()));
        if (imported.skipped > 0)
            TerminalFrontend::err(QStringLiteral("%1 sin número de teléfono, no añadidos").arg(imported.skipped));
        return Sent;
    }
    for (const AgendaRow& row : book)
        TerminalFrontend::out(listField(row.Name) + QLatin1Char('\t') + listField(row.number()) + QLatin1Char('\t') +
                              listField(row.info()));
    return Sent;
}

// The characters of text that Windows-1252 cannot hold, with their code points; empty when there are none.
QString unsendable(const QString& text) {
    QStringList shown;
    for (const QString& c : Cp1252::unrepresentable(text))
        shown << QStringLiteral("%1 (U+%2)")
                     .arg(c, QString::number(c.toUcs4().value(0), 16).toUpper().rightJustified(4, QLatin1Char('0')));
    return shown.join(QStringLiteral(", "));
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
    if (const int status = RunAccountCommands(QCoreApplication::arguments()); status >= 0)
        return status;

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
    const QCommandLineOption exportOption(QStringLiteral("export"),
                                          QStringLiteral("log: exporta a .html, .doc o .xls según la extensión; "
                                                         "contacts: escribe la agenda en un archivo .vcf o .csv."),
                                          QStringLiteral("ARCHIVO"));
    const QCommandLineOption importOption(QStringLiteral("import"),
                                          QStringLiteral("contacts: añade a la agenda los contactos de un archivo "
                                                         ".vcf o .csv."),
                                          QStringLiteral("ARCHIVO"));
    const QCommandLineOption checkOption(QStringLiteral("check"),
                                         QStringLiteral("update: comprueba si hay una versión más moderna."));
    const QCommandLineOption downloadOption(QStringLiteral("download"),
                                            QStringLiteral("update: descarga la nueva versión en FICHERO."),
                                            QStringLiteral("FICHERO"));
    const QCommandLineOption betaOption(QStringLiteral("beta"), QStringLiteral("update --download: la versión beta."));
    for (const QCommandLineOption* o : {&dirOption, &serviceOption, &toOption, &messageOption, &accountOption,
                                        &senderOption, &scheduleOption, &timeoutOption, &yesOption, &allOption,
                                        &exportOption, &importOption, &checkOption, &downloadOption, &betaOption})
        parser.addOption(*o);
    parser.addPositionalArgument(QStringLiteral("orden"),
                                 QStringLiteral("services, send, points, log, contacts, update, accounts o passwords"));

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
    args.exportFile = parser.value(exportOption);
    args.importFile = parser.value(importOption);
    args.check = parser.isSet(checkOption);
    args.download = parser.value(downloadOption);
    args.beta = parser.isSet(betaOption);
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
    const bool contacts = args.command == QLatin1String("contacts");
    if (args.command != QLatin1String("services") && args.command != QLatin1String("send") &&
        args.command != QLatin1String("points") && args.command != QLatin1String("log") && !contacts &&
        args.command != QLatin1String("update"))
        return usage(args.command.isEmpty() ? QString() : QStringLiteral("Orden desconocida: %1").arg(args.command));
    const bool logOnly = args.command == QLatin1String("log");
    if (parser.isSet(importOption) && !contacts)
        return usage(QStringLiteral("--import es de la orden contacts"));
    if (parser.isSet(exportOption) && !contacts && !logOnly)
        return usage(QStringLiteral("--export es de las órdenes log y contacts"));
    if (parser.isSet(exportOption) && parser.isSet(importOption))
        return usage(QStringLiteral("contacts: --export o --import, no los dos"));
    if (logOnly && !args.exportFile.isEmpty()) {
        const QString suffix = QFileInfo(args.exportFile).suffix().toLower();
        if (suffix != QLatin1String("html") && suffix != QLatin1String("doc") && suffix != QLatin1String("xls"))
            return usage(QStringLiteral("--export: el archivo debe acabar en .html, .doc o .xls"));
    }
    for (const QString& file : {args.exportFile, args.importFile}) {
        if (contacts && !file.isEmpty() && ContactFileKindOf(file) == ContactFileKind::Unknown)
            return usage(QStringLiteral("El archivo de contactos debe terminar en .vcf o .csv: %1").arg(file));
    }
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
    fe.engine = contacts ? nullptr : &engine; // the address book has no status texts to follow
    Session session(dataDir, engine);
    for (const QString& problem : session.startupProblems())
        TerminalFrontend::err(problem);

    if (args.command == QLatin1String("services"))
        return listServices(engine, args.all);

    // Only what writes to the data folder waits for the open program to end: reading the log or the address book
    // leaves every file as it is.
    InstanceLock lock(dataDir);
    const bool readsOnly = logOnly || (contacts && args.importFile.isEmpty());
    if (!readsOnly && !lock.tryLock()) {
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
    if (!session.logMessage().isEmpty()) {
        TerminalFrontend::err(session.logMessage());
        if (logOnly)
            return NotSent;
    }
    if (logOnly) {
        if (!args.exportFile.isEmpty())
            return exportLog(engine.sendLog, args.exportFile);
        printLog(engine.sendLog);
        return Sent;
    }
    if (contacts)
        return runContacts(session, engine, args);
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
    // --sender answers the sender prompt and --schedule the scheduled-send window, for this run only: the prompt
    // is then not asked and the window always is. The sender itself is kept, as an accepted prompt keeps it.
    const bool storedAskSender = engine.options.SamsungRemitente;
    const bool storedSchedule = engine.options.SamsungProgramar;
    if (!args.sender.isEmpty()) {
        if (const QString bad = unsendable(args.sender); !bad.isEmpty()) {
            TerminalFrontend::err(QStringLiteral("El remitente tiene caracteres que no se pueden enviar: %1").arg(bad));
            return Refused;
        }
        engine.options.SamsungRemite = Cp1252::fromUnicode(args.sender);
        engine.options.SamsungRemitente = false;
    }
    if (!args.schedule.isEmpty()) {
        fe.schedule = QDateTime::fromString(args.schedule, QStringLiteral("dd/MM/yyyy HH:mm"));
        if (!fe.schedule.isValid())
            return usage(QStringLiteral("Fecha no válida (DD/MM/AAAA HH:MM): %1").arg(args.schedule));
        // What the window offers: a day from today to today + 60, minutes in steps of 5.
        const QDate today = QDate::currentDate();
        if (fe.schedule.date() < today || fe.schedule.date() > today.addDays(60) || fe.schedule.time().minute() % 5)
            return usage(
                QStringLiteral("Fecha no válida: un día de hoy a 60 días, minutos de 5 en 5: %1").arg(args.schedule));
        engine.options.SamsungProgramar = true;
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
    // The last box is the outcome; boxes shown on the way ("error2", the warnings) go to standard error first.
    for (qsizetype i = 0; i + 1 < fe.boxes.size(); ++i)
        TerminalFrontend::err(TerminalFrontend::toLocal(fe.boxes.at(i).text));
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
    engine.options.SamsungRemitente = storedAskSender;
    engine.options.SamsungProgramar = storedSchedule;
    if (args.timeout > 0)
        engine.options.TimeoutSeconds = storedTimeout;
    engine.catalogue.check(storedService);
    const QStringList failed = session.save(Session::SaveWhen::Changed);
    for (const QString& file : failed)
        TerminalFrontend::err(
            QStringLiteral("No se pudo guardar %1 en %2").arg(file, QDir::toNativeSeparators(dataDir)));
    return failed.isEmpty() ? status : NotSaved;
}
