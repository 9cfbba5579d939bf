// "contacts [--export FILE | --import FILE]": the address book listed, exported, or added to from a file of another
// program. Only the import writes, so only it waits for the open program to end.
#include "clirun.h"
#include "commands.h"

#include "addressbook/contactfiles.h"
#include "shell/datafolder.h"

namespace {

// Tabs and line breaks inside a field would break the listing's lines.
QString listField(const QByteArray& text) {
    QString field = TerminalFrontend::toLocal(text);
    for (QChar& c : field) {
        if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            c = QLatin1Char(' ');
    }
    return field;
}

int importInto(Session& session, AgendaRows& book, const QString& file) {
    ContactImport imported;
    if (!ImportContacts(file, imported)) {
        TerminalFrontend::err(QStringLiteral("No se pudo leer %1").arg(NativePath(file)));
        return ExitNotSent;
    }
    const qsizetype added = imported.rows.size();
    Agenda::AddAll(book, std::move(imported.rows));
    if (!session.saveAgenda()) {
        TerminalFrontend::err(QStringLiteral("No se pudo guardar %1").arg(NativePath(session.agendaPath())));
        return ExitNotSent;
    }
    TerminalFrontend::out(added == 1 ? QStringLiteral("1 contacto añadido")
                                     : QStringLiteral("%1 contactos añadidos").arg(added));
    if (imported.skipped == 1)
        TerminalFrontend::err(QStringLiteral("1 sin número de teléfono, no añadido"));
    else if (imported.skipped > 1)
        TerminalFrontend::err(QStringLiteral("%1 sin número de teléfono, no añadidos").arg(imported.skipped));
    return ExitSent;
}

} // namespace

int RunContacts(const CliArgs& args) {
    const QString dataDir = CliDataFolder(args);
    if (const QString problem = DataFolderProblem(dataDir); !problem.isEmpty()) {
        TerminalFrontend::err(problem);
        return ExitRefused;
    }
    TerminalFrontend fe;
    CliRun run(dataDir, fe, false);
    const bool writes = !args.importFile.isEmpty();
    if (writes) {
        if (!run.lock())
            return ExitRefused;
        RemoveLeftoverSaves(dataDir);
    }
    if (!run.open())
        return ExitRefused;
    if (!run.session().logMessage().isEmpty())
        TerminalFrontend::err(run.session().logMessage());
    Session& session = run.session();
    AgendaRows& book = run.engine().profile().agenda;
    if (session.agendaKept()) {
        TerminalFrontend::err(
            QStringLiteral("No se pudo leer la agenda %1; se deja como está.").arg(NativePath(session.agendaPath())));
        return ExitNotSent;
    }
    if (!args.exportFile.isEmpty()) {
        if (!ExportContacts(args.exportFile, book)) {
            TerminalFrontend::err(QStringLiteral("No se pudo escribir %1").arg(NativePath(args.exportFile)));
            return ExitNotSent;
        }
        TerminalFrontend::out(
            QStringLiteral("%1 contactos exportados a %2").arg(book.size()).arg(NativePath(args.exportFile)));
        return ExitSent;
    }
    if (writes)
        return importInto(session, book, args.importFile);
    for (const AgendaRow& row : book)
        TerminalFrontend::out(listField(row.Name) + QLatin1Char('\t') + listField(row.number()) + QLatin1Char('\t') +
                              listField(row.info()));
    return ExitSent;
}
