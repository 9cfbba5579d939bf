// "log [--export FILE]": the send log, listed or exported. It only reads, so it also works while the program is
// open.
#include "clirun.h"
#include "commands.h"

#include "sendlog/logexport.h"
#include "shell/datafolder.h"

#include <QFileInfo>

namespace {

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
        return ExitNotSent;
    }
    QString failure;
    if (suffix == QLatin1String("html"))
        failure = ExportLogHtml(log, path);
    else
        failure = ExportLogOffice(log, suffix == QLatin1String("doc") ? OfficeFormat::Doc : OfficeFormat::Xls, path);
    if (!failure.isEmpty()) {
        TerminalFrontend::err(failure);
        return ExitNotSent;
    }
    TerminalFrontend::out(QStringLiteral("Historial exportado a %1").arg(NativePath(path)));
    return ExitSent;
}

} // namespace

int RunLog(const CliArgs& args) {
    const QString dataDir = CliDataFolder(args);
    if (const QString problem = DataFolderProblem(dataDir); !problem.isEmpty()) {
        TerminalFrontend::err(problem);
        return ExitRefused;
    }
    TerminalFrontend fe;
    CliRun run(dataDir, fe, false); // it sends nothing: no status to follow
    if (!run.open())
        return ExitRefused;
    if (!run.session().logMessage().isEmpty()) {
        TerminalFrontend::err(run.session().logMessage());
        return ExitNotSent;
    }
    const SendLogModel& log = run.engine().profile().sendLog;
    if (!args.exportFile.isEmpty())
        return exportLog(log, args.exportFile);
    printLog(log);
    return ExitSent;
}
