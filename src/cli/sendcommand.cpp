// "send" and "points": one send cycle of the window with the run's own choices in the request; the exit status
// comes from the send's outcome.
#include "clirun.h"
#include "commands.h"

#include "base/cp1252.h"
#include "shell/datafolder.h"

#include <QDateTime>
#include <QEventLoop>

namespace {

// The entry of a service by its name as the menu shows it, in any letter case, hidden or shown; nullptr for none.
const CatalogueEntry* findService(const SmsEngine& engine, const QString& name) {
    for (const CatalogueEntry& e : engine.catalogue().entries()) {
        if (e.kind == CatalogueEntry::Kind::Service &&
            TerminalFrontend::toLocal(e.serviceName()).compare(name, Qt::CaseInsensitive) == 0)
            return &e;
    }
    return nullptr;
}

// The request of the run, or the exit status that refuses it.
int buildRequest(const CliArgs& args, const CatalogueEntry& entry, SendRequest& request) {
    request.service = entry.serviceName();
    request.account = args.account;
    request.timeoutSeconds = args.timeout;
    request.pointsOnly = args.command == QLatin1String("points");
    if (!args.sender.isEmpty()) {
        if (const QString bad = Unsendable(args.sender); !bad.isEmpty()) {
            TerminalFrontend::err(QStringLiteral("El remitente tiene caracteres que no se pueden enviar: %1").arg(bad));
            return ExitRefused;
        }
        request.choices.sender = Cp1252::fromUnicode(args.sender);
    }
    if (!args.schedule.isEmpty()) {
        const QDateTime when = QDateTime::fromString(args.schedule, QStringLiteral("dd/MM/yyyy HH:mm"));
        if (!when.isValid())
            return Usage(QStringLiteral("Fecha no válida (DD/MM/AAAA HH:MM): %1").arg(args.schedule));
        // What the window offers: a day from today to today + 60, minutes in steps of 5.
        const QDate today = QDate::currentDate();
        if (when.date() < today || when.date() > today.addDays(60) || when.time().minute() % 5)
            return Usage(
                QStringLiteral("Fecha no válida: un día de hoy a 60 días, minutos de 5 en 5: %1").arg(args.schedule));
        request.choices.schedule = when;
    }
    if (!request.pointsOnly) {
        if (!args.messageGiven || args.to.isEmpty())
            return Usage(QStringLiteral("send necesita --to y --message"));
        // Sent as "?" they would change the message; better not to send it at all.
        if (const QString bad = Unsendable(args.message); !bad.isEmpty()) {
            TerminalFrontend::err(QStringLiteral("El mensaje tiene caracteres que no se pueden enviar: %1").arg(bad));
            return ExitRefused;
        }
        request.message = TerminalFrontend::fromLocal(args.message.toLocal8Bit());
        request.recipient = Cp1252::fromUnicode(args.to);
    }
    return ExitSent;
}

int exitOf(SendOutcome::Kind kind) {
    switch (kind) {
    case SendOutcome::Kind::Sent:
    case SendOutcome::Kind::Information: // the points
        return ExitSent;
    case SendOutcome::Kind::NotSent:
        return ExitNotSent;
    case SendOutcome::Kind::Refused:
    case SendOutcome::Kind::Stopped:
        break;
    }
    return ExitRefused;
}

} // namespace

int RunSend(const CliArgs& args) {
    const QString dataDir = CliDataFolder(args);
    // A folder that cannot hold the files would otherwise look like one in use.
    if (const QString problem = DataFolderProblem(dataDir); !problem.isEmpty()) {
        TerminalFrontend::err(problem);
        return ExitRefused;
    }
    TerminalFrontend fe;
    fe.assumeYes = args.yes;
    CliRun run(dataDir, fe, true);
    if (!run.lock())
        return ExitRefused;
    RemoveLeftoverSaves(dataDir);
    if (!run.open())
        return ExitRefused;
    if (!run.session().logMessage().isEmpty())
        TerminalFrontend::err(run.session().logMessage());
    SmsEngine& engine = run.engine();

    // Hidden services too, as the window reaches them once they are all revealed.
    const CatalogueEntry* entry = findService(engine, args.service);
    if (!entry)
        return Usage(QStringLiteral("Servidor desconocido: %1").arg(args.service));
    if (entry->service->browser) {
        TerminalFrontend::err(QStringLiteral("%1 se envía desde la ventana de Tarvelo, que usa su navegador.")
                                  .arg(TerminalFrontend::toLocal(entry->serviceName())));
        return ExitRefused;
    }
    SendRequest request;
    if (const int refused = buildRequest(args, *entry, request); refused != ExitSent)
        return refused;

    SendOutcome outcome;
    bool finished = false;
    QEventLoop loop;
    QObject::connect(&engine, &SmsEngine::sendFinished, &loop, [&](const SendOutcome& o) {
        outcome = o;
        finished = true;
        loop.quit();
    });
    engine.send(request);
    if (!finished)
        loop.exec();

    const int status = exitOf(outcome.kind);
    // The last box is the outcome; boxes shown on the way ("error2", the warnings) go to standard error first.
    for (qsizetype i = 0; i + 1 < fe.boxes.size(); ++i)
        TerminalFrontend::err(TerminalFrontend::toLocal(fe.boxes.at(i).text));
    const QByteArray text = fe.boxes.isEmpty() ? engine.view().status : fe.boxes.last().text;
    if (status == ExitRefused) {
        // Nothing was done, so nothing is saved: a file this run could not read right stays as it is.
        TerminalFrontend::err(TerminalFrontend::toLocal(text));
        return status;
    }
    TerminalFrontend::out(TerminalFrontend::toLocal(text));
    return run.saveChanged(status);
}
