// "send" and "points": one send cycle of the window with the run's own choices in the request; the exit status
// comes from the send's outcome. Several recipients get one send each, as the window's send to several does.
#include "clirun.h"
#include "commands.h"

#include "base/cp1252.h"
#include "editor/recipientlist.h"
#include "engine/batchsend.h"
#include "shell/datafolder.h"

#include <QDateTime>
#include <QEventLoop>
#include <QFile>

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
        if (!args.messageGiven || (args.to.isEmpty() && args.toFile.isEmpty() && args.group.isEmpty()))
            return Usage(QStringLiteral("send necesita --message y --to, --to-file o --group"));
        // Sent as "?" they would change the message; better not to send it at all.
        if (const QString bad = Unsendable(args.message); !bad.isEmpty()) {
            TerminalFrontend::err(QStringLiteral("El mensaje tiene caracteres que no se pueden enviar: %1").arg(bad));
            return ExitRefused;
        }
        request.message = TerminalFrontend::fromLocal(args.message.toLocal8Bit());
        request.recipient = Cp1252::fromUnicode(args.to.value(0));
    }
    return ExitSent;
}

// The recipients of a send to several: each --to (itself perhaps a list), the lines of --to-file, --group. Empty
// with status set when one of them is refused.
QList<QByteArray> recipientParts(const CliArgs& args, const GroupList& groups, int& status) {
    QList<QByteArray> parts;
    for (const QString& to : args.to)
        parts << SplitRecipients(Cp1252::fromUnicode(to));
    if (!args.toFile.isEmpty()) {
        QFile file(args.toFile);
        if (!file.open(QIODevice::ReadOnly)) {
            TerminalFrontend::err(QStringLiteral("No se puede abrir el archivo \"%1\"").arg(NativePath(args.toFile)));
            status = ExitRefused;
            return {};
        }
        // Far more than the most recipients a send takes.
        constexpr qint64 maxBytes = 1024 * 1024;
        const QByteArray content = file.read(maxBytes + 1);
        if (content.size() > maxBytes) {
            TerminalFrontend::err(
                QStringLiteral("El archivo de destinatarios es demasiado grande: %1").arg(NativePath(args.toFile)));
            status = ExitRefused;
            return {};
        }
        for (const QByteArray& line : content.split('\n')) {
            const QByteArray part = Cp1252::fromUnicode(QString::fromUtf8(line).trimmed());
            if (!part.isEmpty())
                parts << part;
        }
    }
    if (!args.group.isEmpty()) {
        const QByteArray name = Cp1252::fromUnicode(args.group);
        if (Groups::Find(groups, name) < 0) {
            status = Usage(QStringLiteral("Grupo desconocido: %1").arg(args.group));
            return {};
        }
        parts << name;
    }
    status = ExitSent;
    return parts;
}

// One line per recipient as its send ends: the number, "enviado" or "no enviado", the service's text.
int sendToSeveral(CliRun& run, TerminalFrontend& fe, const SendRequest& request, const QList<QByteArray>& parts) {
    SmsEngine& engine = run.engine();
    BatchSend batch(engine);
    const BatchPlan plan = batch.plan(request, parts);
    if (!plan.refusal.isEmpty()) {
        TerminalFrontend::err(TerminalFrontend::toLocal(plan.refusal));
        return ExitRefused;
    }
    QObject::connect(&batch, &BatchSend::itemChanged, &batch, [&batch](int index) {
        const BatchItem& item = batch.items().at(index);
        if (item.state != BatchItem::State::Sent && item.state != BatchItem::State::NotSent)
            return;
        TerminalFrontend::out(
            QStringLiteral("%1\t%2\t%3")
                .arg(TerminalFrontend::toLocal(item.recipient),
                     item.state == BatchItem::State::Sent ? QStringLiteral("enviado") : QStringLiteral("no enviado"),
                     TerminalFrontend::toLocal(item.text).simplified()));
    });
    QEventLoop loop;
    QObject::connect(&batch, &BatchSend::finished, &loop, &QEventLoop::quit);
    batch.start(request, plan);
    if (batch.running())
        loop.exec();
    // What was said on the way (a refusal, the warnings) goes to standard error.
    for (const TerminalFrontend::Box& box : std::as_const(fe.boxes))
        TerminalFrontend::err(TerminalFrontend::toLocal(box.text));
    if (batch.refused())
        return ExitRefused; // nothing was sent, so nothing is saved
    const bool all = batch.count(BatchItem::State::Sent) == batch.items().size();
    return run.saveChanged(all ? ExitSent : ExitNotSent);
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
    if (!run.session().groupsMessage().isEmpty())
        TerminalFrontend::err(run.session().groupsMessage());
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
    if (!request.pointsOnly) {
        const GroupList& groups = engine.profile().groups;
        if (args.to.size() > 1 || !args.toFile.isEmpty() || !args.group.isEmpty() ||
            NamesSeveral(request.recipient, groups)) {
            int status = ExitSent;
            const QList<QByteArray> parts = recipientParts(args, groups, status);
            if (status != ExitSent)
                return status;
            return sendToSeveral(run, fe, request, parts);
        }
    }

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
