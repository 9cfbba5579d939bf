// "update --check" and "update --download FILE [--beta]": the self-update of the window, driven to its end. The
// offer of a newer release is printed, never asked.
#include "clirun.h"
#include "commands.h"

#include "shell/selfupdate.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>

#include <functional>

namespace {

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

} // namespace

// --check: 0 up to date, 3 a newer release (its offer printed), 1 the check failed. --download FILE [--beta]: the
// release the version page announces (or the beta) into FILE once its size and signature are right; 0 written, 1
// refused with nothing written.
int RunUpdate(const CliArgs& args) {
    UpdateFrontend fe;
    CliRun run(CliDataFolder(args), fe, true); // servidores.ini: where the publisher's hosts are
    if (!run.open())                           // the proxy settings; nothing is saved
        return ExitRefused;
    SmsEngine& engine = run.engine();

    const QString file = args.download.isEmpty() ? QString() : QFileInfo(args.download).absoluteFilePath();
    SelfUpdate update(engine, file);
    // As with a send, the outcome goes to standard output; the status texts went to standard error.
    auto failed = [&] {
        TerminalFrontend::out(TerminalFrontend::toLocal(engine.view().status));
        return ExitNotSent;
    };

    if (!args.beta) {
        const SelfUpdate::Result checked = runUpdateStep(update, [&] { update.MenuActualizarClick(); });
        if (checked != SelfUpdate::Result::UpToDate && checked != SelfUpdate::Result::Declined)
            return failed();
        if (args.check) {
            if (checked == SelfUpdate::Result::UpToDate) {
                TerminalFrontend::out(QStringLiteral("Tienes la última versión."));
                return ExitSent;
            }
            QString offer = TerminalFrontend::toLocal(update.offerText());
            offer.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            TerminalFrontend::out(offer);
            return ExitNewerRelease;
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
    return ExitSent;
}
