// "services [--all]": the services the menu shows at start, or all of them, one per line: name, limit, operators
// and note, tab-separated.
#include "clirun.h"
#include "commands.h"

int RunServices(const CliArgs& args) {
    TerminalFrontend fe;
    CliRun run(CliDataFolder(args), fe, false);
    for (const CatalogueEntry& e : run.engine().catalogue().entries()) {
        if (e.kind != CatalogueEntry::Kind::Service || (!e.visible && !args.all))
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
    return ExitSent;
}
