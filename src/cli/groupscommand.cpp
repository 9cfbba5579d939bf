// "groups [--set NAME MEMBER... | --delete NAME]": the groups listed, or one made, replaced or removed and saved as
// the window saves them. Only the changes write, so only they wait for the open program to end.
#include "clirun.h"
#include "commands.h"

#include "addressbook/groups.h"
#include "base/cp1252.h"
#include "shell/datafolder.h"

#include <algorithm>

namespace {

// Tabs and line breaks inside a name would break the listing's lines.
QString listField(const QByteArray& text) {
    QString field = TerminalFrontend::toLocal(text);
    for (QChar& c : field) {
        if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            c = QLatin1Char(' ');
    }
    return field;
}

// One group a line: the name, ":" and the members separated by "; ".
QString groupLine(const Group& group) {
    QStringList members;
    for (const QByteArray& m : group.members)
        members << listField(m);
    QString line = listField(group.name) + QLatin1Char(':');
    if (!members.isEmpty())
        line += QLatin1Char(' ') + members.join(QStringLiteral("; "));
    return line;
}

// Digits with an optional leading "+": a number, whatever its length; the send checks its form.
bool isNumber(const QByteArray& text) {
    const qsizetype start = text.startsWith('+') ? 1 : 0;
    if (text.size() == start)
        return false;
    for (qsizetype i = start; i < text.size(); ++i) {
        if (text.at(i) < '0' || text.at(i) > '9')
            return false;
    }
    return true;
}

bool isContactName(const AgendaRows& book, const QByteArray& name) {
    return !name.isEmpty() && std::any_of(book.begin(), book.end(),
                                          [&](const AgendaRow& row) { return Groups::SameName(row.Name, name); });
}

// The group's name as it is stored, or the exit status that refuses it.
int checkName(const QString& given, QByteArray& name) {
    if (const QString bad = Unsendable(given); !bad.isEmpty()) {
        TerminalFrontend::err(
            QStringLiteral("El nombre del grupo tiene caracteres que no se pueden guardar: %1").arg(bad));
        return ExitRefused;
    }
    name = Cp1252::fromUnicode(given).trimmed();
    if (name.isEmpty())
        return Usage(QStringLiteral("El nombre del grupo no puede estar vacío"));
    if (!Groups::UsableName(name))
        return Usage(QStringLiteral("El nombre del grupo no puede llevar «;» ni «,»"));
    return ExitSent;
}

// The members as they are stored, each once, or the exit status that refuses them all.
int checkMembers(const QStringList& given, const Session& session, const AgendaRows& book, QList<QByteArray>& out) {
    bool refused = false;
    for (const QString& m : given) {
        const QByteArray member = Cp1252::fromUnicode(m);
        if (!Unsendable(m).isEmpty() || (!isNumber(member) && !isContactName(book, member))) {
            TerminalFrontend::err(QStringLiteral("«%1» no es un nombre de la agenda ni un número").arg(m));
            refused = true;
        } else if (!out.contains(member)) {
            out.append(member);
        }
    }
    if (refused && session.agendaKept())
        TerminalFrontend::err(
            QStringLiteral("No se pudo leer la agenda %1; se deja como está.").arg(NativePath(session.agendaPath())));
    return refused ? ExitRefused : ExitSent;
}

} // namespace

int RunGroups(const CliArgs& args) {
    const bool set = args.setGroupGiven;
    const bool remove = args.deleteGroupGiven;
    QByteArray name;
    if (set || remove) {
        if (const int refused = checkName(set ? args.setGroup : args.deleteGroup, name); refused != ExitSent)
            return refused;
    }
    const QString dataDir = CliDataFolder(args);
    if (const QString problem = DataFolderProblem(dataDir); !problem.isEmpty()) {
        TerminalFrontend::err(problem);
        return ExitRefused;
    }
    TerminalFrontend fe;
    CliRun run(dataDir, fe, false);
    const bool writes = set || remove;
    if (writes) {
        if (!run.lock())
            return ExitRefused;
        RemoveLeftoverSaves(dataDir);
    }
    if (!run.open())
        return ExitRefused;
    Session& session = run.session();
    if (!session.logMessage().isEmpty())
        TerminalFrontend::err(session.logMessage());
    if (session.groupsKept()) {
        TerminalFrontend::err(session.groupsMessage());
        return ExitNotSent;
    }
    GroupList& groups = run.engine().profile().groups;
    if (!writes) {
        for (const Group& g : groups)
            TerminalFrontend::out(groupLine(g));
        return ExitSent;
    }

    const int at = Groups::Find(groups, name);
    if (remove) {
        if (at < 0) {
            TerminalFrontend::err(QStringLiteral("No hay ningún grupo llamado %1").arg(args.deleteGroup.trimmed()));
            return ExitRefused;
        }
        const Group removed = groups.takeAt(at);
        const int status = run.saveChanged(ExitSent);
        if (status == ExitSent)
            TerminalFrontend::out(QStringLiteral("Grupo borrado: %1").arg(listField(removed.name)));
        return status;
    }
    Group group{name, {}};
    if (const int refused = checkMembers(args.groupMembers, session, run.engine().profile().agenda, group.members);
        refused != ExitSent)
        return refused;
    // A group given again under another case of its name takes the new spelling.
    if (at >= 0)
        groups[at] = group;
    else
        groups.append(group);
    Groups::SortByName(groups);
    const int status = run.saveChanged(ExitSent);
    if (status == ExitSent)
        TerminalFrontend::out(QStringLiteral("Grupo guardado: ") + groupLine(group));
    return status;
}
